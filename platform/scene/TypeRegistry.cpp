/*
 * Pairs the template and script declarations of each class and answers lookups by name or C++
 * type. A part that carries the template half becomes a permanent entry in classes_ and the three
 * lookup maps, while a lone script half is held in waiting_ until its counterpart arrives. The
 * ClassInfo queries climb the inheritance chain by asking the registry for baseType at each step,
 * so the bases need to be registered before those queries run.
 */
#include "platform/scene/TypeRegistry.h"

#include <stdexcept>

namespace platform::scene {

// Built on the first call, so declarations that run during static initialisation can already use
// it.
TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

namespace {

std::string NameOf(const ClassInfo& a, const ClassInfo& b) {
    return !a.name.empty() ? a.name : !b.name.empty() ? b.name : std::string(a.type.name());
}

// Moves the parts of from into into; a part both hold is a class declared twice.
void Merge(ClassInfo& into, ClassInfo&& from) {
    // Tested before anything is moved, so a throw leaves both parts as they were.
    if ((into.hasTemplatePart && from.hasTemplatePart) ||
        (into.hasScriptPart && from.hasScriptPart)) {
        throw std::logic_error("class declared twice: " + NameOf(into, from));
    }
    if (from.hasTemplatePart) {
        into.hasTemplatePart = true;
        into.name = std::move(from.name);
        into.baseType = from.baseType;
        into.createComponent = std::move(from.createComponent);
        into.fields = std::move(from.fields);
    }
    if (from.hasScriptPart) {
        into.hasScriptPart = true;
        into.scriptKind = from.scriptKind;
        into.valueSize = from.valueSize;
        into.valueAlign = from.valueAlign;
        into.copyValue = from.copyValue;
        into.destroyValue = from.destroyValue;
        into.scriptProperties = std::move(from.scriptProperties);
        into.methods = std::move(from.methods);
        into.staticMethods = std::move(from.staticMethods);
        into.staticProperties = std::move(from.staticProperties);
        into.constructors = std::move(from.constructors);
        into.enums = std::move(from.enums);
    }
}

}  // namespace

ClassInfo& TypeRegistry::Add(ClassInfo part) {
    if (const auto known = byType_.find(part.type); known != byType_.end()) {
        Merge(*known->second, std::move(part));
        return *known->second;
    }
    if (const auto waiting = waiting_.find(part.type); waiting != waiting_.end()) {
        Merge(part, std::move(waiting->second));
        waiting_.erase(waiting);
    }
    if (!part.hasTemplatePart) {
        // The caller gets a reference into waiting_. It ends when the template part arrives and
        // the entry is erased, so it must not be kept.
        return waiting_.insert_or_assign(part.type, std::move(part)).first->second;
    }
    // The type is new at this point, so a taken name means a second C++ type claims it.
    if (byName_.contains(part.name)) {
        throw std::logic_error("class declared twice: " + part.name);
    }
    part.index = classes_.size();
    // Held by pointer so the address stays put while classes_ grows; the three maps store it raw.
    auto owned = std::make_unique<ClassInfo>(std::move(part));
    ClassInfo* raw = owned.get();
    classes_.push_back(std::move(owned));
    byName_.emplace(raw->name, raw);
    byType_.emplace(raw->type, raw);
    byTypeName_.emplace(raw->type.name(), raw);
    return *raw;
}

std::vector<std::type_index> TypeRegistry::waitingParts() const {
    std::vector<std::type_index> out;
    for (const auto& [type, part] : waiting_) {
        out.push_back(type);
    }
    return out;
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

// Searches the class itself before its bases, so a redeclared field hides the base's one.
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

// Compares registered classes only: if baseType was not added, base() is null and even
// IsA(baseType) answers false.
bool ClassInfo::IsA(std::type_index other) const {
    for (const ClassInfo* c = this; c != nullptr; c = c->base()) {
        if (c->type == other) {
            return true;
        }
    }
    return false;
}

}  // namespace platform::scene
