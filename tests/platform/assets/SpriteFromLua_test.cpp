// platform.assets.Sprite, Texture and SpriteAtlas as scripts read them.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "platform/assets/Sprite.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/Stack.h"
#include "support/LuaResults.h"

namespace {

using platform::assets::Sprite;
using platform::assets::SpriteAtlas;
using platform::assets::Texture;

constexpr const char* kHelpers = R"(
function v4(v) return string.format("%g %g %g %g", v.x, v.y, v.z, v.w) end
)";

// Makes native sprites and an atlas visible to Lua as globals, so the scripts below read them
// through the bindings. frame is built with a Shape and whole without one, which sets given values
// beside defaults in the results.
class SpriteFromLuaTest : public ::testing::Test {
  protected:
    SpriteFromLuaTest() {
        lua.DoString(wltest::kResultHelpers);
        lua.DoString(kHelpers);
        Global("frame", &frame);
        Global("whole", &whole);
        Global("atlas", &atlas);
    }
    // T picks the Stack specialisation, so a Sprite and a SpriteAtlas are each pushed as their own
    // type. lua_setglobal pops the pushed value, which leaves the stack as it was.
    template <class T>
    void Global(const char* name, T* object) {
        platform::lua::Stack<T*>::Push(lua.runtime(), lua.L(), object);
        lua_setglobal(lua.L(), name);
    }

    platform::loop::Player player;
    platform::lua::LuaState lua;
    // Members are built in the order of declaration: textures come before the sprites that point
    // to them, and sprites before the atlas. The constructor body runs after that, so the objects
    // it pushes are complete.
    Texture page{"page", 64, 32, {}};
    Texture single{"single", 16, 16, {}};
    Sprite frame{"frame", &page, {32, 0, 16, 16}, Sprite::Shape{{0, 1}, {4, 3, 2, 1}, 50}};
    Sprite whole{"whole", &single, {0, 0, 16, 16}};
    Sprite star{"star", &page, {0, 0, 32, 32}};
    SpriteAtlas atlas{"ui", {&star, &frame}};
};

TEST_F(SpriteFromLuaTest, Sprite) {
    const auto r = wltest::ScriptResults(lua, R"(
        r.name = frame.name .. " " .. frame.texture.name .. " " .. frame.texture.width .. "x" ..
            frame.texture.height
        r.rect = tostring(frame.rect) .. " " .. tostring(frame.textureRect)
        r.pivot = vec(frame.pivot) .. " / " .. vec(whole.pivot)
        r.border = v4(frame.border) .. " / " .. v4(whole.border)
        r.pixelsPerUnit = frame.pixelsPerUnit .. " " .. whole.pixelsPerUnit
        r.packed = tostring(frame.packed) .. " " .. tostring(whole.packed)
        r.outerUV = v4(frame.outerUV) .. " / " .. v4(whole.outerUV)
        r.innerUV = v4(frame.innerUV)
        r.uvRect = tostring(frame.uvRect)
        r.readOnly = err(function() frame.border = platform.math.Vector4(0, 0, 0, 0) end) ~= "no error"
    )");
    // The pivot fraction (0, 1) of frame over 16 x 16 gives 0 16, while whole falls back to its
    // centre, 8 8. The inner UV of frame is the rect less the border: 36 / 64 = 0.5625, 3 / 32 =
    // 0.09375, 46 / 64 = 0.71875 and 15 / 32 = 0.46875. uvRect is the outer UV as corner and size,
    // so its width is 0.75 - 0.5 = 0.25.
    wltest::ExpectResults(
        r, {
               {"name", "frame page 64x32"},
               {"rect",
                "(x:32.00, y:0.00, width:16.00, height:16.00) (x:32.00, y:0.00, width:16.00, "
                "height:16.00)"},
               {"pivot", "0 16 / 8 8"},
               {"border", "4 3 2 1 / 0 0 0 0"},
               {"pixelsPerUnit", "50 100"},
               {"packed", "true false"},
               {"outerUV", "0.5 0 0.75 0.5 / 0 0 1 1"},
               {"innerUV", "0.5625 0.09375 0.71875 0.46875"},
               {"uvRect", "(x:0.50, y:0.00, width:0.25, height:0.50)"},
               {"readOnly", "true"},
           });
}

TEST_F(SpriteFromLuaTest, SpriteAtlas) {
    const auto r = wltest::ScriptResults(lua, R"(
        r.count = atlas.spriteCount .. " " .. atlas.name
        r.byName = atlas:GetSprite("frame").name .. " " .. atlas:GetSprite("star").name .. " " ..
            tostring(atlas:GetSprite("none")) .. " " .. tostring(atlas:GetSprite("frame") == frame)
        local names = {}
        for _, s in ipairs(atlas:GetSprites()) do names[#names + 1] = s.name end
        r.all = table.concat(names, " ")
        r.binds = tostring(atlas:CanBindTo(frame)) .. " " .. tostring(atlas:CanBindTo(whole)) ..
            " " .. tostring(atlas:CanBindTo(nil))
        r.badName = err(function() return atlas:GetSprite({}) end) ~= "no error"
    )");
    // GetSprites keeps the order given to the constructor, and a sprite found by name compares
    // equal to the global frame. whole is not in the atlas and nil is accepted, so both give
    // false, whereas a table as a name raises an error.
    wltest::ExpectResults(r, {
                                 {"count", "2 ui"},
                                 {"byName", "frame star nil true"},
                                 {"all", "star frame"},
                                 {"binds", "true false false"},
                                 {"badName", "true"},
                             });
}

}  // namespace
