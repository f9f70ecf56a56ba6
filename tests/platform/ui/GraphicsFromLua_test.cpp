// platform.ui.Image, RawImage, Shadow and Outline as scripts drive them.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/Stack.h"
#include "platform/ui/BaseMeshEffect.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScriptMesh.h"
#include "support/LuaResults.h"

namespace {

using platform::assets::Sprite;
using platform::assets::Texture;

// The fixture runs this before a test's script, so these names are globals there. sized gives an
// object a RectTransform of a chosen size, from which meshes take their corners. rgba joins a
// colour into one string, and %g drops trailing zeros, so one half reads as 0.5.
constexpr const char* kHelpers = R"(
GO = platform.scene.GameObject
RT = platform.scene.RectTransform
V2 = platform.math.Vector2
function sized(name, w, h)
    local go = GO(name)
    go:AddComponent(RT).sizeDelta = V2(w, h)
    return go
end
function v4(v) return string.format("%g %g %g %g", v.x, v.y, v.z, v.w) end
function rgba(c) return string.format("%g %g %g %g", c.r, c.g, c.b, c.a) end
)";

// Owns a Lua state and the assets that scripts see under the global names page, frame and plain.
// Those assets are members of the fixture, so their lifetime is set by C++ and not by the scripts.
class GraphicsFromLuaTest : public ::testing::Test {
  protected:
    GraphicsFromLuaTest() {
        lua.DoString(wltest::kResultHelpers);
        lua.DoString(kHelpers);
        Global("page", &page);
        Global("frame", &frame);
        Global("plain", &plain);
    }
    template <class T>
    void Global(const char* name, T* object) {
        // Push leaves one value on the Lua stack and lua_setglobal pops it, so the stack ends at
        // the height it started with.
        platform::lua::Stack<T*>::Push(lua.runtime(), lua.L(), object);
        lua_setglobal(lua.L(), name);
    }

    platform::loop::Player player;
    platform::lua::LuaState lua;
    Texture page{"page", 64, 32, {}};
    // A 16 by 16 region of the page with borders 4, 3, 2, 1. The sliced minimum sizes add opposite
    // borders: 4 + 2 = 6 across and 3 + 1 = 4 up.
    Sprite frame{"frame", &page, {32, 0, 16, 16}, Sprite::Shape{{0.5f, 0.5f}, {4, 3, 2, 1}, 100}};
    Sprite plain{"plain", &page, {0, 0, 32, 32}};
};

// One image goes through the whole script, so a step sees what earlier ones left: the sliced sizes
// are those of frame because the override was cleared just before.
TEST_F(GraphicsFromLuaTest, Image) {
    // type and imageType reach the same property, so the script sets it by either name. The fill
    // origin is set before the method changes, to show that a new method puts the origin back to
    // 0.
    const auto r = wltest::ScriptResults(lua, R"(
        local Image = platform.ui.Image
        local go = sized("img", 100, 40)
        local img = go:AddComponent(Image)
        r.defaults = table.concat({img.type, img.imageType, img.fillAmount, img.fillMethod,
            img.fillOrigin, tostring(img.fillClockwise), tostring(img.preserveAspect),
            tostring(img.fillCenter), img.pixelsPerUnitMultiplier, tostring(img.sprite),
            tostring(img.mainTexture)}, " ")
        img.sprite = frame
        r.sprite = img.sprite.name .. " " .. img.activeSprite.name .. " " ..
            tostring(img.hasBorder) .. " " .. img.mainTexture.width .. " " .. img.pixelsPerUnit
        img.overrideSprite = plain
        r.override = img.activeSprite.name .. " " .. img.sprite.name .. " " ..
            tostring(img.hasBorder) .. " " .. img.preferredWidth
        img.overrideSprite = nil
        r.overrideCleared = img.activeSprite.name .. " " .. tostring(img.overrideSprite)

        img.type = Image.Type.Sliced
        r.sliced = img.type .. " " .. img.imageType .. " " .. img.minWidth .. " " ..
            img.minHeight .. " " .. img.preferredWidth .. " " .. img.preferredHeight
        img.pixelsPerUnitMultiplier = 2
        r.multiplied = img.minWidth .. " " .. img.minHeight
        img.imageType = Image.Type.Filled
        r.filled = img.type .. " " .. img.minWidth

        local amounts = {}
        for _, a in ipairs({0.25, 1.5, -1, 0}) do
            img.fillAmount = a
            amounts[#amounts + 1] = img.fillAmount
        end
        r.fillAmounts = table.concat(amounts, " ")
        img.fillOrigin = Image.Origin360.Top
        img.fillMethod = Image.FillMethod.Horizontal
        r.methodResetsOrigin = img.fillMethod .. " " .. img.fillOrigin
        img.fillOrigin = Image.OriginHorizontal.Right
        img.fillClockwise = false
        img.preserveAspect = true
        img.fillCenter = false
        r.flags = img.fillOrigin .. " " .. tostring(img.fillClockwise) .. " " ..
            tostring(img.preserveAspect) .. " " .. tostring(img.fillCenter)
        r.enums = table.concat({Image.Type.Tiled, Image.FillMethod.Vertical,
            Image.FillMethod.Radial90, Image.FillMethod.Radial180, Image.FillMethod.Radial360,
            Image.OriginVertical.Top, Image.Origin90.BottomRight, Image.Origin180.Left,
            Image.Origin360.Left}, " ")

        img:SetNativeSize()
        r.nativeSize = vec(go:GetComponent(RT).sizeDelta)
        r.isGraphic = tostring(go:GetComponent(platform.ui.Graphic) == img)
    )");
    // mainTexture is the whole page, 64 wide, not the sprite's region. A multiplier of 2 halves
    // the minimum sizes from 6 and 4 to 3 and 2, and Filled has a minimum width of 0. Fill amounts
    // are held in 0..1, so 1.5 becomes 1 and -1 becomes 0. The native size is the 16 by 16 of
    // frame, even with the multiplier still at 2.
    wltest::ExpectResults(r, {
                                 {"defaults", "0 0 1 4 0 true false true 1 nil nil"},
                                 {"sprite", "frame frame true 64 1"},
                                 {"override", "plain frame false 32"},
                                 {"overrideCleared", "frame nil"},
                                 {"sliced", "1 1 6 4 16 16"},
                                 {"multiplied", "3 2"},
                                 {"filled", "3 0"},
                                 {"fillAmounts", "0.25 1 0 0"},
                                 {"methodResetsOrigin", "0 0"},
                                 {"flags", "1 false true false"},
                                 {"enums", "2 1 2 3 4 1 3 1 3"},
                                 {"nativeSize", "16 16"},
                                 {"isGraphic", "true"},
                             });
}

// The steps run one to a frame and the build count is read after that frame, so entry n includes
// whatever step n caused.
TEST_F(GraphicsFromLuaTest, ImageRebuildsOnceAFrameAfterScriptChanges) {
    // builds, shown and steps are globals because later DoString calls use them; a local would end
    // with its chunk.
    lua.DoString(R"(
        builds = {}
        shown = sized("shown", 10, 10):AddComponent(platform.ui.Image)
        steps = {
            function() end,
            function() end,
            function() shown.fillAmount = 0.5; shown.type = platform.ui.Image.Type.Filled end,
            function() shown.fillAmount = 0.5 end,
            function() shown.sprite = frame end,
            function() shown.color = platform.math.Color(1, 0, 0, 1) end,
        }
    )");
    for (int i = 1; i <= 6; ++i) {
        lua.DoString("steps[" + std::to_string(i) + "]()");
        player.Step(1.0 / 30);
        lua.DoString("builds[#builds + 1] = shown.meshBuildCount");
    }
    // The third step sets two properties and adds one build, the fourth repeats a value and adds
    // none, then the sprite and the colour add one each, which gives 1 1 2 2 3 4.
    const auto r = wltest::ScriptResults(lua, "r.builds = table.concat(builds, ' ')");
    // Built once when it appeared, then only in the frames after a change.
    wltest::ExpectResults(r, {{"builds", "1 1 2 2 3 4"}});
}

TEST_F(GraphicsFromLuaTest, RawImage) {
    const auto r = wltest::ScriptResults(lua, R"(
        local go = sized("raw", 10, 10)
        local raw = go:AddComponent(platform.ui.RawImage)
        r.defaults = tostring(raw.texture) .. " " .. tostring(raw.uvRect)
        raw.texture = page
        raw.uvRect = platform.math.Rect(0, 0.5, 0.5, 0.5)
        r.set = raw.texture.name .. " " .. raw.mainTexture.height .. " " .. tostring(raw.uvRect)
        raw:SetNativeSize()
        r.nativeSize = vec(go:GetComponent(RT).sizeDelta)
        raw.texture = nil
        r.cleared = tostring(raw.texture) .. " " .. tostring(raw.mainTexture)
    )");
    // The window covers half of the 64 by 32 page each way, so SetNativeSize gives 64 * 0.5 = 32
    // and 32 * 0.5 = 16. Clearing the texture leaves mainTexture nil as well.
    wltest::ExpectResults(r, {
                                 {"defaults", "nil (x:0.00, y:0.00, width:1.00, height:1.00)"},
                                 {"set", "page 32 (x:0.00, y:0.50, width:0.50, height:0.50)"},
                                 {"nativeSize", "32 16"},
                                 {"cleared", "nil nil"},
                             });
}

// shadow.graphic must be the very image on the same object, and GetComponent must find the shadow
// when asked for its base type, BaseMeshEffect.
TEST_F(GraphicsFromLuaTest, Shadow) {
    const auto r = wltest::ScriptResults(lua, R"(
        local go = sized("shadowed", 10, 10)
        local img = go:AddComponent(platform.ui.Image)
        local shadow = go:AddComponent(platform.ui.Shadow)
        r.defaults = rgba(shadow.effectColor) .. " " .. vec(shadow.effectDistance) .. " " ..
            tostring(shadow.useGraphicAlpha)
        shadow.effectColor = platform.math.Color(1, 0, 0, 0.25)
        shadow.effectDistance = V2(3, -4)
        shadow.useGraphicAlpha = false
        r.set = rgba(shadow.effectColor) .. " " .. vec(shadow.effectDistance) .. " " ..
            tostring(shadow.useGraphicAlpha)
        shadow.effectDistance = V2(-1000, 1000)
        r.bounded = vec(shadow.effectDistance)
        r.graphic = tostring(shadow.graphic == img)
        shadow.enabled = false
        r.enabled = tostring(shadow.enabled)
        r.isEffect = tostring(go:GetComponent(platform.ui.BaseMeshEffect) == shadow)
    )");
    // The distance (-1000, 1000) comes back as (-600, 600): the limit applies to each component
    // and keeps its sign.
    wltest::ExpectResults(r, {
                                 {"defaults", "0 0 0 0.5 1 -1 true"},
                                 {"set", "1 0 0 0.25 3 -4 false"},
                                 {"bounded", "-600 600"},
                                 {"graphic", "true"},
                                 {"enabled", "false"},
                                 {"isEffect", "true"},
                             });
}

// An outline starts from the same colour, distance and alpha setting as a shadow. A lookup for
// Shadow finds it too, so a script that asks for a Shadow may be handed an Outline.
TEST_F(GraphicsFromLuaTest, Outline) {
    const auto r = wltest::ScriptResults(lua, R"(
        local go = sized("outlined", 10, 10)
        local img = go:AddComponent(platform.ui.Image)
        local outline = go:AddComponent(platform.ui.Outline)
        r.defaults = rgba(outline.effectColor) .. " " .. vec(outline.effectDistance) .. " " ..
            tostring(outline.useGraphicAlpha)
        outline.effectDistance = V2(2, 2)
        outline.effectColor = platform.math.Color.white
        r.set = vec(outline.effectDistance) .. " " .. rgba(outline.effectColor)
        r.graphic = tostring(outline.graphic == img)
        r.isShadow = tostring(go:GetComponent(platform.ui.Shadow) == outline)
    )");
    wltest::ExpectResults(r, {
                                 {"defaults", "0 0 0 0.5 1 -1 true"},
                                 {"set", "2 2 1 1 1 1"},
                                 {"graphic", "true"},
                                 {"isShadow", "true"},
                             });
}

// Vertices go in either as separate values or as one UIVertex. Indices start at 0 even in Lua, so
// GetUIVertex(1) returns the second vertex added.
TEST_F(GraphicsFromLuaTest, VertexHelper) {
    const auto r = wltest::ScriptResults(lua, R"(
        local V3 = platform.math.Vector3
        local Color = platform.math.Color
        local vh = platform.ui.VertexHelper()
        r.empty = vh.currentVertCount .. " " .. vh.currentIndexCount
        vh:AddVert(V3(0, 0, 0), Color.white, V2(0, 0))
        vh:AddVert(V3(10, 20, 0), Color(1, 0, 0, 1), V2(0.5, 1))
        local v = platform.ui.UIVertex()
        v.position = V3(20, 0, 0)
        v.color = Color(0, 0, 1, 0.5)
        v.uv0 = V2(1, 0)
        vh:AddVert(v)
        vh:AddTriangle(0, 1, 2)
        r.triangle = vh.currentVertCount .. " " .. vh.currentIndexCount
        local got = vh:GetUIVertex(1)
        r.vertex = vec(got.position) .. " " .. rgba(got.color) .. " " .. vec(got.uv0)
        got.position = V3(5, 5, 0)
        vh:SetUIVertex(got, 1)
        r.edited = vec(vh:GetUIVertex(1).position)
        r.badTriangle = err(function() vh:AddTriangle(0, 1, 3) end)
        r.badIndex = err(function() return vh:GetUIVertex(-1) end)
        vh:Clear()
        r.cleared = vh.currentVertCount .. " " .. vh.currentIndexCount
    )");
    // The vertex entry is position 10 20 0, colour 1 0 0 1 and uv 0.5 1 in one string. With three
    // vertices the valid range is 0..2, so 3 and -1 both raise an error naming the index and that
    // range.
    wltest::ExpectResults(r, {
                                 {"empty", "0 0"},
                                 {"triangle", "3 3"},
                                 {"vertex", "10 20 0 1 0 0 1 0.5 1"},
                                 {"edited", "5 5 0"},
                                 {"badTriangle", "vertex index 3 outside 0..2"},
                                 {"badIndex", "vertex index -1 outside 0..2"},
                                 {"cleared", "0 0"},
                             });
}

}  // namespace

// A script's own geometry: CustomGraphic fills the mesh, a ScriptMeshEffect edits it after;
// a failing script leaves the graphic empty and the frame running.
TEST_F(GraphicsFromLuaTest, ScriptsMakeAndEditTheMesh) {
    // The populate function takes corners from the graphic's rect and gives only vertex 0 the
    // graphic's own colour; the effect then moves vertex 1 by 5 in x. calls is a global so that a
    // later chunk can read it.
    lua.DoString(R"(
        local UI = platform.ui
        local go = sized("custom", 40, 20)
        custom = go:AddComponent(UI.CustomGraphic)
        calls = 0
        custom.populateMesh = function(g, vh)
            calls = calls + 1
            local rect = g.rectTransform.rect
            local white = platform.math.Color(1, 1, 1, 1)
            vh:AddVert(platform.math.Vector3(rect.xMin, rect.yMin, 0), g.color, V2(0, 0))
            vh:AddVert(platform.math.Vector3(rect.xMax, rect.yMin, 0), white, V2(1, 0))
            vh:AddVert(platform.math.Vector3(rect.xMin, rect.yMax, 0), white, V2(0, 1))
            vh:AddTriangle(0, 1, 2)
        end
        effect = go:AddComponent(UI.ScriptMeshEffect)
        effect.modifyMesh = function(e, vh)
            local v = vh:GetUIVertex(1)
            v.position = platform.math.Vector3(v.position.x + 5, v.position.y, 0)
            vh:SetUIVertex(v, 1)
        end
    )");
    // Get reads the value on top of the stack, so it has to come before lua_pop, which leaves the
    // stack as it was found.
    auto* custom = [&] {
        lua_getglobal(lua.L(), "custom");
        auto* g =
            platform::lua::Stack<platform::ui::CustomGraphic*>::Get(lua.runtime(), lua.L(), -1);
        lua_pop(lua.L(), 1);
        return g;
    }();
    ASSERT_NE(custom, nullptr);
    player.Step(1.0 / 30);
    const auto& mesh = custom->mesh();
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.vertices[0].position, (platform::math::Vector3{-20, -10, 0}));
    // xMax is 20 for a rect 40 wide centred on the origin, and the effect adds 5; 25 shows that it
    // ran on the mesh after it was filled.
    EXPECT_EQ(mesh.vertices[1].position, (platform::math::Vector3{25, -10, 0})) << "the effect's";
    EXPECT_EQ(mesh.vertices[2].uv0, (platform::math::Vector2{0, 1}));

    // Not called again while nothing changed; a colour change rebuilds it.
    player.Step(1.0 / 30);
    lua.DoString("custom.color = platform.math.Color(1, 0, 0, 1)");
    player.Step(1.0 / 30);
    // Two calls in three frames: the first build and the one after the colour change. The frame
    // between them added none.
    EXPECT_EQ(wltest::ScriptResults(lua, "r.calls = calls").at("calls"), "2");
    EXPECT_EQ(custom->mesh().vertices[0].color, (platform::math::Color{1, 0, 0, 1}));

    // Setting a new function is enough to cause a rebuild, as nothing else changes here. It adds a
    // vertex before it fails, so an empty mesh shows that neither this partial geometry nor the
    // earlier three vertices were kept.
    lua.DoString(R"(
        custom.populateMesh = function(g, vh)
            vh:AddVert(platform.math.Vector3(0, 0, 0), g.color, V2(0, 0))
            error("no geometry today")
        end
    )");
    player.Step(1.0 / 30);
    EXPECT_TRUE(custom->mesh().vertices.empty());
    // With no function there is nothing to fill the mesh, and the frame must still run and leave
    // it empty.
    lua.DoString("custom.populateMesh = nil");
    player.Step(1.0 / 30);
    EXPECT_TRUE(custom->mesh().vertices.empty());
}
