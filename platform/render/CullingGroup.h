#pragma once

#include <functional>
#include <span>
#include <vector>

#include "platform/loop/StageCallbacks.h"
#include "platform/math/Vector.h"
#include "platform/scene/Ref.h"

namespace platform::render {

class Camera;

struct BoundingSphere {
    math::Vector3 position;
    float radius = 0;
};

// One sphere's change of visibility.
struct CullingGroupEvent {
    int index = 0;
    bool isVisible = false;
    bool wasVisible = false;
    bool hasBecomeVisible() const { return isVisible && !wasVisible; }
    bool hasBecomeInvisible() const { return !isVisible && wasVisible; }
};

// A visibility query: bounding spheres tested against one camera's view once a frame
// (in the Render stage of the player current when it was made, or by Update), each
// change of a sphere's visibility reported to onStateChanged. Spheres start invisible,
// so one that never comes into view is never reported. The spheres are read from the
// caller's array each time, so writing into it moves them; the array must outlive its
// use here (until another is set, or Dispose).
class CullingGroup {
  public:
    CullingGroup();
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    scene::Ref<Camera> targetCamera;
    std::function<void(const CullingGroupEvent&)> onStateChanged;

    void SetBoundingSpheres(std::span<const BoundingSphere> spheres);
    // How many of the array's spheres take part (at most its length); all by default.
    void SetBoundingSphereCount(int count);
    int boundingSphereCount() const { return count_; }
    bool IsVisible(int index) const;
    // Tests every sphere now and reports the changes.
    void Update();
    // Stops the queries: no more updates or reports; the spheres are let go.
    void Dispose();

    // Whether a sphere touches the camera's view volume.
    static bool SphereVisible(const Camera& camera, const BoundingSphere& sphere);

  private:
    std::span<const BoundingSphere> spheres_;
    int count_ = 0;
    std::vector<bool> visible_;
    loop::StageHook hook_;
};

}  // namespace platform::render
