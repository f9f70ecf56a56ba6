#pragma once

#include <any>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/ui/FSM/FsmVar.h"

namespace core::ui::FSM {

// Named variables of any type. A key holds one value of one type; asking for it as
// another type reads none.
class FsmVariable {
  public:
    // Replaces an earlier value of key, of whatever type.
    template <class T>
    void SetVar(const std::string& key, T value) {
        fsmVars_.insert_or_assign(key, std::any(FsmVar<T>{std::move(value)}));
    }
    // The variable, or null when key is absent or holds another type. The pointer stays
    // valid until the key is removed or replaced.
    template <class T>
    FsmVar<T>* GetVar(const std::string& varName) {
        const auto it = fsmVars_.find(varName);
        return it == fsmVars_.end() ? nullptr : std::any_cast<FsmVar<T>>(&it->second);
    }
    template <class T>
    const FsmVar<T>* GetVar(const std::string& varName) const {
        const auto it = fsmVars_.find(varName);
        return it == fsmVars_.end() ? nullptr : std::any_cast<FsmVar<T>>(&it->second);
    }
    // The stored value whatever its type, for callers that look at the type themselves.
    const std::any* Find(const std::string& varName) const {
        const auto it = fsmVars_.find(varName);
        return it == fsmVars_.end() ? nullptr : &it->second;
    }
    void RemoveVar(const std::string& varName) { fsmVars_.erase(varName); }
    void ClearVars() { fsmVars_.clear(); }
    std::size_t size() const { return fsmVars_.size(); }

  private:
    std::unordered_map<std::string, std::any> fsmVars_;
};

// The store every machine shares, made on first use.
FsmVariable& GlobalVar();

}  // namespace core::ui::FSM
