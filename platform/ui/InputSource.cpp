#include "platform/ui/InputSource.h"

namespace platform::ui {

InputSource::Event InputSource::Take() {
    Event e = std::move(events_.front());
    events_.pop_front();
    switch (e.kind) {
        case Event::Kind::Down:
            pointerHeld_ = true;
            pointerPosition_ = e.position;
            break;
        case Event::Kind::Move:
            pointerPosition_ = e.position;
            break;
        case Event::Kind::Up:
            pointerHeld_ = false;
            pointerPosition_ = e.position;
            break;
        case Event::Kind::KeyDown:
            held_.insert(e.text);
            break;
        case Event::Kind::KeyUp:
            held_.erase(e.text);
            break;
        default:
            break;
    }
    return e;
}

}  // namespace platform::ui
