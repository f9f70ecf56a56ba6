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
class ZipReader {
  public:
    // None (with the reason in error) when the bytes are not a readable ZIP archive.
    static std::optional<ZipReader> Open(std::vector<std::uint8_t> archive, std::string& error);

    bool Contains(const std::string& entry) const { return entries_.contains(entry); }
    const std::map<std::string, std::uint64_t>& entries() const { return entries_; }
    // The uncompressed bytes of an entry; none (with the reason) when missing or broken.
    std::optional<std::vector<std::uint8_t>> Read(const std::string& entry,
                                                  std::string& error) const;

    // An entry as the archive stores it: its compression method and the bytes as they
    // are, not inflated. Equal stored forms mean equal content.
    struct Stored {
        int method = 0;
        std::vector<std::uint8_t> bytes;
        bool operator==(const Stored&) const = default;
    };
    std::optional<Stored> ReadStored(const std::string& entry) const;

  private:
    ZipReader() = default;
    std::vector<std::uint8_t> archive_;
    // Entry name to uncompressed size, as the central directory states it.
    std::map<std::string, std::uint64_t> entries_;
};

}  // namespace platform::assets
