/*
 * Runs the HTTP client against a local Python server that can cut, stall, corrupt or refuse
 * answers on request. The fixture starts the server over a folder of generated files, and the
 * tests choose a behaviour through the URL path. Plain requests are checked for content, chunk
 * sizes, connection reuse and proxy use; the parameterised suites cover failure classes, verified
 * downloads and retries. The server's own counters, read through Stats(), confirm how many
 * connections and requests really arrived.
 */
#include "platform/io/HttpClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/io/AtomicFile.h"
#include "platform/io/HttpRetry.h"
#include "platform/io/Md5Digest.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::io::HttpClient;
using platform::io::HttpFailure;
using platform::io::HttpResult;

std::string Md5(const std::string& bytes) {
    platform::io::Md5Digest digest;
    digest.Update(bytes.data(), bytes.size());
    return digest.HexDigest();
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The fixed seed gives the same bytes in each run, so a failure can be repeated.
std::string RandomBytes(std::size_t size) {
    std::mt19937 gen(11);
    std::string out(size, '\0');
    for (auto& c : out) {
        c = static_cast<char>(gen());
    }
    return out;
}

// A port on 127.0.0.1 that is bound but not listening: connecting to it is refused.
class RefusingPort {
  public:
    RefusingPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        // The zeroed address leaves the port at 0, which lets the system pick a free one;
        // getsockname then tells which it was.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    // The socket stays open for the object's lifetime, so no other process can take the port and
    // start to answer on it.
    ~RefusingPort() { close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x"; }

  private:
    int fd_;
    int port_ = 0;
};

class HttpClientTest : public testing::Test {
  protected:
    // Runs once for each suite built on this fixture, derived ones included, so each suite has its
    // own folder and its own server with counters starting afresh. The files are written before
    // the server starts.
    static void SetUpTestSuite() {
        files_ = new wltest::TempDir();
        Write(files_->path() / "small.txt", "a small file\n");
        Write(files_->path() / "big.bin", RandomBytes(100'000));
        // Past the size where a download's writing and hashing leave the receiving thread.
        Write(files_->path() / "huge.bin", RandomBytes(1'500'000));
        Write(files_->path() / "empty.bin", "");
        server_ = new wltest::ServerProcess(
            {"python3", wltest::SupportFile("fault_server.py"), files_->str()});
    }
    static void TearDownTestSuite() {
        // The server goes first, since it serves from the folder that the next line deletes.
        delete server_;
        delete files_;
    }
    static std::string Url(const std::string& path) { return server_->url("/" + path); }
    static std::string File(const std::string& name) { return Read(files_->path() / name); }

    static nlohmann::json Stats() {
        // A separate client keeps this request off the connection of the client under test, at the
        // price of one more connection in the count.
        HttpClient fresh;
        std::string body;
        fresh.Get(Url("stats"), 5s, [&](const char* d, std::size_t n) {
            body.append(d, n);
            // Returning true asks the client to go on with the transfer.
            return true;
        });
        return nlohmann::json::parse(body);
    }

    static inline wltest::TempDir* files_ = nullptr;
    static inline wltest::ServerProcess* server_ = nullptr;
    // GoogleTest builds a new fixture object for each test, so no connection is carried over from
    // one test to the next.
    HttpClient client;
};

TEST_F(HttpClientTest, BodiesArriveWholeInChunksOfAtMost20480Bytes) {
    for (const char* name : {"small.txt", "big.bin", "huge.bin", "empty.bin"}) {
        std::string body;
        std::vector<std::size_t> chunks;
        const HttpResult r = client.Get(Url(name), 5s, [&](const char* d, std::size_t n) {
            body.append(d, n);
            chunks.push_back(n);
            return true;
        });
        ASSERT_TRUE(r.ok()) << name << ": " << r.error;
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(body, File(name)) << name;
        EXPECT_EQ(r.bytes, static_cast<std::int64_t>(body.size()));
        for (const std::size_t n : chunks) {
            EXPECT_LE(n, HttpClient::ChunkSize) << name;
        }
        // Together with the upper bound this proves that large bodies are really split: 100000
        // bytes at 20480 each need at least 100000 / 20480 + 1 = 5 chunks. The formula would ask
        // for one too many if a size were an exact multiple.
        if (body.size() > HttpClient::ChunkSize) {
            EXPECT_GE(chunks.size(), body.size() / HttpClient::ChunkSize + 1) << name;
        }
    }
}

TEST_F(HttpClientTest, OneConnectionServesEveryRequestOfAClient) {
    // This count already includes the connection of the first Stats() call, so the difference
    // holds just the client's one and that of the second call.
    const int before = Stats()["connections"];
    auto ignore = [](const char*, std::size_t) { return true; };
    // The 404 in the middle matters: an error answer must not cost the client its connection.
    for (const char* path : {"small.txt", "big.bin", "status/404/x", "empty.bin", "small.txt"}) {
        client.Get(Url(path), 5s, ignore);
    }
    // Stats() opens one connection of its own.
    EXPECT_EQ(Stats()["connections"].get<int>() - before, 2);
}

TEST_F(HttpClientTest, TheProxyComesFromTheEnvironment) {
    // The test server itself plays the proxy. Names under .invalid never resolve, so the request
    // can succeed only if it goes through the proxy.
    setenv("http_proxy", Url("").c_str(), 1);
    // An exclusion list inherited from the environment could bypass the proxy, so both spellings
    // are removed.
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    std::string body;
    const HttpResult r = client.Get("http://files.wanderlore.invalid/small.txt", 5s,
                                    [&](const char* d, std::size_t n) {
                                        body.append(d, n);
                                        return true;
                                    });
    // Removed before the checks, so that later requests in this process go directly to the server
    // again.
    unsetenv("http_proxy");
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(body, File("small.txt"));
}

struct FailureCase {
    const char* name;
    std::string path;  // empty: a port that refuses connections
    HttpFailure failure;
    // The HTTP status as far as it was received: 200 if the answer broke off in the body, 0 if no
    // answer came at all.
    long status;
    // Whether another attempt may succeed: true for 5xx answers and broken, silent or refused
    // connections, false for 403 and 404.
    bool passing;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpClientFailure : public HttpClientTest, public testing::WithParamInterface<FailureCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientFailure,
    testing::Values(
        FailureCase{"not_found", "status/404/x", HttpFailure::HttpStatus, 404, false},
        FailureCase{"forbidden", "status/403/x", HttpFailure::HttpStatus, 403, false},
        FailureCase{"server_error", "status/500/x", HttpFailure::HttpStatus, 500, true},
        FailureCase{"unavailable", "status/503/x", HttpFailure::HttpStatus, 503, true},
        FailureCase{"cut_mid_body", "cut/big.bin", HttpFailure::ConnectionCut, 200, true},
        FailureCase{"silent_mid_body", "stall/big.bin", HttpFailure::TimedOut, 200, true},
        FailureCase{"silent_before_answer", "stallhead/x", HttpFailure::TimedOut, 0, true},
        FailureCase{"refused", "", HttpFailure::ConnectionRefused, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(HttpClientFailure, IsReportedAsTransportOrStatusAndClassedForRetry) {
    // Has to live until the request is over, because the port is held only as long as the object
    // exists.
    const RefusingPort refusing;
    const std::string url = GetParam().path.empty() ? refusing.url() : Url(GetParam().path);
    std::int64_t handed = 0;
    // The short timeout lets the cases with a silent server end quickly.
    const HttpResult r = client.Get(url, 300ms, [&](const char*, std::size_t n) {
        handed += static_cast<std::int64_t>(n);
        return true;
    });
    EXPECT_EQ(r.failure, GetParam().failure) << r.error;
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.passing(), GetParam().passing);
    EXPECT_FALSE(r.error.empty());
    // Only status failures promise that no bytes were handed over; a transfer that is cut or
    // stalls may have delivered a part before it failed.
    if (GetParam().failure == HttpFailure::HttpStatus) {
        EXPECT_EQ(handed, 0) << "an error page is not a body";
    }
}

struct DownloadCase {
    const char* name;
    std::string path;
    std::string source;  // the file whose digest is expected
    // Sends the right digest in capitals, which must count as a mismatch: the comparison is
    // case-sensitive.
    bool upperCaseDigest;
    HttpFailure failure;
};

void PrintTo(const DownloadCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpClientDownload : public HttpClientTest,
                           public testing::WithParamInterface<DownloadCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientDownload,
    testing::Values(
        DownloadCase{"good", "big.bin", "big.bin", false, HttpFailure::None},
        DownloadCase{"good_huge", "huge.bin", "huge.bin", false, HttpFailure::None},
        DownloadCase{"wrong_bytes_huge", "wrong/huge.bin", "huge.bin", false,
                     HttpFailure::DigestMismatch},
        DownloadCase{"cut_huge", "cut/huge.bin", "huge.bin", false, HttpFailure::ConnectionCut},
        DownloadCase{"empty", "empty.bin", "empty.bin", false, HttpFailure::None},
        DownloadCase{"wrong_bytes", "wrong/big.bin", "big.bin", false, HttpFailure::DigestMismatch},
        DownloadCase{"upper_case_digest", "small.txt", "small.txt", true,
                     HttpFailure::DigestMismatch},
        DownloadCase{"cut", "cut/big.bin", "big.bin", false, HttpFailure::ConnectionCut},
        DownloadCase{"not_found", "absent.bin", "big.bin", false, HttpFailure::HttpStatus}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(HttpClientDownload, TheTargetChangesOnlyForTheRightBytes) {
    for (const bool targetExisted : {false, true}) {
        wltest::TempDir dir;
        // Without an older file the two folders do not exist either, so a successful download has
        // to create them.
        const fs::path target = dir.path() / "lua" / "deep" / "file.bundle";
        if (targetExisted) {
            Write(target, "the installed bytes");
        }
        // Computed from the intact source and not from what the path serves, so the wrong/ paths
        // end in a digest mismatch.
        std::string digest = Md5(File(GetParam().source));
        if (GetParam().upperCaseDigest) {
            std::transform(digest.begin(), digest.end(), digest.begin(), ::toupper);
        }
        std::int64_t progress = 0;
        // The digest is passed with a space before it and a newline after it; the good cases
        // succeed only if such surrounding whitespace is ignored.
        const HttpResult r =
            client.DownloadFile(Url(GetParam().path), target.string(), " " + digest + "\n", 2s,
                                [&](std::size_t n) { progress += static_cast<std::int64_t>(n); });
        EXPECT_EQ(r.failure, GetParam().failure) << r.error;
        EXPECT_FALSE(fs::exists(platform::io::AtomicFile::TempPathFor(target)));
        if (GetParam().failure == HttpFailure::None) {
            EXPECT_EQ(Read(target), File(GetParam().source));
            // The callback reports the size of each step and not a running total, so the steps
            // must add up to the file's size.
            EXPECT_EQ(progress, static_cast<std::int64_t>(File(GetParam().source).size()));
        } else if (targetExisted) {
            EXPECT_EQ(Read(target), "the installed bytes");
        } else {
            EXPECT_FALSE(fs::exists(target));
        }
    }
}

TEST_F(HttpClientTest, AnUnwritableTargetIsALocalFailure) {
    wltest::TempDir dir;
    // The parent of the target is a regular file, so the download fails on this machine although
    // the server's answer is good. Such a failure is not passing, since asking the server again
    // would not help.
    Write(dir.path() / "blocker", "a file where a folder should be");
    const HttpResult r = client.DownloadFile(
        Url("small.txt"), (dir.path() / "blocker" / "x").string(), Md5(File("small.txt")), 2s);
    EXPECT_EQ(r.failure, HttpFailure::LocalFile);
    EXPECT_FALSE(r.passing());
}

struct RetryCase {
    const char* name;
    // Also the key under which the server counts requests.
    std::string path;
    bool ok;
    int attempts;
    // Pauses lie between attempts, so there is one fewer than attempts: three attempts give 500 ms
    // and 1000 ms, with none after the last failure.
    std::vector<std::chrono::milliseconds> pauses;
};

void PrintTo(const RetryCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpClientRetry : public HttpClientTest, public testing::WithParamInterface<RetryCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientRetry,
    testing::Values(RetryCase{"first_time", "small.txt", true, 1, {}},
                    RetryCase{"after_one_cut", "flaky/1/cut/small.txt", true, 2, {500ms}},
                    RetryCase{"after_two_5xx", "flaky/2/500/small.txt", true, 3, {500ms, 1000ms}},
                    RetryCase{"three_5xx", "flaky/3/500/small.txt", false, 3, {500ms, 1000ms}},
                    RetryCase{"not_found_is_final", "status/404/x", false, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(HttpClientRetry, PassingFailuresAreTriedUpToThreeTimesWithAGrowingPause) {
    wltest::TempDir dir;
    const std::string target = (dir.path() / "file.txt").string();
    std::vector<std::chrono::milliseconds> pauses;
    platform::io::RetryPolicy policy;
    // Records the pause instead of sleeping, which keeps the test fast and makes the waiting times
    // checkable.
    policy.pause = [&](std::chrono::milliseconds p) { pauses.push_back(p); };
    int attempts = 0;
    const HttpResult r = platform::io::WithRetries(policy, [&] {
        ++attempts;
        // The target must match the digest of small.txt, so an attempt counts as good only when
        // the real content has arrived.
        return client.DownloadFile(Url(GetParam().path), target, Md5(File("small.txt")), 2s);
    });
    EXPECT_EQ(r.ok(), GetParam().ok) << r.error;
    EXPECT_EQ(attempts, GetParam().attempts);
    EXPECT_EQ(pauses, GetParam().pauses);
    // The server's count must agree with the local one, which shows that the client does not
    // repeat requests on its own below WithRetries.
    EXPECT_EQ(Stats()["requests"][GetParam().path].get<int>(), GetParam().attempts);
    EXPECT_EQ(fs::exists(target), GetParam().ok);
}

}  // namespace
