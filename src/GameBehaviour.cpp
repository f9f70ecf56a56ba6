/*
 * Registers GameBehaviour with Lua, adding nothing to its Behaviour base.
 */
#include "GameBehaviour.h"

#include "platform/lua/ClassBuilder.h"

WL_DECLARE_CLASS(GameBehaviour, "GameBehaviour") {
    c.Base<platform::scene::Behaviour>();
}
