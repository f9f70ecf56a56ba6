/*
 * Turns the engine's logger on or off with one flag.
 */
#include "core/gameutil/Util.h"
#include "platform/log/Log.h"

namespace core::gameutil {

void Util::SetDebugState(bool state) {
    platform::log::Logger::Engine().SetEnabled(state);
}

}  // namespace core::gameutil
