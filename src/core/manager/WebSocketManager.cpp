/*
 * Owns one WebSocket connection and carries its binary frames from the socket's handlers to the
 * decode queue. Handlers only append to a list under a lock; the update step takes that list,
 * wraps each frame in a pooled reader and passes it on in arrival order. Each connection has a
 * session number, and events bearing an older number are dropped, so a replaced connection cannot
 * feed the current one. Sending goes straight to the socket and needs it to be open.
 */
#include "core/manager/WebSocketManager.h"

#include <iterator>
#include <span>
#include <utility>

#include "core/gameutil/DebuggerUtil.h"
#include "core/manager/GameManager.h"
#include "core/net/NetDataReceiveManager.h"
#include "core/net/NetFrame.h"
#include "platform/io/BinaryReader.h"
#include "platform/log/Log.h"

namespace core::manager {

using gameutil::DebuggerUtil;

WebSocketManager::WebSocketManager()
    : WebSocketManager([](std::string_view url, platform::io::WebSocketOptions options) {
          return platform::io::MakeWebSocket(url, std::move(options));
      }) {}

WebSocketManager::WebSocketManager(Factory factory) : factory_(std::move(factory)) {}

// The handlers capture this object, so the connection is shut down before the members they use are
// destroyed.
WebSocketManager::~WebSocketManager() {
    Close();
}

void WebSocketManager::OnUpdate(float deltaTime) {
    (void)deltaTime;
    DispatchLuaCS();
}

void WebSocketManager::ConnectServer(const std::string& host) {
    // The old session's handlers would otherwise keep feeding the queue.
    Close();
    platform::io::WebSocketOptions options;
    options.pingInterval = std::chrono::milliseconds(1000);
    options.proxy = platform::io::WebSocketProxyFromEnvironment(host);
    std::unique_ptr<platform::io::WebSocket> socket = factory_(host, std::move(options));
    std::uint64_t session = 0;
    {
        const std::lock_guard lock(msgLock);
        // Close has already raised the number if there was a socket. From 5, closing gives 6 and
        // this gives 7, so handlers still holding 5 no longer match.
        session = ++session_;
    }
    platform::io::WebSocketHandlers handlers;
    handlers.onOpen = [this, session] { OnOpen(session); };
    handlers.onBinary = [this, session](std::vector<std::uint8_t>&& frame) {
        OnBinaryReceived(session, std::move(frame));
    };
    handlers.onClosed = [this, session](std::uint16_t code, const std::string& reason) {
        OnClosed(session, code, reason);
    };
    handlers.onError = [this, session](const platform::io::WebSocketError& error) {
        OnError(session, error);
    };
    // Handlers are set before Open so that no early event, such as the open itself, is missed.
    socket->SetHandlers(std::move(handlers));
    _webSocket = std::move(socket);
    _webSocket->Open();
    platform::log::Info("------------WebSocket Opening");
}

// True means the socket accepted the message, not that the server received it. False covers a
// missing or unopened socket as well as a refused send; nothing is queued for a later try.
bool WebSocketManager::SendMessage(const platform::io::BinaryWriter& writer) {
    if (_webSocket == nullptr || !_webSocket->IsOpen()) {
        return false;
    }
    // Only the message: the writer's buffer past it holds bytes of earlier messages.
    const std::span<const std::uint8_t> bytes = writer.written();
    if (!_webSocket->Send(bytes)) {
        return false;
    }
    if (DebuggerUtil::useLog) {
        DebuggerUtil::Log("bytes = > {0}, Length => {1}",
                          {net::FramePreview(bytes), std::to_string(bytes.size())});
    }
    return true;
}

bool WebSocketManager::IsOpen() const {
    return _webSocket != nullptr && _webSocket->IsOpen();
}

void WebSocketManager::Close() {
    if (_webSocket == nullptr) {
        return;
    }
    {
        // Frames received but not yet dispatched are discarded together with the session they
        // belong to.
        const std::lock_guard lock(msgLock);
        _pairs.clear();
        // Handlers of the old session find themselves stale from here on.
        ++session_;
    }
    // Outside the lock: a handler waiting for it must be able to finish for the
    // client's thread to be joined.
    std::unique_ptr<platform::io::WebSocket> socket = std::move(_webSocket);
    socket->Close();
}

// Runs in three steps: take the waiting frames under the lock, hand them over without it, then put
// back those that found no receiver or reader. With five frames and three spare readers, three go
// on and two wait for the next update.
void WebSocketManager::DispatchLuaCS() {
    {
        const std::lock_guard lock(msgLock);
        if (_pairs.empty()) {
            return;
        }
        // Swapping keeps the lock short, so handlers can go on adding frames during the hand-over.
        // It relies on draining_ being empty here, which the clear at the end provides.
        std::swap(_pairs, draining_);
    }
    net::NetDataReceiveManager* queue = receiver();
    std::size_t moved = 0;
    if (queue != nullptr) {
        for (; moved < draining_.size(); ++moved) {
            std::shared_ptr<platform::io::BinaryReader> reader =
                pools_.TakeSpare<platform::io::BinaryReader>();
            if (reader == nullptr) {
                break;
            }
            reader->SetSource(draining_[moved]);
            queue->AddToDecodeCmds(std::move(reader));
        }
    }
    // Without a receiver moved is still 0, so the whole batch goes back.
    if (moved < draining_.size()) {
        const std::size_t left = draining_.size() - moved;
        {
            const std::lock_guard lock(msgLock);
            // Ahead of what arrived meanwhile: arrival order is kept.
            _pairs.insert(_pairs.begin(), std::make_move_iterator(draining_.begin() + moved),
                          std::make_move_iterator(draining_.end()));
        }
        DebuggerUtil::LogWarning("{0} received frames wait for the next update",
                                 {std::to_string(left)});
    }
    // Frames that were put back have been moved from, so only their empty shells are dropped here.
    draining_.clear();
}

// Counts only the waiting list; frames that DispatchLuaCS is handing over at that moment are not
// included.
std::size_t WebSocketManager::waitingFrames() const {
    const std::lock_guard lock(msgLock);
    return _pairs.size();
}

// A receiver set on this object takes precedence over the registered one, which is looked up anew
// on each call.
net::NetDataReceiveManager* WebSocketManager::receiver() const {
    return receiver_ != nullptr ? receiver_
                                : GameManager::Instance().GetManager<net::NetDataReceiveManager>();
}

void WebSocketManager::OnOpen(std::uint64_t session) {
    const std::lock_guard lock(msgLock);
    if (Current(session)) {
        platform::log::Info("------------WebSocket Open!");
    }
}

void WebSocketManager::OnBinaryReceived(std::uint64_t session, std::vector<std::uint8_t>&& data) {
    // The session check and the append share one lock, so Close cannot slip between them and leave
    // an old frame in the cleared list.
    const std::lock_guard lock(msgLock);
    if (!Current(session)) {
        return;
    }
    if (DebuggerUtil::useLog) {
        DebuggerUtil::Log("------------WebSocket Message received: {0}", {net::FramePreview(data)});
    }
    _pairs.push_back(std::move(data));
}

// Only logs: the socket object stays in place, and frames already queued are still dispatched by
// later updates.
void WebSocketManager::OnClosed(std::uint64_t session, std::uint16_t code,
                                const std::string& message) {
    const std::lock_guard lock(msgLock);
    if (Current(session)) {
        platform::log::Info("------------WebSocket closed! Code: " + std::to_string(code) +
                            " Message: " + message);
    }
}

void WebSocketManager::OnError(std::uint64_t session, const platform::io::WebSocketError& ex) {
    const std::lock_guard lock(msgLock);
    if (!Current(session)) {
        return;
    }
    std::string detail;
    if (ex.upgradeStatus != 0) {
        detail = "Status Code from Server: " + std::to_string(ex.upgradeStatus) +
                 " and Message: " + ex.upgradeStatusText;
    }
    // The upgrade status shows up only when the error has no message of its own: status 404 with
    // text "Not Found" gives "Unknown Error Status Code from Server: 404 and Message: Not Found".
    const std::string text = !ex.message.empty() ? ex.message : "Unknown Error " + detail;
    platform::log::Error("------------WebSocket error occured: " + text);
}

}  // namespace core::manager
