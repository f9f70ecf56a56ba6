// What scripts see of platform.scene.GameObject beyond its template part.
#include <string>
#include <utility>
#include <variant>

#include "platform/log/Log.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/ComponentClass.h"
#include "platform/lua/Messages.h"
#include "platform/lua/classes/ComponentSearches.h"
#include "platform/lua/classes/Required.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

using platform::lua::Args;
using platform::lua::ComponentClass;
using platform::lua::MessageName;
using platform::lua::SendMessageOptions;
using platform::lua::Value;
using platform::lua::classes::Required;
using platform::scene::Component;
using platform::scene::GameObject;

namespace {

// Null, logged, for a class that cannot be made (the scene logs the transform case).
Component* AddByClass(GameObject* self, ComponentClass type) {
    // A nil self raises an error, while a class that cannot be added gives null, which goes back
    // to the script.
    Component* added = Required(self, "self").AddComponent(*type.info);
    // A class that counts as a Transform is left out, since a message here would be the second one
    // for the same failure.
    if (added == nullptr && !type.info->IsA(typeid(platform::scene::Transform))) {
        platform::log::Error("AddComponent: " + type.info->name +
                             " cannot be made on its own; add one of its concrete classes");
    }
    return added;
}

// Used by the message forms that take no options argument.
constexpr SendMessageOptions kSilent = SendMessageOptions::DontRequireReceiver;

// Compares instead of casting, so a number that matches no option, such as 7, becomes
// DontRequireReceiver and not an enum value without a name.
SendMessageOptions Options(int options) {
    return options == static_cast<int>(SendMessageOptions::RequireReceiver)
               ? SendMessageOptions::RequireReceiver
               : SendMessageOptions::DontRequireReceiver;
}

// The three ways a message travels, each as (name), (name, value) and (name, value,
// options); a nil value sends nothing.
template <int (*Send)(const MessageName&, GameObject&, const Args&, SendMessageOptions)>
void DeclareMessage(platform::lua::ScriptSurfaceBuilder<GameObject>& c, const char* method) {
    // Send is a template argument, so the lambdas can call it without capturing anything. Its int
    // result is dropped, and scripts get nothing back from a message.
    c.Method(method,
             [](GameObject* self, MessageName name) {
                 const Args none;
                 Send(name, Required(self, "self"), none, kSilent);
             },
             {"methodName"})
        .Method(method,
                [](GameObject* self, MessageName name, Value value) {
                    Args args;
                    // Nil arrives as monostate and leaves args empty, so SendMessage("Hit", nil)
                    // sends the same as SendMessage("Hit"). Other values are sent, 0 among them:
                    // SendMessage("Hit", 0) carries one argument.
                    if (!std::holds_alternative<std::monostate>(value)) {
                        args.push_back(std::move(value));
                    }
                    Send(name, Required(self, "self"), args, kSilent);
                },
                {"methodName", "value"})
        .Method(method,
                [](GameObject* self, MessageName name, Value value, int options) {
                    Args args;
                    // The same nil rule as in the form without options, so a script can pass nil
                    // as a placeholder to reach the options argument and still send no value.
                    if (!std::holds_alternative<std::monostate>(value)) {
                        args.push_back(std::move(value));
                    }
                    Send(name, Required(self, "self"), args, Options(options));
                },
                {"methodName", "value", "options"});
}

}  // namespace

// SendMessageOptions values are numbers on the class table
// (GameObject.SendMessageOptions.RequireReceiver); a name nobody has is silent unless a
// receiver is required.
WL_DECLARE_SCRIPT_SURFACE(GameObject) {
    // A game object made without a name is called "New Game Object". FindWithTag is bound under
    // two names that run the same function. The numbers in the SendMessageOptions table have to
    // agree with the C++ enum, because Options compares a script's number with the enum's own
    // value.
    c.Constructor(+[] { return GameObject::Create("New Game Object"); })
        .Constructor(+[](std::string name) { return GameObject::Create(std::move(name)); },
                     {"name"})
        .Property("transform", &GameObject::transform)
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .ScriptProperty("layer", &GameObject::layer, &GameObject::set_layer)
        .ScriptProperty("tag", &GameObject::tag, &GameObject::set_tag)
        .Method<&GameObject::SetActive>("SetActive", {"active"})
        .Method<&GameObject::CompareTag>("CompareTag", {"tag"})
        .Method<&AddByClass>("AddComponent", {"type"})
        .StaticMethod<&GameObject::Find>("Find", {"path"})
        .StaticMethod<&GameObject::FindWithTag>("FindWithTag", {"tag"})
        .StaticMethod<&GameObject::FindWithTag>("FindGameObjectWithTag", {"tag"})
        .StaticMethod<&GameObject::FindGameObjectsWithTag>("FindGameObjectsWithTag", {"tag"})
        .Enum("SendMessageOptions", {{"RequireReceiver", 0}, {"DontRequireReceiver", 1}});
    // Each of these calls adds three overloads under one name, told apart by their number of
    // arguments.
    DeclareMessage<&platform::lua::SendMessage>(c, "SendMessage");
    DeclareMessage<&platform::lua::BroadcastMessage>(c, "BroadcastMessage");
    DeclareMessage<&platform::lua::SendMessageUpwards>(c, "SendMessageUpwards");
    platform::lua::classes::DeclareComponentSearches<GameObject>(c);
}
