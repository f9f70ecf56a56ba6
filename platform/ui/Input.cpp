/*
 * Answers script polls for touches, mouse and keys by forwarding them to the input source of the
 * current event system. The system is looked up anew on each poll, so nothing is cached here; the
 * declarations at the end expose the calls to scripts.
 */
#include "platform/ui/Input.h"

#include "platform/lua/ClassBuilder.h"
#include "platform/ui/EventSystem.h"

namespace platform::ui {

namespace {
// Null without a current event system. The pointer leads into that system, so use it at once and
// don't store it.
const InputSource* Source() {
    EventSystem* es = EventSystem::current();
    return es != nullptr ? &es->input() : nullptr;
}
}  // namespace

int Input::touchCount() {
    const InputSource* in = Source();
    return in != nullptr ? in->touchCount() : 0;
}

// An index out of range gives a default Touch, which reads as finger 0 in phase Began, so check
// touchCount first.
Touch Input::GetTouch(int index) {
    const InputSource* in = Source();
    return in != nullptr ? in->GetTouch(index) : Touch{};
}

bool Input::GetMouseButton(int button) {
    const InputSource* in = Source();
    return in != nullptr && in->GetMouseButton(button);
}

math::Vector3 Input::mousePosition() {
    const InputSource* in = Source();
    return in != nullptr ? math::Vector3(in->pointerPosition()) : math::Vector3{};
}

bool Input::GetKey(const std::string& name) {
    const InputSource* in = Source();
    return in != nullptr && in->GetKey(name);
}

}  // namespace platform::ui

using platform::ui::Input;
using platform::ui::Touch;

// The phase numbers repeat the TouchPhase enum and must change together with it.
WL_DECLARE_CLASS(Touch, "platform.ui.Touch") {
    c.Field("fingerId", &Touch::fingerId)
        .Field("position", &Touch::position)
        .Field("deltaPosition", &Touch::deltaPosition)
        .Field("phase", &Touch::phase)
        .Enum("TouchPhase",
              {{"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4}});
}
WL_DECLARE_CLASS(Input, "platform.ui.Input") {
    c.StaticProperty("touchCount", &Input::touchCount)
        .StaticProperty("mousePosition", &Input::mousePosition)
        .StaticProperty("touchSupported", &Input::touchSupported)
        .StaticMethod("GetTouch", &Input::GetTouch, {"index"})
        .StaticMethod("GetMouseButton", &Input::GetMouseButton, {"button"})
        .StaticMethod("GetKey", &Input::GetKey, {"name"});
}
