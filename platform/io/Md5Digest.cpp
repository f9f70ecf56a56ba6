/*
 * Computes MD5 through OpenSSL's EVP interface, turning its failures into exceptions. The
 * constructor starts the digest, Update feeds it in order, and HexDigest closes it, so each object
 * serves one message.
 */
#include "platform/io/Md5Digest.h"

#include <stdexcept>

#include <openssl/evp.h>

namespace platform::io {

struct Md5Digest::Context {
    struct Free {
        void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> ctx{EVP_MD_CTX_new()};
};

Md5Digest::Md5Digest() : context_(std::make_unique<Context>()) {
    if (!context_->ctx || EVP_DigestInit_ex(context_->ctx.get(), EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 is not available");
    }
}

// Context is complete only in this file, and unique_ptr needs that to delete it.
Md5Digest::~Md5Digest() = default;

void Md5Digest::Update(const void* data, std::size_t size) {
    if (EVP_DigestUpdate(context_->ctx.get(), data, size) != 1) {
        throw std::runtime_error("MD5 update failed");
    }
}

std::string Md5Digest::HexDigest() {
    // Room for the longest EVP digest; MD5 fills 16 bytes, so out gets 32 characters.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context_->ctx.get(), digest, &size) != 1) {
        throw std::runtime_error("MD5 final failed");
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(size * 2, '0');
    for (unsigned int i = 0; i < size; ++i) {
        // The high half comes first: the byte 0xAF becomes "af".
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return out;
}

std::string Md5Digest::Of(std::string_view bytes) {
    Md5Digest digest;
    digest.Update(bytes.data(), bytes.size());
    return digest.HexDigest();
}

}  // namespace platform::io
