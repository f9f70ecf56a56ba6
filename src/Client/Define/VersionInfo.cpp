/*
 * Registers the version type with Lua, giving scripts a constructor without arguments, the three
 * parts as fields, and text and equality through the C++ methods.
 */
#include "Client/Define/VersionInfo.h"

#include "platform/lua/ClassBuilder.h"

using Client::Define::VersionInfo;

WL_DECLARE_CLASS(VersionInfo, "Client.Define.VersionInfo") {
    // ToString is bound twice so that an explicit call and Lua's tostring() give the same text.
    c.Constructor<>()
        .Field("mainVersion", &VersionInfo::mainVersion)
        .Field("primaryVersion", &VersionInfo::primaryVersion)
        .Field("patchVersion", &VersionInfo::patchVersion)
        .Method("ToString", &VersionInfo::ToString)
        .Method("__tostring", &VersionInfo::ToString)
        .Method("__eq", &VersionInfo::operator==, {"other"});
}
