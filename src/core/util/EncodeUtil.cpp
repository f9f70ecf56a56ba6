/*
 * Turns text into hexadecimal DES ciphertext and back, in CBC mode with padding. Encrypt pads,
 * enciphers and writes hex; Decrypt undoes these steps in reverse and raises an exception when the
 * key length, the digits, the block size or the padding does not fit. The Lua and NetUrl variants
 * use one of two stored keys, which are shared by the whole process and can be replaced through
 * the setters.
 */
#include "core/util/EncodeUtil.h"

// DES is a legacy cipher in OpenSSL 3; its low-level API still carries it without the
// legacy provider, which keeps the decipher free of process-wide provider state.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace core::util {
namespace {

// Starts as the default on first use; returning a reference lets SetLuaKey and LuaKey work on the
// same string.
std::string& StoredLuaKey() {
    static std::string key = EncodeUtil::DefaultLuaKey;
    return key;
}

std::string& StoredUrlKey() {
    static std::string key = EncodeUtil::DefaultUrlKey;
    return key;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Two digits make one byte: "41" gives 4 * 16 + 1 = 65. The reported position is that of the
// pair's first digit, so "41G0" fails at position 2.
std::vector<unsigned char> FromHex(std::string_view text) {
    std::vector<unsigned char> out(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int hi = HexDigit(text[2 * i]);
        const int lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            throw std::invalid_argument("enciphered text is not hexadecimal at position " +
                                        std::to_string(2 * i));
        }
        out[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return out;
}

// DES_ncbc_encrypt writes the next chaining value back into iv, so each operation needs a freshly
// made Key.
struct Key {
    DES_key_schedule schedule;
    DES_cblock iv;
};

// The same 8 bytes serve as the key and as the initial vector, so a text deciphers only with the
// settings derived from its own secret.
Key MakeKey(std::string_view secret) {
    if (secret.size() != 8) {
        throw std::invalid_argument("the decipher key must be 8 bytes");
    }
    Key k{};
    DES_cblock raw;
    std::memcpy(raw, secret.data(), 8);
    std::memcpy(k.iv, secret.data(), 8);
    // The parity bits of the key are not checked, as other DES implementations do not.
    DES_set_key_unchecked(&raw, &k.schedule);
    return k;
}

}  // namespace

std::string EncodeUtil::Decrypt(std::string_view content, std::string_view secret) {
    Key key = MakeKey(secret);
    const std::vector<unsigned char> bytes = FromHex(content);
    if (bytes.empty()) {
        return {};
    }
    if (bytes.size() % 8 != 0) {
        throw std::runtime_error("enciphered text is not a whole number of DES blocks");
    }
    std::vector<unsigned char> plain(bytes.size());
    DES_ncbc_encrypt(bytes.data(), plain.data(), static_cast<long>(bytes.size()), &key.schedule,
                     &key.iv, DES_DECRYPT);
    // The last byte tells how many bytes were added: 16 bytes ending in 3, 3, 3 leave 13. At least
    // one whole block is present here, so checking up to 8 bytes stays inside plain.
    const unsigned pad = plain.back();
    bool padOk = pad >= 1 && pad <= 8;
    for (std::size_t i = 0; padOk && i < pad; ++i) {
        padOk = plain[plain.size() - 1 - i] == pad;
    }
    if (!padOk) {
        throw std::runtime_error("enciphered text does not decipher (wrong key or bad padding)");
    }
    return std::string(reinterpret_cast<const char*>(plain.data()), plain.size() - pad);
}

std::string EncodeUtil::Encrypt(std::string_view plainText, std::string_view secret) {
    Key key = MakeKey(secret);
    // Ranges from 1 to 8 and is never 0: 5 bytes get three bytes of value 3, and 8 bytes get a
    // whole extra block. Decrypt relies on there being padding to remove.
    const std::size_t pad = 8 - plainText.size() % 8;
    std::vector<unsigned char> padded(plainText.begin(), plainText.end());
    padded.insert(padded.end(), pad, static_cast<unsigned char>(pad));
    std::vector<unsigned char> cipher(padded.size());
    DES_ncbc_encrypt(padded.data(), cipher.data(), static_cast<long>(padded.size()), &key.schedule,
                     &key.iv, DES_ENCRYPT);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(cipher.size() * 2);
    for (const unsigned char b : cipher) {
        // High digit first, as FromHex expects: 175 becomes AF.
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 15]);
    }
    return hex;
}

std::string EncodeUtil::DecryptLua(std::string_view content) {
    return Decrypt(content, LuaKey());
}
std::string EncodeUtil::DecryptNetUrl(std::string_view content) {
    return Decrypt(content, UrlKey());
}
std::string EncodeUtil::EncryptLua(std::string_view plain) {
    return Encrypt(plain, LuaKey());
}
std::string EncodeUtil::EncryptNetUrl(std::string_view plain) {
    return Encrypt(plain, UrlKey());
}

// The length is not checked here; a key that is not 8 bytes long raises std::invalid_argument when
// it is next used.
void EncodeUtil::SetLuaKey(std::string key) {
    StoredLuaKey() = std::move(key);
}
void EncodeUtil::SetUrlKey(std::string key) {
    StoredUrlKey() = std::move(key);
}
const std::string& EncodeUtil::LuaKey() {
    return StoredLuaKey();
}
const std::string& EncodeUtil::UrlKey() {
    return StoredUrlKey();
}

}  // namespace core::util
