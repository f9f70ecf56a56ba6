#pragma once

#include <string>

#include "platform/scene/Behaviour.h"

namespace Client::ObjBehaviour {

// Tells a script-side component registry about this object's life, by component name.
class CLuaComponent : public platform::scene::Behaviour {
  public:
    std::string componentName;
    bool autoCallLuaEvent = true;

  protected:
    void Awake() override;
    void Start() override { Event("Start"); }
    void OnEnable() override { Event("OnEnable"); }
    void OnDisable() override { Event("OnDisable"); }
    void OnDestroy() override { Event("OnDestroy"); }

  private:
    bool active() const { return autoCallLuaEvent && !componentName.empty(); }
    void Event(const char* name);
};

}  // namespace Client::ObjBehaviour
