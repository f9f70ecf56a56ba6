/*
 * Reads, writes and copies one bind item for scene templates. Loading resolves each object entry
 * with the general object codec and then, when a component class is named, moves from that object
 * to the matching component. Copying passes each reference through the copy context. All three
 * operations keep a missing array distinct from an empty one.
 */
#include "Client/ObjBehaviour/BindItem.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

namespace platform::scene {

namespace {
// The plain reference is loaded first because the component search starts from the object it
// names. Without a "component" key that object is the result, and it may be null.
Object* LoadObject(const nlohmann::json& j, LoadContext& ctx) {
    Ref<Object> plain;
    FieldCodec<Ref<Object>>::Load(j, plain, ctx);
    if (!j.is_object() || !j.contains("component")) {
        return plain.get();
    }
    auto* go = dynamic_cast<GameObject*>(plain.get());
    const auto& component = j.at("component");
    const auto* want = component.is_string()
                           ? TypeRegistry::Instance().Find(component.get<std::string>())
                           : nullptr;
    // go is null when the reference is empty or names something other than a game object; want is
    // null when the class name is not a string or is not registered.
    if (go == nullptr || want == nullptr) {
        throw TemplateError("a bound component needs a ref and a known class: " + j.dump());
    }
    // The transform has its own accessor, so a request for it is answered before the component
    // list is searched.
    if (want->type == typeid(Transform) || want->IsA(typeid(Transform))) {
        return go->transform();
    }
    for (const auto& c : go->components()) {
        // typeid on a reference gives the run-time class, so asking for a base class also finds a
        // derived component. The first match in list order wins.
        const auto& held = *c;
        const auto* own = TypeRegistry::Instance().Find(typeid(held));
        if (own != nullptr && own->IsA(want->type)) {
            return c.get();
        }
    }
    throw TemplateError("ref has no " + component.get<std::string>() + ": " + j.dump());
}
}  // namespace

void FieldCodec<Client::ObjBehaviour::BindItem>::Load(const nlohmann::json& j,
                                                      Client::ObjBehaviour::BindItem& out,
                                                      LoadContext& ctx) {
    if (!j.is_object()) {
        throw TemplateError("expected a bind item object, got " + j.dump());
    }
    out.name = j.value("name", std::string());
    out.obj = j.contains("obj") ? LoadObject(j.at("obj"), ctx) : nullptr;
    // Reset first so that a reused item does not keep its old array. A missing key and null both
    // leave it absent, while [] creates an empty one.
    out.objArr.reset();
    if (j.contains("objArr") && !j.at("objArr").is_null()) {
        const auto& arr = j.at("objArr");
        if (!arr.is_array()) {
            throw TemplateError("objArr is not an array: " + arr.dump());
        }
        out.objArr.emplace();
        for (const auto& e : arr) {
            out.objArr->emplace_back(LoadObject(e, ctx));
        }
    }
}

nlohmann::json FieldCodec<Client::ObjBehaviour::BindItem>::Save(
    const Client::ObjBehaviour::BindItem& v) {
    nlohmann::json j = {{"name", v.name}, {"obj", FieldCodec<Ref<Object>>::Save(v.obj)}};
    // Written only when present, so an absent array does not turn into an empty one on the next
    // load.
    if (v.objArr) {
        j["objArr"] = FieldCodec<std::vector<Ref<Object>>>::Save(*v.objArr);
    }
    return j;
}

void FieldCodec<Client::ObjBehaviour::BindItem>::Copy(const Client::ObjBehaviour::BindItem& from,
                                                      Client::ObjBehaviour::BindItem& to,
                                                      const CopyContext& ctx) {
    to.name = from.name;
    to.obj = ctx.Map(from.obj.get());
    to.objArr.reset();
    if (from.objArr) {
        to.objArr.emplace();
        for (const auto& e : *from.objArr) {
            to.objArr->emplace_back(ctx.Map(e.get()));
        }
    }
}

}  // namespace platform::scene
