#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wlpublish {

// Writes a ZIP archive whose bytes depend only on the entries given: fixed time stamps,
// no extra fields, entries in the order added.
class ZipWriter {
  public:
    struct Entry {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    void Add(std::string name, std::vector<std::uint8_t> bytes);
    // Throws std::runtime_error when the file cannot be written.
    void Write(const std::string& path) const;

  private:
    std::vector<Entry> entries_;
};

}  // namespace wlpublish
