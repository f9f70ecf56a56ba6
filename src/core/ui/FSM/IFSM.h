/*
 * Declares the calls that can be made on a machine without knowing its concrete class; the state
 * getters return plain pointers, null where no such state is set.
 */
#pragma once

#include <string>

namespace core::ui::FSM {

class IState;

// What a state sees of its machine.
class IFSM {
  public:
    virtual ~IFSM() = default;

    virtual void RemoveAllStates() = 0;
    virtual const std::string& MachineName() const = 0;
    virtual void set_MachineName(std::string name) = 0;
    virtual IState* CurrentState() const = 0;
    virtual IState* InitialState() const = 0;
    virtual IState* NextState() const = 0;
    virtual IState* PreviousState() const = 0;

    virtual void GoToPreviousState() = 0;
    virtual void Initialize() = 0;
    virtual void OnExecute(float deltaTime) = 0;
    virtual void SetInitialStateToCurrentState() = 0;
};

}  // namespace core::ui::FSM
