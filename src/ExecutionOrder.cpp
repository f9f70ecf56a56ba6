// The framework's behaviours in the FixedUpdate, Update and LateUpdate passes, lower
// first; every other behaviour is at 0, in tree order. One table, so the order of the
// framework's own per-frame work is decided here and never by where objects sit.
#include "platform/scene/ExecutionOrder.h"
#include "ProjectRoot.h"
#include "platform/lua/LuaLooper.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/Canvas.h"

namespace {

using platform::scene::ExecutionOrder;

[[maybe_unused]] const bool declared = ExecutionOrder::Declare({
    // The root canvases fit the screen before anything reads their layout.
    {typeid(platform::ui::Canvas), -200},
    // The framework's own update: the manager registry, then the timers.
    {typeid(ProjectRoot), -100},
    // The scripts' Update, FixedUpdate and LateUpdate (after the Lua routines), once the
    // framework and the components have run theirs.
    {typeid(platform::lua::LuaLooper), 50},
    // Tweens step after every other Update.
    {typeid(platform::tween::TweenRunner), 100},
});

}  // namespace
