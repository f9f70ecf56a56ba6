/*
 * Finds the graphics under a screen point by walking a canvas's tree in draw order. Raycast checks
 * that the ray caster and its canvas are enabled and hands over to RaycastCanvas, which works out
 * the starting state and lets Visit recurse. Hits are appended to the caller's list unsorted, so
 * several canvases can share one list before SortResults puts the topmost first.
 */
#include "platform/ui/GraphicRaycaster.h"

#include <algorithm>
#include <tuple>

#include "platform/lua/ClassBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScreenPoint.h"

namespace platform::ui {

namespace {

// What the whole walk shares. The canvas in force and the blocked state differ from branch to
// branch, so Visit takes those as arguments by value; drawIndex has to run on across branches and
// lives here.
struct Walk {
    math::Vector2 point;
    bool ignoreReversed;
    bool overlay;
    std::vector<RaycastResult>& hits;
    int drawIndex = 0;
};

bool Contains(const scene::RectTransform& rect, const render::Camera* camera, math::Vector2 p) {
    const auto [lo, hi] = ScreenBounds(rect, camera);
    // The edges count as inside: with lo (10, 10) and hi (50, 30), the point (50, 30) hits.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

// Whether the graphic faces the viewer: its forward along the camera's (an overlay's
// viewer looks along +z).
bool FacesViewer(const scene::Transform& t, const render::Camera* camera) {
    const math::Vector3 view =
        camera != nullptr ? camera->transform()->forward() : math::Vector3{0, 0, 1};
    // Strictly positive, so a graphic seen edge-on does not face the viewer. In an overlay,
    // forward (0, 0, 1) gives 1 and passes, while a graphic turned half round gives -1.
    return math::Vector3::Dot(view, t.forward()) > 0;
}

// Whether a mask on go leaves the point out of everything below it.
bool MaskedOut(const scene::GameObject& go, math::Vector2 p, const render::Camera* camera) {
    // The two kinds of mask are asked separately, and either one is enough to exclude the point. A
    // disabled mask excludes nothing.
    if (auto* clip = go.GetComponent<RectMask2D>();
        clip != nullptr && clip->isActiveAndEnabled() && !clip->IsRaycastLocationValid(p, camera)) {
        return true;
    }
    auto* mask = go.GetComponent<Mask>();
    return mask != nullptr && mask->MaskEnabled() && !mask->IsRaycastLocationValid(p, camera);
}

// Depth first in child order, which is draw order: a later graphic draws over an earlier.
void Visit(scene::GameObject* go, Canvas* canvas, bool blocked, Walk& walk) {
    if (!go->activeInHierarchy()) {
        return;
    }
    if (auto* own = go->GetComponent<Canvas>(); own != nullptr && own->isActiveAndEnabled()) {
        // An enabled nested canvas supplies the camera, sorting order and sorting layer for its
        // own subtree; the overlay flag stays that of the root canvas.
        canvas = own;
    }
    if (auto* group = go->GetComponent<CanvasGroup>(); group != nullptr && group->enabled()) {
        // A group that ignores its parents starts afresh: below a blocked parent, one with
        // blocksRaycasts set makes its subtree hittable again. Any other group can only add
        // blocking, never lift it.
        blocked = group->ignoreParentGroups ? !group->blocksRaycasts
                                            : (blocked || !group->blocksRaycasts);
    }
    render::Camera* cam = canvas->eventCamera();
    // Leaves before the object's own graphic is tested, so a mask also cuts off hits on the object
    // that carries it.
    if (MaskedOut(*go, walk.point, cam)) {
        return;
    }
    // Blocking skips only this object's graphic. The children are still visited, since a group
    // further down may ignore its parents.
    if (!blocked) {
        auto* graphic = go->GetComponent<Graphic>();
        auto* rect = go->rectTransform();
        if (graphic != nullptr && rect != nullptr && graphic->raycastTarget &&
            graphic->isActiveAndEnabled() && Contains(*rect, cam, walk.point) &&
            graphic->Raycast(walk.point, cam) &&
            (!walk.ignoreReversed || FacesViewer(*rect, cam))) {
            walk.hits.push_back({go, graphic, cam, canvas->renderSortingOrder(), walk.drawIndex,
                                 canvas->renderSortingLayerValue(), walk.overlay, 0});
        }
    }
    // Counts each object that gets this far, hit or not: a parent at 0 has its first child at 1,
    // and a second child comes after the first one's whole subtree. The higher index is drawn
    // later and sorts on top.
    ++walk.drawIndex;
    scene::Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        Visit(t->GetChild(i)->gameObject(), canvas, blocked, walk);
    }
}

}  // namespace

Canvas* GraphicRaycaster::canvas() const {
    auto* c = gameObject()->GetComponent<Canvas>();
    // A disabled canvas counts as none, which makes eventCamera null and Raycast append nothing.
    return c != nullptr && c->isActiveAndEnabled() ? c : nullptr;
}

render::Camera* GraphicRaycaster::eventCamera() const {
    const Canvas* c = canvas();
    return c != nullptr ? c->eventCamera() : nullptr;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData,
                               std::vector<RaycastResult>& results) const {
    if (Canvas* c = canvas(); c != nullptr && isActiveAndEnabled()) {
        RaycastCanvas(*c, eventData.position, ignoreReversedGraphics, results);
    }
}

void GraphicRaycaster::RaycastCanvas(Canvas& canvas, math::Vector2 screenPosition,
                                     bool ignoreReversed, std::vector<RaycastResult>& results) {
    scene::GameObject* go = canvas.gameObject();
    // The groups above the canvas count as well.
    bool blocked = false;
    // Starts from the parent because Visit handles a group on the canvas's own object; asking for
    // that object here would apply its group twice.
    if (const scene::Transform* parent = go->transform()->parent()) {
        blocked = !CanvasGroup::AllowsRaycasts(parent->gameObject());
    }
    const bool overlay = canvas.rootCanvas()->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
    Walk walk{screenPosition, ignoreReversed, overlay, results};
    Visit(go, &canvas, blocked, walk);
}

void GraphicRaycaster::SortResults(std::vector<RaycastResult>& results) {
    // Compared from left to right, larger first. As true is greater than false, an overlay hit in
    // layer 0 comes before a camera canvas's hit in layer 5. Full ties keep the order in which
    // they were added.
    auto key = [](const RaycastResult& r) {
        return std::make_tuple(r.overlay, r.sortingLayer, r.sortingOrder, r.canvasIndex,
                               r.drawIndex);
    };
    std::stable_sort(
        results.begin(), results.end(),
        [&](const RaycastResult& a, const RaycastResult& b) { return key(a) > key(b); });
}

}  // namespace platform::ui

namespace {
using platform::ui::GraphicRaycaster;

// Scripts ask with a screen position and get the objects hit, topmost first.
std::vector<platform::scene::GameObject*> RaycastAt(const GraphicRaycaster* self,
                                                    platform::math::Vector2 position) {
    // Only the position is filled in, as Raycast reads nothing else from the event data.
    platform::ui::PointerEventData data;
    data.position = position;
    std::vector<platform::ui::RaycastResult> hits;
    self->Raycast(data, hits);
    GraphicRaycaster::SortResults(hits);
    std::vector<platform::scene::GameObject*> out;
    for (const auto& h : hits) {
        out.push_back(h.gameObject);
    }
    return out;
}
}  // namespace

// The script's Raycast is bound to RaycastAt, so scripts get a sorted list of objects, not the raw
// results. The enum numbers must stay equal to those of BlockingObjects in the header.
WL_DECLARE_CLASS(GraphicRaycaster, "platform.ui.GraphicRaycaster") {
    c.Base<platform::scene::Behaviour>()
        .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics)
        .Field("blockingObjects", &GraphicRaycaster::blockingObjects)
        .Property("eventCamera", &GraphicRaycaster::eventCamera)
        .Method("Raycast", &RaycastAt, {"screenPosition"})
        .Enum("BlockingObjects", {{"None", 0}, {"TwoD", 1}, {"ThreeD", 2}, {"All", 3}});
}
