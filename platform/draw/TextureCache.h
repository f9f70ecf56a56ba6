#pragma once

#include <map>
#include <memory>

#include "platform/assets/Texture.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/scene/Ref.h"

namespace platform::text {
class GlyphAtlasTexture;
}

namespace platform::draw {

// The GPU copies of texture assets, made on first use and dropped once their asset is
// gone. An asset whose pixels do not decode is drawn with the magenta placeholder.
class TextureCache {
  public:
    const gpu::GpuTexture& Get(assets::Texture& texture);
    // Frees the copies of assets that are gone.
    void Sweep();
    std::size_t size() const { return entries_.size(); }

  private:
    const gpu::GpuTexture& GetGlyphAtlas(text::GlyphAtlasTexture& atlas);

    struct Entry {
        scene::Ref<assets::Texture> asset;
        std::unique_ptr<gpu::GpuTexture> texture;
    };
    std::map<scene::InstanceId, Entry> entries_;
};

}  // namespace platform::draw
