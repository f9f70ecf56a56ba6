#include "platform/io/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <stdexcept>

#include <curl/curl.h>

#include "platform/io/AtomicFile.h"
#include "platform/io/Md5Digest.h"
#include "platform/io/TlsTrust.h"
#include "platform/strings/Trim.h"

namespace platform::io {
namespace {

using Clock = std::chrono::steady_clock;

void GlobalInit() {
    static const bool once = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)once;
}

// What one request needs inside the curl callbacks.
struct Exchange {
    CURL* curl;
    const HttpClient::ChunkSink* sink;
    const std::atomic<bool>* cancelled;
    std::chrono::milliseconds timeout;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t seen = -1;
    bool stalled = false;
    std::int64_t bytes = 0;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* ex = static_cast<Exchange*>(user);
    const size_t total = size * count;
    long status = 0;
    curl_easy_getinfo(ex->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) {
        return total;  // read and dropped, so the connection stays usable
    }
    for (size_t offset = 0; offset < total; offset += HttpClient::ChunkSize) {
        const size_t piece = std::min(HttpClient::ChunkSize, total - offset);
        if (ex->cancelled->load() || !(*ex->sink)(data + offset, piece)) {
            return 0;
        }
        ex->bytes += static_cast<std::int64_t>(piece);
    }
    return total;
}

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
    if (now - ex->lastActivity > ex->timeout) {
        ex->stalled = true;
        return 1;
    }
    return 0;
}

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

HttpClient::~HttpClient() = default;

HttpResult HttpClient::Get(const std::string& url, std::chrono::milliseconds timeout,
                           const ChunkSink& onChunk) {
    CURL* curl = transfer_->curl.get();
    Exchange ex{curl, &onChunk, &transfer_->cancelled, timeout};
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const std::string trusted = TrustedCertificates(); !trusted.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, trusted.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(ChunkSize));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ex);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &ex);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

    HttpResult result;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    result.bytes = ex.bytes;
    result.failure = Classify(rc, ex.stalled);
    if (result.failure == HttpFailure::TimedOut && ex.stalled) {
        result.error = "no data for " + std::to_string(timeout.count()) + " ms";
    } else if (rc != CURLE_OK) {
        result.error = errbuf[0] != 0 ? errbuf : curl_easy_strerror(rc);
    } else if (result.status >= 400) {
        result.failure = HttpFailure::HttpStatus;
        result.error = "HTTP " + std::to_string(result.status);
    }
    return result;
}

void HttpClient::Cancel() {
    transfer_->cancelled = true;
}

HttpResult HttpClient::DownloadFile(const std::string& url, const std::string& target,
                                    std::string_view expectedMd5, std::chrono::milliseconds timeout,
                                    const std::function<void(std::size_t)>& onProgress) {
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
    Md5Digest digest;
    std::string writeError;
    HttpResult result = Get(url, timeout, [&](const char* data, std::size_t size) {
        try {
            file->Write(std::string_view(data, size));
        } catch (const FileWriteError& e) {
            writeError = e.what();  // nothing may be thrown through the transfer
            return false;
        }
        digest.Update(data, size);
        if (onProgress) {
            onProgress(size);
        }
        return true;
    });
    if (!writeError.empty()) {
        return localFailure(std::move(writeError), result);
    }
    if (!result.ok()) {
        return result;
    }
    const std::string actual = digest.HexDigest();
    const std::string_view expected = strings::Trim(expectedMd5);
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
