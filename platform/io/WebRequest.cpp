/*
 * Runs one curl transfer per request on a worker thread and hands the result over through a shared
 * State. Get fills in the URL and time-out before the thread starts; the worker collects into
 * locals, moves them into State under the mutex and sets done last. A caller that has seen isDone
 * return true therefore finds the final values, while the getters give empty results and code 0
 * before the hand-over.
 */
#include "platform/io/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include <curl/curl.h>

#include "platform/io/TlsTrust.h"
#include "platform/strings/Trim.h"

namespace platform::io {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

void GlobalInit() {
    // A function-local static runs its initializer once even when threads race here, and Get calls
    // this before its worker touches curl.
    static const bool once = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)once;
}

}  // namespace

struct WebRequest::State {
    std::string url;
    double timeout = 10;
    std::atomic<bool> done{false};
    mutable std::mutex mutex;
    std::string error;
    long code = 0;
    std::map<std::string, std::string> headers;
    std::string body;
};

namespace {

// curl takes a return value other than size * count as a failure and aborts the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* headers = static_cast<std::map<std::string, std::string>*>(user);
    const std::string_view line(data, size * count);
    // Splits at the first colon, so a value such as a URL keeps its own colons. Names are stored
    // in lower case, which GetResponseHeader relies on; a repeated header keeps its last value.
    const auto colon = line.find(':');
    if (colon != std::string_view::npos) {
        (*headers)[Lower(std::string(strings::Trim(line.substr(0, colon))))] =
            std::string(strings::Trim(line.substr(colon + 1)));
    } else if (line.rfind("HTTP/", 0) == 0) {
        headers->clear();  // a new response (after a redirect) starts over
    }
    return size * count;
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, double timeoutSeconds) {
    GlobalInit();
    auto state = std::make_shared<State>();
    state->url = std::move(url);
    state->timeout = timeoutSeconds;
    std::shared_ptr<WebRequest> request(new WebRequest(state));
    // The worker captures state and not the request: holding the request would keep it alive until
    // the transfer ends and could run its destructor, which joins this thread, on the thread
    // itself.
    request->worker_ = std::thread([state] {
        std::string body;
        std::map<std::string, std::string> headers;
        std::string error;
        long code = 0;
        CURL* curl = curl_easy_init();
        if (curl == nullptr) {
            error = "could not start an HTTP transfer";
        } else {
            char errbuf[CURL_ERROR_SIZE] = {0};
            curl_easy_setopt(curl, CURLOPT_URL, state->url.c_str());
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
            // curl copies string options, so trusted may go out of scope before the transfer
            // starts.
            if (const std::string trusted = TrustedCertificates(); !trusted.empty()) {
                curl_easy_setopt(curl, CURLOPT_CAINFO, trusted.c_str());
            }
            // 2.5 seconds become 2500. curl reads 0 as no limit, and the destructor's join counts
            // on there being one.
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(state->timeout * 1000));
            // Keeps curl from using signals for time-outs, which would not suit a process with
            // several threads.
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
            curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
            curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headers);
            curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
            const CURLcode rc = curl_easy_perform(curl);
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
            if (rc != CURLE_OK) {
                error = errbuf[0] != 0 ? errbuf : curl_easy_strerror(rc);
            } else if (code >= 400) {
                // The exchange itself worked, so body, headers and code are kept beside the error.
                error = "HTTP " + std::to_string(code);
            }
            curl_easy_cleanup(curl);
        }
        {
            const std::lock_guard lock(state->mutex);
            state->body = std::move(body);
            state->headers = std::move(headers);
            state->error = std::move(error);
            state->code = code;
        }
        state->done.store(true, std::memory_order_release);
    });
    return request;
}

WebRequest::WebRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}

WebRequest::~WebRequest() {
    // The transfer has a time-out, so this wait is bounded.
    if (worker_.joinable()) {
        worker_.join();
    }
}

bool WebRequest::isDone() const {
    return state_->done.load(std::memory_order_acquire);
}

std::string WebRequest::error() const {
    const std::lock_guard lock(state_->mutex);
    return state_->error;
}

long WebRequest::responseCode() const {
    const std::lock_guard lock(state_->mutex);
    return state_->code;
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
    const std::lock_guard lock(state_->mutex);
    const auto it = state_->headers.find(Lower(name));
    return it != state_->headers.end() ? it->second : std::string();
}

std::string WebRequest::text() const {
    const std::lock_guard lock(state_->mutex);
    return state_->body;
}

}  // namespace platform::io
