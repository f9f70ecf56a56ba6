#pragma once

#include <deque>
#include <set>
#include <string>

#include "platform/math/Vector.h"
#include "platform/ui/PointerEventData.h"

namespace platform::ui {

// Player input as the event system reads it: pointer presses, moves and releases at
// screen positions, scroll steps, keys and typed text. Tests and the runner queue input
// here; the event system hands it out in the next frame's Input stage (or at once with
// its Process).
class InputSource {
  public:
    struct Event {
        enum class Kind { Down, Move, Up, Scroll, KeyDown, KeyUp, Text } kind;
        math::Vector2 position;
        InputButton button = InputButton::Left;
        std::string text;     // the key name or the typed text
        math::Vector2 delta;  // of a scroll
    };

    void PointerDown(math::Vector2 position, InputButton button = InputButton::Left) {
        events_.push_back({Event::Kind::Down, position, button, {}, {}});
    }
    void PointerMove(math::Vector2 position) {
        events_.push_back({Event::Kind::Move, position, InputButton::Left, {}, {}});
    }
    void PointerUp(math::Vector2 position, InputButton button = InputButton::Left) {
        events_.push_back({Event::Kind::Up, position, button, {}, {}});
    }
    // A press and a release at one position.
    void Click(math::Vector2 position) {
        PointerDown(position);
        PointerUp(position);
    }
    void Scroll(math::Vector2 position, math::Vector2 delta) {
        events_.push_back({Event::Kind::Scroll, position, InputButton::Left, {}, delta});
    }
    void KeyDown(const std::string& key) {
        events_.push_back({Event::Kind::KeyDown, {}, InputButton::Left, key, {}});
    }
    void KeyUp(const std::string& key) {
        events_.push_back({Event::Kind::KeyUp, {}, InputButton::Left, key, {}});
    }
    void TypeText(const std::string& text) {
        events_.push_back({Event::Kind::Text, {}, InputButton::Left, text, {}});
    }

    bool GetKey(const std::string& key) const { return held_.contains(key); }
    bool pointerHeld() const { return pointerHeld_; }
    math::Vector2 pointerPosition() const { return pointerPosition_; }

    bool empty() const { return events_.empty(); }
    // The oldest queued event; the key and pointer state follow it.
    Event Take();

  private:
    std::deque<Event> events_;
    std::set<std::string> held_;
    bool pointerHeld_ = false;
    math::Vector2 pointerPosition_;
};

}  // namespace platform::ui
