/*
 * Parses the URL first, fills in the process-wide trusted certificates when the options name none,
 * and passes both on to MakeBeastWebSocket, which builds the connection object.
 */
#include "platform/io/WebSocket.h"

#include "platform/io/TlsTrust.h"
#include "platform/io/WebSocketSession.h"
#include "platform/io/WebSocketUrl.h"

namespace platform::io {

std::unique_ptr<WebSocket> MakeWebSocket(std::string_view url, WebSocketOptions options) {
    WebSocketUrl parsed = ParseWebSocketUrl(url);
    if (options.trustedCertificates.empty()) {
        options.trustedCertificates = TrustedCertificates();
    }
    return MakeBeastWebSocket(std::move(parsed), std::move(options));
}

}  // namespace platform::io
