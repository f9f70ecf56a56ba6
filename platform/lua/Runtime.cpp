/*
 * Exposes the classes of the type registry to one Lua state and carries objects and values across.
 * RegisterAll gives each class a metatable and a binding, links the bases, and then lets
 * RegisterClass fill in members. Every bound closure holds a ClosureSlot in its upvalue, through
 * which the entry functions at the end find their registry record and the Runtime. Objects cross
 * as handles cached by address, values as copies in userdata of their own, and a metatable's
 * address tells which class a userdata belongs to.
 */
#include "platform/lua/Runtime.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "platform/lua/FastAccess.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/ProtectedCall.h"
#include "platform/lua/SceneFields.h"
#include "platform/lua/Wrap.h"

namespace platform::lua {
namespace {

// Its address is the registry key under which the Runtime's pointer is stored.
const char kRuntimeKey = 0;

using scene::ClassInfo;
using scene::FieldInfo;
using scene::MethodInfo;
using scene::ScriptKind;
using scene::ScriptOverload;
using scene::StaticPropertyInfo;

// Instance access: methods are found by a plain table lookup inside a Lua function the
// JIT compiles; properties go through the getter and setter C functions in upvalues.
constexpr const char* kInstanceAccess = R"lua(
local methods, getters, setters, cname = ...
local function index(self, k)
  local m = methods[k]
  if m ~= nil then return m end
  local g = getters[k]
  if g ~= nil then return g(self) end
  return nil
end
local function newindex(self, k, v)
  local s = setters[k]
  if s ~= nil then return s(self, v) end
  if getters[k] ~= nil then error(cname .. "." .. tostring(k) .. " is read-only", 2) end
  error("cannot set '" .. tostring(k) .. "' on " .. cname, 2)
end
return index, newindex
)lua";

// Class tables keep static properties out of the raw table so every read and write
// reaches the C++ variable; scripts may still add their own fields.
constexpr const char* kStaticAccess = R"lua(
local getters, setters, cname = ...
local function index(t, k)
  local g = getters[k]
  if g ~= nil then return g() end
  return nil
end
local function newindex(t, k, v)
  local s = setters[k]
  if s ~= nil then return s(v) end
  if getters[k] ~= nil then error(cname .. "." .. tostring(k) .. " is read-only", 2) end
  rawset(t, k, v)
end
return index, newindex
)lua";

// Only these names go into the metatable. A bound method with another name, even "__index", lands
// among the ordinary methods and cannot displace the access functions.
bool IsMetamethod(const std::string& name) {
    static constexpr const char* kNames[] = {"__add", "__sub",      "__mul", "__div", "__mod",
                                             "__unm", "__eq",       "__lt",  "__le",  "__concat",
                                             "__len", "__tostring", "__call"};
    for (const char* n : kNames) {
        if (name == n) {
            return true;
        }
    }
    return false;
}

void PushMethod(lua_State* L, const MethodInfo& m, Runtime* rt) {
    // A single form skips the overload search and may bring its own entry function. The slot's
    // record must match what the entry casts it to: a ScriptOverload here, the whole MethodInfo
    // for a set. Both are kept by address, so the registry must not move them while closures
    // exist.
    if (m.overloads.size() == 1) {
        const ScriptOverload& o = m.overloads.front();
        rt->PushClosure(L, o.entry != nullptr ? o.entry : &OverloadCallEntry, &o);
    } else {
        rt->PushClosure(L, &OverloadSetEntry, &m);
    }
}

// The handle metamethods check their operands too: debug.setmetatable can hand them any
// userdata.
int HandleGc(lua_State* L) {
    if (HandleBox* box = HandleAt(L, 1)) {
        // PushObject built the box with placement new, so its destructor is run by hand; Lua frees
        // the memory itself.
        box->~HandleBox();
        // The storage no longer holds a handle, so nothing takes it for one.
        std::memset(static_cast<void*>(box), 0, sizeof(HandleBox::kMark));
    }
    return 0;
}

// Value finalizers and names know their class from upvalue 1.
int ValueGc(lua_State* L) {
    const auto* info = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    info->destroyValue(lua_touserdata(L, 1));
    // A value a finalizer brings back is no longer its class's: nothing reads the
    // destroyed storage as one.
    lua_pushnil(L);
    lua_setmetatable(L, 1);
    return 0;
}

int HandleToString(lua_State* L) {
    const HandleBox* box = HandleAt(L, 1);
    if (box == nullptr) {
        lua_pushfstring(L, "userdata: %p", lua_touserdata(L, 1));
        return 1;
    }
    // The anchor outlives the object and holds null once the object is gone, so a stale handle can
    // still be printed.
    const scene::Object* o = box->anchor->object;
    const std::string& cname = box->cls->info->name;
    if (o == nullptr) {
        lua_pushfstring(L, "%s: destroyed", cname.c_str());
    } else {
        lua_pushfstring(L, "%s: %s", cname.c_str(), o->name().c_str());
    }
    return 1;
}

// The fallback text, installed only when the class chain binds no __tostring of its own.
int ValueToString(lua_State* L) {
    const auto* info = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_pushfstring(L, "%s: %p", info->name.c_str(), lua_touserdata(L, 1));
    return 1;
}

// Two handles are equal when they name the same object (also once it is gone).
int HandleEq(lua_State* L) {
    const HandleBox* a = HandleAt(L, 1);
    const HandleBox* b = HandleAt(L, 2);
    lua_pushboolean(L, a != nullptr && b != nullptr && a->anchor == b->anchor ? 1 : 0);
    return 1;
}

// Sets t[name] = the value on top, creating the tables of a dotted path on the way.
void SetDotted(lua_State* L, const std::string& dotted) {
    // From here on the current parent table is on top with the value right below it. For "A.B.C"
    // the loop ends with table A.B as the parent and "C" as the last part.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = dotted.find('.', start);
        if (dot == std::string::npos) {
            break;
        }
        const std::string part = dotted.substr(start, dot - start);
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        // Anything but a table at this part of the path, nil included, is replaced by a new one.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        // Drops the outer table, so the deeper one becomes the parent for the next part.
        lua_remove(L, -2);
        start = dot + 1;
    }
    const std::string last = dotted.substr(start);
    // A class named inside this one ("A.B" before "A") made a plain table here first:
    // carry its entries over, so declaration order never matters.
    lua_pushlstring(L, last.data(), last.size());
    lua_rawget(L, -2);
    // With value, parent, old on the stack, -3 is the value. Storing the same table again needs no
    // merge.
    if (lua_istable(L, -1) && !lua_rawequal(L, -1, -3)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {  // value, parent, old, key, entry
            lua_pushvalue(L, -2);
            lua_rawget(L, -6);
            const bool taken = !lua_isnil(L, -1);
            lua_pop(L, 1);
            // What the new table defines itself wins over the entry carried over.
            if (!taken) {
                lua_pushvalue(L, -2);
                lua_pushvalue(L, -2);
                lua_rawset(L, -7);
            }
            // Removes the entry but leaves the key, from which lua_next continues.
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    lua_pushlstring(L, last.data(), last.size());
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    // Takes the value off as well, so the caller's table is consumed.
    lua_pop(L, 2);
}

// Compiles a chunk and calls it with the nargs values already on top of the stack. It runs without
// a traceback handler, and a failure becomes a BindingError.
void CallChunk(lua_State* L, const char* chunk, const char* name, int nargs, int nresults) {
    if (luaL_loadbuffer(L, chunk, std::strlen(chunk), name) != 0) {
        throw BindingError(lua_tostring(L, -1));
    }
    // The compiled chunk lies above its arguments and must go beneath them: with four arguments it
    // moves to -5.
    lua_insert(L, -(nargs + 1));
    if (lua_pcall(L, nargs, nresults, 0) != 0) {
        std::string msg = lua_tostring(L, -1);
        lua_pop(L, 1);
        throw BindingError(msg);
    }
}

// All classes of the chain, bases first, so a derived class's members win.
std::vector<const ClassInfo*> Chain(const ClassBinding* b) {
    std::vector<const ClassInfo*> chain;
    for (; b != nullptr; b = b->base) {
        // Inserting at the front turns the walk C, B, A into A, B, C. RegisterClass stores members
        // in that order, so a later class overwrites its bases.
        chain.insert(chain.begin(), b->info);
    }
    return chain;
}

int CallConstructor(lua_State* L) {
    // Class(args...) arrives with the class table first; New(args...) without it.
    lua_remove(L, 1);
    // A direct C++ call leaves this closure the running one, so the slot is read from its own
    // upvalue, and the argument count now matches that of New.
    return OverloadSetEntry(L);
}

}  // namespace

Runtime::Runtime(lua_State* L) : main_(L) {
    lua_newtable(L);
    lua_newtable(L);
    // Weak values: the cache finds a live handle again but does not keep it from being collected.
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    cacheRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    platform::lua::PushTracebackHandler(L);
    handlerRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    // Stores a plain address, so this Runtime has to stay in place while the state uses it.
    lua_pushlightuserdata(L, const_cast<char*>(&kRuntimeKey));
    lua_pushlightuserdata(L, this);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

Runtime& RuntimeFromRegistry(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kRuntimeKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* rt = static_cast<Runtime*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    // An absent key reads as nil, for which lua_touserdata gives null.
    if (rt == nullptr) {
        throw BindingError("this Lua state has no binding runtime");
    }
    return *rt;
}

void Runtime::PushClosure(lua_State* L, lua_CFunction f, const void* entry) {
    // The upvalue holds the slot's raw address. Each slot is its own allocation, so that address
    // stays fixed while slots_ grows, and slots_ has to live as long as the closures.
    slots_.push_back(std::make_unique<ClosureSlot>(ClosureSlot{entry, this}));
    lua_pushlightuserdata(L, slots_.back().get());
    lua_pushcclosure(L, f, 1);
}

const ClassBinding* Runtime::ByMetatable(const void* mt) const {
    const auto it = byMetatable_.find(mt);
    return it != byMetatable_.end() ? it->second : nullptr;
}

const ClassBinding* Runtime::ByType(std::type_index type) const {
    const auto it = byType_.find(type);
    return it != byType_.end() ? it->second : nullptr;
}

// Works in three passes: create all bindings, link the bases, fill in the members. Each pass
// relies on the one before being complete for every class, so the order of the registry does not
// matter.
void Runtime::RegisterAll() {
    BindSceneFields(scene::TypeRegistry::Instance());
    const auto& classes = scene::TypeRegistry::Instance().classes();
    bindings_.clear();
    // Sized up front because bindings are placed by info->index, which must be below the class
    // count.
    bindings_.resize(classes.size());
    const ClassInfo* objectInfo = scene::TypeRegistry::Instance().Find(typeid(scene::Object));
    for (const auto& info : classes) {
        auto b = std::make_unique<ClassBinding>();
        b->info = info.get();
        lua_newtable(main_);
        // Read before luaL_ref pops the table. The reference keeps the table alive, so its address
        // stays a unique key for byMetatable_.
        b->metatable = lua_topointer(main_, -1);
        b->metatableRef = luaL_ref(main_, LUA_REGISTRYINDEX);
        byMetatable_[b->metatable] = b.get();
        byType_[info->type] = b.get();
        bindings_[info->index] = std::move(b);
    }
    for (const auto& info : classes) {
        ClassBinding& b = *bindings_[info->index];
        b.base = Binding(info->base());
        // An object class with no registered base hangs under scene::Object, which lets its
        // handles pass where a plain Object is wanted. Object itself is left out, or its chain
        // would never end.
        if (b.base == nullptr && info->isObject && info.get() != objectInfo) {
            b.base = Binding(objectInfo);
        }
    }
    for (const auto& info : classes) {
        RegisterClass(*info);
    }
}

// Builds the instance metatable from the whole class chain, then the class table from this class
// alone, and publishes the latter under its dotted name. Expects the bindings and bases of all
// classes to be in place.
void Runtime::RegisterClass(const ClassInfo& info) {
    lua_State* L = main_;
    const ClassBinding* b = Binding(&info);
    const std::vector<const ClassInfo*> chain = Chain(b);

    // Instance side: methods, getters, setters and metamethods of the whole chain.
    PushMetatable(L, b);
    const int mt = lua_gettop(L);
    lua_newtable(L);  // methods
    lua_newtable(L);  // getters
    lua_newtable(L);  // setters
    // Absolute indices, valid however much the loops below push. With the metatable at 1 the
    // tables are at 2, 3 and 4.
    const int methods = mt + 1, getters = mt + 2, setters = mt + 3;
    for (const ClassInfo* c : chain) {
        for (const MethodInfo& m : c->methods) {
            PushMethod(L, m, this);
            // Lua looks for operators in the metatable itself, so they bypass the methods table.
            lua_setfield(L, IsMetamethod(m.name) ? mt : methods, m.name.c_str());
        }
        for (const auto* list : {&c->fields, &c->scriptProperties}) {
            for (const FieldInfo& f : *list) {
                if (f.scriptGet == nullptr) {
                    continue;
                }
                PushClosure(L, &FieldGetEntry, &f);
                // The plain getter is on top when it is wrapped, and what the wrapper leaves there
                // is stored under the field's name.
                if (f.fastBytes != nullptr) {
                    WrapBytesGetter(L, mt, f.fastBytes);
                }
                lua_setfield(L, getters, f.name.c_str());
                if (f.scriptSet != nullptr) {
                    PushClosure(L, &FieldSetEntry, &f);
                    lua_setfield(L, setters, f.name.c_str());
                } else {
                    // A derived class may make an inherited property read-only.
                    lua_pushnil(L);
                    lua_setfield(L, setters, f.name.c_str());
                }
            }
        }
    }
    // The four tables and strings must lie in the order the chunk unpacks them: methods, getters,
    // setters, class name.
    lua_pushlstring(L, info.name.data(), info.name.size());
    CallChunk(L, kInstanceAccess, "=instance access", 4, 2);
    // The chunk returns index, then newindex, so newindex is on top and is stored first.
    lua_setfield(L, mt, "__newindex");
    lua_setfield(L, mt, "__index");
    // Set after the chain's methods, so for handle classes these replace a bound __eq or
    // __tostring.
    if (info.scriptKind == ScriptKind::Handle) {
        lua_pushcfunction(L, &HandleGc);
        lua_setfield(L, mt, "__gc");
        lua_pushcfunction(L, &HandleEq);
        lua_setfield(L, mt, "__eq");
        lua_pushcfunction(L, &HandleToString);
        lua_setfield(L, mt, "__tostring");
    } else {
        // A value type without a destroy function needs no finalizer.
        if (info.destroyValue != nullptr) {
            lua_pushlightuserdata(L, const_cast<ClassInfo*>(&info));
            lua_pushcclosure(L, &ValueGc, 1);
            lua_setfield(L, mt, "__gc");
        }
        // A __tostring bound by the class or a base was stored by the loop above and is kept.
        lua_getfield(L, mt, "__tostring");
        const bool hasToString = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!hasToString) {
            lua_pushlightuserdata(L, const_cast<ClassInfo*>(&info));
            lua_pushcclosure(L, &ValueToString, 1);
            lua_setfield(L, mt, "__tostring");
        }
    }
    lua_settop(L, mt - 1);

    // Class side: static functions, enumerations, constructors, static properties.
    lua_newtable(L);
    const int cls = lua_gettop(L);
    // Unlike the instance side, this covers only the class's own statics, enumerations and
    // constructors; those of a base are not copied.
    for (const MethodInfo& m : info.staticMethods) {
        PushMethod(L, m, this);
        // The fast path needs the metatable of its argument type. When that type is not
        // registered, the plain C function is stored.
        const ClassBinding* arg = m.fastCall != nullptr ? ByType(m.fastArgType) : nullptr;
        if (arg != nullptr) {
            PushMetatable(L, arg);
            lua_insert(L, -2);  // the metatable, the C function
            WrapFastCall(L, -2, m.fastCall);
            // Removes the argument's metatable from under the finished function.
            lua_remove(L, -2);
        }
        lua_setfield(L, cls, m.name.c_str());
    }
    for (const auto& e : info.enums) {
        if (!e.name.empty()) {
            lua_newtable(L);
        }
        for (const auto& [name, value] : e.values) {
            lua_pushnumber(L, static_cast<lua_Number>(value));
            // A named enumeration has its table at cls + 1 for the moment; an unnamed one writes
            // into the class table directly.
            lua_setfield(L, e.name.empty() ? cls : cls + 1, name.c_str());
        }
        if (!e.name.empty()) {
            lua_setfield(L, cls, e.name.c_str());
        }
    }
    lua_newtable(L);  // class metatable
    // The enumeration tables have been popped by now, so the class metatable is right above the
    // class table.
    const int cmt = cls + 1;
    if (!info.constructors.empty()) {
        // A slot needs the address of a MethodInfo, and constructors are a bare overload list.
        // constructors_ owns the wrapper, which New and __call share.
        auto ctor = std::make_unique<MethodInfo>();
        ctor->name = "New";
        ctor->overloads = info.constructors;
        constructors_.push_back(std::move(ctor));
        PushClosure(L, &OverloadSetEntry, constructors_.back().get());
        lua_setfield(L, cls, "New");
        PushClosure(L, &CallConstructor, constructors_.back().get());
        lua_setfield(L, cmt, "__call");
    }
    lua_newtable(L);  // static getters
    lua_newtable(L);  // static setters
    for (const StaticPropertyInfo& p : info.staticProperties) {
        PushClosure(L, &StaticGetEntry, &p);
        lua_setfield(L, cmt + 1, p.name.c_str());
        // With a getter but no setter, the access chunk answers an assignment with its read-only
        // error.
        if (p.set != nullptr) {
            PushClosure(L, &StaticSetEntry, &p);
            lua_setfield(L, cmt + 2, p.name.c_str());
        }
    }
    lua_pushlstring(L, info.name.data(), info.name.size());
    CallChunk(L, kStaticAccess, "=static access", 3, 2);
    lua_setfield(L, cmt, "__newindex");
    lua_setfield(L, cmt, "__index");
    // Pops the metatable, which leaves the class table on top for SetDotted. SetDotted uses raw
    // access, so the new __newindex does not interfere.
    lua_setmetatable(L, cls);
    SetDotted(L, info.name);
    lua_settop(L, cls - 1);
}

// Pushes the one cached handle of the object or makes a new one; a null object becomes nil. cls is
// the class the caller knows, used when the dynamic type offers nothing better.
void Runtime::PushObject(lua_State* L, scene::Object* object, const ClassBinding* cls) {
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, cacheRef_);
    lua_pushlightuserdata(L, object);
    lua_rawget(L, -2);
    if (lua_type(L, -1) == LUA_TUSERDATA) {
        const auto* box = static_cast<HandleBox*>(lua_touserdata(L, -1));
        // A new object at the address of a destroyed one has another anchor.
        if (box->anchor.get() == object->anchor().get()) {
            lua_remove(L, -2);
            return;
        }
    }
    // Drops either nil or the handle of an object that used to live at this address; the new entry
    // below overwrites it.
    lua_pop(L, 1);
    const ClassBinding* dynamic = ByType(typeid(*object));
    // The real type is used only when it is registered and derives from cls. Otherwise the handle
    // gets cls, so the caller's class still fits.
    if (dynamic == nullptr || !dynamic->IsA(cls)) {
        dynamic = cls;
    }
    void* mem = lua_newuserdata(L, sizeof(HandleBox));
    // Built before the metatable goes on, so __gc cannot meet unfinished storage.
    new (mem) HandleBox{HandleBox::kMark, dynamic, object->anchor()};
    PushMetatable(L, dynamic);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, object);
    lua_pushvalue(L, -2);
    // The stack is cache, handle, key, handle, which puts the cache at -4.
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

// Gives Lua a copy in its own memory, so script changes do not reach the original. Classes that
// are not values, or have no copy function, are refused with a BindingError.
void Runtime::PushValue(lua_State* L, const void* value, const ClassBinding* cls) {
    const ClassInfo& info = *cls->info;
    if (info.scriptKind != ScriptKind::Value || info.copyValue == nullptr) {
        throw BindingError(info.name + " cannot cross to Lua by value");
    }
    void* mem = lua_newuserdata(L, info.valueSize);
    // Should the copy throw, the userdata has no metatable yet, and no finalizer runs on a
    // half-made value.
    info.copyValue(mem, value);
    PushMetatable(L, cls);
    lua_setmetatable(L, -2);
}

// Null for anything but a userdata whose metatable belongs to a registered class. The stack is
// left as it was.
const ClassBinding* Runtime::BindingOfUserdata(lua_State* L, int idx) const {
    if (lua_type(L, idx) != LUA_TUSERDATA || lua_getmetatable(L, idx) == 0) {
        return nullptr;
    }
    const void* mt = lua_topointer(L, -1);
    lua_pop(L, 1);
    return ByMetatable(mt);
}

// Returns the storage of a value argument or throws; it does not return null for a mismatch.
void* Runtime::CheckValue(lua_State* L, int idx, const ClassBinding* want) const {
    if (lua_type(L, idx) == LUA_TUSERDATA && lua_getmetatable(L, idx) != 0) {
        const void* mt = lua_topointer(L, -1);
        lua_pop(L, 1);
        // Value classes have no subclasses: the metatable is the class's or it is not one.
        if (mt == want->metatable && want->info->scriptKind == ScriptKind::Value) {
            return lua_touserdata(L, idx);
        }
    }
    ThrowArgError(L, idx, want->info->name);
}

bool Runtime::IsInstance(lua_State* L, int idx, const ClassBinding* want) const {
    // A handle is judged by the class in its box. Whether the object still exists is not asked, so
    // a handle to a destroyed one passes.
    if (want->info->scriptKind == ScriptKind::Handle) {
        const HandleBox* box = HandleAt(L, idx);
        return box != nullptr && box->cls->IsA(want);
    }
    const ClassBinding* cls = BindingOfUserdata(L, idx);
    return cls != nullptr && cls->IsA(want);
}

// The name used in error messages: the class name for bound userdata, otherwise Lua's own type
// name.
std::string TypeNameAt(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TUSERDATA && lua_getmetatable(L, idx) != 0) {
        const void* mt = lua_topointer(L, -1);
        lua_pop(L, 1);
        // Looks the Runtime up by hand because RuntimeFromRegistry throws when there is none,
        // while here the plain type name will do.
        lua_pushlightuserdata(L, const_cast<char*>(&kRuntimeKey));
        lua_rawget(L, LUA_REGISTRYINDEX);
        const auto* rt = static_cast<Runtime*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        if (const ClassBinding* b = rt != nullptr ? rt->ByMetatable(mt) : nullptr) {
            return b->info->name;
        }
    }
    return lua_typename(L, lua_type(L, idx));
}

// Position 2 with "number expected, got nil" reads "bad argument #2 (number expected, got nil)".
// The base class is initialized first, so the text is complete before detail is moved away.
ArgError::ArgError(int position, std::string detail)
    : BindingError("bad argument #" + std::to_string(position) + " (" + detail + ")"),
      position_(position),
      detail_(std::move(detail)) {}

void ThrowArgError(lua_State* L, int idx, std::string_view expected) {
    throw ArgError(idx, std::string(expected) + " expected, got " + TypeNameAt(L, idx));
}

bool HasElementPast(lua_State* L, int abs, std::size_t n) {
    lua_pushnil(L);
    while (lua_next(L, abs) != 0) {
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TNUMBER) {
            const lua_Number k = lua_tonumber(L, -1);
            if (k > static_cast<lua_Number>(n) && k == std::floor(k)) {
                // Leaving early, the key must be popped here; at the end of a full walk lua_next
                // removes it itself.
                lua_pop(L, 1);
                return true;
            }
        }
    }
    return false;
}

void ThrowNumberError(int idx, std::string_view expected, double n) {
    // Enough for the longest result of "%.14g": sign, 14 digits, point and a four-character
    // exponent after the "e".
    char got[32];
    std::snprintf(got, sizeof got, "%.14g", n);
    throw ArgError(idx, std::string(expected) + " expected, got " + got);
}

// Raises the error value on top of the stack. Text without a traceback gets one; a value that is
// no string or number goes through unchanged.
void RaiseError(lua_State* L) {
    const char* msg = lua_tostring(L, -1);
    if (msg != nullptr && std::strstr(msg, kTracebackMark) == nullptr) {
        luaL_traceback(L, L, msg, 1);
        // Removes the old message from under the extended one.
        lua_remove(L, -2);
    }
    lua_error(L);
    std::terminate();  // lua_error does not return
}

namespace {

const ClosureSlot& Slot(lua_State* L) {
    return *static_cast<const ClosureSlot*>(lua_touserdata(L, lua_upvalueindex(1)));
}

}  // namespace

// The entry for a method with one form. Nothing is checked here: the form's own call function
// receives the stack as the script left it.
int OverloadCallEntry(lua_State* L) {
    const ClosureSlot& s = Slot(L);
    const auto* o = static_cast<const ScriptOverload*>(s.entry);
    return Guarded(L, [&] { return o->call(L, o->data.get(), *s.runtime); });
}

// Picks a form by argument count, then by type, and the first fit in declaration order wins. Given
// f(number) and f(string), a string skips the first and runs the second, while a boolean fits
// neither.
int OverloadSetEntry(lua_State* L) {
    const ClosureSlot& s = Slot(L);
    const auto* m = static_cast<const MethodInfo*>(s.entry);
    Runtime& rt = *s.runtime;
    return Guarded(L, [&] {
        // For methods the count includes self, as arity does.
        const int n = lua_gettop(L);
        const ScriptOverload* sameArity = nullptr;
        for (const ScriptOverload& o : m->overloads) {
            if (o.arity != n) {
                continue;
            }
            if (sameArity == nullptr) {
                sameArity = &o;
            }
            bool fits = true;
            for (int i = 0; i < n && fits; ++i) {
                // Stack positions start at 1 and accepts at 0.
                fits = o.accepts[static_cast<std::size_t>(i)](L, i + 1, rt);
            }
            if (fits) {
                return o.call(L, o.data.get(), rt);
            }
        }
        // No form has this count, so there is none whose argument check could explain the failure.
        if (sameArity == nullptr) {
            throw BindingError("no form of " + m->name + " takes " + std::to_string(n) +
                               " arguments");
        }
        // Let the closest form report which argument is wrong.
        return sameArity->call(L, sameArity->data.get(), rt);
    });
}

// Called by the instance access chunk as g(self), so the object is argument 1.
int FieldGetEntry(lua_State* L) {
    const ClosureSlot& s = Slot(L);
    const auto* f = static_cast<const FieldInfo*>(s.entry);
    return Guarded(L, [&] { return f->scriptGet(L, f->scriptData.get(), *s.runtime); });
}

// Called as s(self, v), with the object first and the new value second.
int FieldSetEntry(lua_State* L) {
    const ClosureSlot& s = Slot(L);
    const auto* f = static_cast<const FieldInfo*>(s.entry);
    return Guarded(L, [&] { return f->scriptSet(L, f->scriptData.get(), *s.runtime); });
}

// Called as g() without arguments; the property is known from the slot alone.
int StaticGetEntry(lua_State* L) {
    const ClosureSlot& s = Slot(L);
    const auto* p = static_cast<const StaticPropertyInfo*>(s.entry);
    return Guarded(L, [&] { return p->get(L, p->data.get(), *s.runtime); });
}

// Called as s(v), so the new value is argument 1, not 2 as for an instance field.
int StaticSetEntry(lua_State* L) {
    const ClosureSlot& s = Slot(L);
    const auto* p = static_cast<const StaticPropertyInfo*>(s.entry);
    return Guarded(L, [&] { return p->set(L, p->data.get(), *s.runtime); });
}

}  // namespace platform::lua
