#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/scene/Behaviour.h"

namespace platform::render {

// What an animator layer is playing: the state's name, its clip length and how far it
// is, in clip lengths (1 = the clip's end; more for a looping clip that went round).
struct AnimatorStateInfo {
    std::string name;
    float length = 0;
    float normalizedTime = 0;
    bool IsName(const std::string& n) const { return name == n; }
};

// A small animator: named states with their clip lengths and a current state per layer,
// whose normalised time advances with game time.
class Animator : public scene::Behaviour {
  public:
    std::vector<std::string> stateNames;
    std::vector<float> stateLengths;  // seconds, by stateNames index
    float speed = 1;

    // Starts the state on the layer from normalizedTime; an unknown state is ignored.
    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // Advances every layer by dt seconds.
    void Advance(float dt);

    // Named parameters scripts set for the states to read; one never set reads as 0 or
    // false. A trigger stays set until ResetTrigger (no transitions consume it here).
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value) { ints_[name] = value; }
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name) { triggers_.insert(name); }
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }
    bool IsTriggerSet(const std::string& name) const { return triggers_.contains(name); }

  protected:
    void Update() override;

  private:
    std::vector<AnimatorStateInfo> layers_;
    std::unordered_map<std::string, float> floats_;
    std::unordered_map<std::string, bool> bools_;
    std::unordered_map<std::string, int> ints_;
    std::unordered_set<std::string> triggers_;
};

}  // namespace platform::render
