#pragma once

#include <string>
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

  protected:
    void Update() override;

  private:
    std::vector<AnimatorStateInfo> layers_;
};

}  // namespace platform::render
