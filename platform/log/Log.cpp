/*
 * Filters log lines by switch and level and hands those that pass to the registered sinks. The
 * free functions all go through Logger::Engine, whose Write takes its decision and a copy of the
 * sink list under one lock, then calls the sinks on the caller's thread. Several threads may
 * therefore be inside the same sink at once, and a sink with state has to guard it itself.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <cstdio>

namespace platform::log {

std::string_view LevelName(Level level) {
    switch (level) {
        case Level::Debug:
            return "debug";
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "info";
}

// The match is exact and case-sensitive; on failure out keeps its earlier value, so a caller can
// preset a default.
bool ParseLevel(std::string_view text, Level& out) {
    for (const Level l : {Level::Debug, Level::Info, Level::Warning, Level::Error}) {
        if (text == LevelName(l)) {
            out = l;
            return true;
        }
    }
    return false;
}

Logger& Logger::Engine() {
    static Logger logger;
    return logger;
}

void Logger::SetEnabled(bool enabled) {
    const std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

bool Logger::enabled() const {
    const std::lock_guard lock(mutex_);
    return enabled_;
}

void Logger::SetDiagnostic(bool on) {
    diagnostic_ = on;
}

bool Logger::diagnostic() const {
    return diagnostic_;
}

void Logger::SetMinimumLevel(Level level) {
    const std::lock_guard lock(mutex_);
    minimum_ = level;
}

Level Logger::minimumLevel() const {
    const std::lock_guard lock(mutex_);
    return minimum_;
}

bool Logger::Accepts(Level level) const {
    const std::lock_guard lock(mutex_);
    // Diagnostic mode overrides the off switch but not the minimum: at minimum Info, a Debug line
    // is refused either way.
    return (enabled_ || diagnostic_) && level >= minimum_;
}

void Logger::Write(Level level, std::string_view text) {
    std::vector<std::shared_ptr<Sink>> sinks;
    {
        const std::lock_guard lock(mutex_);
        if (!(enabled_ || diagnostic_) || level < minimum_) {
            return;
        }
        // The copied pointers keep each sink alive through the loop below, so a sink removed
        // meanwhile can still receive this one entry.
        sinks = sinks_;
    }
    // Sinks run outside the lock so one may log again or remove itself.
    const Entry entry{level, std::string(text)};
    for (const auto& sink : sinks) {
        sink->Write(entry);
    }
}

void Logger::AddSink(std::shared_ptr<Sink> sink) {
    const std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

void Logger::RemoveSink(const Sink* sink) {
    const std::lock_guard lock(mutex_);
    // Compares by address and drops every match, so a sink added twice is gone after one call.
    std::erase_if(sinks_, [sink](const auto& s) { return s.get() == sink; });
}

void Debug(std::string_view text) {
    Logger::Engine().Write(Level::Debug, text);
}
void Info(std::string_view text) {
    Logger::Engine().Write(Level::Info, text);
}
void Warning(std::string_view text) {
    Logger::Engine().Write(Level::Warning, text);
}
void Error(std::string_view text) {
    Logger::Engine().Write(Level::Error, text);
}

void ConsoleSink::Write(const Entry& entry) {
    // A string_view need not end in a null character, so the precision bounds what is printed.
    std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(LevelName(entry.level).size()),
                 LevelName(entry.level).data(), entry.text.c_str());
    // Even where standard error was given a buffer: a line is out once it is logged.
    std::fflush(stderr);
}

}  // namespace platform::log
