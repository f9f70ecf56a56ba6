/*
 * Connects a scene object to the Lua code named by componentName. Awake first passes the game
 * object along with the AddComponent call and then sends the "Awake" event through the same
 * LuaManager. Without a manager, or while the component is not active, the calls are skipped.
 */
#include "Client/ObjBehaviour/CLuaComponent.h"

#include "LuaRuntime/LuaManager.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"

namespace Client::ObjBehaviour {

using platform::lua::Value;

void CLuaComponent::Awake() {
    if (auto* lua = LuaRuntime::LuaManager::Instance(); lua != nullptr && active()) {
        lua->CallFunction("AddComponent", componentName,
                          {Value(platform::scene::Ref<platform::scene::Object>(gameObject()))});
    }
    // Comes after AddComponent so that the object is handed over before its first event. Event
    // tests active() again, because the script may have changed it.
    Event("Awake");
}

// Identifies the object by its instance id, widened to 64 bits, rather than passing the object
// itself.
void CLuaComponent::Event(const char* name) {
    if (auto* lua = LuaRuntime::LuaManager::Instance(); lua != nullptr && active()) {
        lua->CallFunction("CallTableFunc", componentName,
                          {Value(static_cast<std::int64_t>(gameObject()->GetInstanceID())),
                           Value(std::string(name))});
    }
}

}  // namespace Client::ObjBehaviour

using Client::ObjBehaviour::CLuaComponent;
WL_DECLARE_CLASS(CLuaComponent, "Client.ObjBehaviour.CLuaComponent") {
    c.Base<platform::scene::Behaviour>()
        .Field("componentName", &CLuaComponent::componentName)
        .Field("autoCallLuaEvent", &CLuaComponent::autoCallLuaEvent);
}
