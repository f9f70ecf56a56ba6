#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Client/ObjBehaviour/BindItem.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/Messages.h"
#include "platform/lua/Value.h"
#include "platform/scene/Behaviour.h"

namespace platform::ui {
class Button;
}

namespace Client::ObjBehaviour {

// Turns its scene object into the body of a Lua class: binds the class table (or an
// instance of it), publishes the bind list into it and forwards the life cycle and clicks.
class LuaBehaviour : public platform::scene::Behaviour,
                     public platform::lua::ScriptMessageReceiver {
  public:
    std::string luaFile;
    std::string data;
    std::vector<BindItem> bindObjs;
    bool singleton = true;
    bool instantiate = true;
    std::string luaClass;
    std::vector<platform::lua::LuaFunction> buttons;
    std::unordered_map<platform::scene::InstanceId, bool> clickDict;
    std::function<void()> closeAct;
    static inline bool initialize = true;

    // The class name of a script path: the part after the last "/" when there is a "/"
    // after the first character, else the whole path.
    static std::string ClassName(const std::string& luaFile);

    void OnAwake();
    void CallMethod(const std::string& func, const platform::lua::Args& args);
    void Call(const std::string& methodName) { CallMethod(methodName, {}); }
    void Call(const std::string& methodName, bool bOn) { CallMethod(methodName, {bOn}); }
    // The class table's function by name; script errors reach the caller.
    std::optional<platform::lua::Args> CallTipMethod(const std::string& func,
                                                     const platform::lua::Args& args);

    void AddClick(platform::scene::GameObject* go, platform::lua::LuaFunction luafunc,
                  std::optional<platform::lua::Args> param);
    void AddSelfClick(platform::scene::GameObject* go, platform::lua::LuaFunction luafunc,
                      platform::lua::LuaTable t);
    void ClearClick(platform::scene::GameObject* go);
    void ClearClick();

    void OnClose() {
        if (closeAct) {
            closeAct();
        }
    }
    void SetCloseBt(platform::ui::Button* button);

    void bindAsSubItem(const platform::lua::LuaTable& tb);
    const platform::lua::LuaTable& GetSelf() const { return self; }
    void OnClick() { CallMethod("OnClick", {}); }
    void OnClickEvent(platform::scene::GameObject* go);
    // SendMessage reaches the class table's functions by name.
    bool ReceiveMessage(const std::string& name, const platform::lua::Args& args) override;

    platform::lua::LuaTable self;

  protected:
    void Awake() override { OnAwake(); }
    void Start() override { CallMethod("Start", {}); }
    void OnEnable() override { CallMethod("OnEnable", {}); }
    void OnDisable() override { CallMethod("OnDisable", {}); }
    void OnDestroy() override;

  private:
    void bindItems(const platform::lua::LuaTable& tb, const std::vector<BindItem>& items);
    void WriteIdentity(const platform::lua::LuaTable& tb);
    // Takes go's click: false when go is none or already taken.
    bool Register(platform::scene::GameObject* go);
    void ClearBindObjs();
};

}  // namespace Client::ObjBehaviour
