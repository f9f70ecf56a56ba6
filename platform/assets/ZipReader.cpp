#include "platform/assets/ZipReader.h"

#include <minizip/unzip.h>

#include <cstring>
#include <memory>

namespace platform::assets {
namespace {

// Entries larger than this are refused, so a crafted size cannot exhaust memory.
constexpr std::uint64_t kMaxEntrySize = 256ull << 20;

struct MemoryStream {
    const std::uint8_t* data;
    std::uint64_t size;
    std::uint64_t position = 0;
};

voidpf Open(voidpf opaque, const void* /*filename*/, int /*mode*/) {
    auto* source = static_cast<const MemoryStream*>(opaque);
    return new MemoryStream{source->data, source->size, 0};
}

uLong Read(voidpf /*opaque*/, voidpf stream, void* buf, uLong size) {
    auto* s = static_cast<MemoryStream*>(stream);
    const std::uint64_t left = s->size - s->position;
    const uLong n = static_cast<uLong>(size < left ? size : left);
    if (n > 0) {
        std::memcpy(buf, s->data + s->position, n);
    }
    s->position += n;
    return n;
}

uLong Write(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T Tell(voidpf /*opaque*/, voidpf stream) {
    return static_cast<MemoryStream*>(stream)->position;
}

long Seek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<MemoryStream*>(stream);
    std::uint64_t base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            base = 0;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = s->position;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = s->size;
            break;
        default:
            return -1;
    }
    if (offset > s->size || base + offset > s->size) {
        return -1;
    }
    s->position = base + offset;
    return 0;
}

int Close(voidpf /*opaque*/, voidpf stream) {
    delete static_cast<MemoryStream*>(stream);
    return 0;
}

int TestError(voidpf, voidpf) {
    return 0;
}

// The unzip handle for an archive in memory, closed when it goes.
class Unzip {
  public:
    explicit Unzip(const std::vector<std::uint8_t>& archive)
        : source_{archive.data(), archive.size(), 0} {
        zlib_filefunc64_def funcs{};
        funcs.zopen64_file = Open;
        funcs.zread_file = Read;
        funcs.zwrite_file = Write;
        funcs.ztell64_file = Tell;
        funcs.zseek64_file = Seek;
        funcs.zclose_file = Close;
        funcs.zerror_file = TestError;
        funcs.opaque = &source_;
        handle_ = unzOpen2_64("memory", &funcs);
    }
    ~Unzip() {
        if (handle_ != nullptr) {
            unzClose(handle_);
        }
    }
    Unzip(const Unzip&) = delete;
    Unzip& operator=(const Unzip&) = delete;
    unzFile get() const { return handle_; }

  private:
    MemoryStream source_;
    unzFile handle_ = nullptr;
};

}  // namespace

std::optional<ZipReader> ZipReader::Open(std::vector<std::uint8_t> archive, std::string& error) {
    ZipReader reader;
    reader.archive_ = std::move(archive);
    const Unzip zip(reader.archive_);
    if (zip.get() == nullptr) {
        error = "not a ZIP archive";
        return std::nullopt;
    }
    int rc = unzGoToFirstFile(zip.get());
    while (rc == UNZ_OK) {
        unz_file_info64 info{};
        char name[512];
        if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            error = "unreadable ZIP directory entry";
            return std::nullopt;
        }
        if (info.size_filename >= sizeof name) {
            error = "ZIP entry name too long";
            return std::nullopt;
        }
        reader.entries_.emplace(std::string(name, info.size_filename), info.uncompressed_size);
        rc = unzGoToNextFile(zip.get());
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        error = "broken ZIP directory";
        return std::nullopt;
    }
    return reader;
}

std::optional<std::vector<std::uint8_t>> ZipReader::Read(const std::string& entry,
                                                         std::string& error) const {
    const auto it = entries_.find(entry);
    if (it == entries_.end()) {
        error = "no entry \"" + entry + "\" in the archive";
        return std::nullopt;
    }
    if (it->second > kMaxEntrySize) {
        error = "entry \"" + entry + "\" is too large";
        return std::nullopt;
    }
    const Unzip zip(archive_);
    if (zip.get() == nullptr || unzLocateFile(zip.get(), entry.c_str(), 1) != UNZ_OK ||
        unzOpenCurrentFile(zip.get()) != UNZ_OK) {
        error = "cannot open entry \"" + entry + "\"";
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(it->second));
    const int n =
        out.empty() ? 0
                    : unzReadCurrentFile(zip.get(), out.data(), static_cast<unsigned>(out.size()));
    // Reading one byte more tells a stated size that is too small from a complete entry.
    std::uint8_t extra = 0;
    const int more = unzReadCurrentFile(zip.get(), &extra, 1);
    const int closed = unzCloseCurrentFile(zip.get());
    if (n < 0 || static_cast<std::size_t>(n) != out.size() || more != 0 || closed != UNZ_OK) {
        error = "entry \"" + entry + "\" is corrupt";
        return std::nullopt;
    }
    return out;
}

std::optional<ZipReader::Stored> ZipReader::ReadStored(const std::string& entry) const {
    if (!entries_.contains(entry)) {
        return std::nullopt;
    }
    const Unzip zip(archive_);
    unz_file_info64 info{};
    Stored stored;
    int level = 0;
    if (zip.get() == nullptr || unzLocateFile(zip.get(), entry.c_str(), 1) != UNZ_OK ||
        unzGetCurrentFileInfo64(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.compressed_size > kMaxEntrySize ||
        unzOpenCurrentFile2(zip.get(), &stored.method, &level, /*raw=*/1) != UNZ_OK) {
        return std::nullopt;
    }
    stored.bytes.resize(static_cast<std::size_t>(info.compressed_size));
    const int n = stored.bytes.empty()
                      ? 0
                      : unzReadCurrentFile(zip.get(), stored.bytes.data(),
                                           static_cast<unsigned>(stored.bytes.size()));
    unzCloseCurrentFile(zip.get());
    if (n < 0 || static_cast<std::size_t>(n) != stored.bytes.size()) {
        return std::nullopt;
    }
    return stored;
}

}  // namespace platform::assets
