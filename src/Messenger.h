#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "MessengerCallbacks.h"
#include "core/gameutil/DebuggerUtil.h"

// The process-wide messenger keyed by event name: typed listeners on this side, and the
// Lua listeners of core::messenger::LuaMessenger reached through luaCallback.
class Messenger {
  public:
    class ListenerException : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };
    class BroadcastException : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    // The combined listener of one event: one callback type, the callbacks in the order
    // added. Never changed in place, so a broadcast keeps going over the list it began
    // with while its listeners add and remove.
    struct Listeners {
        virtual ~Listeners() = default;
        virtual std::type_index type() const = 0;
        virtual std::string typeName() const = 0;
        virtual std::size_t size() const = 0;
        // Calls each with the array's elements; the last one's value.
        virtual platform::lua::Value InvokeArray(const platform::lua::Args& args) const = 0;
        // Whether a broadcast of the array reaches these listeners: their arguments, and
        // not answering ones.
        virtual bool TakesBroadcast(const platform::lua::Args& args) const = 0;
    };
    template <class CB>
    struct ListenersOf final : Listeners {
        std::vector<CB> list;
        std::type_index type() const override { return typeid(CB); }
        std::string typeName() const override { return CB::TypeName(); }
        std::size_t size() const override { return list.size(); }
        platform::lua::Value InvokeArray(const platform::lua::Args& args) const override {
            platform::lua::Value last;
            for (const auto& cb : list) {
                last = cb.InvokeArray(args);
            }
            return last;
        }
        bool TakesBroadcast(const platform::lua::Args& args) const override {
            return CB::TakesBroadcast(args);
        }
    };

    static inline LuaCallback luaCallback;
    static inline std::vector<std::string> permanentMessages;

    template <class... A>
    static void AddListener(const std::string& eventType, Callback<A...> handler) {
        Add(eventType, std::move(handler));
    }
    template <class R, class... A>
    static void AddReturnListener(const std::string& eventType, CallbackReturn<R, A...> handler) {
        Add(eventType, std::move(handler));
    }
    template <class... A>
    static void RemoveListener(const std::string& eventType, const Callback<A...>& handler) {
        Remove(eventType, handler);
    }
    template <class R, class... A>
    static void RemoveReturnListener(const std::string& eventType,
                                     const CallbackReturn<R, A...>& handler) {
        Remove(eventType, handler);
    }

    template <class... A>
    static void Broadcast(const std::string& eventType, const A&... args) {
        OnBroadcasting(eventType);
        if (AskLua(eventType, {messenger_detail::ToValue<A>(args)...})) {
            return;
        }
        const auto listeners = Find(eventType);
        if (listeners == nullptr) {
            return;
        }
        const auto* typed = dynamic_cast<const ListenersOf<Callback<A...>>*>(listeners.get());
        if (typed == nullptr) {
            core::gameutil::DebuggerUtil::LogError("Signature error:" + eventType);
            return;
        }
        try {
            for (const auto& cb : typed->list) {
                cb(args...);
            }
        } catch (const std::exception& e) {
            core::gameutil::DebuggerUtil::LogError(std::string("broadcast error:") + e.what());
        }
    }

    // None when no listener answers; raises BroadcastException for listeners of another
    // type, and lets listener errors through.
    template <class R, class... A>
    static std::optional<R> RequireValue(const std::string& eventType, const A&... args) {
        if (auto fromLua = AskLua(eventType, {messenger_detail::ToValue<A>(args)...})) {
            return messenger_detail::FromValue<R>(*fromLua);
        }
        const auto listeners = Find(eventType);
        if (listeners == nullptr) {
            return std::nullopt;
        }
        const auto* typed =
            dynamic_cast<const ListenersOf<CallbackReturn<R, A...>>*>(listeners.get());
        if (typed == nullptr) {
            throw CreateBroadcastSignatureException(eventType);
        }
        std::optional<R> last;
        for (const auto& cb : typed->list) {
            last = cb(args...);
        }
        return last;
    }

    // A broadcast from a script: the Lua side first, as Broadcast does, then the listeners
    // the arguments fit. Arguments that fit no listener are a warning in the engine log.
    static void ScriptBroadcast(const std::string& eventType, const platform::lua::Args& args);

    static void LuaBroadcast(const std::string& eventType, const platform::lua::Args& args);
    static std::optional<platform::lua::Value> LuaRequireValue(const std::string& eventType,
                                                               const platform::lua::Args& args);

    static void MarkAsPermanent(const std::string& eventType);
    static void Cleanup();
    // Forgets every event, the permanent ones too, and the Lua bridge: the state of a
    // process that has not booted yet.
    static void Reset();
    static void PrintEventTable();

    // The check steps. listenerBeingAdded / Removed are the type and type name of the
    // callback.
    static void OnListenerAdding(const std::string& eventType, std::type_index type,
                                 const std::string& typeName);
    static void OnListenerRemoving(const std::string& eventType, std::type_index type,
                                   const std::string& typeName);
    static void OnListenerRemoved(const std::string& eventType);
    static BroadcastException CreateBroadcastSignatureException(const std::string& eventType);
    static void OnBroadcasting(const std::string& /*eventType*/) {}

    // The combined listener of an event (null for none or no entry), and whether the
    // event has an entry.
    static std::shared_ptr<const Listeners> Find(const std::string& eventType);
    static bool HasEntry(const std::string& eventType);
    static std::vector<std::string> EventNames();

  private:
    template <class CB>
    static void Add(const std::string& eventType, CB handler) {
        OnListenerAdding(eventType, typeid(CB), CB::TypeName());
        auto next = std::make_shared<ListenersOf<CB>>();
        if (const auto present = Find(eventType)) {
            next->list = static_cast<const ListenersOf<CB>&>(*present).list;
        }
        next->list.push_back(std::move(handler));
        Store(eventType, std::move(next));
    }
    template <class CB>
    static void Remove(const std::string& eventType, const CB& handler) {
        if (!HasEntry(eventType)) {
            return;
        }
        OnListenerRemoving(eventType, typeid(CB), CB::TypeName());
        auto next = std::make_shared<ListenersOf<CB>>();
        next->list = static_cast<const ListenersOf<CB>&>(*Find(eventType)).list;
        for (auto it = next->list.rbegin(); it != next->list.rend(); ++it) {
            if (*it == handler) {
                next->list.erase(std::next(it).base());
                break;
            }
        }
        Store(eventType, next->list.empty() ? nullptr : std::move(next));
        OnListenerRemoved(eventType);
    }
    static void Store(const std::string& eventType, std::shared_ptr<const Listeners> listeners);
    // Step one of every broadcast: the Lua side's answer, when it gave one.
    static std::optional<platform::lua::Value> AskLua(const std::string& eventType,
                                                      const platform::lua::Args& args);

    struct Table {
        std::unordered_map<std::string, std::shared_ptr<const Listeners>> entries;
        std::vector<std::string> order;  // insertion order, for printing and Cleanup
    };
    static Table& table();
};
