/*
 * Runs blocking HTTP requests on one reused curl handle and turns curl's outcome into an
 * HttpResult. Get and DownloadFile both go through Perform, which sets up an Exchange that curl
 * passes back to OnBody for data and to OnProgress for silence and cancelling. Classify maps the
 * curl code, and Perform then adds the failures that curl counts as success. DownloadFile puts the
 * body through a HashingFileWriter and commits the file only after the digest matches.
 */
#include "platform/io/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <stdexcept>

#include <curl/curl.h>

#include "platform/io/AtomicFile.h"
#include "platform/io/HashingFileWriter.h"
#include "platform/io/TlsTrust.h"
#include "platform/strings/Trim.h"

namespace platform::io {
namespace {

using Clock = std::chrono::steady_clock;

void GlobalInit() {
    // A function-local static is initialised once even when several threads create clients
    // together, and this has to happen before the first curl_easy_init.
    static const bool once = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)once;
}

// Gets each block of the body as curl receives it; returns how many of its bytes it
// took, fewer than given to stop the transfer.
using BlockSink = std::function<std::size_t(const char* data, std::size_t size)>;

// Curl's receive buffer. Large, so a big body costs few calls and system calls; the
// pieces handed to a ChunkSink are cut from it.
constexpr long kReceiveBuffer = 256 * 1024;

// What one request needs inside the curl callbacks.
struct Exchange {
    CURL* curl;
    const BlockSink* sink;
    const std::atomic<bool>* cancelled;
    std::chrono::milliseconds timeout;
    Clock::time_point lastActivity = Clock::now();
    // No real byte count is negative, so the first progress call counts as activity and restarts
    // the clock.
    curl_off_t seen = -1;
    bool stalled = false;
    // Counts what the sink took, so a piece it refused is left out.
    std::int64_t bytes = 0;
};

// Returning fewer bytes than given makes curl end the transfer with CURLE_WRITE_ERROR, which
// Classify reports as Aborted.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* ex = static_cast<Exchange*>(user);
    const size_t total = size * count;
    long status = 0;
    curl_easy_getinfo(ex->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) {
        return total;  // read and dropped, so the connection stays usable
    }
    if (ex->cancelled->load()) {
        return 0;
    }
    const size_t taken = (*ex->sink)(data, total);
    ex->bytes += static_cast<std::int64_t>(taken);
    return taken == total ? total : 0;
}

// A non-zero return ends the transfer. Curl calls this also while no data flows, so a silent
// connection can still be cancelled or timed out.
int OnProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* ex = static_cast<Exchange*>(user);
    if (ex->cancelled->load()) {
        return 1;
    }
    const auto now = Clock::now();
    if (dlnow + ulnow != ex->seen) {
        ex->seen = dlnow + ulnow;
        ex->lastActivity = now;
        return 0;
    }
    // With a timeout of 30000 ms, a byte total that stays the same for longer than 30 seconds ends
    // the transfer. The flag tells Classify that this was a stall and not a Cancel, as curl
    // returns the same code for both.
    if (now - ex->lastActivity > ex->timeout) {
        ex->stalled = true;
        return 1;
    }
    return 0;
}

// Judges the transfer alone: a complete 404 answer is CURLE_OK here and becomes HttpStatus in
// Perform.
HttpFailure Classify(CURLcode rc, bool stalled) {
    switch (rc) {
        case CURLE_OK:
            return HttpFailure::None;
        case CURLE_COULDNT_CONNECT:
            return HttpFailure::ConnectionRefused;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::TimedOut;
        case CURLE_ABORTED_BY_CALLBACK:
            return stalled ? HttpFailure::TimedOut : HttpFailure::Aborted;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
            return HttpFailure::ConnectionCut;
        case CURLE_WRITE_ERROR:
            return HttpFailure::Aborted;
        default:
            return HttpFailure::Other;
    }
}

}  // namespace

// Decides whether WithRetries tries again: a 503 does, while a 404, a wrong digest, a local file
// error or an abort does not.
bool HttpResult::passing() const {
    switch (failure) {
        case HttpFailure::ConnectionRefused:
        case HttpFailure::ConnectionCut:
        case HttpFailure::TimedOut:
            return true;
        case HttpFailure::HttpStatus:
            return status >= 500 && status <= 599;
        default:
            return false;
    }
}

struct HttpClient::Transfer {
    struct Cleanup {
        void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    };
    std::unique_ptr<CURL, Cleanup> curl;
    std::atomic<bool> cancelled{false};
};

HttpClient::HttpClient() : transfer_(std::make_unique<Transfer>()) {
    GlobalInit();
    transfer_->curl.reset(curl_easy_init());
    if (!transfer_->curl) {
        throw std::runtime_error("could not start an HTTP transfer");
    }
}

// Defined here because unique_ptr needs the complete Transfer to delete it, and the header only
// declares that type.
HttpClient::~HttpClient() = default;

HttpResult HttpClient::Get(const std::string& url, std::chrono::milliseconds timeout,
                           const ChunkSink& onChunk) {
    return Perform(url, timeout, [&onChunk](const char* data, std::size_t size) {
        std::size_t offset = 0;
        while (offset < size) {
            // A block of 50000 bytes is handed on as 20480, 20480 and 9040. If a piece is refused,
            // offset stays below size, and OnBody stops the transfer.
            const std::size_t piece = std::min(ChunkSize, size - offset);
            if (!onChunk(data + offset, piece)) {
                break;
            }
            offset += piece;
        }
        return offset;
    });
}

HttpResult HttpClient::Perform(const std::string& url, std::chrono::milliseconds timeout,
                               const std::function<std::size_t(const char*, std::size_t)>& sink) {
    CURL* curl = transfer_->curl.get();
    // The handle keeps its options between requests, so the pointers to this local Exchange are
    // set anew for each one.
    Exchange ex{curl, &sink, &transfer_->cancelled, timeout};
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const std::string trusted = TrustedCertificates(); !trusted.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, trusted.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Keeps curl from using signals for time-outs, which do not work well with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBuffer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ex);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &ex);
    // Curl leaves the progress callback off by default; without this line OnProgress would not
    // run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    const CURLcode rc = curl_easy_perform(curl);
    // errbuf ends with this call while the handle lives on, so the handle must not keep pointing
    // to it.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

    HttpResult result;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    result.bytes = ex.bytes;
    result.failure = Classify(rc, ex.stalled);
    if (result.failure == HttpFailure::TimedOut && ex.stalled) {
        result.error = "no data for " + std::to_string(timeout.count()) + " ms";
    } else if (rc != CURLE_OK) {
        // Curl may leave the buffer empty, so its general text for the code stands in.
        result.error = errbuf[0] != 0 ? errbuf : curl_easy_strerror(rc);
    } else if (result.status >= 400) {
        // Reached only when the transfer itself succeeded; a 500 answer cut off midway stays
        // ConnectionCut.
        result.failure = HttpFailure::HttpStatus;
        result.error = "HTTP " + std::to_string(result.status);
    }
    return result;
}

void HttpClient::Cancel() {
    // Touches only the atomic flag, since a curl handle must not be used by two threads at once.
    transfer_->cancelled = true;
}

HttpResult HttpClient::DownloadFile(const std::string& url, const std::string& target,
                                    std::string_view expectedMd5, std::chrono::milliseconds timeout,
                                    const std::function<void(std::size_t)>& onProgress) {
    // Takes the result so far, so the status and byte count survive when the failure is local.
    auto localFailure = [](std::string error, HttpResult result = {}) {
        result.failure = HttpFailure::LocalFile;
        result.error = std::move(error);
        return result;
    };
    std::optional<AtomicFile> file;
    try {
        file.emplace(target, AtomicFile::kShared, Durability::Batched);
    } catch (const FileWriteError& e) {
        return localFailure(e.what());
    }
    // Declared after file and so destroyed before it: the helper is joined while the AtomicFile
    // still exists.
    HashingFileWriter writer(*file);
    HttpResult result = Perform(url, timeout, [&](const char* data, std::size_t size) {
        if (!writer.Write(data, size)) {
            return std::size_t{0};
        }
        if (onProgress) {
            // Reports a block in steps of at most ChunkSize once the writer has taken it, even if
            // it still waits for the helper.
            for (std::size_t offset = 0; offset < size; offset += ChunkSize) {
                onProgress(std::min(ChunkSize, size - offset));
            }
        }
        return size;
    });
    // Checked before the transfer's result, because a failed write also stops the transfer and
    // would otherwise show only as Aborted. It must also come before the digest is read and the
    // file committed.
    if (!writer.Finish()) {
        return localFailure(writer.error(), result);
    }
    if (!result.ok()) {
        return result;
    }
    const std::string actual = writer.HexDigest();
    const std::string_view expected = strings::Trim(expectedMd5);
    // HexDigest gives lower-case digits and the comparison is exact, so the expected text must be
    // lower case too.
    if (actual != expected) {
        result.failure = HttpFailure::DigestMismatch;
        result.error = "MD5 " + actual + " instead of " + std::string(expected);
        return result;
    }
    try {
        file->Commit();
    } catch (const FileWriteError& e) {
        return localFailure(e.what(), result);
    }
    return result;
}

}  // namespace platform::io
