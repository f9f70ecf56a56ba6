#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wlpublish {

// The version file of a tree: one line, the Base64 of {"verStr", "verEntity": [{abName,
// fileMD5, fileSize}]}, under the name the client asks for. The first entry is
// release.txt (the version text), which the client unpacks on a first run and never
// compares; the others follow sorted by path.
constexpr const char* kVersionFileName = "7d5dd47dfca6e0b46d6531ae128a06c9.txt";
constexpr const char* kReleaseFileName = "release.txt";
constexpr const char* kSignatureSuffix = ".sig";

// Writes release.txt and the version file for the listed files of root (paths below it
// with "/"); with a private key file, also the detached Ed25519 signature of the
// version file's line beside it, as hex. Throws std::runtime_error with the reason.
void WriteVersionFile(const std::filesystem::path& root, const std::string& version,
                      std::vector<std::string> files, const std::filesystem::path& keyFile);

// Every file below root except the version file, its signature and release.txt.
std::vector<std::string> ListTree(const std::filesystem::path& root);

// A new Ed25519 key pair: the private key as hex in keyFile (readable by its owner
// only), the public key as hex in keyFile + ".pub". Returns the public key's hex.
std::string GenerateKeyPair(const std::filesystem::path& keyFile);

}  // namespace wlpublish
