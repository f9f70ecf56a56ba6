#include "core/gameutil/AbsTimerData.h"

namespace core::gameutil {

// Anchors the vtable in one object file.
AbsTimerData::~AbsTimerData() = default;

}  // namespace core::gameutil
