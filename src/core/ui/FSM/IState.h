#pragma once

#include <string>

namespace core::ui::FSM {

class IFSM;

// One state of a machine. The machine owns its states and sets Machine when it adds or
// initialises them.
class IState {
  public:
    virtual ~IState() = default;

    virtual const std::string& StateName() const = 0;
    virtual void set_StateName(std::string name) = 0;
    virtual IFSM* Machine() const = 0;
    virtual void set_Machine(IFSM* machine) = 0;

    virtual void Initialize() = 0;
    virtual void Enter() = 0;
    virtual void Execute() = 0;
    virtual void Exit() = 0;
};

}  // namespace core::ui::FSM
