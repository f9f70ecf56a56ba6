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

void UnpackThread::Run(const std::stop_token& stop) {
    bool wrote = false;
    std::string bytes;
    for (const VerEntity& entry : entries_) {
        if (stop.stop_requested()) {
            break;
        }
        Step step{entry.abName, false, {}};
        std::string error;
        if (!ReadPackaged(from_ + entry.abName, bytes, error)) {
            stopReason_ = "read appPath asset error = " + error;
        } else if (bytes.empty() && entry.fileSize != 0) {
            // Listed with content but read empty: the package itself is damaged.
            stopReason_ = "fileItem buff error";
        } else {
            try {
                // One of a batch: renamed into place at once, flushed with the rest below.
                platform::io::AtomicFile file(to_ + entry.abName, platform::io::AtomicFile::kShared,
                                              platform::io::Durability::Batched);
                file.Write(bytes);
                file.Commit();
                step.written = wrote = true;
            } catch (const platform::io::FileWriteError& e) {
                step.error = "save file " + to_ + entry.abName + " error:" + e.what();
            }
        }
        if (!stopReason_.empty()) {
            step.error = stopReason_;
        }
        {
            const std::lock_guard lock(mutex_);
            steps_.push_back(std::move(step));
        }
        if (!stopReason_.empty()) {
            break;
        }
    }
    try {
        if (wrote) {
            platform::io::SyncFileSystemOf(to_);
        }
    } catch (const platform::io::FileWriteError& e) {
        flushError_ = e.what();
    }
    finished_.store(true);
}

}  // namespace core::game::res
