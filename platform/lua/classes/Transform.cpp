// What scripts see of platform.scene.Transform beyond its template fields.
#include <string>

#include "platform/lua/ClassBuilder.h"
#include "platform/lua/classes/Required.h"
#include "platform/scene/Transform.h"

using platform::lua::classes::Required;
using platform::math::Vector3;
using platform::scene::Space;
using platform::scene::Transform;

namespace {

// Hands on the reference that Required gives for the pointer, under the label "self". The lambdas
// registered with Method below take self as a pointer, so they go through here before calling a
// Transform member.
Transform& Self(Transform* self) {
    return Required(self, "self");
}

}  // namespace

// Space values are numbers, as the turn's angle is: Rotate(vector, number) is an axis and
// degrees; Euler angles with a space are given as Rotate(x, y, z, relativeTo).
WL_DECLARE_SCRIPT_SURFACE(Transform) {
    // Names registered more than once, such as Translate, Rotate and LookAt, are overloads told
    // apart by the number and types of their arguments, so a new one must differ from its siblings
    // in what a script can pass. Entries given to Property have a getter alone, so nothing here
    // lets a script assign lossyScale, root or childCount. Assigning parent runs the same
    // one-argument SetParent as the method of that name.
    c.ScriptProperty("localEulerAngles", &Transform::localEulerAngles,
                     &Transform::set_localEulerAngles)
        .ScriptProperty("position", &Transform::position, &Transform::set_position)
        .ScriptProperty("rotation", &Transform::rotation, &Transform::set_rotation)
        .ScriptProperty("eulerAngles", &Transform::eulerAngles, &Transform::set_eulerAngles)
        .ScriptProperty("right", &Transform::right, &Transform::set_right)
        .ScriptProperty("up", &Transform::up, &Transform::set_up)
        .ScriptProperty("forward", &Transform::forward, &Transform::set_forward)
        .Property("lossyScale", &Transform::lossyScale)
        .Property("localToWorldMatrix", &Transform::localToWorldMatrix)
        .Property("worldToLocalMatrix", &Transform::worldToLocalMatrix)
        .ScriptProperty(
            "parent", &Transform::parent,
            +[](Transform& self, Transform* parent) { self.SetParent(parent); })
        .Property("root", &Transform::root)
        .Property("childCount", &Transform::childCount)
        .Method("SetParent",
                [](Transform* self, Transform* parent) { Self(self).SetParent(parent); },
                {"parent"})
        .Method("SetParent",
                [](Transform* self, Transform* parent, bool worldPositionStays) {
                    // The flag is passed on as the script gave it; the shorter form above leaves
                    // that choice to Transform::SetParent.
                    Self(self).SetParent(parent, worldPositionStays);
                },
                {"parent", "worldPositionStays"})
        .Method("Find", [](Transform* self, std::string path) { return Self(self).Find(path); },
                {"path"})
        .Method<&Transform::GetChild>("GetChild", {"index"})
        .Method<&Transform::DetachChildren>("DetachChildren")
        .Method<&Transform::DestroyChildren>("DestroyChildren")
        .Method<&Transform::GetSiblingIndex>("GetSiblingIndex")
        .Method<&Transform::SetSiblingIndex>("SetSiblingIndex", {"index"})
        .Method<&Transform::SetAsFirstSibling>("SetAsFirstSibling")
        .Method<&Transform::SetAsLastSibling>("SetAsLastSibling")
        .Method("IsChildOf",
                [](Transform* self, Transform* ancestor) { return Self(self).IsChildOf(ancestor); },
                {"ancestor"})
        .Method<&Transform::TransformPoint>("TransformPoint", {"localPoint"})
        .Method<&Transform::InverseTransformPoint>("InverseTransformPoint", {"worldPoint"})
        .Method<&Transform::TransformDirection>("TransformDirection", {"localDirection"})
        .Method<&Transform::TransformVector>("TransformVector", {"localVector"})
        .Method<&Transform::InverseTransformVector>("InverseTransformVector", {"worldVector"})
        .Method<&Transform::RotateAround>("RotateAround", {"point", "axis", "angle"})
        .Method<&Transform::InverseTransformDirection>("InverseTransformDirection",
                                                       {"worldDirection"})
        .Method("Translate",
                [](Transform* self, Vector3 translation) { Self(self).Translate(translation); },
                {"translation"})
        .Method("Translate",
                [](Transform* self, Vector3 translation, Space relativeTo) {
                    // Has as many arguments as the overload below, so the type of the second one
                    // decides: a number is a Space, an object is a Transform.
                    Self(self).Translate(translation, relativeTo);
                },
                {"translation", "relativeTo"})
        .Method("Translate",
                [](Transform* self, Vector3 translation, Transform* relativeTo) {
                    // The pointer goes on as it came, without the Required step that LookAt gives
                    // its target, so Transform::Translate settles what a null relativeTo means.
                    Self(self).Translate(translation, relativeTo);
                },
                {"translation", "relativeTo"})
        .Method("Translate",
                [](Transform* self, float x, float y, float z) {
                    // The braces pack the numbers in x, y, z order, so Translate(1, 2, 3) moves as
                    // Translate(Vector3(1, 2, 3)) does.
                    Self(self).Translate({x, y, z});
                },
                {"x", "y", "z"})
        .Method("Translate",
                [](Transform* self, float x, float y, float z, Space relativeTo) {
                    // A fourth argument is read as a Space; to move relative to another transform,
                    // a script has to pass the offset as a vector.
                    Self(self).Translate({x, y, z}, relativeTo);
                },
                {"x", "y", "z", "relativeTo"})
        .Method("Rotate", [](Transform* self, Vector3 eulers) { Self(self).Rotate(eulers); },
                {"eulers"})
        .Method(
            "Rotate",
            [](Transform* self, Vector3 axis, float degrees) { Self(self).Rotate(axis, degrees); },
            {"axis", "angle"})
        .Method("Rotate",
                [](Transform* self, Vector3 axis, float degrees, Space relativeTo) {
                    // Takes three arguments, as the x, y, z form does; a vector in first place is
                    // what selects this one.
                    Self(self).Rotate(axis, degrees, relativeTo);
                },
                {"axis", "angle", "relativeTo"})
        .Method("Rotate",
                [](Transform* self, float x, float y, float z) {
                    // Rotate(0, 90, 0) ends in the same call as Rotate(Vector3(0, 90, 0)), with
                    // the numbers taken as angles about x, y and z.
                    Self(self).Rotate({x, y, z});
                },
                {"xAngle", "yAngle", "zAngle"})
        .Method("Rotate",
                [](Transform* self, float x, float y, float z, Space relativeTo) {
                    // Euler angles need this longer form to name a space. Rotate(Vector3(0, 90,
                    // 0), 1) would match the axis form instead and turn by 1 degree about y.
                    Self(self).Rotate({x, y, z}, relativeTo);
                },
                {"xAngle", "yAngle", "zAngle", "relativeTo"})
        .Method("LookAt",
                [](Transform* self, Transform* target) {
                    // The target's position is read once, during the call, so the transform does
                    // not follow a target that moves later. Required comes first because
                    // position() needs an object to read from.
                    Self(self).LookAt(Required(target, "the target").position());
                },
                {"target"})
        .Method("LookAt",
                [](Transform* self, Transform* target, Vector3 worldUp) {
                    // As above, but the script chooses the up direction instead of leaving it to
                    // Transform::LookAt.
                    Self(self).LookAt(Required(target, "the target").position(), worldUp);
                },
                {"target", "worldUp"})
        .Method("LookAt",
                [](Transform* self, Vector3 worldPosition) { Self(self).LookAt(worldPosition); },
                {"worldPosition"})
        .Method("LookAt",
                [](Transform* self, Vector3 worldPosition, Vector3 worldUp) {
                    // A Vector3 in first place is the point itself, so no Required step is needed;
                    // a Transform there selects the target forms above.
                    Self(self).LookAt(worldPosition, worldUp);
                },
                {"worldPosition", "worldUp"});
}
