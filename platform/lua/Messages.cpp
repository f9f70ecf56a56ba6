/*
 * Delivers a call by method name to the components of one object, of a subtree or of a parent
 * chain. The public functions run SendToOne on each target and pass the summed count to Report.
 * SendToOne asks a script receiver first and falls back to CallBound, which goes through the Lua
 * state. Targets are gathered as handles before the first call, because a receiver may change the
 * scene while the message is still being delivered.
 */
#include "platform/lua/Messages.h"

#include <exception>
#include <vector>

#include "platform/log/Log.h"
#include "platform/lua/ProtectedCall.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace platform::lua {
namespace {

// The bound method of the component's class (or a base) by that name.
const scene::MethodInfo* FindMethod(const scene::ClassInfo* info, const std::string& name) {
    // Searching from the most derived class upwards lets an override hide the base method of the
    // same name.
    for (; info != nullptr; info = info->base()) {
        for (const auto& method : info->methods) {
            if (method.name == name) {
                return &method;
            }
        }
    }
    return nullptr;
}

// Arity counts self, so a method taking one argument has arity 2.
bool HasArity(const scene::MethodInfo& method, int arity) {
    for (const auto& o : method.overloads) {
        if (o.arity == arity) {
            return true;
        }
    }
    return false;
}

// Calls the bound method through the state, as a script would: self first, the
// arguments when a form takes them.
bool CallBound(const MessageName& name, scene::Component& c, const Args& args) {
    const scene::ClassInfo* info = c.classInfo();
    const scene::MethodInfo* method = FindMethod(info, name.name);
    // A MessageName built without a state, as its defaults allow, cannot reach bound methods.
    if (method == nullptr || name.runtime == nullptr || name.L == nullptr) {
        return false;
    }
    const int withArgs = 1 + static_cast<int>(args.size());
    // With two arguments a form of arity 3 receives both; failing that, a form of arity 1 is
    // called with self alone. When neither exists the component does not count as a receiver.
    const bool passArgs = !args.empty() && HasArity(*method, withArgs);
    if (!passArgs && !HasArity(*method, 1)) {
        return false;
    }
    lua_State* L = name.L;
    Runtime& rt = *name.runtime;
    const int top = lua_gettop(L);
    try {
        rt.PushTracebackHandler(L);
        const int handler = lua_gettop(L);
        rt.PushObject(L, &c, rt.Binding(info));
        lua_getfield(L, -1, name.name.c_str());
        // Swaps object and method, so the stack reads handler, method, self, as the call needs.
        lua_insert(L, -2);
        if (passArgs) {
            for (const Value& v : args) {
                PushValue(rt, L, v);
            }
        }
        CallAbove(L, handler, passArgs ? withArgs : 1, 0);
    } catch (const std::exception& e) {
        // A failed call is logged and still counts as received, so the remaining components run
        // and Report does not claim that nobody listened.
        log::Error("SendMessage " + name.name + " on " + c.name() + ": " + e.what());
    }
    // Also clears what was pushed before an argument conversion threw.
    lua_settop(L, top);
    return true;
}

int SendToOne(const MessageName& name, scene::GameObject& go, const Args& args) {
    // Checked at the time of sending, so an object that an earlier receiver of the same broadcast
    // deactivated is skipped.
    if (!go.activeInHierarchy()) {
        return 0;
    }
    // Handles: a receiver may add, remove or destroy components.
    std::vector<scene::Ref<scene::Component>> components;
    components.reserve(go.components().size());
    for (const auto& c : go.components()) {
        components.emplace_back(c.get());
    }
    int received = 0;
    for (const auto& ref : components) {
        scene::Component* c = ref.get();
        // An earlier receiver destroyed this component.
        if (c == nullptr) {
            continue;
        }
        if (auto* script = dynamic_cast<ScriptMessageReceiver*>(c)) {
            if (script->ReceiveMessage(name.name, args)) {
                ++received;
                continue;
            }
        }
        if (CallBound(name, *c, args)) {
            ++received;
        }
    }
    return received;
}

int Report(const MessageName& name, const scene::GameObject& go, int received,
           SendMessageOptions options) {
    if (received == 0 && options == SendMessageOptions::RequireReceiver) {
        log::Error("SendMessage " + name.name + " has no receiver on \"" + go.name() + "\"");
    }
    return received;
}

}  // namespace

int SendMessage(const MessageName& name, scene::GameObject& go, const Args& args,
                SendMessageOptions options) {
    return Report(name, go, SendToOne(name, go, args), options);
}

int BroadcastMessage(const MessageName& name, scene::GameObject& go, const Args& args,
                     SendMessageOptions options) {
    std::vector<scene::Ref<scene::GameObject>> tree;
    // The tree is complete before the first call, so objects that receivers add are not visited.
    go.ForEachInTree([&tree](scene::GameObject& each) { tree.emplace_back(&each); },
                     /*includeInactive=*/false);
    int received = 0;
    for (const auto& ref : tree) {
        if (scene::GameObject* each = ref.get()) {
            received += SendToOne(name, *each, args);
        }
    }
    return Report(name, go, received, options);
}

int SendMessageUpwards(const MessageName& name, scene::GameObject& go, const Args& args,
                       SendMessageOptions options) {
    std::vector<scene::Ref<scene::GameObject>> chain;
    // Starts at go itself and ends at the root, whose parent is null.
    for (scene::Transform* t = go.transform(); t != nullptr; t = t->parent()) {
        chain.emplace_back(t->gameObject());
    }
    int received = 0;
    for (const auto& ref : chain) {
        if (scene::GameObject* each = ref.get()) {
            received += SendToOne(name, *each, args);
        }
    }
    return Report(name, go, received, options);
}

}  // namespace platform::lua
