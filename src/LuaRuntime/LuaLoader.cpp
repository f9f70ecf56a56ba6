#include "LuaRuntime/LuaLoader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/util/EncodeUtil.h"

namespace LuaRuntime {
namespace {

bool EndsWithLua(std::string_view name) {
    return name.size() >= 4 && name.substr(name.size() - 4) == ".lua";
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
    const std::string path = FindFile(fileName);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return core::util::EncodeUtil::DecryptLua(text.str());
}

}  // namespace LuaRuntime
