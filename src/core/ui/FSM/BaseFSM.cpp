/*
 * Holds the states of a machine, finds them by class and name, removes them and starts the first
 * one. Hold makes the machine the owner of a state; Find and Require hand out plain pointers to
 * it, and currentState_ and the other state pointers are such pointers too. Removal therefore
 * clears them before the state is destroyed. Initialize needs an initial state, which AddStates
 * may still choose.
 */
#include "core/ui/FSM/BaseFSM.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace core::ui::FSM {

namespace {

// Sets a flag for as long as it lives, also when a state's step throws.
class FlagScope {
  public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    ~FlagScope() { flag_ = false; }

  private:
    bool& flag_;
};

// Falls back to the mangled text when demangling fails. The demangler returns memory from malloc,
// hence std::free as the deleter.
std::string Demangled(const char* mangled) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> plain(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && plain != nullptr ? std::string(plain.get()) : std::string(mangled);
}

// "a::b::Door<int>" -> "Door".
std::string SimpleName(std::string full) {
    // The template arguments go first: otherwise the last :: in Door<a::B> would be found inside
    // the brackets and leave B>.
    const auto angle = full.find('<');
    if (angle != std::string::npos) {
        full.erase(angle);
    }
    const auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace

FsmVariable& GlobalVar() {
    static FsmVariable global;
    return global;
}

std::string BaseFSM::ClassName() const {
    return SimpleName(Demangled(typeid(*this).name()));
}

IState* BaseFSM::Find(const std::type_info& type, std::string_view name) const {
    // Type identities are unique within one program, so the pointer test finds the
    // state without comparing type names; the full comparison covers the rest.
    for (const auto& held : states_) {
        if (held.type == &type && held.name == name) {
            return held.state.get();
        }
    }
    for (const auto& held : states_) {
        if (*held.type == type && held.name == name) {
            return held.state.get();
        }
    }
    return nullptr;
}

IState* BaseFSM::Require(const std::type_info& type, std::string_view name) const {
    if (IState* state = Find(type, name)) {
        return state;
    }
    const std::string what = name.empty() ? SimpleName(Demangled(type.name())) : std::string(name);
    throw FsmError("the machine " + machineName_ + " holds no state " + what);
}

// The name is copied into the state before it is moved into the list. A state that already has a
// StateName keeps it, so StateName can differ from the name Find looks for.
IState& BaseFSM::Hold(const std::type_info& type, std::string name, std::unique_ptr<IState> state) {
    state->set_Machine(this);
    if (state->StateName().empty()) {
        state->set_StateName(name.empty() ? SimpleName(Demangled(type.name())) : name);
    }
    states_.push_back(HeldState{&type, std::move(name), std::move(state)});
    return *states_.back().state;
}

void BaseFSM::ThrowInsideTransition(const char* what) const {
    throw FsmError(std::string(what) + " was called inside Enter or Exit of the machine " +
                   machineName_ + "; change states from Execute or from outside");
}

void BaseFSM::RemoveHeld(IState* state) {
    // A state that was not found arrives as null and is ignored, even during a transition.
    if (state == nullptr) {
        return;
    }
    RefuseDuringTransition("RemoveState");
    // The two differ once Execute has changed state: after A's Execute moves to B, B is current
    // and A still executing, and neither may be destroyed.
    if (state == currentState_ || state == executingState_) {
        throw FsmError("the machine " + machineName_ + " cannot remove its current state " +
                       state->StateName());
    }
    if (initialState_ == state) {
        initialState_ = nullptr;
    }
    if (previousState_ == state) {
        previousState_ = nullptr;
    }
    if (nextState_ == state) {
        nextState_ = nullptr;
    }
    std::erase_if(states_, [state](const HeldState& held) { return held.state.get() == state; });
}

void BaseFSM::RemoveAllStates() {
    RefuseDuringTransition("RemoveAllStates");
    if (executingState_ != nullptr) {
        throw FsmError("RemoveAllStates was called inside Execute of the machine " + machineName_);
    }
    currentState_ = nullptr;
    initialState_ = nullptr;
    nextState_ = nullptr;
    previousState_ = nullptr;
    states_.clear();
}

void BaseFSM::GoToPreviousState() {
    if (previousState_ == nullptr) {
        throw FsmError("the machine " + machineName_ + " has no previous state to go back to");
    }
    // ChangeStateTo makes the state being left the previous one, so two calls in a row end where
    // they began: from B with previous A, to A, then to B.
    ChangeStateTo(previousState_);
}

void BaseFSM::Initialize() {
    RefuseDuringTransition("Initialize");
    if (machineName_.empty()) {
        machineName_ = ClassName();
    }
    AddStates();
    currentState_ = initialState_;
    if (currentState_ == nullptr) {
        throw FsmError("\n" + ClassName() +
                       "Initial state not specified.\tSpecify the initial state inside the "
                       "AddStates()!!!\n");
    }
    // Set only after AddStates, which may therefore still remove states; from here until Enter
    // returns, a change or removal is refused.
    const FlagScope transition(transitioning_);
    // By index: a state's Initialize may add further states.
    for (std::size_t i = 0; i < states_.size(); ++i) {
        // Refers to the state itself, not its list entry, so it stays valid when states_ grows.
        IState& state = *states_[i].state;
        state.set_Machine(this);
        state.Initialize();
    }
    currentState_->Enter();
}

}  // namespace core::ui::FSM
