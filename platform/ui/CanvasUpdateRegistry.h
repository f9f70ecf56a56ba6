#pragma once

#include <vector>

#include "platform/loop/StageCallbacks.h"

namespace platform::ui {

enum class CanvasUpdate { Layout = 0, PostLayout = 1, PreRender = 2 };

// Something the canvas stage rebuilds once when it is dirty: layouts first, then
// graphics. It leaves the queues by itself when it goes.
class CanvasElement {
  public:
    CanvasElement() = default;
    CanvasElement(const CanvasElement&) = delete;
    CanvasElement& operator=(const CanvasElement&) = delete;

    virtual void Rebuild(CanvasUpdate stage) = 0;
    // Called once every queued element of the pass has rebuilt.
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}
    // Layout rebuilds run parents first, so a parent's size is known to its children:
    // the number of parents above the element.
    virtual int depth() const { return 0; }

  protected:
    virtual ~CanvasElement();
};

// Something that recomputes the clipping of the graphics below it once a pass, after the
// layouts and before the graphics rebuild (a rectangular mask).
class IClipper {
  public:
    virtual void PerformClipping() = 0;

  protected:
    ~IClipper() = default;
};

// The dirty UI of the process, rebuilt in the frame's Canvas stage: first every queued
// layout (parents first), then every queued graphic. Queuing the same element twice
// queues it once. An element queued during its own pass waits for the next pass; one
// queued for graphics while layouts rebuild is rebuilt in this pass's graphic step.
// Between the two steps the clippers run, so what they cull or uncover rebuilds at once.
class CanvasUpdateRegistry {
  public:
    static CanvasUpdateRegistry& Instance();

    // Whether the element was queued (false if it already was).
    bool RegisterForLayoutRebuild(CanvasElement& element);
    bool RegisterForGraphicRebuild(CanvasElement& element);
    void Unregister(CanvasElement& element);
    // Clippers run in every pass while registered.
    void RegisterClipper(IClipper& clipper);
    void UnregisterClipper(IClipper& clipper);
    bool IsRebuildingLayout() const { return rebuildingLayout_; }
    bool IsRebuildingGraphics() const { return rebuildingGraphics_; }
    bool IsQueuedForLayout(const CanvasElement& element) const;
    bool IsQueuedForGraphics(const CanvasElement& element) const;

    // Rebuilds what is queued now; the Canvas stage of the current player calls it.
    void PerformUpdate();

  private:
    void HookIntoPlayer();

    std::vector<CanvasElement*> layoutQueue_;
    std::vector<CanvasElement*> graphicQueue_;
    std::vector<CanvasElement*> inPass_;
    std::vector<IClipper*> clippers_;
    bool rebuildingLayout_ = false;
    bool rebuildingGraphics_ = false;
    loop::StageHook canvasStage_;
    const void* hookedPlayer_ = nullptr;
};

}  // namespace platform::ui
