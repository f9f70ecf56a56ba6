// Layout components as templates describe them: their fields load, copy with the tree,
// and the copy lays out like the template says.
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"
#include "platform/ui/layout/ContentSizeFitter.h"
#include "platform/ui/layout/GridLayoutGroup.h"
#include "platform/ui/layout/VerticalLayoutGroup.h"
#include "support/LayoutFixture.h"

namespace {

using LayoutTemplatesTest = wltest::LayoutTest;

// Padding reads left, right, top, bottom, and childAlignment 4 is MiddleCenter. The children
// differ in preferred size, so both centring and order show in the result. childControlHeight is
// left out, and the expected heights are still the preferred 20 and 10.
constexpr const char* kList = R"({
  "name": "list",
  "transform": {"type": "RectTransform", "sizeDelta": [10, 10]},
  "components": [
    {"type": "platform.ui.VerticalLayoutGroup", "padding": [1, 2, 3, 4], "spacing": 5,
     "childAlignment": 4, "childControlWidth": true, "childForceExpandWidth": false,
     "childForceExpandHeight": false, "reverseArrangement": true},
    {"type": "platform.ui.ContentSizeFitter", "horizontalFit": 2, "verticalFit": 2}
  ],
  "children": [
    {"name": "a", "transform": {"type": "RectTransform"},
     "components": [{"type": "platform.ui.LayoutElement", "preferredWidth": 40,
                     "preferredHeight": 20, "layoutPriority": 2}]},
    {"name": "b", "transform": {"type": "RectTransform"},
     "components": [{"type": "platform.ui.LayoutElement", "preferredWidth": 30,
                     "preferredHeight": 10, "ignoreLayout": false}]}
  ]
})";

// Lays out an instance of the parsed tree, not the tree itself, so a field lost in the copy would
// show up as a wrong box.
TEST_F(LayoutTemplatesTest, FieldsLoadCopyAndLayOut) {
    auto list = platform::scene::ParseTemplate(kList);
    auto* column = list->GetComponent<platform::ui::VerticalLayoutGroup>();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->padding(), (platform::ui::RectOffset{1, 2, 3, 4}));
    EXPECT_EQ(column->childAlignment(), platform::ui::TextAnchor::MiddleCenter);
    EXPECT_TRUE(column->reverseArrangement());

    GameObject* copy = platform::scene::Instantiate(*list);
    Layout();
    const auto r = copy->rectTransform()->rect();
    // Width is the widest child plus side padding, 40 + 1 + 2 = 43; height is 20 + 10 + 5 spacing
    // + 3 + 4 = 42. The fitter puts these in place of the 10 by 10 sizeDelta.
    EXPECT_EQ(Num(r.width) + " " + Num(r.height), "43 42");
    // Reversed: b on top, then a.
    EXPECT_EQ(Box(copy->transform()->Find("b")->gameObject()), "6 3 30 10");
    // b is 10 narrower than the 40 wide content, so it sits at 1 + 5 = 6; a starts below it at 3 +
    // 10 + 5 = 18.
    EXPECT_EQ(Box(copy->transform()->Find("a")->gameObject()), "1 18 40 20");
}

// Two numbers where padding needs four, and text where cellSize needs numbers, must both fail
// while parsing, before anything is instantiated.
TEST_F(LayoutTemplatesTest, BadFieldsAreTemplateErrors) {
    const char* bad[] = {
        R"({"name": "g", "transform": {"type": "RectTransform"},
            "components": [{"type": "platform.ui.VerticalLayoutGroup", "padding": [1, 2]}]})",
        R"({"name": "g", "transform": {"type": "RectTransform"},
            "components": [{"type": "platform.ui.GridLayoutGroup", "cellSize": "big"}]})",
    };
    for (const char* json : bad) {
        EXPECT_THROW(platform::scene::ParseTemplate(json), platform::scene::TemplateError) << json;
    }
}

}  // namespace
