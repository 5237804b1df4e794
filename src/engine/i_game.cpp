/*
 * Resets and starts games by running every game system's initializer in one fixed sequence, which
 * the save-slot screen, new-game and resume paths all share. GAME_StartNewGame builds on that
 * reset: it stamps the creation time and slot, produces the hero, names it and hands out the
 * starting bags, items and shortcut before readying the opening event. GAME_StartResumeGame
 * instead points a map change at the slot's save. GAME_ChangeMap and GAME_Exit unload per-map and
 * per-game resources without the full reset, and GAME_Destory releases the file pack before the
 * memory pool.
 */
#include "engine/i_game.h"

#include <cstring>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character_boss.h"
#include "character/s_character_location.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_checktime.h"
#include "character/s_effect.h"
#include "character/s_hate.h"
#include "character/s_path.h"
#include "engine/i_filepack.h"
#include "engine/i_mem.h"
#include "engine/i_sound.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_mapchange.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "graphics/w_ImageSystem.h"
#include "platform/RZ_kernel.h"
#include "touch/w_MiniMap.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_pmenu.h"
#include "world/s_deal.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mapfeature.h"
#include "world/s_mappalette.h"
#include "world/s_maptrash.h"
#include "world/s_weather.h"
#include "world/s_mapitem.h"
#include "world/s_mercenary_system.h"
#include "world/s_npc.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "world/s_quest.h"

uint64_t GAMEINFO_nStartTime;
uint64_t GAMEINFO_nCreateTime;
uint32_t GAMEINFO_nConnectCount;
uint8_t GAMEINFO_nActiveSlot;

namespace {

// A new game's starting equipment: two bags, a stack of two of 880, five of 5 and an enchant
// scroll (23); item 5 also on the hero's shortcut slot 5.
constexpr uint16_t kStartBag = 4;
constexpr int32_t kStartBagPlaces[] = {0, 4};
constexpr struct {
    int32_t id;
    int32_t count;
} kStartItems[] = {{880, 2}, {5, 5}, {23, 1}};
constexpr int32_t kShortcutSlot = 5, kShortcutTypeItem = 2, kShortcutItem = 5;
constexpr int32_t kOpeningEvent = 0;
constexpr uint16_t kSpeakerItems[] = {871, 872};

// Copies the name into the hero's 16-byte field: whole UTF-8 characters only, at most 15 bytes,
// so a cut never splits a character.
void CopyHeroName(const char* name) {
    // The field is zeroed first, so the byte after the copied prefix ends the string and a null
    // name leaves it empty.
    std::memset(CHARSYSTEM_pHeroName, 0, sizeof CHARSYSTEM_pHeroName);
    if (name == nullptr) return;
    const size_t limit = sizeof CHARSYSTEM_pHeroName - 1;
    size_t n = 0;
    while (name[n] != '\0') {
        size_t len = static_cast<size_t>(GetCharByte(static_cast<uint8_t>(name[n])));
        if (len == 0) len = 1;  // a stray byte stands for itself
        // Stops before a character that would pass byte 15: after 14 ASCII bytes a two-byte
        // character gives 16, so only the 14 are kept.
        if (n + len > limit) break;
        // Checks that the text really holds the continuation bytes the lead byte calls for.
        size_t k = 1;
        while (k < len && name[n + k] != '\0') ++k;
        if (k < len) break;  // a character cut short by the end of the text
        n += len;
    }
    std::memcpy(CHARSYSTEM_pHeroName, name, n);
}

}  // namespace

int32_t GAME_Initialize() {
    GAMEINFO_nStartTime = static_cast<uint64_t>(RZ_knlCurrentTime());
    g_nGlobalCoolTimeCount = 0;
    CHECKTIME_Initialize();
    CHARSYSTEM_Initialize();
    ACTTRANSSYSTEM_Initialize();
    ACTPOOL_Initialize();
    ASSYSTEM_Initialize();
    PATHPOOL_Initialize();
    BUFFPOOL_Initialize();
    CHARLOCSYSTEM_Initialize();
    CHARSTATEPOOL_Initialize();
    EFFECTSYSTEM_initialize();
    EVTSYSTEM_Initialize();
    EVTSYSTEM_InitializeVariable();
    EventObjectSystem_Clear();  // no overlay of an earlier game lives on
    GENSYSTEM_Initialize();
    GOBJPOOL_Initialize();
    HATESYSTEM_Initialize();
    INVEN_Initialize();
    ITEMSYSTEM_Initialize();
    MAP_Initialize();
    MAPSYSTEM_InitializeSaveNotice();
    MAPTRASHSYSTEM_Initialize();
    MAPPALETTE_Initialize();
    WEATHERSYSTEM_Initialize();
    MAPITEMSYSTEM_Initialize();
    MAP_SetEffect(0);
    MERCENARYSYSTEM_Initialize();
    NAMEHIDESYSTEM_Initialize();
    PARTY_Initialize();
    PLAYER_Initialize();
    QUESTSYSTEM_Initialize();
    SNASYS_UnloadAll();
    SOUNDSYSTEM_StopAll();
    INSTANTMSGSYSTEM_Unload();
    GRP_InitializeFilter();
    GRP_InitializeColorTone();
    // The create's result is held while the remaining resets still run, so a failure there still
    // leaves descriptions, deals and the menu reset.
    const int32_t result = ACTGROUPSYS_Create();
    DESC_Initialize();
    DEALSYSTEM_Initialize();
    GAMEMENU_nTabIndex = 0;
    PMENU_Init();
    return result;
}

void GAME_EnterSaveSlot() { GAME_Initialize(); }

void GAME_ExitSaveSlot() { GAME_Initialize(); }

// Unlike GAME_Initialize this only stops sound and drops the map and characters; the other systems
// keep their state.
void GAME_ExitSelectCharacter() {
    SOUNDSYSTEM_StopAll();
    MAP_UnloadTile();
    MAPFEATURESYSTEM_Destroy();
    CHARSYSTEM_ClearAll();
}

void GAME_StartNewGame(uint32_t slot, uint32_t heroClass, const char* name, int32_t) {
    GAME_Initialize();
    GAMEINFO_Create();
    GAMEINFO_nActiveSlot = static_cast<uint8_t>(slot);

    CHARACTER* hero = CHARSYSTEM_Produce(0, static_cast<int32_t>(heroClass));
    // With no hero produced, the game keeps its new creation time and slot but gets no name, items
    // or opening event.
    if (hero == nullptr) return;
    CopyHeroName(name);
    PLAYER_SetMainPlayer(hero);
    PLAYER_SetActivePlayer(hero);
    hero->nControl = 0;
    hero->nMercenarySlot = CHARSYSTEM_nHeroMercenarySlot;

    // Each of the two bag places, 0 and 4, gets its own new item rather than sharing one.
    for (int32_t place : kStartBagPlaces) INVEN_pBagSlot[place] = ITEMSYSTEM_CreateItem(kStartBag);
    for (const auto& start : kStartItems) INVEN_SaveItemData(start.id, start.count);
    // Slot 5 is set to type 2 with item 5, the same data id as the second starting stack.
    CHAR_SetShortcutType(hero, kShortcutSlot, kShortcutTypeItem);
    CHAR_SetShortcutID(hero, kShortcutSlot, kShortcutItem);
    EVTSYSTEM_SetReady(kOpeningEvent);
}

void GAME_StartResumeGame(int32_t slot) {
    GAME_Initialize();
    GAMEINFO_nActiveSlot = static_cast<uint8_t>(slot);
    STATE_Set(STATE_GAME);
    MAPCHANGE_Set(-1, -1, -1, 0);  // map -1: the save of the active slot
    // The map change's target is set before the sub-state switch, so it is already in place when
    // the map-change state becomes current.
    GAMESTATE_SetState(GAMESTATE_MAP_CHANGE);
}

// Unloads and destroys rather than resetting the game systems; the act groups destroyed here are
// created again by GAME_Initialize when the next game starts.
void GAME_Exit() {
    SNASYS_UnloadAll();
    DEALSYSTEM_UnloadAll();
    IMGSYS_InternalUnload();
    IMGSYS_ExternalLoad();
    MAP_UnloadTile();
    MAPFEATURESYSTEM_Destroy();
    SOUNDSYSTEM_StopAll();
    INSTANTMSGSYSTEM_Unload();
    GRP_InitializeFilter();
    GRP_InitializeColorTone();
    ACTGROUPSYS_Destroy();
}

void GAME_ChangeMap() {
    MAP_Initialize();
    SNASYS_UnloadAll();
    DEALSYSTEM_UnloadAll();
    // Cleared with the map, so the gaze target and nearby NPC hold no character from the map being
    // left.
    PLAYER_pGazeTarget = nullptr;
    PLAYER_pNearNPC = nullptr;
    GENSYSTEM_Initialize();
    MAP_UnloadTile();
    MAPFEATURESYSTEM_Destroy();
    MAPITEMSYSTEM_Unload();
    WEATHERSYSTEM_Initialize();
    INSTANTMSGSYSTEM_Unload();
    MAP_nTileCount = 0;
    MAP_bFocusMove = 0;
}

void GAME_ExitMineAsWipeOut(int32_t) {}

int32_t GAME_UseSpeaker(int32_t kind) {
    // The kind check keeps the index inside the two-entry table; kind 1 removes one of item 872,
    // while any other kind but 0 removes nothing and still saves.
    if (kind == 0 || kind == 1) INVEN_RemoveItemData(kSpeakerItems[kind], 1);
    return SAVE_Save();
}

uint64_t GAMEINFO_Create() {
    GAMEINFO_nCreateTime = static_cast<uint64_t>(RZ_knlCurrentTime());
    GAMEINFO_nConnectCount = 0;
    return GAMEINFO_nCreateTime;
}

// The file pack's offset table and loaded pack are MEM_Malloc blocks freed with MEM_Free, so
// FILEPACK_Destroy runs before MEM_Destroy.
void GAME_Destory() {
    FILEPACK_Destroy();
    MiniMap_Destroy();
    MEM_Destroy();
    MAP_DestroyFromHeap();
}
