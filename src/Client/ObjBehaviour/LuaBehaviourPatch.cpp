/*
 * Forwards each engine callback of the component to the Lua value held in the field of matching
 * name. Scripts reach these fields through the registration at the end. Each callback reads its
 * field when it runs, so a function can be set, swapped or removed between calls.
 */
#include "Client/ObjBehaviour/LuaBehaviourPatch.h"

#include "core/ui/LuaFunctionField.h"
#include "platform/lua/ClassBuilder.h"

namespace Client::ObjBehaviour {

using core::ui::CallIfFunction;

void LuaBehaviourPatch::Awake() {
    CallIfFunction(awake);
}
void LuaBehaviourPatch::Start() {
    CallIfFunction(start);
}
void LuaBehaviourPatch::Update() {
    CallIfFunction(update);
}
void LuaBehaviourPatch::FixedUpdate() {
    CallIfFunction(fixedUpdate);
}
void LuaBehaviourPatch::LateUpdate() {
    CallIfFunction(lateUpdate);
}
void LuaBehaviourPatch::OnEnable() {
    CallIfFunction(onEnable);
}
void LuaBehaviourPatch::OnDisable() {
    CallIfFunction(onDisable);
}
void LuaBehaviourPatch::OnDestroy() {
    CallIfFunction(onDestroy);
}

}  // namespace Client::ObjBehaviour

using Client::ObjBehaviour::LuaBehaviourPatch;
// A function stored after the engine has already run the matching callback is not called
// retroactively; this matters most for awake and start.
WL_DECLARE_CLASS(LuaBehaviourPatch, "Client.ObjBehaviour.LuaBehaviourPatch") {
    c.Base<platform::scene::Behaviour>()
        .WL_LUA_FUNCTION_FIELD(LuaBehaviourPatch, awake)
        .WL_LUA_FUNCTION_FIELD(LuaBehaviourPatch, start)
        .WL_LUA_FUNCTION_FIELD(LuaBehaviourPatch, update)
        .WL_LUA_FUNCTION_FIELD(LuaBehaviourPatch, fixedUpdate)
        .WL_LUA_FUNCTION_FIELD(LuaBehaviourPatch, lateUpdate)
        .WL_LUA_FUNCTION_FIELD(LuaBehaviourPatch, onEnable)
        .WL_LUA_FUNCTION_FIELD(LuaBehaviourPatch, onDisable)
        .WL_LUA_FUNCTION_FIELD(LuaBehaviourPatch, onDestroy);
}
