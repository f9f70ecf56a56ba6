// What scripts see of platform.scene.Transform beyond its template fields.
#include <string>

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/Transform.h"

using platform::scene::Transform;

WL_DECLARE_SCRIPT_SURFACE(Transform) {
    c.ScriptProperty("localEulerAngles", &Transform::localEulerAngles,
                     &Transform::set_localEulerAngles)
        .ScriptProperty("position", &Transform::position, &Transform::set_position)
        .ScriptProperty("rotation", &Transform::rotation, &Transform::set_rotation)
        .ScriptProperty("eulerAngles", &Transform::eulerAngles, &Transform::set_eulerAngles)
        .Property("lossyScale", &Transform::lossyScale)
        .Property("parent", &Transform::parent)
        .Property("childCount", &Transform::childCount)
        .Method("SetParent", +[](Transform* self, Transform* parent) { self->SetParent(parent); },
                {"parent"})
        .Method("SetParent",
                +[](Transform* self, Transform* parent, bool worldPositionStays) {
                    self->SetParent(parent, worldPositionStays);
                },
                {"parent", "worldPositionStays"})
        .Method("Find", +[](Transform* self, std::string path) { return self->Find(path); },
                {"path"})
        .Method("GetChild", &Transform::GetChild, {"index"})
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex, {"index"})
        .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .Method("IsChildOf",
                +[](Transform* self, Transform* ancestor) { return self->IsChildOf(ancestor); },
                {"ancestor"})
        .Method("TransformPoint", &Transform::TransformPoint, {"localPoint"})
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint, {"worldPoint"});
}
