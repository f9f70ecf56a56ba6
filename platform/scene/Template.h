#pragma once

#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/scene/FieldCodec.h"
#include "platform/scene/GameObject.h"

namespace platform::scene {

// Templates (prefabs and scenes) are JSON trees. A node:
//
//   {"name": "Button", "active": true, "layer": 5, "tag": "Untagged",
//    "transform": {"type": "RectTransform", "sizeDelta": [160, 40]},
//    "components": [{"type": "platform.ui.Button", "interactable": true}],
//    "children": [ ...nodes... ]}
//
// Component fields are the ones declared in the type registry; a field that points into
// the same tree is {"ref": "path/from/root"}, one that points to an asset is
// {"asset": "bundle stem", "name": "asset name"}.
//
// Building returns a detached tree: nothing in it wakes up until it is instantiated or
// attached. Bad input raises TemplateError and builds nothing.
std::unique_ptr<GameObject> BuildTemplate(const nlohmann::json& node, LoadContext context = {});
std::unique_ptr<GameObject> ParseTemplate(std::string_view jsonText, LoadContext context = {});

// A scene file is {"name": "...", "roots": [nodes]}: the active scene is replaced by it
// (objects kept across scene loads stay). Returns the number of roots made.
int LoadScene(const nlohmann::json& scene, LoadContext context = {});

// A readable dump of a tree with every declared field, for diagnosis.
nlohmann::json DumpTree(const GameObject& root);

}  // namespace platform::scene
