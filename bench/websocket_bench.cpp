// Our WebSocket client against Beast's plain synchronous client, both talking to the same
// in-process Beast echo peer over 127.0.0.1:
// - round trip of a 64-byte binary frame (Send -> onBinary for ours, write -> read for the
//   plain client), 2,000 per run; the run's time is the p50 or the p99 of them (goal: p99
//   within 1.1 of the plain client's);
// - 1 MiB frames echoed one after the other, bytes per second (goal: at least 0.9 of it).
// The plain client uses the same buffer settings (no auto-fragmenting, same message limit).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/io/WebSocket.h"

namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr int kRoundTrips = 2000;
constexpr std::size_t kSmall = 64;
constexpr std::size_t kLarge = std::size_t{1} << 20;
constexpr std::size_t kMessageMax = std::size_t{16} << 20;
constexpr std::size_t kWriteBuffer = 64 * 1024;  // what our client writes masked frames through

// Echoes every message on every connection, one thread per connection, for the run.
class EchoPeer {
  public:
    EchoPeer() : acceptor_(ioc_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        port_ = acceptor_.local_endpoint().port();
        std::thread([this] { Accept(); }).detach();
    }
    unsigned short port() const { return port_; }

  private:
    void Accept() {
        for (;;) {
            tcp::socket socket(ioc_);
            boost::system::error_code ec;
            acceptor_.accept(socket, ec);
            if (ec) {
                return;
            }
            std::thread([s = std::move(socket)]() mutable { Echo(std::move(s)); }).detach();
        }
    }
    static void Echo(tcp::socket socket) {
        try {
            socket.set_option(tcp::no_delay(true));
            websocket::stream<tcp::socket> ws(std::move(socket));
            ws.auto_fragment(false);
            ws.read_message_max(kMessageMax);
            ws.accept();
            boost::beast::flat_buffer buffer;
            for (;;) {
                ws.read(buffer);
                ws.binary(ws.got_binary());
                ws.write(buffer.data());
                buffer.consume(buffer.size());
            }
        } catch (const std::exception&) {
        }
    }

    asio::io_context ioc_;
    tcp::acceptor acceptor_;
    unsigned short port_ = 0;
};

EchoPeer& Peer() {
    static EchoPeer* peer = new EchoPeer();  // lives for the program; its threads use it
    return *peer;
}

// Beast's plain client: connect, upgrade, then synchronous write and read.
class PlainClient {
  public:
    PlainClient() : ws_(ioc_) {
        tcp::resolver resolver(ioc_);
        asio::connect(ws_.next_layer(),
                      resolver.resolve("127.0.0.1", std::to_string(Peer().port())));
        ws_.next_layer().set_option(tcp::no_delay(true));
        ws_.auto_fragment(false);
        ws_.read_message_max(kMessageMax);
        ws_.write_buffer_bytes(kWriteBuffer);
        ws_.binary(true);
        ws_.handshake("127.0.0.1", "/");
    }
    std::size_t RoundTrip(const std::vector<std::uint8_t>& frame) {
        ws_.write(asio::buffer(frame));
        buffer_.consume(buffer_.size());
        return ws_.read(buffer_);
    }

  private:
    asio::io_context ioc_;
    websocket::stream<tcp::socket> ws_;
    boost::beast::flat_buffer buffer_;
};

// Our client; the bench thread spins on the frame count so it measures the client, not a
// wake-up of the bench thread.
class OurClient {
  public:
    OurClient() {
        platform::io::WebSocketOptions options;
        options.maxFrameBytes = kMessageMax;
        ws_ = platform::io::MakeWebSocket("ws://127.0.0.1:" + std::to_string(Peer().port()) + "/",
                                          options);
        platform::io::WebSocketHandlers handlers;
        handlers.onOpen = [this] { opened_ = true; };
        handlers.onBinary = [this](std::vector<std::uint8_t>&& frame) {
            lastSize_.store(frame.size(), std::memory_order_relaxed);
            received_.fetch_add(1, std::memory_order_release);
        };
        ws_->SetHandlers(std::move(handlers));
        ws_->Open();
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!opened_ && Clock::now() < deadline) {
            std::this_thread::yield();
        }
    }
    bool open() const { return opened_; }
    std::size_t RoundTrip(const std::vector<std::uint8_t>& frame) {
        const int before = received_.load(std::memory_order_acquire);
        if (!ws_->Send(frame)) {
            return 0;
        }
        while (received_.load(std::memory_order_acquire) == before) {
        }
        return lastSize_.load(std::memory_order_relaxed);
    }

  private:
    std::unique_ptr<platform::io::WebSocket> ws_;
    std::atomic<bool> opened_ = false;
    std::atomic<int> received_ = 0;
    std::atomic<std::size_t> lastSize_ = 0;
};

template <class Client>
void RoundTrips(benchmark::State& state, double quantile) {
    Client client;
    if constexpr (std::is_same_v<Client, OurClient>) {
        if (!client.open()) {
            state.SkipWithError("our client did not open");
            return;
        }
    }
    const std::vector<std::uint8_t> frame(kSmall, 0x11);
    std::vector<double> seconds(kRoundTrips);
    for (auto _ : state) {
        for (double& s : seconds) {
            const auto start = Clock::now();
            if (client.RoundTrip(frame) != kSmall) {
                state.SkipWithError("the echo differs");
                return;
            }
            s = std::chrono::duration<double>(Clock::now() - start).count();
        }
        std::sort(seconds.begin(), seconds.end());
        state.SetIterationTime(seconds[static_cast<std::size_t>(quantile * (kRoundTrips - 1))]);
    }
}

template <class Client>
void LargeFrames(benchmark::State& state) {
    Client client;
    if constexpr (std::is_same_v<Client, OurClient>) {
        if (!client.open()) {
            state.SkipWithError("our client did not open");
            return;
        }
    }
    const std::vector<std::uint8_t> frame(kLarge, 0x22);
    for (auto _ : state) {
        if (client.RoundTrip(frame) != kLarge) {
            state.SkipWithError("the echo differs");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLarge * 2));
}

void Ours_P50(benchmark::State& s) {
    RoundTrips<OurClient>(s, 0.50);
}
void Ours_P99(benchmark::State& s) {
    RoundTrips<OurClient>(s, 0.99);
}
void Plain_P50(benchmark::State& s) {
    RoundTrips<PlainClient>(s, 0.50);
}
void Plain_P99(benchmark::State& s) {
    RoundTrips<PlainClient>(s, 0.99);
}
void Ours_1MiB(benchmark::State& s) {
    LargeFrames<OurClient>(s);
}
void Plain_1MiB(benchmark::State& s) {
    LargeFrames<PlainClient>(s);
}

}  // namespace

// The round trips set their own time (a percentile of 2,000), one run per repetition.
#define WL_ROUND_TRIP(fn, name)                                                      \
    BENCHMARK(fn)->Name(name)->UseManualTime()->Iterations(1)->Repetitions(7)->Unit( \
        benchmark::kMicrosecond)
WL_ROUND_TRIP(Ours_P50, "ours/roundtrip_64B_p50");
WL_ROUND_TRIP(Plain_P50, "baseline/roundtrip_64B_p50");
WL_ROUND_TRIP(Ours_P99, "ours/roundtrip_64B_p99");
WL_ROUND_TRIP(Plain_P99, "baseline/roundtrip_64B_p99");
BENCHMARK(Ours_1MiB)
    ->Name("ours/echo_1MiB_frames")
    ->UseRealTime()
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Plain_1MiB)
    ->Name("baseline/echo_1MiB_frames")
    ->UseRealTime()
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
