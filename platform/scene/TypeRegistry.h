#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

struct lua_State;
namespace platform::lua {
class Runtime;
}

namespace platform::scene {

// A generated Lua call: the state, the data block it wraps and the state's runtime.
using ScriptCall = int (*)(lua_State*, const void* data, lua::Runtime& runtime);
using ScriptAccepts = bool (*)(lua_State*, int index, lua::Runtime& runtime);

class Component;
class GameObject;
class Object;
struct LoadContext;
struct CopyContext;

// One declared field of a class: how templates set it, how dumps show it and how
// Instantiate copies it (references into the copied tree are remapped).
struct FieldInfo {
    std::string name;
    std::function<void(Object&, const nlohmann::json&, LoadContext&)> load;
    std::function<nlohmann::json(const Object&)> save;
    std::function<void(const Object& from, Object& to, const CopyContext&)> copy;
    // How scripts read and write it (null: not visible to scripts; no setter: read-only).
    ScriptCall scriptGet = nullptr;
    ScriptCall scriptSet = nullptr;
    std::shared_ptr<const void> scriptData;
    std::string (*scriptType)() = nullptr;  // the Lua type name, for the IDE stubs
    // A byte-string read the Lua side makes itself, so the JIT compiles it into the
    // script's trace where a C getter would stop it: given the userdata's payload, it
    // sets *data and answers the length, or -1 to leave the read to scriptGet. Must not
    // throw; null for none.
    int (*fastBytes)(void* payload, const char** data) = nullptr;

    // The value without its type, so a binding declared apart from the field can still
    // reach it: read hands the current value (a valueType) to use; write stores one
    // (null: read-only). Unset for fields of classes that are not scene objects.
    using ValueUse = void (*)(const void* value, void* context);
    std::type_index valueType = typeid(void);
    std::function<void(const Object&, ValueUse use, void* context)> readValue;
    std::function<void(Object&, const void* value)> writeValue;
};

// One callable shape of a script-visible method, static function or constructor. The
// binding picks among a name's overloads by argument count, then by the Lua types.
struct ScriptOverload {
    ScriptCall call = nullptr;
    // The same call as a complete C entry point, for a name with one form.
    int (*entry)(lua_State*) = nullptr;
    std::shared_ptr<const void> data;
    // Lua arguments, self included for methods.
    int arity = 0;
    // One test per Lua argument: does the value at that stack index fit?
    std::vector<ScriptAccepts> accepts;
    // Lua type names for the IDE stubs, asked once every class is registered.
    std::vector<std::string (*)()> paramTypes;
    // Names of the parameters after self, for the IDE stubs; empty when not given.
    std::vector<std::string> paramNames;
    std::string (*returnType)() = nullptr;  // null for none
};

struct MethodInfo {
    std::string name;
    std::vector<ScriptOverload> overloads;
    // A call the Lua side makes itself when its one argument is a value of fastArgType
    // (compiled into the script's trace): fastCall(payload) answers 0 when it is done;
    // anything else, and every other argument, goes to the overloads. Must not throw.
    int (*fastCall)(void* payload) = nullptr;
    std::type_index fastArgType = typeid(void);
};

// A static value scripts read (and write when it has a setter) on the class table.
struct StaticPropertyInfo {
    std::string name;
    ScriptCall get = nullptr;
    ScriptCall set = nullptr;
    std::shared_ptr<const void> data;
    std::string (*scriptType)() = nullptr;
};

// Named integers on the class table; an empty name puts them on the class table itself.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, std::int64_t>> values;
};

// How instances reach scripts: scene objects by weak handle, other classes by value
// inside the userdata, static classes not at all.
enum class ScriptKind { Static, Handle, Value };

// A class as the rest of the system sees it: its dotted name (such as "core.ui.UIList"),
// its base, how to make one, and its fields. Declared once, next to the class; a scene
// class declares its template part in scene/ and gets its script part from lua/.
struct ClassInfo {
    // The template part: what templates, dumps and Instantiate need.
    bool hasTemplatePart = false;
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    std::function<std::unique_ptr<Component>()> createComponent;
    std::vector<FieldInfo> fields;

    // The script part: the script-visible surface beyond the fields.
    bool hasScriptPart = false;
    ScriptKind scriptKind = ScriptKind::Static;
    bool isObject = false;  // derives from Object
    std::size_t index = 0;  // position in the registry
    std::size_t valueSize = 0;
    std::size_t valueAlign = 0;
    void (*copyValue)(void* to, const void* from) = nullptr;  // placement copy
    void (*destroyValue)(void* value) = nullptr;              // null when trivial
    std::vector<FieldInfo> scriptProperties;  // seen by scripts only, never by templates
    std::vector<MethodInfo> methods;
    std::vector<MethodInfo> staticMethods;
    std::vector<StaticPropertyInfo> staticProperties;
    std::vector<ScriptOverload> constructors;
    std::vector<EnumInfo> enums;

    const ClassInfo* base() const;
    // Fields of the bases first, then this class's own, each in declaration order.
    std::vector<const FieldInfo*> allFields() const;
    const FieldInfo* FindField(std::string_view field) const;
    bool IsA(std::type_index other) const;
};

class TypeRegistry {
  public:
    static TypeRegistry& Instance();

    // Adds a class, or one part of it. The parts of a class meet by C++ type in either
    // order (static initialisation across files has none); each part may come once. A
    // script part waits, out of sight, until its template part brings the name.
    ClassInfo& Add(ClassInfo part);
    const ClassInfo* Find(std::string_view name) const;
    const ClassInfo* Find(std::type_index type) const;
    // Every class in the order it was declared.
    const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return classes_; }
    // Script parts whose class was never declared: a declaration that went missing.
    std::vector<std::type_index> waitingParts() const;

  private:
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<std::type_index, ClassInfo> waiting_;
    std::unordered_map<std::string, ClassInfo*> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
    // Keyed by the address of the type's name: one type has one name string within a
    // program, so this finds it without hashing the name; byType_ catches the rest.
    std::unordered_map<const char*, ClassInfo*> byTypeName_;
};

}  // namespace platform::scene
