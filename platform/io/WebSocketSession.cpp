/*
 * Runs a client WebSocket on its own I/O thread, over plain TCP or TLS. BeastWebSocket is the
 * caller's side: it starts and joins the thread and passes requests to a Core by posting to its
 * io_context. Connection does the network work as a chain of callbacks: resolve, connect, optional
 * proxy tunnel, optional TLS, upgrade, then reads, writes, pings and idle checks. Callers share
 * just the send queue, the handler set and a few flags with the I/O thread, under the core's
 * mutex. Whichever path wins Finish() closes the socket and reports the end, and the thread ends
 * once no work is left.
 */
#include "platform/io/WebSocketSession.h"

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include <openssl/evp.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "platform/io/WebSocketTls.h"
#include "platform/log/Log.h"

namespace platform::io {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

// Masked client frames are written through a buffer of this size; Beast's 4 KiB default
// costs a socket write per 4 KiB of a large frame.
constexpr std::size_t kWriteBufferBytes = 64 * 1024;

// How long our close frame waits for the peer's answer (and for queued frames to leave).
constexpr auto kCloseWait = std::chrono::milliseconds(1000);

// Codes a close frame may carry (RFC 6455 7.4); 1005, 1006 and 1015 only describe closes.
bool SendableCloseCode(std::uint16_t code) {
    // 1004 is left out too, because it is reserved. So 1000 and 3000 pass, while 1005 fails and
    // TryClose sends a close frame without a status.
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) ||
           (code >= 3000 && code <= 4999);
}

// A close frame's reason fits in 123 bytes; cut at a UTF-8 character boundary.
std::string CloseReason(std::string reason) {
    if (reason.size() > 123) {
        // reason[size] is the first byte to be dropped. While it is a continuation byte (10xxxxxx)
        // the cut would split a character, so it moves back. With 62 two-byte characters (124
        // bytes), byte 123 is a continuation byte and byte 122 a lead byte, so 122 bytes and 61
        // whole characters remain.
        std::size_t size = 123;
        while (size > 0 && (static_cast<unsigned char>(reason[size]) & 0xC0) == 0x80) {
            --size;
        }
        reason.resize(size);
    }
    return reason;
}

std::string Base64(std::string_view text) {
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock appends. For 7 bytes that is 4 * 3 + 1 = 13; the call returns 12, and the
    // resize drops the NUL.
    std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The part both stream kinds share: what other threads touch lives under mutex; the
// rest belongs to the I/O thread.
class Core {
  public:
    Core(WebSocketUrl url, WebSocketOptions options)
        : url(std::move(url)), options(std::move(options)) {}
    virtual ~Core() = default;

    // I/O thread only.
    virtual void Start() = 0;
    virtual void StartClose(std::uint16_t code, std::string reason, bool notify, bool flush) = 0;
    virtual void KickWrite() = 0;

    void Run() {
        // Stored before the first handler can run, so OnIoThread() already answers correctly
        // inside every callback.
        ioThread.store(std::this_thread::get_id());
        // Posted once, outside the loop: after an exception the loop goes back to running the
        // context, and the connection is not started a second time.
        asio::post(ioc, [this] { Start(); });
        for (;;) {
            try {
                RunPolling();
                return;
            } catch (const std::exception& e) {
                log::Error("WebSocket " + Name() + ": " + e.what());
            }
        }
    }

    // ioc.run(), with a short poll after each event (options.busyPoll) before the thread
    // blocks again. Returns when the context runs out of work, as run() does.
    void RunPolling() {
        if (options.busyPoll.count() <= 0) {
            ioc.run();
            return;
        }
        // run_one() blocks for one event, then the inner loop polls without blocking, and each
        // event found renews the time limit. With busyPoll at 50, an event at 0 and another at 30
        // keep the polling up until 80. When the work runs out, poll() stops the context, the
        // inner loop ends and run_one() returns 0.
        while (ioc.run_one() != 0) {
            auto until = Clock::now() + options.busyPoll;
            while (!ioc.stopped() && Clock::now() < until) {
                if (ioc.poll() != 0) {
                    until = Clock::now() + options.busyPoll;
                }
            }
        }
    }

    bool OnIoThread() const { return ioThread.load() == std::this_thread::get_id(); }

    // Close() entered: no handler starts from now on.
    bool Silence() {
        const std::lock_guard lock(mutex);
        open = false;
        // True for the first caller only, so the owner's close request is posted once however
        // often Close() is called.
        return !std::exchange(silenced, true);
    }

    bool Enqueue(std::span<const std::uint8_t> bytes) {
        // Copied before the lock is taken: the caller may reuse its buffer at once, and the I/O
        // thread does not wait for the copy.
        std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
        bool kick = false;
        bool full = false;
        {
            const std::lock_guard lock(mutex);
            if (!open) {
                return false;
            }
            // queuedBytes still counts the frame being written. With a limit of 100 and 80 bytes
            // queued, a frame of 20 fits exactly, while one of 30 is refused and ends the
            // connection. Clearing open makes later calls return above, so this close is posted
            // once.
            if (queuedBytes + copy.size() > options.maxQueuedBytes) {
                open = false;
                full = true;
            } else {
                queuedBytes += copy.size();
                outgoing.push_back(std::move(copy));
                // Only the call that turns writing from false to true posts KickWrite. Frames
                // added while it is true are picked up by the chain already running or posted.
                kick = !std::exchange(writing, true);
            }
        }
        if (full) {
            log::Warning("WebSocket " + Name() + ": more than " +
                         std::to_string(options.maxQueuedBytes) +
                         " unsent bytes; closing with 1009");
            asio::post(ioc, [this] { StartClose(1009, "send queue full", true, false); });
            return false;
        }
        if (kick) {
            asio::post(ioc, [this] { KickWrite(); });
        }
        return true;
    }

    bool IsOpen() {
        const std::lock_guard lock(mutex);
        return open;
    }

    std::string Name() const { return (url.secure ? "wss://" : "ws://") + url.Authority(); }

    // Calls one handler of the current set unless Close() has been entered. The set is
    // taken under the lock, so SetHandlers may swap it from any thread at any time.
    template <class Call>
    void Raise(const char* what, Call&& call) {
        // The shared pointer keeps this set alive if SetHandlers replaces it during the call. The
        // handler runs without the lock, because it may itself call Send, IsOpen or Close, which
        // take the same non-recursive mutex.
        std::shared_ptr<const WebSocketHandlers> current;
        {
            const std::lock_guard lock(mutex);
            if (silenced) {
                return;
            }
            current = handlers;
        }
        // Exceptions end here, so a throwing handler cannot cut short the connection code that
        // follows the call, such as the next Read().
        try {
            call(*current);
        } catch (const std::exception& e) {
            log::Error("WebSocket " + Name() + ": the " + what + " handler threw: " + e.what());
        } catch (...) {
            log::Error("WebSocket " + Name() + ": the " + what + " handler threw");
        }
    }

    void SetHandlers(WebSocketHandlers next) {
        // Built before locking and never modified afterwards, so a handler can run from it without
        // holding the mutex.
        auto set = std::make_shared<const WebSocketHandlers>(std::move(next));
        const std::lock_guard lock(mutex);
        handlers = std::move(set);
    }

    void RaiseError(WebSocketError error) {
        Raise("error", [&](const WebSocketHandlers& handlers) {
            if (handlers.onError) {
                handlers.onError(error);
            }
        });
    }
    void RaiseClosed(std::uint16_t code, const std::string& reason) {
        Raise("closed", [&](const WebSocketHandlers& handlers) {
            if (handlers.onClosed) {
                handlers.onClosed(code, reason);
            }
        });
    }

    // Declared in the base class, so it exists before the socket, resolver and timers of
    // Connection that refer to it and is destroyed after them.
    asio::io_context ioc{1};  // one thread runs it
    std::shared_ptr<const WebSocketHandlers> handlers = std::make_shared<WebSocketHandlers>();
    const WebSocketUrl url;
    const WebSocketOptions options;
    std::string setupError;  // reported by Start instead of connecting
    // Holds the id of no thread until Run() stores one, so OnIoThread() is false for every caller
    // before that. Atomic because callers on other threads read it.
    std::atomic<std::thread::id> ioThread{};

    std::mutex mutex;
    // Never goes back to false. Raise() checks it before each handler call.
    bool silenced = false;
    bool open = false;
    std::deque<std::vector<std::uint8_t>> outgoing;  // front: being written
    // Sum of the sizes in outgoing, the front one included. Every push and pop must adjust it
    // under the same lock, or the limit in Enqueue drifts.
    std::size_t queuedBytes = 0;
    bool writing = false;  // a write chain runs or is posted
};

// The connection as a state machine. Its own members carry no lock because Start, StartClose and
// KickWrite reach it through the io_context, whose callbacks run on one thread. Code that runs on
// another thread must post instead of calling in.
template <class Next>
class Connection final : public Core {
  public:
    static constexpr bool kTls = !std::is_same_v<Next, tcp::socket>;

    Connection(WebSocketUrl url, WebSocketOptions options) requires(!kTls)
        : Core(std::move(url), std::move(options)), ws_(ioc) {}
    Connection(WebSocketUrl url, WebSocketOptions options, asio::ssl::context tls) requires(kTls)
        : Core(std::move(url), std::move(options)), tls_(std::move(tls)), ws_(ioc, *tls_) {}

    void Start() override {
        if (phase_ != Phase::Connecting) {
            return;  // Close() came first
        }
        // A setup problem is reported here and not at construction, so that it reaches onError on
        // the I/O thread like other connection failures.
        if (!setupError.empty()) {
            FailConnect(setupError, {});
            return;
        }
        lastHeard_ = Clock::now();
        // One deadline spans name resolution, connecting, the proxy, TLS and the upgrade. On
        // expiry Drop() makes the pending step fail while the phase is still Connecting, so that
        // step's own callback calls FailConnect, which sees timedOut_ and words the message
        // accordingly.
        deadline_.expires_after(options.connectTimeout);
        deadline_.async_wait([this](error_code ec) {
            if (!ec && phase_ == Phase::Connecting) {
                timedOut_ = true;
                Drop();
            }
        });
        const bool viaProxy = options.proxy.has_value();
        const std::string host = viaProxy ? options.proxy->host : url.host;
        const std::uint16_t port = viaProxy ? options.proxy->port : url.port;
        resolver_.async_resolve(
            host, std::to_string(port),
            [this, host, port](error_code ec, const tcp::resolver::results_type& results) {
                if (Stale()) {
                    return;
                }
                if (ec) {
                    FailConnect("cannot resolve " + host, ec);
                    return;
                }
                asio::async_connect(
                    beast::get_lowest_layer(ws_), results,
                    [this, host, port](error_code ec, const tcp::endpoint&) {
                        if (Stale()) {
                            return;
                        }
                        if (ec) {
                            FailConnect("cannot connect to " + host + ":" + std::to_string(port),
                                        ec);
                            return;
                        }
                        error_code ignored;
                        // Turns off Nagle's algorithm so small frames are not held back to be
                        // merged. The connection works without it, so an error is ignored.
                        beast::get_lowest_layer(ws_).set_option(tcp::no_delay(true), ignored);
                        options.proxy ? Tunnel() : Secure();
                    });
            });
    }

    void StartClose(std::uint16_t code, std::string reason, bool notify, bool flush) override {
        // The first close wins: a later request changes neither the code nor the reason already
        // chosen.
        if (phase_ == Phase::Done || phase_ == Phase::Closing) {
            return;
        }
        // No WebSocket exists yet to send a close frame on, so the attempt is dropped. Callbacks
        // still pending find themselves Stale() and return without a report.
        if (phase_ == Phase::Connecting) {
            Finish();
            return;
        }
        phase_ = Phase::Closing;
        // Must be set before the code below and the write callbacks run, since in the Closing
        // phase they read close_ without checking that it holds a value.
        close_ = CloseRequest{code, std::move(reason), notify, flush};
        {
            const std::lock_guard lock(mutex);
            open = false;
            if (!flush) {
                // Keep only the frame being written: its bytes are in use.
                const std::size_t keep = writeInFlight_ && !outgoing.empty() ? 1 : 0;
                while (outgoing.size() > keep) {
                    queuedBytes -= outgoing.back().size();
                    outgoing.pop_back();
                }
            }
        }
        pingTimer_.cancel();
        idleTimer_.cancel();
        // The connect deadline timer is free by now and is used again. If the peer does not answer
        // in time, Finish() closes the socket without the rest of the handshake.
        deadline_.expires_after(kCloseWait);
        deadline_.async_wait([this](error_code ec) {
            if (!ec && Finish()) {
                NotifyClosed(close_->code, close_->reason);
            }
        });
        // May do nothing yet. OnWritten, KickWrite and the ping callback call it again when the
        // operation that held it back is over.
        TryClose();
    }

    void KickWrite() override {
        if (phase_ == Phase::Done || writeInFlight_) {
            return;
        }
        if (phase_ == Phase::Open || (phase_ == Phase::Closing && close_->flush && !closeSent_)) {
            WriteNext();
        } else {
            // Nothing will be written, so the claim made in Enqueue is given back. TryClose waits
            // for writing to be false and would otherwise hold until the deadline.
            const std::lock_guard lock(mutex);
            writing = false;
        }
        if (phase_ == Phase::Closing) {
            TryClose();
        }
    }

  private:
    // Phases only move forward, and some are skipped: a failed attempt goes from Connecting to
    // Done, a lost connection from Open to Done. Callbacks that arrive after Done must neither
    // touch the stream nor report.
    enum class Phase { Connecting, Open, Closing, Done };
    // The owner's Close() asks for no notice but a flush; a full send queue asks for a notice and
    // no flush.
    struct CloseRequest {
        std::uint16_t code;
        std::string reason;
        bool notify;  // our own close (a full send queue): the handlers hear of it
        bool flush;   // queued frames leave before the close frame
    };

    std::string ReasonText() const {
        const auto& text = ws_.reason().reason;
        return std::string(text.data(), text.size());
    }

    // A handler of the connecting phase that arrives after it ended.
    bool Stale() const { return phase_ != Phase::Connecting; }

    void Tunnel() {
        const WebSocketProxy& proxy = *options.proxy;
        std::string request =
            "CONNECT " + url.Authority() + " HTTP/1.1\r\nHost: " + url.Authority() + "\r\n";
        if (!proxy.user.empty()) {
            request +=
                "Proxy-Authorization: Basic " + Base64(proxy.user + ":" + proxy.password) + "\r\n";
        }
        // Kept in a member because async_write refers to the bytes until it completes, long after
        // this function has returned.
        proxyRequest_ = request + "\r\n";
        asio::async_write(
            beast::get_lowest_layer(ws_), asio::buffer(proxyRequest_),
            [this](error_code ec, std::size_t) {
                if (Stale()) {
                    return;
                }
                if (ec) {
                    FailConnect("cannot write to the proxy", ec);
                    return;
                }
                // A CONNECT answer has no body, whatever its headers say.
                proxyAnswer_.emplace();
                proxyAnswer_->skip(true);
                http::async_read_header(
                    beast::get_lowest_layer(ws_), proxyBuffer_, *proxyAnswer_,
                    [this](error_code ec, std::size_t) {
                        if (Stale()) {
                            return;
                        }
                        if (ec) {
                            FailConnect("no answer from the proxy to CONNECT", ec);
                            return;
                        }
                        const auto& answer = proxyAnswer_->get();
                        // Integer division accepts 200 to 299; 407, for instance, gives 4 and is
                        // reported as a refusal.
                        if (answer.result_int() / 100 != 2) {
                            // The parser gives the version as one number: 11 is printed as 1.1.
                            const unsigned version = answer.version();
                            FailConnect("the proxy " + options.proxy->host + ":" +
                                            std::to_string(options.proxy->port) +
                                            " refused the tunnel: HTTP/" +
                                            std::to_string(version / 10) + "." +
                                            std::to_string(version % 10) + " " +
                                            std::to_string(answer.result_int()) + " " +
                                            std::string(answer.reason()),
                                        {});
                            return;
                        }
                        // After CONNECT the client speaks first, in TLS as in a plain upgrade, so
                        // nothing should have come yet. Bytes left in this buffer would also be
                        // missed by the next step, which reads from the socket.
                        if (proxyBuffer_.size() != 0) {
                            FailConnect("the proxy sent bytes before the tunnel was used", {});
                            return;
                        }
                        Secure();
                    });
            });
    }

    void Secure() {
        if constexpr (kTls) {
            // Set on the TLS handle before the handshake that is to use it. If that fails the
            // connection ends here instead of going on without the check.
            if (!PrepareTlsPeerCheck(ws_.next_layer().native_handle(), url)) {
                FailConnect("cannot set up the TLS peer check for " + url.host, {});
                return;
            }
            ws_.next_layer().async_handshake(asio::ssl::stream_base::client, [this](error_code ec) {
                if (Stale()) {
                    return;
                }
                if (ec) {
                    FailConnect("TLS handshake with " + url.Authority() + " failed", ec);
                    return;
                }
                Upgrade();
            });
        } else {
            Upgrade();
        }
    }

    void Upgrade() {
        // These settings come before the handshake: the decorator changes the upgrade request
        // itself, and the size limit has to hold from the first frame on.
        ws_.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
            request.set(http::field::user_agent, "wanderlore-client");
        }));
        ws_.read_message_max(options.maxFrameBytes);
        // Each queued buffer leaves as one unfragmented frame.
        ws_.auto_fragment(false);
        ws_.write_buffer_bytes(kWriteBufferBytes);
        ws_.binary(true);
        // Pings and pongs do not complete a message, yet they show that the peer is alive, so they
        // move lastHeard_ on as data does.
        ws_.control_callback(
            [this](websocket::frame_type, beast::string_view) { lastHeard_ = Clock::now(); });
        ws_.async_handshake(upgradeAnswer_, url.HostHeader(), url.target, [this](error_code ec) {
            if (Stale()) {
                return;
            }
            // An HTTP answer other than an upgrade is reported with its status and text, which
            // FailConnect does not fill in. Finish() comes first here too, so a second report
            // cannot follow.
            if (ec == websocket::error::upgrade_declined && upgradeAnswer_.result_int() != 0) {
                WebSocketError error;
                error.upgradeStatus = static_cast<int>(upgradeAnswer_.result_int());
                error.upgradeStatusText = std::string(upgradeAnswer_.reason());
                error.message = "the server answered the upgrade with " +
                                std::to_string(error.upgradeStatus) + " " + error.upgradeStatusText;
                if (Finish()) {
                    RaiseError(std::move(error));
                }
                return;
            }
            if (ec) {
                FailConnect("the WebSocket upgrade failed", ec);
                return;
            }
            deadline_.cancel();
            phase_ = Phase::Open;
            lastHeard_ = Clock::now();
            {
                const std::lock_guard lock(mutex);
                // Close() may have been entered on another thread while the handshake ran, with
                // its StartClose still waiting in the queue. Send must then stay refused.
                open = !silenced;
            }
            // Raised before the first Read(), so onOpen comes before any onBinary. A Close()
            // inside it only posts StartClose, so the phase is still Open when the lines below
            // start their work.
            Raise("open", [](const WebSocketHandlers& handlers) {
                if (handlers.onOpen) {
                    handlers.onOpen();
                }
            });
            Read();
            SchedulePing();
            ScheduleIdle();
        });
    }

    void Read() {
        // One call may bring only part of a message. The parts gather in readBuffer_ until OnRead
        // sees the message done, and OnRead starts the next read, so one is pending at a time.
        ws_.async_read_some(readBuffer_, ws_.read_size_hint(readBuffer_),
                            [this](error_code ec, std::size_t) { OnRead(ec); });
    }

    void OnRead(error_code ec) {
        if (phase_ == Phase::Done) {
            return;
        }
        if (ec) {
            OnReadFailed(ec);
            return;
        }
        lastHeard_ = Clock::now();
        if (ws_.is_message_done()) {
            if (ws_.got_binary()) {
                const auto data = readBuffer_.cdata();
                const auto* begin = static_cast<const std::uint8_t*>(data.data());
                // The handler gets its own copy, and the buffer is emptied before the call, so the
                // next message starts clean even if the handler throws.
                std::vector<std::uint8_t> frame(begin, begin + data.size());
                readBuffer_.consume(readBuffer_.size());
                Raise("binary", [&](const WebSocketHandlers& handlers) {
                    if (handlers.onBinary) {
                        handlers.onBinary(std::move(frame));
                    }
                });
            } else {
                readBuffer_.consume(readBuffer_.size());  // text frames are not ours to read
            }
        }
        if (phase_ != Phase::Done) {
            Read();
        }
    }

    void OnReadFailed(error_code ec) {
        if (phase_ == Phase::Closing) {
            // Once the close frame is out, the callback of async_close reports the end. Before
            // that, this failed read is the one to end the connection, with the peer's own code if
            // it sent a close frame.
            if (!closeSent_ && Finish()) {
                // The peer ended it before our close frame left.
                if (ec == websocket::error::closed) {
                    NotifyClosed(ws_.reason().code, ReasonText());
                } else {
                    NotifyClosed(close_->code, close_->reason);
                }
            }
            return;  // otherwise the close frame's completion reports
        }
        if (!Finish()) {
            return;
        }
        if (ec == websocket::error::closed) {
            const auto& reason = ws_.reason();
            RaiseClosed(reason.code, ReasonText());
        } else if (ec == websocket::error::message_too_big) {
            log::Warning("WebSocket " + Name() + ": a frame larger than " +
                         std::to_string(options.maxFrameBytes) +
                         " bytes arrived; closed with 1009");
            RaiseClosed(1009, "frame too large");
        } else {
            // Other failures raise two handlers in order: onError with the cause, then onClosed
            // with 1006, the code for an end without a close frame.
            RaiseError({"the connection was lost: " + ec.message(), 0, {}});
            RaiseClosed(1006, {});
        }
    }

    void WriteNext() {
        const std::vector<std::uint8_t>* front = nullptr;
        {
            const std::lock_guard lock(mutex);
            if (outgoing.empty()) {
                // Cleared under the same lock as the empty check. A Send that comes just after
                // sees false and posts a new KickWrite; with a gap between the two steps its frame
                // could be left in the queue.
                writing = false;
                return;
            }
            // The pointer is used after the lock is released. That holds because frames are
            // removed on the I/O thread alone, and StartClose spares the front one while
            // writeInFlight_ is set.
            front = &outgoing.front();  // deque growth at the back keeps it in place
        }
        writeInFlight_ = true;
        ws_.async_write(asio::buffer(*front),
                        [this](error_code ec, std::size_t) { OnWritten(ec); });
    }

    void OnWritten(error_code ec) {
        writeInFlight_ = false;
        if (phase_ == Phase::Done) {
            return;
        }
        {
            const std::lock_guard lock(mutex);
            // The bytes count against the limit until the write has completed, so a slow peer
            // makes Enqueue refuse frames in the end.
            queuedBytes -= outgoing.front().size();
            outgoing.pop_front();
        }
        if (ec) {
            if (phase_ == Phase::Open && Finish()) {
                RaiseError({"a frame could not be sent: " + ec.message(), 0, {}});
                RaiseClosed(1006, {});
            } else if (phase_ == Phase::Closing && Finish()) {
                NotifyClosed(close_->code, close_->reason);
            }
            return;
        }
        // Without a flush the chain ends with this frame, and writing is cleared so that TryClose
        // below can go ahead.
        if (phase_ == Phase::Open || (phase_ == Phase::Closing && close_->flush)) {
            WriteNext();
        } else {
            const std::lock_guard lock(mutex);
            writing = false;
        }
        if (phase_ == Phase::Closing) {
            TryClose();
        }
    }

    void SchedulePing() {
        if (options.pingInterval.count() <= 0) {
            return;
        }
        pingTimer_.expires_after(options.pingInterval);
        pingTimer_.async_wait([this](error_code ec) {
            if (ec || phase_ != Phase::Open) {
                return;
            }
            // The stream takes one ping at a time. If the last one has not left yet, this round is
            // skipped and the timer simply runs again.
            if (!pingInFlight_) {
                pingInFlight_ = true;
                ws_.async_ping({}, [this](error_code) {
                    pingInFlight_ = false;  // a failed ping shows as a failed read
                    // The close frame may have been waiting for this ping to finish.
                    if (phase_ == Phase::Closing) {
                        TryClose();
                    }
                });
            }
            SchedulePing();
        });
    }

    void ScheduleIdle() {
        if (options.idleTimeout.count() <= 0) {
            return;
        }
        // Reads only store lastHeard_ and leave the timer alone; the timer corrects itself when it
        // fires. With a timeout of 30 s and data at 20 s, it fires at 30 s, finds 10 s of silence
        // and is set again for 50 s.
        idleTimer_.expires_at(lastHeard_ + options.idleTimeout);
        idleTimer_.async_wait([this](error_code ec) {
            if (ec || phase_ != Phase::Open) {
                return;
            }
            if (Clock::now() - lastHeard_ < options.idleTimeout) {
                ScheduleIdle();
                return;
            }
            // Ends the connection before the handlers are told. The read that this aborts then
            // finds the phase Done and adds no second report.
            Finish();
            const std::string message =
                "nothing from the peer for " + std::to_string(options.idleTimeout.count()) + " ms";
            log::Warning("WebSocket " + Name() + ": " + message);
            RaiseError({message, 0, {}});
            RaiseClosed(1006, {});
        });
    }

    // The close frame goes out once no ping and no frame is being written (the stream
    // allows one of each kind at a time) and, when flushing, the queue is empty.
    void TryClose() {
        if (phase_ != Phase::Closing || closeSent_ || pingInFlight_ || writeInFlight_) {
            return;
        }
        {
            const std::lock_guard lock(mutex);
            // Still true while a KickWrite is posted but has not run, or while queued frames are
            // being sent. Both paths clear the flag and call TryClose again.
            if (writing) {
                return;
            }
        }
        // Set before the send, so later calls return at the top and KickWrite starts no frame
        // behind the close frame.
        closeSent_ = true;
        // A code no close frame may carry goes out as a close without a status.
        closeFrame_ =
            SendableCloseCode(close_->code)
                ? websocket::close_reason(static_cast<websocket::close_code>(close_->code),
                                          CloseReason(close_->reason))
                : websocket::close_reason(websocket::close_code::none);
        ws_.async_close(closeFrame_, [this](error_code) {
            // An error is treated like a completed close: either way the connection is over and
            // our own code and reason are reported.
            if (Finish()) {
                NotifyClosed(close_->code, close_->reason);
            }
        });
    }

    void NotifyClosed(std::uint16_t code, const std::string& reason) {
        // Called only in paths where StartClose has set close_. The owner's own Close() is not
        // echoed back to its handlers.
        if (close_->notify) {
            RaiseClosed(code, reason);
        }
    }

    void FailConnect(const std::string& what, error_code ec) {
        if (!Finish()) {
            return;
        }
        std::string message = what;
        // On a timeout the error code would only tell that the pending step was aborted, so the
        // time limit is given instead: "cannot connect to host:443: no connection within 5000 ms".
        if (timedOut_) {
            message +=
                ": no connection within " + std::to_string(options.connectTimeout.count()) + " ms";
        } else if (ec) {
            message += ": " + ec.message();
        }
        // onClosed is not raised, since the connection never opened.
        RaiseError({message, 0, {}});
    }

    // Aborts whatever is pending on the socket.
    void Drop() {
        error_code ignored;
        // Pending operations still complete, with an error, so their callbacks run once more and
        // must check the phase.
        resolver_.cancel();
        beast::get_lowest_layer(ws_).close(ignored);
    }

    // Ends the connection once; false when it had already ended.
    bool Finish() {
        // Exactly one caller gets true, and that caller does the reporting. This keeps two
        // failures at the same moment, such as a read and a write, from being reported twice.
        if (phase_ == Phase::Done) {
            return false;
        }
        // Set before the timers and the socket are cancelled. With these gone the io_context runs
        // out of work, Run() returns and a Close() waiting in join() can go on. Any new timer or
        // pending operation has to be cancelled here as well, or that join would hang.
        phase_ = Phase::Done;
        deadline_.cancel();
        pingTimer_.cancel();
        idleTimer_.cancel();
        Drop();
        const std::lock_guard lock(mutex);
        open = false;
        return true;
    }

    // Declared before ws_, which is built with a reference to it and has to be destroyed first.
    // Stays empty for plain TCP.
    std::optional<asio::ssl::context> tls_;
    websocket::stream<Next> ws_;
    tcp::resolver resolver_{ioc};
    asio::steady_timer deadline_{ioc};
    asio::steady_timer pingTimer_{ioc};
    asio::steady_timer idleTimer_{ioc};
    beast::flat_buffer readBuffer_;
    beast::flat_buffer proxyBuffer_;
    std::string proxyRequest_;
    std::optional<http::response_parser<http::empty_body>> proxyAnswer_;
    websocket::response_type upgradeAnswer_;
    Phase phase_ = Phase::Connecting;
    std::optional<CloseRequest> close_;
    websocket::close_reason closeFrame_;
    bool timedOut_ = false;
    bool pingInFlight_ = false;
    bool writeInFlight_ = false;
    bool closeSent_ = false;
    Clock::time_point lastHeard_ = Clock::now();
};

// The handle the caller owns. It shares the core with the I/O thread, so it can be destroyed
// inside a handler while the core lives on until the thread ends.
class BeastWebSocket final : public WebSocket {
  public:
    explicit BeastWebSocket(std::shared_ptr<Core> core) : core_(std::move(core)) {}

    ~BeastWebSocket() override {
        if (core_->OnIoThread()) {
            // Destroyed by its own handler: the thread owns the core and ends by itself.
            StopFromHandler(1000, {});
            // A thread cannot join itself, and destroying a joinable std::thread terminates the
            // program, so it is detached.
            if (thread_.joinable()) {
                thread_.detach();
            }
            return;
        }
        Close(1000, {});
    }

    // Also after Open, from any thread: no call reaches the old set once this returns,
    // except one already running on the I/O thread.
    void SetHandlers(WebSocketHandlers handlers) override {
        core_->SetHandlers(std::move(handlers));
    }

    // A no-op inside a handler (the I/O thread has started already).
    void Open() override {
        if (core_->OnIoThread()) {
            return;
        }
        const std::lock_guard lock(control_);
        // The thread starts at most once: a second Open does nothing, nor does one that follows a
        // Close from outside.
        if (started_ || closed_) {
            return;
        }
        started_ = true;
        // The lambda holds its own shared pointer, so the core outlives this object if the thread
        // is detached.
        thread_ = std::thread([core = core_] { core->Run(); });
    }

    bool IsOpen() const override { return core_->IsOpen(); }

    bool Send(std::span<const std::uint8_t> bytes) override { return core_->Enqueue(bytes); }

    void Close(std::uint16_t code, std::string_view reason) override {
        // Decided before control_ is taken. Another thread may hold that mutex while it joins this
        // one, and a handler waiting for it would deadlock both.
        if (core_->OnIoThread()) {
            StopFromHandler(code, reason);
            return;
        }
        const std::lock_guard lock(control_);
        closed_ = true;
        // Without a started thread nothing would run the request, so none is posted. After a Close
        // inside a handler Silence() returns false, but the join below still waits for the thread.
        if (core_->Silence() && started_) {
            Post(code, reason);
        }
        if (thread_.joinable()) {
            thread_.join();
        }
    }

  private:
    void StopFromHandler(std::uint16_t code, std::string_view reason) {
        if (core_->Silence()) {
            Post(code, reason);
        }
    }

    void Post(std::uint16_t code, std::string_view reason) {
        // The raw pointer is enough: the request runs only inside Run(), whose thread holds the
        // core. A shared pointer here would let the core's own queue keep the core alive. The
        // reason is copied because the view may end before the request runs.
        asio::post(core_->ioc, [core = core_.get(), code, text = std::string(reason)] {
            core->StartClose(code, text, false, true);
        });
    }

    std::shared_ptr<Core> core_;
    std::mutex control_;  // Open against Close from two threads
    bool started_ = false;
    bool closed_ = false;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<WebSocket> MakeBeastWebSocket(WebSocketUrl url, WebSocketOptions options) {
    std::shared_ptr<Core> core;
    if (url.secure) {
        std::string problem;
        std::optional<asio::ssl::context> tls;
        // Certificates that cannot be used do not throw to the caller. The message is kept for
        // Start to report, and a context made without them stands in so that the stream can be
        // built; Start returns before connecting with it.
        try {
            tls.emplace(MakeWebSocketTlsContext(options.trustedCertificates));
        } catch (const std::exception& e) {
            problem = e.what();
            tls.emplace(MakeWebSocketTlsContext({}));
        }
        // The options are moved only now, after their certificates have been read above.
        core = std::make_shared<Connection<asio::ssl::stream<tcp::socket>>>(
            std::move(url), std::move(options), std::move(*tls));
        core->setupError = problem;
    } else {
        core = std::make_shared<Connection<tcp::socket>>(std::move(url), std::move(options));
    }
    return std::make_unique<BeastWebSocket>(std::move(core));
}

}  // namespace platform::io
