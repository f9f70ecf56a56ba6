/*
 * Reads a component class argument in two steps: ClassOfTable finds the class, then the base check
 * refuses any class outside Component, each failure with its own message.
 */
#include "platform/lua/ComponentClass.h"

#include <typeinfo>

#include "platform/scene/Component.h"

namespace platform::lua {

ComponentClass Stack<ComponentClass>::Get(Runtime& rt, lua_State* L, int idx) {
    const scene::ClassInfo* info = ClassOfTable(rt, L, idx);
    if (info == nullptr) {
        ThrowArgError(L, idx, "component class");
    }
    if (!info->IsA(typeid(scene::Component))) {
        throw BindingError("bad argument #" + std::to_string(idx) +
                           " (component class expected, got the class " + info->name + ")");
    }
    return ComponentClass{info};
}

}  // namespace platform::lua
