// Type declarations of the scene's own component classes.
#include "platform/scene/ClassBuilder.h"
#include "platform/scene/RectTransform.h"

using platform::scene::RectTransform;
using platform::scene::Transform;

WL_DECLARE_CLASS(platform::scene::Component, "platform.scene.Component") {}

WL_DECLARE_CLASS(platform::scene::Behaviour, "platform.scene.Behaviour") {
    c.Base<platform::scene::Component>();
}

WL_DECLARE_CLASS(Transform, "platform.scene.Transform") {
    c.Base<platform::scene::Component>()
        .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .Property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale);
}

WL_DECLARE_CLASS(RectTransform, "platform.scene.RectTransform") {
    c.Base<Transform>()
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition,
                  &RectTransform::set_anchoredPosition);
}
