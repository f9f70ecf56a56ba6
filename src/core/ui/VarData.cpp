/*
 * Holds a template variable, which has one reference slot per type, and moves it between JSON,
 * copied trees and scripts. GetValue, ClearSlot and Set touch only the slots that a type names,
 * whereas the codec's Load, Save and Copy go through all slots whatever the type is. A new VarType
 * therefore needs a case in each of the three switches, a line in ForEachSlot and in Copy, and
 * entries in both class tables at the end.
 */
#include "core/ui/VarData.h"

#include "platform/lua/ClassBuilder.h"

namespace core::ui {

// The switch has no default, which lets compilers warn about a missing enumerator. A number
// outside the enumeration, which SetTypeOf can store, reaches the null return.
platform::scene::Object* VarData::GetValue(VarType slot) const {
    switch (slot) {
        case VarType::SceneObject:
            return objValue.get();
        case VarType::Transform:
            return tranValue.get();
        case VarType::Image:
            return imgValue.get();
        case VarType::Text:
            return txtValue.get();
        case VarType::Button:
            return btnValue.get();
        case VarType::InputField:
            return inputValue.get();
        case VarType::Toggle:
            return toggleValue.get();
        case VarType::Slider:
            return sliderValue.get();
        case VarType::CMultiProgressBar:
            return multiProgreValue.get();
    }
    return nullptr;
}

void VarData::ClearSlot(VarType slot) {
    switch (slot) {
        case VarType::SceneObject:
            objValue.reset();
            break;
        case VarType::Transform:
            tranValue.reset();
            break;
        case VarType::Image:
            imgValue.reset();
            break;
        case VarType::Text:
            txtValue.reset();
            break;
        case VarType::Button:
            btnValue.reset();
            break;
        case VarType::InputField:
            inputValue.reset();
            break;
        case VarType::Toggle:
            toggleValue.reset();
            break;
        case VarType::Slider:
            sliderValue.reset();
            break;
        case VarType::CMultiProgressBar:
            multiProgreValue.reset();
            break;
    }
}

void VarData::Set(const VarData& newData) {
    // Must run before type is overwritten, because type still names the old slot. Going from Image
    // to Text, this empties imgValue, which the switch below would not touch.
    ClearSlot(type);
    name = newData.name;
    // lastType follows the new type here; newData.lastType is not copied.
    type = lastType = newData.type;
    switch (type) {
        case VarType::SceneObject:
            objValue = newData.objValue;
            break;
        case VarType::Transform:
            tranValue = newData.tranValue;
            break;
        case VarType::Image:
            imgValue = newData.imgValue;
            break;
        case VarType::Text:
            txtValue = newData.txtValue;
            break;
        case VarType::Button:
            btnValue = newData.btnValue;
            break;
        case VarType::InputField:
            inputValue = newData.inputValue;
            break;
        case VarType::Toggle:
            toggleValue = newData.toggleValue;
            break;
        case VarType::Slider:
            sliderValue = newData.sliderValue;
            break;
        case VarType::CMultiProgressBar:
            multiProgreValue = newData.multiProgreValue;
            break;
    }
}

}  // namespace core::ui

namespace platform::scene {

namespace {
// Every slot with its key, for reading, writing and copying alike.
template <class V, class F>
void ForEachSlot(V& v, F&& f) {
    // The names double as JSON keys, so renaming one stops Load from finding that slot in existing
    // templates. For Save, V is deduced as const and the slots arrive read-only.
    f("objValue", v.objValue);
    f("tranValue", v.tranValue);
    f("imgValue", v.imgValue);
    f("txtValue", v.txtValue);
    f("btnValue", v.btnValue);
    f("inputValue", v.inputValue);
    f("toggleValue", v.toggleValue);
    f("sliderValue", v.sliderValue);
    f("multiProgreValue", v.multiProgreValue);
}
}  // namespace

void FieldCodec<core::ui::VarData>::Load(const nlohmann::json& j, core::ui::VarData& out,
                                         LoadContext& ctx) {
    // Checked first because value() on a non-object would raise the JSON library's own error
    // instead of a TemplateError.
    if (!j.is_object()) {
        throw TemplateError("expected a variable object, got " + j.dump());
    }
    FieldCodec<std::string>::Load(j.value("name", nlohmann::json("")), out.name, ctx);
    FieldCodec<core::ui::VarType>::Load(j.value("type", nlohmann::json(0)), out.type, ctx);
    // Has to follow the load of type. A template with type 4 and no lastType ends up with Button
    // in both.
    out.lastType = out.type;
    if (j.contains("lastType")) {
        FieldCodec<core::ui::VarType>::Load(j.at("lastType"), out.lastType, ctx);
    }
    // A slot is loaded whenever its key is present, even if type names another one. A missing key
    // leaves the slot in out as it was.
    ForEachSlot(out, [&](const char* key, auto& slot) {
        if (j.contains(key)) {
            FieldCodec<std::decay_t<decltype(slot)>>::Load(j.at(key), slot, ctx);
        }
    });
}

nlohmann::json FieldCodec<core::ui::VarData>::Save(const core::ui::VarData& v) {
    nlohmann::json j = {{"name", v.name},
                        {"type", static_cast<int>(v.type)},
                        {"lastType", static_cast<int>(v.lastType)}};
    // Empty slots are left out, which Load accepts as missing keys.
    ForEachSlot(v, [&](const char* key, const auto& slot) {
        if (slot) {
            j[key] = FieldCodec<std::decay_t<decltype(slot)>>::Save(slot);
        }
    });
    return j;
}

void FieldCodec<core::ui::VarData>::Copy(const core::ui::VarData& from, core::ui::VarData& to,
                                         const CopyContext& ctx) {
    to.name = from.name;
    to.type = from.type;
    to.lastType = from.lastType;
    // Slots that point inside the copied tree follow it; others keep their object.
    to.objValue = dynamic_cast<GameObject*>(ctx.Map(from.objValue.get()));
    // Each slot needs a cast to its own type. A mapped object of another type becomes null here,
    // which leaves the slot empty.
    to.tranValue = dynamic_cast<Transform*>(ctx.Map(from.tranValue.get()));
    to.imgValue = dynamic_cast<platform::ui::Image*>(ctx.Map(from.imgValue.get()));
    to.txtValue = dynamic_cast<platform::ui::Text*>(ctx.Map(from.txtValue.get()));
    to.btnValue = dynamic_cast<platform::ui::Button*>(ctx.Map(from.btnValue.get()));
    to.inputValue = dynamic_cast<platform::ui::InputField*>(ctx.Map(from.inputValue.get()));
    to.toggleValue = dynamic_cast<platform::ui::Toggle*>(ctx.Map(from.toggleValue.get()));
    to.sliderValue = dynamic_cast<platform::ui::Slider*>(ctx.Map(from.sliderValue.get()));
    to.multiProgreValue = dynamic_cast<Component*>(ctx.Map(from.multiProgreValue.get()));
}

}  // namespace platform::scene

using core::ui::VarData;
namespace {
int TypeOf(const VarData& v) {
    return static_cast<int>(v.type);
}
// A number outside the enumeration is not rejected: 9 is stored as it is, and GetValue then
// returns null.
void SetTypeOf(VarData& v, int t) {
    v.type = static_cast<core::ui::VarType>(t);
}
int LastTypeOf(const VarData& v) {
    return static_cast<int>(v.lastType);
}
void SetLastTypeOf(VarData& v, int t) {
    v.lastType = static_cast<core::ui::VarType>(t);
}
// Picks the overload without arguments, since &VarData::GetValue alone would be ambiguous between
// the two.
platform::scene::Object* ValueOf(const VarData& v) {
    return v.GetValue();
}
}  // namespace

WL_DECLARE_CLASS(VarData, "core.ui.VarData") {
    c.Constructor<>()
        .Field("name", &VarData::name)
        .ScriptProperty("type", &TypeOf, &SetTypeOf)
        .ScriptProperty("lastType", &LastTypeOf, &SetLastTypeOf)
        .Field("objValue", &VarData::objValue)
        .Field("tranValue", &VarData::tranValue)
        .Field("imgValue", &VarData::imgValue)
        .Field("txtValue", &VarData::txtValue)
        .Field("btnValue", &VarData::btnValue)
        .Field("inputValue", &VarData::inputValue)
        .Field("toggleValue", &VarData::toggleValue)
        .Field("sliderValue", &VarData::sliderValue)
        .Field("multiProgreValue", &VarData::multiProgreValue)
        .Method("GetValue", &ValueOf)
        .Method("Set", &VarData::Set, {"newData"});
}

namespace core::ui {
// The enumeration's class table for scripts: core.ui.VarType.Button and so on.
struct VarTypeNames {};
}  // namespace core::ui
// These numbers must stay equal to VarType, since scripts can hand them back through the type
// property, which casts the integer straight to the enumeration.
WL_DECLARE_CLASS(core::ui::VarTypeNames, "core.ui.VarType") {
    c.Enum("", {{"SceneObject", 0},
                {"Transform", 1},
                {"Image", 2},
                {"Text", 3},
                {"Button", 4},
                {"InputField", 5},
                {"Toggle", 6},
                {"Slider", 7},
                {"CMultiProgressBar", 8}});
}
