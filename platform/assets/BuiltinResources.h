#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/scene/GameObject.h"

namespace platform::assets {

// The resources that ship with the runner: JSON templates in one folder, addressed by
// their path without extension ("checkupdate/CheckUpdate").
class BuiltinResources {
  public:
    static void SetRoot(std::string folder);
    static const std::string& root();

    // The parsed template, loaded once and kept; null (with the reason in the engine log)
    // when it is missing or does not parse.
    static const scene::GameObject* Load(std::string_view name);
    // The JSON of a resource, for scenes; none when missing or unreadable.
    static std::optional<nlohmann::json> LoadJson(std::string_view name);
};

}  // namespace platform::assets
