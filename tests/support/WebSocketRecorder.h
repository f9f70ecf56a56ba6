#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/io/WebSocket.h"

namespace wltest {

// Keeps what a WebSocket's handlers report, for a test to wait on (every wait bounded).
class WebSocketRecorder {
  public:
    struct Closed {
        std::uint16_t code;
        std::string reason;
    };

    // extra runs after recording, inside the handler (e.g. to close from there).
    platform::io::WebSocketHandlers Handlers(std::function<void(const char*)> extra = {}) {
        platform::io::WebSocketHandlers h;
        h.onOpen = [this, extra] {
            Record("open", [&] { ++opens; });
            if (extra)
                extra("open");
        };
        h.onBinary = [this, extra](std::vector<std::uint8_t>&& frame) {
            Record("binary", [&] { frames.push_back(std::move(frame)); });
            if (extra)
                extra("binary");
        };
        h.onClosed = [this, extra](std::uint16_t code, const std::string& reason) {
            Record("closed", [&] { closed = Closed{code, reason}; });
            if (extra)
                extra("closed");
        };
        h.onError = [this, extra](const platform::io::WebSocketError& error) {
            Record("error", [&] { errors.push_back(error); });
            if (extra)
                extra("error");
        };
        return h;
    }

    // Waits until done() holds (checked under the lock) or timeout passes.
    bool WaitFor(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, done);
    }
    bool WaitOpen() {
        return WaitFor([&] { return opens > 0 || !errors.empty(); }) && opens > 0;
    }
    bool WaitEnded() {
        return WaitFor([&] { return closed.has_value() || !errors.empty(); });
    }

    // Snapshots, under the lock.
    template <class F>
    auto Read(F&& f) {
        const std::lock_guard lock(mutex);
        return f();
    }

    std::mutex mutex;
    int opens = 0;
    int calls = 0;
    std::vector<std::vector<std::uint8_t>> frames;
    std::optional<Closed> closed;
    std::vector<platform::io::WebSocketError> errors;
    std::vector<std::string> order;  // handler names as they ran

  private:
    template <class F>
    void Record(const char* name, F&& f) {
        {
            const std::lock_guard lock(mutex);
            ++calls;
            order.emplace_back(name);
            f();
        }
        changed.notify_all();
    }
    std::condition_variable changed;
};

}  // namespace wltest
