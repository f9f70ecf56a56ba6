/*
 * Turns queued input into pointer, drag, scroll and selection events on the objects under the
 * pointer. In the Input stage Process drains the input source and hands each event to Press, Move,
 * Release or Scroll. These ray cast the root canvases, update the hover chain and then call
 * handlers on the hit object or its parents. What a press finds is kept per pointer, and later
 * moves and the release act on it. Handlers may destroy objects or change the selection, so
 * targets are held as references and read again after calls.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScreenPoint.h"

namespace platform::ui {

namespace {

// A handler that throws a std::exception is logged and the remaining handlers still run; other
// exception types pass through.
template <class F>
void Guarded(const scene::GameObject* go, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log::Error(std::string("event handler error on ") + go->name() + ": " + e.what());
    }
}

// Sends to every enabled handler of H on go itself; handlers may change its components.
template <class H, class F>
void SendTo(scene::GameObject* go, F&& f) {
    // The handlers are collected as references first, since a call may add or remove components
    // while the list would still be walked.
    std::vector<scene::Ref<scene::Component>> handlers;
    for (const auto& c : go->components()) {
        if (dynamic_cast<H*>(c.get()) != nullptr) {
            handlers.emplace_back(c.get());
        }
    }
    for (const auto& h : handlers) {
        scene::Component* c = h.get();
        // The enabled state is checked just before the call, so a handler switched off by an
        // earlier one is skipped. A component that is not a Behaviour has no such state and is
        // called regardless.
        auto* b = dynamic_cast<scene::Behaviour*>(c);
        if (c != nullptr && (b == nullptr || b->isActiveAndEnabled())) {
            Guarded(go, [&] { f(*dynamic_cast<H*>(c)); });
        }
    }
}

}  // namespace

EventSystem* EventSystem::current() {
    return current_.get();
}

// The system enabled last becomes the current one. Without a player no stage is hooked, and input
// is not processed until the system is enabled again with one present.
void EventSystem::OnEnable() {
    current_ = this;
    if (auto* player = loop::Player::CurrentOrNull()) {
        inputStage_ = player->OnStage(loop::FrameStage::Input, [this] {
            input_.BeginFrame();
            Process();
        });
    }
}

void EventSystem::OnDisable() {
    inputStage_.Reset();
    // Another system may have become current since; it must stay so when this one is disabled.
    if (current_.get() == this) {
        current_ = nullptr;
    }
}

void EventSystem::SetSelectedGameObject(scene::GameObject* go) {
    // Selecting the same object again sends no events.
    if (go == selected_.get()) {
        return;
    }
    if (auto* old = selected_.get()) {
        ExecuteHierarchy<ISelectHandler>(old, [](ISelectHandler& h) { h.OnDeselect(); });
    }
    // OnDeselect runs while selected_ still holds the old object, OnSelect once it holds the new
    // one, so each handler sees its own side of the change.
    selected_ = go;
    if (go != nullptr) {
        ExecuteHierarchy<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
    }
}

namespace {
// The first active and enabled canvas on each path down from go: the root canvases.
void CollectRootCanvases(scene::GameObject* go, std::vector<Canvas*>& out) {
    if (!go->activeInHierarchy()) {
        return;
    }
    // The walk stops at the first usable canvas, so canvases nested in it are not listed. A
    // disabled canvas is walked through, and a canvas below it may then count as a root.
    if (auto* own = go->GetComponent<Canvas>(); own != nullptr && own->isActiveAndEnabled()) {
        out.push_back(own);
        return;
    }
    const scene::Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        CollectRootCanvases(t->GetChild(i)->gameObject(), out);
    }
}
}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(math::Vector2 screenPosition) const {
    std::vector<RaycastResult> hits;
    auto* world = scene::World::CurrentOrNull();
    if (world == nullptr) {
        return hits;
    }
    std::vector<Canvas*> canvases;
    for (scene::GameObject* root : world->AllRoots()) {
        CollectRootCanvases(root, canvases);
    }
    // Only the position is filled in; the cast belongs to no tracked pointer and leaves their
    // state alone.
    PointerEventData data;
    data.position = screenPosition;
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        const std::size_t first = hits.size();
        auto* caster = canvases[i]->gameObject()->GetComponent<GraphicRaycaster>();
        if (caster != nullptr && caster->isActiveAndEnabled()) {
            caster->Raycast(data, hits);
        } else if (caster == nullptr) {
            // A canvas without a ray caster is hit with the default settings; a disabled
            // ray caster takes its canvas out of input.
            GraphicRaycaster::RaycastCanvas(*canvases[i], screenPosition, true, hits);
        }
        // Casters append to the shared list, so only the entries from first on belong to this
        // canvas. With two hits already there and three added, entries 2 to 4 get index i. The
        // index must be set before the sort mixes the canvases.
        for (std::size_t h = first; h < hits.size(); ++h) {
            hits[h].canvasIndex = static_cast<int>(i);
        }
    }
    GraphicRaycaster::SortResults(hits);
    return hits;
}

// Takes the front hit of the sorted list. The camera pointer must be valid: it is written in
// either case, with null when nothing is hit.
scene::GameObject* EventSystem::HitAt(math::Vector2 position, render::Camera** camera) const {
    const auto hits = RaycastAll(position);
    *camera = hits.empty() ? nullptr : hits.front().camera;
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// A pointer's state is created the first time it is asked for, with its id filled in. Callers that
// must not create one check pointers_ beforehand.
EventSystem::PointerState& EventSystem::StateOf(int pointerId) {
    auto [it, added] = pointers_.try_emplace(pointerId);
    if (added) {
        it->second.data.pointerId = pointerId;
    }
    return it->second;
}

// Looks up without creating, so asking about an unknown pointer gives null and leaves no entry
// behind.
const PointerEventData* EventSystem::pointerData(int pointerId) const {
    const auto it = pointers_.find(pointerId);
    return it != pointers_.end() ? &it->second.data : nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = pointerData(pointerId);
    return data != nullptr && data->pointerEnter;
}

void EventSystem::Process() {
    // Events are handled in the order they came, each against the scene as the previous one left
    // it, so a press can change what the following release hits.
    while (!input_.empty()) {
        const InputSource::Event e = input_.Take();
        const bool touch = e.pointerId != InputSource::kMousePointer;
        switch (e.kind) {
            case InputSource::Event::Kind::Down:
                Press(StateOf(e.pointerId), e.position, e.button);
                break;
            case InputSource::Event::Kind::Move:
                // A finger that is not down is not anywhere.
                if (!touch || pointers_.contains(e.pointerId)) {
                    Move(StateOf(e.pointerId), e.position);
                }
                break;
            case InputSource::Event::Kind::Up:
                // The release of a finger without a recorded press is dropped here; otherwise
                // StateOf would create a state for it.
                if (!touch || pointers_.contains(e.pointerId)) {
                    Release(StateOf(e.pointerId), e.position);
                }
                if (touch && pointers_.contains(e.pointerId)) {
                    // A lifted finger leaves what it was over.
                    UpdateHover(StateOf(e.pointerId).data, nullptr);
                    // Erasing the state lets the next touch with this id start from fresh data.
                    // The mouse entry is never erased here, so its hover and position last between
                    // clicks.
                    pointers_.erase(e.pointerId);
                }
                break;
            case InputSource::Event::Kind::Scroll:
                Scroll(e.position, e.delta);
                break;
            case InputSource::Event::Kind::Text:
                if (auto* go = selected_.get()) {
                    // Text goes only to an input field on the selected object itself, not to one
                    // on a parent, and is dropped when there is none.
                    if (auto* field = go->GetComponent<InputField>()) {
                        field->Append(e.text);
                    }
                }
                break;
            default:
                break;
        }
    }
}

// Sends exits and enters only for the part of the two parent chains that differs. Going from
// button A to button B in the same panel exits A and enters B, while the panel hears nothing.
// Going from the panel to a button inside it exits nothing, as the panel is still on the new
// chain. A null hit exits the whole old chain.
void EventSystem::UpdateHover(PointerEventData& pointer, scene::GameObject* hit) {
    scene::GameObject* old = pointer.pointerEnter.get();
    if (old == hit) {
        return;
    }
    // Exit the old chain up to the common parent, enter the new one from there.
    auto onChain = [](scene::GameObject* of, scene::GameObject* go) {
        // The chain includes the object itself, which is what stops the exit loop at once when the
        // pointer moves to a child.
        for (scene::Transform* t = of != nullptr ? of->transform() : nullptr; t != nullptr;
             t = t->parent()) {
            if (t->gameObject() == go) {
                return true;
            }
        }
        return false;
    };
    for (scene::Transform* t = old != nullptr ? old->transform() : nullptr; t != nullptr;
         t = t->parent()) {
        scene::GameObject* go = t->gameObject();
        if (onChain(hit, go)) {
            break;
        }
        // An exit handler may destroy the object, and then t can no longer be followed to its
        // parent.
        const scene::Ref<scene::GameObject> keep(go);
        SendTo<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(pointer); });
        if (!keep) {
            break;
        }
    }
    // Set between the two halves: exit handlers still see the old object in pointerEnter, enter
    // handlers the new one.
    pointer.pointerEnter = hit;
    std::vector<scene::GameObject*> chain;
    for (scene::Transform* t = hit != nullptr ? hit->transform() : nullptr; t != nullptr;
         t = t->parent()) {
        if (onChain(old, t->gameObject())) {
            break;
        }
        chain.push_back(t->gameObject());
    }
    // The chain is turned into references before any enter handler runs, so objects destroyed by
    // an earlier one are skipped. Enters go from the hit object upwards.
    std::vector<scene::Ref<scene::GameObject>> entered(chain.begin(), chain.end());
    for (const auto& ref : entered) {
        if (auto* go = ref.get()) {
            SendTo<IPointerEnterHandler>(
                go, [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer); });
        }
    }
}

// Records everything the later moves and the release depend on. Hover and selection are settled
// before the down handler runs, so it sees both already updated.
void EventSystem::Press(PointerState& p, math::Vector2 position, InputButton button) {
    PointerEventData& pointer = p.data;
    render::Camera* camera = nullptr;
    scene::GameObject* hit = HitAt(position, &camera);
    pointer.position = position;
    pointer.delta = {};
    pointer.pressPosition = position;
    pointer.button = button;
    pointer.eligibleForClick = true;
    pointer.dragging = false;
    pointer.pointerCurrentRaycast = hit;
    pointer.enterEventCamera = camera;
    pointer.pressEventCamera = camera;
    UpdateHover(pointer, hit);
    p.pressed = true;

    // Selection follows the press: the selectable under it, or nothing.
    SetSelectedGameObject(GetEventHandler<ISelectHandler>(hit));
    // Read back from selected_ because a select handler may have changed the selection again.
    pointer.selectedObject = selected_.get();

    scene::GameObject* press = ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer); });
    // With no down handler to take the press, the click handler becomes the pressed object, so an
    // object that handles only clicks can still be clicked.
    if (press == nullptr) {
        press = GetEventHandler<IPointerClickHandler>(hit);
    }
    pointer.pointerPress = press;
    pointer.rawPointerPress = hit;
    // The drag target is chosen here and kept until the release, so the drag goes on when the
    // pointer leaves the object.
    pointer.pointerDrag = GetEventHandler<IDragHandler>(hit);
    if (auto* drag = pointer.pointerDrag.get()) {
        ExecuteHierarchy<IInitializePotentialDragHandler>(
            drag,
            [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(pointer); });
    }
}

void EventSystem::Move(PointerState& p, math::Vector2 position) {
    PointerEventData& pointer = p.data;
    render::Camera* camera = nullptr;
    scene::GameObject* hit = HitAt(position, &camera);
    // Must come before the position is overwritten: from (100, 50) to (104, 47) the delta is (4,
    // -3).
    pointer.delta = {position.x - pointer.position.x, position.y - pointer.position.y};
    pointer.position = position;
    pointer.pointerCurrentRaycast = hit;
    pointer.enterEventCamera = camera;
    UpdateHover(pointer, hit);
    // An unpressed pointer only hovers; drags need a press.
    if (!p.pressed) {
        return;
    }
    scene::GameObject* drag = pointer.pointerDrag.get();
    if (drag != nullptr && !pointer.dragging) {
        const float dx = position.x - pointer.pressPosition.x;
        const float dy = position.y - pointer.pressPosition.y;
        // The distance is measured from the press, not from the last move, so slow movement adds
        // up. Squares avoid a root: with a threshold of 10, an offset of (6, 8) gives 36 + 64 =
        // 100 and starts the drag.
        if (dx * dx + dy * dy >= static_cast<float>(pixelDragThreshold * pixelDragThreshold)) {
            pointer.dragging = true;
            ExecuteHierarchy<IBeginDragHandler>(
                drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer); });
            // A drag that leaves the pressed object lets go of its press.
            if (pointer.pointerPress.get() != drag && pointer.pointerPress) {
                ExecuteHierarchy<IPointerUpHandler>(
                    pointer.pointerPress.get(),
                    [&](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
                // The release will then find no press and send no click. When the pressed object
                // is the drag target itself this branch is not taken, and a release over it can
                // still click.
                pointer.eligibleForClick = false;
                pointer.pointerPress = nullptr;
                pointer.rawPointerPress = nullptr;
            }
        }
    }
    // The target is read again since OnBeginDrag may have destroyed it. The move that starts a
    // drag also delivers its first OnDrag.
    if (pointer.dragging && (drag = pointer.pointerDrag.get()) != nullptr) {
        ExecuteHierarchy<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(pointer); });
    }
}

void EventSystem::Release(PointerState& p, math::Vector2 position) {
    // Guards against a release with no press before it, such as a mouse button that went down
    // before this system was listening.
    if (!p.pressed) {
        return;
    }
    PointerEventData& pointer = p.data;
    render::Camera* camera = nullptr;
    scene::GameObject* hit = HitAt(position, &camera);
    pointer.position = position;
    pointer.pointerCurrentRaycast = hit;
    pointer.selectedObject = selected_.get();
    // Cleared before the handlers are called, so the pointer already counts as up while they run.
    p.pressed = false;

    if (auto* press = pointer.pointerPress.get()) {
        ExecuteHierarchy<IPointerUpHandler>(press,
                                            [&](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
    }
    scene::GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
    // A click needs the object under the release to resolve to the one that was pressed. Pressing
    // one button and letting go over another sends the up event to the first and a click to
    // neither. The reference is tested first, so two nulls do not match.
    if (pointer.pointerPress && pointer.pointerPress.get() == clickHandler &&
        pointer.eligibleForClick) {
        ++pointer.clickCount;
        ExecuteHierarchy<IPointerClickHandler>(
            clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(pointer); });
    }
    if (pointer.dragging && pointer.pointerDrag) {
        // The drop goes to what lies under the pointer, before the dragged object hears of the
        // end, so pointerDrag still names it for the drop handler.
        ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(pointer); });
        // The drop handler may have destroyed the dragged object, so it is looked up again.
        if (auto* drag = pointer.pointerDrag.get()) {
            ExecuteHierarchy<IEndDragHandler>(drag,
                                              [&](IEndDragHandler& h) { h.OnEndDrag(pointer); });
        }
    }
    // The press data is cleared only after up, click, drop and end of drag, which all read it.
    pointer.eligibleForClick = false;
    pointer.pointerPress = nullptr;
    pointer.rawPointerPress = nullptr;
    pointer.pointerDrag = nullptr;
    pointer.dragging = false;
    // Hover comes last here, unlike in Press and Move, so the release handlers still see the
    // object hovered before the release.
    UpdateHover(pointer, hit);
}

// Scrolling shares the mouse pointer's state and moves its position, so the next Move measures its
// delta from here.
void EventSystem::Scroll(math::Vector2 position, math::Vector2 delta) {
    PointerEventData& pointer = StateOf(InputSource::kMousePointer).data;
    render::Camera* camera = nullptr;
    scene::GameObject* hit = HitAt(position, &camera);
    pointer.position = position;
    pointer.scrollDelta = delta;
    pointer.enterEventCamera = camera;
    UpdateHover(pointer, hit);
    ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(pointer); });
    // Reset so that later events of the same pointer do not carry this scroll.
    pointer.scrollDelta = {};
}

}  // namespace platform::ui

namespace {
void ClickAt(platform::ui::EventSystem* es, float x, float y) {
    es->input().Click({x, y});
}
// Hands scripts a copy, empty for an unknown pointer, because a touch's own entry is erased when
// the finger lifts.
std::optional<platform::ui::PointerEventData> PointerDataOf(platform::ui::EventSystem* es,
                                                            int pointerId) {
    const auto* data = es->pointerData(pointerId);
    return data != nullptr ? std::optional(*data) : std::nullopt;
}
bool OverObject(platform::ui::EventSystem* es, int pointerId) {
    return es->IsPointerOverGameObject(pointerId);
}
}  // namespace

using platform::ui::EventSystem;
// Scripts can change the drag threshold and read the current system and selection; selecting goes
// through SetSelectedGameObject so that the select events are sent.
WL_DECLARE_CLASS(EventSystem, "platform.ui.EventSystem") {
    c.Base<platform::scene::Behaviour>()
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .StaticProperty("current", &EventSystem::current)
        .Property("currentSelectedGameObject", &EventSystem::currentSelectedGameObject)
        .Method("SetSelectedGameObject", &EventSystem::SetSelectedGameObject, {"go"})
        .Method("Click", &ClickAt, {"x", "y"})
        .Method("GetPointerData", &PointerDataOf, {"pointerId"})
        .Method("IsPointerOverGameObject", &OverObject, {"pointerId"});
}
