#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <openssl/evp.h>

#include "core/gameutil/Util.h"

namespace core::gameutil {
namespace {

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextDeleter>;

std::string Hex(const unsigned char* bytes, unsigned int size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(size * 2, '0');
    for (unsigned int i = 0; i < size; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return out;
}

class Md5 {
  public:
    Md5() : ctx_(EVP_MD_CTX_new()) {
        if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) != 1) {
            throw std::runtime_error("MD5 is not available");
        }
    }
    void Update(const void* data, std::size_t size) {
        if (EVP_DigestUpdate(ctx_.get(), data, size) != 1) {
            throw std::runtime_error("MD5 update failed");
        }
    }
    std::string HexDigest() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        if (EVP_DigestFinal_ex(ctx_.get(), digest, &size) != 1) {
            throw std::runtime_error("MD5 final failed");
        }
        return Hex(digest, size);
    }

  private:
    DigestContext ctx_;
};

class InputFile {
  public:
    explicit InputFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) {
            throw std::runtime_error(std::strerror(errno));
        }
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~InputFile() { ::close(fd_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    // Bytes read into buffer; 0 at the end of the file.
    std::size_t Read(std::vector<unsigned char>& buffer) {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
            if (n >= 0) {
                return static_cast<std::size_t>(n);
            }
            if (errno != EINTR) {
                throw std::runtime_error(std::strerror(errno));
            }
        }
    }

  private:
    int fd_;
};

}  // namespace

std::string Util::HashToMD5Hex(std::string_view sourceStr) {
    Md5 md5;
    md5.Update(sourceStr.data(), sourceStr.size());
    return md5.HexDigest();
}

std::string Util::md5file(const std::string& file) {
    try {
        InputFile in(file);
        Md5 md5;
        std::vector<unsigned char> buffer(1 << 20);
        for (std::size_t n = in.Read(buffer); n > 0; n = in.Read(buffer)) {
            md5.Update(buffer.data(), n);
        }
        return md5.HexDigest();
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("md5file() fail, error:") + e.what());
    }
}

}  // namespace core::gameutil
