/*
 * Routes broadcasts and requests to listeners by event name, whichever of C++ or Lua either side
 * comes from. One static table maps each event to a shared, unchanging listener list and keeps the
 * event names in insertion order. Add and Remove in the header run the check steps defined here,
 * build a new list and swap it in through Store, so a broadcast already under way keeps its old
 * list. ScriptBroadcast asks the Lua bridge first and stops at an answer, while LuaBroadcast runs
 * the C++ listeners first and the bridge after them. The free functions near the end wrap script
 * handlers in typed callbacks, and the binding block exposes them to scripts.
 */
#include "Messenger.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/log/Log.h"
#include "platform/lua/Callback.h"
#include "platform/lua/CallbackReturn.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/GameObjectCallback.h"

// A function-local static is built on first use, so code that adds listeners during static
// initialization finds a ready table.
Messenger::Table& Messenger::table() {
    static Table t;
    return t;
}

// Looks up without operator[], which would create an entry. The returned pointer shares ownership,
// so the list outlives a listener that removes itself or clears the table while being called.
std::shared_ptr<const Messenger::Listeners> Messenger::Find(const std::string& eventType) {
    const auto& entries = table().entries;
    const auto it = entries.find(eventType);
    return it != entries.end() ? it->second : nullptr;
}

// Tells an entry with a null list from no entry at all, which Find reports alike.
bool Messenger::HasEntry(const std::string& eventType) {
    return table().entries.contains(eventType);
}

// Returns a copy, so the caller can add or remove events while walking it.
std::vector<std::string> Messenger::EventNames() {
    return table().order;
}

// Keeps entries and order in step: a name joins order only when its entry is new, so it stands
// there once however often its list is replaced. The old list is let go, not altered.
void Messenger::Store(const std::string& eventType, std::shared_ptr<const Listeners> listeners) {
    auto& t = table();
    if (!t.entries.contains(eventType)) {
        t.order.push_back(eventType);
    }
    t.entries[eventType] = std::move(listeners);
}

// Runs before Add changes anything. Add downcasts the present list with an unchecked static_cast,
// so this type check is what makes that cast valid; keep it first.
void Messenger::OnListenerAdding(const std::string& eventType, std::type_index type,
                                 const std::string& typeName) {
    // The null list is a placeholder that Add replaces with the real one. It passes the type check
    // below, so the first listener fixes the callback type of the event.
    if (!HasEntry(eventType)) {
        Store(eventType, nullptr);
    }
    const auto present = Find(eventType);
    // Throwing here leaves the present list as it was. For example, an event with Callback
    // listeners refuses a Callback<GameObject> one.
    if (present != nullptr && present->type() != type) {
        throw ListenerException(core::gameutil::DebuggerUtil::Format(
            "Attempting to add listener with inconsistent signature for event type {0}. Current "
            "listeners have type {1} and listener being added has type {2}",
            {eventType, present->typeName(), typeName}));
    }
}

// Guards Remove, which dereferences the present list and downcasts it unchecked: a null list or
// another callback type must throw here first.
void Messenger::OnListenerRemoving(const std::string& eventType, std::type_index type,
                                   const std::string& typeName) {
    if (!HasEntry(eventType)) {
        return;
    }
    const auto present = Find(eventType);
    if (present == nullptr) {
        throw ListenerException(core::gameutil::DebuggerUtil::Format(
            "Attempting to remove listener with for event type \"{0}\" but current listener is "
            "null.",
            {eventType}));
    }
    if (present->type() != type) {
        throw ListenerException(core::gameutil::DebuggerUtil::Format(
            "Attempting to remove listener with inconsistent signature for event type {0}. "
            "Current listeners have type {1} and listener being removed has type {2}",
            {eventType, present->typeName(), typeName}));
    }
}

// Runs after Remove has stored the shortened list, and acts only when that list became null. With
// two listeners, removing one keeps the entry; removing the second drops it from both entries and
// order. An event added again later goes to the end of the order.
void Messenger::OnListenerRemoved(const std::string& eventType) {
    auto& t = table();
    const auto it = t.entries.find(eventType);
    if (it != t.entries.end() && it->second == nullptr) {
        t.entries.erase(it);
        std::erase(t.order, eventType);
    }
}

// Builds the exception without throwing it; RequireValue throws the result.
Messenger::BroadcastException Messenger::CreateBroadcastSignatureException(
    const std::string& eventType) {
    return BroadcastException(core::gameutil::DebuggerUtil::Format(
        "Broadcasting message \"{0}\" but listeners have a different signature than the "
        "broadcaster.",
        {eventType}));
}

// None means either that no bridge is set or that the bridge gave no answer; callers treat both
// alike and go on to the C++ listeners.
std::optional<platform::lua::Value> Messenger::AskLua(const std::string& eventType,
                                                      const platform::lua::Args& args) {
    if (!luaCallback) {
        return std::nullopt;
    }
    // Held by copy: the Lua side may reset the bridge while it runs.
    const LuaCallback bridge = luaCallback;
    return bridge(eventType, args);
}

namespace {

// An argument as a broadcast warning names it.
std::string KindOf(const platform::lua::Value& v) {
    using platform::lua::LuaRef;
    using platform::scene::Object;
    using platform::scene::Ref;
    if (std::holds_alternative<std::monostate>(v)) {
        return "nil";
    }
    if (std::holds_alternative<bool>(v)) {
        return "bool";
    }
    if (std::holds_alternative<std::int64_t>(v)) {
        return "integer";
    }
    if (std::holds_alternative<double>(v)) {
        return "number";
    }
    if (std::holds_alternative<std::string>(v)) {
        return "string";
    }
    if (const auto* r = std::get_if<Ref<Object>>(&v)) {
        // The cast also gives null for a reference without an object, so that is named Object too.
        return dynamic_cast<const platform::scene::GameObject*>(r->get()) != nullptr ? "GameObject"
                                                                                     : "Object";
    }
    // LuaRef is the one alternative left; std::get would throw for a variant type not tested
    // above, so a new one needs its own branch.
    return lua_typename(nullptr, std::get<LuaRef>(v).type());
}

// An int64 followed by a string gives "integer,string"; an empty array gives an empty text.
std::string KindsOf(const platform::lua::Args& args) {
    std::string out;
    for (const auto& v : args) {
        out += (out.empty() ? "" : ",") + KindOf(v);
    }
    return out;
}

}  // namespace

void Messenger::ScriptBroadcast(const std::string& eventType, const platform::lua::Args& args) {
    OnBroadcasting(eventType);
    // Only the presence of an answer counts, not its value: an answer holding nil also keeps the
    // C++ listeners from being called.
    if (AskLua(eventType, args)) {
        return;
    }
    const auto listeners = Find(eventType);
    if (listeners == nullptr) {
        return;
    }
    // Asked before any call, so a misfit becomes one warning instead of a conversion error from
    // the first listener. One argument sent to Callback listeners, which take none, ends here, as
    // does any broadcast to answering listeners.
    if (!listeners->TakesBroadcast(args)) {
        // Written whatever the debug log's switch says: a script's broadcast that reaches
        // nobody is a fault to see.
        platform::log::Logger::Engine().Write(
            platform::log::Level::Warning,
            core::gameutil::DebuggerUtil::Format(
                "Broadcasting message \"{0}\" with arguments ({1}) that fit no listener: the "
                "listeners are {2}",
                {eventType, KindsOf(args), listeners->typeName()}));
        return;
    }
    try {
        listeners->InvokeArray(args);
    } catch (const std::exception& e) {
        // The first listener that throws ends the round: those after it are not called, and the
        // script sees no error.
        core::gameutil::DebuggerUtil::LogError(std::string("broadcast error:") + e.what());
    }
}

// Skips the TakesBroadcast test, so an array that does not fit shows up as the logged error of
// InvokeArray. Answering listeners are called as well and their values dropped.
void Messenger::LuaBroadcast(const std::string& eventType, const platform::lua::Args& args) {
    if (HasEntry(eventType)) {
        try {
            if (const auto listeners = Find(eventType)) {
                listeners->InvokeArray(args);
            }
        } catch (const std::exception& e) {
            core::gameutil::DebuggerUtil::LogError(std::string("broadcast error:") + e.what());
        }
    }
    // Reached even when a C++ listener threw. The bridge runs outside the try, so its own
    // exceptions go to the caller, and its answer is ignored.
    if (luaCallback) {
        const LuaCallback bridge = luaCallback;
        bridge(eventType, args);
    }
}

// Asks the C++ listeners alone, not the bridge. With several listeners the last one's value is
// returned; plain Callback listeners yield an empty Value, which is still an answer, unlike the
// none given for a missing event or a failure.
std::optional<platform::lua::Value> Messenger::LuaRequireValue(const std::string& eventType,
                                                               const platform::lua::Args& args) {
    const auto listeners = Find(eventType);
    if (listeners == nullptr) {
        return std::nullopt;
    }
    try {
        return listeners->InvokeArray(args);
    } catch (const std::exception& e) {
        core::gameutil::DebuggerUtil::LogError(std::string("broadcast error:") + e.what());
        return std::nullopt;
    }
}

// The event need not exist yet, since Cleanup compares names only. Marking a name twice has no
// further effect.
void Messenger::MarkAsPermanent(const std::string& eventType) {
    permanentMessages.push_back(eventType);
}

// Drops the events not marked permanent and keeps the order of the rest: with A, B, C and B
// marked, only B stays. The marks themselves and the Lua bridge are left in place.
void Messenger::Cleanup() {
    auto& t = table();
    std::vector<std::string> kept;
    for (const auto& name : t.order) {
        if (std::find(permanentMessages.begin(), permanentMessages.end(), name) !=
            permanentMessages.end()) {
            kept.push_back(name);
        } else {
            t.entries.erase(name);
        }
    }
    // Replaced after the loop, because the loop walks the old order.
    t.order = std::move(kept);
}

// Assigns a fresh table to the same static object; a list held by a running broadcast lives until
// that broadcast lets it go.
void Messenger::Reset() {
    table() = Table{};
    permanentMessages.clear();
    luaCallback = nullptr;
}

void Messenger::PrintEventTable() {
    using core::gameutil::DebuggerUtil;
    DebuggerUtil::Log("\t\t\t=== MESSENGER PrintEventTable ===");
    for (const auto& name : table().order) {
        const auto listeners = Find(name);
        DebuggerUtil::Log("\t\t\t" + name + "\t\t" +
                          (listeners != nullptr ? listeners->typeName() : std::string("null")));
    }
    DebuggerUtil::Log("\n");
}

// What scripts reach: listeners given as Lua functions or as the binding's callback
// objects (Callback, GameObjectCallback; CallbackReturn for answers), broadcasts with up
// to three values, and the array forms. A callback object is known by its function, so
// the object removed need not be the one added.
namespace {
using platform::lua::Args;
using platform::lua::LuaFunction;
using platform::lua::Value;
using Cb0 = Callback<>;
using CbObject = Callback<platform::scene::GameObject*>;
using Ret0 = CallbackReturn<Value>;

// Wrapped as a callback without parameters, so the function gets no arguments. This also fixes the
// type: an event with such listeners refuses a GameObject callback.
void AddFn(const std::string& eventType, LuaFunction handler) {
    Messenger::AddListener(eventType, Cb0::FromLua(std::move(handler)));
}
void RemoveFn(const std::string& eventType, LuaFunction handler) {
    Messenger::RemoveListener(eventType, Cb0::FromLua(std::move(handler)));
}
// Uses the same type as AddFn, so both forms can listen to one event, and either can be removed
// through the other.
void AddCallback(const std::string& eventType, const platform::lua::Callback& handler) {
    Messenger::AddListener(eventType, Cb0::FromLua(handler.function()));
}
void RemoveCallback(const std::string& eventType, const platform::lua::Callback& handler) {
    Messenger::RemoveListener(eventType, Cb0::FromLua(handler.function()));
}
// These listeners take exactly one argument, a GameObject or nil, and so are reached by a
// broadcast with one value.
void AddObjectCallback(const std::string& eventType,
                       const platform::lua::GameObjectCallback& handler) {
    Messenger::AddListener(eventType, CbObject::FromLua(handler.function()));
}
void RemoveObjectCallback(const std::string& eventType,
                          const platform::lua::GameObjectCallback& handler) {
    Messenger::RemoveListener(eventType, CbObject::FromLua(handler.function()));
}
// Answering listeners take no arguments and may return any Value. They cannot share an event with
// plain listeners, as the types differ.
void AddRetFn(const std::string& eventType, LuaFunction handler) {
    Messenger::AddReturnListener(eventType, Ret0::FromLua(std::move(handler)));
}
void RemoveRetFn(const std::string& eventType, LuaFunction handler) {
    Messenger::RemoveReturnListener(eventType, Ret0::FromLua(std::move(handler)));
}
void AddRetCallback(const std::string& eventType, const platform::lua::CallbackReturn& handler) {
    Messenger::AddReturnListener(eventType, Ret0::FromLua(handler.function()));
}
void RemoveRetCallback(const std::string& eventType, const platform::lua::CallbackReturn& handler) {
    Messenger::RemoveReturnListener(eventType, Ret0::FromLua(handler.function()));
}
void Broadcast0(const std::string& eventType) {
    Messenger::ScriptBroadcast(eventType, {});
}
void Broadcast1(const std::string& eventType, Value arg1) {
    Messenger::ScriptBroadcast(eventType, {std::move(arg1)});
}
void Broadcast2(const std::string& eventType, Value arg1, Value arg2) {
    Messenger::ScriptBroadcast(eventType, {std::move(arg1), std::move(arg2)});
}
void Broadcast3(const std::string& eventType, Value arg1, Value arg2, Value arg3) {
    Messenger::ScriptBroadcast(eventType, {std::move(arg1), std::move(arg2), std::move(arg3)});
}
// Matches listeners of type CallbackReturn<Value> only; if the bridge gives no answer and the
// event has listeners of another type, BroadcastException is raised.
std::optional<Value> Require0(const std::string& eventType) {
    return Messenger::RequireValue<Value>(eventType);
}
}  // namespace

// A script name is registered once for each handler form or argument count it accepts. A new
// handler form needs both an add and a remove function here, wrapping to the same callback type,
// or its listeners could not be taken off.
WL_DECLARE_CLASS(Messenger, "Messenger") {
    c.StaticMethod<&AddFn>("AddListener", {"eventType", "handler"})
        .StaticMethod<&AddCallback>("AddListener", {"eventType", "handler"})
        .StaticMethod<&AddObjectCallback>("AddListener", {"eventType", "handler"})
        .StaticMethod<&RemoveFn>("RemoveListener", {"eventType", "handler"})
        .StaticMethod<&RemoveCallback>("RemoveListener", {"eventType", "handler"})
        .StaticMethod<&RemoveObjectCallback>("RemoveListener", {"eventType", "handler"})
        .StaticMethod<&AddRetFn>("AddReturnListener", {"eventType", "handler"})
        .StaticMethod<&AddRetCallback>("AddReturnListener", {"eventType", "handler"})
        .StaticMethod<&RemoveRetFn>("RemoveReturnListener", {"eventType", "handler"})
        .StaticMethod<&RemoveRetCallback>("RemoveReturnListener", {"eventType", "handler"})
        .StaticMethod<&Broadcast0>("Broadcast", {"eventType"})
        .StaticMethod<&Broadcast1>("Broadcast", {"eventType", "arg1"})
        .StaticMethod<&Broadcast2>("Broadcast", {"eventType", "arg1", "arg2"})
        .StaticMethod<&Broadcast3>("Broadcast", {"eventType", "arg1", "arg2", "arg3"})
        .StaticMethod<&Require0>("RequireValue", {"eventType"})
        .StaticMethod<&Messenger::LuaBroadcast>("LuaBroadcast", {"eventType", "args"})
        .StaticMethod<&Messenger::LuaRequireValue>("LuaRequireValue", {"eventType", "args"})
        .StaticMethod<&Messenger::MarkAsPermanent>("MarkAsPermanent", {"eventType"})
        .StaticMethod<&Messenger::Cleanup>("Cleanup")
        .StaticMethod<&Messenger::PrintEventTable>("PrintEventTable");
}
