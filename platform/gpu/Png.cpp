/*
 * Converts between PNG data and RgbaImage through libpng's simplified API, in memory or by file
 * path. Reading goes from the file's bytes to the in-memory decoder, and failures come back as an
 * empty optional plus a message. Encoding reports failure as an empty vector, while writing a file
 * throws.
 */
#include "platform/gpu/Png.h"

#include <png.h>

#include "platform/gpu/GpuError.h"
#include "platform/io/ReadFileBytes.h"

namespace platform::gpu {

std::optional<RgbaImage> DecodePngImage(std::span<const std::uint8_t> bytes, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        error = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    // Set after the header has been read, because that step fills in the file's own format; libpng
    // then converts whatever the file holds to RGBA while finishing the read.
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out(static_cast<int>(image.width), static_cast<int>(image.height));
    if (png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) == 0) {
        error = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

std::optional<RgbaImage> ReadPng(const std::string& path, std::string& error) {
    const auto bytes = io::ReadFileBytes(path);
    if (!bytes) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    auto image = DecodePngImage(*bytes, error);
    if (!image) {
        // The decoder knows nothing of the file, so the path is put in front of its reason here.
        error = path + ": " + error;
    }
    return image;
}

std::vector<std::uint8_t> EncodePng(const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0) {
        return {};
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer this call just works out the size needed; the second call below does the
    // writing.
    if (png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return {};
    }
    std::vector<std::uint8_t> out(size);
    if (png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr) ==
        0) {
        png_image_free(&png);
        return {};
    }
    // The second call stores the byte count it wrote in size, so the vector is cut to the actual
    // PNG.
    out.resize(size);
    return out;
}

void WritePng(const std::string& path, const RgbaImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (image.width <= 0 || image.height <= 0 ||
        png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) == 0) {
        // An empty image short-circuits the condition before libpng runs, so its message is still
        // blank and the reason is supplied here.
        const std::string reason = png.message[0] != '\0' ? png.message : "empty image";
        png_image_free(&png);
        throw GpuError("cannot write " + path + ": " + reason);
    }
}

}  // namespace platform::gpu
