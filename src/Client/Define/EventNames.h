/*
 * Holds the event strings as compile-time constants, so code that names an event through them
 * shares one spelling, and a mistyped identifier fails to compile. Each value is its identifier
 * without the leading Ev.
 */
#pragma once

namespace Client::Define {

// Names of messenger events that scripts broadcast and listen to.
struct EventNames {
    // Lua reads this text through a property named after the identifier, so changing the text
    // changes the event, while renaming the identifier changes the property.
    static constexpr const char* EvLogicUpdate = "LogicUpdate";
    static constexpr const char* EvNpcSpawn = "NpcSpawn";
    // A separate string from "NpcSpawn", not a variant of it; the other OK names pair up the same
    // way.
    static constexpr const char* EvNpcSpawnOK = "NpcSpawnOK";
    static constexpr const char* EvEnterScene = "EnterScene";
    static constexpr const char* EvBeginPlay = "BeginPlay";
    static constexpr const char* EvMoveCamera = "MoveCamera";
    static constexpr const char* EvNpcSkillAttack = "NpcSkillAttack";
    static constexpr const char* EvNpcSkillAttackOK = "NpcSkillAttackOK";
    static constexpr const char* EvNpcDeath = "NpcDeath";
    static constexpr const char* EvEnterDungeon = "EnterDungeon";
    static constexpr const char* EvEnterDungeonOK = "EnterDungeonOK";
    static constexpr const char* EvBattleStart = "BattleStart";
    static constexpr const char* EvBattleEnd = "BattleEnd";
    static constexpr const char* EvChooseNpc = "ChooseNpc";
    static constexpr const char* EvNpcMove = "NpcMove";
    static constexpr const char* EvNpcMoveOK = "NpcMoveOK";
    static constexpr const char* EvNpcFaceDir = "NpcFaceDir";
    static constexpr const char* EvNpcShow = "NpcShow";
    static constexpr const char* EvNpcShowOK = "NpcShowOK";
    static constexpr const char* EvShowDialog = "ShowDialog";
};

}  // namespace Client::Define
