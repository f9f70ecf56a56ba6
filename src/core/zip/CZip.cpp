/*
 * Runs archive extraction in the background and reports its progress on the main thread. DoUnzip
 * sums the announced counts, restarts the numbering and queues a worker task. For each extracted
 * file the worker pushes a numbered event into the class-wide queue, which Update drains into the
 * progress callback. The event whose number reaches the total destroys the live object. Archives
 * have to be added before DoUnzip, because the worker gets a copy of the list.
 */
#include "core/zip/CZip.h"

#include <exception>
#include <optional>

#include "core/zip/CTask.h"
#include "core/zip/ZipArchive.h"
#include "platform/log/Log.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"

namespace core::zip {

CZip* CZip::Create() {
    auto* object = platform::scene::GameObject::Create("ZipObject");
    auto* zip = object->AddComponent<CZip>();
    uZip = zip;
    return zip;
}

void CZip::AddUnzip(std::string zipfile, std::string destDir, std::uint32_t fileCount) {
    mZips.push_back({std::move(zipfile), std::move(destDir), fileCount});
}

void CZip::DoUnzip(Progress onProgress) {
    mProgress = std::move(onProgress);
    zipFileCount = 0;
    for (const auto& info : mZips) {
        zipFileCount += info.fileCount;
    }
    {
        const std::lock_guard lock(mZiplock);
        zipFileIndex = 0;
    }
    // The worker gets its own copy: the component may be gone before it finishes.
    CTask::Queue([zips = mZips] {
        try {
            for (const auto& info : zips) {
                ExtractArchive(info.zipfile, info.outPath, ProcessFileMethod);
            }
        } catch (const std::exception& e) {
            platform::log::Error(std::string("unzip error:") + e.what());
        }
    });
}

bool CZip::ZipFile(const std::string& zipfile, const std::string& srcDir,
                   const std::string& fileType) {
    try {
        // With "png|jpg" the pattern is .*\.(png|jpg)$, so the name has to end in one of them; an
        // empty pattern means no filter.
        PackFolder(zipfile, srcDir, fileType.empty() ? std::string() : ".*\\.(" + fileType + ")$");
        return true;
    } catch (const std::exception& e) {
        platform::log::Error("zip file " + zipfile + " error:" + e.what());
        return false;
    }
}

void CZip::ProcessFileMethod(const std::string& name) {
    const std::lock_guard lock(mZiplock);
    // Numbering and queueing under one lock keep the events in order: three files give 1, 2, 3.
    ++zipFileIndex;
    zipEvents.emplace(name, zipFileIndex);
}

void CZip::Update() {
    for (int i = 0; i < ReportsPerFrame; ++i) {
        // Taken under the lock, handled outside it, so a callback that starts another
        // run (and takes the lock) does not deadlock.
        std::optional<UnzipEvent> event;
        {
            const std::lock_guard lock(mZiplock);
            if (zipEvents.empty()) {
                return;
            }
            event.emplace(std::move(zipEvents.front()));
            zipEvents.pop();
        }
        platform::log::Warning("unzip:>>" + event->name +
                               " curr:" + std::to_string(event->currValue) +
                               " count:" + std::to_string(zipFileCount));
        if (mProgress) {
            mProgress(static_cast<float>(event->currValue), static_cast<float>(zipFileCount));
        }
        // Announced counts of 2 and 3 make a total of 5, so report 5 ends the service.
        if (event->currValue >= zipFileCount) {
            OnDispose();
            return;  // later reports wait for the next service
        }
    }
}

void CZip::OnDispose() {
    mZips.clear();
    if (CZip* live = uZip.get()) {
        platform::scene::Object::Destroy(live->gameObject());
    }
    uZip.reset();
}

}  // namespace core::zip

WL_DECLARE_CLASS(core::zip::CZip, "core.zip.CZip") {
    c.Base<platform::scene::Behaviour>();
}
