/*
 * Turns queued events into the state that scripts poll. BeginFrame clears what belonged to the
 * last frame, then each Take removes one event and applies it, to the touch list for fingers or to
 * the mouse and key sets otherwise. BeginFrame has to come before the frame's Takes, or it wipes
 * the presses and releases they recorded.
 */
#include "platform/ui/InputSource.h"

#include <algorithm>

namespace platform::ui {

Touch InputSource::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        return {};
    }
    return touches_[static_cast<std::size_t>(index)];
}

void InputSource::BeginFrame() {
    pressed_.clear();
    released_.clear();
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

void InputSource::TrackTouch(const Event& e) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == e.pointerId; });
    switch (e.kind) {
        case Event::Kind::Down:
            // A finger that lifts and lands again within one frame is still listed, so its entry
            // is reused and each id appears once.
            if (it == touches_.end()) {
                touches_.push_back({e.pointerId, e.position, {}, TouchPhase::Began});
            } else {
                *it = {e.pointerId, e.position, {}, TouchPhase::Began};
            }
            break;
        case Event::Kind::Move:
            if (it != touches_.end()) {
                // Moves within a frame add up: x going from 10 to 13 and then 18 gives a delta of
                // 8.
                it->deltaPosition = it->deltaPosition + (e.position - it->position);
                it->position = e.position;
                // A finger that landed this frame stays Began even if it also moved.
                if (it->phase != TouchPhase::Began) {
                    it->phase = TouchPhase::Moved;
                }
            }
            break;
        case Event::Kind::Up:
            if (it != touches_.end()) {
                it->deltaPosition = it->deltaPosition + (e.position - it->position);
                it->position = e.position;
                it->phase = TouchPhase::Ended;
            }
            break;
        default:
            break;
    }
}

void InputSource::ReleaseAllKeys() {
    released_.insert(held_.begin(), held_.end());
    held_.clear();
}

// Call only when empty() is false, as front() on an empty deque is undefined.
InputSource::Event InputSource::Take() {
    Event e = std::move(events_.front());
    events_.pop_front();
    if (e.pointerId != kMousePointer) {
        TrackTouch(e);
        return e;
    }
    switch (e.kind) {
        case Event::Kind::Down:
            mouseButtons_.insert(static_cast<int>(e.button));
            pointerPosition_ = e.position;
            break;
        case Event::Kind::Move:
            pointerPosition_ = e.position;
            break;
        case Event::Kind::Up:
            mouseButtons_.erase(static_cast<int>(e.button));
            pointerPosition_ = e.position;
            break;
        case Event::Kind::KeyDown:
            // A repeated KeyDown for a held key inserts nothing, so it isn't a new press.
            if (held_.insert(e.text).second) {
                pressed_.insert(e.text);
            }
            break;
        case Event::Kind::KeyUp:
            // A key already let go by ReleaseAllKeys isn't recorded as released again.
            if (held_.erase(e.text) > 0) {
                released_.insert(e.text);
            }
            break;
        default:
            break;
    }
    return e;
}

}  // namespace platform::ui
