#include "platform/io/AtomicFile.h"

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace platform::io {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what, int error) {
    throw FileWriteError(what + ": " + std::generic_category().message(error));
}

void SyncFolder(const fs::path& folder) {
    const fs::path path = folder.empty() ? fs::path(".") : folder;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        Fail("cannot open folder " + path.string(), error);
    }
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // EINVAL: a file system that keeps nothing to flush for a folder.
    if (rc != 0 && error != EINVAL) {
        Fail("cannot flush folder " + path.string(), error);
    }
}

// A new folder is only there after a power loss once its parent has been flushed.
void CreateFolders(const fs::path& folder, Durability durability) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) {
            break;
        }
    }
    if (missing.empty()) {
        return;
    }
    fs::create_directories(folder, ec);
    if (ec) {
        throw FileWriteError("cannot create folder " + folder.string() + ": " + ec.message());
    }
    if (durability == Durability::Immediate) {
        for (const fs::path& created : missing) {
            SyncFolder(created.parent_path());
        }
    }
}

}  // namespace

fs::path AtomicFile::TempPathFor(const fs::path& target) {
    return fs::path(target).concat(".part");
}

AtomicFile::AtomicFile(fs::path target, fs::perms mode, Durability durability)
    : target_(std::move(target)), temp_(TempPathFor(target_)), durability_(durability) {
    CreateFolders(target_.parent_path(), durability_);
    // The partial file of an interrupted write goes, and a link there is removed rather
    // than written through; a folder in the way stays and makes the create below fail.
    ::unlink(temp_.c_str());
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd_ < 0) {
        const int error = errno;
        Fail("cannot create " + temp_.string(), error);
    }
}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
    if (!committed_) {
        ::unlink(temp_.c_str());
        committed_ = true;  // nothing left to discard
    }
}

void AtomicFile::Write(std::string_view bytes) {
    if (fd_ < 0) {
        throw FileWriteError("cannot write " + temp_.string() + ": the file is closed");
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            failed_ = true;
            Fail("cannot write " + temp_.string(), error);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        written_ += n;
    }
}

void AtomicFile::StartFlush() noexcept {
    if (fd_ >= 0 && written_ > flushRequested_) {
        ::sync_file_range(fd_, flushRequested_, written_ - flushRequested_, SYNC_FILE_RANGE_WRITE);
        flushRequested_ = written_;
    }
}

void AtomicFile::Commit() {
    if (fd_ < 0 || failed_) {
        throw FileWriteError("cannot move " + temp_.string() +
                             " into place: its content is incomplete");
    }
    if (durability_ == Durability::Immediate && ::fsync(fd_) != 0) {
        const int error = errno;
        Fail("cannot flush " + temp_.string(), error);
    }
    // Closed here so that a failing close (a full disk on some file systems) is seen;
    // EINTR leaves the descriptor closed on Linux, and the bytes are flushed already.
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) {
        const int error = errno;
        Fail("cannot close " + temp_.string(), error);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        Fail("cannot move " + temp_.string() + " into place", error);
    }
    committed_ = true;
    if (durability_ == Durability::Immediate) {
        SyncFolder(target_.parent_path());
    }
}

void ReplaceFile(const fs::path& target, std::string_view bytes, fs::perms mode,
                 Durability durability) {
    AtomicFile file(target, mode, durability);
    file.Write(bytes);
    file.Commit();
}

void SyncFileSystemOf(const fs::path& path) {
    const fs::path at = path.empty() ? fs::path(".") : path;
    const int fd = ::open(at.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        Fail("cannot open " + at.string(), error);
    }
    const int rc = ::syncfs(fd);
    const int error = errno;
    ::close(fd);
    if (rc != 0) {
        Fail("cannot flush the file system of " + at.string(), error);
    }
}

}  // namespace platform::io
