#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gpu/Image.h"

namespace platform::gpu {

// PNG bytes of any colour type to RGBA8; none, with the reason in error, for anything
// that is not a readable PNG.
std::optional<RgbaImage> DecodePngImage(std::span<const std::uint8_t> bytes, std::string& error);
std::optional<RgbaImage> ReadPng(const std::string& path, std::string& error);

// The image as RGBA PNG bytes; empty for an empty image.
std::vector<std::uint8_t> EncodePng(const RgbaImage& image);

// Writes the image as an RGBA PNG; throws GpuError naming the path on failure.
void WritePng(const std::string& path, const RgbaImage& image);

}  // namespace platform::gpu
