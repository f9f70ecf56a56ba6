#pragma once

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/ui/PointerEventData.h"

namespace platform::ui {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// One finger on the screen as scripts read it in the frame.
struct Touch {
    int fingerId = 0;
    math::Vector2 position;
    math::Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// Player input as the event system reads it: pointer presses, moves and releases at
// screen positions, scroll steps, keys and typed text. The mouse is pointer -1; each
// finger is a pointer of its own (its touch id), pressed, moved and lifted on its own.
// Tests and the runner queue input here; the event system hands it out in the next
// frame's Input stage (or at once with its Process).
class InputSource {
  public:
    static constexpr int kMousePointer = -1;

    struct Event {
        enum class Kind { Down, Move, Up, Scroll, KeyDown, KeyUp, Text } kind;
        math::Vector2 position;
        InputButton button = InputButton::Left;
        std::string text;     // the key name or the typed text
        math::Vector2 delta;  // of a scroll
        int pointerId = kMousePointer;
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
    // A finger (id 0 and up) lands, moves, lifts.
    void TouchDown(int id, math::Vector2 position) {
        events_.push_back({Event::Kind::Down, position, InputButton::Left, {}, {}, id});
    }
    void TouchMove(int id, math::Vector2 position) {
        events_.push_back({Event::Kind::Move, position, InputButton::Left, {}, {}, id});
    }
    void TouchUp(int id, math::Vector2 position) {
        events_.push_back({Event::Kind::Up, position, InputButton::Left, {}, {}, id});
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
    // Pressed (went down from up) or released in this frame, by the events taken since
    // the frame began.
    bool GetKeyDown(const std::string& key) const { return pressed_.contains(key); }
    bool GetKeyUp(const std::string& key) const { return released_.contains(key); }
    // Focus lost: every held key counts as released in this frame, none stays held.
    void ReleaseAllKeys();
    // The mouse (pointer -1) as the mouse-style calls gave it.
    bool pointerHeld() const { return !mouseButtons_.empty(); }
    bool GetMouseButton(int button) const { return mouseButtons_.contains(button); }
    math::Vector2 pointerPosition() const { return pointerPosition_; }

    // The fingers on the screen this frame, in the order they landed; a lifted finger
    // stays for the frame it lifted in (phase Ended).
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The touch at index (0 to touchCount - 1); a default touch outside.
    Touch GetTouch(int index) const;

    // A new frame: lifted fingers go, the others stand still until they move.
    void BeginFrame();

    bool empty() const { return events_.empty(); }
    // The oldest queued event; the key, pointer and touch state follow it.
    Event Take();

  private:
    void TrackTouch(const Event& e);

    std::deque<Event> events_;
    std::set<std::string> held_;
    std::set<std::string> pressed_;   // this frame
    std::set<std::string> released_;  // this frame
    std::set<int> mouseButtons_;
    math::Vector2 pointerPosition_;
    std::vector<Touch> touches_;
};

}  // namespace platform::ui
