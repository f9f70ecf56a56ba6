// The state machine as scripts use it: a machine made in Lua with Lua tables as states,
// run through the real runtime.
#include <gtest/gtest.h>

#include <string>

#include "core/ui/FSM/ScriptFSM.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "support/LuaCases.h"

namespace {

using wltest::LuaExpressionCase;

// A door with three table states; every step is written to the journal j.
constexpr const char* kDoor = R"(
local FSM = core.ui.FSM.BaseFSM
j = {}
local function state(name)
    return {
        Initialize = function(self, m) j[#j + 1] = "init " .. name end,
        Enter = function(self, m) j[#j + 1] = "enter " .. name .. " of " .. m.MachineName end,
        Exit = function(self, m) j[#j + 1] = "exit " .. name end,
        Execute = function(self, m) j[#j + 1] = "execute " .. name end,
    }
end
function take() local s = table.concat(j, ", ") j = {} return s end
closed, open, locked = state("Closed"), state("Open"), state("Locked")
door = FSM("Door")
door:AddState("Closed", closed)
door:AddState("Open", open)
door:AddState("Locked", locked)
door:SetInitialState("Closed")
door:Initialize()
r.init = take()
door:ChangeState("Open")
r.change = take()
r.previous = tostring(door:IsPreviousState("Closed")) .. " " .. door.PreviousStateName
door:GoToPreviousState()
r.back = take()
r.current = door.CurrentStateName
r.currentTable = tostring(door.CurrentState == closed)
r.same = tostring(door:AddState("Open", {}) == open)
r.states = #door:GetStates()
r.missing = err(function() door:ChangeState("Ajar") end)
r.afterMissing = door.CurrentStateName .. " " .. door.PreviousStateName

door:SetUpdateFrequency(0.5)
door:SetUpdateFrequency(-1)
local at = {}
for i = 1, 7 do
    door:OnExecute(0.2)
    if take() ~= "" then at[#at + 1] = i end
end
r.executed = table.concat(at, " ")

r.removeCurrent = err(function() door:RemoveState("Closed") end)
door:RemoveState("Locked")
r.removed = tostring(door:ContainsState("Locked")) .. " " .. #door:GetStates()

-- a change asked for inside Enter is refused; from Execute it is made
open.Enter = function(self, m) m:ChangeState("Closed") end
r.insideEnter = err(function() door:ChangeState("Open") end)
r.afterInside = door.CurrentStateName
open.Enter = nil
closed.Execute = function(self, m) m:ChangeState("Open") end
door:OnExecute(1)
r.fromExecute = door.CurrentStateName

door:RemoveAllStates()
r.cleared = tostring(door.InitialState) .. " " .. tostring(door.CurrentState) .. " " .. #door:GetStates()

local bare = FSM()
bare:AddState("Only", {})
local ok, e = pcall(bare.Initialize, bare)
r.noInitial = tostring(ok) .. " " .. tostring(tostring(e):match("\nBaseFSMInitial state not specified%.\tSpecify"))
)";

// Each test gets its own Lua state, so globals such as j and door do not carry over from one test
// to the next.
class ScriptFSMLuaTest : public ::testing::Test {
  protected:
    platform::loop::Player player;
    platform::lua::LuaState lua;
};

// The script does all its work first and stores the outcomes in r; the expressions in the table
// just read them. The result helpers go in front because the script uses r and err without
// defining them.
TEST_F(ScriptFSMLuaTest, AScriptMachineRunsTableStates) {
    // Some rows rest on finer rules. "currentTable" and "same" compare identity: the machine hands
    // back the very table it was given, and adding "Open" again returns the first table and
    // ignores the new one. "executed" follows from waiting 0.5 in steps of 0.2, which reaches 0.6
    // at step 3 and again at step 6, with the -1 ignored. "afterInside" is Open because the
    // machine has already moved when Enter raises, unlike a failing Exit. "noInitial" shows the
    // name that a machine gets when none is passed.
    wltest::ExpectLuaCases(
        lua, std::string(wltest::kResultHelpers) + kDoor,
        {
            {"init", "r.init", "init Closed, init Open, init Locked, enter Closed of Door"},
            {"change", "r.change", "exit Closed, enter Open of Door"},
            {"previous", "r.previous", "true Closed"},
            {"back", "r.back", "exit Open, enter Closed of Door"},
            {"current", "r.current", "Closed"},
            {"currentTable", "r.currentTable", "true"},
            {"same", "r.same", "true"},
            {"states", "r.states", "3"},
            {"missing", "r.missing", "the machine Door holds no state Ajar"},
            {"afterMissing", "r.afterMissing", "Closed Open"},
            {"executed", "r.executed", "3 6"},
            {"removeCurrent", "r.removeCurrent",
             "the machine Door cannot remove its current state Closed"},
            {"removed", "r.removed", "false 2"},
            {"insideEnter", "r.insideEnter:match('ChangeState was called inside Enter or Exit')",
             "ChangeState was called inside Enter or Exit"},
            {"afterInside", "r.afterInside", "Open"},
            {"fromExecute", "r.fromExecute", "Open"},
            {"cleared", "r.cleared", "nil nil 0"},
            {"noInitial", "r.noInitial", "false \nBaseFSMInitial state not specified.\tSpecify"},
        });
}

// Values come back as they went in: the table is the same object, and false counts as a value,
// while setting nil removes the variable.
TEST_F(ScriptFSMLuaTest, VariablesKeepTheirLuaValues) {
    // The expressions use the script's locals a, b and t, so they have to be compiled in the same
    // chunk as the script. Rows that remove or clear a variable stand after those that read it;
    // keep that order when adding rows. "global" and "globalCleared" set through one machine and
    // read or clear through the other, which shows the shared store, while "own" shows that
    // ordinary variables are not shared.
    wltest::ExpectLuaCases(
        lua, std::string(wltest::kResultHelpers) + R"(
local FSM = core.ui.FSM.BaseFSM
local a, b = FSM("A"), FSM("B")
local t = { 1, 2 }
a:SetVar("hp", 12)
a:SetVar("name", "north")
a:SetVar("flag", false)
a:SetVar("list", t)
a:SetGlobalVar("day", 3)
)",
        {
            {"number", "a:GetVar('hp')", "12"},
            {"text", "a:GetVar('name')", "north"},
            {"flag", "a:GetVar('flag')", "false"},
            {"table", "a:GetVar('list') == t", "true"},
            {"own", "tostring(b:GetVar('hp'))", "nil"},
            {"global", "b:GetGlobalVar('day')", "3"},
            {"removed", "(function() a:RemoveVar('hp') return tostring(a:GetVar('hp')) end)()",
             "nil"},
            {"nilRemoves",
             "(function() a:SetVar('name', nil) return tostring(a:GetVar('name')) end)()", "nil"},
            {"cleared", "(function() a:ClearVars() return tostring(a:GetVar('flag')) end)()",
             "nil"},
            {"globalCleared",
             "(function() b:ClearGlobalVar() return tostring(a:GetGlobalVar('day')) end)()", "nil"},
        });
}

// A machine built directly in C++ has no Lua object to pass on, so Enter receives nil as its
// second argument.
TEST_F(ScriptFSMLuaTest, AMachineMadeInCppRunsTableStatesWithoutAMachineArgument) {
    // The argument is stored through tostring, because assigning a plain nil would leave seen
    // empty and hide that Enter ran. The table defines Enter alone, so the machine has to cope
    // with the other steps being absent.
    lua.DoString(
        "seen = {} idle = { Enter = function(self, m) seen[#seen + 1] = tostring(m) end }");
    // A local, so it is destroyed before the fixture's Lua state, which holds the table it refers
    // to.
    core::ui::FSM::ScriptFSM fsm;
    fsm.AddState("Idle", platform::lua::LuaTable(lua.Get("idle")));
    fsm.SetInitialState("Idle");
    fsm.Initialize();
    // One call of Enter gives "nil"; two would give "nil,nil".
    lua.DoString("r = table.concat(seen, ',')");
    // Makes sure that r is the text "nil" and not a nil value, for which lua_tostring would return
    // a null pointer.
    EXPECT_EQ(lua.Get("r").type(), LUA_TSTRING);
    lua_getglobal(lua.L(), "r");
    EXPECT_STREQ(lua_tostring(lua.L(), -1), "nil");
    lua_pop(lua.L(), 1);
    // The same default name that a script machine gets when it is made without one.
    EXPECT_EQ(fsm.MachineName(), "BaseFSM");
}

}  // namespace
