#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::io {

// The runner's settings: a JSON object of text values from a settings file, each
// overridable from the environment as WL_ followed by the key in upper snake case
// ("netDayUrl" -> WL_NET_DAY_URL). Missing keys fall back to the caller's default.
class Settings {
  public:
    // Throws std::runtime_error with the reason for a file that cannot be read or is not
    // a JSON object of texts, numbers and booleans.
    static Settings FromFile(const std::string& path);

    std::string Get(std::string_view key, std::string_view fallback) const;
    std::optional<std::string> Find(std::string_view key) const;
    void Set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

    static std::string EnvironmentName(std::string_view key);

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace platform::io
