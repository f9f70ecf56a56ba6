/*
 * Reads picture and sound facts out of bytes held in memory: PNG data goes through libpng's
 * simplified API, while playing time comes from container headers without decoding a sample.
 * PngSize and DecodePng open an image the same way and apply the same size limits; the first stops
 * after the header, the second goes on to the pixels. AudioLength picks the container by its
 * leading magic and passes the whole span on, so the offsets in WavLength and OggLength count from
 * the start of the stream. Nothing is kept between calls.
 */
#include "platform/assets/Decoders.h"

#include <png.h>

#include <cstring>

namespace platform::assets {
namespace {

// Images beyond this are refused before any pixel memory is taken.
constexpr std::uint32_t kMaxImageSide = 8192;

// Does no bounds check, so the caller must ensure at + 4 <= b.size(). Each byte is widened before
// shifting, because a plain uint8_t would promote to signed int and a high top byte would reach
// the sign bit. Bytes 44 AC 00 00 (hex) give 0xAC44 = 44100.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint64_t Le64(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint64_t>(Le32(b, at)) |
           (static_cast<std::uint64_t>(Le32(b, at + 4)) << 32);
}

// Walks the RIFF chunks from offset 12, just past "RIFF", the size and "WAVE". The byte rate must
// be known before the data chunk is reached, since the length is data bytes divided by it: 352800
// bytes at 176400 per second give 2 seconds.
std::optional<float> WavLength(std::span<const std::uint8_t> b, std::string& error) {
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = Le32(b, at + 4);
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16 && at + 8 + 16 <= b.size()) {
            byteRate = Le32(b, at + 8 + 8);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (byteRate == 0) {
                error = "WAV data before a valid fmt chunk";
                return std::nullopt;
            }
            // The declared size may exceed what is really there, as in a truncated file, so only
            // the bytes present count.
            const std::uint64_t available = b.size() - (at + 8);
            const std::uint64_t data = size < available ? size : available;
            return static_cast<float>(static_cast<double>(data) / byteRate);
        }
        // RIFF pads chunks of odd size to an even boundary: a chunk of size 5 advances 8 + 5 + 1 =
        // 14 bytes.
        at += 8 + static_cast<std::size_t>(size) + (size & 1);
    }
    error = "WAV without fmt and data chunks";
    return std::nullopt;
}

std::optional<float> OggLength(std::span<const std::uint8_t> b, std::string& error) {
    // The first page carries the Vorbis identification header with the sample rate; the
    // last page's granule position is the number of samples.
    constexpr std::size_t kHeader = 27;
    if (b.size() < kHeader + 1) {
        error = "Ogg stream too short";
        return std::nullopt;
    }
    // Byte 26 holds the number of segment table entries, one byte each, so the page body starts at
    // 27 plus that count.
    const std::size_t segments = b[26];
    const std::size_t body = kHeader + segments;
    if (body + 16 > b.size() || b[body] != 1 ||
        std::memcmp(b.data() + body + 1, "vorbis", 6) != 0) {
        error = "Ogg stream without a Vorbis identification header";
        return std::nullopt;
    }
    // Within the identification header the rate follows the type byte, "vorbis", a 4-byte version
    // and the channel count: 1 + 6 + 4 + 1 = 12. The check above on body + 16 covers these four
    // bytes.
    const std::uint32_t rate = Le32(b, body + 12);
    if (rate == 0) {
        error = "Ogg Vorbis sample rate 0";
        return std::nullopt;
    }
    std::uint64_t granule = 0;
    // Searches backwards so the first match is the last page, starting where a full page header
    // still fits; that keeps the 8-byte granule read at offset 6 in bounds. 96000 samples at 48000
    // Hz give 2 seconds.
    for (std::size_t at = b.size() - kHeader;; --at) {
        if (std::memcmp(b.data() + at, "OggS", 4) == 0) {
            granule = Le64(b, at + 6);
            break;
        }
        if (at == 0) {
            break;
        }
    }
    return static_cast<float>(static_cast<double>(granule) / rate);
}

}  // namespace

std::optional<DecodedImage> PngSize(std::span<const std::uint8_t> bytes, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        error = std::string("not a PNG image: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    // Releases only libpng's internal state; width and height are plain fields of the struct and
    // stay readable.
    png_image_free(&image);
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide) {
        error = "PNG image of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " pixels is out of range";
        return std::nullopt;
    }
    DecodedImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
}

std::optional<DecodedImage> DecodePng(std::span<const std::uint8_t> bytes, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        error = std::string("not a PNG image: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide) {
        error = "PNG image of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " pixels is out of range";
        png_image_free(&image);
        return std::nullopt;
    }
    // The format must be set before PNG_IMAGE_SIZE, which derives the buffer size from it: a 2x3
    // image needs 2 * 3 * 4 = 24 bytes. libpng converts other PNG colour types to it while
    // reading.
    image.format = PNG_FORMAT_RGBA;
    DecodedImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first. A successful read also releases
    // libpng's state, so only the failure path frees it.
    if (png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) == 0) {
        error = std::string("broken PNG image: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

std::optional<float> AudioLength(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WAVE", 4) == 0) {
        return WavLength(bytes, error);
    }
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        return OggLength(bytes, error);
    }
    error = "audio is neither WAV nor Ogg";
    return std::nullopt;
}

}  // namespace platform::assets
