/*
 * Tracks which named state each layer is in and how far it has run, and exposes this to scripts.
 * Play fills a slot in layers_, Update passes the player's frame time to Advance, and
 * GetCurrentAnimatorStateInfo hands out a copy of the slot. The named parameters are stored apart
 * from this and affect neither Play nor Advance.
 */
#include "platform/render/Animator.h"

#include <algorithm>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"

namespace platform::render {

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    // The first match wins when a name occurs twice, and its index also selects the clip length.
    const auto it = std::find(stateNames.begin(), stateNames.end(), stateName);
    if (it == stateNames.end() || layer < 0) {
        return;
    }
    const auto index = static_cast<std::size_t>(it - stateNames.begin());
    // Lower layers created along the way stay unnamed: playing on layer 2 of a fresh animator
    // makes three slots, of which 0 and 1 are empty.
    if (layers_.size() <= static_cast<std::size_t>(layer)) {
        layers_.resize(static_cast<std::size_t>(layer) + 1);
    }
    // The reference is taken after the resize, which may move the elements.
    auto& state = layers_[static_cast<std::size_t>(layer)];
    state.name = stateName;
    // The length is copied now, so later changes to stateLengths take effect at the next Play. A
    // missing length counts as 0.
    state.length = index < stateLengths.size() ? stateLengths[index] : 0;
    state.normalizedTime = normalizedTime;
}

// A negative or unused layer gives an empty name and zeros. The result is a snapshot and does not
// advance.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) {
        return {};
    }
    return layers_[static_cast<std::size_t>(layer)];
}

void Animator::Advance(float dt) {
    for (auto& state : layers_) {
        // An unnamed layer has length 0 and would otherwise jump to 1 as if a clip had finished.
        if (state.name.empty()) {
            continue;
        }
        // A clip of no length is over as soon as it starts.
        state.normalizedTime = state.length > 0 ? state.normalizedTime + dt * speed / state.length
                                                : std::max(state.normalizedTime, 1.0f);
    }
}

float Animator::GetFloat(const std::string& name) const {
    const auto it = floats_.find(name);
    // find is used because operator[] would insert the missing name and cannot be called in a
    // const method.
    return it != floats_.end() ? it->second : 0.0f;
}

bool Animator::GetBool(const std::string& name) const {
    const auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

int Animator::GetInteger(const std::string& name) const {
    const auto it = ints_.find(name);
    return it != ints_.end() ? it->second : 0;
}

void Animator::Update() {
    // Without a current player there is no frame time, so the layers keep their positions.
    if (auto* player = loop::Player::CurrentOrNull()) {
        Advance(static_cast<float>(player->time().deltaTime));
    }
}

}  // namespace platform::render

using platform::render::Animator;
namespace {
// Function pointers do not carry default arguments, so this wrapper supplies layer 0 and time 0
// through the C++ call.
void Play1(Animator* self, const std::string& stateName) {
    self->Play(stateName);
}
}  // namespace
using platform::render::AnimatorStateInfo;
WL_DECLARE_CLASS(AnimatorStateInfo, "platform.render.AnimatorStateInfo") {
    c.Field("name", &AnimatorStateInfo::name)
        .Field("length", &AnimatorStateInfo::length)
        .Field("normalizedTime", &AnimatorStateInfo::normalizedTime)
        .Method("IsName", &AnimatorStateInfo::IsName, {"name"});
}

// Play is registered once for each argument count, matching the defaults of the C++ method.
WL_DECLARE_CLASS(Animator, "platform.render.Animator") {
    c.Base<platform::scene::Behaviour>()
        .Field("stateNames", &Animator::stateNames)
        .Field("stateLengths", &Animator::stateLengths)
        .Field("speed", &Animator::speed)
        .Method("Play", &Play1, {"stateName"})
        .Method("Play",
                +[](Animator* self, const std::string& stateName, int layer) {
                    if (self != nullptr) {
                        self->Play(stateName, layer);
                    }
                },
                {"stateName", "layer"})
        .Method("Play",
                +[](Animator* self, const std::string& stateName, int layer, float normalizedTime) {
                    if (self != nullptr) {
                        self->Play(stateName, layer, normalizedTime);
                    }
                },
                {"stateName", "layer", "normalizedTime"})
        .Method("GetCurrentAnimatorStateInfo", &Animator::GetCurrentAnimatorStateInfo,
                {"layerIndex"})
        .Method("SetFloat", &Animator::SetFloat, {"name", "value"})
        .Method("GetFloat", &Animator::GetFloat, {"name"})
        .Method("SetBool", &Animator::SetBool, {"name", "value"})
        .Method("GetBool", &Animator::GetBool, {"name"})
        .Method("SetInteger", &Animator::SetInteger, {"name", "value"})
        .Method("GetInteger", &Animator::GetInteger, {"name"})
        .Method("SetTrigger", &Animator::SetTrigger, {"name"})
        .Method("ResetTrigger", &Animator::ResetTrigger, {"name"})
        .Method("IsTriggerSet", &Animator::IsTriggerSet, {"name"});
}
