/*
 * Computes MD5 digests of text in memory and of whole files. md5file reads through InputFile,
 * which owns the descriptor, in blocks of 1 MiB, so memory use does not grow with the file.
 * InputFile throws the system's error text, and md5file catches it and throws it again behind its
 * own prefix.
 */
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "core/gameutil/Util.h"
#include "platform/io/Md5Digest.h"

namespace core::gameutil {
namespace {

class InputFile {
  public:
    explicit InputFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) {
            throw std::runtime_error(std::strerror(errno));
        }
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~InputFile() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    // Bytes read into buffer; 0 at the end of the file.
    std::size_t Read(std::vector<unsigned char>& buffer) {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
            if (n >= 0) {
                return static_cast<std::size_t>(n);
            }
            // A signal can interrupt the read before any byte arrives; that is no failure, so the
            // loop tries again.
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
    platform::io::Md5Digest md5;
    md5.Update(sourceStr.data(), sourceStr.size());
    return md5.HexDigest();
}

std::string Util::md5file(const std::string& file) {
    try {
        InputFile in(file);
        platform::io::Md5Digest md5;
        std::vector<unsigned char> buffer(1 << 20);
        // A read may fill just part of the buffer, so n bytes are hashed, not the buffer's size.
        for (std::size_t n = in.Read(buffer); n > 0; n = in.Read(buffer)) {
            md5.Update(buffer.data(), n);
        }
        return md5.HexDigest();
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("md5file() fail, error:") + e.what());
    }
}

}  // namespace core::gameutil
