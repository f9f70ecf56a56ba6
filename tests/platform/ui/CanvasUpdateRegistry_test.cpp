// The canvas stage's queues: each dirty element rebuilt once, layouts parents first and
// before graphics, nothing touched after it is gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/CanvasUpdateRegistry.h"

namespace {

using platform::ui::CanvasElement;
using platform::ui::CanvasUpdate;
using platform::ui::CanvasUpdateRegistry;

// Stands in for a UI element and logs each Rebuild as "name:stage", for example "child:0". The log
// is held by reference and belongs to the test, so the vector must be declared before the elements
// and outlive them.
class Element : public CanvasElement {
  public:
    Element(std::string name, int depth, std::vector<std::string>& seen)
        : name_(std::move(name)), depth_(depth), seen_(seen) {}
    ~Element() override = default;

    void Rebuild(CanvasUpdate stage) override {
        seen_.push_back(name_ + ":" + std::to_string(static_cast<int>(stage)));
        // The hook runs after the entry is logged, so a test can change the queues or destroy
        // another element in the middle of a pass and still see who was rebuilt.
        if (onRebuild) {
            onRebuild();
        }
    }
    int depth() const override { return depth_; }
    std::function<void()> onRebuild;

  private:
    std::string name_;
    int depth_;
    std::vector<std::string>& seen_;
};

// The child is queued first, yet the parent is rebuilt first because its depth is 1 against 2.
// Stages 0 and 1 each go through both layouts before stage 2 reaches the image.
TEST(CanvasUpdateRegistry, LayoutsParentsFirstThenGraphicsEachOnce) {
    auto& registry = CanvasUpdateRegistry::Instance();
    std::vector<std::string> seen;
    Element child("child", 2, seen), parent("parent", 1, seen), image("image", 3, seen);
    EXPECT_TRUE(registry.RegisterForLayoutRebuild(child));
    EXPECT_TRUE(registry.RegisterForLayoutRebuild(parent));
    // A second registration returns false and adds nothing; a duplicate would show up as an extra
    // "child" entry in each layout stage.
    EXPECT_FALSE(registry.RegisterForLayoutRebuild(child));
    EXPECT_TRUE(registry.RegisterForGraphicRebuild(image));
    EXPECT_FALSE(registry.RegisterForGraphicRebuild(image));
    registry.PerformUpdate();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"parent:0", "child:0", "parent:1", "child:1", "image:2"}));
    seen.clear();
    // The first pass emptied both queues, so a second one rebuilds nothing.
    registry.PerformUpdate();
    EXPECT_TRUE(seen.empty());
}

TEST(CanvasUpdateRegistry, QueuedDuringItsPassWaitsAndGoneIsSkipped) {
    auto& registry = CanvasUpdateRegistry::Instance();
    std::vector<std::string> seen;
    Element again("again", 0, seen);
    auto doomed = std::make_unique<Element>("doomed", 0, seen);
    Element killer("killer", 0, seen);
    // Killer is queued ahead of doomed, so doomed is destroyed while its own entry is still
    // waiting in the running pass. The registry must skip that entry instead of calling into freed
    // memory.
    killer.onRebuild = [&] { doomed.reset(); };
    // Registering from inside its own graphics rebuild must not extend the running pass, or this
    // element would keep it going forever.
    again.onRebuild = [&] { registry.RegisterForGraphicRebuild(again); };
    registry.RegisterForGraphicRebuild(killer);
    registry.RegisterForGraphicRebuild(*doomed);
    registry.RegisterForGraphicRebuild(again);
    registry.PerformUpdate();
    EXPECT_EQ(seen, (std::vector<std::string>{"killer:2", "again:2"}));
    EXPECT_TRUE(registry.IsQueuedForGraphics(again));

    // Without the hook the element no longer queues itself, so this pass drains what the last one
    // left. The registry is a single instance shared by these tests.
    again.onRebuild = nullptr;
    seen.clear();
    registry.PerformUpdate();
    EXPECT_EQ(seen, (std::vector<std::string>{"again:2"}));
}

TEST(CanvasUpdateRegistry, LayoutRebuildMayQueueGraphicsForTheSamePass) {
    auto& registry = CanvasUpdateRegistry::Instance();
    std::vector<std::string> seen;
    Element graphic("graphic", 1, seen);
    Element layout("layout", 0, seen);
    // The hook runs in stage 0 and again in stage 1, so the graphic is registered twice but
    // rebuilt once.
    layout.onRebuild = [&] { registry.RegisterForGraphicRebuild(graphic); };
    registry.RegisterForLayoutRebuild(layout);
    registry.PerformUpdate();
    EXPECT_EQ(seen, (std::vector<std::string>{"layout:0", "layout:1", "graphic:2"}));
}

}  // namespace
