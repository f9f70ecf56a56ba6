#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/ScreenPoint.h"

namespace platform::ui {

namespace {

struct Walk {
    math::Vector2 point;
    std::vector<RaycastResult>& hits;
    int drawIndex = 0;
};

bool Contains(const scene::RectTransform& rect, const render::Camera* camera, math::Vector2 p) {
    return RectTransformUtility::RectangleContainsScreenPoint(rect, p, camera);
}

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
    std::vector<scene::Ref<scene::Component>> handlers;
    for (const auto& c : go->components()) {
        if (dynamic_cast<H*>(c.get()) != nullptr) {
            handlers.emplace_back(c.get());
        }
    }
    for (const auto& h : handlers) {
        scene::Component* c = h.get();
        auto* b = dynamic_cast<scene::Behaviour*>(c);
        if (c != nullptr && (b == nullptr || b->isActiveAndEnabled())) {
            Guarded(go, [&] { f(*dynamic_cast<H*>(c)); });
        }
    }
}

// Depth first in child order, which is draw order: a later graphic draws over an earlier.
void Visit(scene::GameObject* go, Canvas* canvas, bool blocked, Walk& walk) {
    if (!go->activeInHierarchy()) {
        return;
    }
    if (auto* own = go->GetComponent<Canvas>(); own != nullptr && own->isActiveAndEnabled()) {
        canvas = own;
    }
    if (auto* group = go->GetComponent<CanvasGroup>(); group != nullptr && group->enabled()) {
        blocked = group->ignoreParentGroups ? !group->blocksRaycasts
                                            : (blocked || !group->blocksRaycasts);
    }
    if (canvas != nullptr && !blocked) {
        auto* graphic = go->GetComponent<Graphic>();
        auto* rect = go->rectTransform();
        if (graphic != nullptr && rect != nullptr && graphic->raycastTarget &&
            graphic->isActiveAndEnabled()) {
            render::Camera* cam = canvas->eventCamera();
            if (Contains(*rect, cam, walk.point)) {
                walk.hits.push_back({go, graphic, cam, canvas->sortingOrder, walk.drawIndex});
            }
        }
    }
    ++walk.drawIndex;
    scene::Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        Visit(t->GetChild(i)->gameObject(), canvas, blocked, walk);
    }
}

}  // namespace

EventSystem* EventSystem::current() {
    return current_.get();
}

void EventSystem::OnEnable() {
    current_ = this;
    if (auto* player = loop::Player::CurrentOrNull()) {
        inputStage_ = player->OnStage(loop::FrameStage::Input, [this] { Process(); });
    }
}

void EventSystem::OnDisable() {
    inputStage_.Reset();
    if (current_.get() == this) {
        current_ = nullptr;
    }
}

void EventSystem::SetSelectedGameObject(scene::GameObject* go) {
    if (go == selected_.get()) {
        return;
    }
    if (auto* old = selected_.get()) {
        ExecuteHierarchy<ISelectHandler>(old, [](ISelectHandler& h) { h.OnDeselect(); });
    }
    selected_ = go;
    if (go != nullptr) {
        ExecuteHierarchy<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(math::Vector2 screenPosition) const {
    std::vector<RaycastResult> hits;
    auto* world = scene::World::CurrentOrNull();
    if (world == nullptr) {
        return hits;
    }
    Walk walk{screenPosition, hits};
    for (scene::GameObject* root : world->AllRoots()) {
        Visit(root, nullptr, false, walk);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder > b.sortingOrder
                                                : a.drawIndex > b.drawIndex;
    });
    return hits;
}

scene::GameObject* EventSystem::HitAt(math::Vector2 position, render::Camera** camera) const {
    const auto hits = RaycastAll(position);
    *camera = hits.empty() ? nullptr : hits.front().camera;
    return hits.empty() ? nullptr : hits.front().gameObject;
}

void EventSystem::Process() {
    while (!input_.empty()) {
        const InputSource::Event e = input_.Take();
        switch (e.kind) {
            case InputSource::Event::Kind::Down:
                Press(e.position, e.button);
                break;
            case InputSource::Event::Kind::Move:
                Move(e.position);
                break;
            case InputSource::Event::Kind::Up:
                Release(e.position);
                break;
            case InputSource::Event::Kind::Scroll:
                Scroll(e.position, e.delta);
                break;
            case InputSource::Event::Kind::Text:
                if (auto* go = selected_.get()) {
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

void EventSystem::UpdateHover(scene::GameObject* hit) {
    scene::GameObject* old = pointer_.pointerEnter.get();
    if (old == hit) {
        return;
    }
    // Exit the old chain up to the common parent, enter the new one from there.
    auto onChain = [](scene::GameObject* of, scene::GameObject* go) {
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
        const scene::Ref<scene::GameObject> keep(go);
        SendTo<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(pointer_); });
        if (!keep) {
            break;
        }
    }
    pointer_.pointerEnter = hit;
    std::vector<scene::GameObject*> chain;
    for (scene::Transform* t = hit != nullptr ? hit->transform() : nullptr; t != nullptr;
         t = t->parent()) {
        if (onChain(old, t->gameObject())) {
            break;
        }
        chain.push_back(t->gameObject());
    }
    std::vector<scene::Ref<scene::GameObject>> entered(chain.begin(), chain.end());
    for (const auto& ref : entered) {
        if (auto* go = ref.get()) {
            SendTo<IPointerEnterHandler>(
                go, [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer_); });
        }
    }
}

void EventSystem::Press(math::Vector2 position, InputButton button) {
    render::Camera* camera = nullptr;
    scene::GameObject* hit = HitAt(position, &camera);
    pointer_.position = position;
    pointer_.delta = {};
    pointer_.pressPosition = position;
    pointer_.button = button;
    pointer_.eligibleForClick = true;
    pointer_.dragging = false;
    pointer_.pointerCurrentRaycast = hit;
    pointer_.enterEventCamera = camera;
    pointer_.pressEventCamera = camera;
    UpdateHover(hit);
    pressed_ = true;

    // Selection follows the press: the selectable under it, or nothing.
    SetSelectedGameObject(GetEventHandler<ISelectHandler>(hit));
    pointer_.selectedObject = selected_.get();

    scene::GameObject* press = ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
    if (press == nullptr) {
        press = GetEventHandler<IPointerClickHandler>(hit);
    }
    pointer_.pointerPress = press;
    pointer_.rawPointerPress = hit;
    pointer_.pointerDrag = GetEventHandler<IDragHandler>(hit);
}

void EventSystem::Move(math::Vector2 position) {
    render::Camera* camera = nullptr;
    scene::GameObject* hit = HitAt(position, &camera);
    pointer_.delta = {position.x - pointer_.position.x, position.y - pointer_.position.y};
    pointer_.position = position;
    pointer_.pointerCurrentRaycast = hit;
    pointer_.enterEventCamera = camera;
    UpdateHover(hit);
    if (!pressed_) {
        return;
    }
    scene::GameObject* drag = pointer_.pointerDrag.get();
    if (drag != nullptr && !pointer_.dragging) {
        const float dx = position.x - pointer_.pressPosition.x;
        const float dy = position.y - pointer_.pressPosition.y;
        if (dx * dx + dy * dy >= static_cast<float>(pixelDragThreshold * pixelDragThreshold)) {
            pointer_.dragging = true;
            ExecuteHierarchy<IBeginDragHandler>(
                drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer_); });
            // A drag that leaves the pressed object lets go of its press.
            if (pointer_.pointerPress.get() != drag && pointer_.pointerPress) {
                ExecuteHierarchy<IPointerUpHandler>(
                    pointer_.pointerPress.get(),
                    [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
                pointer_.eligibleForClick = false;
                pointer_.pointerPress = nullptr;
                pointer_.rawPointerPress = nullptr;
            }
        }
    }
    if (pointer_.dragging && (drag = pointer_.pointerDrag.get()) != nullptr) {
        ExecuteHierarchy<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(pointer_); });
    }
}

void EventSystem::Release(math::Vector2 position) {
    if (!pressed_) {
        return;
    }
    render::Camera* camera = nullptr;
    scene::GameObject* hit = HitAt(position, &camera);
    pointer_.position = position;
    pointer_.pointerCurrentRaycast = hit;
    pointer_.selectedObject = selected_.get();
    pressed_ = false;

    if (auto* press = pointer_.pointerPress.get()) {
        ExecuteHierarchy<IPointerUpHandler>(press,
                                            [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    }
    scene::GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
    if (pointer_.pointerPress && pointer_.pointerPress.get() == clickHandler &&
        pointer_.eligibleForClick) {
        ++pointer_.clickCount;
        ExecuteHierarchy<IPointerClickHandler>(
            clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
    }
    if (pointer_.dragging && pointer_.pointerDrag) {
        ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(pointer_); });
        if (auto* drag = pointer_.pointerDrag.get()) {
            ExecuteHierarchy<IEndDragHandler>(drag,
                                              [&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
        }
    }
    pointer_.eligibleForClick = false;
    pointer_.pointerPress = nullptr;
    pointer_.rawPointerPress = nullptr;
    pointer_.pointerDrag = nullptr;
    pointer_.dragging = false;
    UpdateHover(hit);
}

void EventSystem::Scroll(math::Vector2 position, math::Vector2 delta) {
    render::Camera* camera = nullptr;
    scene::GameObject* hit = HitAt(position, &camera);
    pointer_.position = position;
    pointer_.scrollDelta = delta;
    UpdateHover(hit);
    ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(pointer_); });
    pointer_.scrollDelta = {};
}

}  // namespace platform::ui

namespace {
void ClickAt(platform::ui::EventSystem* es, float x, float y) {
    es->input().Click({x, y});
}
}  // namespace

using platform::ui::EventSystem;
WL_DECLARE_CLASS(EventSystem, "platform.ui.EventSystem") {
    c.Base<platform::scene::Behaviour>()
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .StaticProperty("current", &EventSystem::current)
        .Property("currentSelectedGameObject", &EventSystem::currentSelectedGameObject)
        .Method("SetSelectedGameObject", &EventSystem::SetSelectedGameObject, {"go"})
        .Method("Click", &ClickAt, {"x", "y"});
}
