#include "platform/scene/TypeRegistry.h"

#include <stdexcept>

namespace platform::scene {

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

ClassInfo& TypeRegistry::Add(ClassInfo info) {
    if (byName_.contains(info.name) || byType_.contains(info.type)) {
        throw std::logic_error("class declared twice: " + info.name);
    }
    info.index = classes_.size();
    auto owned = std::make_unique<ClassInfo>(std::move(info));
    ClassInfo* raw = owned.get();
    classes_.push_back(std::move(owned));
    byName_.emplace(raw->name, raw);
    byType_.emplace(raw->type, raw);
    byTypeName_.emplace(raw->type.name(), raw);
    return *raw;
}

const ClassInfo* TypeRegistry::Find(std::string_view name) const {
    const auto it = byName_.find(std::string(name));
    return it != byName_.end() ? it->second : nullptr;
}

const ClassInfo* TypeRegistry::Find(std::type_index type) const {
    if (const auto quick = byTypeName_.find(type.name()); quick != byTypeName_.end()) {
        return quick->second;
    }
    const auto it = byType_.find(type);
    return it != byType_.end() ? it->second : nullptr;
}

const ClassInfo* ClassInfo::base() const {
    return baseType == typeid(void) ? nullptr : TypeRegistry::Instance().Find(baseType);
}

std::vector<const FieldInfo*> ClassInfo::allFields() const {
    std::vector<const FieldInfo*> out;
    if (const ClassInfo* b = base()) {
        out = b->allFields();
    }
    for (const auto& f : fields) {
        out.push_back(&f);
    }
    return out;
}

const FieldInfo* ClassInfo::FindField(std::string_view field) const {
    for (const ClassInfo* c = this; c != nullptr; c = c->base()) {
        for (const auto& f : c->fields) {
            if (f.name == field) {
                return &f;
            }
        }
    }
    return nullptr;
}

bool ClassInfo::IsA(std::type_index other) const {
    for (const ClassInfo* c = this; c != nullptr; c = c->base()) {
        if (c->type == other) {
            return true;
        }
    }
    return false;
}

}  // namespace platform::scene
