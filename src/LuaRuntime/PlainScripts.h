#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace LuaRuntime {

// Put on the "ProjectRoot" object by the desktop runner's --dev only: the Lua runtime,
// when it is created, reads plain scripts from this folder before the installed tree.
// Not declared to scripts or templates, so neither a game nor its bundles can add it.
class PlainScripts : public platform::scene::Component {
  public:
    std::string folder;
};

}  // namespace LuaRuntime
