#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"

namespace platform::log {

// Keeps every line written to the engine log while it is alive, for tests to read.
// It also lowers the logger's minimum level to debug and restores it when it goes.
class CaptureSink {
  public:
    CaptureSink();
    ~CaptureSink();
    CaptureSink(const CaptureSink&) = delete;
    CaptureSink& operator=(const CaptureSink&) = delete;

    std::vector<Entry> entries() const;
    // True when some captured line contains the text.
    bool Contains(std::string_view text) const;
    bool Contains(Level level, std::string_view text) const;
    std::size_t Count(std::string_view text) const;
    void Clear();

  private:
    class Store;
    std::shared_ptr<Store> store_;
    Level previousMinimum_;
};

}  // namespace platform::log
