/*
 * Lets Lua drive a state machine, with tables as states and names in place of classes. A script
 * call goes from the ScriptMachine binding through M to the shared ScriptFSM, whose inherited code
 * runs the steps of a ScriptState; Call then runs the Lua function of that name. Variables take a
 * second path, where SetScriptVar and GetScriptVar convert between Lua values and the typed stores
 * that C++ can use as well. A script adds its states and sets the initial one before Initialize,
 * since ScriptFSM adds none itself.
 */
#include "core/ui/FSM/ScriptFSM.h"

#include <any>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/Ref.h"

namespace core::ui::FSM {

using platform::lua::LuaFunction;
using platform::lua::LuaRef;
using platform::lua::LuaTable;
using platform::lua::Value;

void ScriptState::Call(std::string_view step) const {
    const LuaRef fn = table_.Get(step);
    // A field of any other type, nil included, counts as a missing step and is skipped without an
    // error.
    if (fn.type() != LUA_TFUNCTION) {
        return;
    }
    // The cast gives null for a state without a machine and for a machine of another class; both
    // end in the call without a machine argument.
    auto* machine = dynamic_cast<ScriptFSM*>(Machine());
    // A machine that no script handle shares (one made in C++) passes no machine.
    std::shared_ptr<ScriptFSM> shared =
        machine != nullptr ? machine->weak_from_this().lock() : nullptr;
    if (shared == nullptr) {
        LuaFunction(fn).Call(static_cast<const LuaRef&>(table_));
        return;
    }
    // The handle shares ownership of the running machine. It is a new object on each step, which
    // is why the binding defines __eq on the machine behind it.
    LuaFunction(fn).Call(static_cast<const LuaRef&>(table_), ScriptMachine{std::move(shared)});
}

// The first table under a name wins: after adding table a as idle, adding table b as idle drops b
// and returns a. To swap the table, the state has to be removed first.
LuaTable ScriptFSM::AddState(const std::string& name, LuaTable table) {
    // An empty name marks states known by class alone, so it cannot serve as a key here.
    if (name.empty()) {
        throw FsmError("a script state needs a name");
    }
    if (IState* held = Find(typeid(ScriptState), name)) {
        return static_cast<ScriptState*>(held)->table();
    }
    auto state = std::make_unique<ScriptState>(table);
    Hold(typeid(ScriptState), name, std::move(state));
    return table;
}

LuaTable ScriptFSM::GetState(const std::string& name) const {
    return static_cast<ScriptState*>(Require(typeid(ScriptState), name))->table();
}

std::vector<LuaTable> ScriptFSM::GetStates() const {
    std::vector<LuaTable> out;
    for (const auto& held : States()) {
        if (const auto* state = dynamic_cast<const ScriptState*>(held.state.get())) {
            out.push_back(state->table());
        }
    }
    return out;
}

LuaRef ScriptFSM::TableOf(const IState* state) {
    const auto* script = dynamic_cast<const ScriptState*>(state);
    return script != nullptr ? static_cast<const LuaRef&>(script->table()) : LuaRef();
}

// Stands in for the C++ class name, which would be ScriptFSM. Initialize names an unnamed machine
// with it, so such a machine becomes BaseFSM, in its error messages too.
std::string ScriptFSM::ClassName() const {
    return MachineName().empty() ? std::string("BaseFSM") : MachineName();
}

bool ScriptFSM::IsNamed(const IState* state, const std::string& name) const {
    // Without the null test, a machine with no current state would match any unknown name, since
    // Find gives null for that too.
    return state != nullptr && state == Find(typeid(ScriptState), name);
}

// Picks the stored type from the alternative the Lua value holds. A later C++ GetVar has to ask
// for exactly that type, so a number set by a script is found as double and not as int or float.
void SetScriptVar(FsmVariable& store, const std::string& key, const Value& value) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                store.RemoveVar(key);
            } else if constexpr (std::is_same_v<V, std::int64_t>) {
                // Integers become double so that 3 and 3.0 end up under one type. Beyond 2^53 this
                // can round: 9007199254740993 is stored as 9007199254740992.
                store.SetVar<double>(key, static_cast<double>(v));
            } else {
                store.SetVar<V>(key, v);
            }
        },
        value);
}

// Tries the readable types one by one. A store entry has exactly one type, so at most one cast
// succeeds and the order of the tests does not affect the result.
Value GetScriptVar(const FsmVariable& store, const std::string& key) {
    const std::any* held = store.Find(key);
    if (held == nullptr) {
        return {};
    }
    if (const auto* b = std::any_cast<FsmVar<bool>>(held)) {
        return b->value;
    }
    if (const auto* d = std::any_cast<FsmVar<double>>(held)) {
        return d->value;
    }
    if (const auto* f = std::any_cast<FsmVar<float>>(held)) {
        return static_cast<double>(f->value);
    }
    if (const auto* i = std::any_cast<FsmVar<int>>(held)) {
        return static_cast<std::int64_t>(i->value);
    }
    if (const auto* l = std::any_cast<FsmVar<std::int64_t>>(held)) {
        return l->value;
    }
    if (const auto* s = std::any_cast<FsmVar<std::string>>(held)) {
        return s->value;
    }
    if (const auto* o =
            std::any_cast<FsmVar<platform::scene::Ref<platform::scene::Object>>>(held)) {
        return o->value;
    }
    if (const auto* r = std::any_cast<FsmVar<LuaRef>>(held)) {
        return r->value;
    }
    // A type not listed above, such as unsigned set from C++, looks the same to a script as an
    // absent key.
    return {};
}

}  // namespace core::ui::FSM

namespace {

using core::ui::FSM::BaseFSM;
using core::ui::FSM::GlobalVar;
using core::ui::FSM::ScriptFSM;
using core::ui::FSM::ScriptMachine;
using platform::lua::LuaRef;
using platform::lua::LuaTable;
using platform::lua::Value;

// Needs a handle whose fsm is not null. A const handle still yields a mutable machine, since const
// covers the pointer and not what it points to.
ScriptFSM& M(const ScriptMachine& m) {
    return *m.fsm;
}

// Scripts get empty text when there is no state, while the table properties give nil.
std::string NameOf(const core::ui::FSM::IState* state) {
    return state != nullptr ? state->StateName() : std::string();
}

}  // namespace

// Scripts know this handle as core.ui.FSM.BaseFSM. Calls that take a state name differ on an
// unknown one: ContainsState and the Is calls answer false and RemoveState does nothing, while
// GetState, ChangeState, SetCurrentState and SetInitialState throw FsmError.
WL_DECLARE_CLASS(ScriptMachine, "core.ui.FSM.BaseFSM") {
    c.Constructor<>()
        .Constructor<std::string>({"machineName"})
        .ScriptProperty(
            "MachineName", [](const ScriptMachine& m) { return M(m).MachineName(); },
            [](ScriptMachine& m, std::string name) { M(m).set_MachineName(std::move(name)); })
        .Property("CurrentState",
                  [](const ScriptMachine& m) { return ScriptFSM::TableOf(M(m).CurrentState()); })
        .Property("InitialState",
                  [](const ScriptMachine& m) { return ScriptFSM::TableOf(M(m).InitialState()); })
        .Property("NextState",
                  [](const ScriptMachine& m) { return ScriptFSM::TableOf(M(m).NextState()); })
        .Property("PreviousState",
                  [](const ScriptMachine& m) { return ScriptFSM::TableOf(M(m).PreviousState()); })
        .Property("CurrentStateName",
                  [](const ScriptMachine& m) { return NameOf(M(m).CurrentState()); })
        .Property("PreviousStateName",
                  [](const ScriptMachine& m) { return NameOf(M(m).PreviousState()); })
        .Property("updateFrequency", [](const ScriptMachine& m) { return M(m).updateFrequency(); })
        .Method("AddState",
                [](ScriptMachine& m, const std::string& name, LuaTable table) {
                    return M(m).AddState(name, std::move(table));
                },
                {"name", "state"})
        .Method("RemoveState",
                [](ScriptMachine& m, const std::string& name) { M(m).RemoveState(name); }, {"name"})
        .Method("RemoveAllStates", [](ScriptMachine& m) { M(m).RemoveAllStates(); })
        .Method("ContainsState",
                [](const ScriptMachine& m, const std::string& name) {
                    return M(m).ContainsState(name);
                },
                {"name"})
        .Method("GetState",
                [](const ScriptMachine& m, const std::string& name) { return M(m).GetState(name); },
                {"name"})
        .Method("GetStates", [](const ScriptMachine& m) { return M(m).GetStates(); })
        .Method("ChangeState",
                [](ScriptMachine& m, const std::string& name) { M(m).ChangeState(name); }, {"name"})
        .Method("GoToPreviousState", [](ScriptMachine& m) { M(m).GoToPreviousState(); })
        .Method("IsCurrentState",
                [](const ScriptMachine& m, const std::string& name) {
                    return M(m).IsCurrentState(name);
                },
                {"name"})
        .Method("IsPreviousState",
                [](const ScriptMachine& m, const std::string& name) {
                    return M(m).IsPreviousState(name);
                },
                {"name"})
        .Method("SetCurrentState",
                [](ScriptMachine& m, const std::string& name) { M(m).SetCurrentState(name); },
                {"name"})
        .Method("SetInitialState",
                [](ScriptMachine& m, const std::string& name) { M(m).SetInitialState(name); },
                {"name"})
        .Method("SetInitialStateToCurrentState",
                [](ScriptMachine& m) { M(m).SetInitialStateToCurrentState(); })
        .Method("Initialize", [](ScriptMachine& m) { M(m).Initialize(); })
        .Method("OnExecute", [](ScriptMachine& m, float deltaTime) { M(m).OnExecute(deltaTime); },
                {"deltaTime"})
        .Method("SetUpdateFrequency",
                [](ScriptMachine& m, float value) { M(m).SetUpdateFrequency(value); }, {"value"})
        .Method("SetVar",
                [](ScriptMachine& m, const std::string& key, Value value) {
                    core::ui::FSM::SetScriptVar(M(m).fsmVariable(), key, value);
                },
                {"key", "value"})
        .Method("GetVar",
                [](ScriptMachine& m, const std::string& varName) {
                    return core::ui::FSM::GetScriptVar(M(m).fsmVariable(), varName);
                },
                {"varName"})
        .Method("RemoveVar",
                [](ScriptMachine& m, const std::string& varName) { M(m).RemoveVar(varName); },
                {"varName"})
        .Method("ClearVars", [](ScriptMachine& m) { M(m).ClearVars(); })
        .Method("SetGlobalVar",
                [](ScriptMachine&, const std::string& key, Value value) {
                    // The machine argument is ignored: the value goes to the one store shared by
                    // all machines, C++ ones included, and outlives this handle.
                    core::ui::FSM::SetScriptVar(GlobalVar(), key, value);
                },
                {"key", "value"})
        .Method("GetGlobalVar",
                [](ScriptMachine&, const std::string& varName) {
                    return core::ui::FSM::GetScriptVar(GlobalVar(), varName);
                },
                {"varName"})
        .Method(
            "RemoveGlobalVar",
            [](ScriptMachine&, const std::string& varName) { BaseFSM::RemoveGlobalVar(varName); },
            {"varName"})
        .Method("ClearGlobalVar", [](ScriptMachine&) { BaseFSM::ClearGlobalVar(); })
        .Method("__eq",
                [](const ScriptMachine& a, const ScriptMachine& b) { return a.fsm == b.fsm; },
                {"other"});
}
