/*
 * Plays the part of a network socket without a network. Each fake has its own thread that runs
 * queued tasks, and these raise the session's handlers as a real receive thread would. Tests queue
 * events with Deliver, ServerClose and Fail, wait with Drain and read back what was sent. The
 * factory gives its caller a wrapper that owns the fake and keeps a shared record, through which a
 * test can reach the newest fake while its wrapper lives.
 */
#include "support/FakeWebSocket.h"

#include <stdexcept>
#include <utility>

namespace wltest {

// Shared by the factory and the wrapper. The pointer does not own the socket and becomes null when
// the wrapper goes; m guards it.
struct FakeWebSockets::Made {
    std::mutex m;
    FakeWebSocket* socket = nullptr;
};

FakeWebSocket::FakeWebSocket(std::string u, platform::io::WebSocketOptions o)
    : url(std::move(u)), options(std::move(o)), thread_([this] { Run(); }) {}

FakeWebSocket::~FakeWebSocket() {
    Stop();
}

void FakeWebSocket::SetHandlers(platform::io::WebSocketHandlers handlers) {
    const std::lock_guard lock(m_);
    handlers_ = std::move(handlers);
}

void FakeWebSocket::Open() {
    // With holdOpen the connection never completes: onOpen is not raised and Send keeps returning
    // false.
    if (holdOpen) {
        return;
    }
    Post([this] {
        {
            // Set before the handler runs, and the lock is released again, so onOpen can already
            // send.
            const std::lock_guard lock(m_);
            open_ = true;
        }
        if (handlers_.onOpen) {
            handlers_.onOpen();
        }
    });
    // Open returns only after onOpen has finished, so a test needs no wait of its own.
    Drain();
}

bool FakeWebSocket::IsOpen() const {
    const std::lock_guard lock(m_);
    return open_;
}

bool FakeWebSocket::Send(std::span<const std::uint8_t> bytes) {
    const std::lock_guard lock(m_);
    if (!open_) {
        return false;
    }
    // The span only borrows the caller's bytes, so they are copied. Frames offered while the
    // socket is not open are refused and not recorded.
    sent_.emplace_back(bytes.begin(), bytes.end());
    return true;
}

void FakeWebSocket::Close(std::uint16_t, std::string_view) {
    // The socket counts as closed but its thread lives on, so a test can still raise events after
    // the close.
    if (keepRaising) {
        const std::lock_guard lock(m_);
        open_ = false;
        closed_ = true;
        return;
    }
    Stop();
}

void FakeWebSocket::Stop() {
    {
        const std::lock_guard lock(m_);
        open_ = false;
        closed_ = true;
        stop_ = true;
    }
    cv_.notify_all();
    // Joined after the lock is released, because Run needs it to see stop_ and finish. A later
    // call finds nothing to join, so the destructor may follow Close.
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool FakeWebSocket::closed() const {
    const std::lock_guard lock(m_);
    return closed_;
}

void FakeWebSocket::Deliver(std::vector<std::uint8_t> frame) {
    // The lambda is mutable so that the frame can be moved on to the handler instead of copied.
    Post([this, frame = std::move(frame)]() mutable {
        if (handlers_.onBinary) {
            handlers_.onBinary(std::move(frame));
        }
    });
}

void FakeWebSocket::DeliverText(const std::string& text) {
    (void)text;  // no handler for text frames: nothing is raised
}

void FakeWebSocket::ServerClose(std::uint16_t code, const std::string& reason) {
    Post([this, code, reason] {
        {
            const std::lock_guard lock(m_);
            // closed_ is left alone, because it records only a close made from this side.
            open_ = false;
        }
        if (handlers_.onClosed) {
            handlers_.onClosed(code, reason);
        }
    });
}

void FakeWebSocket::Fail(platform::io::WebSocketError error) {
    Post([this, error = std::move(error)] {
        {
            const std::lock_guard lock(m_);
            open_ = false;
        }
        if (handlers_.onError) {
            handlers_.onError(error);
        }
    });
}

// Waits until the queue is empty and the running task has returned; busy_ is needed because that
// task has already left the queue. Calling this from a handler would wait for itself. A stop ends
// the wait too, since the remaining tasks are dropped.
void FakeWebSocket::Drain() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return stop_ || (tasks_.empty() && !busy_); });
}

std::vector<std::vector<std::uint8_t>> FakeWebSocket::sent() const {
    const std::lock_guard lock(m_);
    return sent_;
}

void FakeWebSocket::Post(std::function<void()> task) {
    {
        const std::lock_guard lock(m_);
        // After a stop no thread is left to run the task, so it is dropped.
        if (stop_) {
            return;
        }
        tasks_.push_back(std::move(task));
    }
    cv_.notify_all();
}

void FakeWebSocket::Run() {
    std::unique_lock lock(m_);
    while (true) {
        cv_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
        // Checked before the queue, so tasks still waiting at a stop are discarded rather than
        // run.
        if (stop_) {
            tasks_.clear();
            cv_.notify_all();
            return;
        }
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
        // The tasks take m_ themselves, and handlers call back into the socket, so the lock must
        // not be held here.
        lock.unlock();
        task();
        lock.lock();
        busy_ = false;
        // One condition variable serves both this loop and Drain, hence notify_all.
        cv_.notify_all();
    }
}

// Creates the fake, files its record and returns the owning wrapper. Any scheme other than ws or
// wss throws before anything is recorded.
std::unique_ptr<platform::io::WebSocket> FakeWebSockets::Make(
    std::string_view url, platform::io::WebSocketOptions options) {
    if (!url.starts_with("ws://") && !url.starts_with("wss://")) {
        throw std::invalid_argument("not a WebSocket URL: " + std::string(url));
    }
    auto socket = std::make_unique<FakeWebSocket>(std::string(url), std::move(options));
    // The flags are copied now, so changing them on the factory affects only sockets made later.
    socket->holdOpen = holdOpen;
    socket->keepRaising = keepRaising;
    auto made = std::make_shared<Made>();
    made->socket = socket.get();
    made_.push_back(made);
    // The session owns the socket; wrap it so its end clears the record.
    struct Owned final : platform::io::WebSocket {
        Owned(std::unique_ptr<FakeWebSocket> s, std::shared_ptr<Made> r, FakeWebSockets& f)
            : socket(std::move(s)), record(std::move(r)), factory(f) {}
        // Closes first, then clears the record so that last() gives null. With keepRaising the
        // fake moves to the factory instead of being destroyed, so its thread can raise events
        // after the session has let go. The factory must therefore outlive its wrappers.
        ~Owned() override {
            socket->Close(1000, {});
            {
                const std::lock_guard lock(record->m);
                record->socket = nullptr;
            }
            if (socket->keepRaising) {
                factory.lingering_.push_back(std::move(socket));
            }
        }
        void SetHandlers(platform::io::WebSocketHandlers h) override {
            socket->SetHandlers(std::move(h));
        }
        void Open() override { socket->Open(); }
        bool IsOpen() const override { return socket->IsOpen(); }
        bool Send(std::span<const std::uint8_t> b) override { return socket->Send(b); }
        void Close(std::uint16_t c, std::string_view r) override { socket->Close(c, r); }
        std::unique_ptr<FakeWebSocket> socket;
        std::shared_ptr<Made> record;
        FakeWebSockets& factory;
    };
    return std::make_unique<Owned>(std::move(socket), std::move(made), *this);
}

// Null when no socket was made yet, and also when the newest one's wrapper is gone; it does not
// fall back to an older one.
FakeWebSocket* FakeWebSockets::last() const {
    if (made_.empty()) {
        return nullptr;
    }
    const std::lock_guard lock(made_.back()->m);
    return made_.back()->socket;
}

// Counts every socket made so far, since records stay in the list after their sockets end.
int FakeWebSockets::made() const {
    return static_cast<int>(made_.size());
}

}  // namespace wltest
