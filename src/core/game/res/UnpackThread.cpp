/*
 * Copies listed files from one tree to another with several writers working ahead of a single
 * placing thread. Each writer claims the next index in Write, lets Prepare make the temporary copy
 * and leaves the result in that index's slot of prepared_. Run takes the slots strictly in list
 * order, commits each copy, queues a Step for TakeSteps and moves placed_ on, which lets the
 * writers claim more. The slots, indexes and steps are shared under mutex_; ready_ wakes Run and
 * consumed_ wakes the writers.
 */
#include "core/game/res/UnpackThread.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/io/AtomicFile.h"

namespace core::game::res {
namespace {

// A packaged file whole; false with the reason when it cannot be read.
bool ReadPackaged(const std::string& path, std::string& bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // A directory can also be opened read-only, so the type is checked before st_size is used.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok) {
        error = "cannot read " + path + ": not a file";
    }
    bytes.clear();
    if (ok) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
    }
    std::size_t done = 0;
    while (ok) {
        // A full buffer is grown before reading, so the end is found by a read of 0 bytes and not
        // assumed from the size. A 10000-byte file fills the buffer, which grows to 14096; the
        // next read gives 0 and the final resize returns it to 10000.
        if (done == bytes.size()) {
            bytes.resize(done + 4096);  // the file may have grown since
        }
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    bytes.resize(done);
    return ok;
}

}  // namespace

UnpackThread::UnpackThread(std::string from, std::string to, std::vector<VerEntity> entries)
    : from_(std::move(from)),
      to_(std::move(to)),
      entries_(std::move(entries)),
      prepared_(entries_.size()),
      worker_([this](const std::stop_token& stop) { Run(stop); }) {}

UnpackThread::~UnpackThread() {
    worker_.request_stop();
    if (worker_.joinable()) {
        worker_.join();
    }
}

std::vector<UnpackThread::Step> UnpackThread::TakeSteps() {
    const std::lock_guard lock(mutex_);
    return std::exchange(steps_, {});
}

// The result holds either a file, a stop reason that ends the whole copy, or an error that costs
// only this entry. It runs without mutex_, touching just const members and the caller's buffer, so
// writers can work side by side.
UnpackThread::Prepared UnpackThread::Prepare(const VerEntity& entry, std::string& bytes) const {
    Prepared prepared;
    std::string error;
    if (!ReadPackaged(from_ + entry.abName, bytes, error)) {
        prepared.stop = "read appPath asset error = " + error;
    } else if (bytes.empty() && entry.fileSize != 0) {
        // Listed with content but read empty: the package itself is damaged.
        prepared.stop = "fileItem buff error";
    } else {
        try {
            // One of a batch: renamed into place in order, flushed with the rest at the end.
            auto file = std::make_unique<platform::io::AtomicFile>(
                to_ + entry.abName, platform::io::AtomicFile::kShared,
                platform::io::Durability::Batched);
            file->Write(bytes);
            file->StartFlush();
            prepared.file = std::move(file);
        } catch (const platform::io::FileWriteError& e) {
            prepared.error = "save file " + to_ + entry.abName + " error:" + e.what();
        }
    }
    return prepared;
}

void UnpackThread::Write(const std::stop_token& stop) {
    std::string bytes;
    for (;;) {
        std::size_t at = 0;
        {
            std::unique_lock lock(mutex_);
            // With placed_ at 0 the writers may claim indexes 0 to 63; index 64 waits until Run
            // has dealt with the first entry. The wait returns the condition's value, so go is
            // false only when a stop came while the window was full.
            const bool go = consumed_.wait(lock, stop, [this] {
                return stopping_ || nextToWrite_ >= entries_.size() ||
                       nextToWrite_ < placed_ + kAhead;
            });
            if (!go || stop.stop_requested() || stopping_ || nextToWrite_ >= entries_.size()) {
                return;
            }
            // Claiming under the lock gives each index to one writer; the slow file work follows
            // with the lock released.
            at = nextToWrite_++;
        }
        Prepared prepared = Prepare(entries_[at], bytes);
        {
            const std::lock_guard lock(mutex_);
            prepared_[at] = std::move(prepared);
        }
        ready_.notify_all();
    }
}

void UnpackThread::Run(const std::stop_token& stop) {
    bool wrote = false;
    {
        std::vector<std::jthread> writers;
        for (std::size_t i = 0; i < entries_.size() && i < kWriters; ++i) {
            // The writers follow the outer token, not their own jthread's, so the destructor's
            // stop request reaches them directly.
            writers.emplace_back([this, stop] { Write(stop); });
        }
        for (std::size_t at = 0; at < entries_.size() && !stop.stop_requested(); ++at) {
            Prepared prepared;
            {
                std::unique_lock lock(mutex_);
                // Waiting for this very slot keeps the list order: if entry 7 is ready before
                // entry 6, it stays in its slot until 6 is done.
                if (!ready_.wait(lock, stop, [this, at] { return prepared_[at].has_value(); })) {
                    break;
                }
                prepared = std::move(*prepared_[at]);
                prepared_[at].reset();
            }
            Step step{entries_[at].abName, false, {}};
            if (!prepared.stop.empty()) {
                stopReason_ = prepared.stop;
                step.error = prepared.stop;
            } else if (prepared.file) {
                try {
                    prepared.file->Commit();
                    step.written = wrote = true;
                } catch (const platform::io::FileWriteError& e) {
                    step.error = "save file " + to_ + entries_[at].abName + " error:" + e.what();
                }
            } else {
                step.error = prepared.error;
            }
            prepared.file.reset();
            {
                // placed_ moves on for a failed file as well; otherwise 64 failures would fill the
                // window and leave the writers waiting.
                const std::lock_guard lock(mutex_);
                steps_.push_back(std::move(step));
                placed_ = at + 1;
                stopping_ = !stopReason_.empty();
            }
            consumed_.notify_all();
            if (!stopReason_.empty()) {
                break;
            }
        }
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        consumed_.notify_all();
    }
    // The copies prepared past a stop are dropped, their temporary files with them.
    prepared_.clear();
    try {
        // Without a single successful commit there is nothing to flush.
        if (wrote) {
            platform::io::SyncFileSystemOf(to_);
        }
    } catch (const platform::io::FileWriteError& e) {
        flushError_ = e.what();
    }
    // Stored last, so a thread that sees true also sees stopReason_ and flushError_, which are
    // written without the lock.
    finished_.store(true);
}

}  // namespace core::game::res
