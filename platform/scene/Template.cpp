/*
 * Builds detached object trees from JSON and dumps trees back to JSON. Building takes two passes:
 * BuildNode creates objects, components and children and queues a PendingFields entry for each
 * JSON node with field values, then ApplyFields loads the queue once the tree is complete.
 * LoadScene builds its roots this way before it resets the active scene and attaches them. The
 * checks throw TemplateError, and the unique_ptrs on the way out free whatever was built by then.
 */
#include "platform/scene/Template.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/World.h"

namespace platform::scene {
namespace {

using nlohmann::json;

// Holds plain pointers into the tree and the JSON, so both must outlive the queue. Attaching a
// child moves its unique_ptr, not the object, which keeps target valid.
struct PendingFields {
    Object* target;
    const ClassInfo* info;
    const json* node;
    std::string where;
};

// Keys are checked in a first loop, so a misspelt one throws before any field of this object is
// set.
void ApplyFields(const PendingFields& p, LoadContext& ctx) {
    const auto fields = p.info->allFields();
    for (const auto& [key, value] : p.node->items()) {
        if (key != "type" && p.info->FindField(key) == nullptr) {
            throw TemplateError(p.where + ": " + p.info->name + " has no field \"" + key + "\"");
        }
    }
    // Declaration order, not the JSON's: later fields may refine earlier ones.
    for (const FieldInfo* field : fields) {
        if (field->name == "type") {
            continue;  // the key names the component's class
        }
        const auto it = p.node->find(field->name);
        if (it == p.node->end()) {
            // A field left out of the JSON keeps the value the object already has.
            continue;
        }
        try {
            field->load(*p.target, *it, ctx);
        } catch (const TemplateError& e) {
            // Puts the place in front of the codec's message, as in "Panel/Button:
            // platform.ui.Button.interactable: ...". Exceptions of other types pass through
            // without it.
            throw TemplateError(p.where + ": " + p.info->name + "." + field->name + ": " +
                                e.what());
        }
    }
}

// Only a missing key gives the fallback; a key present with null or a number throws.
std::string ReadString(const json& node, const char* key, std::string fallback,
                       const std::string& where) {
    if (!node.contains(key)) {
        return fallback;
    }
    if (!node[key].is_string()) {
        throw TemplateError(where + ": \"" + key + "\" must be a string");
    }
    return node[key].get<std::string>();
}

std::unique_ptr<GameObject> BuildNode(const json& node, const std::string& parentPath,
                                      std::vector<PendingFields>& pending, int depth) {
    // The root has depth 0, so a node at depth 256 still builds and one at 257 throws. This bounds
    // the recursion.
    if (depth > 256) {
        throw TemplateError("template nested deeper than 256 levels");
    }
    if (!node.is_object()) {
        throw TemplateError(parentPath + ": a node must be an object");
    }
    const std::string name = ReadString(node, "name", "GameObject", parentPath);
    const std::string where = parentPath.empty() ? name : parentPath + "/" + name;

    const json* transformNode = nullptr;
    auto kind = GameObject::TransformKind::Plain;
    // The transform's type is read before the object is made, because CreateDetached needs the
    // kind. Asking contains first matters: on a const json, [] with a missing key is undefined
    // behaviour and inserts nothing.
    if (node.contains("transform")) {
        transformNode = &node["transform"];
        if (!transformNode->is_object()) {
            throw TemplateError(where + ": \"transform\" must be an object");
        }
        // These are the two short names, not the dotted names that components use.
        const std::string type = ReadString(*transformNode, "type", "Transform", where);
        if (type == "RectTransform") {
            kind = GameObject::TransformKind::Rect;
        } else if (type != "Transform") {
            throw TemplateError(where + ": unknown transform type \"" + type + "\"");
        }
    }
    auto go = GameObject::CreateDetached(name, kind);
    if (node.contains("active")) {
        if (!node["active"].is_boolean()) {
            throw TemplateError(where + ": \"active\" must be true or false");
        }
        go->SetActive(node["active"].get<bool>());
    }
    if (node.contains("layer")) {
        if (!node["layer"].is_number_integer()) {
            throw TemplateError(where + ": \"layer\" must be an integer");
        }
        go->set_layer(node["layer"].get<int>());
    }
    go->set_tag(ReadString(node, "tag", "Untagged", where));

    if (transformNode != nullptr) {
        // Taken from the transform just made, so the fields allowed are those of its real class.
        const ClassInfo* info = go->transform()->classInfo();
        pending.push_back({go->transform(), info, transformNode, where});
    }
    if (node.contains("components")) {
        const json& components = node["components"];
        if (!components.is_array()) {
            throw TemplateError(where + ": \"components\" must be an array");
        }
        for (const json& c : components) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                throw TemplateError(where + ": each component needs a \"type\" text");
            }
            const std::string type = c["type"].get<std::string>();
            const ClassInfo* info = TypeRegistry::Instance().Find(type);
            // A declared class may still lack createComponent, for instance an abstract one (see
            // AddTemplatePart), and is refused like an unknown name.
            if (info == nullptr || !info->createComponent) {
                throw TemplateError(where + ": unknown component type \"" + type + "\"");
            }
            // The object got its transform from CreateDetached; IsA also catches classes derived
            // from Transform.
            if (info->IsA(typeid(Transform))) {
                throw TemplateError(where + ": the transform \"" + type +
                                    "\" belongs in \"transform\", not in \"components\"");
            }
            Component* added = go->AddComponent(*info);
            pending.push_back({added, info, &c, where});
        }
    }
    if (node.contains("children")) {
        const json& children = node["children"];
        if (!children.is_array()) {
            throw TemplateError(where + ": \"children\" must be an array");
        }
        for (const json& child : children) {
            // Until Attach, built owns the child's subtree, so a throw deeper down frees it.
            auto built = BuildNode(child, where, pending, depth + 1);
            GameObject::Attach(std::move(built), go->transform());
        }
    }
    return go;
}

json DumpNode(const GameObject& go) {
    json node;
    node["name"] = go.name();
    node["active"] = go.activeSelf();
    node["layer"] = go.layer();
    node["tag"] = go.tag();
    json components = json::array();
    for (const auto& c : go.components()) {
        json entry;
        const ClassInfo* info = c->classInfo();
        // A component without class info is still listed, but with no fields.
        entry["type"] = info != nullptr ? info->name : std::string("(undeclared)");
        if (info != nullptr) {
            for (const FieldInfo* f : info->allFields()) {
                entry[f->name] = f->save(*c);
            }
        }
        components.push_back(std::move(entry));
    }
    node["components"] = std::move(components);
    json children = json::array();
    for (int i = 0; i < go.transform()->childCount(); ++i) {
        children.push_back(DumpNode(*go.transform()->GetChild(i)->gameObject()));
    }
    node["children"] = std::move(children);
    return node;
}

}  // namespace

// The context is a copy, so setting templateRoot does not reach the caller. LoadScene depends on
// this: it passes one context for all roots, and each tree gets its own templateRoot.
std::unique_ptr<GameObject> BuildTemplate(const json& node, LoadContext context) {
    std::vector<PendingFields> pending;
    auto root = BuildNode(node, "", pending, 0);
    // Fields go in after the whole tree exists, so refs may point anywhere in it.
    context.templateRoot = root.get();
    // Runs in the order queued: a node's transform, then its components, then its children's
    // entries. If one throws, root frees the tree.
    for (const auto& p : pending) {
        ApplyFields(p, context);
    }
    return root;
}

std::unique_ptr<GameObject> ParseTemplate(std::string_view jsonText, LoadContext context) {
    json node;
    try {
        node = json::parse(jsonText);
    } catch (const json::exception& e) {
        throw TemplateError(std::string("template is not valid JSON: ") + e.what());
    }
    return BuildTemplate(node, std::move(context));
}

int LoadScene(const json& scene, LoadContext context) {
    if (!scene.is_object() || !scene.contains("roots") || !scene["roots"].is_array()) {
        throw TemplateError("a scene needs a \"roots\" array");
    }
    const std::string name = scene.value("name", std::string("Main"));
    // Build everything before touching the world, so bad input changes nothing.
    std::vector<std::unique_ptr<GameObject>> roots;
    for (const json& node : scene["roots"]) {
        roots.push_back(BuildTemplate(node, context));
    }
    Scene& target = World::Current().ResetActiveScene(name);
    for (auto& root : roots) {
        GameObject::Attach(std::move(root), nullptr, &target);
    }
    // The pointers were moved out, but the vector keeps its length, so this is still the number of
    // roots.
    return static_cast<int>(roots.size());
}

json DumpTree(const GameObject& root) {
    return DumpNode(root);
}

}  // namespace platform::scene
