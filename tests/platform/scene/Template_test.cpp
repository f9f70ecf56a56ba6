/*
 * Tests building a tree of game objects from JSON text, copying that tree into the running scene,
 * and loading a whole scene from JSON. One component type, registered under a type name at the
 * bottom, carries references of several kinds, and a shared JSON panel fills them. The build test
 * checks the parsed tree itself, while the copy test parses the same panel again and checks where
 * the copy's references point. Each test creates a Player before it touches any object.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/loop/Player.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneClassBuilder.h"
#include "platform/scene/Template.h"

namespace {

using platform::loop::Player;
using platform::scene::GameObject;
using platform::scene::Ref;
using platform::scene::TemplateError;
using platform::scene::Transform;

// A component with references of each kind: to an object, to a component, to a list.
class Linker : public platform::scene::Behaviour {
  public:
    Ref<GameObject> target;
    Ref<Transform> targetTransform;
    std::vector<Ref<GameObject>> items;
    int count = 0;
    std::string label;
};

// Reference paths are relative to the panel, so "body/button" names its grandchild. The component
// appears before the children it refers to, so its references can be resolved only after those
// children have been built.
constexpr const char* kPanel = R"({
  "name": "Panel",
  "transform": {"type": "RectTransform", "sizeDelta": [300, 200]},
  "components": [{"type": "test.Linker", "target": {"ref": "body/button"},
                  "targetTransform": {"ref": "body"}, "items": [{"ref": ""}, {"ref": "body"}],
                  "count": 3, "label": "hello"}],
  "children": [
    {"name": "body", "active": false, "layer": 5, "tag": "Body",
     "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                   "sizeDelta": [0, 0]},
     "children": [{"name": "button"}]}
  ]
})";

TEST(TemplateTest, BuildsADetachedTreeWithItsFieldsAndReferences) {
    Player player;
    auto panel = platform::scene::ParseTemplate(kPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeInHierarchy()) << "a template never wakes up";
    auto* linker = panel->GetComponent<Linker>();
    ASSERT_NE(linker, nullptr);
    EXPECT_FALSE(linker->awakened());
    EXPECT_EQ(linker->count, 3);
    EXPECT_EQ(linker->label, "hello");
    EXPECT_EQ(linker->target->name(), "button");
    EXPECT_EQ(linker->targetTransform->gameObject()->name(), "body");
    // ASSERT stops the test on a wrong size, because the next line indexes the list.
    ASSERT_EQ(linker->items.size(), 2u);
    EXPECT_EQ(linker->items[0].get(), panel.get());
    GameObject* body = panel->transform()->Find("body")->gameObject();
    EXPECT_FALSE(body->activeSelf());
    EXPECT_EQ(body->layer(), 5);
    EXPECT_EQ(body->tag(), "Body");
    // The anchors span the parent's full width and sizeDelta adds nothing: 300 * (1 - 0) + 0 =
    // 300.
    EXPECT_FLOAT_EQ(body->rectTransform()->rect().width, 300);
}

TEST(TemplateTest, InstantiateRemapsInnerReferencesAndKeepsOuterOnes) {
    Player player;
    GameObject* outside = GameObject::Create("outside");
    auto panel = platform::scene::ParseTemplate(kPanel);
    // This becomes items[2], after the two entries from the JSON. It points outside the panel, so
    // the copy has no counterpart to swap in.
    panel->GetComponent<Linker>()->items.emplace_back(outside);

    GameObject* copy = platform::scene::Instantiate(*panel);
    ASSERT_NE(copy, panel.get());
    auto* linker = copy->GetComponent<Linker>();
    EXPECT_TRUE(linker->awakened()) << "the copy lives in the scene";
    // The button is looked up by path inside the copy, so comparing pointers tells the copy's own
    // button from the template's, which has the same name.
    GameObject* copiedButton = copy->transform()->Find("body/button")->gameObject();
    EXPECT_EQ(linker->target.get(), copiedButton);
    EXPECT_EQ(linker->targetTransform.get(), copy->transform()->Find("body"));
    EXPECT_EQ(linker->items[0].get(), copy);
    EXPECT_EQ(linker->items[2].get(), outside) << "references outside the tree stay";
    EXPECT_FALSE(copy->transform()->Find("body")->gameObject()->activeSelf());
    EXPECT_NE(copy->GetInstanceID(), panel->GetInstanceID());

    // The copy is independent of its template.
    panel.reset();
    EXPECT_EQ(linker->target.get(), copiedButton);
}

TEST(TemplateTest, BadInputRaisesAClearErrorAndBuildsNothing) {
    Player player;
    // Each message is only a fragment searched for in what(), so the wording around it may change
    // without breaking a case.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {"{not json", "not valid JSON"},
        {R"({"name": "a", "layer": 1e999})", "not valid JSON"},  // a number JSON cannot hold
        {R"({"name": "a", "components": [{"type": "no.such.Type"}]})", "unknown component type"},
        {R"({"name": "a", "components": [{"type": "test.Linker", "count": "x"}]})",
         "test.Linker.count"},
        {R"({"name": "a", "components": [{"type": "test.Linker", "target": {"ref": "nope"}}]})",
         "missing object"},
        {R"({"name": "a", "components": [{"type": "test.Linker", "bogus": 1}]})",
         "no field \"bogus\""},
        {R"({"name": "a", "transform": {"type": "Sphere"}})", "unknown transform type"},
        {R"({"name": "a", "components": [{"type": "platform.scene.RectTransform"}]})",
         "belongs in \"transform\""},
        {R"({"name": "a", "children": [7]})", "must be an object"},
        {R"({"name": 7})", "\"name\" must be a string"},
    };
    // Counted before the loop, so a root left behind in the active scene by a failed parse would
    // show up as a higher count afterwards.
    const int rootsBefore = player.world().activeScene().rootCount();
    for (const auto& c : cases) {
        // Only TemplateError is caught. Another exception type would leave the loop and fail the
        // test without running the remaining cases.
        try {
            platform::scene::ParseTemplate(c.json);
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.json << " gave: " << e.what();
        }
    }
    EXPECT_EQ(player.world().activeScene().rootCount(), rootsBefore);
}

TEST(TemplateTest, SceneLoadKeepsObjectsMarkedToSurvive) {
    Player player;
    GameObject* keeper = GameObject::Create("keeper");
    player.world().DontDestroyOnLoad(keeper);
    GameObject::Create("dropped");
    const auto scene = nlohmann::json::parse(R"({"name": "Next", "roots": [{"name": "fresh"}]})");
    // The 1 matches the single object described in the JSON; the surviving keeper is not counted.
    EXPECT_EQ(platform::scene::LoadScene(scene), 1);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    // Checked with no player step in between, so the old object must be out of reach as soon as
    // the load returns.
    EXPECT_EQ(GameObject::Find("dropped"), nullptr);
    EXPECT_NE(GameObject::Find("fresh"), nullptr);
    EXPECT_EQ(player.world().activeScene().name(), "Next");
}

}  // namespace

// The names given here are the keys the JSON must use, and a key without an entry, such as "bogus"
// above, raises an error. A new Linker field therefore needs a line here before a template can set
// it.
WL_DECLARE_SCENE_CLASS(Linker, "test.Linker") {
    c.Base<platform::scene::Behaviour>()
        .Field("target", &Linker::target)
        .Field("targetTransform", &Linker::targetTransform)
        .Field("items", &Linker::items)
        .Field("count", &Linker::count)
        .Field("label", &Linker::label);
}
