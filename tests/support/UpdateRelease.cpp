/*
 * Drives wl-publish to make signing keys and signed release folders, and reads and writes the file
 * trees around them. SigningKey generates a key pair, PublishRelease writes files and then has the
 * program index and sign them with that key, and SignHex signs a text in this process from the
 * same private key file. RunPublish hands back an exit code, which SigningKey and PublishRelease
 * turn into an exception when it is not zero.
 */
#include "support/UpdateRelease.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <sys/wait.h>

#include "core/gameutil/Util.h"

namespace wltest {

namespace fs = std::filesystem;

int RunPublish(const std::vector<std::string>& args) {
    const char* build = std::getenv("WL_BUILD_DIR");
    const fs::path program = fs::path(build != nullptr ? build : WL_SOURCE_DIR "/build/release") /
                             "tools" / "wl-publish";
    std::string command = "'" + program.string() + "'";
    // The single quotes keep spaces in an argument together; an argument must not contain a single
    // quote itself.
    for (const auto& a : args) {
        command += " '" + a + "'";
    }
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

SigningKey::SigningKey(const fs::path& folder) : privateFile(folder / "release.key") {
    fs::create_directories(folder);
    if (RunPublish({"--genkey", privateFile.string()}) != 0) {
        throw std::runtime_error("wl-publish --genkey failed");
    }
    // The public half lies beside the private file with .pub appended. Trailing line ends are cut
    // so that publicHex holds the bare text.
    publicHex = ReadFile(privateFile.string() + ".pub");
    while (!publicHex.empty() && (publicHex.back() == '\n' || publicHex.back() == '\r')) {
        publicHex.pop_back();
    }
}

void WriteFiles(const fs::path& root, const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) {
        const fs::path path = root / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::string> ReadFiles(const fs::path& root) {
    std::map<std::string, std::string> files;
    // The directory iterator would throw on a missing root; it counts as an empty tree instead.
    if (!fs::exists(root)) {
        return files;
    }
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) {
            files[fs::relative(e.path(), root).generic_string()] = ReadFile(e.path());
        }
    }
    return files;
}

void PublishRelease(const fs::path& root, const std::string& version,
                    const std::map<std::string, std::string>& files, const SigningKey& key) {
    // The files must be in place before indexing; others already in root are left there.
    WriteFiles(root, files);
    if (RunPublish({"--index", root.string(), "--version", version, "--sign",
                    key.privateFile.string()}) != 0) {
        throw std::runtime_error("wl-publish --index failed on " + root.string());
    }
}

std::string VersionLine(const std::string& json) {
    return core::gameutil::Util::Encode(json);
}

std::string SignHex(const std::string& text, const SigningKey& key) {
    const std::string hex = ReadFile(key.privateFile);
    unsigned char raw[32];
    for (int i = 0; i < 32; ++i) {
        // Two hex digits make one byte: i = 1 reads characters 2 and 3, so 64 digits fill the
        // 32-byte key.
        raw[i] = static_cast<unsigned char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    }
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, raw, sizeof raw), &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                      &EVP_MD_CTX_free);
    unsigned char sig[64];
    std::size_t len = sizeof sig;
    // Ed25519 takes no separate digest, so the type is null and the whole text is signed in one
    // call.
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get());
    EVP_DigestSign(ctx.get(), sig, &len, reinterpret_cast<const unsigned char*>(text.data()),
                   text.size());
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < len; ++i) {
        // The high half goes first: 0xA7 becomes "a7", and a 64-byte signature becomes 128 digits.
        out += digits[sig[i] >> 4];
        out += digits[sig[i] & 15];
    }
    return out;
}

}  // namespace wltest
