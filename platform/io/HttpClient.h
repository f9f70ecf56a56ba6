#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::io {

enum class HttpFailure {
    None,
    ConnectionRefused,
    ConnectionCut,
    TimedOut,
    HttpStatus,      // the server answered with a status of 400 or more
    DigestMismatch,  // the bytes arrived but are not the ones expected
    LocalFile,       // the file could not be written or moved into place
    Aborted,         // the receiver of the body stopped the transfer
    Other,
};

struct HttpResult {
    HttpFailure failure = HttpFailure::None;
    long status = 0;  // the last HTTP status received; 0 when none arrived
    std::string error;
    std::int64_t bytes = 0;  // body bytes handed on

    bool ok() const { return failure == HttpFailure::None; }
    // A failure that may well not happen again: refused, cut, timed out, or a 5xx answer.
    bool passing() const;
};

// A blocking HTTP client for one worker thread. It keeps one transfer handle, and with it
// the open connection, across requests (keep-alive). The proxy comes from the
// environment as curl reads it (http_proxy, https_proxy, no_proxy).
//
// The time-out bounds the connect, the wait for the answer and every silence between
// body bytes, not the whole transfer: a large file over a slow link still arrives.
class HttpClient {
  public:
    static constexpr std::size_t ChunkSize = 20480;
    // Gets each piece of a successful answer's body, at most ChunkSize bytes; returning
    // false stops the transfer.
    using ChunkSink = std::function<bool(const char* data, std::size_t size)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The body of an answer with a status of 400 or more is not handed on.
    HttpResult Get(const std::string& url, std::chrono::milliseconds timeout,
                   const ChunkSink& onChunk);

    // Streams url into an AtomicFile for target, renamed into place only when the bytes'
    // MD5 equals expectedMd5 (trimmed, compared as text). Downloads come in batches, so
    // the file is not flushed on its own: SyncFileSystemOf the batch before recording it.
    // On any failure the target is untouched and the partial file removed. onProgress gets
    // the length of each chunk written.
    HttpResult DownloadFile(const std::string& url, const std::string& target,
                            std::string_view expectedMd5, std::chrono::milliseconds timeout,
                            const std::function<void(std::size_t)>& onProgress = {});

    // Ends the transfer under way, and every later one, with Aborted. Safe to call from
    // another thread; the transfer notices within about a second even when no data flows.
    void Cancel();

  private:
    struct Transfer;
    // Runs a request, handing each block of a successful answer's body to sink as curl
    // receives it; sink returns how many bytes it took, fewer to stop.
    HttpResult Perform(const std::string& url, std::chrono::milliseconds timeout,
                       const std::function<std::size_t(const char*, std::size_t)>& sink);
    std::unique_ptr<Transfer> transfer_;
};

}  // namespace platform::io
