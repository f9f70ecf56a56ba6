#pragma once

#include <string>
#include <typeinfo>
#include <utility>

#include "core/ui/FSM/FsmError.h"
#include "core/ui/FSM/IState.h"

namespace core::ui::FSM {

// A state that does nothing until a subclass overrides its steps.
class BaseState : public IState {
  public:
    const std::string& StateName() const override { return stateName_; }
    void set_StateName(std::string name) override { stateName_ = std::move(name); }
    IFSM* Machine() const override { return machine_; }
    void set_Machine(IFSM* machine) override { machine_ = machine; }

    void Initialize() override {}
    void Enter() override {}
    void Execute() override {}
    void Exit() override {}

    // The machine as its concrete class; null without a machine. A machine of another
    // class is a misuse.
    template <class T>
    T* GetMachine() const {
        if (machine_ == nullptr) {
            return nullptr;
        }
        T* typed = dynamic_cast<T*>(machine_);
        if (typed == nullptr) {
            throw FsmError(std::string("the state's machine is not a ") + typeid(T).name());
        }
        return typed;
    }

  private:
    std::string stateName_;
    IFSM* machine_ = nullptr;
};

}  // namespace core::ui::FSM
