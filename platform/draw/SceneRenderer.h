#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/draw/CanvasPass.h"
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
// layer, then sorting order, then distance (farther first). With set_drawCanvases, each
// camera's canvases are drawn right after it (so a later camera draws over them), and
// overlay canvases (and those whose camera drew nothing) over every camera. Last come
// the UI pass's batches.
class SceneRenderer {
  public:
    // Adds the UI's batches for a target of this size; they are drawn over every camera.
    using UiPass = std::function<void(std::vector<gpu::DrawBatch>& out, int width, int height)>;

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(SceneRenderer&&) noexcept;
    SceneRenderer& operator=(SceneRenderer&&) noexcept;

    struct CameraView {
        math::Rect pixels;  // the viewport, from the target's lower-left corner
        gpu::Mat4 viewProjection;
    };
    // The viewport and matrices of a camera on a target of this size.
    static CameraView ViewOf(const render::Camera& camera, int width, int height);

    void set_uiPass(UiPass pass) { uiPass_ = std::move(pass); }
    // Draws the current world's canvases itself, storage kept from frame to frame.
    void set_drawCanvases(bool on) { drawCanvases_ = on; }
    const CanvasPass& canvasPass() const { return canvases_; }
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
    // Draws the canvas batches seen through camera (none: those drawn over every camera).
    void DrawCanvases(gpu::GpuDevice& device, const render::Camera* camera, int width, int height);

    TextureCache textures_;
    CanvasPass canvases_;
    bool drawCanvases_ = false;
    std::vector<const render::Camera*> cameras_;
    // Per-frame storage kept between frames, so that a frame of an unchanged scene
    // allocates nothing.
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
    UiPass uiPass_;
    std::vector<gpu::DrawBatch> batches_;
};

}  // namespace platform::draw
