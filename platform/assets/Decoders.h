#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::assets {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The size of a PNG image from its header; none (with the reason) for anything else.
std::optional<DecodedImage> PngSize(std::span<const std::uint8_t> bytes, std::string& error);

// PNG bytes to RGBA pixels; none (with the reason in error) for anything else.
std::optional<DecodedImage> DecodePng(std::span<const std::uint8_t> bytes, std::string& error);

// The playing time of WAV (RIFF/WAVE) or Ogg Vorbis bytes, in seconds; none (with the
// reason in error) when the bytes are neither.
std::optional<float> AudioLength(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace platform::assets
