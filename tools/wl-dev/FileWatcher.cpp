/*
 * Collects file changes from inotify on a background thread and hands them over once they have
 * settled. Run turns events into paths and stamps each in pending_ with the time it was last seen;
 * Take removes those that have been quiet long enough. Only pending_ is shared under the mutex.
 * watches_ is filled before the thread starts and afterwards used by that thread alone.
 */
#include "FileWatcher.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace wldev {
namespace {

namespace fs = std::filesystem;
constexpr std::uint32_t kMask =
    IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_MODIFY | IN_ATTRIB;

}  // namespace

FileWatcher::FileWatcher(const std::vector<fs::path>& roots) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        throw std::runtime_error(std::string("inotify: ") + std::strerror(errno));
    }
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        // The destructor does not run when a constructor throws, so the first descriptor is closed
        // here.
        close(fd_);
        throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
    }
    for (const auto& root : roots) {
        AddTree(root);
    }
    thread_ = std::thread([this] { Run(); });
}

FileWatcher::~FileWatcher() {
    const std::uint64_t one = 1;
    // Wakes the poll in Run. The descriptors may be closed only after the join, since the thread
    // uses them until then.
    [[maybe_unused]] const auto n = write(wakeFd_, &one, sizeof one);
    thread_.join();
    close(wakeFd_);
    close(fd_);
}

void FileWatcher::AddTree(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        return;
    }
    const int wd = inotify_add_watch(fd_, folder.c_str(), kMask);
    if (wd >= 0) {
        // inotify watches single folders, hence one entry each. A folder already watched yields
        // the same descriptor, so one renamed within the tree gets its new path here.
        watches_[wd] = folder;
    }
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec) && !it->path().filename().string().starts_with(".")) {
            AddTree(it->path());
        }
    }
}

std::vector<fs::path> FileWatcher::Take(std::chrono::milliseconds settle) {
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(mutex_);
    std::vector<fs::path> out;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // With 40 ms, a file last seen at 100 ms stays at 130 ms and is handed out at 145 ms.
        if (now - it->second >= settle) {
            out.push_back(it->first);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

void FileWatcher::Run() {
    // Events are read in place through a cast, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            return;
        }
        const ssize_t length = read(fd_, buffer, sizeof buffer);
        if (length <= 0) {
            continue;
        }
        std::vector<fs::path> seen;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The name's length varies, so the step is header plus len. It comes before the checks
            // below, whose continue would otherwise repeat the same event forever.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const auto folder = watches_.find(event->wd);
            if (folder == watches_.end() || event->len == 0) {
                continue;
            }
            const fs::path path = folder->second / event->name;
            if ((event->mask & IN_ISDIR) != 0) {
                if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
                    AddTree(path);
                }
                continue;
            }
            // Editors' swap and backup files are not the game's.
            const std::string name = event->name;
            if (name.starts_with(".") || name.ends_with("~")) {
                continue;
            }
            seen.push_back(path);
        }
        const auto now = std::chrono::steady_clock::now();
        const std::lock_guard lock(mutex_);
        for (const auto& path : seen) {
            // Each new event restarts the settling time of its file.
            pending_[path] = now;
        }
    }
}

}  // namespace wldev
