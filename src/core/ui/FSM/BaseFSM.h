#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/ui/FSM/FsmError.h"
#include "core/ui/FSM/FsmVariable.h"
#include "core/ui/FSM/IFSM.h"
#include "core/ui/FSM/IState.h"

namespace core::ui::FSM {

// A machine holding one instance of each of its state classes, moving between them with
// exit and enter notifications. Concrete machines add their states in AddStates; the owner
// calls Initialize once and then OnExecute with the frame time. Not thread-safe.
//
// States are kept in the order they were added; that is the order of GetStates and of
// their Initialize calls. A state is known by its class, and script machines also by a
// name (ScriptFSM), so a held state is found without building any text.
//
// A transition (and Initialize, which enters the first state) cannot be interrupted: a
// ChangeState, RemoveState or RemoveAllStates asked for from inside an Enter or Exit is
// refused with FsmError. From inside Execute a change is fine.
class BaseFSM : public IFSM {
  public:
    struct HeldState {
        const std::type_info* type;
        std::string name;  // empty for states known by their class alone
        std::unique_ptr<IState> state;
    };

    BaseFSM() = default;
    BaseFSM(const BaseFSM&) = delete;
    BaseFSM& operator=(const BaseFSM&) = delete;
    ~BaseFSM() override = default;

    // Drops every state and every pointer to them, the initial state's too. Refused while
    // a state's step runs, since that state would be destroyed under it.
    void RemoveAllStates() override;
    const std::string& MachineName() const override { return machineName_; }
    void set_MachineName(std::string name) override { machineName_ = std::move(name); }
    IState* CurrentState() const override { return currentState_; }
    IState* InitialState() const override { return initialState_; }
    IState* NextState() const override { return nextState_; }
    IState* PreviousState() const override { return previousState_; }
    const std::vector<HeldState>& States() const { return states_; }

    // Adds a T made with its parameterless constructor unless one is held; either way the
    // held one.
    template <class T>
    T& AddState() {
        if (IState* held = Find(typeid(T), {})) {
            return static_cast<T&>(*held);
        }
        return static_cast<T&>(Hold(typeid(T), {}, std::make_unique<T>()));
    }
    virtual void AddStates() {}
    template <class T>
    void ChangeState() {
        ChangeStateTo(RequireClass(typeid(T)));
    }
    template <class T>
    bool ContainsState() const {
        return Find(typeid(T), {}) != nullptr;
    }
    template <class T>
    T* GetCurrentState() const {
        return As<T>(currentState_);
    }
    template <class T>
    T* GetInitialState() const {
        return As<T>(initialState_);
    }
    template <class T>
    T* GetPreviousState() const {
        return As<T>(previousState_);
    }
    template <class T>
    T& GetState() const {
        return static_cast<T&>(*Require(typeid(T), {}));
    }
    // The held states that are Ts, in the order they were added.
    template <class T>
    std::vector<T*> GetStates() const {
        std::vector<T*> out;
        for (const auto& held : states_) {
            if (T* typed = dynamic_cast<T*>(held.state.get())) {
                out.push_back(typed);
            }
        }
        return out;
    }
    // Back to the state before the last change; FsmError when there is none.
    void GoToPreviousState() override;
    // Names the machine, adds its states, sets the current state to the initial one,
    // initialises every state in order and enters the current one.
    void Initialize() override;
    template <class T>
    bool IsCurrentState() const {
        return currentState_ != nullptr && typeid(*currentState_) == typeid(T);
    }
    template <class T>
    bool IsPreviousState() const {
        return previousState_ != nullptr && typeid(*previousState_) == typeid(T);
    }
    // Runs the current state's Execute when at least updateFrequency seconds have been
    // handed in since the last run.
    void OnExecute(float deltaTime) override {
        updateFrequencyTime_ += deltaTime;
        if (updateFrequency_ <= updateFrequencyTime_) {
            updateFrequencyTime_ = 0.0f;
            if (currentState_ != nullptr) {
                ExecuteCurrent();
            }
        }
    }
    // Refuses the current state (FsmError); any other pointer to the removed state is
    // cleared.
    template <class T>
    void RemoveState() {
        RemoveHeld(Find(typeid(T), {}));
    }
    template <class T>
    void SetCurrentState() {
        currentState_ = Require(typeid(T), {});
    }
    template <class T>
    void SetInitialState() {
        initialState_ = Require(typeid(T), {});
    }
    // Points the current state at the initial one, without notifications.
    void SetInitialStateToCurrentState() override { currentState_ = initialState_; }

    // Negative values are ignored.
    void SetUpdateFrequency(float value) {
        if (value >= 0.0f) {
            updateFrequency_ = value;
        }
    }
    float updateFrequency() const { return updateFrequency_; }

    template <class T>
    void SetVar(const std::string& key, T value) {
        fsmVariable_.SetVar<T>(key, std::move(value));
    }
    template <class T>
    FsmVar<T>* GetVar(const std::string& varName) {
        return fsmVariable_.GetVar<T>(varName);
    }
    void RemoveVar(const std::string& varName) { fsmVariable_.RemoveVar(varName); }
    void ClearVars() { fsmVariable_.ClearVars(); }
    FsmVariable& fsmVariable() { return fsmVariable_; }

    template <class T>
    static void SetGlobalVar(const std::string& key, T value) {
        GlobalVar().SetVar<T>(key, std::move(value));
    }
    template <class T>
    static FsmVar<T>* GetGlobalVar(const std::string& varName) {
        return GlobalVar().GetVar<T>(varName);
    }
    static void RemoveGlobalVar(const std::string& varName) { GlobalVar().RemoveVar(varName); }
    static void ClearGlobalVar() { GlobalVar().ClearVars(); }

  protected:
    // The machine's class name without namespaces, for MachineName and messages.
    virtual std::string ClassName() const;

    IState* Find(const std::type_info& type, std::string_view name) const;
    // The held state, or FsmError naming what was asked for.
    IState* Require(const std::type_info& type, std::string_view name) const;
    IState& Hold(const std::type_info& type, std::string name, std::unique_ptr<IState> state);
    void RemoveHeld(IState* state);
    // The held state of a class known by its class alone; the lookup of every typed call,
    // kept inline so a change costs a few compares.
    IState* RequireClass(const std::type_info& type) const {
        for (const auto& held : states_) {
            if (held.type == &type) {
                // Script states share one class and are told apart by name.
                return held.name.empty() ? held.state.get() : Require(type, {});
            }
        }
        return Require(type, {});
    }
    void ChangeStateTo(IState* target) {
        RefuseDuringTransition("ChangeState");
        transitioning_ = true;
        IState* const previousBefore = previousState_;
        previousState_ = currentState_;
        nextState_ = target;
        if (currentState_ != nullptr) {
            try {
                currentState_->Exit();
            } catch (...) {
                // A failed exit leaves the machine where it was.
                previousState_ = previousBefore;
                nextState_ = nullptr;
                transitioning_ = false;
                throw;
            }
        }
        currentState_ = nextState_;
        nextState_ = nullptr;
        try {
            currentState_->Enter();
        } catch (...) {
            transitioning_ = false;
            throw;
        }
        transitioning_ = false;
    }
    void set_InitialState(IState* state) { initialState_ = state; }
    void set_CurrentState(IState* state) { currentState_ = state; }

  private:
    template <class T>
    static T* As(IState* state) {
        if (state == nullptr) {
            return nullptr;
        }
        T* typed = dynamic_cast<T*>(state);
        if (typed == nullptr) {
            throw FsmError("the state " + state->StateName() + " is not of the class asked for");
        }
        return typed;
    }
    void RefuseDuringTransition(const char* what) const {
        if (transitioning_) [[unlikely]] {
            ThrowInsideTransition(what);
        }
    }
    [[noreturn]] void ThrowInsideTransition(const char* what) const;
    void ExecuteCurrent() {
        IState* const outer = executingState_;
        executingState_ = currentState_;
        try {
            currentState_->Execute();
        } catch (...) {
            executingState_ = outer;
            throw;
        }
        executingState_ = outer;
    }

    std::string machineName_;
    IState* currentState_ = nullptr;
    IState* initialState_ = nullptr;
    IState* nextState_ = nullptr;
    IState* previousState_ = nullptr;
    std::vector<HeldState> states_;
    float updateFrequency_ = 0.0f;
    float updateFrequencyTime_ = 0.0f;
    FsmVariable fsmVariable_;
    bool transitioning_ = false;
    // The state whose Execute runs: it may change away from itself, but not be removed.
    IState* executingState_ = nullptr;
};

}  // namespace core::ui::FSM
