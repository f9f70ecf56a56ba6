#include "platform/tween/Tweening.h"

namespace platform::tween {
namespace {
struct Settings {
    bool initialized = false;
    bool recycle = false;
    bool safe = true;
};
Settings& Get() {
    static Settings settings;
    return settings;
}
}  // namespace

void Tweening::Init(bool recycleAllByDefault, bool useSafeMode) {
    Get() = {true, recycleAllByDefault, useSafeMode};
}
bool Tweening::initialized() {
    return Get().initialized;
}
bool Tweening::recycleAllByDefault() {
    return Get().recycle;
}
bool Tweening::useSafeMode() {
    return Get().safe;
}

}  // namespace platform::tween
