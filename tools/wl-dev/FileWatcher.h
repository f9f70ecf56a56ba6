#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wldev {

// Watches folder trees with inotify on a thread of its own; the main thread takes what
// changed once per frame (Take), so nothing of the game runs on the watcher's thread.
// New subfolders are watched as they appear. Editors that save by writing a new file and
// renaming it over the old one are seen as a change of that file.
class FileWatcher {
  public:
    // Throws std::runtime_error when inotify cannot be used.
    explicit FileWatcher(const std::vector<std::filesystem::path>& roots);
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // The files changed, added or removed since the last call, each once, sorted; a file
    // still being written (its last event younger than settle) waits for a later call.
    std::vector<std::filesystem::path> Take(
        std::chrono::milliseconds settle = std::chrono::milliseconds(40));

  private:
    void Run();
    void AddTree(const std::filesystem::path& folder);

    int fd_ = -1;
    int wakeFd_ = -1;                               // an eventfd that ends Run
    std::map<int, std::filesystem::path> watches_;  // the watcher thread's own
    std::mutex mutex_;
    std::map<std::filesystem::path, std::chrono::steady_clock::time_point> pending_;
    std::thread thread_;
};

}  // namespace wldev
