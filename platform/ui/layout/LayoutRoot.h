#pragma once

#include "platform/ui/CanvasUpdateRegistry.h"

namespace platform::scene {
class Component;
}

namespace platform::ui {

// The canvas-stage entry of a layout root: the controller at the top of a dirty layout
// owns one, so the queue never holds an element whose object is gone.
class LayoutRootElement final : public CanvasElement {
  public:
    explicit LayoutRootElement(const scene::Component& owner) : owner_(owner) {}
    ~LayoutRootElement() override = default;

    void Rebuild(CanvasUpdate stage) override;
    int depth() const override;

  private:
    const scene::Component& owner_;
};

// A controller that can stand at the top of a layout and be queued for it. A controller
// without one is queued through the nearest one below it, or not at all.
class ILayoutRoot {
  public:
    virtual LayoutRootElement& layoutRootElement() = 0;

  protected:
    ~ILayoutRoot() = default;
};

}  // namespace platform::ui
