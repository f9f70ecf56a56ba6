#pragma once

#include <stdexcept>

namespace core::ui::FSM {

// Misuse of a state machine: a state class it does not hold, no initial state, a change
// requested while a transition runs. Raised to the caller (from scripts: a Lua error).
class FsmError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

}  // namespace core::ui::FSM
