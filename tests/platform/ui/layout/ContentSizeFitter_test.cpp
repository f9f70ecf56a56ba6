// A fitter sizes its own rect to its content: a nested group's size with its padding.
#include "platform/ui/layout/ContentSizeFitter.h"
#include "platform/ui/layout/HorizontalLayoutGroup.h"
#include "platform/ui/layout/VerticalLayoutGroup.h"
#include "support/LayoutFixture.h"

namespace {

using platform::ui::ContentSizeFitter;
using FitMode = ContentSizeFitter::FitMode;

using ContentSizeFitterTest = wltest::LayoutTest;

// A column holds a row of two items and a plain item, and the fitter on the column must follow
// sizes that come from two levels down.
TEST_F(ContentSizeFitterTest, AFitterAroundNestedGroupsTakesTheirSizeWithPadding) {
    GameObject* list = Root(10, 10, "list");
    auto* column = list->AddComponent<platform::ui::VerticalLayoutGroup>();
    column->set_padding({10, 10, 10, 10});
    column->set_spacing(5);
    column->set_childForceExpandWidth(false);
    column->set_childForceExpandHeight(false);
    auto* fitter = list->AddComponent<ContentSizeFitter>();
    fitter->set_horizontalFit(FitMode::PreferredSize);
    fitter->set_verticalFit(FitMode::PreferredSize);
    GameObject* row = Child(list, "row");
    auto* rowGroup = row->AddComponent<platform::ui::HorizontalLayoutGroup>();
    rowGroup->set_padding({2, 2, 2, 2});
    rowGroup->set_spacing(3);
    rowGroup->set_childForceExpandWidth(false);
    rowGroup->set_childForceExpandHeight(false);
    GameObject* a = Item(row, "a", 40, 20);
    GameObject* b = Item(row, "b", 60, 30);
    GameObject* plain = Item(list, "plain", 100, 10);
    Layout();

    const auto size = [&] {
        const auto r = list->rectTransform()->rect();
        return Num(r.width) + " " + Num(r.height);
    };
    // The row is 2 + 40 + 3 + 60 + 2 = 107 wide and 2 + 30 + 2 = 34 high. The list takes the wider
    // child, 107 + 20 = 127, and stacks both: 10 + 34 + 5 + 10 + 10 = 69. Boxes are measured from
    // the parent's upper-left corner, so the plain item starts at 10 + 34 + 5 = 49.
    EXPECT_EQ(size(), "127 69");
    EXPECT_EQ(Box(row), "10 10 107 34");
    EXPECT_EQ(Box(plain), "10 49 100 10");
    EXPECT_EQ(Box(a), "2 2 40 20");
    EXPECT_EQ(Box(b), "45 2 60 30");

    // A change deep inside reaches the fitter through both groups.
    b->GetComponent<platform::ui::LayoutElement>()->set_preferredWidth(80);
    Layout();
    EXPECT_EQ(size(), "147 69");
    EXPECT_EQ(Box(row), "10 10 127 34");
    EXPECT_EQ(Box(b), "45 2 80 30");

    fitter->set_horizontalFit(FitMode::MinSize);
    Layout();
    // The widest minimum (the row's padding and gap) and the list's padding.
    EXPECT_EQ(size(), "27 69");

    fitter->set_horizontalFit(FitMode::Unconstrained);
    // An unconstrained axis is left to its owner: the width set here survives the layout pass.
    list->rectTransform()->set_sizeDelta({300, 69});
    Layout();
    EXPECT_EQ(size(), "300 69");
}

}  // namespace
