#include "platform/io/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <curl/curl.h>

#include "platform/io/TlsTrust.h"

#include "platform/io/Md5Digest.h"

namespace platform::io {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void GlobalInit() {
    static const bool once = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)once;
}

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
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
    const fs::path path(target);
    const fs::path temp(target + ".part");
    auto localFailure = [&](std::string error, HttpResult result = {}) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        result.failure = HttpFailure::LocalFile;
        result.error = std::move(error);
        return result;
    };
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            return localFailure("cannot create folder " + path.parent_path().string() + ": " +
                                ec.message());
        }
    }
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
        return localFailure("cannot create " + temp.string());
    }
    Md5Digest digest;
    bool writeFailed = false;
    HttpResult result = Get(url, timeout, [&](const char* data, std::size_t size) {
        out.write(data, static_cast<std::streamsize>(size));
        if (!out) {
            writeFailed = true;
            return false;
        }
        digest.Update(data, size);
        if (onProgress) {
            onProgress(size);
        }
        return true;
    });
    out.close();
    if (writeFailed || (result.ok() && !out)) {
        return localFailure("cannot write " + temp.string(), result);
    }
    if (!result.ok()) {
        fs::remove(temp, ec);
        return result;
    }
    const std::string actual = digest.HexDigest();
    if (actual != Trim(expectedMd5)) {
        fs::remove(temp, ec);
        result.failure = HttpFailure::DigestMismatch;
        result.error = "MD5 " + actual + " instead of " + std::string(Trim(expectedMd5));
        return result;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        return localFailure("cannot move " + temp.string() + " into place: " + ec.message(),
                            result);
    }
    return result;
}

}  // namespace platform::io
