/*
 * Checks an Ed25519 signature over a text, with the key and the signature given as hex. Both
 * public methods decode through one strict hex helper, so a key that passes the format check also
 * decodes when a signature is verified. Bad hex, a key object that OpenSSL does not create and a
 * mismatch all come back as false.
 */
#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "CheckUpdate.h"
#include "platform/strings/Trim.h"

namespace {

// Succeeds only for exactly size bytes: 32 bytes need 64 digits after trimming. The length test
// also keeps hex[j] in range for the pair loop. After a bad digit, out holds the bytes decoded so
// far, so callers use it only on true.
bool FromHex(std::string_view hex, std::size_t size, std::vector<unsigned char>& out) {
    hex = platform::strings::Trim(hex);
    if (hex.size() != size * 2) {
        return false;
    }
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        for (std::size_t j = i; j < i + 2; ++j) {
            const char c = hex[j];
            // The first digit of a pair ends up in the high half: "a7" gives 10, then 10 * 16 + 7
            // = 167.
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        out.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

}  // namespace

bool CheckUpdate::IsPublicKey(std::string_view publicKey) {
    std::vector<unsigned char> key;
    return FromHex(publicKey, 32, key);
}

bool CheckUpdate::VerifySignature(std::string_view text, std::string_view signature,
                                  std::string_view publicKey) {
    std::vector<unsigned char> key;
    std::vector<unsigned char> sig;
    if (!FromHex(publicKey, 32, key) || !FromHex(signature, 64, sig)) {
        return false;
    }
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()),
        &EVP_PKEY_free);
    if (!pkey) {
        return false;
    }
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                      &EVP_MD_CTX_free);
    // Ed25519 does its own hashing, so the digest argument stays null and the whole text goes to
    // the one-shot verify call.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) {
        return false;
    }
    return EVP_DigestVerify(ctx.get(), sig.data(), sig.size(),
                            reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
}
