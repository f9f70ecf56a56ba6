#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "VerEntity.h"
#include "platform/io/HttpClient.h"
#include "platform/io/HttpRetry.h"

namespace core::game::res {

// Downloads a list of files from the resource server into the installed tree on one
// worker thread, one file after another, while the main thread polls the counters.
//
// Each file goes to a temporary name beside its target, is checked against its listed
// MD5 and only then put in place, flushed to the disk (platform::io::AtomicFile); a
// failure for a passing reason (refused, cut, time-out, 5xx) is tried again, up to 3
// attempts with a growing pause. A file that still fails is not counted, so the
// download never reports ready.
//
// Destruction stops the worker (the transfer under way is abandoned, its partial file
// removed) and joins it.
class DownResThread {
  public:
    // Turns the enciphered server base URL into the one to fetch from (ending in "/").
    using UrlDecipher = std::function<std::string(const std::string& serUrl)>;

    struct Options {
        std::chrono::milliseconds timeout{15000};
        platform::io::RetryPolicy retry;  // an empty pause waits, and wakes on stop
    };

    DownResThread(std::vector<VerEntity> resDatas, std::string serUrl, UrlDecipher decipher,
                  Options options);
    // Deciphers serUrl with the resource server URL key.
    DownResThread(std::vector<VerEntity> resDatas, std::string serUrl);
    ~DownResThread();
    DownResThread(const DownResThread&) = delete;
    DownResThread& operator=(const DownResThread&) = delete;

    // Starts the worker thread with StartDown as its body.
    void Start();
    // The worker's body: fetches every queued file.
    void StartDown();

    // Every file has been downloaded without error.
    bool Ready() const;
    // The worker has tried every file; with Ready() false, some of them failed.
    bool Finished() const { return finished_.load(); }
    std::optional<VerEntity> GetItem();
    std::int64_t CurDownload() const { return curDownload.load(); }
    std::int64_t TotalDownloadCount() const { return totalDownloadCount; }
    std::int32_t TNeedDown() const { return tNeedDown; }
    std::int32_t CDownIdx() const { return cDownIdx.load(); }

  private:
    void DownFile();
    void DownOne(const VerEntity& entry);
    void Pause(std::chrono::milliseconds duration);

    mutable std::mutex obj;  // guards needUpdateAsset
    std::queue<VerEntity> needUpdateAsset;
    std::int64_t totalDownloadCount = 0;
    std::atomic<std::int64_t> curDownload{0};
    std::int32_t tNeedDown = 0;
    std::atomic<std::int32_t> cDownIdx{0};
    std::string serUrl;

    const UrlDecipher decipher_;
    Options options_;
    // Both read on the main thread when the downloader is made: the worker touches
    // nothing of the engine.
    const std::string root_;
    const bool debugMode_;

    platform::io::HttpClient client_;  // one connection for the whole list
    std::atomic<bool> stopping_{false};
    std::atomic<bool> finished_{false};
    std::mutex stopMutex_;
    std::condition_variable stopWake_;
    std::thread worker_;
};

}  // namespace core::game::res
