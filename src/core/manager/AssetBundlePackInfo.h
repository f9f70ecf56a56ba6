#pragma once

#include <cstdint>
#include <string>

namespace core::manager {

// How the bundle build packs the resource folders; the client only carries the shapes.
enum class PackType : std::int32_t {
    PackSingleFile = 0,
    PackMultiFile = 1,
    PackMultiDirectory = 2
};
enum class PackCompressType : std::int32_t { PackCompressDirectory = 0 };
enum class TextureSize : std::int32_t { MAX_1024 = 0, MAX_2048 = 1, MAX_4096 = 2 };

struct AssetBundlePackInfo {
    std::string assetPath;
    PackType packType = PackType::PackSingleFile;
    std::string fileExtName;
};

struct DataBundlePackInfo {
    std::string dataPath;
    PackCompressType packType = PackCompressType::PackCompressDirectory;
    std::string fileExtName;
};

struct TextureCompressInfo {
    std::string assetPath;
    TextureSize textureSize = TextureSize::MAX_1024;
    bool isDynamic = false;
};

}  // namespace core::manager
