#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/WebSocket.h"

namespace wltest {

// An in-process stand-in for the WebSocket client: like the real one it raises its
// handlers on a thread of its own, and none once Close has returned. Tests play the
// server through it (open, frames, close, errors) and read what was sent.
class FakeWebSocket final : public platform::io::WebSocket {
  public:
    FakeWebSocket(std::string url, platform::io::WebSocketOptions options);
    ~FakeWebSocket() override;

    void SetHandlers(platform::io::WebSocketHandlers handlers) override;
    void Open() override;  // opens at once, unless holdOpen is set
    bool IsOpen() const override;
    bool Send(std::span<const std::uint8_t> bytes) override;
    void Close(std::uint16_t code, std::string_view reason) override;

    // The server's side, each raised on the socket's thread.
    void Deliver(std::vector<std::uint8_t> frame);
    void DeliverText(const std::string& text);  // the client drops text frames
    void ServerClose(std::uint16_t code, const std::string& reason);
    void Fail(platform::io::WebSocketError error);
    // Waits until everything raised so far has been handled.
    void Drain();

    std::vector<std::vector<std::uint8_t>> sent() const;
    const std::string url;
    const platform::io::WebSocketOptions options;
    bool holdOpen = false;
    // A client that breaks its word: Close only marks it closed, and it goes on raising
    // handlers (for the session's own guard against a stale connection).
    bool keepRaising = false;
    bool closed() const;

  private:
    void Stop();
    void Post(std::function<void()> task);
    void Run();

    mutable std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> tasks_;
    bool busy_ = false;
    bool stop_ = false;
    bool open_ = false;
    bool closed_ = false;
    platform::io::WebSocketHandlers handlers_;
    std::vector<std::vector<std::uint8_t>> sent_;
    std::thread thread_;
};

// The factory tests hand the session: it keeps every socket it made (alive until the
// session lets it go; the pointers read null after that).
class FakeWebSockets {
  public:
    std::unique_ptr<platform::io::WebSocket> Make(std::string_view url,
                                                  platform::io::WebSocketOptions options);
    std::function<std::unique_ptr<platform::io::WebSocket>(std::string_view,
                                                           platform::io::WebSocketOptions)>
    factory() {
        return [this](std::string_view url, platform::io::WebSocketOptions options) {
            return Make(url, std::move(options));
        };
    }
    // The socket made last (null when none or destroyed).
    FakeWebSocket* last() const;
    int made() const;
    bool holdOpen = false;
    // Sockets made from now on keep raising after Close and outlive the session's hold.
    bool keepRaising = false;
    // Those sockets, once the session has let them go.
    FakeWebSocket* lingering(std::size_t index) const { return lingering_.at(index).get(); }

  private:
    struct Made;
    std::vector<std::shared_ptr<Made>> made_;
    std::vector<std::unique_ptr<FakeWebSocket>> lingering_;
    friend class FakeWebSocket;
};

}  // namespace wltest
