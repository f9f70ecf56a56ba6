#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io/WebSocket.h"
#include "platform/io/WebSocketUrl.h"

namespace platform::io {

// Reads a variable of the environment; none when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The proxy for url as curl picks it, the environment read through lookup (tests give
// their own): https_proxy / HTTPS_PROXY for wss, http_proxy / HTTP_PROXY for ws, none
// when no_proxy / NO_PROXY lists the host (comma list of names or suffixes, "*" for all).
// A proxy URL other than [http://][user[:password]@]host[:port] is ignored.
std::optional<WebSocketProxy> ProxyForUrl(const WebSocketUrl& url, const EnvironmentLookup& lookup);

// Percent-decodes user info ("%40" -> "@"); a broken escape is kept as it stands.
std::string PercentDecode(std::string_view text);

}  // namespace platform::io
