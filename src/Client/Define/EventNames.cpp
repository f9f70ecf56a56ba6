/*
 * Exposes the event name constants to Lua as static properties of one class, so scripts and C++
 * read the same strings.
 */
#include "Client/Define/EventNames.h"

#include "platform/lua/ClassBuilder.h"

// #name makes the constant's identifier the Lua key, while the getter returns its text: EvNpcSpawn
// reads as "NpcSpawn". The unary plus turns the captureless lambda into a plain function pointer.
#define WL_EVENT(name) \
    StaticProperty(    \
        #name, +[] { return Client::Define::EventNames::name; })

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
