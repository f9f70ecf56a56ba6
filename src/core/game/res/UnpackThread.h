#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "VerEntity.h"

namespace core::game::res {

// Copies the listed files of the packaged tree into the installed tree on one worker
// thread, in the list's order and without waiting for frames, while the main thread
// takes the finished files' reports each frame.
//
// Files are put in place whole (temporary file, rename) as one batch and flushed to the
// disk once, all together, after the last one (platform::io::Durability::Batched): only
// once Finished() is true may anything record them as installed. A packaged file that cannot be
// read, or reads empty while listed with a size, stops the copy there.
//
// Destruction stops the worker after the file under way and joins it.
class UnpackThread {
  public:
    // One listed file: written, or not written with the reason.
    struct Step {
        std::string abName;
        bool written = false;
        std::string error;
    };

    // from and to end in "/".
    UnpackThread(std::string from, std::string to, std::vector<VerEntity> entries);
    ~UnpackThread();
    UnpackThread(const UnpackThread&) = delete;
    UnpackThread& operator=(const UnpackThread&) = delete;

    // The files finished since the last call, in list order.
    std::vector<Step> TakeSteps();
    // The worker is done: every file tried and the written ones on the disk, or stopped.
    bool Finished() const { return finished_.load(); }
    // Why the copy ended early (a file that cannot be read); empty when every file was
    // tried. Read once Finished().
    const std::string& stopReason() const { return stopReason_; }
    // Why the written files may not last a power loss; empty when they were flushed.
    const std::string& flushError() const { return flushError_; }

  private:
    void Run(const std::stop_token& stop);

    const std::string from_;
    const std::string to_;
    const std::vector<VerEntity> entries_;
    std::mutex mutex_;
    std::vector<Step> steps_;
    std::string stopReason_;
    std::string flushError_;
    std::atomic<bool> finished_{false};
    std::jthread worker_;  // last: it starts once everything above exists
};

}  // namespace core::game::res
