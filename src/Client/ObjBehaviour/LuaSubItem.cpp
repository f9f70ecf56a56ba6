/*
 * Registers LuaSubItem with Lua as a Behaviour, exposing its bind list and its two text fields.
 */
#include "Client/ObjBehaviour/LuaSubItem.h"

#include "platform/lua/ClassBuilder.h"

using Client::ObjBehaviour::LuaSubItem;

WL_DECLARE_CLASS(LuaSubItem, "Client.ObjBehaviour.LuaSubItem") {
    c.Base<platform::scene::Behaviour>()
        .Field("bindObjs", &LuaSubItem::bindObjs)
        .Field("luaFile", &LuaSubItem::luaFile)
        .Field("field", &LuaSubItem::field);
}
