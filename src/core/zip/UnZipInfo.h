#pragma once

#include <cstdint>
#include <string>

namespace core::zip {

// One archive waiting to be extracted.
struct UnZipInfo {
    std::string zipfile;
    std::string outPath;
    // What the caller expects the archive to hold; the run ends when the reports reach
    // the sum over all queued archives.
    std::uint32_t fileCount = 0;
};

// One extracted file, as the worker reports it to the main thread.
struct UnzipEvent {
    UnzipEvent(std::string name, std::uint32_t value) : name(std::move(name)), currValue(value) {}
    std::string name;
    std::uint32_t currValue;
};

}  // namespace core::zip
