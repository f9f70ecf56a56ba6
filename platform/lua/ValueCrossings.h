#pragma once

#include <lua.hpp>

#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "platform/lua/Stack.h"
#include "platform/scene/TypeRegistry.h"

namespace platform::lua {

// How a value whose C++ type is known only at run time crosses the stack. Fields a
// scene class declares in scene/, where the binding is out of sight, reach scripts
// through these.
struct ValueCrossing {
    int (*push)(Runtime& rt, lua_State* L, const void* value) = nullptr;
    // Reads the Lua value at idx and hands it to use; throws BindingError when it does
    // not fit.
    void (*read)(Runtime& rt, lua_State* L, int idx, scene::FieldInfo::ValueUse use,
                 void* context) = nullptr;
    std::string (*name)() = nullptr;  // the Lua type, for the IDE stubs
};

// Numbers, booleans and strings are known from the start; every class builder adds
// its class (by value, or by pointer and Ref for scene objects).
class ValueCrossings {
  public:
    static ValueCrossings& Instance();

    template <class V>
    void Add() {
        static_assert(StackOf<V>::supported);
        byType_.try_emplace(typeid(V), ValueCrossing{&Push<V>, &Read<V>, &StackOf<V>::Name});
    }
    const ValueCrossing* Find(std::type_index type) const;

  private:
    ValueCrossings();

    template <class V>
    static int Push(Runtime& rt, lua_State* L, const void* value) {
        return StackOf<V>::Push(rt, L, *static_cast<const V*>(value));
    }
    template <class V>
    static void Read(Runtime& rt, lua_State* L, int idx, scene::FieldInfo::ValueUse use,
                     void* context) {
        const V value(StackOf<V>::Get(rt, L, idx));
        use(&value, context);
    }

    std::unordered_map<std::type_index, ValueCrossing> byType_;
};

}  // namespace platform::lua
