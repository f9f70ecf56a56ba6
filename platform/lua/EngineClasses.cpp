// Script declarations of the engine classes that have no declaration of their own:
// the object base, game objects and the math value types.
#include <cstdio>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/scene/ClassBuilder.h"
#include "platform/scene/GameObject.h"

using platform::math::Color;
using platform::math::Quaternion;
using platform::math::Vector2;
using platform::math::Vector3;
using platform::math::Vector4;
using platform::scene::GameObject;
using platform::scene::Object;
using platform::scene::Transform;

namespace {
// Formats two to four floats for the __tostring methods. A pattern may use fewer than four values,
// since snprintf ignores the surplus arguments: "(%.2f, %.2f)" with 1 and 2.5 gives "(1.00, 2.50)"
// and the two zeros go unread.
std::string Format(const char* pattern, float a, float b, float c = 0, float d = 0) {
    char buf[128];
    // Very large floats can need more room than buf has; snprintf then cuts the text at 127
    // characters and still ends it with a null.
    std::snprintf(buf, sizeof buf, pattern, a, b, c, d);
    return buf;
}
}  // namespace

// The strings here and in the declarations below are the names scripts use, so renaming a C++
// member is harmless to scripts as long as its string stays.
WL_DECLARE_CLASS(Object, "platform.scene.Object") {
    c.ScriptProperty("name", &Object::name, &Object::set_name)
        .Method("GetInstanceID", &Object::GetInstanceID)
        .StaticMethod("Destroy", &Object::Destroy)
        .StaticMethod("DestroyImmediate", &Object::DestroyImmediate);
}

// Scripts make game objects through the static New, as no constructor is declared. The + before
// its lambda turns it into a plain function pointer, whose parameter and result types a template
// can deduce.
WL_DECLARE_CLASS(GameObject, "platform.scene.GameObject") {
    // transform, activeSelf and activeInHierarchy are given a getter alone, unlike layer and tag,
    // which also have a setter; the active state is changed through SetActive.
    c.Base<Object>()
        .Property("transform", &GameObject::transform)
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .ScriptProperty("layer", &GameObject::layer, &GameObject::set_layer)
        .ScriptProperty("tag", &GameObject::tag, &GameObject::set_tag)
        .Method("SetActive", &GameObject::SetActive)
        .Method("CompareTag", &GameObject::CompareTag)
        .StaticMethod("Find", &GameObject::Find)
        .StaticMethod(
            "New", +[](std::string name) { return GameObject::Create(std::move(name)); });
}

// Operators are declared under Lua's metamethod names. Lua passes operands in the order written,
// so __mul needs two forms: v * 2 arrives as vector and number, 2 * v as number and vector.
WL_DECLARE_CLASS(Vector2, "platform.math.Vector2") {
    // Lua hands the operand of a unary minus to __unm twice, which is why that lambda takes a
    // second vector and ignores it. __tostring rounds to two decimals, so 1.001 and 1.002 both
    // print as 1.00; compare vectors with ==, not by their text.
    c.Field("x", &Vector2::x)
        .Field("y", &Vector2::y)
        .Constructor<>()
        .Constructor<float, float>()
        .Property("magnitude", &Vector2::magnitude)
        .Method(
            "__add", +[](const Vector2& a, const Vector2& b) { return a + b; })
        .Method(
            "__sub", +[](const Vector2& a, const Vector2& b) { return a - b; })
        .Method(
            "__mul", +[](const Vector2& a, float s) { return a * s; })
        .Method(
            "__mul", +[](float s, const Vector2& a) { return a * s; })
        .Method(
            "__div", +[](const Vector2& a, float s) { return a / s; })
        .Method(
            "__unm", +[](const Vector2& a, const Vector2&) { return -a; })
        .Method(
            "__eq", +[](const Vector2& a, const Vector2& b) { return a == b; })
        .Method(
            "__tostring", +[](const Vector2& a) { return Format("(%.2f, %.2f)", a.x, a.y); })
        .StaticProperty("zero", &Vector2::zero)
        .StaticProperty("one", &Vector2::one);
}

// Follows the pattern of Vector2, including both operand orders of __mul and the ignored second
// operand of __unm.
WL_DECLARE_CLASS(Vector3, "platform.math.Vector3") {
    // The two-number constructor leaves z to Vector3's own constructor. Dot, Cross, Lerp and the
    // other static methods are bound by address, so a change to their C++ parameters also changes
    // what scripts must pass.
    c.Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .Constructor<>()
        .Constructor<float, float>()
        .Constructor<float, float, float>()
        .Property("magnitude", &Vector3::magnitude)
        .Property("normalized", &Vector3::normalized)
        .Method(
            "__add", +[](const Vector3& a, const Vector3& b) { return a + b; })
        .Method(
            "__sub", +[](const Vector3& a, const Vector3& b) { return a - b; })
        .Method(
            "__mul", +[](const Vector3& a, float s) { return a * s; })
        .Method(
            "__mul", +[](float s, const Vector3& a) { return a * s; })
        .Method(
            "__div", +[](const Vector3& a, float s) { return a / s; })
        .Method(
            "__unm", +[](const Vector3& a, const Vector3&) { return -a; })
        .Method(
            "__eq", +[](const Vector3& a, const Vector3& b) { return a == b; })
        .Method(
            "__tostring",
            +[](const Vector3& a) { return Format("(%.2f, %.2f, %.2f)", a.x, a.y, a.z); })
        .StaticMethod("Dot", &Vector3::Dot)
        .StaticMethod("Cross", &Vector3::Cross)
        .StaticMethod("Scale", &Vector3::Scale)
        .StaticMethod("Lerp", &Vector3::Lerp)
        .StaticMethod("Distance", &Vector3::Distance)
        .StaticProperty("zero", &Vector3::zero)
        .StaticProperty("one", &Vector3::one)
        .StaticProperty("up", &Vector3::up)
        .StaticProperty("forward", &Vector3::forward)
        .StaticProperty("right", &Vector3::right);
}

// Scripts get the fields, two constructors and equality here, but no arithmetic and no text form.
WL_DECLARE_CLASS(Vector4, "platform.math.Vector4") {
    c.Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w)
        .Constructor<>()
        .Constructor<float, float, float, float>()
        .Method(
            "__eq", +[](const Vector4& a, const Vector4& b) { return a == b; });
}

// Both forms of __mul have the quaternion on the left, and the type of the right operand tells
// them apart: another quaternion gives a quaternion product, a Vector3 gives the result of
// applying q to it.
WL_DECLARE_CLASS(Quaternion, "platform.math.Quaternion") {
    // Euler goes through a lambda that fixes its signature to three separate floats, while
    // AngleAxis, Inverse and Angle are bound directly.
    c.Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w)
        .Constructor<>()
        .Constructor<float, float, float, float>()
        .Property("eulerAngles", &Quaternion::eulerAngles)
        .Property("normalized", &Quaternion::normalized)
        .Method(
            "__mul", +[](const Quaternion& a, const Quaternion& b) { return a * b; })
        .Method(
            "__mul", +[](const Quaternion& q, const Vector3& v) { return q * v; })
        .Method(
            "__eq", +[](const Quaternion& a, const Quaternion& b) { return a == b; })
        .StaticMethod(
            "Euler", +[](float x, float y, float z) { return Quaternion::Euler(x, y, z); })
        .StaticMethod("AngleAxis", &Quaternion::AngleAxis)
        .StaticMethod("Inverse", &Quaternion::Inverse)
        .StaticMethod("Angle", &Quaternion::Angle)
        .StaticProperty("identity", &Quaternion::identity);
}

// Multiplying by a number scales alpha along with the other channels: (1, 0.5, 0, 1) * 0.5 passes
// (0.5, 0.25, 0, 0.5) to the constructor. The only form declared takes the color first and the
// number second.
WL_DECLARE_CLASS(Color, "platform.math.Color") {
    c.Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a)
        .Constructor<>()
        .Constructor<float, float, float>()
        .Constructor<float, float, float, float>()
        .Method(
            "__mul",
            +[](const Color& a, float s) { return Color(a.r * s, a.g * s, a.b * s, a.a * s); })
        .Method(
            "__eq", +[](const Color& a, const Color& b) { return a == b; })
        .Method(
            "__tostring",
            +[](const Color& a) {
                // Three decimals per channel, so (1, 0.5, 0, 1) prints as RGBA(1.000, 0.500,
                // 0.000, 1.000).
                return Format("RGBA(%.3f, %.3f, %.3f, %.3f)", a.r, a.g, a.b, a.a);
            })
        .StaticProperty("white", &Color::white)
        .StaticProperty("black", &Color::black)
        .StaticProperty("clear", &Color::clear);
}
