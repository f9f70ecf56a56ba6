#include "platform/assets/ZipReader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform::assets {
namespace {

// Entries larger than this are refused, so a crafted size cannot exhaust memory.
constexpr std::uint64_t kMaxEntrySize = 256ull << 20;
// Names this long or longer are refused, as the directory reader always has.
constexpr std::size_t kMaxNameLength = 511;

constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kEndOfDirectory64 = 0x06064b50;
constexpr std::uint32_t kEndLocator64 = 0x07064b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint16_t kZip64Extra = 0x0001;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kEncrypted = 1;

// Little-endian fields of a byte range, every read checked against its end.
class Cursor {
  public:
    Cursor(std::span<const std::uint8_t> bytes, std::uint64_t at) : bytes_(bytes), at_(at) {}

    bool Has(std::uint64_t count) const {
        return at_ <= bytes_.size() && count <= bytes_.size() - at_;
    }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Take(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Take(4)); }
    std::uint64_t U64() { return Take(8); }
    std::span<const std::uint8_t> Bytes(std::uint64_t count) {
        if (!Has(count)) {
            ok_ = false;
            return {};
        }
        const auto out =
            bytes_.subspan(static_cast<std::size_t>(at_), static_cast<std::size_t>(count));
        at_ += count;
        return out;
    }
    void Skip(std::uint64_t count) { Bytes(count); }
    bool ok() const { return ok_; }
    std::uint64_t at() const { return at_; }

  private:
    std::uint64_t Take(int size) {
        if (!Has(static_cast<std::uint64_t>(size))) {
            ok_ = false;
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = size - 1; i >= 0; --i) {
            value =
                (value << 8) | bytes_[static_cast<std::size_t>(at_) + static_cast<std::size_t>(i)];
        }
        at_ += static_cast<std::uint64_t>(size);
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    std::uint64_t at_;
    bool ok_ = true;
};

// Where the directory is, from the end record (and its 64-bit form when there is one).
struct Directory {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t count = 0;
    // Bytes before the archive proper (a stub in front), from where the directory ends.
    std::uint64_t shift = 0;
};

std::optional<Directory> FindDirectory(std::span<const std::uint8_t> bytes) {
    // The end record is 22 bytes plus a comment of at most 65535; the last one wins.
    if (bytes.size() < 22) {
        return std::nullopt;
    }
    const std::uint64_t lowest = bytes.size() > 22 + 0xFFFFu ? bytes.size() - 22 - 0xFFFFu : 0;
    for (std::uint64_t at = bytes.size() - 22 + 1; at-- > lowest;) {
        Cursor end(bytes, at);
        if (end.U32() != kEndOfDirectory) {
            continue;
        }
        end.Skip(6);  // disk numbers, entries on this disk
        Directory d;
        d.count = end.U16();
        d.size = end.U32();
        d.offset = end.U32();
        // Where the directory ends: at the end record, or at the 64-bit end record that a
        // locator right before the end record points to.
        std::uint64_t directoryEnd = at;
        if (at >= 20 && Cursor(bytes, at - 20).U32() == kEndLocator64) {
            Cursor locator(bytes, at - 20 + 8);
            directoryEnd = locator.U64();
            Cursor end64(bytes, directoryEnd);
            if (end64.U32() != kEndOfDirectory64) {
                return std::nullopt;
            }
            end64.Skip(8 + 2 + 2 + 4 + 4 + 8);  // record size, versions, disks, entries here
            d.count = end64.U64();
            d.size = end64.U64();
            d.offset = end64.U64();
            if (!end64.ok() || directoryEnd > at) {
                return std::nullopt;
            }
        }
        if (!end.ok() || d.offset > directoryEnd || d.size > directoryEnd - d.offset) {
            return std::nullopt;
        }
        d.shift = directoryEnd - d.offset - d.size;
        return d;
    }
    return std::nullopt;
}

// Replaces the 32-bit fields marked as too small by those of the 64-bit extra field.
bool ApplyZip64(std::span<const std::uint8_t> extra, std::uint64_t& size,
                std::uint64_t& compressedSize, std::uint64_t& localHeader) {
    Cursor c(extra, 0);
    while (c.Has(4)) {
        const std::uint16_t id = c.U16();
        const std::uint16_t length = c.U16();
        const auto field = c.Bytes(length);
        if (!c.ok()) {
            return false;
        }
        if (id != kZip64Extra) {
            continue;
        }
        Cursor f(field, 0);
        if (size == 0xFFFFFFFFu) {
            size = f.U64();
        }
        if (compressedSize == 0xFFFFFFFFu) {
            compressedSize = f.U64();
        }
        if (localHeader == 0xFFFFFFFFu) {
            localHeader = f.U64();
        }
        return f.ok();
    }
    return true;
}

bool Inflate(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        return false;
    }
    // Inputs and outputs are at most kMaxEntrySize, well within what zlib counts.
    // zlib refuses a null output even when there is no room; an empty entry gets this.
    std::uint8_t none = 0;
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.empty() ? &none : out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&z, Z_FINISH);
    bool complete = rc == Z_STREAM_END;
    if (rc == Z_BUF_ERROR && z.avail_out == 0) {
        // Full before the stream ended: the stated size is too small unless the stream
        // ends right here.
        std::uint8_t extra = 0;
        z.next_out = &extra;
        z.avail_out = 1;
        rc = inflate(&z, Z_FINISH);
        complete = rc == Z_STREAM_END && z.avail_out == 1;
    }
    const bool filled = z.total_out == out.size();
    inflateEnd(&z);
    return complete && filled;
}

}  // namespace

std::optional<ZipReader> ZipReader::Open(std::vector<std::uint8_t> archive, std::string& error) {
    ZipReader reader;
    reader.archive_ = std::move(archive);
    const std::span<const std::uint8_t> bytes(reader.archive_);
    const auto directory = FindDirectory(bytes);
    if (!directory) {
        error = "not a ZIP archive";
        return std::nullopt;
    }
    Cursor c(bytes, directory->shift + directory->offset);
    for (std::uint64_t i = 0; i < directory->count; ++i) {
        if (c.U32() != kDirectoryEntry) {
            error = "broken ZIP directory";
            return std::nullopt;
        }
        c.Skip(4);  // versions
        Entry e;
        e.flags = c.U16();
        e.method = c.U16();
        c.Skip(4);  // time, date
        e.crc = c.U32();
        e.compressedSize = c.U32();
        e.size = c.U32();
        const std::uint16_t nameLength = c.U16();
        const std::uint16_t extraLength = c.U16();
        const std::uint16_t commentLength = c.U16();
        c.Skip(8);  // disk, attributes
        e.localHeader = c.U32();
        const auto name = c.Bytes(nameLength);
        const auto extra = c.Bytes(extraLength);
        c.Skip(commentLength);
        if (!c.ok() || !ApplyZip64(extra, e.size, e.compressedSize, e.localHeader)) {
            error = "unreadable ZIP directory entry";
            return std::nullopt;
        }
        if (nameLength > kMaxNameLength) {
            error = "ZIP entry name too long";
            return std::nullopt;
        }
        std::string key(reinterpret_cast<const char*>(name.data()), name.size());
        e.localHeader += directory->shift;
        reader.sizes_.emplace(key, e.size);
        reader.entries_.emplace(std::move(key), e);
    }
    return reader;
}

std::optional<std::span<const std::uint8_t>> ZipReader::DataOf(const Entry& entry) const {
    Cursor c(archive_, entry.localHeader);
    if (c.U32() != kLocalHeader) {
        return std::nullopt;
    }
    c.Skip(22);  // versions, flags, method, time, date, crc, sizes
    const std::uint16_t nameLength = c.U16();
    const std::uint16_t extraLength = c.U16();
    c.Skip(static_cast<std::uint64_t>(nameLength) + extraLength);
    const auto data = c.Bytes(entry.compressedSize);
    if (!c.ok()) {
        return std::nullopt;
    }
    return data;
}

std::optional<std::vector<std::uint8_t>> ZipReader::Read(const std::string& entry,
                                                         std::string& error) const {
    const auto it = entries_.find(entry);
    if (it == entries_.end()) {
        error = "no entry \"" + entry + "\" in the archive";
        return std::nullopt;
    }
    const Entry& e = it->second;
    if (e.size > kMaxEntrySize || e.compressedSize > kMaxEntrySize) {
        error = "entry \"" + entry + "\" is too large";
        return std::nullopt;
    }
    const auto data = DataOf(e);
    if (!data || (e.flags & kEncrypted) != 0 || (e.method != kStored && e.method != kDeflated)) {
        error = "cannot open entry \"" + entry + "\"";
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(e.size));
    bool whole = false;
    if (e.method == kStored) {
        whole = data->size() == out.size();
        if (whole && !out.empty()) {
            std::memcpy(out.data(), data->data(), out.size());
        }
    } else {
        whole = Inflate(*data, out);
    }
    const auto crc = static_cast<std::uint32_t>(
        crc32_z(crc32_z(0, nullptr, 0), out.data(), static_cast<z_size_t>(out.size())));
    if (!whole || crc != e.crc) {
        error = "entry \"" + entry + "\" is corrupt";
        return std::nullopt;
    }
    return out;
}

std::optional<ZipReader::Stored> ZipReader::ReadStored(const std::string& entry) const {
    const auto it = entries_.find(entry);
    if (it == entries_.end()) {
        return std::nullopt;
    }
    const auto data = DataOf(it->second);
    if (!data) {
        return std::nullopt;
    }
    return Stored{it->second.method, *data};
}

}  // namespace platform::assets
