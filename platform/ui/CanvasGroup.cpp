/*
 * Works out what the enabled canvas groups on an object and its ancestors add up to: whether it
 * can be hit, whether it can be used, and its combined alpha. The three queries share one upward
 * walk and store nothing between calls. The class is then registered for Lua.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace platform::ui {

namespace {
// Visits go's own group before its ancestors'. A group that ignores its parents is itself still
// visited, then ends the walk. A null go visits nothing, so callers keep their starting value.
template <class F>
void ForEachGroup(const scene::GameObject* go, F&& f) {
    for (const scene::Transform* t = go != nullptr ? go->transform() : nullptr; t != nullptr;
         t = t->parent()) {
        auto* group = t->gameObject()->GetComponent<CanvasGroup>();
        if (group != nullptr && group->enabled()) {
            if (!f(*group) || group->ignoreParentGroups) {
                return;
            }
        }
    }
}
}  // namespace

bool CanvasGroup::AllowsRaycasts(const scene::GameObject* go) {
    bool allowed = true;
    ForEachGroup(go, [&](const CanvasGroup& g) {
        allowed = g.blocksRaycasts;
        // Stopping at the first refusal keeps a parent's true from overwriting it.
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::AllowsInteraction(const scene::GameObject* go) {
    bool allowed = true;
    ForEachGroup(go, [&](const CanvasGroup& g) {
        allowed = g.interactable;
        return allowed;
    });
    return allowed;
}

// Alphas of 0.5 on go and 0.5 on its parent give 0.25.
float CanvasGroup::EffectiveAlpha(const scene::GameObject* go) {
    float alpha = 1;
    ForEachGroup(go, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

}  // namespace platform::ui

using platform::ui::CanvasGroup;
WL_DECLARE_CLASS(CanvasGroup, "platform.ui.CanvasGroup") {
    c.Base<platform::scene::Behaviour>()
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
        .StaticMethod("AllowsRaycasts", &CanvasGroup::AllowsRaycasts, {"go"})
        .StaticMethod("AllowsInteraction", &CanvasGroup::AllowsInteraction, {"go"})
        .StaticMethod("EffectiveAlpha", &CanvasGroup::EffectiveAlpha, {"go"});
}
