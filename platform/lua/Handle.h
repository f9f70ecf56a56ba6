#pragma once

#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/lua/BindingError.h"
#include "platform/lua/ClassBinding.h"
#include "platform/scene/Object.h"

namespace platform::lua {

// The userdata of a scene object: a handle on the object's anchor, which reads null
// once the object is gone. Holding the anchor keeps only the anchor alive.
//
// A handle is known by its size and the mark at its start rather than by its
// metatable: two API calls instead of four, no state needed, and a metatable swapped
// with debug.setmetatable cannot pass another userdata off as a handle.
struct HandleBox {
    static constexpr std::uint64_t kMark = 0x574c48616e646c65;  // "WLHandle"
    std::uint64_t mark = kMark;
    const ClassBinding* cls;
    std::shared_ptr<scene::detail::Anchor> anchor;
};

// The handle at idx; null for any other value.
inline HandleBox* HandleAt(lua_State* L, int idx) {
    // Null for everything but userdata; a light userdata has length 0.
    auto* box = static_cast<HandleBox*>(lua_touserdata(L, idx));
    if (box == nullptr || lua_objlen(L, idx) != sizeof(HandleBox) ||
        box->mark != HandleBox::kMark) {
        return nullptr;
    }
    return box;
}

// The object at idx if it is a live instance of want; throws BindingError naming the
// type for a destroyed object and for a value of another type. Nil gives null when
// allowNil.
inline scene::Object* ObjectAt(lua_State* L, int idx, const scene::ClassInfo* want, bool allowNil) {
    if (const HandleBox* box = HandleAt(L, idx)) {
        if (box->cls->IsA(want)) {
            if (scene::Object* o = box->anchor->object) {
                return o;
            }
            throw BindingError("attempt to use a destroyed " + box->cls->info->name);
        }
    } else if (allowNil && lua_isnoneornil(L, idx)) {
        return nullptr;
    }
    ThrowArgError(L, idx, want->name);
}

}  // namespace platform::lua
