// Rows, columns and grids: where they put their children, in pixels from the group's
// upper-left corner, and the sizes they ask for themselves.
#include <string>
#include <vector>

#include "platform/ui/layout/GridLayoutGroup.h"
#include "platform/ui/layout/HorizontalLayoutGroup.h"
#include "platform/ui/layout/VerticalLayoutGroup.h"
#include "support/LayoutFixture.h"

namespace {

using platform::ui::GridLayoutGroup;
using platform::ui::HorizontalOrVerticalLayoutGroup;
using platform::ui::RectOffset;
using platform::ui::TextAnchor;

using RowsAndColumnsTest = wltest::LayoutTest;
using GridTest = wltest::LayoutTest;

// What one child asks of the layout, in the order in which the test hands it to Item.
struct Sized {
    // -1 leaves a value unset, which differs from asking for 0. The order is easy to misread in
    // the short initialisers: {150, 0, 50, -1, 1} is a minimum width of 50, no minimum height and
    // a flexible width of 1.
    float prefW, prefH, minW = -1, minH = -1, flexW = -1, flexH = -1;
};

// One table covers rows and columns, since both groups share a base class that carries every
// option used here. Each case builds a root, sets all options, lays out once and compares the
// boxes.
TEST_F(RowsAndColumnsTest, ChildRectsFollowPaddingSpacingAlignmentExpandAndControl) {
    struct Shape {
        bool vertical;
        float width, height;
    };
    struct Options {
        RectOffset padding;
        float spacing;
        TextAnchor alignment;
        // control switches both axes together, while expansion is set per axis. The initialisers
        // list these four flags by position, so a new one belongs at the end.
        bool control, expandW, expandH, reverse;
    };
    struct Case {
        const char* name;
        Shape shape;
        Options options;
        std::vector<Sized> children;
        // One box per child in the order of creation, not of position. The reversed row therefore
        // lists its rightmost child first.
        std::vector<std::string> boxes;
    };
    const std::vector<Sized> two = {{50, 30}, {80, 40}};
    // Minimum widths add up to 120 and preferred widths to 270, with flexible weights 0, 1 and 2.
    // The same children thus serve a row with room to spare and one that is too narrow.
    const std::vector<Sized> shares = {{100, 0, 50}, {150, 0, 50, -1, 1}, {20, 0, 20, -1, 2}};
    const RectOffset pad{10, 20, 5, 15};
    const Shape column{true, 300, 200};
    const Shape row{false, 300, 100};
    const Shape narrowRow{false, 200, 100};
    // Inside the padding the column has 270 by 180. Its content is 30 + 4 + 40 = 74 tall, leaving
    // 106: centred, a starts at 5 + 53 = 58; expanded, each child gains 53. Uncontrolled, a sits
    // in a cell of 83 at 5 + (83 - 30) / 2 = 31.5. The narrow row has 192 for widths, so each
    // child gets its minimum plus (192 - 120) / (270 - 120) = 0.48 of the way to preferred: 50 +
    // 24 = 74, 50 + 48 = 98, and 20.
    const Case cases[] = {
        {"column: preferred sizes, upper left",
         column,
         {pad, 4, TextAnchor::UpperLeft, true, false, false, false},
         two,
         {"10 5 50 30", "10 39 80 40"}},
        {"column: centred in the free space",
         column,
         {pad, 4, TextAnchor::MiddleCenter, true, false, false, false},
         two,
         {"120 58 50 30", "105 92 80 40"}},
        {"column: expanded children share the surplus",
         column,
         {pad, 4, TextAnchor::UpperLeft, true, true, true, false},
         two,
         {"10 5 270 83", "10 92 270 93"}},
        {"column: uncontrolled children keep their size, centred in their cells",
         column,
         {pad, 4, TextAnchor::MiddleCenter, false, true, true, false},
         two,
         {"120 31.5 50 30", "105 118.5 80 40"}},
        {"row: preferred, then flexible shares of what is left",
         row,
         {{}, 4, TextAnchor::UpperLeft, true, false, true, false},
         shares,
         {"0 0 100 100", "104 0 157.33 100", "265.33 0 34.67 100"}},
        {"row: too narrow for the preferred sizes, between minimum and preferred",
         narrowRow,
         {{}, 4, TextAnchor::UpperLeft, true, false, true, false},
         shares,
         {"0 0 74 100", "78 0 98 100", "180 0 20 100"}},
        {"row: reversed, the last child first",
         row,
         {{}, 4, TextAnchor::UpperLeft, true, false, true, true},
         shares,
         {"200 0 100 100", "38.67 0 157.33 100", "0 0 34.67 100"}},
        {"row: right-aligned without flexible children",
         row,
         {{0, 6, 0, 0}, 0, TextAnchor::LowerRight, true, false, false, false},
         two,
         {"164 70 50 30", "214 60 80 40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* root = Root(c.shape.width, c.shape.height);
        // The base pointer lets the options below be set once for both kinds of group.
        HorizontalOrVerticalLayoutGroup* g = nullptr;
        if (c.shape.vertical) {
            g = root->AddComponent<platform::ui::VerticalLayoutGroup>();
        } else {
            g = root->AddComponent<platform::ui::HorizontalLayoutGroup>();
        }
        const Options& o = c.options;
        g->set_padding(o.padding);
        g->set_spacing(o.spacing);
        g->set_childAlignment(o.alignment);
        g->set_childControlWidth(o.control);
        g->set_childControlHeight(o.control);
        g->set_childForceExpandWidth(o.expandW);
        g->set_childForceExpandHeight(o.expandH);
        g->set_reverseArrangement(o.reverse);
        std::vector<GameObject*> items;
        for (const Sized& s : c.children) {
            GameObject* item =
                Item(root, "item", s.prefW, s.prefH, s.minW, s.minH, s.flexW, s.flexH);
            // Matters for the uncontrolled case, where the group takes the child's own rect and
            // not its layout element. Where the group controls the size, the layout overwrites
            // this value.
            item->rectTransform()->set_sizeDelta({s.prefW, s.prefH});
            items.push_back(item);
        }
        Layout();
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(Box(items[i]), c.boxes[i]) << "child " << i;
        }
        // Takes the children along, so the next case starts with a root of its own.
        GameObject::DestroyImmediate(root);
    }
}

// Checks the sizes a group reports upwards, which a parent group or a fitter would build on. The
// two axes combine differently, so the children differ in each.
TEST_F(RowsAndColumnsTest, AGroupAsksForItsChildrenPlusPaddingAndSpacing) {
    GameObject* root = Root(300, 200);
    auto* column = root->AddComponent<platform::ui::VerticalLayoutGroup>();
    column->set_padding({10, 20, 5, 15});
    column->set_spacing(4);
    // Expansion is off so that the flexible sizes show only what the elements ask for: 2 from b in
    // height, nothing in width.
    column->set_childForceExpandWidth(false);
    column->set_childForceExpandHeight(false);
    Item(root, "a", 50, 30, 20, 10);
    Item(root, "b", 80, 40, 30, -1, -1, 2);
    Layout();
    // Across: the widest child; along: the sum and the gaps between.
    EXPECT_EQ(Num(column->minWidth()), "60");
    EXPECT_EQ(Num(column->preferredWidth()), "110");
    // Minimum height is 10 from a, 0 from b, which sets none, 4 of spacing and 5 + 15 of padding:
    // 34. Preferred height is 30 + 40 + 4 + 20 = 94.
    EXPECT_EQ(Num(column->minHeight()), "34");
    EXPECT_EQ(Num(column->preferredHeight()), "94");
    EXPECT_EQ(Num(column->flexibleHeight()), "2");
    EXPECT_EQ(Num(column->flexibleWidth()), "0");
}

// The ignored child stands between the two others, so any space or spacing it took would push b
// down.
TEST_F(RowsAndColumnsTest, AChildThatIgnoresLayoutKeepsItsRectAndTakesNoSpace) {
    GameObject* root = Root(300, 200);
    auto* column = root->AddComponent<platform::ui::VerticalLayoutGroup>();
    column->set_childForceExpandHeight(false);
    GameObject* a = Item(root, "a", 50, 30);
    GameObject* free = Item(root, "free", 70, 70);
    // Size and position are values the column would not give, so a layout that touched this child
    // would be noticed.
    free->rectTransform()->set_sizeDelta({12, 14});
    free->rectTransform()->set_anchoredPosition({3, 4});
    free->GetComponent<platform::ui::LayoutElement>()->set_ignoreLayout(true);
    GameObject* b = Item(root, "b", 50, 40);
    Layout();
    EXPECT_EQ(Box(a), "0 0 300 30");
    EXPECT_EQ(Box(b), "0 30 300 40");
    EXPECT_EQ(Num(free->rectTransform()->anchoredPosition().x), "3");
    EXPECT_EQ(Num(free->rectTransform()->sizeDelta().y), "14");
    // Only a and b count: 30 + 40. The ignored child prefers 70 more, which would make 140.
    EXPECT_EQ(Num(column->preferredHeight()), "70");

    // Taking part again, it is placed between the others.
    free->GetComponent<platform::ui::LayoutElement>()->set_ignoreLayout(false);
    // No mark is needed: switching the flag back queues the pass by itself.
    Layout();
    EXPECT_EQ(Box(free), "0 30 300 70");
    EXPECT_EQ(Box(b), "0 100 300 40");
}

// Each case checks two things: where the five cells go, and what size the grid asks for. The
// second need not match the root, which stays 300 by 200.
TEST_F(GridTest, CellsFillFromTheStartCornerAlongTheStartAxis) {
    using Corner = GridLayoutGroup::Corner;
    using Axis = GridLayoutGroup::Axis;
    using Constraint = GridLayoutGroup::Constraint;
    struct Arrangement {
        Corner corner;
        Axis axis;
        Constraint constraint;
        // Has no effect under Flexible. The cases pass 2 there, yet the column-first one fills
        // three rows before it moves on.
        int count;
        TextAnchor alignment;
    };
    struct Case {
        const char* name;
        Arrangement arrangement;
        std::vector<std::string> places;  // left and top of each cell
        std::string preferred;            // the grid's preferred width and height
    };
    const auto upperLeft = TextAnchor::UpperLeft;
    // Two columns fit into 300, yet the flexible grid asks for 320, the width of three: 3 * 100 +
    // 2 * 10. Its height of 170 is that of three rows, 3 * 50 + 2 * 10. With two fixed rows, five
    // cells need three columns, so it asks for 320 by 110. The centred block measures 210 by 170
    // and so starts at (300 - 210) / 2 = 45 and (200 - 170) / 2 = 15.
    const Case cases[] = {
        {"as many columns as fit, rows from the top left",
         {Corner::UpperLeft, Axis::Horizontal, Constraint::Flexible, 2, upperLeft},
         {"0 0", "110 0", "0 60", "110 60", "0 120"},
         "320 170"},
        {"from the lower right",
         {Corner::LowerRight, Axis::Horizontal, Constraint::Flexible, 2, upperLeft},
         {"110 120", "0 120", "110 60", "0 60", "110 0"},
         "320 170"},
        {"columns first",
         {Corner::UpperLeft, Axis::Vertical, Constraint::Flexible, 2, upperLeft},
         {"0 0", "0 60", "0 120", "110 0", "110 60"},
         "320 170"},
        {"three fixed columns",
         {Corner::UpperLeft, Axis::Horizontal, Constraint::FixedColumnCount, 3, upperLeft},
         {"0 0", "110 0", "220 0", "0 60", "110 60"},
         "320 110"},
        {"two fixed rows",
         {Corner::UpperLeft, Axis::Horizontal, Constraint::FixedRowCount, 2, upperLeft},
         {"0 0", "110 0", "220 0", "0 60", "110 60"},
         "320 110"},
        {"centred in the free space",
         {Corner::UpperLeft, Axis::Horizontal, Constraint::Flexible, 2, TextAnchor::MiddleCenter},
         {"45 15", "155 15", "45 75", "155 75", "45 135"},
         "320 170"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* root = Root(300, 200);
        auto* grid = root->AddComponent<GridLayoutGroup>();
        grid->set_cellSize({100, 50});
        grid->set_spacing({10, 10});
        const Arrangement& a = c.arrangement;
        grid->set_startCorner(a.corner);
        grid->set_startAxis(a.axis);
        grid->set_constraint(a.constraint);
        grid->set_constraintCount(a.count);
        grid->set_childAlignment(a.alignment);
        std::vector<GameObject*> cells;
        // Five cells leave the last row or column partly filled in every arrangement, which shows
        // on which side the gap falls.
        for (int i = 0; i < 5; ++i) {
            cells.push_back(Child(root, "cell"));
        }
        Layout();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // The size is the same in all cases, so the table holds only the places and the cell
            // size is appended here.
            EXPECT_EQ(Box(cells[i]), c.places[i] + " 100 50") << "cell " << i;
        }
        EXPECT_EQ(Num(grid->preferredWidth()) + " " + Num(grid->preferredHeight()), c.preferred);
        GameObject::DestroyImmediate(root);
    }
}

}  // namespace
