#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <string>
#include <vector>

#include "core/zip/UnZipInfo.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace core::zip {

// Extracts queued archives on a thread-pool worker and hands each extracted file to the
// main thread, at most five per frame, through the progress callback. The service ends
// (its object is destroyed) with the report whose number reaches the announced count.
class CZip : public platform::scene::Behaviour {
  public:
    using Progress = std::function<void(float current, float total)>;

    static constexpr int ReportsPerFrame = 5;

    // Shared by the whole class: the live service, the reports waiting for the main
    // thread and the running number of the current run, the last two under mZiplock.
    static inline platform::scene::Ref<CZip> uZip;
    static inline std::queue<UnzipEvent> zipEvents;
    static inline std::mutex mZiplock;
    static inline std::uint32_t zipFileIndex = 0;

    // A new service on a new object "ZipObject"; it becomes uZip.
    static CZip* Create();

    void AddUnzip(std::string zipfile, std::string destDir, std::uint32_t fileCount);
    // Starts extracting every queued archive, in order, in the background.
    void DoUnzip(Progress onProgress);
    // Packs srcDir into zipfile on the calling thread; with fileType (such as "png|jpg")
    // only files with one of those extensions. False, with the cause logged, on failure.
    static bool ZipFile(const std::string& zipfile, const std::string& srcDir,
                        const std::string& fileType = {});
    // The report of one extracted file; runs on the worker.
    static void ProcessFileMethod(const std::string& name);
    void OnDispose();

    // The archives of the next run, the sum of their announced counts, the callback.
    std::vector<UnZipInfo> mZips;
    std::uint32_t zipFileCount = 0;
    Progress mProgress;

  protected:
    void Update() override;
};

}  // namespace core::zip
