#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/FieldCodec.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace Client::ObjBehaviour {

// One binding of a bind list: the object (or array of objects) published into the Lua
// table under name.
struct BindItem {
    std::string name;
    platform::scene::Ref<platform::scene::Object> obj;
    // Absent unless the template gives one; present and empty is published as {}.
    std::optional<std::vector<platform::scene::Ref<platform::scene::Object>>> objArr;
};

}  // namespace Client::ObjBehaviour

namespace platform::scene {

// {"name": "title", "obj": <object>, "objArr": [<object>, ...]}, where an object is
// {"ref": "path"} for the scene object at path, {"ref": "path", "component": "dotted
// class name"} for that component of it, {"asset": ...} for an asset, or null.
template <>
struct FieldCodec<Client::ObjBehaviour::BindItem> {
    static void Load(const nlohmann::json& j, Client::ObjBehaviour::BindItem& out,
                     LoadContext& ctx);
    static nlohmann::json Save(const Client::ObjBehaviour::BindItem& v);
    static void Copy(const Client::ObjBehaviour::BindItem& from, Client::ObjBehaviour::BindItem& to,
                     const CopyContext& ctx);
};

}  // namespace platform::scene
