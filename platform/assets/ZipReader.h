#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::assets {

// Reads the entries of a ZIP archive held in memory. The archive is outside input:
// every failure is reported as an error text, never as a crash.
//
// The central directory is read once, when the archive opens: reading an entry then goes
// straight to its bytes.
class ZipReader {
  public:
    // None (with the reason in error) when the bytes are not a readable ZIP archive.
    static std::optional<ZipReader> Open(std::vector<std::uint8_t> archive, std::string& error);

    bool Contains(const std::string& entry) const { return entries_.contains(entry); }
    // Entry name to uncompressed size, as the central directory states it.
    const std::map<std::string, std::uint64_t>& entries() const { return sizes_; }
    // The uncompressed bytes of an entry; none (with the reason) when missing or broken.
    std::optional<std::vector<std::uint8_t>> Read(const std::string& entry,
                                                  std::string& error) const;

    // An entry as the archive stores it: its compression method and its bytes as they
    // are, not inflated. Equal stored forms mean equal content.
    struct Stored {
        int method = 0;
        std::span<const std::uint8_t> bytes;  // into the archive
    };
    std::optional<Stored> ReadStored(const std::string& entry) const;

  private:
    struct Entry {
        std::uint16_t flags = 0;
        std::uint16_t method = 0;
        std::uint32_t crc = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t size = 0;
        std::uint64_t localHeader = 0;  // offset in the archive
    };

    ZipReader() = default;
    // The stored bytes of an entry, found through its local header; none when they do
    // not lie inside the archive.
    std::optional<std::span<const std::uint8_t>> DataOf(const Entry& entry) const;

    std::vector<std::uint8_t> archive_;
    std::map<std::string, Entry> entries_;
    std::map<std::string, std::uint64_t> sizes_;
};

}  // namespace platform::assets
