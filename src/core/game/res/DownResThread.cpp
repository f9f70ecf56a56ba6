/*
 * Fetches a queued list of files from one server into the installed tree on a single worker
 * thread. StartDown runs DownFile, which pops entries through GetItem until the queue is empty or
 * a stop is asked for, and hands each one to DownOne. DownOne builds the address and the target
 * path, downloads with retries and raises cDownIdx only on success. Other threads may poll Ready
 * and the counters meanwhile: the queue is guarded by obj, and the moving counters are atomics.
 */
#include "core/game/res/DownResThread.h"

#include <exception>

#include "AppConst.h"
#include "VersFile.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/util/EncodeUtil.h"
#include "platform/log/Log.h"

namespace core::game::res {
namespace {

using platform::io::HttpFailure;
using platform::io::HttpResult;

std::string FailureName(const HttpResult& r) {
    switch (r.failure) {
        case HttpFailure::ConnectionRefused:
            return "refused";
        case HttpFailure::ConnectionCut:
            return "cut";
        case HttpFailure::TimedOut:
            return "timed out";
        case HttpFailure::HttpStatus:
            return "HTTP " + std::to_string(r.status);
        default:
            return "failed";
    }
}

// Failures the exchange with the server caused, as opposed to ours or the bytes'.
bool IsWebFailure(HttpFailure failure) {
    // Other counts as a web failure too, and FailureName prints it as "failed". A failure outside
    // these five takes the second log line in DownOne.
    return failure == HttpFailure::ConnectionRefused || failure == HttpFailure::ConnectionCut ||
           failure == HttpFailure::TimedOut || failure == HttpFailure::HttpStatus ||
           failure == HttpFailure::Other;
}

std::string Format(std::string_view format, std::vector<std::string> args) {
    return core::gameutil::DebuggerUtil::Format(format, args);
}

}  // namespace

DownResThread::DownResThread(std::vector<VerEntity> resDatas, std::string serUrl_,
                             UrlDecipher decipher, Options options)
    : serUrl(std::move(serUrl_)),
      decipher_(std::move(decipher)),
      options_(std::move(options)),
      root_(AppConst::appABDir()),
      debugMode_(AppConst::DebugMode) {
    for (auto& entry : resDatas) {
        // The size is added first, because the next line gives the entry away.
        totalDownloadCount += entry.fileSize;
        needUpdateAsset.push(std::move(entry));
    }
    // The loop moves the entries out but leaves the vector's length alone, so a list of 3 still
    // gives 3 here.
    tNeedDown = static_cast<std::int32_t>(resDatas.size());
}

DownResThread::DownResThread(std::vector<VerEntity> resDatas, std::string serUrl_)
    : DownResThread(
          std::move(resDatas), std::move(serUrl_),
          [](const std::string& url) { return core::util::EncodeUtil::DecryptNetUrl(url); },
          Options{}) {}

DownResThread::~DownResThread() {
    {
        // Setting the flag under stopMutex_ keeps it from falling between Pause's check and its
        // wait; the wake-up would then be lost and the join held for the whole pause.
        const std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopWake_.notify_all();
    // The cancel comes before the join, which would otherwise wait for the transfer under way.
    client_.Cancel();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void DownResThread::Start() {
    // A finished thread stays joinable until it is joined, so a second call does nothing, even
    // after the list is done.
    if (!worker_.joinable()) {
        worker_ = std::thread([this] { StartDown(); });
    }
}

void DownResThread::StartDown() {
    DownFile();
    finished_ = true;
}

bool DownResThread::Ready() const {
    const std::lock_guard lock(obj);
    // An empty queue is not enough, since the last file may still be in transfer or have failed.
    // With 5 files and one failure cDownIdx ends at 4 and this stays false; an empty list is ready
    // at once.
    return needUpdateAsset.empty() && cDownIdx.load() == tNeedDown;
}

std::optional<VerEntity> DownResThread::GetItem() {
    const std::lock_guard lock(obj);
    if (needUpdateAsset.empty()) {
        return std::nullopt;
    }
    VerEntity entry = std::move(needUpdateAsset.front());
    needUpdateAsset.pop();
    return entry;
}

void DownResThread::DownFile() {
    for (;;) {
        std::size_t left = 0;
        {
            const std::lock_guard lock(obj);
            left = needUpdateAsset.size();
        }
        if (left == 0 || stopping_) {
            return;
        }
        const auto entry = GetItem();
        // The size was read under an earlier lock and GetItem is public, so another caller may
        // have taken the last entry in between.
        if (!entry) {
            if (debugMode_) {
                platform::log::Error(Format("downloadres currFile is null:last Count= {0}=",
                                            {std::to_string(left)}));
            }
            return;
        }
        DownOne(*entry);
    }
}

void DownResThread::DownOne(const VerEntity& entry) {
    std::string url;
    try {
        url = decipher_(serUrl) + entry.abName;
    } catch (const std::exception& e) {
        if (debugMode_) {
            platform::log::Error(
                Format("download error : ex={0},url={1}", {e.what(), entry.abName}));
        }
        return;
    }
    if (debugMode_) {
        platform::log::Info(Format("downloadres start: {0}=", {url}));
    }
    // The name is appended to root_ as it stands, so it is checked before a path is made from it.
    // A rejected file is skipped and never counted.
    if (!VersFile::IsSafePath(entry.abName)) {
        if (debugMode_) {
            platform::log::Error(
                Format("download error : ex={0},url={1}", {"unsafe path " + entry.abName, url}));
        }
        return;
    }
    const std::string path = root_ + entry.abName;

    platform::io::RetryPolicy retry = options_.retry;
    // A pause given by the caller is kept; only an empty one is replaced.
    if (!retry.pause) {
        retry.pause = [this](std::chrono::milliseconds d) { Pause(d); };
    }
    const HttpResult result = platform::io::WithRetries(retry, [&] {
        // Counts this attempt alone, so a failure can be taken back exactly: with curDownload at
        // 500, a cut after 300 bytes goes to 800 and returns to 500.
        std::int64_t attemptBytes = 0;
        HttpResult r =
            client_.DownloadFile(url, path, entry.fileMD5, options_.timeout, [&](std::size_t n) {
                attemptBytes += static_cast<std::int64_t>(n);
                curDownload += static_cast<std::int64_t>(n);
            });
        if (!r.ok()) {
            // Bytes of a file that did not land would push the bar past its end on retry.
            curDownload -= attemptBytes;
        }
        if (stopping_) {
            r.failure = HttpFailure::Aborted;  // no further attempts
        }
        return r;
    });
    if (result.ok()) {
        ++cDownIdx;
        return;
    }
    if (!debugMode_ || stopping_) {
        return;
    }
    if (IsWebFailure(result.failure)) {
        platform::log::Error("download file : wex:" + result.error + ",Message:" + result.error +
                             ",status:" + FailureName(result) + ",url:" + url);
    } else {
        platform::log::Error(Format("download error : ex={0},url={1}", {result.error, url}));
    }
}

void DownResThread::Pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(stopMutex_);
    // The condition is tested before waiting and after each wake-up, so a stop already set returns
    // at once and a spurious wake-up does not shorten the pause.
    stopWake_.wait_for(lock, duration, [this] { return stopping_.load(); });
}

}  // namespace core::game::res
