#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform::io {

// An MD5 digest fed piece by piece, so a download is checked as it streams in.
class Md5Digest {
  public:
    Md5Digest();
    ~Md5Digest();
    Md5Digest(const Md5Digest&) = delete;
    Md5Digest& operator=(const Md5Digest&) = delete;

    void Update(const void* data, std::size_t size);
    // 32 lower-case hexadecimal digits; the digest cannot be fed further afterwards.
    std::string HexDigest();

    // The digest of bytes held in memory.
    static std::string Of(std::string_view bytes);

  private:
    struct Context;
    std::unique_ptr<Context> context_;
};

}  // namespace platform::io
