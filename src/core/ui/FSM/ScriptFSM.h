#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ui/FSM/BaseFSM.h"
#include "core/ui/FSM/BaseState.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/Value.h"

namespace core::ui::FSM {

class ScriptFSM;

// A state written in Lua: a table whose Initialize, Enter, Execute and Exit functions
// (each optional) are called as methods with the machine as their argument,
// state:Enter(machine). They are looked up on every call, so a script may swap them.
class ScriptState : public BaseState {
  public:
    explicit ScriptState(platform::lua::LuaTable table) : table_(std::move(table)) {}
    const platform::lua::LuaTable& table() const { return table_; }

    void Initialize() override { Call("Initialize"); }
    void Enter() override { Call("Enter"); }
    void Execute() override { Call("Execute"); }
    void Exit() override { Call("Exit"); }

  private:
    void Call(std::string_view step) const;

    platform::lua::LuaTable table_;
};

// The machine scripts make (core.ui.FSM.BaseFSM): states are Lua tables held under a
// name, the name standing for the state's class.
class ScriptFSM : public BaseFSM, public std::enable_shared_from_this<ScriptFSM> {
  public:
    // Holds table under name unless a state of that name is held; the held table.
    platform::lua::LuaTable AddState(const std::string& name, platform::lua::LuaTable table);
    void RemoveState(const std::string& name) { RemoveHeld(Find(typeid(ScriptState), name)); }
    bool ContainsState(const std::string& name) const {
        return Find(typeid(ScriptState), name) != nullptr;
    }
    platform::lua::LuaTable GetState(const std::string& name) const;
    std::vector<platform::lua::LuaTable> GetStates() const;
    void ChangeState(const std::string& name) { ChangeStateTo(Require(typeid(ScriptState), name)); }
    void SetCurrentState(const std::string& name) {
        set_CurrentState(Require(typeid(ScriptState), name));
    }
    void SetInitialState(const std::string& name) {
        set_InitialState(Require(typeid(ScriptState), name));
    }
    bool IsCurrentState(const std::string& name) const { return IsNamed(CurrentState(), name); }
    bool IsPreviousState(const std::string& name) const { return IsNamed(PreviousState(), name); }

    // The table of a state pointer; nil for none.
    static platform::lua::LuaRef TableOf(const IState* state);

  protected:
    std::string ClassName() const override;

  private:
    bool IsNamed(const IState* state, const std::string& name) const;
};

// A Lua variable's value as the stores keep it: booleans, numbers (as double), text and
// scene objects under their own types, anything else by reference. Nil removes the key.
void SetScriptVar(FsmVariable& store, const std::string& key, const platform::lua::Value& value);
// The value of key for a script; nil when absent or of a type scripts do not read.
platform::lua::Value GetScriptVar(const FsmVariable& store, const std::string& key);

// The handle scripts hold: the machine itself, shared by every copy.
struct ScriptMachine {
    ScriptMachine() = default;
    explicit ScriptMachine(std::string machineName) {
        fsm->set_MachineName(std::move(machineName));
    }
    explicit ScriptMachine(std::shared_ptr<ScriptFSM> machine) : fsm(std::move(machine)) {}

    std::shared_ptr<ScriptFSM> fsm = std::make_shared<ScriptFSM>();
};

}  // namespace core::ui::FSM
