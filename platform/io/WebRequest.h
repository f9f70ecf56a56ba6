#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/loop/Routine.h"

namespace platform::io {

// An HTTP GET that runs on its own thread; a frame-stepped routine waits for it with
// co_await loop::WaitFor(request). The proxy comes from the environment, as curl reads
// it (http_proxy, https_proxy, no_proxy).
class WebRequest final : public loop::PendingOperation {
  public:
    static std::shared_ptr<WebRequest> Get(std::string url, double timeoutSeconds);
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool isDone() const override;
    // Empty after a successful exchange; the transport error or "HTTP <code>" otherwise.
    std::string error() const;
    long responseCode() const;
    // Header names are matched without regard to case; empty when absent.
    std::string GetResponseHeader(const std::string& name) const;
    std::string text() const;

  private:
    struct State;
    explicit WebRequest(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
    std::thread worker_;
};

}  // namespace platform::io
