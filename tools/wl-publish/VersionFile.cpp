/*
 * Builds the version file of a release tree, optionally signs it, and makes the key pair used for
 * signing. WriteVersionFile hashes each listed file from disk, packs the results as JSON into one
 * Base64 line and passes that line to Sign. The private key travels as hex text: GenerateKeyPair
 * writes it and Sign reads it back through Unhex. ListTree supplies the file list when an existing
 * folder is indexed. Failures surface as exceptions, and files already written by then stay in
 * place.
 */
#include "VersionFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <nlohmann/json.hpp>

#include "Publisher.h"

namespace wlpublish {
namespace {

namespace fs = std::filesystem;
using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing first flushes the buffer, so the check below also catches a write that fails only at
    // that point, such as on a full disk.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string Hex(const unsigned char* bytes, std::size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Drops every character that is not a hex digit before pairing, so the newline GenerateKeyPair
// puts after the key does no harm. An odd last digit is ignored: "0a1" gives the single byte 10.
std::vector<unsigned char> Unhex(const std::string& text) {
    std::string hex;
    std::copy_if(text.begin(), text.end(), std::back_inserter(hex),
                 [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

std::string Base64(const std::string& bytes) {
    // EVP_EncodeBlock ends its output with a NUL, hence the extra byte, which the resize to n cuts
    // off again. For 4 input bytes the buffer is 4 * 2 + 1 = 9 and n is 8.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string Sign(const std::string& text, const fs::path& keyFile) {
    const auto raw = Unhex(ReadAll(keyFile));
    if (raw.size() != 32) {
        throw std::runtime_error(keyFile.string() + " does not hold a 32-byte private key");
    }
    const PKey key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, raw.data(), raw.size()),
                   &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                      &EVP_MD_CTX_free);
    unsigned char sig[64];
    std::size_t sigLen = sizeof sig;
    // Ed25519 hashes internally, so the digest argument must stay null and the whole text goes
    // through one EVP_DigestSign call. The 64-byte signature becomes 128 hex digits.
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), sig, &sigLen, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size()) != 1) {
        throw std::runtime_error("cannot sign with " + keyFile.string());
    }
    return Hex(sig, sigLen);
}

}  // namespace

// Names come back in directory iteration order, which is unspecified; WriteVersionFile does the
// sorting.
std::vector<std::string> ListTree(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) {
            continue;
        }
        const std::string name = fs::relative(e.path(), root).generic_string();
        if (name != kVersionFileName && name != std::string(kVersionFileName) + kSignatureSuffix &&
            name != kReleaseFileName) {
            files.push_back(name);
        }
    }
    return files;
}

void WriteVersionFile(const fs::path& root, const std::string& version,
                      std::vector<std::string> files, const fs::path& keyFile) {
    // Has to come before the loop, which reads release.txt back from disk for its digest and size.
    WriteAll(root / kReleaseFileName, version + "\n");
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    // Goes in after sorting and removing duplicates so that it stays first; a list that already
    // names release.txt would therefore carry it twice.
    files.insert(files.begin(), kReleaseFileName);
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const auto& name : files) {
        const std::string bytes = ReadAll(root / name);
        entries.push_back(
            {{"abName", name}, {"fileMD5", Md5Hex(bytes)}, {"fileSize", bytes.size()}});
    }
    const nlohmann::ordered_json doc = {{"verStr", version}, {"verEntity", entries}};
    const std::string line = Base64(doc.dump());
    WriteAll(root / kVersionFileName, line + "\n");
    if (!keyFile.empty()) {
        // The signature covers the Base64 line without its closing newline, so a verifier has to
        // strip that newline first.
        WriteAll(root / (std::string(kVersionFileName) + kSignatureSuffix),
                 Sign(line, keyFile) + "\n");
    }
}

std::string GenerateKeyPair(const fs::path& keyFile) {
    EVP_PKEY* made = nullptr;
    const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &made) != 1) {
        throw std::runtime_error("cannot generate a key pair");
    }
    const PKey key(made, &EVP_PKEY_free);
    unsigned char priv[32];
    unsigned char pub[32];
    std::size_t privLen = sizeof priv;
    std::size_t pubLen = sizeof pub;
    if (EVP_PKEY_get_raw_private_key(key.get(), priv, &privLen) != 1 ||
        EVP_PKEY_get_raw_public_key(key.get(), pub, &pubLen) != 1) {
        throw std::runtime_error("cannot read the generated key pair");
    }
    {
        std::ofstream create(keyFile, std::ios::trunc);  // made empty, then closed to others
    }
    // WriteAll truncates this existing file instead of replacing it, so the permissions set here
    // still apply when the private key is written.
    fs::permissions(keyFile, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    WriteAll(keyFile, Hex(priv, privLen) + "\n");
    const std::string pubHex = Hex(pub, pubLen);
    WriteAll(fs::path(keyFile.string() + ".pub"), pubHex + "\n");
    return pubHex;
}

}  // namespace wlpublish
