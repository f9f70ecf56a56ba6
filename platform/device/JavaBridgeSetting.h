#pragma once

#include <memory>
#include <string_view>

#include "platform/device/JavaBridge.h"

namespace platform::io {
class Settings;
}

namespace platform::device {

// The setting that asks for a JVM: its class path (the stand-in Java side, or the
// application's classes). Unset or empty: no Java, the desktop's bridge.
inline constexpr std::string_view kJavaBridgeSetting = "javaBridge";

// The bridge the settings ask for. A JVM that cannot start is logged and the desktop's
// bridge is used instead.
std::shared_ptr<JavaBridge> MakeJavaBridge(const platform::io::Settings& settings);

}  // namespace platform::device
