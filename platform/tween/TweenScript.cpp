// What scripts see of a running tween: the handle the tween helpers return.
#include "platform/lua/ClassBuilder.h"
#include "platform/tween/Tween.h"

using platform::tween::Tween;

namespace {
// A pointer to Tween::Kill carries no default argument, so the call without arguments needs a
// function of its own.
void KillNow(Tween& t) {
    t.Kill();
}
void KillAndComplete(Tween& t, bool complete) {
    t.Kill(complete);
}
// Scripts give only the count, so the loop type is set to Restart by the default argument.
Tween& SetLoopCount(Tween& t, int loops) {
    return t.SetLoops(loops);
}
}  // namespace

WL_DECLARE_CLASS(Tween, "platform.tween.Tween") {
    // Kill is bound twice, without and with the complete argument. Equality compares slot and
    // generation, so two handles are equal when they name the same tween.
    c.Method("IsActive", &Tween::IsActive)
        .Method("IsPlaying", &Tween::IsPlaying)
        .Method("IsComplete", &Tween::IsComplete)
        .Method("SetDelay", &Tween::SetDelay, {"seconds"})
        .Method("SetLoops", &SetLoopCount, {"loops"})
        .Method("SetUpdate", &Tween::SetUpdate, {"ignoreTimeScale"})
        .Method("SetAutoKill", &Tween::SetAutoKill, {"autoKill"})
        .Method("OnComplete", &Tween::OnComplete, {"callback"})
        .Method("Pause", &Tween::Pause)
        .Method("Play", &Tween::Play)
        .Method("Complete", &Tween::Complete)
        .Method("Kill", &KillNow)
        .Method("Kill", &KillAndComplete, {"complete"})
        .Method("__eq", +[](const Tween& a, const Tween& b) { return a == b; }, {"other"});
}
