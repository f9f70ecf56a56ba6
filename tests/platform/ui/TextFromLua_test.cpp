// platform.ui.Text as scripts use it: every property set and read back, the sizes and
// lookups of its layout.
#include <gtest/gtest.h>

#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "support/LuaResults.h"

namespace {

TEST(TextFromLuaTest, EveryMemberWorksFromAScript) {
    // The player is not stepped anywhere in this test; the two direct PerformUpdate calls stand in
    // for the rebuild part of a frame. Being declared before the Lua state, it is also destroyed
    // after it.
    platform::loop::Player player;
    platform::lua::LuaState lua;
    // The helpers must run first in the same state, because the script below calls err without
    // defining it. The script leaves label global on purpose: a local would end with its chunk,
    // and the two later scripts still need it.
    lua.DoString(wltest::kResultHelpers);
    auto r = wltest::ScriptResults(lua, R"(
        local GO = platform.scene.GameObject
        local RT = platform.scene.RectTransform
        local Text = platform.ui.Text
        local V2 = platform.math.Vector2

        local go = GO("label")
        go:AddComponent(RT).sizeDelta = V2(200, 50)
        label = go:AddComponent(Text)
        local sets = {
            {"text", "一二<a href=shop>三</a>"},
            {"fontSize", 20},
            {"fontStyle", platform.ui.FontStyle.Italic},
            {"lineSpacing", 1.5},
            {"alignment", platform.ui.TextAnchor.LowerRight},
            {"horizontalOverflow", platform.ui.HorizontalWrapMode.Overflow},
            {"verticalOverflow", platform.ui.VerticalWrapMode.Overflow},
            {"resizeTextForBestFit", true},
            {"resizeTextMinSize", 12},
            {"resizeTextMaxSize", 20},
            {"supportRichText", true},
            {"alignByGeometry", true},
        }
        for _, s in ipairs(sets) do
            label[s[1]] = s[2]
            r[s[1]] = label[s[1]]
        end
        r.font = tostring(label.font)
        r.preferred = label.preferredWidth .. " " .. string.format("%.3f", label.preferredHeight)
        r.enums = platform.ui.TextAnchor.UpperLeft .. " " .. platform.ui.TextAnchor.MiddleCenter ..
            " " .. platform.ui.FontStyle.BoldAndItalic
        r.readOnly = err(function() label.preferredWidth = 3 end) ~= "no error"
    )");
    // Enums come back as plain numbers, so LowerRight reads as 8. The preferred width counts the
    // three visible characters at 20 px, 3 x 20 = 60, and the tags add nothing. No font was
    // assigned, hence nil, yet the text is still measured.
    wltest::ExpectResults(r, {
                                 {"text", "一二<a href=shop>三</a>"},
                                 {"fontSize", "20"},
                                 {"fontStyle", "2"},
                                 {"lineSpacing", "1.5"},
                                 {"alignment", "8"},
                                 {"horizontalOverflow", "1"},
                                 {"verticalOverflow", "1"},
                                 {"resizeTextForBestFit", "true"},
                                 {"resizeTextMinSize", "12"},
                                 {"resizeTextMaxSize", "20"},
                                 {"supportRichText", "true"},
                                 {"alignByGeometry", "true"},
                                 {"font", "nil"},
                                 {"preferred", "60 35.171"},
                                 {"enums", "0 4 3"},
                                 {"readOnly", "true"},
                             });

    // A first update with best fit and geometry alignment on, then a second one after switching
    // them off and moving to the upper left. The lookups below depend on that second layout.
    platform::ui::CanvasUpdateRegistry::Instance().PerformUpdate();
    lua.DoString(R"(
        label.alignment = platform.ui.TextAnchor.UpperLeft
        label.alignByGeometry = false
        label.resizeTextForBestFit = false
    )");
    platform::ui::CanvasUpdateRegistry::Instance().PerformUpdate();
    r = wltest::ScriptResults(lua, R"(
        local V2 = platform.math.Vector2
        r.counts = label.characterCount .. " " .. label.lineCount .. " " .. label.fontSizeUsedForBestFit
        -- The rect is 200 x 50 about its centre: the first line starts at (-100, 25).
        local cases = {
            {"first", V2(-90, 20), 0, 0, ""},
            {"second", V2(-70, 20), 1, 0, ""},
            {"link", V2(-50, 20), 15, 0, "shop"},
            {"past", V2(50, 20), -1, 0, ""},
            {"below", V2(-90, -20), -1, -1, ""},
        }
        for _, c in ipairs(cases) do
            r[c[1]] = label:GetCharacterIndexAt(c[2]) .. " " .. label:GetLineIndexAt(c[2]) ..
                " '" .. label:GetLinkAt(c[2]) .. "'"
        end
    )");
    // Indices count the tags too: two characters, 13 for the opening tag, one more and 4 for the
    // closing tag make 20, so the linked character has index 15. Glyphs are 20 px wide from x =
    // -100: -90 falls in the first, -70 in the second and -50 in the third. At x = 50 the line has
    // ended, so the character is -1 but the line is still 0. At y = -20, 45 px below the top,
    // there is no line either.
    wltest::ExpectResults(r, {
                                 {"counts", "20 1 20"},
                                 {"first", "0 0 ''"},
                                 {"second", "1 0 ''"},
                                 {"link", "15 0 'shop'"},
                                 {"past", "-1 0 ''"},
                                 {"below", "-1 -1 ''"},
                             });
}

}  // namespace
