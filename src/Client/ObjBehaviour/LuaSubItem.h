#pragma once

#include <string>
#include <vector>

#include "Client/ObjBehaviour/BindItem.h"
#include "platform/scene/Behaviour.h"

namespace Client::ObjBehaviour {

// A named group of bindings, published into the table of the LuaBehaviour that binds it.
class LuaSubItem : public platform::scene::Behaviour {
  public:
    std::vector<BindItem> bindObjs;
    std::string luaFile;
    std::string field;
};

}  // namespace Client::ObjBehaviour
