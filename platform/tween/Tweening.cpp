/*
 * Keeps and steps the tweens. Each is a Core in a numbered slot, and a Tween handle is a slot
 * index plus a generation that Find checks before a call reaches the Core. Create adds a Core, the
 * handle's setters change it in place, and each Update walks the tweens in the order they were
 * made, advances delay, position and loops, and passes the eased progress to the plugin. Callbacks
 * run in the middle of this and may make or kill tweens, so freed storage waits until the
 * outermost Busy guard ends. The shared state has no lock.
 */
#include "platform/tween/Tweening.h"

#include <cmath>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/Log.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenRunner.h"

namespace platform::tween {
namespace {

struct Settings {
    bool initialized = false;
    bool recycle = false;
    bool safe = true;
};

Settings& GetSettings() {
    static Settings settings;
    return settings;
}

struct Core {
    TweenPlugin plugin;
    float duration = 0;
    float delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Tweening::kDefaultEase;
    bool ignoreTimeScale = false;
    bool recyclable = false;
    bool autoKill = true;
    // Tells a tween that never had a target from one whose target is gone; the reference alone
    // reads empty in both cases.
    bool hasTarget = false;
    scene::Ref<const scene::Object> target;
    std::function<void()> onStart, onUpdate, onComplete, onKill;

    // From here on the fields are the run's progress; those above are its configuration.
    float delayElapsed = 0;
    float position = 0;
    // Also the zero-based index of the loop being run: it stays at loops - 1 during and after the
    // last one.
    int completedLoops = 0;
    bool started = false;
    bool playing = true;
    bool complete = false;
};

struct Slot {
    // Starts at 1 because generation 0 marks a handle that never pointed at a tween.
    std::uint32_t generation = 1;
    bool inUse = false;
    // Held by pointer so that a Core keeps its address when a callback makes a tween and slots_
    // grows. A Slot reference has no such guarantee and must not be used after a callback.
    std::unique_ptr<Core> core;
};

// Every tween lives in a slot; a handle names the slot and the generation it was made
// in, so a handle to a killed tween never reaches the slot's next tween.
class Manager {
    // Storage freed while callbacks run is reused only once they have all returned.
    class Busy {
      public:
        explicit Busy(Manager& m) : m_(m) { ++m_.depth_; }
        ~Busy() {
            // Guards nest: a Release inside Step takes the depth from 1 to 2 and back to 1, so
            // nothing is flushed until Step itself ends. The destructor also runs when a callback
            // throws.
            if (--m_.depth_ == 0) {
                m_.Flush();
            }
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

      private:
        Manager& m_;
    };

  public:
    // Returns null for a default handle, a released slot or an older generation. The pointer is
    // good only until the tween's storage is flushed, so callers look it up anew for each call.
    Core* Find(std::uint32_t slot, std::uint32_t generation) {
        if (generation == 0 || slot >= slots_.size()) {
            return nullptr;
        }
        Slot& s = slots_[slot];
        return s.inUse && s.generation == generation ? s.core.get() : nullptr;
    }

    std::pair<std::uint32_t, std::uint32_t> Add(TweenPlugin plugin, float duration) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[index];
        // A free slot that still has a Core is a pooled one, so taking it lowers the pool count.
        if (s.core) {
            --pooled_;
            *s.core = Core{};
        } else {
            s.core = std::make_unique<Core>();
        }
        s.inUse = true;
        Core& c = *s.core;
        c.plugin = std::move(plugin);
        // NaN, infinite and negative durations become 0, which completes on the first step after
        // the delay unless the loops are endless.
        c.duration = std::isfinite(duration) && duration > 0 ? duration : 0;
        c.recyclable = GetSettings().recycle;
        // The generation is stored too, so an entry left from the slot's previous tween is not
        // taken for the new one.
        order_.emplace_back(index, s.generation);
        return {index, s.generation};
    }

    // Ends the tween in this slot; its storage is reused only after the current
    // callbacks have returned.
    void Release(std::uint32_t index, bool callOnKill) {
        Slot& s = slots_[index];
        if (!s.inUse) {
            return;
        }
        // The kill callback is taken out and the generation raised before it runs, so handles
        // already read inactive inside it and killing the tween again there does nothing.
        std::function<void()> onKill = callOnKill ? std::move(s.core->onKill) : nullptr;
        s.inUse = false;
        ++s.generation;
        // Skips 0 when the counter wraps, as Find rejects that generation.
        if (s.generation == 0) {
            s.generation = 1;
        }
        // Must come before the slot is queued: if this is the outermost guard, its end flushes the
        // queue just after the callback returns.
        const Busy busy(*this);
        pendingFree_.push_back(index);
        Invoke(onKill);
    }

    void Step(float deltaTime, float unscaledDeltaTime) {
        const Busy busy(*this);
        const std::size_t count = order_.size();  // tweens made during the step wait
        for (std::size_t i = 0; i < count; ++i) {
            // Copied, not referenced, because a callback that makes a tween can reallocate order_.
            // Entries are removed only in Flush, so index i stays valid during the walk.
            const auto [index, generation] = order_[i];
            Slot& s = slots_[index];
            // A tween killed earlier in this step keeps its entry until the flush.
            if (!s.inUse || s.generation != generation) {
                continue;
            }
            StepOne(index, s.core->ignoreTimeScale ? unscaledDeltaTime : deltaTime);
        }
    }

    // Jumps to the end whatever the delay or pause state. The guard keeps the Core allocated even
    // if a callback kills the tween on the way.
    void Finish(std::uint32_t index) {
        const Busy busy(*this);
        Core& c = *slots_[index].core;
        const std::uint32_t generation = slots_[index].generation;
        // A tween completed before its first step still gets the plugin's begin and the start
        // callback ahead of its first apply.
        if (!c.started) {
            Start(c);
        }
        // Goes to the last loop, which decides the end value for Yoyo and Incremental. Endless
        // tweens have no last loop and end the current one.
        if (c.loops >= 0) {
            c.completedLoops = std::max(c.loops - 1, 0);
        }
        c.position = c.duration;
        Apply(c, true);
        if (Alive(index, generation)) {
            Completed(index);
        }
    }

    template <class Pred>
    int KillWhere(Pred pred, bool complete) {
        int killed = 0;
        const Busy busy(*this);
        for (std::uint32_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].inUse && pred(*slots_[i].core)) {
                ++killed;
                if (complete) {
                    // Finish already releases an auto-kill tween, so the generation is kept to
                    // release only one that is still there. Either way it is counted once.
                    const std::uint32_t generation = slots_[i].generation;
                    Finish(i);
                    if (!Alive(i, generation)) {
                        continue;
                    }
                }
                Release(i, true);
            }
        }
        return killed;
    }

    // Drops the tweens without their kill callbacks, unlike KillWhere.
    void Clear() {
        for (std::uint32_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].inUse) {
                Release(i, false);
            }
        }
    }

    int active() const {
        int n = 0;
        for (const auto& s : slots_) {
            n += s.inUse ? 1 : 0;
        }
        return n;
    }
    int pooled() const { return pooled_; }

  private:
    // Asked after callbacks, which may have killed the tween. The generation matters as well as
    // inUse, since the slot can serve another tween later.
    bool Alive(std::uint32_t index, std::uint32_t generation) const {
        return slots_[index].inUse && slots_[index].generation == generation;
    }

    // In safe mode a failing callback is logged instead of ending the frame.
    static void Invoke(const std::function<void()>& callback) {
        if (!callback) {
            return;
        }
        if (!GetSettings().safe) {
            callback();
            return;
        }
        // Only std::exception is caught; outside safe mode the callback's exception goes on to the
        // caller.
        try {
            callback();
        } catch (const std::exception& e) {
            log::Warning(std::string("tween callback failed: ") + e.what());
        }
    }

    // begin runs before the start callback and outside Invoke, so its exception reaches the caller
    // of Start.
    void Start(Core& c) {
        c.started = true;
        if (c.plugin.begin) {
            c.plugin.begin();
        }
        Invoke(c.onStart);
    }

    void Apply(Core& c, bool finished) {
        // A zero duration counts as the end and avoids dividing by 0.
        const float t = finished || c.duration <= 0 ? 1.0f : c.position / c.duration;
        const int loop = c.completedLoops;
        // Odd loops run backwards, so a Yoyo tween of 2 loops finishes with loop = 1 and linear
        // progress 1 - 1 = 0, back at the start value.
        const bool backward = c.loopType == LoopType::Yoyo && loop % 2 == 1;
        float progress = Evaluate(c.ease, backward ? 1 - t : t);
        if (c.loopType == LoopType::Incremental) {
            // The third loop has loop = 2, so halfway through it linear progress is 2.5 and the
            // plugin gets a value beyond 1.
            progress += static_cast<float>(loop);
        }
        if (c.plugin.apply) {
            c.plugin.apply(progress);
        }
        Invoke(c.onUpdate);
    }

    void Completed(std::uint32_t index) {
        Core& c = *slots_[index].core;
        const std::uint32_t generation = slots_[index].generation;
        // Set before the callback, so there the handle reads complete and Play cannot restart it.
        c.complete = true;
        c.playing = false;
        Invoke(c.onComplete);
        // The callback may have killed the tween or changed its auto kill, so both are read
        // afresh.
        if (Alive(index, generation) && slots_[index].core->autoKill) {
            Release(index, true);
        }
    }

    void StepOne(std::uint32_t index, float dt) {
        const std::uint32_t generation = slots_[index].generation;
        Core& c = *slots_[index].core;
        if (!c.playing) {
            return;
        }
        // Checked before anything is applied, so the plugin is not called for a target that is
        // gone. Outside safe mode the tween runs on.
        if (c.hasTarget && !c.target && GetSettings().safe) {
            Release(index, false);
            return;
        }
        try {
            if (c.delayElapsed < c.delay) {
                c.delayElapsed += dt;
                if (c.delayElapsed < c.delay) {
                    return;
                }
                // The time beyond the delay counts towards the run: with delay 0.5, 0.4 waited and
                // a step of 0.2, about 0.1 is left for position.
                dt = c.delayElapsed - c.delay;
            }
            if (!c.started) {
                Start(c);
                if (!Alive(index, generation)) {
                    return;
                }
            }
            c.position += dt;
            bool finished = false;
            // Handled apart because the loop below would never end with a duration of 0. With
            // endless loops such a tween applies its end value on every step and does not finish.
            if (c.duration <= 0) {
                finished = c.loops >= 0;
                if (finished) {
                    c.completedLoops = std::max(c.loops - 1, 0);
                }
            } else {
                // A long step can pass several loops: duration 1, 3 loops, position 2.2 leaves
                // position 0.2 in the loop with index 2. The last loop is not subtracted; it sets
                // finished and Apply uses 1.
                while (c.position >= c.duration) {
                    if (c.loops >= 0 && c.completedLoops + 1 >= c.loops) {
                        finished = true;
                        break;
                    }
                    c.position -= c.duration;
                    ++c.completedLoops;
                }
            }
            Apply(c, finished);
            if (finished && Alive(index, generation)) {
                Completed(index);
            }
        } catch (const std::exception& e) {
            // In safe mode an exception from the plugin, which Invoke does not wrap, ends this
            // tween only and without its kill callback; the other tweens still step.
            if (!GetSettings().safe) {
                throw;
            }
            log::Warning(std::string("tween stopped: ") + e.what());
            if (Alive(index, generation)) {
                Release(index, false);
            }
        }
    }

    void Flush() {
        for (const std::uint32_t index : pendingFree_) {
            Slot& s = slots_[index];
            if (s.inUse) {
                continue;
            }
            // A recyclable Core stays with its slot for the next Add; otherwise the memory is
            // freed and only the slot is reused.
            if (s.core && s.core->recyclable) {
                *s.core = Core{};  // drops the captured state now
                ++pooled_;
            } else {
                s.core.reset();
            }
            free_.push_back(index);
        }
        pendingFree_.clear();
        // Drops the entries of released tweens in one pass and keeps the rest in order.
        std::erase_if(order_, [this](const std::pair<std::uint32_t, std::uint32_t>& e) {
            return !Alive(e.first, e.second);
        });
    }

    std::vector<Slot> slots_;
    // Slot and generation in the order the tweens were made, which is the order Step runs them;
    // slot numbers do not give it, as slots are reused.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order_;
    std::vector<std::uint32_t> free_;
    // Released slots that Add must not take yet; Flush moves them to free_.
    std::vector<std::uint32_t> pendingFree_;
    int depth_ = 0;
    // Free slots that still hold a Core.
    int pooled_ = 0;
};

Manager& GetManager() {
    static Manager manager;
    return manager;
}

Core* CoreOf(std::uint32_t slot, std::uint32_t generation) {
    return GetManager().Find(slot, generation);
}

// The tweens run in the player's frames through one persistent behaviour per world.
void EnsureRunner() {
    static scene::Ref<TweenRunner> runner;
    // Tested at each Create, so a runner is made again after the last one is gone. Without a
    // player none is made, and a later Create tries again.
    if (runner || loop::Player::CurrentOrNull() == nullptr) {
        return;
    }
    scene::World& world = scene::World::Current();
    scene::GameObject* go = scene::GameObject::Create(
        "[Tweening]", scene::GameObject::TransformKind::Plain, &world.dontDestroyOnLoadScene());
    runner = go->AddComponent<TweenRunner>();
}

}  // namespace

void Tweening::Init(bool recycleAllByDefault, bool useSafeMode) {
    // May be called again later: the recycle default is copied into each tween as it is made,
    // while safe mode is read at every use and so affects running tweens too.
    GetSettings() = {true, recycleAllByDefault, useSafeMode};
}
bool Tweening::initialized() {
    return GetSettings().initialized;
}
bool Tweening::recycleAllByDefault() {
    return GetSettings().recycle;
}
bool Tweening::useSafeMode() {
    return GetSettings().safe;
}

Tween Tweening::Create(TweenPlugin plugin, float duration) {
    EnsureRunner();
    const auto [slot, generation] = GetManager().Add(std::move(plugin), duration);
    return Tween(slot, generation);
}

Tween Tweening::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                   float duration) {
    return To<float>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweening::To(std::function<void(float)> setter, float startValue, float endValue,
                   float duration) {
    TweenPlugin plugin;
    plugin.apply = [setter = std::move(setter), startValue, endValue](float progress) {
        // Progress is not limited to 0 to 1: from 10 to 20, a progress of 1.5 sets 25, as
        // overshooting curves and Incremental loops need.
        setter(startValue + (endValue - startValue) * progress);
    };
    return Create(std::move(plugin), duration);
}

void Tweening::Update(float deltaTime, float unscaledDeltaTime) {
    GetManager().Step(deltaTime, unscaledDeltaTime);
}

int Tweening::KillAll(bool complete) {
    return GetManager().KillWhere([](const Core&) { return true; }, complete);
}

int Tweening::Kill(const scene::Object* target, bool complete) {
    if (target == nullptr) {
        return 0;
    }
    return GetManager().KillWhere(
        [target](const Core& c) { return c.hasTarget && c.target.get() == target; }, complete);
}

void Tweening::Clear() {
    GetManager().Clear();
}

int Tweening::TotalActiveTweens() {
    return GetManager().active();
}

int Tweening::TotalPooledTweens() {
    return GetManager().pooled();
}

// The handle.

#define WL_TWEEN_CORE(name)                  \
    Core* name = CoreOf(slot_, generation_); \
    if (name == nullptr) {                   \
        return *this;                        \
    }

bool Tween::IsActive() const {
    return CoreOf(slot_, generation_) != nullptr;
}

bool Tween::IsPlaying() const {
    const Core* c = CoreOf(slot_, generation_);
    return c != nullptr && c->playing;
}

bool Tween::IsComplete() const {
    const Core* c = CoreOf(slot_, generation_);
    return c != nullptr && c->complete;
}

Tween& Tween::SetDelay(float seconds) {
    // On an inactive handle the macro returns from the setter at once, so a chain of calls goes on
    // harmlessly.
    WL_TWEEN_CORE(c);
    c->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    WL_TWEEN_CORE(c);
    // Any negative count becomes -1, and 0 becomes 1, so a limited tween has at least one run.
    c->loops = loops < 0 ? -1 : std::max(loops, 1);
    c->loopType = type;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    WL_TWEEN_CORE(c);
    c->ease = ease;
    return *this;
}

Tween& Tween::SetTarget(const scene::Object* target) {
    WL_TWEEN_CORE(c);
    // Null takes the target away, so the tween no longer depends on any object.
    c->hasTarget = target != nullptr;
    c->target = target;
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    WL_TWEEN_CORE(c);
    c->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetRecyclable(bool recyclable) {
    WL_TWEEN_CORE(c);
    c->recyclable = recyclable;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    WL_TWEEN_CORE(c);
    c->autoKill = autoKill;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    WL_TWEEN_CORE(c);
    c->onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    WL_TWEEN_CORE(c);
    c->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    WL_TWEEN_CORE(c);
    c->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    WL_TWEEN_CORE(c);
    c->onKill = std::move(callback);
    return *this;
}

#undef WL_TWEEN_CORE

void Tween::Pause() {
    if (Core* c = CoreOf(slot_, generation_)) {
        c->playing = false;
    }
}

void Tween::Play() {
    // A completed tween kept by SetAutoKill(false) stays at its end.
    if (Core* c = CoreOf(slot_, generation_); c != nullptr && !c->complete) {
        c->playing = true;
    }
}

void Tween::Complete() {
    if (CoreOf(slot_, generation_) != nullptr) {
        GetManager().Finish(slot_);
    }
}

void Tween::Kill(bool complete) {
    if (CoreOf(slot_, generation_) == nullptr) {
        return;
    }
    if (complete) {
        GetManager().Finish(slot_);
        // Finish may have released the tween through auto kill or a callback. Release looks only
        // at the slot and not the generation, so the handle is checked again first.
        if (CoreOf(slot_, generation_) == nullptr) {
            return;
        }
    }
    GetManager().Release(slot_, true);
}

}  // namespace platform::tween
