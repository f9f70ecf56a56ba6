/*
 * Gives a scene object a Lua table as its script side. OnAwake takes the class table, for a
 * singleton, or the result of calling New, stores it in self, publishes the bind list into it and
 * only then calls the script's Awake. From there on, life-cycle events, messages and OnClickEvent
 * go through CallMethod, which finds functions by name in self, while click handlers call their
 * Lua function directly. On destruction the same steps run backwards: the script's OnClose, then
 * removal of the published fields, then release of self. The end of the file registers the class
 * with Lua.
 */
#include "Client/ObjBehaviour/LuaBehaviour.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "Client/ObjBehaviour/LuaSubItem.h"
#include "LuaRuntime/LuaManager.h"
#include "core/ui/ClickListener.h"
#include "core/ui/PointerUpDownListener.h"
#include "platform/log/Log.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/Runtime.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"

namespace Client::ObjBehaviour {

namespace {
using platform::lua::Args;
using platform::lua::LuaFunction;
using platform::lua::LuaRef;
using platform::lua::LuaTable;
using platform::lua::Value;
using platform::scene::GameObject;
using platform::scene::Object;
using platform::scene::Ref;

// Whether tb[name] is the userdata of o (or of an object since destroyed, when o is gone).
bool Holds(const LuaTable& tb, const std::string& name, const Object* o) {
    lua_State* L = tb.state();
    const LuaRef field = tb.Get(name);
    // A number, table or nil that a script has since put in the field fails here, so Forget leaves
    // it in place.
    if (field.type() != LUA_TUSERDATA) {
        return false;
    }
    field.Push(L);
    const Value v = platform::lua::ReadValue(*tb.runtime(), L, -1);
    lua_pop(L, 1);
    const auto* r = std::get_if<Ref<Object>>(&v);
    return r != nullptr && r->get() == o;
}

// tb[name] as indexing sees it through tables set as __index (the usual class pattern of
// instances), without running any script code on the way.
LuaRef FindMember(const LuaTable& tb, const std::string& name) {
    lua_State* L = tb.state();
    const int top = lua_gettop(L);
    tb.Push(L);
    // An __index that is a function or nil is not a table and ends the walk with nothing found.
    // The cap of 16 tables also ends a chain that leads back to itself.
    for (int depth = 0; depth < 16 && lua_istable(L, -1); ++depth) {
        lua_pushlstring(L, name.data(), name.size());
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1)) {
            break;
        }
        lua_pop(L, 1);
        if (lua_getmetatable(L, -1) == 0) {
            // With no metatable the search is over. The nil makes the stack two higher than at the
            // start, as a hit does, so the result is made from nil.
            lua_pushnil(L);
            break;
        }
        // The stack goes from table, metatable, __index to the __index value alone, which is the
        // table of the next round. An instance without "Awake" is thus replaced by its class
        // table, where the function is looked up again.
        lua_pushliteral(L, "__index");
        lua_rawget(L, -2);
        lua_remove(L, -2);
        lua_remove(L, -2);
    }
    // Found: the table and the value are on the stack; otherwise only the last __index.
    LuaRef found = lua_gettop(L) == top + 2 ? LuaRef(*tb.runtime(), L, -1) : LuaRef();
    lua_settop(L, top);
    return found;
}

void Forget(const LuaTable& tb, const std::string& name, const Object* o) {
    // Clears the field only while it still refers to o, so a value that a script stored under the
    // same name survives.
    if (Holds(tb, name, o)) {
        tb.Set(name, Value{});
    }
}

// Drops what a bind list put into tb, descending as publishing did.
void Unpublish(const LuaTable& tb, const std::vector<BindItem>& items) {
    for (const auto& item : items) {
        Object* obj = item.obj.get();
        if (auto* sub = dynamic_cast<LuaSubItem*>(obj)) {
            // A LuaSubItem has no table of its own: bindItems put its entries straight into tb, so
            // they are taken out of tb as well.
            Unpublish(tb, sub->bindObjs);
        } else if (auto* child = dynamic_cast<LuaBehaviour*>(obj)) {
            // The child's table itself stays under item.name, because it may have been there
            // before binding. Only the fields that bindAsSubItem wrote into it are removed.
            const LuaRef subRef = tb.Get(item.name);
            if (subRef.type() == LUA_TTABLE) {
                const LuaTable sub(subRef);
                Unpublish(sub, child->bindObjs);
                Forget(sub, "transform", child->transform());
                Forget(sub, "gameObject", child->gameObject());
                Forget(sub, "lb", child);
            }
        } else if (obj != nullptr) {
            Forget(tb, item.name, obj);
        } else if (item.objArr && tb.Get(item.name).type() == LUA_TTABLE) {
            tb.Set(item.name, Value{});
        } else {
            // A bound object destroyed before its panel: its field holds a dead userdata.
            Forget(tb, item.name, nullptr);
        }
    }
}
}  // namespace

std::string LuaBehaviour::ClassName(const std::string& file) {
    // For "ui/bag/Main" the last slash is at index 6, so the result is "Main". "/Main" has its
    // only slash at index 0 and comes back whole.
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return file;
    }
    return file.substr(slash + 1);
}

void LuaBehaviour::OnAwake() {
    auto* manager = LuaRuntime::LuaManager::Instance();
    // With instantiate off no table is taken and CallMethod has nothing to call on. Such a
    // component can still publish its bind list into a parent's table through bindAsSubItem.
    if (!instantiate || manager == nullptr) {
        return;
    }
    if (luaFile.empty()) {
        platform::log::Error("luaFile is empty");
        return;
    }
    luaClass = ClassName(luaFile);
    manager->PrepareFile(luaFile);
    LuaRef found;
    // A singleton works on the class table itself; otherwise the first value that New returns
    // becomes self.
    if (singleton) {
        found = manager->GetObject(luaClass);
    } else {
        const auto made = manager->CallFunctionNoArgs(luaClass, "New");
        if (!made || made->empty()) {
            platform::log::Error("new class failed:" + luaFile);
            return;
        }
        // A first result that is not a Lua reference, such as a number, leaves found empty and is
        // reported by the type test below.
        if (const auto* ref = std::get_if<LuaRef>(&made->front())) {
            found = *ref;
        }
    }
    if (found.type() != LUA_TTABLE) {
        platform::log::Error("get class failed:" + luaFile);
        return;
    }
    self = LuaTable(found);
    // Identity goes in before the bind list, so a bind item named "transform", "gameObject" or
    // "lb" replaces the value written here. Sub items use the opposite order.
    WriteIdentity(self);
    bindItems(self, bindObjs);
    initialize = true;
    // Comes last so that the script's Awake can already use the bound fields. It receives this
    // component as an argument.
    CallMethod("Awake", {Value(Ref<Object>(this))});
}

void LuaBehaviour::WriteIdentity(const LuaTable& tb) {
    // ClearBindObjs and Unpublish remove exactly these three fields, so a field added here has to
    // be removed in both.
    tb.Set("transform", transform());
    tb.Set("gameObject", gameObject());
    tb.Set("lb", this);
}

void LuaBehaviour::bindItems(const LuaTable& tb, const std::vector<BindItem>& items) {
    for (const auto& item : items) {
        // obj takes precedence: objArr is looked at only when obj is empty. Items are written in
        // list order, so for plain objects with equal names the last one stays.
        if (Object* obj = item.obj.get()) {
            if (auto* sub = dynamic_cast<LuaSubItem*>(obj)) {
                bindItems(tb, sub->bindObjs);
            } else if (auto* child = dynamic_cast<LuaBehaviour*>(obj)) {
                LuaRef existing = tb.Get(item.name);
                // A table already under this name is kept and filled, so fields a script prepared
                // there survive. Anything else is replaced by a new table.
                if (existing.type() != LUA_TTABLE) {
                    lua_State* L = tb.state();
                    lua_newtable(L);
                    // The reference has to be taken before the pop, which removes the new table
                    // from the stack.
                    existing = LuaRef(*tb.runtime(), L, -1);
                    lua_pop(L, 1);
                    tb.Set(item.name, existing);
                }
                child->bindAsSubItem(LuaTable(existing));
            } else {
                tb.Set(item.name, obj);
            }
        } else if (item.objArr) {
            tb.Set(item.name, *item.objArr);
        }
    }
}

void LuaBehaviour::bindAsSubItem(const LuaTable& tb) {
    bindItems(tb, bindObjs);
    // Written after the child's own items, so here the identity fields win over bind items of the
    // same name. The table is filled but not stored: the child's self stays as it was.
    WriteIdentity(tb);
}

void LuaBehaviour::CallMethod(const std::string& func, const Args& args) {
    // Holds before OnAwake has succeeded and after OnDestroy, so events arriving then are dropped
    // without a log entry.
    if (!self.alive() || self.type() != LUA_TTABLE) {
        return;
    }
    const LuaRef fnRef = FindMember(self, func);
    if (fnRef.type() != LUA_TFUNCTION) {
        return;
    }
    try {
        const LuaFunction fn(fnRef);
        // Instance functions get self first, as with Lua's colon call; singleton functions do not.
        // CallMethod("OnClick", {go}) becomes OnClick(self, go) for an instance and OnClick(go)
        // for a singleton.
        if (!singleton) {
            args.empty() ? fn.Call(self) : fn.Call(self, args);
        } else {
            args.empty() ? fn.Call() : fn.Call(args);
        }
    } catch (const std::exception& e) {
        // A script error ends here as a log entry, so it does not break off the engine callback or
        // the caller that led to it.
        platform::log::Error(std::string("call method error:") + e.what());
    }
}

bool LuaBehaviour::ReceiveMessage(const std::string& name, const Args& args) {
    if (!self.alive() || self.type() != LUA_TTABLE ||
        FindMember(self, name).type() != LUA_TFUNCTION) {
        return false;
    }
    // True means that a function of this name exists, not that it succeeded: CallMethod logs a
    // script error and returns normally.
    CallMethod(name, args);
    return true;
}

std::optional<Args> LuaBehaviour::CallTipMethod(const std::string& func, const Args& args) {
    if (auto* manager = LuaRuntime::LuaManager::Instance()) {
        // Goes by class name through the manager, not through self, so no instance is handed over.
        // There is no try block here, unlike in CallMethod.
        manager->CallFunction(luaClass, func, args);
    }
    return std::nullopt;
}

bool LuaBehaviour::Register(GameObject* go) {
    // AddClick and AddSelfClick share this record, keyed by instance id. A second handler for the
    // same object is ignored and the first stays until ClearClick(go) removes the entry.
    if (go == nullptr || clickDict.contains(go->GetInstanceID())) {
        return false;
    }
    clickDict[go->GetInstanceID()] = true;
    return true;
}

void LuaBehaviour::AddClick(GameObject* go, LuaFunction luafunc, std::optional<Args> param) {
    if (!Register(go)) {
        return;
    }
    // The handler can outlive this component and is kept by another object, so it holds checked
    // references instead of raw pointers.
    const Ref<LuaBehaviour> owner(this);
    const Ref<GameObject> target(go);
    auto onClick = [owner, target, luafunc, param = std::move(param)] {
        try {
            // Without param the function gets a single nil, with an empty list it gets the clicked
            // object, and otherwise it gets the listed values.
            if (!param) {
                luafunc.Call(Value{});
            } else if (param->empty()) {
                luafunc.Call(target.get());
            } else {
                luafunc.Call(*param);
            }
        } catch (const std::exception& e) {
            platform::log::Error(std::string("click error:") + e.what());
        }
        // Looked up only after the call, because the script may have destroyed this component
        // while handling the click.
        if (auto* lb = owner.get()) {
            lb->buttons.push_back(luafunc);
        }
    };
    if (auto* button = go->GetComponent<platform::ui::Button>()) {
        // Added only when missing, so registering again after ClearClick(go) does not stack up a
        // second one.
        if (go->GetComponent<core::ui::PointerUpDownListener>() == nullptr) {
            go->AddComponent<core::ui::PointerUpDownListener>();
        }
        button->transition = platform::ui::Button::Transition::None;
        button->AddListener(std::move(onClick));
        return;
    }
    auto* listener = go->GetComponent<core::ui::ClickListener>();
    if (listener == nullptr) {
        listener = go->AddComponent<core::ui::ClickListener>();
    }
    // The listener has a separate slot for a Lua handler. It is emptied so that one set earlier
    // does not remain beside the new handler.
    listener->onClickLua = LuaRef();
    listener->onClick = [onClick = std::move(onClick)](GameObject*) { onClick(); };
}

void LuaBehaviour::AddSelfClick(GameObject* go, LuaFunction luafunc, LuaTable t) {
    if (!Register(go)) {
        return;
    }
    const Ref<LuaBehaviour> owner(this);
    const Ref<GameObject> target(go);
    auto onClick = [owner, target, luafunc, t] {
        try {
            // The function receives t and then the clicked object, which matches a method written
            // as t:func(go).
            luafunc.Call(t, target.get());
        } catch (const std::exception& e) {
            platform::log::Error(std::string("click error:") + e.what());
        }
        if (auto* lb = owner.get()) {
            lb->buttons.push_back(luafunc);
        }
    };
    if (auto* button = go->GetComponent<platform::ui::Button>()) {
        button->AddListener(std::move(onClick));
        return;
    }
    auto* listener = go->GetComponent<core::ui::ClickListener>();
    if (listener == nullptr) {
        listener = go->AddComponent<core::ui::ClickListener>();
    }
    listener->onClickLua = LuaRef();
    listener->onClick = [onClick = std::move(onClick)](GameObject*) { onClick(); };
}

void LuaBehaviour::ClearClick(GameObject* go) {
    if (go == nullptr || !clickDict.contains(go->GetInstanceID())) {
        return;
    }
    // Forgetting the id is what lets AddClick or AddSelfClick accept this object again.
    clickDict.erase(go->GetInstanceID());
    if (auto* button = go->GetComponent<platform::ui::Button>()) {
        // Removes every listener of the button, including one added by SetCloseBt, which keeps no
        // entry in clickDict.
        button->RemoveAllListeners();
    } else if (auto* listener = go->GetComponent<core::ui::ClickListener>()) {
        listener->onClick = nullptr;
        listener->onClickLua = LuaRef();
    }
}

void LuaBehaviour::ClearClick() {
    // Entries stay, empty: each reference is released here, once.
    for (auto& fn : buttons) {
        fn = LuaFunction();
    }
}

void LuaBehaviour::SetCloseBt(platform::ui::Button* button) {
    if (button == nullptr) {
        return;
    }
    const Ref<LuaBehaviour> owner(this);
    // closeAct is read at the moment of the click, so it may be set or changed after the button
    // has been wired.
    button->AddListener([owner] {
        if (auto* lb = owner.get()) {
            lb->OnClose();
        }
    });
}

void LuaBehaviour::OnClickEvent(GameObject* go) {
    CallMethod("OnClick", {Value(Ref<Object>(go))});
}

void LuaBehaviour::ClearBindObjs() {
    if (!self.alive() || self.type() != LUA_TTABLE) {
        bindObjs.clear();
        return;
    }
    // Unpublish walks bindObjs to know which fields to remove, so the list can be cleared only
    // afterwards.
    Unpublish(self, bindObjs);
    bindObjs.clear();
    Forget(self, "transform", transform());
    Forget(self, "gameObject", gameObject());
    Forget(self, "lb", this);
}

void LuaBehaviour::OnDestroy() {
    // This is the script's OnClose, not the member of that name, which runs closeAct. It goes
    // first, while the bound fields are still there for the script to use.
    CallMethod("OnClose", {});
    ClearClick();
    // Needs self, so it precedes the release below. A singleton's class table can live on after
    // this component and would otherwise keep references to dead objects.
    ClearBindObjs();
    self = LuaTable();
    platform::log::Info("~" + gameObject()->name() + " was destroy!");
}

}  // namespace Client::ObjBehaviour

using Client::ObjBehaviour::LuaBehaviour;
namespace {
using platform::lua::Args;
using platform::scene::GameObject;
// Call, ClearClick and AddClick have several forms in script. These free functions give each form
// an unambiguous address to register, and AddClick2 supplies the missing param.
void Call1(LuaBehaviour* lb, const std::string& methodName) {
    lb->Call(methodName);
}
void Call2(LuaBehaviour* lb, const std::string& methodName, bool bOn) {
    lb->Call(methodName, bOn);
}
void ClearOne(LuaBehaviour* lb, GameObject* go) {
    lb->ClearClick(go);
}
void ClearAll(LuaBehaviour* lb) {
    lb->ClearClick();
}
void AddClick2(LuaBehaviour* lb, GameObject* go, platform::lua::LuaFunction luafunc) {
    lb->AddClick(go, std::move(luafunc), std::nullopt);
}
platform::lua::LuaTable Self(const LuaBehaviour& lb) {
    return lb.GetSelf();
}
platform::lua::LuaTable SelfOf(LuaBehaviour* lb) {
    return lb->GetSelf();
}
std::size_t ButtonCount(const LuaBehaviour& lb) {
    return lb.buttons.size();
}
// A close action given by a script keeps the script's value, so reading it gives that
// value back; an action set by framework code reads as nil.
struct ScriptCloseAct {
    platform::lua::LuaFunction fn;
    void operator()() const { fn.Call(); }
};
platform::lua::LuaRef CloseActOf(const LuaBehaviour& lb) {
    // target yields null unless the stored callable is exactly a ScriptCloseAct, which is how an
    // action set from C++ is told apart.
    const auto* act = lb.closeAct.target<ScriptCloseAct>();
    return act != nullptr ? platform::lua::LuaRef(act->fn) : platform::lua::LuaRef();
}
void SetCloseAct(LuaBehaviour& lb, platform::lua::LuaRef act) {
    const int type = act.type();
    if (type == LUA_TNIL) {
        lb.closeAct = nullptr;
        return;
    }
    // Tables and userdata pass because Lua can call them through a __call metamethod. A number or
    // string throws, and the previous closeAct stays in force.
    if (type != LUA_TFUNCTION && type != LUA_TTABLE && type != LUA_TUSERDATA) {
        throw std::invalid_argument("closeAct takes a function or nil");
    }
    lb.closeAct = ScriptCloseAct{platform::lua::LuaFunction(std::move(act))};
}
}  // namespace

WL_DECLARE_CLASS(LuaBehaviour, "Client.ObjBehaviour.LuaBehaviour") {
    c.Base<platform::scene::Behaviour>()
        .Field("luaFile", &LuaBehaviour::luaFile)
        .Field("data", &LuaBehaviour::data)
        .Field("bindObjs", &LuaBehaviour::bindObjs)
        .Field("singleton", &LuaBehaviour::singleton)
        .Field("instantiate", &LuaBehaviour::instantiate)
        .Property(
            "luaClass", +[](const LuaBehaviour& lb) { return lb.luaClass; })
        .Property("tb", &Self)
        .Property("buttonCount", &ButtonCount)
        .ScriptProperty("closeAct", &CloseActOf, &SetCloseAct)
        .Method("GetSelf", &SelfOf)
        .Method("OnAwake", &LuaBehaviour::OnAwake)
        .Method("CallMethod", &LuaBehaviour::CallMethod, {"func", "args"})
        .Method("Call", &Call1, {"methodName"})
        .Method("Call", &Call2, {"methodName", "bOn"})
        .Method("CallTipMethod", &LuaBehaviour::CallTipMethod, {"func", "args"})
        .Method("AddClick", &AddClick2, {"go", "luafunc"})
        .Method("AddClick", &LuaBehaviour::AddClick, {"go", "luafunc", "param"})
        .Method("AddSelfClick", &LuaBehaviour::AddSelfClick, {"go", "luafunc", "t"})
        .Method("ClearClick", &ClearOne, {"go"})
        .Method("ClearClick", &ClearAll)
        .Method("OnClose", &LuaBehaviour::OnClose)
        .Method("SetCloseBt", &LuaBehaviour::SetCloseBt, {"button"})
        .Method("bindAsSubItem", &LuaBehaviour::bindAsSubItem, {"tb"})
        .Method("OnClick", &LuaBehaviour::OnClick)
        .Method("OnClickEvent", &LuaBehaviour::OnClickEvent, {"go"});
}
