/*
 * Loads a flat JSON object into a map of texts and answers lookups from the environment first,
 * then from that map. Find does the lookup and Get adds the fallback.
 */
#include "platform/io/Settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace platform::io {

Settings Settings::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read the settings file \"" + path + "\"");
    }
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error("settings file \"" + path + "\" is not valid JSON: " + e.what());
    }
    if (!json.is_object()) {
        throw std::runtime_error("settings file \"" + path + "\" must hold a JSON object");
    }
    Settings settings;
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            // Taken without JSON quotes, which dump would add; the branch below can use dump
            // because 8080 and true have none.
            settings.values_[key] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
            settings.values_[key] = value.dump();
        } else {
            throw std::runtime_error("setting \"" + key + "\" must be a text, number or boolean");
        }
    }
    return settings;
}

std::string Settings::EnvironmentName(std::string_view key) {
    std::string name = "WL_";
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        // Each capital after the first character gets its own underscore: "baseURL" becomes
        // WL_BASE_U_R_L, while "Port" becomes WL_PORT.
        if (std::isupper(c) && i > 0) {
            name += '_';
        }
        name += static_cast<char>(std::toupper(c));
    }
    return name;
}

std::optional<std::string> Settings::Find(std::string_view key) const {
    // A variable that is set but empty still counts and hides the stored value. The environment is
    // read anew on each call.
    if (const char* env = std::getenv(EnvironmentName(key).c_str())) {
        return std::string(env);
    }
    const auto it = values_.find(key);
    if (it != values_.end()) {
        return it->second;
    }
    return std::nullopt;
}

std::string Settings::Get(std::string_view key, std::string_view fallback) const {
    auto found = Find(key);
    return found ? *found : std::string(fallback);
}

}  // namespace platform::io
