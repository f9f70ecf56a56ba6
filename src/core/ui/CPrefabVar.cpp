/*
 * Collects named references to objects in a template by scanning its tree for names that start
 * with '#'. AutoBind walks from its own transform down, and Visit uses the name's prefix to pick a
 * factory from AutoBindDict, which builds a typed variable or none. The result is added to varData
 * or replaces the entry of the same name; the scan removes no entries. A separate table, varKeys,
 * maps each variable type to its field name and is filled on first use.
 */
#include "core/ui/CPrefabVar.h"

#include "core/gameutil/DebuggerUtil.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace core::ui {

namespace {
using platform::scene::GameObject;

// Slot is the VarData member that receives the component, so one template serves each widget kind
// whose class is known at compile time.
template <class C, auto Slot>
CPrefabVar::Factory ComponentFactory(VarType type) {
    return [type](GameObject* go) -> std::optional<VarData> {
        C* c = go->GetComponent<C>();
        if (c == nullptr) {
            return std::nullopt;
        }
        VarData v;
        v.type = v.lastType = type;
        v.*Slot = c;
        return v;
    };
}

// The progress bar widget is found by its class name, so variables of it work once it
// is registered.
std::optional<VarData> MultiProgressBar(GameObject* go) {
    // Looked up on each call rather than cached, so registering the class later still takes
    // effect.
    const auto* info = platform::scene::TypeRegistry::Instance().Find("core.ui.CMultiProgressBar");
    if (info == nullptr) {
        return std::nullopt;
    }
    for (const auto& c : go->components()) {
        // Binding the component to a reference lets typeid name its runtime class, and IsA then
        // also accepts classes derived from the progress bar.
        const auto& held = *c;
        const auto* own = platform::scene::TypeRegistry::Instance().Find(typeid(held));
        if (own != nullptr && own->IsA(info->type)) {
            VarData v;
            v.type = v.lastType = VarType::CMultiProgressBar;
            v.multiProgreValue = c.get();
            return v;
        }
    }
    return std::nullopt;
}
}  // namespace

const std::map<std::string, CPrefabVar::Factory>& CPrefabVar::AutoBindDict() {
    static const std::map<std::string, Factory> dict = {
        {"obj",
         [](GameObject* go) -> std::optional<VarData> {
             // The type is not set here, so the one VarData starts with stands.
             VarData v;
             v.objValue = go;
             return v;
         }},
        {"tran",
         [](GameObject* go) -> std::optional<VarData> {
             VarData v;
             v.type = v.lastType = VarType::Transform;
             v.tranValue = go->transform();
             return v;
         }},
        {"img", ComponentFactory<platform::ui::Image, &VarData::imgValue>(VarType::Image)},
        {"txt", ComponentFactory<platform::ui::Text, &VarData::txtValue>(VarType::Text)},
        {"btn", ComponentFactory<platform::ui::Button, &VarData::btnValue>(VarType::Button)},
        {"input",
         ComponentFactory<platform::ui::InputField, &VarData::inputValue>(VarType::InputField)},
        {"toggle", ComponentFactory<platform::ui::Toggle, &VarData::toggleValue>(VarType::Toggle)},
        {"slider", ComponentFactory<platform::ui::Slider, &VarData::sliderValue>(VarType::Slider)},
        {"multiProgre", &MultiProgressBar},
    };
    return dict;
}

void CPrefabVar::TryInit() {
    // A table that already has entries is kept as it is, which makes repeated calls harmless.
    if (!varKeys.empty()) {
        return;
    }
    varKeys = {{VarType::SceneObject, "objValue"},
               {VarType::Transform, "tranValue"},
               {VarType::Text, "txtValue"},
               {VarType::Image, "imgValue"},
               {VarType::Button, "btnValue"},
               {VarType::InputField, "inputValue"},
               {VarType::Toggle, "toggleValue"},
               {VarType::Slider, "sliderValue"},
               {VarType::CMultiProgressBar, "multiProgreValue"}};
}

// Gives none for a type that is not in the table.
std::optional<std::string> CPrefabVar::GetVarNameByType(VarType varType) {
    TryInit();
    for (const auto& [type, name] : varKeys) {
        if (type == varType) {
            return name;
        }
    }
    return std::nullopt;
}

std::vector<std::string> CPrefabVar::varTypes() {
    TryInit();
    std::vector<std::string> names;
    for (const auto& [type, name] : varKeys) {
        names.push_back(name);
    }
    return names;
}

void CPrefabVar::AutoBind() {
    Visit(transform());
}

void CPrefabVar::Visit(platform::scene::Transform* t) {
    GameObject* go = t->gameObject();
    const std::string& objName = go->name();
    if (!objName.empty() && objName.front() == '#') {
        const std::string rest = objName.substr(1);
        // "#btn_ok" gives the name "btn_ok" and the prefix "btn". Without an underscore find
        // returns npos and the whole rest is the prefix, so "#btn" also binds a button, named
        // "btn".
        const std::string prefix = rest.substr(0, rest.find('_'));
        const auto& dict = AutoBindDict();
        const auto it = dict.find(prefix);
        if (it != dict.end()) {
            // An object lacking the component its prefix asks for makes no variable, but its
            // children are still visited.
            if (auto made = it->second(go)) {
                made->name = rest;
                auto same = std::find_if(varData.begin(), varData.end(),
                                         [&](const VarData& v) { return v.name == rest; });
                if (same == varData.end()) {
                    varData.push_back(std::move(*made));
                } else if (same->GetValue() != made->GetValue()) {
                    same->Set(*made);
                    core::gameutil::DebuggerUtil::Log("Auto bind replace var! name: " + rest);
                }
            }
        }
    }
    // Children come after their parent and in sibling order, which sets the order of new entries
    // in varData.
    for (int i = 0; i < t->childCount(); ++i) {
        Visit(t->GetChild(i));
    }
}

}  // namespace core::ui

using core::ui::CPrefabVar;
// GetVar is a template with no single address to register, so what is exposed here is the array,
// which GetVarArray returns as a copy.
WL_DECLARE_CLASS(CPrefabVar, "core.ui.CPrefabVar") {
    c.Base<platform::scene::Behaviour>()
        .Field("varData", &CPrefabVar::varData)
        .Field("m_selectedIndex", &CPrefabVar::m_selectedIndex)
        .Method("GetVarArray", &CPrefabVar::GetVarArray)
        .Method("AutoBind", &CPrefabVar::AutoBind);
}
