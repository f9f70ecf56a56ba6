/*
 * Queues dirty canvas elements and rebuilds them in one pass per Canvas stage. Registering puts an
 * element in the layout or graphic queue and makes sure the current player calls PerformUpdate,
 * which runs layouts, then clippers, then graphics. The queues hold raw pointers, so an element
 * must leave them before its memory goes, which its destructor sees to.
 */
#include "platform/ui/CanvasUpdateRegistry.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/loop/Player.h"

namespace platform::ui {

namespace {

bool Contains(const std::vector<CanvasElement*>& queue, const CanvasElement* e) {
    return std::find(queue.begin(), queue.end(), e) != queue.end();
}

void Remove(std::vector<CanvasElement*>& queue, const CanvasElement* e) {
    std::erase(queue, e);
}

}  // namespace

CanvasElement::~CanvasElement() {
    CanvasUpdateRegistry::Instance().Unregister(*this);
}

CanvasUpdateRegistry& CanvasUpdateRegistry::Instance() {
    static CanvasUpdateRegistry registry;
    return registry;
}

bool CanvasUpdateRegistry::RegisterForLayoutRebuild(CanvasElement& element) {
    if (Contains(layoutQueue_, &element)) {
        return false;
    }
    layoutQueue_.push_back(&element);
    HookIntoPlayer();
    return true;
}

bool CanvasUpdateRegistry::RegisterForGraphicRebuild(CanvasElement& element) {
    if (Contains(graphicQueue_, &element)) {
        return false;
    }
    graphicQueue_.push_back(&element);
    HookIntoPlayer();
    return true;
}

// Erasing from inPass_ matters as much as from the queues: the running pass checks it before each
// call, so this is what keeps a destroyed element from being called.
void CanvasUpdateRegistry::Unregister(CanvasElement& element) {
    Remove(layoutQueue_, &element);
    Remove(graphicQueue_, &element);
    Remove(inPass_, &element);
}

void CanvasUpdateRegistry::RegisterClipper(IClipper& clipper) {
    if (std::find(clippers_.begin(), clippers_.end(), &clipper) == clippers_.end()) {
        clippers_.push_back(&clipper);
    }
    HookIntoPlayer();
}

void CanvasUpdateRegistry::UnregisterClipper(IClipper& clipper) {
    std::erase(clippers_, &clipper);
}

bool CanvasUpdateRegistry::IsQueuedForLayout(const CanvasElement& element) const {
    return Contains(layoutQueue_, &element);
}

bool CanvasUpdateRegistry::IsQueuedForGraphics(const CanvasElement& element) const {
    return Contains(graphicQueue_, &element);
}

// Does nothing without a player, so elements queued early stay queued until a later registration
// finds one. When the current player has changed, the hook is taken again on the new one.
void CanvasUpdateRegistry::HookIntoPlayer() {
    auto* player = loop::Player::CurrentOrNull();
    if (player == nullptr || (canvasStage_.registered() && hookedPlayer_ == player)) {
        return;
    }
    hookedPlayer_ = player;
    canvasStage_ = player->OnStage(loop::FrameStage::Canvas, [this] { PerformUpdate(); });
}

void CanvasUpdateRegistry::PerformUpdate() {
    // Each queue is taken whole, so what is queued during its pass waits for the next
    // one; an element destroyed during the pass leaves inPass_ and is skipped.
    auto run = [this](std::vector<CanvasElement*>& queue, auto&& each) {
        // The queue is emptied before any callback runs, so an element that registers again from
        // its own Rebuild is accepted and not taken for a duplicate.
        inPass_ = std::move(queue);
        queue.clear();
        // The pass walks this copy because Unregister may erase from inPass_ in the middle of the
        // loop.
        const std::vector<CanvasElement*> order = inPass_;
        each(order);
        inPass_.clear();
    };
    auto alive = [this](const CanvasElement* e) { return Contains(inPass_, e); };

    rebuildingLayout_ = true;
    // Depths are compared at the start of the pass, and elements of equal depth keep the order
    // they were queued in.
    std::stable_sort(
        layoutQueue_.begin(), layoutQueue_.end(),
        [](const CanvasElement* a, const CanvasElement* b) { return a->depth() < b->depth(); });
    run(layoutQueue_, [&](const std::vector<CanvasElement*>& order) {
        // Every element finishes Layout before the first one gets PostLayout, so the second step
        // can rely on sizes set in the first.
        for (CanvasUpdate stage : {CanvasUpdate::Layout, CanvasUpdate::PostLayout}) {
            for (CanvasElement* e : order) {
                if (alive(e)) {
                    e->Rebuild(stage);
                }
            }
        }
        for (CanvasElement* e : order) {
            if (alive(e)) {
                e->LayoutComplete();
            }
        }
    });
    rebuildingLayout_ = false;

    // A clipper may leave (disable itself) while others run: go over a copy, skipping
    // those gone.
    const std::vector<IClipper*> clippers = clippers_;
    for (IClipper* c : clippers) {
        if (std::find(clippers_.begin(), clippers_.end(), c) != clippers_.end()) {
            c->PerformClipping();
        }
    }

    rebuildingGraphics_ = true;
    run(graphicQueue_, [&](const std::vector<CanvasElement*>& order) {
        for (CanvasElement* e : order) {
            if (alive(e)) {
                e->Rebuild(CanvasUpdate::PreRender);
            }
        }
        for (CanvasElement* e : order) {
            if (alive(e)) {
                e->GraphicUpdateComplete();
            }
        }
    });
    rebuildingGraphics_ = false;
}

}  // namespace platform::ui
