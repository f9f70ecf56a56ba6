#pragma once

#include <functional>
#include <vector>

#include "platform/draw/TextureCache.h"
#include "platform/gpu/DrawBatch.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/RenderTarget.h"
#include "platform/math/Rect.h"

namespace platform::render {
class Camera;
}

namespace platform::draw {

// Draws one frame of the current world: every enabled camera by depth (its viewport,
// clear, culling mask and projection), the sprite renderers it sees sorted by sorting
// layer, then sorting order, then distance (farther first), and last the UI's batches.
class SceneRenderer {
  public:
    // Adds the UI's batches for a target of this size; they are drawn over every camera.
    using UiPass = std::function<void(std::vector<gpu::DrawBatch>& out, int width, int height)>;

    struct CameraView {
        math::Rect pixels;  // the viewport, from the target's lower-left corner
        gpu::Mat4 viewProjection;
    };
    // The viewport and matrices of a camera on a target of this size.
    static CameraView ViewOf(const render::Camera& camera, int width, int height);

    void set_uiPass(UiPass pass) { uiPass_ = std::move(pass); }
    // Draws into the device's current target of this size.
    void Render(gpu::GpuDevice& device, int width, int height);
    // Draws one camera's view into an off-screen target (its rect taken within the
    // target), whose texture the UI can then show. The camera need not be enabled: one
    // kept disabled draws only here, not in Render. The bound target comes back after.
    void RenderCamera(gpu::GpuDevice& device, const render::Camera& camera,
                      gpu::RenderTarget& target);
    TextureCache& textures() { return textures_; }

  private:
    void DrawCamera(gpu::GpuDevice& device, const render::Camera& camera, int width, int height);

    TextureCache textures_;
    UiPass uiPass_;
    std::vector<gpu::DrawBatch> batches_;
};

}  // namespace platform::draw
