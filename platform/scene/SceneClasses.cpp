// Type declarations of the scene's own component classes.
#include "platform/scene/ClassBuilder.h"
#include "platform/scene/RectTransform.h"

using platform::scene::RectTransform;
using platform::scene::Transform;

using platform::scene::Component;
using platform::scene::GameObject;

// Both properties are given a getter alone: a component's object and transform can be read through
// them but not replaced.
WL_DECLARE_CLASS(Component, "platform.scene.Component") {
    c.Base<platform::scene::Object>()
        .Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform);
}

// Here enabled has a setter, while isActiveAndEnabled has only a getter and so cannot be assigned.
WL_DECLARE_CLASS(platform::scene::Behaviour, "platform.scene.Behaviour") {
    using platform::scene::Behaviour;
    c.Base<Component>()
        .ScriptProperty("enabled", &Behaviour::enabled, &Behaviour::set_enabled)
        .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);
}

// The three local values are what a transform stores. position and rotation are worked out from
// them through the parents, and their setters write back a local value: under an unrotated,
// unscaled parent at (1,0,0), setting position to (3,0,0) stores localPosition (2,0,0).
// lossyScale, parent and childCount have no setter here; a new parent goes through SetParent,
// which also moves the ownership.
WL_DECLARE_CLASS(Transform, "platform.scene.Transform") {
    c.Base<platform::scene::Component>()
        .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .Property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale)
        .ScriptProperty("localEulerAngles", &Transform::localEulerAngles,
                        &Transform::set_localEulerAngles)
        .ScriptProperty("position", &Transform::position, &Transform::set_position)
        .ScriptProperty("rotation", &Transform::rotation, &Transform::set_rotation)
        .ScriptProperty("eulerAngles", &Transform::eulerAngles, &Transform::set_eulerAngles)
        .Property("lossyScale", &Transform::lossyScale)
        .Property("parent", &Transform::parent)
        .Property("childCount", &Transform::childCount)
        .Method(
            "SetParent", +[](Transform* self, Transform* parent) { self->SetParent(parent); })
        .Method(
            "SetParent",
            +[](Transform* self, Transform* parent, bool worldPositionStays) {
                // With true the local values are rewritten to keep the world pose; with false they
                // stay as they are and the object moves along with its new parent.
                self->SetParent(parent, worldPositionStays);
            })
        .Method(
            "Find", +[](Transform* self, std::string path) { return self->Find(path); })
        .Method("GetChild", &Transform::GetChild)
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
        .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .Method(
            "IsChildOf", +[](Transform* self, Transform* other) { return self->IsChildOf(other); })
        .Method("TransformPoint", &Transform::TransformPoint)
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint);
}

// The order counts when a template is loaded: ApplyFields follows the declaration, so anchors,
// pivot and sizeDelta are set before anchoredPosition, however the JSON orders its keys.
WL_DECLARE_CLASS(RectTransform, "platform.scene.RectTransform") {
    c.Base<Transform>()
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition,
                  &RectTransform::set_anchoredPosition);
}
