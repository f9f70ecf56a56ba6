#pragma once

#include <memory>

#include "platform/io/WebSocket.h"
#include "platform/io/WebSocketUrl.h"

namespace platform::io {

// The client over Boost.Beast: plain TCP for ws, OpenSSL for wss, an HTTP CONNECT
// tunnel first when options.proxy is set.
//
// Threads: Open starts one I/O thread; every handler runs on it, one at a time. Send,
// IsOpen and Close may be called from any thread. Close from outside the I/O thread
// returns once the thread has ended, so no handler runs after it; Close from inside a
// handler cannot wait for its own thread: it stops further handlers at once, the
// connection closes in the background, and the destructor joins the thread. The
// destructor run inside a handler leaves the thread to finish by itself. A handler must
// not block on a lock held by a thread that is calling Close (Close waits for it).
std::unique_ptr<WebSocket> MakeBeastWebSocket(WebSocketUrl url, WebSocketOptions options);

}  // namespace platform::io
