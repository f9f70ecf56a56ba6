#pragma once

#include <string>

#include "core/ui/VarType.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace core::ui {

// One named, typed reference into a template; only the slot of type is meaningful.
struct VarData {
    std::string name;
    VarType type = VarType::SceneObject;
    VarType lastType = VarType::SceneObject;
    platform::scene::Ref<platform::scene::GameObject> objValue;
    platform::scene::Ref<platform::scene::Transform> tranValue;
    platform::scene::Ref<platform::ui::Image> imgValue;
    platform::scene::Ref<platform::ui::Text> txtValue;
    platform::scene::Ref<platform::ui::Button> btnValue;
    platform::scene::Ref<platform::ui::InputField> inputValue;
    platform::scene::Ref<platform::ui::Toggle> toggleValue;
    platform::scene::Ref<platform::ui::Slider> sliderValue;
    // The multi-segment progress bar, held as its component until that widget exists.
    platform::scene::Ref<platform::scene::Component> multiProgreValue;

    // The slot of type; none for a type outside the enumeration.
    platform::scene::Object* GetValue() const { return GetValue(type); }
    platform::scene::Object* GetValue(VarType slot) const;
    // Becomes newData: the old slot cleared, name, type and that slot copied.
    void Set(const VarData& newData);
    void ClearSlot(VarType slot);
};

}  // namespace core::ui

namespace platform::scene {

// A variable in a template: {"name", "type", "lastType", and the slot of its type, as a
// reference ("objValue": {"ref": "path"}, ...)}.
template <>
struct FieldCodec<core::ui::VarData> {
    static void Load(const nlohmann::json& j, core::ui::VarData& out, LoadContext& ctx);
    static nlohmann::json Save(const core::ui::VarData& v);
    static void Copy(const core::ui::VarData& from, core::ui::VarData& to, const CopyContext& ctx);
};

}  // namespace platform::scene
