#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

std::string_view LevelName(Level level);
// Reads "debug", "info", "warning" or "error"; false for anything else.
bool ParseLevel(std::string_view text, Level& out);

struct Entry {
    Level level;
    std::string text;
};

class Sink {
  public:
    virtual ~Sink() = default;
    virtual void Write(const Entry& entry) = 0;
};

// The engine's logger. The root switches it off at start-up; a diagnosis switch of the
// runner keeps it on regardless, so problems in the field can still be traced.
class Logger {
  public:
    static Logger& Engine();

    void SetEnabled(bool enabled);
    bool enabled() const;
    void SetDiagnostic(bool on);
    bool diagnostic() const;
    void SetMinimumLevel(Level level);
    Level minimumLevel() const;
    // True when a line at this level would reach the sinks.
    bool Accepts(Level level) const;

    void Write(Level level, std::string_view text);

    void AddSink(std::shared_ptr<Sink> sink);
    void RemoveSink(const Sink* sink);

  private:
    mutable std::mutex mutex_;
    bool enabled_ = true;
    // Read without the lock: busy callers ask it before building a line.
    std::atomic<bool> diagnostic_ = false;
    Level minimum_ = Level::Info;
    std::vector<std::shared_ptr<Sink>> sinks_;
};

void Debug(std::string_view text);
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);

// Writes "[level] text" lines to standard error, each flushed as it is written.
class ConsoleSink : public Sink {
  public:
    void Write(const Entry& entry) override;
};

}  // namespace platform::log
