// Script declarations of the framework's static classes that scripts reach by name.
// (Classes with a source of their own declare themselves there.)
#include <string>

#include "AppConst.h"
#include "Client/Define/EventNames.h"
#include "LuaConst.h"
#include "ScreenUtil.h"
#include "core/gameutil/DebuggerUtil.h"
#include "platform/lua/ClassBuilder.h"

using core::gameutil::DebuggerUtil;

namespace {
using Log1 = void (*)(std::string_view);
using LogN = void (*)(std::string_view, const std::vector<std::string>&);
}  // namespace

// Each log function has two overloads under one script name: text alone, and text with a list of
// strings for places such as {0} and {1}. The casts are needed because the address of an
// overloaded function is ambiguous until its type is given. useLog is bound by address, so scripts
// and C++ share the one variable.
WL_DECLARE_CLASS(DebuggerUtil, "DebuggerUtil") {
    c.StaticField("useLog", &DebuggerUtil::useLog)
        .StaticMethod("Log", static_cast<Log1>(&DebuggerUtil::Log))
        .StaticMethod("Log", static_cast<LogN>(&DebuggerUtil::Log))
        .StaticMethod("LogWarning", static_cast<Log1>(&DebuggerUtil::LogWarning))
        .StaticMethod("LogWarning", static_cast<LogN>(&DebuggerUtil::LogWarning))
        .StaticMethod("LogError", static_cast<Log1>(&DebuggerUtil::LogError))
        .StaticMethod("LogError", static_cast<LogN>(&DebuggerUtil::LogError));
}

// Three kinds of binding are mixed here. Fields bound by address are the C++ variables themselves.
// Properties with a lambda return a copy and, apart from AppState, have no setter. Those given a
// function, such as ResUrl, call it to produce the value. The unary + turns a lambda into a plain
// function pointer. AppState crosses as an int and is cast both ways, so a script that assigns 1
// sets IsPlaying; the numbers in the Enum list are written by hand and must stay equal to those of
// the C++ enum.
WL_DECLARE_CLASS(AppConst, "AppConst") {
    c.StaticField("BinaryTxt", &AppConst::BinaryTxt)
        .StaticField("DebugMode", &AppConst::DebugMode)
        .StaticField("LogMode", &AppConst::LogMode)
        .StaticField("useLocalAB", &AppConst::useLocalAB)
        .StaticField("LuaByteMode", &AppConst::LuaByteMode)
        .StaticField("ShowFps", &AppConst::ShowFps)
        .StaticField("LanguageCode", &AppConst::LanguageCode)
        .StaticField("GameFrameRate", &AppConst::GameFrameRate)
        .StaticProperty(
            "AppState", +[] { return static_cast<int>(AppConst::AppState); },
            +[](int state) { AppConst::AppState = static_cast<::AppState>(state); })
        .StaticProperty(
            "AppName", +[] { return AppConst::AppName; })
        .StaticProperty(
            "AppVersion", +[] { return AppConst::AppVersion; })
        .StaticProperty(
            "bundleVersionCode", +[] { return AppConst::bundleVersionCode; })
        .StaticProperty(
            "ExtName", +[] { return AppConst::ExtName; })
        .StaticProperty(
            "LuaTempDir", +[] { return AppConst::LuaTempDir; })
        .StaticProperty(
            "ResIndexFile", +[] { return AppConst::ResIndexFile; })
        .StaticProperty(
            "GameSettingName", +[] { return AppConst::GameSettingName; })
        .StaticProperty(
            "SocketAddress", +[] { return AppConst::SocketAddress; })
        .StaticProperty(
            "SocketPort", +[] { return static_cast<int>(AppConst::SocketPort); })
        .StaticProperty(
            "DefaultSortLayer", +[] { return AppConst::DefaultSortLayer; })
        .StaticProperty(
            "RoleSortLayer", +[] { return AppConst::RoleSortLayer; })
        .StaticProperty(
            "BattleTempSortingOrder", +[] { return AppConst::BattleTempSortingOrder; })
        .StaticProperty("ResUrl", &AppConst::ResUrl)
        .StaticProperty("PatchUrl", &AppConst::PatchUrl)
        .StaticProperty("assetsResDir", &AppConst::assetsResDir)
        .StaticProperty("assetsResFullDir", &AppConst::assetsResFullDir)
        .StaticProperty("TablePath", &AppConst::TablePath)
        .StaticProperty("streamABDir", &AppConst::streamABDir)
        .StaticProperty("appPlayerDataPath", &AppConst::appPlayerDataPath)
        .StaticProperty("appABDir", &AppConst::appABDir)
        .StaticProperty("AppPrefix", &AppConst::AppPrefix)
        .Enum("AppState", {{"None", 0}, {"IsPlaying", 1}, {"Exiting", 2}});
}

// Makes one read-write property from an accessor that returns a reference: the getter hands out a
// copy, and the setter assigns through the reference. #name takes the script name from the
// accessor, so WL_LUA_FOLDER(luaDir) binds "luaDir" to LuaConst::luaDir(). The macro has no
// leading dot, which lets it follow either "c." or the dot of a chained call.
#define WL_LUA_FOLDER(name)                      \
    StaticProperty(                              \
        #name, +[] { return LuaConst::name(); }, \
        +[](std::string folder) { LuaConst::name() = std::move(folder); })

// A folder assigned by a script is what later C++ calls of the same accessor return. The loader's
// patterns do not follow it: LuaManager::Awake has copied the app folders by then, so a new
// appLuaDir leaves the running search order as it was.
WL_DECLARE_CLASS(LuaConst, "LuaConst") {
    c.WL_LUA_FOLDER(luaDir)
        .WL_LUA_FOLDER(luaViewDir)
        .WL_LUA_FOLDER(luaCtrlDir)
        .WL_LUA_FOLDER(streamingLuaDir)
        .WL_LUA_FOLDER(streamingLuaViewDir)
        .WL_LUA_FOLDER(streamingLuaCtrlDir)
        .WL_LUA_FOLDER(appLuaDir)
        .WL_LUA_FOLDER(appLuaViewDir)
        .WL_LUA_FOLDER(appLuaCtrlDir)
        .WL_LUA_FOLDER(zbsDir)
        .StaticField("openLuaSocket", &LuaConst::openLuaSocket)
        .StaticField("openLuaDebugger", &LuaConst::openLuaDebugger)
        .StaticMethod("GetLuaResDir", &LuaConst::GetLuaResDir);
}

// The enum values come from the C++ constants, so they cannot drift from them. aspectRatio is
// given only a getter, while ScreenType and Scaled also have setters. IsPad and IsFullScreen are
// bound as methods, so scripts call them rather than read them.
WL_DECLARE_CLASS(ScreenUtil, "ScreenUtil") {
    c.Enum("ScreenEnum", {{"PAD", ScreenUtil::PAD},
                          {"FULLSCREEN", ScreenUtil::FULLSCREEN},
                          {"NORMAL", ScreenUtil::NORMAL}})
        .StaticProperty("aspectRatio", &ScreenUtil::aspectRatio)
        .StaticProperty("ScreenType", &ScreenUtil::ScreenType, &ScreenUtil::set_ScreenType)
        .StaticProperty("Scaled", &ScreenUtil::Scaled, &ScreenUtil::set_Scaled)
        .StaticMethod("IsPad", &ScreenUtil::IsPad)
        .StaticMethod("IsFullScreen", &ScreenUtil::IsFullScreen);
}

// A getter with no setter, so this binding gives scripts no way to assign an event name. The
// property name and the constant come from the same token, and a misspelt event fails to compile.
#define WL_EVENT(name) \
    StaticProperty(    \
        #name, +[] { return Client::Define::EventNames::name; })

// The list is kept by hand: an event added to EventNames needs its own line here before scripts
// can read it through this class.
WL_DECLARE_CLASS(Client::Define::EventNames, "Client.Define.EventNames") {
    c.WL_EVENT(EvLogicUpdate)
        .WL_EVENT(EvNpcSpawn)
        .WL_EVENT(EvNpcSpawnOK)
        .WL_EVENT(EvEnterScene)
        .WL_EVENT(EvBeginPlay)
        .WL_EVENT(EvMoveCamera)
        .WL_EVENT(EvNpcSkillAttack)
        .WL_EVENT(EvNpcSkillAttackOK)
        .WL_EVENT(EvNpcDeath)
        .WL_EVENT(EvEnterDungeon)
        .WL_EVENT(EvEnterDungeonOK)
        .WL_EVENT(EvBattleStart)
        .WL_EVENT(EvBattleEnd)
        .WL_EVENT(EvChooseNpc)
        .WL_EVENT(EvNpcMove)
        .WL_EVENT(EvNpcMoveOK)
        .WL_EVENT(EvNpcFaceDir)
        .WL_EVENT(EvNpcShow)
        .WL_EVENT(EvNpcShowOK)
        .WL_EVENT(EvShowDialog);
}
