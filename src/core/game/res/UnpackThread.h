#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/AtomicFile.h"

#include "VerEntity.h"

namespace core::game::res {

// Copies the listed files of the packaged tree into the installed tree without waiting
// for frames, while the main thread takes the finished files' reports each frame.
//
// A few writers read and write the files' temporary copies side by side, each asking the
// disk to start on a copy as soon as it is written; one worker puts them in place
// (rename) in the list's order. They are one batch, flushed to the disk once, all
// together, after the last one (platform::io::Durability::Batched), which then finds
// little left to write: only once Finished() is true may anything record them as
// installed. A packaged file that cannot be read, or reads empty while listed with a
// size, stops the copy there: nothing listed after it is put in place.
//
// Destruction stops the workers after the files under way, drops the copies not yet in
// place and joins them.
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

    // Files read and written ahead of the one being put in place, at most.
    static constexpr std::size_t kAhead = 64;
    static constexpr int kWriters = 4;

  private:
    // One listed file as a writer left it: its copy waiting to be put in place, or why
    // the copy stops (stop) or the file was not written (error).
    struct Prepared {
        std::unique_ptr<platform::io::AtomicFile> file;
        std::string stop;
        std::string error;
    };

    void Run(const std::stop_token& stop);
    void Write(const std::stop_token& stop);
    Prepared Prepare(const VerEntity& entry, std::string& bytes) const;

    const std::string from_;
    const std::string to_;
    const std::vector<VerEntity> entries_;
    std::mutex mutex_;
    std::vector<Step> steps_;
    std::string stopReason_;
    std::string flushError_;
    std::atomic<bool> finished_{false};

    // Between the writers and the worker that puts the copies in place, under mutex_.
    std::condition_variable_any ready_;     // a file was prepared
    std::condition_variable_any consumed_;  // a file was put in place, or the copy stops
    std::vector<std::optional<Prepared>> prepared_;
    std::size_t nextToWrite_ = 0;
    std::size_t placed_ = 0;
    bool stopping_ = false;

    std::jthread worker_;  // last: it starts once everything above exists
};

}  // namespace core::game::res
