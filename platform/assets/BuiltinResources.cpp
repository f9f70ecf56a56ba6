/*
 * Loads JSON resources by name from a root folder and builds templates from them, which stay in
 * one process-wide store. Load asks the store first and goes through LoadJson only on a miss. A
 * refused name, a missing file or a caught parse or build error is logged and gives null or
 * nullopt; nothing is stored for it, so the next call tries again.
 */
#include "platform/assets/BuiltinResources.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "platform/log/Log.h"
#include "platform/scene/Template.h"

namespace platform::assets {
namespace {

struct Store {
    std::string root = WL_SOURCE_DIR "/resources/builtin";
    // std::less<> lets find take a string_view without building a string for it.
    std::map<std::string, std::unique_ptr<scene::GameObject>, std::less<>> templates;
};

Store& Get() {
    static Store store;
    return store;
}

// Inner slashes pass, as in "checkupdate/CheckUpdate"; ".." is refused anywhere, so "a..b" fails
// as well as "../a".
bool SafeName(std::string_view name) {
    return !name.empty() && name.front() != '/' && name.find("..") == std::string_view::npos &&
           name.find('\\') == std::string_view::npos;
}

}  // namespace

void BuiltinResources::SetRoot(std::string folder) {
    Get().root = std::move(folder);
    // What was built from the old root goes, and with it the objects behind pointers Load gave
    // out.
    Get().templates.clear();
}

const std::string& BuiltinResources::root() {
    return Get().root;
}

std::optional<nlohmann::json> BuiltinResources::LoadJson(std::string_view name) {
    if (!SafeName(name)) {
        log::Error("built-in resource name not allowed: \"" + std::string(name) + "\"");
        return std::nullopt;
    }
    const std::string path = Get().root + "/" + std::string(name) + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::Error("built-in resource not found: " + path);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {
        log::Error("built-in resource " + path + " is not valid JSON: " + e.what());
        return std::nullopt;
    }
}

const scene::GameObject* BuiltinResources::Load(std::string_view name) {
    auto& store = Get();
    if (const auto it = store.templates.find(name); it != store.templates.end()) {
        return it->second.get();
    }
    auto json = LoadJson(name);
    if (!json) {
        return nullptr;
    }
    try {
        auto built = scene::BuildTemplate(*json);
        // Taken before the move; the object stays put on the heap while its owner moves into the
        // map.
        const scene::GameObject* raw = built.get();
        store.templates.emplace(std::string(name), std::move(built));
        return raw;
    } catch (const scene::TemplateError& e) {
        log::Error("built-in resource \"" + std::string(name) + "\": " + e.what());
        return nullptr;
    }
}

}  // namespace platform::assets
