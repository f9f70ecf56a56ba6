/*
 * Keeps a list of callbacks per stage, each tied to a move-only StageHook that unregisters it on
 * destruction. Add gives the hook a weak pointer to the list's owner, so the StageCallbacks must
 * itself be held by a shared_ptr. Remove blanks an entry at once, while Compact erases blanks only
 * when no Run is in progress.
 */
#include "platform/loop/StageCallbacks.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "platform/log/Log.h"

namespace platform::loop {

// The source's id becomes 0, so its destructor unregisters nothing.
StageHook::StageHook(StageHook&& other) noexcept
    : owner_(std::move(other.owner_)), id_(std::exchange(other.id_, 0)) {}

StageHook& StageHook::operator=(StageHook&& other) noexcept {
    if (this != &other) {
        Reset();
        owner_ = std::move(other.owner_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void StageHook::Reset() {
    if (id_ == 0) {
        return;
    }
    if (const auto owner = owner_.lock()) {
        owner->Remove(id_);
    }
    owner_.reset();
    id_ = 0;
}

StageHook StageCallbacks::Add(FrameStage stage, std::function<void()> callback) {
    if (!callback) {
        return {};
    }
    const std::uint64_t id = nextId_++;
    stages_[static_cast<std::size_t>(stage)].push_back(
        {id, std::make_shared<const std::function<void()>>(std::move(callback))});
    return StageHook(weak_from_this(), id);
}

void StageCallbacks::Run(FrameStage stage) {
    auto& entries = stages_[static_cast<std::size_t>(stage)];
    // Callbacks added during the run land past this count and wait for the stage's next run.
    const std::size_t count = entries.size();
    // A counter rather than a flag, since a callback may itself run a stage.
    ++running_;
    for (std::size_t i = 0; i < count; ++i) {
        if (entries[i].id == 0) {
            continue;
        }
        const auto callback = entries[i].callback;
        try {
            (*callback)();
        } catch (const std::exception& e) {
            log::Error(std::string(StageName(stage)) + " stage: " + e.what());
        }
    }
    --running_;
    Compact();
}

void StageCallbacks::Remove(std::uint64_t id) {
    for (auto& entries : stages_) {
        for (auto& entry : entries) {
            if (entry.id == id) {
                entry.id = 0;
                entry.callback.reset();
                removed_ = true;
                // Compact may erase the entry and shift the others, so the loops must not go on
                // after it.
                Compact();
                return;
            }
        }
    }
}

void StageCallbacks::Compact() {
    // Entries stay in place while a stage runs: its loop goes by index.
    if (running_ > 0 || !removed_) {
        return;
    }
    for (auto& entries : stages_) {
        std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
    }
    removed_ = false;
}

}  // namespace platform::loop
