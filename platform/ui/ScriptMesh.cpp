/*
 * Lets Lua functions build or alter UI meshes. CustomGraphic and ScriptMeshEffect each store a
 * function and pass it to RunScript when the mesh is rebuilt; RunScript gives the script a helper
 * value and copies the outcome back. Setting a function requests a rebuild, so the new one takes
 * effect. The bindings translate between nil in Lua and an empty function here.
 */
#include "platform/ui/ScriptMesh.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "platform/log/Log.h"
#include "platform/lua/ClassBuilder.h"

namespace platform::ui {

namespace {

// Hands the script its own VertexHelper value, then takes back what the script left in
// it: the script may keep or replace its argument, but only this call's helper counts.
template <class Self>
void RunScript(const lua::LuaFunction& f, Self* self, VertexHelper& vh, const char* what) {
    // With no function set, vh is left as it came: a CustomGraphic adds no geometry, and an effect
    // passes the mesh through unchanged.
    if (!f.alive() || f.isNil()) {
        return;
    }
    lua_State* L = f.state();
    lua::Runtime& rt = *f.runtime();
    // The height is kept so that the final lua_settop can restore it on both the normal and the
    // error path, whatever was pushed in between.
    const int top = lua_gettop(L);
    try {
        lua::Stack<VertexHelper>::Push(rt, L, vh);
        const lua::LuaRef helper(rt, L, -1);
        f.Call(self, helper);
        // Reads the slot filled by the push above, not whatever is on top of the stack. A script
        // that assigns a new helper to its own parameter therefore changes nothing here.
        vh = std::move(lua::Stack<VertexHelper>::Get(rt, L, top + 1));
    } catch (const std::exception& e) {
        // After a failure the whole mesh is dropped. For an effect, this includes the geometry the
        // graphic and earlier effects had built. The exception ends here, so one bad script does
        // not break the caller's rebuild.
        vh.Clear();
        log::Error(std::string(what) + " failed: " + e.what());
    }
    lua_settop(L, top);
}

}  // namespace

void CustomGraphic::set_populateMesh(lua::LuaFunction f) {
    populateMesh_ = std::move(f);
    // There is no equality check as in set_texture, so assigning the same function again also
    // requests a rebuild.
    SetVerticesDirty();
}

void CustomGraphic::set_texture(assets::Texture* t) {
    if (t == texture_.get()) {
        return;
    }
    texture_ = scene::Ref<assets::Texture>(t);
    // The texture belongs to the material, so the script is not asked for new geometry. A script
    // whose vertices depend on the texture must call for a rebuild itself.
    SetMaterialDirty();
}

void CustomGraphic::OnPopulateMesh(VertexHelper& vh) {
    RunScript(populateMesh_, this, vh, "populateMesh");
}

void ScriptMeshEffect::set_modifyMesh(lua::LuaFunction f) {
    modifyMesh_ = std::move(f);
    Changed();
}

void ScriptMeshEffect::Modify(VertexHelper& vh) {
    RunScript(modifyMesh_, this, vh, "modifyMesh");
}

}  // namespace platform::ui

namespace {

using platform::assets::Texture;
using platform::scene::Ref;
using platform::ui::CustomGraphic;
using platform::ui::ScriptMeshEffect;

// nil reads an unset function and clears a set one.
std::optional<platform::lua::LuaFunction> Maybe(const platform::lua::LuaFunction& f) {
    // Without this step, a script reading an unset property would be handed a function object with
    // nothing behind it instead of nil.
    return f.alive() ? std::optional(f) : std::nullopt;
}
std::optional<platform::lua::LuaFunction> PopulateMeshOf(const CustomGraphic& g) {
    return Maybe(g.populateMesh());
}
std::optional<platform::lua::LuaFunction> ModifyMeshOf(const ScriptMeshEffect& e) {
    return Maybe(e.modifyMesh());
}
void SetPopulateMesh(CustomGraphic& g, std::optional<platform::lua::LuaFunction> f) {
    // Assigning nil stores an empty function, which RunScript skips, so clearing the property
    // turns the script off without an error.
    g.set_populateMesh(f ? std::move(*f) : platform::lua::LuaFunction{});
}
void SetModifyMesh(ScriptMeshEffect& e, std::optional<platform::lua::LuaFunction> f) {
    e.set_modifyMesh(f ? std::move(*f) : platform::lua::LuaFunction{});
}

Ref<Texture> TextureOf(const CustomGraphic& g) {
    return Ref<Texture>(g.texture());
}
void SetTextureOf(CustomGraphic& g, const Ref<Texture>& t) {
    g.set_texture(t.get());
}

}  // namespace

WL_DECLARE_CLASS(CustomGraphic, "platform.ui.CustomGraphic") {
    c.Base<platform::ui::Graphic>()
        .ScriptProperty("populateMesh", &PopulateMeshOf, &SetPopulateMesh)
        .Property("texture", &TextureOf, &SetTextureOf)
        .Property("mainTexture", &CustomGraphic::mainTexture);
}
WL_DECLARE_CLASS(ScriptMeshEffect, "platform.ui.ScriptMeshEffect") {
    c.Base<platform::ui::BaseMeshEffect>().ScriptProperty("modifyMesh", &ModifyMeshOf,
                                                          &SetModifyMesh);
}
