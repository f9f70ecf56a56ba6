/*
 * Records log entries in a store that the engine logger shares, and answers searches over them.
 * The store has its own mutex because the logger calls sinks outside its lock, possibly from
 * several threads at once.
 */
#include "platform/log/CaptureSink.h"

#include <algorithm>

namespace platform::log {

class CaptureSink::Store : public Sink {
  public:
    void Write(const Entry& entry) override {
        const std::lock_guard lock(mutex);
        entries.push_back(entry);
    }
    mutable std::mutex mutex;
    std::vector<Entry> entries;
};

CaptureSink::CaptureSink()
    : store_(std::make_shared<Store>()), previousMinimum_(Logger::Engine().minimumLevel()) {
    // Only the level changes: a logger that is disabled and not diagnostic still drops its lines,
    // so nothing is captured.
    Logger::Engine().SetMinimumLevel(Level::Debug);
    Logger::Engine().AddSink(store_);
}

CaptureSink::~CaptureSink() {
    // The logger holds its own reference, so dropping store_ alone would leave the store
    // registered. Overlapping captures must end in reverse order to restore the right level.
    Logger::Engine().RemoveSink(store_.get());
    Logger::Engine().SetMinimumLevel(previousMinimum_);
}

std::vector<Entry> CaptureSink::entries() const {
    const std::lock_guard lock(store_->mutex);
    return store_->entries;
}

bool CaptureSink::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool CaptureSink::Contains(Level level, std::string_view text) const {
    const std::lock_guard lock(store_->mutex);
    return std::any_of(store_->entries.begin(), store_->entries.end(), [&](const Entry& e) {
        return e.level == level && e.text.find(text) != std::string::npos;
    });
}

std::size_t CaptureSink::Count(std::string_view text) const {
    const std::lock_guard lock(store_->mutex);
    return static_cast<std::size_t>(
        std::count_if(store_->entries.begin(), store_->entries.end(),
                      [&](const Entry& e) { return e.text.find(text) != std::string::npos; }));
}

void CaptureSink::Clear() {
    const std::lock_guard lock(store_->mutex);
    store_->entries.clear();
}

}  // namespace platform::log
