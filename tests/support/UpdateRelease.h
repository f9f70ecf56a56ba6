#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace wltest {

// Runs the wl-publish program of this build with the arguments; its exit code.
int RunPublish(const std::vector<std::string>& args);

// A key pair wl-publish generated, in a folder of the caller's.
struct SigningKey {
    explicit SigningKey(const std::filesystem::path& folder);
    std::filesystem::path privateFile;
    std::string publicHex;
};

// Writes the files (path below root -> bytes), creating folders.
void WriteFiles(const std::filesystem::path& root, const std::map<std::string, std::string>& files);
// Every regular file below root, path -> bytes.
std::map<std::string, std::string> ReadFiles(const std::filesystem::path& root);
std::string ReadFile(const std::filesystem::path& path);

// Writes files into root and has wl-publish list and sign them as release version.
void PublishRelease(const std::filesystem::path& root, const std::string& version,
                    const std::map<std::string, std::string>& files, const SigningKey& key);

// A version file's line for a JSON text, and its detached signature with the key.
std::string VersionLine(const std::string& json);
std::string SignHex(const std::string& text, const SigningKey& key);

}  // namespace wltest
