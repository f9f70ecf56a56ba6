#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/loop/FrameStage.h"

namespace platform::loop {

class StageCallbacks;

// One callback's place in a frame stage: registered while the handle lives. The handle
// may outlive the player it was registered with.
class StageHook {
  public:
    StageHook() = default;
    StageHook(StageHook&& other) noexcept;
    StageHook& operator=(StageHook&& other) noexcept;
    StageHook(const StageHook&) = delete;
    StageHook& operator=(const StageHook&) = delete;
    ~StageHook() { Reset(); }

    // Unregisters the callback; it does not run again, not even later in the stage
    // that is running now.
    void Reset();
    bool registered() const { return id_ != 0 && !owner_.expired(); }

  private:
    friend class StageCallbacks;
    StageHook(std::weak_ptr<StageCallbacks> owner, std::uint64_t id)
        : owner_(std::move(owner)), id_(id) {}

    std::weak_ptr<StageCallbacks> owner_;
    std::uint64_t id_ = 0;
};

// The callbacks of every frame stage, each stage's in registration order.
class StageCallbacks : public std::enable_shared_from_this<StageCallbacks> {
  public:
    [[nodiscard]] StageHook Add(FrameStage stage, std::function<void()> callback);
    // Runs the stage's callbacks registered before the call. One that throws is logged
    // with the stage's name and the others still run.
    void Run(FrameStage stage);

  private:
    friend class StageHook;
    void Remove(std::uint64_t id);
    void Compact();

    struct Entry {
        std::uint64_t id = 0;  // 0 once removed
        // Shared, so a callback that unregisters itself keeps running to its end.
        std::shared_ptr<const std::function<void()>> callback;
    };
    std::array<std::vector<Entry>, kFrameStages.size()> stages_;
    std::uint64_t nextId_ = 1;
    int running_ = 0;
    bool removed_ = false;
};

}  // namespace platform::loop
