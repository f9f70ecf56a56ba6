/*
 * Pins how CPrefabVar turns the children of a panel into a list of named, typed variables, and how
 * that list is read back. The fixture builds a bare panel with the component; tests hang children
 * under it and then either run AutoBind or fill varData by hand before asking GetVar. The last
 * test does neither: it loads the list from a template and checks that the reference lands in the
 * instantiated copy.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/gameutil/DebuggerUtil.h"
#include "core/ui/CPrefabVar.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"

namespace {

using core::ui::CPrefabVar;
using core::ui::VarType;
using platform::scene::GameObject;

class CPrefabVarTest : public ::testing::Test {
  protected:
    CPrefabVarTest() {
        // The replacement test asserts on a logged line, and this switch is shared by the whole
        // program, so the fixture turns it on for every test.
        core::gameutil::DebuggerUtil::useLog = true;
        root = GameObject::Create("Panel");
        vars = root->AddComponent<CPrefabVar>();
    }
    // Without a parent the object goes directly under root. Tests create children in the order in
    // which they expect the variables.
    GameObject* Child(const std::string& name, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent((parent != nullptr ? parent : root)->transform(), false);
        return go;
    }

    // Declared first, so it is already built when the constructor body creates objects. The two
    // pointers below own nothing.
    platform::loop::Player player;
    GameObject* root = nullptr;
    CPrefabVar* vars = nullptr;
};

TEST_F(CPrefabVarTest, NamesWithAKnownPrefixAndTheComponentBecomeVariables) {
    struct Case {
        const char* objectName;
        bool withButton;
        const char* varName;  // null: no variable
        VarType type;
    };
    // Read together, the rows say that a name needs the '#', a known prefix that ends at an
    // underscore or at the end of the name, and the matching component. "#obj" passes as a whole
    // prefix, while "#btnclose" fails even with a button. The variable takes the object's name
    // without the '#'. In rows with a null varName the type is not looked at.
    const Case cases[] = {
        {"#btn_close", true, "btn_close", VarType::Button},
        {"#btn_nobutton", false, nullptr, VarType::Button},
        {"#btnclose", true, nullptr, VarType::Button},
        {"#obj", false, "obj", VarType::SceneObject},
        {"#tran_root", false, "tran_root", VarType::Transform},
        {"btn_plain", true, nullptr, VarType::Button},
        {"#unknown_x", true, nullptr, VarType::Button},
    };
    for (const auto& c : cases) {
        GameObject* go = Child(c.objectName);
        if (c.withButton) {
            go->AddComponent<platform::ui::Button>();
        }
    }
    // One scan sees all seven children, so a rejected one must not disturb its neighbours.
    vars->AutoBind();
    std::vector<std::string> names;
    for (const auto& v : vars->varData) {
        names.push_back(v.name);
    }
    for (const auto& c : cases) {
        if (c.varName == nullptr) {
            continue;
        }
        const auto it = std::find_if(vars->varData.begin(), vars->varData.end(),
                                     [&](const auto& v) { return v.name == c.varName; });
        ASSERT_NE(it, vars->varData.end()) << c.objectName;
        EXPECT_EQ(it->type, c.type) << c.objectName;
        EXPECT_EQ(it->lastType, c.type) << c.objectName;
        EXPECT_NE(it->GetValue(), nullptr) << c.objectName;
    }
    // The exact list covers what the loop skipped: rejected names are absent, and variables stand
    // in the order of the children.
    EXPECT_EQ(names, (std::vector<std::string>{"btn_close", "obj", "tran_root"}));
}

TEST_F(CPrefabVarTest, ScanningAgainKeepsTheListAndAReplacementIsUpdatedInPlace) {
    Child("#obj_first");
    GameObject* close = Child("#btn_close");
    close->AddComponent<platform::ui::Button>();
    Child("#obj_last");
    vars->AutoBind();
    // A second scan over unchanged children must add no duplicates, so the list stays at three.
    vars->AutoBind();
    ASSERT_EQ(vars->varData.size(), 3u);

    // Destroying at once matters because no frame is stepped before the next scan.
    platform::scene::Object::DestroyImmediate(close);
    GameObject* replacement = Child("#btn_close");
    auto* newButton = replacement->AddComponent<platform::ui::Button>();
    platform::log::CaptureSink log;
    vars->AutoBind();
    ASSERT_EQ(vars->varData.size(), 3u);
    // The replacement was added after "#obj_last", yet its variable keeps index 1: the entry is
    // matched by name and refilled, not removed and appended.
    EXPECT_EQ(vars->varData[1].name, "btn_close");
    EXPECT_EQ(vars->varData[1].btnValue.get(), newButton);
    EXPECT_TRUE(log.Contains("Auto bind replace var! name: btn_close"));
}

TEST_F(CPrefabVarTest, GetVarDecidesOnTheFirstVariableOfTheName) {
    // Two entries share the name "title". This one sets no type and is still found as a
    // SceneObject below.
    core::ui::VarData asObject;
    asObject.name = "title";
    asObject.objValue = Child("a");
    core::ui::VarData asText;
    asText.name = "title";
    asText.type = asText.lastType = VarType::Text;
    auto* text = Child("b")->AddComponent<platform::ui::Text>();
    asText.txtValue = text;
    vars->varData = {asObject, asText};

    EXPECT_EQ(vars->GetVar<GameObject>("title", VarType::SceneObject), asObject.objValue.get());
    EXPECT_EQ(vars->GetVar<platform::ui::Text>("title", VarType::Text), nullptr)
        << "a later variable of the same name does not count";
    // A type value outside the enum gives null, not an error.
    EXPECT_EQ(vars->GetVar<platform::ui::Text>("title", static_cast<VarType>(42)), nullptr);
    EXPECT_EQ(vars->GetVar<GameObject>("missing", VarType::SceneObject), nullptr);
    EXPECT_EQ(vars->GetVarNameByType(VarType::Text), "txtValue");
    EXPECT_EQ(vars->varTypes().front(), "objValue");
    EXPECT_EQ(vars->varTypes().at(2), "txtValue");
}

TEST_F(CPrefabVarTest, VariablesComeWithTheTemplateAndPointIntoTheCopy) {
    // The number 3 is read back below as VarType::Text. It is not the position in varTypes, where
    // "txtValue" stands at index 2.
    const auto tmpl = platform::scene::ParseTemplate(R"({
      "name": "Panel",
      "components": [{"type": "core.ui.CPrefabVar", "varData": [
        {"name": "txt_title", "type": 3, "txtValue": {"ref": "#txt_title"}}]}],
      "children": [{"name": "#txt_title", "components": [{"type": "platform.ui.Text"}]}]
    })");
    GameObject* copy = platform::scene::Instantiate(*tmpl);
    auto* v = copy->GetComponent<CPrefabVar>();
    auto* text =
        copy->transform()->Find("#txt_title")->gameObject()->GetComponent<platform::ui::Text>();
    // The expected component was looked up inside the copy, so the reference must have been
    // resolved to this instance.
    EXPECT_EQ(v->GetVar<platform::ui::Text>("txt_title", VarType::Text), text);
}

}  // namespace
