#pragma once

#include <exception>

#include <lua.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/TypeRegistry.h"

namespace platform::lua {

// A registered class as one Lua state knows it. The metatable's address is the type
// tag: a userdata is ours when its metatable is one of these.
struct ClassBinding {
    const scene::ClassInfo* info = nullptr;
    const ClassBinding* base = nullptr;
    const void* metatable = nullptr;

    bool IsA(const ClassBinding* other) const {
        for (const ClassBinding* b = this; b != nullptr; b = b->base) {
            if (b == other) {
                return true;
            }
        }
        return false;
    }
};

// The userdata of a scene object: a handle on the object's anchor, which reads null
// once the object is gone. Holding the anchor keeps only the anchor alive.
struct HandleBox {
    const ClassBinding* cls;
    std::shared_ptr<scene::detail::Anchor> anchor;
};

// The userdata of a value class is the value itself, as small as hand-written code
// makes it; its metatable tells its class.

// Raised from binding code; the entry point turns it into a Lua error.
class BindingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A Lua argument that does not fit: "bad argument #<position> (<detail>)", where the
// detail says what was expected and what came.
class ArgError : public BindingError {
  public:
    ArgError(int position, std::string detail);
    int position() const { return position_; }
    const std::string& detail() const { return detail_; }

  private:
    int position_;
    std::string detail_;
};

class Runtime;

// Upvalue 1 of every binding closure: the registry entry it serves and the runtime of
// its state, reached with one upvalue read.
struct ClosureSlot {
    const void* entry;
    Runtime* runtime;
};

// Per-state class data: one binding per registered class, found by registry index, by
// metatable address or by C++ type.
class Runtime {
  public:
    explicit Runtime(lua_State* L);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    lua_State* mainState() const { return main_; }
    // Expires when the state closes; references check it before they touch the state.
    std::weak_ptr<const char> alive() const { return alive_; }
    void Expire() { alive_.reset(); }
    const ClassBinding* Binding(const scene::ClassInfo* info) const {
        return info != nullptr && info->index < bindings_.size() ? bindings_[info->index].get()
                                                                 : nullptr;
    }
    const ClassBinding* ByMetatable(const void* mt) const;
    const ClassBinding* ByType(std::type_index type) const;

    // Creates the metatables and class tables of every class in the type registry.
    void RegisterAll();

    // Pushes the one userdata of this object (nil for null). cls is the static type's
    // binding, used when the dynamic type is not registered.
    void PushObject(lua_State* L, scene::Object* object, const ClassBinding* cls);
    // Pushes a new userdata holding a copy of the value.
    void PushValue(lua_State* L, const void* value, const ClassBinding* cls);

    // The object at idx if it is a live instance of want; throws BindingError naming
    // the type for a destroyed object and for a value of another type. Nil gives null
    // when allowNil.
    scene::Object* CheckObject(lua_State* L, int idx, const ClassBinding* want,
                               bool allowNil) const;
    void* CheckValue(lua_State* L, int idx, const ClassBinding* want) const;
    bool IsInstance(lua_State* L, int idx, const ClassBinding* want) const;

    // Pushes the metatable of a class (keyed in the registry by the binding's address).
    static void PushMetatable(lua_State* L, const ClassBinding* cls) {
        lua_pushlightuserdata(L, const_cast<ClassBinding*>(cls));
        lua_rawget(L, LUA_REGISTRYINDEX);
    }

    // Pushes a C closure whose upvalue 1 is a slot for entry in this state.
    void PushClosure(lua_State* L, lua_CFunction f, const void* entry);

  private:
    void RegisterClass(const scene::ClassInfo& info);
    const ClassBinding* BindingOfUserdata(lua_State* L, int idx) const;

    lua_State* main_;
    std::vector<std::unique_ptr<ClassBinding>> bindings_;
    std::unordered_map<const void*, const ClassBinding*> byMetatable_;
    std::unordered_map<std::type_index, const ClassBinding*> byType_;
    std::vector<std::unique_ptr<scene::MethodInfo>> constructors_;
    std::vector<std::unique_ptr<ClosureSlot>> slots_;
    int cacheRef_ = LUA_NOREF;
    std::shared_ptr<const char> alive_ = std::make_shared<const char>(0);
};

// The runtime kept in the registry, for code that is not running inside a closure.
Runtime& RuntimeFromRegistry(lua_State* L);

// Ends a C entry point with the error message on top of the stack: the message gets
// the traceback, then Lua unwinds. No C++ object may be alive in the caller's frame.
[[noreturn]] void RaiseError(lua_State* L);

// Runs the body of a C entry point; a C++ exception becomes a Lua error raised after
// the body's C++ objects are gone, so no C++ frame is unwound by Lua.
template <class F>
int Guarded(lua_State* L, F&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
    } catch (...) {
        lua_pushliteral(L, "unknown C++ exception");
    }
    RaiseError(L);
}

// Type name of the value at idx for messages ("number", or a class name).
std::string TypeNameAt(lua_State* L, int idx);

}  // namespace platform::lua
