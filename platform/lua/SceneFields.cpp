/*
 * Makes scene fields readable and writable from Lua through one shared getter and setter.
 * BindSceneFields pairs a field with the crossing for its value type and stores both as the
 * field's script data. An accessor gets that data back, checks the object at index 1, then lets
 * field and crossing hand the value over by pointer through a callback.
 */
#include "platform/lua/SceneFields.h"

#include <memory>

#include "platform/lua/Runtime.h"
#include "platform/lua/ValueCrossings.h"

namespace platform::lua {
namespace {

struct SceneFieldAccess {
    const scene::ClassInfo* owner;
    const scene::FieldInfo* field;
    const ValueCrossing* crossing;
};

scene::Object& Self(lua_State* L, const SceneFieldAccess& a, Runtime& rt) {
    return *rt.CheckObject(L, 1, rt.Binding(a.owner), false);
}

int GetSceneField(lua_State* L, const void* data, Runtime& rt) {
    const auto& a = *static_cast<const SceneFieldAccess*>(data);
    struct Push {
        Runtime& rt;
        lua_State* L;
        const ValueCrossing* crossing;
        int pushed = 0;
    } push{rt, L, a.crossing};
    // push lives in this frame, so the callback has to run before readValue returns; if it does
    // not run, Lua gets 0 results.
    a.field->readValue(
        Self(L, a, rt),
        [](const void* value, void* context) {
            auto& p = *static_cast<Push*>(context);
            p.pushed = p.crossing->push(p.rt, p.L, value);
        },
        &push);
    return push.pushed;
}

int SetSceneField(lua_State* L, const void* data, Runtime& rt) {
    const auto& a = *static_cast<const SceneFieldAccess*>(data);
    // Self is resolved while store is built, so a destroyed or wrong object throws before argument
    // 2 is converted.
    struct Store {
        const scene::FieldInfo* field;
        scene::Object& self;
    } store{a.field, Self(L, a, rt)};
    a.crossing->read(
        rt, L, 2,
        [](const void* value, void* context) {
            auto& s = *static_cast<Store*>(context);
            s.field->writeValue(s.self, value);
        },
        &store);
    return 0;
}

}  // namespace

void BindSceneFields(scene::TypeRegistry& registry) {
    const ValueCrossings& crossings = ValueCrossings::Instance();
    for (const auto& info : registry.classes()) {
        for (scene::FieldInfo& f : info->fields) {
            if (f.scriptGet != nullptr || !f.readValue) {
                continue;
            }
            const ValueCrossing* crossing = crossings.Find(f.valueType);
            if (crossing == nullptr) {
                continue;
            }
            // Holds raw pointers to the class and the field, so f must keep its address once
            // bound.
            f.scriptData = std::make_shared<const SceneFieldAccess>(
                SceneFieldAccess{info.get(), &f, crossing});
            f.scriptGet = &GetSceneField;
            f.scriptSet = f.writeValue ? &SetSceneField : nullptr;
            f.scriptType = crossing->name;
        }
    }
}

}  // namespace platform::lua
