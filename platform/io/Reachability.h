#pragma once

#include <optional>
#include <string_view>

#include "platform/loop/Application.h"

namespace platform::io {

// What the desktop reports when nothing is configured: a local area network when some
// interface other than loopback is up, otherwise none.
loop::NetworkReachability DetectReachability();

// Reads "none", "lan" or "mobile".
std::optional<loop::NetworkReachability> ParseReachability(std::string_view text);

}  // namespace platform::io
