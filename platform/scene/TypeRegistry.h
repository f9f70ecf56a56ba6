#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::scene {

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
};

// A class as the rest of the system sees it: its dotted name (such as "core.ui.UIList"),
// its base, how to make one, and its fields. Declared once, next to the class.
struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    std::function<std::unique_ptr<Component>()> createComponent;
    std::vector<FieldInfo> fields;

    const ClassInfo* base() const;
    // Fields of the bases first, then this class's own, each in declaration order.
    std::vector<const FieldInfo*> allFields() const;
    const FieldInfo* FindField(std::string_view field) const;
    bool IsA(std::type_index other) const;
};

class TypeRegistry {
  public:
    static TypeRegistry& Instance();

    ClassInfo& Add(ClassInfo info);
    const ClassInfo* Find(std::string_view name) const;
    const ClassInfo* Find(std::type_index type) const;
    // Every class in the order it was declared.
    const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return classes_; }

  private:
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<std::string, ClassInfo*> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
};

}  // namespace platform::scene
