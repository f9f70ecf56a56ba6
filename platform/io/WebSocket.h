#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::io {

// An HTTP proxy reached with CONNECT before the WebSocket upgrade.
struct WebSocketProxy {
    std::string host;
    std::uint16_t port = 0;
    std::string user;  // empty: no Proxy-Authorization header
    std::string password;
};

struct WebSocketError {
    std::string message;
    // The upgrade answer's status line when the server answered with something other
    // than 101; 0 and empty when no answer arrived (refused, TLS, time-out).
    int upgradeStatus = 0;
    std::string upgradeStatusText;
};

// Called on the session's I/O thread, never after Close() has returned.
struct WebSocketHandlers {
    std::function<void()> onOpen;
    std::function<void(std::vector<std::uint8_t>&& frame)> onBinary;  // text frames are dropped
    std::function<void(std::uint16_t code, const std::string& reason)> onClosed;
    std::function<void(const WebSocketError& error)> onError;
};

struct WebSocketOptions {
    std::chrono::milliseconds pingInterval{1000};  // zero: no automatic ping
    // No frame, pong or ping from the peer for this long: the session reports an error,
    // then closed, and is no longer open.
    std::chrono::milliseconds idleTimeout{2000};
    std::size_t maxFrameBytes = std::size_t{16} << 20;   // a larger incoming frame: close 1009
    std::size_t maxQueuedBytes = std::size_t{64} << 20;  // unsent bytes beyond this: close 1009
    std::optional<WebSocketProxy> proxy;                 // none: direct connection
    // PEM file of extra trusted roots for wss (the project's trusted certificates);
    // empty: the system's store only.
    std::string trustedCertificates;
    // Resolving, connecting, the proxy's tunnel, TLS and the upgrade together: past this
    // the attempt is an onError.
    std::chrono::milliseconds connectTimeout{10000};
    // After each event the I/O thread keeps polling this long before it sleeps: a reply
    // or the next Send usually comes within it, and then neither has to wake the thread
    // (a wake costs more than the round trip on a loaded device). Zero: sleep at once.
    std::chrono::microseconds busyPoll{200};
};

// One client connection (RFC 6455) with its own I/O thread, started by Open and joined by
// Close or the destructor.
class WebSocket {
  public:
    virtual ~WebSocket() = default;

    // Before Open; replacing them later is not supported.
    virtual void SetHandlers(WebSocketHandlers handlers) = 0;
    // Begins connecting and returns at once; the outcome arrives as onOpen or onError.
    virtual void Open() = 0;
    virtual bool IsOpen() const = 0;
    // Queues one binary frame with a copy of bytes; false (nothing queued) when not open.
    virtual bool Send(std::span<const std::uint8_t> bytes) = 0;
    // Sends the close frame if open, stops the I/O thread and joins it. No handler runs
    // once this returns. Safe to call twice.
    virtual void Close(std::uint16_t code = 1000, std::string_view reason = {}) = 0;
};

// url: ws://host[:port]/path or wss://...; anything else throws std::invalid_argument.
std::unique_ptr<WebSocket> MakeWebSocket(std::string_view url, WebSocketOptions options = {});

// The proxy curl would use for url (https_proxy for wss, http_proxy for ws, no_proxy
// honoured, credentials from the proxy URL's user info, percent-decoded).
std::optional<WebSocketProxy> WebSocketProxyFromEnvironment(std::string_view url);

}  // namespace platform::io
