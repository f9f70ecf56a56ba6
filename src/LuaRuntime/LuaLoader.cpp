/*
 * Turns a script name into a file and its text. ReadFile tries the plain folder first and returns
 * such a file as it stands; otherwise FindFile walks the search patterns in the order they were
 * added, and the text passes through DecryptLua. The plain step does nothing until UsePlainFolder
 * gives a non-empty folder. A successful read is recorded in read_ under the name exactly as
 * asked, a later read replacing the earlier entry.
 */
#include "LuaRuntime/LuaLoader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/util/EncodeUtil.h"

namespace LuaRuntime {
namespace {

// The length test must come first: size() - 4 is unsigned, so for "lua" it would wrap round and
// substr would throw. The match is case-sensitive.
bool EndsWithLua(std::string_view name) {
    return name.size() >= 4 && name.substr(name.size() - 4) == ".lua";
}

std::optional<std::string> ReadWhole(const std::string& path) {
    // Binary mode keeps enciphered bytes unchanged. An empty file gives an empty string, not none.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

void LuaLoader::AddSearchPath(const std::string& folder) {
    std::string pattern = folder;
    if (!pattern.empty() && pattern.back() != '/') {
        pattern += '/';
    }
    patterns_.push_back(pattern + "?.lua");
}

std::string LuaLoader::FindFile(std::string_view fileName) const {
    if (fileName.empty()) {
        return {};
    }
    if (std::filesystem::path(std::string(fileName)).is_absolute()) {
        return EndsWithLua(fileName) ? std::string(fileName) : std::string(fileName) + ".lua";
    }
    std::string_view name = fileName;
    if (EndsWithLua(name)) {
        name.remove_suffix(4);
    }
    for (const std::string& pattern : patterns_) {
        // Each pattern ends in "?.lua", so there is a '?' to find. For "lua/view/?.lua" and
        // "Bag.lua", the name is first cut to "Bag", giving "lua/view/Bag.lua".
        std::string path = pattern;
        const std::size_t q = path.find('?');
        path.replace(q, 1, name);
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) {
            return path;
        }
    }
    return {};
}

std::optional<std::string> LuaLoader::ReadFile(std::string_view fileName) {
    if (const std::string plain = FindPlainFile(fileName); !plain.empty()) {
        auto text = ReadWhole(plain);
        if (text) {
            read_.insert_or_assign(std::string(fileName), plain);
        }
        // A plain file that is found but cannot be opened gives none; the installed copy is not
        // tried.
        return text;
    }
    const std::string path = FindFile(fileName);
    std::error_code ec;
    // FindFile returns an absolute path without looking at the disk, so existence is tested here.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    auto text = ReadWhole(path);
    if (!text) {
        return std::nullopt;
    }
    std::string plain = core::util::EncodeUtil::DecryptLua(*text);
    read_.insert_or_assign(std::string(fileName), path);
    return plain;
}

void LuaLoader::UsePlainFolder(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    plainFolder_ = std::move(folder);
}

std::string LuaLoader::FindPlainFile(std::string_view fileName) const {
    if (plainFolder_.empty() || fileName.empty() ||
        std::filesystem::path(std::string(fileName)).is_absolute()) {
        return {};
    }
    std::string name(fileName);
    if (!EndsWithLua(name)) {
        name += ".lua";
    }
    // A name climbing out of the folder is not one of its scripts.
    if (name.find("..") != std::string::npos) {
        return {};
    }
    // The same order as the installed tree's search folders.
    for (const char* sub : {"", "view/", "ctrl/"}) {
        std::string path = plainFolder_ + sub + name;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) {
            return path;
        }
    }
    return {};
}

std::string LuaLoader::ChunkName(std::string_view fileName) const {
    const std::string plain = FindPlainFile(fileName);
    return plain.empty() ? std::string(fileName) : plain;
}

}  // namespace LuaRuntime
