#include "platform/render/Animator.h"

#include <algorithm>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"

namespace platform::render {

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    const auto it = std::find(stateNames.begin(), stateNames.end(), stateName);
    if (it == stateNames.end() || layer < 0) {
        return;
    }
    const auto index = static_cast<std::size_t>(it - stateNames.begin());
    if (layers_.size() <= static_cast<std::size_t>(layer)) {
        layers_.resize(static_cast<std::size_t>(layer) + 1);
    }
    auto& state = layers_[static_cast<std::size_t>(layer)];
    state.name = stateName;
    state.length = index < stateLengths.size() ? stateLengths[index] : 0;
    state.normalizedTime = normalizedTime;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) {
        return {};
    }
    return layers_[static_cast<std::size_t>(layer)];
}

void Animator::Advance(float dt) {
    for (auto& state : layers_) {
        if (state.name.empty()) {
            continue;
        }
        // A clip of no length is over as soon as it starts.
        state.normalizedTime = state.length > 0 ? state.normalizedTime + dt * speed / state.length
                                                : std::max(state.normalizedTime, 1.0f);
    }
}

void Animator::Update() {
    if (auto* player = loop::Player::CurrentOrNull()) {
        Advance(static_cast<float>(player->time().deltaTime));
    }
}

}  // namespace platform::render

using platform::render::Animator;
namespace {
void Play1(Animator* self, const std::string& stateName) {
    self->Play(stateName);
}
}  // namespace
WL_DECLARE_CLASS(Animator, "platform.render.Animator") {
    c.Base<platform::scene::Behaviour>()
        .Field("stateNames", &Animator::stateNames)
        .Field("stateLengths", &Animator::stateLengths)
        .Field("speed", &Animator::speed)
        .Method("Play", &Play1, {"stateName"});
}
