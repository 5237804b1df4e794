/*
 * Owns the fixed pool of CHARACTER records. A slot is in use while its nSituation is not
 * CHAR_SITUATION_FREE; CHARSYSTEM_Allocate takes the first free slot, and CHARSYSTEM_Produce fills
 * it as a hero, monster or NPC from the data tables. CHARSYSTEM_Process runs the pool each frame:
 * it steps active characters inside the visible window plus a margin, times the passing
 * situations, and runs regeneration and hate on a slower tick. CHARSYSTEM_Die gives experience,
 * rolls drops, raises quest and event triggers and removes the dead. Removal clears the references
 * others hold, then parks characters that have a mercenary slot and frees the rest.
 */
#include "character/s_character_system.h"

#include <algorithm>
#include <cstring>

#include "character/s_act.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_boss.h"
#include "character/s_character_process.h"
#include "character/s_character_skill.h"
#include "character/s_character_stat.h"
#include "character/s_charstate.h"
#include "character/s_checktime.h"
#include "character/s_hate.h"
#include "character/s_monster.h"
#include "character/s_path.h"
#include "engine/i_exceldata.h"
#include "engine/i_game.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_sound.h"
#include "engine/main.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_minelevel.h"
#include "gamestate/state_game.h"
#include "graphics/i_snasys.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mapitem.h"
#include "world/s_mercenary_system.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "world/s_quest.h"

// Null until CHARSYSTEM_Create succeeds and again after CHARSYSTEM_Reset; each pool loop here
// checks it first.
CHARACTER* CHARSYSTEM_pPool;
// The mercenary slot CHARSYSTEM_Find uses to find the hero in the pool, or to load it from the
// save when it is not there.
int8_t CHARSYSTEM_nHeroMercenarySlot;
char CHARSYSTEM_pHeroName[CHARSYSTEM_HERO_NAME_SIZE];

namespace {
// Slot in use: any situation but free, including dead, dying and parked.
bool Used(const CHARACTER& ch) { return ch.nSituation != CHAR_SITUATION_FREE; }

constexpr int32_t kTimedFrames = 11;     // frames of reappearing, vanishing and hiding
constexpr int32_t kReviveAnimation = 1545;
constexpr int32_t kViewMargin = 6;       // tiles processed beyond the visible window
constexpr int32_t kSkillSlots = 16;
constexpr uint32_t kSlowTick = 30;       // play frames between regeneration and aggro ticks, less one
constexpr int32_t kNeverOffered = 297;   // a quest no NPC offers with a marker

// Row sizes of the tables read here.
constexpr int32_t kClassRow = 15, kAbilityRow = 6, kPortraitRow = 4, kMonsterRow = 37, kNPCRow = 9, kActRow = 23,
                  kTrainRow = 9, kQuestRow = 8, kMapRow = 6;

// Creates an item of the data id and puts it on in a slot; an item for a slot outside the eight
// equipment slots goes back to the pool.
void EquipNewItem(CHARACTER* ch, int32_t id, int32_t slot) {
    ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint16_t>(id));
    if (item == nullptr) return;
    if (slot < 0 || slot >= CHAR_EQUIP_COUNT) {
        ITEMPOOL_Free(item);
        return;
    }
    CHAR_SetEquipItem(ch, slot, item);
}

// Reads the class row: six stat bytes at +4 are added to the base stats, the act at +14 is
// learned, and the uint16 item at +12 is equipped in its class's slot. With no row, the hero keeps
// only acts 0 and 1. nSkillOpen 0xFFFF sets all 16 bits.
void ProduceHero(CHARACTER* ch, int32_t charClass) {
    ch->nClass = static_cast<int8_t>(charClass);
    ch->nDataID = 0;
    ch->nLevel = 1;
    CHAR_LearnAction(ch, 0, 1);
    CHAR_LearnAction(ch, 1, 1);
    ch->nSkillOpen = 0xFFFF;
    ch->nSide = CHAR_SIDE_PLAYER;
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_CHARCLASSBASE, charClass, kClassRow);
    if (row == nullptr) return;
    for (int32_t i = 0; i < CHAR_STAT_COUNT; ++i) {
        // CHAR_SetStatBase is used rather than a direct write so attributes built from the stat
        // are reset too.
        CHAR_SetStatBase(ch, i, ch->pStatBase[i] + static_cast<int32_t>(MEM_ReadUint8(row + 4 + i)));
    }
    CHAR_LearnAction(ch, static_cast<int32_t>(MEM_ReadUint8(row + 14)), 1);
    const int32_t weapon = static_cast<int32_t>(MEM_ReadUint16(row + 12));
    EquipNewItem(ch, weapon, ITEMCLASSBASE_GetSlot(ITEMDATABASE_GetClass(weapon)));
}

void ProduceMonster(CHARACTER* ch, int32_t id) {
    ch->nClass = 0;
    ch->nDataID = static_cast<uint16_t>(id);
    // Level depends on the current map, so a monster produced before a map change keeps the old
    // map's level.
    ch->nLevel = static_cast<uint8_t>(CHARSYSTEM_GetMonsterLevel(id, MAP_nID));
    CHAR_LearnAction(ch, 0, 1);
    // Act 1 is learned only when the display type is not CHAR_DISPLAY_ANIMATION.
    if (CHAR_GetDisplayType(ch) != CHAR_DISPLAY_ANIMATION) CHAR_LearnAction(ch, 1, 1);
    CHARBOSS_LearnAction(ch, 0, 1);
    ch->nSide = CHAR_SIDE_HOSTILE;
}

void ProduceNPC(CHARACTER* ch, int32_t id) {
    ch->nClass = 2;
    ch->nDataID = static_cast<uint16_t>(id);
    ch->nLevel = 1;
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_NPCINFOBASE, id, kNPCRow);
    // Display type byte at +3 of the NPC row; a missing row gives -1, and the NPC learns no acts
    // here.
    const int32_t display = row != nullptr ? MEM_ReadInt8(row + 3) : -1;
    if (display == CHAR_DISPLAY_COSTUME) {
        for (int32_t act : {0, 13, 12}) CHAR_LearnAction(ch, act, 1);
    } else if (display >= CHAR_DISPLAY_PALETTE && display <= CHAR_DISPLAY_HERO) {
        for (int32_t act : {0, 1}) CHAR_LearnAction(ch, act, 1);
    }
    // Relies on nKind being set before this call, since ApplyNPCInfo returns at once for a
    // non-NPC.
    CHARSYSTEM_ApplyNPCInfo(ch);
    ch->nSide = CHAR_SIDE_NEUTRAL;
}

constexpr int32_t kNoExperienceMonster = 462;  // gives no experience when killed
constexpr int32_t kDeathTrigger = 6;            // event trigger of a death
constexpr int32_t kWipeoutState = 33;
constexpr int32_t kWipeoutSound = 61;
constexpr uint32_t kNoItemsBit = 0x10;          // MONDATABASE +27: drops nothing
constexpr uint32_t kRandomBossBit = 0x40;       // MONDATABASE +27: may be a mine's random boss
constexpr uint32_t kNoDropsBit = 0x02;          // MAPINFOBASE +2: nothing drops on the map

// The five chances of a drop row, in this order.
enum { kDropMoney, kDropEquip, kDropMisc, kDropUnique, kDropFixed, kDropChances };

// Extra drops of the difficulty maps: formulas and items.
constexpr int32_t kMineTicketFormula = 27, kMineExtraFormula = 28;
constexpr uint32_t kMineTicketItem = 867;

// A byte of the monster's MONDATABASE row; 0 for a missing row.
int32_t MonsterByte(int32_t id, int32_t offset) {
    // The row is requested with offset+1 bytes, so the byte read always lies inside the checked
    // size.
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, id, offset + 1);
    return row != nullptr ? static_cast<int32_t>(MEM_ReadUint8(row + offset)) : 0;
}

// The monster's grade (MONDATABASE +32, signed); -1 for a missing row.
int32_t MonsterGrade(int32_t id) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, id, 33);
    return row != nullptr ? MEM_ReadInt8(row + 32) : -1;
}

bool MapForbidsDrops() {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MAPINFOBASE, MAP_nID, 3);
    return row != nullptr && (MEM_ReadUint8(row + 2) & kNoDropsBit) != 0;
}

bool IsDifficultyMap(int32_t map) { return (map >= 206 && map <= 209) || map == 211 || map == 213; }

// A monster the mine level allows as a random boss.
bool IsRandomBoss(int32_t id) {
    // Needs bit 0x40 at +27 and a grade from 0 up to the current mine grade; a missing row gives
    // grade -1 and is never chosen.
    if ((static_cast<uint32_t>(MonsterByte(id, 27)) & kRandomBossBit) == 0) return false;
    const int32_t grade = MonsterGrade(id);
    return grade >= 0 && grade <= static_cast<int32_t>(MINELEVEL_nGrade);
}

// The DROPINFOBASE row of a dead character; -1 when it drops nothing.
int32_t DropRow(const CHARACTER* ch) {
    // NPC 160 uses row 4, and other NPCs drop nothing. Monsters 257 to 259 have fixed rows. Other
    // monsters go by the byte at +3: 1 is row 1, 2 is row 2 or row 8 when a grade is present, 3 to
    // 5 are rows 9 to 11, and anything else is row 0. Other kinds drop nothing.
    if (ch->nKind == CHAR_KIND_NPC) return ch->nDataID == 160 ? 4 : -1;
    if (ch->nKind != CHAR_KIND_MONSTER) return -1;
    switch (ch->nDataID) {
    case 257: return 3;
    case 258: return 5;
    case 259: return 6;
    default: break;
    }
    switch (MonsterByte(ch->nDataID, 3)) {
    case 1: return 1;
    case 2: return MonsterGrade(ch->nDataID) < 0 ? 2 : 8;
    case 3: return 9;
    case 4: return 10;
    case 5: return 11;
    default: return 0;
    }
}

// A party member falls: a corpse while others stand, else the wipe-out (or, inside an event,
// life 1 again).
void DieAsMember(CHARACTER* ch) {
    CHAR_SetSituation(ch, CHAR_SITUATION_DEAD_MEMBER);
    // While others still stand, the fallen member stays as a corpse. If it was the active player,
    // control passes on, by force when the normal switch returns 0. Outside network mode its
    // location is stored with the mercenary system.
    if (PARTY_IsWipeout() == 0) {
        if (ch == PLAYER_pActivePlayer && PARTY_SetNextActivePlayer() == 0) PARTY_SetNextActivePlayerAnyway();
        if ((GAMESTATE_bNetworkMode & 1u) == 0) MERCENARYSYSTEM_SetLocation(ch, MAP_nID, ch->x, ch->y);
        MAPITEMSYSTEM_AddDeadMercenary(ch);
        return;
    }
    // A wipe-out during an event does not end play: the member comes back at 1 life and active.
    if (GAMESTATE_nState == GAMESTATE_EVENT) {
        ch->nLife = 1;
        CHAR_SetSituation(ch, CHAR_SITUATION_ACTIVE);
        return;
    }
    PARTY_nWipeoutX = ch->x;
    PARTY_nWipeoutY = ch->y;
    SOUNDSYSTEM_Play(kWipeoutSound);
    GAMESTATE_SetState(kWipeoutState);
}

// The situations that count frames before they move on.
void CountSituation(CHARACTER* ch) {
    // The counter is 8 bits. Reappearing, vanishing and hiding end after 11 counted frames;
    // reviving ends when the counter reaches the length of animation 1545. Vanishing ends in
    // CHARSYSTEM_Remove rather than a new situation.
    ch->nSituationFrame = static_cast<uint8_t>(ch->nSituationFrame + 1);
    switch (ch->nSituation) {
    case CHAR_SITUATION_REAPPEARING:
        if (ch->nSituationFrame >= kTimedFrames) CHAR_SetSituation(ch, CHAR_SITUATION_ACTIVE);
        break;
    case CHAR_SITUATION_VANISHING:
        if (ch->nSituationFrame >= kTimedFrames) CHARSYSTEM_Remove(ch);
        break;
    case CHAR_SITUATION_HIDING:
        if (ch->nSituationFrame >= kTimedFrames) CHAR_SetSituation(ch, CHAR_SITUATION_HIDDEN);
        break;
    case CHAR_SITUATION_REVIVING:
        if (ch->nSituationFrame >= SNASYS_GetFrameSize(1, kReviveAnimation)) CHAR_SetSituation(ch, CHAR_SITUATION_ACTIVE);
        break;
    default: break;
    }
}
}  // namespace

void CHARSYSTEM_Create() {
    // On allocation failure the pool stays null and the mercenary system is not created; every
    // pool function here then returns early.
    CHARSYSTEM_pPool = static_cast<CHARACTER*>(MEM_Malloc(sizeof(CHARACTER) * CHARSYSTEM_POOL_SIZE));
    if (CHARSYSTEM_pPool == nullptr) return;
    CHARSYSTEM_Initialize();
    MERCENARYSYSTEM_Create();
}

void CHARSYSTEM_Initialize() {
    if (CHARSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        // Every slot is marked free before CHAR_Initialize, so all of them count as unused
        // afterwards.
        CHARSYSTEM_pPool[i].nSituation = CHAR_SITUATION_FREE;
        CHAR_Initialize(&CHARSYSTEM_pPool[i]);
    }
}

// Destroys each used slot in place; unlike CHARSYSTEM_Free, it does not mark the slot free.
void CHARSYSTEM_ClearAll() {
    if (CHARSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        if (Used(CHARSYSTEM_pPool[i])) CHAR_Destroy(&CHARSYSTEM_pPool[i]);
    }
}

// Forgets the pool pointer and clears the hero name and slot; no character is destroyed here.
void CHARSYSTEM_Reset() {
    CHARSYSTEM_pPool = nullptr;
    std::memset(CHARSYSTEM_pHeroName, 0, sizeof CHARSYSTEM_pHeroName);
    CHARSYSTEM_nHeroMercenarySlot = 0;
}

// Linear scan for the first free slot. The slot is initialised and made active; the result is null
// when the pool is missing or full.
CHARACTER* CHARSYSTEM_Allocate() {
    if (CHARSYSTEM_pPool == nullptr) return nullptr;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        if (Used(*ch)) continue;
        CHAR_Initialize(ch);
        ch->nSituation = CHAR_SITUATION_ACTIVE;
        return ch;
    }
    return nullptr;
}

void CHARSYSTEM_Free(CHARACTER* ch) {
    // Freeing a free slot or null does nothing. The slot is marked free before CHAR_Destroy runs.
    if (ch == nullptr || !Used(*ch)) return;
    ch->nSituation = CHAR_SITUATION_FREE;
    CHAR_Destroy(ch);
}

CHARACTER* CHARSYSTEM_Find(int32_t kind, int32_t id) {
    // Outside events, or with id 0, the hero is looked up by its mercenary slot in the pool, else
    // loaded from the active save slot. Inside an event, id 1 is the main player and id 2 the
    // active player. Any other id falls through to the pool search by kind and data id.
    if (kind == CHAR_KIND_HERO) {
        if (GAMESTATE_nState != GAMESTATE_EVENT || id == 0) {
            CHARACTER* hero = CHARSYSTEM_FindAsMercenarySlot(CHARSYSTEM_nHeroMercenarySlot);
            if (hero != nullptr) return hero;
            return SAVE_LoadCharacterEx(GAMEINFO_nActiveSlot, CHARSYSTEM_nHeroMercenarySlot);
        }
        if (id == 1) return PLAYER_pMainPlayer;
        if (id == 2) return PLAYER_pActivePlayer;
    }
    if (CHARSYSTEM_pPool == nullptr) return nullptr;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        if (Used(*ch) && ch->nKind == kind && ch->nDataID == id) return ch;
    }
    return nullptr;
}

// Exact pixel match; the first used slot in pool order wins.
CHARACTER* CHARSYSTEM_FindByLocation(int32_t x, int32_t y) {
    if (CHARSYSTEM_pPool == nullptr) return nullptr;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        if (Used(*ch) && ch->x == x && ch->y == y) return ch;
    }
    return nullptr;
}

CHARACTER* CHARSYSTEM_FindAsMercenarySlot(int32_t slot) {
    if (CHARSYSTEM_pPool == nullptr) return nullptr;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        if (Used(*ch) && ch->nMercenarySlot == slot) return ch;
    }
    return nullptr;
}

void CHARSYSTEM_RemoveMap() {
    if (CHARSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        if (!Used(*ch)) continue;
        // On leaving a map, characters with no mercenary slot, or with slot index
        // MERCENARYSYSTEM_nSlotCount, are freed outright. Mercenaries outside the party are
        // parked, and party members stay as they are. Free is used here, so ForgetMe does not run
        // for these.
        if (ch->nMercenarySlot < 0 || ch->nMercenarySlot == MERCENARYSYSTEM_nSlotCount) {
            CHARSYSTEM_Free(ch);
        } else if (!PARTY_IsMember(ch)) {
            CHAR_SetSituation(ch, CHAR_SITUATION_PARKED);
        }
    }
}

void CHARSYSTEM_RemoveAsSave() {
    if (CHARSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        // Only parked mercenaries outside the party pass through CHARSYSTEM_Remove. Those with
        // slot MERCENARYSYSTEM_nSlotCount are freed there, and the others are parked again after
        // their references are dropped.
        if (ch->nSituation != CHAR_SITUATION_PARKED || ch->nMercenarySlot < 0 || PARTY_IsMember(ch)) continue;
        CHARSYSTEM_Remove(ch);
    }
}

CHARACTER* CHARSYSTEM_Produce(int32_t kind, int32_t id) {
    CHARACTER* ch = CHARSYSTEM_Allocate();
    if (ch == nullptr) return nullptr;
    // Kind is set before the per-kind setup because ApplyNPCInfo checks it. An unknown kind gets
    // only the default info.
    ch->nKind = static_cast<int8_t>(kind);
    switch (kind) {
    case CHAR_KIND_HERO: ProduceHero(ch, id); break;
    case CHAR_KIND_MONSTER: ProduceMonster(ch, id); break;
    case CHAR_KIND_NPC: ProduceNPC(ch, id); break;
    default: break;
    }
    CHAR_SetDefaultInfo(ch);
    // Life and mana start full, read after the per-kind setup and default info have set the
    // attributes.
    ch->nLife = CHAR_GetAttr(ch, CHAR_ATTR_MAX_LIFE);
    ch->nMana = CHAR_GetAttr(ch, CHAR_ATTR_MAX_MANA);
    if (GAMESTATE_nState == GAMESTATE_EVENT) ch->nControl = CHAR_CONTROL_EVENT;
    return ch;
}

int32_t CHARSYSTEM_GetMonsterLevel(int32_t monster, int32_t map) {
    // Map 206 and monsters 383 to 385 match the main player's level when there is one. Monsters
    // 257 to 259 take the map row's byte at +5, and all others take their own row's byte at +2. A
    // missing row gives 1.
    if ((map == 206 || (monster >= 383 && monster <= 385)) && PLAYER_pMainPlayer != nullptr) {
        return PLAYER_pMainPlayer->nLevel;
    }
    if (monster >= 257 && monster <= 259) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MAPINFOBASE, map, kMapRow);
        return row != nullptr ? static_cast<int32_t>(MEM_ReadUint8(row + 5)) : 1;
    }
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, monster, kMonsterRow);
    return row != nullptr ? static_cast<int32_t>(MEM_ReadUint8(row + 2)) : 1;
}

bool CHARSYSTEM_ApplyNPCInfo(CHARACTER* npc) {
    if (npc == nullptr || npc->nKind != CHAR_KIND_NPC) return false;
    int32_t level = 1;
    bool learned = false;
    // Scans NPCABILITYBASE from row 0 until the first missing row and applies each row whose
    // uint16 at +0 equals the NPC's data id. The byte at +2 picks the kind, +3 is the parameter
    // and the uint16 at +4 is the value.
    for (int32_t r = 0;; ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_NPCABILITYBASE, r, kAbilityRow);
        if (row == nullptr) break;
        if (static_cast<int32_t>(MEM_ReadUint16(row)) != npc->nDataID) continue;
        const int32_t param = static_cast<int32_t>(MEM_ReadUint8(row + 3));
        const int32_t value = static_cast<int32_t>(MEM_ReadUint16(row + 4));
        switch (MEM_ReadUint8(row + 2)) {
        case 0:
            npc->nClass = static_cast<int8_t>(param);
            level = value;
            break;
        case 1:
            // Only the six stats take a bonus.
            if (param < CHAR_STAT_COUNT) CHAR_SetStatBase(npc, param, npc->pStatBase[param] + value);
            break;
        // Equips item id value in slot param; an out-of-range slot sends the new item back to the
        // pool.
        case 2: EquipNewItem(npc, value, param); break;
        case 3: {
            // An act with a training row opens its skill slot; any act is learned at a level
            // above 0, trainable or not (the companions' own skills have no training row).
            const uint8_t* act = EXCELDATA_GetRowSized(EXCELDATA_ACTDATABASE, param, kActRow);
            const int32_t train = act != nullptr ? MEM_ReadInt8(act + 22) : -1;
            const uint8_t* trainRow =
                train == -1 ? nullptr : EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, train, kTrainRow);
            if (trainRow != nullptr) CHAR_SetSkillOpenOn(npc, static_cast<int32_t>(MEM_ReadUint8(trainRow + 8)));
            if (value > 0 && CHAR_LearnAction(npc, param, value)) learned = true;
            break;
        }
        default: break;
        }
    }
    // Set after all rows, so the last kind-0 row decides the level, and with none it is 1.
    CHAR_SetLevel(npc, level);
    // The default attack is rebuilt only when some act was learned here.
    if (learned) CHAR_MakeDefaultAttack(npc);
    return true;
}

void CHARSYSTEM_Process() {
    for (int32_t i = 0; i < 6; ++i) {
        // Refreshes six shortcut slots each frame, starting at PLAYER_nShortcutIndex and wrapping
        // at PLAYER_SHORTCUT_COUNT.
        const int32_t slot = (PLAYER_nShortcutIndex + i) % PLAYER_SHORTCUT_COUNT;
        if (PLAYER_ShortcutBar[slot].nType != 0) SHORTCUT_ResetState(&PLAYER_ShortcutBar[slot]);
    }
    int32_t left = 0, top = 0, right = static_cast<int32_t>(MAP_nW) * 16 - 1, bottom = static_cast<int32_t>(MAP_nH) * 16 - 1;
    // Outside play the window is the whole map. In play it is the visible tiles widened by 6 and
    // clamped to the map, at 16 pixels a tile. With display tiles 3 to 20 on a 40-tile map, x runs
    // from 0 to 416.
    if (GAMESTATE_nState == GAMESTATE_PLAY) {
        left = (MAP_nDisplayBTX - kViewMargin > 0 ? MAP_nDisplayBTX - kViewMargin : 0) * 16;
        top = (MAP_nDisplayBTY - kViewMargin > 0 ? MAP_nDisplayBTY - kViewMargin : 0) * 16;
        const int32_t w = static_cast<int32_t>(MAP_nW), h = static_cast<int32_t>(MAP_nH);
        right = (MAP_nDisplayETX + kViewMargin < w ? MAP_nDisplayETX + kViewMargin : w) * 16;
        bottom = (MAP_nDisplayETY + kViewMargin < h ? MAP_nDisplayETY + kViewMargin : h) * 16;
    }
    for (int32_t i = 0; CHARSYSTEM_pPool != nullptr && i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        switch (ch->nSituation) {
        case CHAR_SITUATION_ACTIVE:
            // Active characters outside the window are not processed at all this frame; dying and
            // timed situations run wherever the character is.
            if (ch->x >= left && ch->x <= right && ch->y >= top && ch->y <= bottom) CHAR_Process(ch);
            break;
        case CHAR_SITUATION_DYING: CHAR_ProcessDying(ch); break;
        case CHAR_SITUATION_REAPPEARING:
        case CHAR_SITUATION_VANISHING:
        case CHAR_SITUATION_HIDING:
        case CHAR_SITUATION_REVIVING: CountSituation(ch); break;
        default: break;
        }
    }
    // Runs once the global counter passes the tick: after running at count 100 the next tick is
    // 130, so the next run is at count 131.
    if (CHECKTIME_nLifeTick < g_nGlobalCoolTimeCount) {
        CHARSYSTEM_ProcessAttributeRegen();
        CHECKTIME_nLifeTick = g_nGlobalCoolTimeCount + kSlowTick;
        HATESYSTEM_Process();
    }
    PLAYER_ProcessHate();
    SOUNDSYSTEM_PlayReserved();
}

void CHARSYSTEM_ProcessAttributeRegen() {
    if (CHARSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        // Only active characters regenerate; dying, parked and hidden ones do not.
        if (ch->nSituation != CHAR_SITUATION_ACTIVE) continue;
        CHAR_AddLife(ch, CHAR_GetAttr(ch, 23));
        CHAR_AddMana(ch, CHAR_GetAttr(ch, 24));
    }
}

void CHARSYSTEM_Remove(CHARACTER* ch) {
    if (ch == nullptr) return;
    // References are dropped first, so no other character keeps a target pointer to a slot that is
    // freed or parked.
    CHARSYSTEM_ForgetMe(ch);
    // Characters with a real mercenary slot are parked to be kept; others, including slot
    // MERCENARYSYSTEM_nSlotCount, are freed.
    if (ch->nMercenarySlot >= 0 && ch->nMercenarySlot != MERCENARYSYSTEM_nSlotCount) {
        CHAR_SetSituation(ch, CHAR_SITUATION_PARKED);
    } else {
        CHARSYSTEM_Free(ch);
    }
}

void CHARSYSTEM_RemoveByID(int32_t kind, int32_t id) {
    if (CHARSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        // Removes every match, not only the first.
        if (Used(*ch) && ch->nKind == kind && ch->nDataID == id) CHARSYSTEM_Remove(ch);
    }
}

CHARACTER* CHARSYSTEM_Change(CHARACTER* old, int32_t kind, int32_t id) {
    if (old == nullptr) return nullptr;
    // The replacement is produced before the old one is removed. With a full pool the old
    // character stays and null is returned.
    CHARACTER* ch = CHARSYSTEM_Produce(kind, id);
    if (ch == nullptr) return nullptr;
    ch->x = old->x;
    ch->y = old->y;
    CHARSYSTEM_Remove(old);
    CHAR_UpdateInfoState(ch);
    return ch;
}

void CHARSYSTEM_ForgetMe(CHARACTER* ch) {
    HATESYSTEM_RemoveCharacter(ch);
    CHARSYSTEM_ForgetMeAsTarget(ch, false);
}

// With onlyHostile set, only characters hostile to ch drop it, and the gaze target is cleared only
// when ch is hostile to the main player. The nearby NPC is always cleared. A party member that
// loses ch as its target also has bit 2 of nFlags cleared.
void CHARSYSTEM_ForgetMeAsTarget(CHARACTER* ch, bool onlyHostile) {
    if (ch == nullptr) return;
    if (PLAYER_pNearNPC == ch) PLAYER_pNearNPC = nullptr;
    if (PLAYER_pGazeTarget == ch && (!onlyHostile || CHAR_IsHostile(ch, PLAYER_pMainPlayer))) PLAYER_pGazeTarget = nullptr;
    if (CHARSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* r = &CHARSYSTEM_pPool[i];
        if (r == ch || !Used(*r)) continue;
        if (onlyHostile && !CHAR_IsHostile(r, ch)) continue;
        if (r->pTarget == ch) {
            CHAR_SetTarget(r, nullptr);
            if ((r->nFlags & 4u) != 0 && PARTY_IsMember(r)) r->nFlags = static_cast<uint8_t>(r->nFlags & ~4u);
        }
        if (r->pNextTarget == ch) {
            // A queued act on ch is replaced by act 0 with no target, rather than being run at a
            // vanished character.
            r->pNextAction = CHAR_FindAction(r, 0);
            r->pNextTarget = nullptr;
        }
    }
}

void CHARSYSTEM_ResetInfoState() {
    if (GAMESTATE_nState == GAMESTATE_EVENT || CHARSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        // Zero marks an NPC's marker as stale; CHAR_GetInfoState rebuilds it on the next read.
        // This is skipped during events.
        if (ch->nSituation == CHAR_SITUATION_ACTIVE && ch->nKind == CHAR_KIND_NPC) ch->nInfoState = 0;
    }
}

int32_t CHAR_GetInfoState(CHARACTER* ch) {
    if (ch == nullptr) return 0;
    if (ch->nInfoState == 0) CHAR_UpdateInfoState(ch);
    return ch->nInfoState;
}

int32_t CHARSYSTEM_GetInfoStateFromQuest(int32_t npc, int32_t quest) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTINFOBASE, quest, kQuestRow);
    if (row == nullptr) return CHAR_INFO_NONE;
    // With no quest state array every quest reads as state 0. In state 0 the giver shows an open
    // marker, but only when the quest can begin and is not quest 297. In state 1 the reporter
    // shows busy, and in state 2 done.
    const int32_t state = QUESTSYSTEM_pState != nullptr ? QUESTSYSTEM_pState[quest] : 0;
    const int32_t giver = MEM_ReadInt16(row + 4), reporter = MEM_ReadInt16(row + 6);
    switch (state) {
    case 0:
        if (giver == npc && quest != kNeverOffered && QUESTSYSTEM_IsReadyToBegin(quest)) return CHAR_INFO_QUEST_OPEN;
        break;
    case 1:
        if (reporter == npc) return CHAR_INFO_QUEST_BUSY;
        break;
    case 2:
        if (reporter == npc) return CHAR_INFO_QUEST_DONE;
        break;
    default: break;
    }
    return CHAR_INFO_NONE;
}

int32_t CHARSYSTEM_FindPortrait(int32_t kind, int32_t id) {
    // Linear scan until the first missing row; the byte at +0 is the kind and the uint16 at +1 the
    // id. The result is -1 when no row matches.
    for (int32_t r = 0;; ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_PORTRAITBASE, r, kPortraitRow);
        if (row == nullptr) return -1;
        if (static_cast<int32_t>(MEM_ReadUint8(row)) == kind && static_cast<int32_t>(MEM_ReadUint16(row + 1)) == id) return r;
    }
}

void CHARSYSTEM_CreateSkillOpen(CHARACTER* ch) {
    if (ch == nullptr) return;
    // step is 100 divided by a roll of 2 to 10, plus 1; a roll of 4 gives 26. Each trainable slot
    // is opened when a 1 to 99 roll is under the threshold, which then drops by step, floored at
    // 0. Otherwise the slot is closed and the threshold rises by step, so runs of one kind tend to
    // break.
    const int32_t step = 100 / MATH_GetRandom(2, 10) + 1;
    int32_t threshold = step;
    for (int32_t slot = 0; slot < kSkillSlots; ++slot) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, ACTSYSTEM_FindTrainID(ch->nClass, slot), kTrainRow);
        // Slots without a training row, or whose byte at +6 is 0, are left as they were.
        if (row == nullptr || MEM_ReadUint8(row + 6) == 0) continue;
        if (MATH_GetRandom(1, 99) < threshold) {
            CHAR_SetSkillOpenOn(ch, slot);
            threshold = threshold - step > 0 ? threshold - step : 0;
        } else {
            CHAR_SetSkillOpenOff(ch, slot);
            threshold += step;
        }
    }
}

void CHARSYSTEM_LoadResourceAll() {}

void CHARSYSTEM_Die(CHARACTER* ch) {
    if (ch == nullptr) return;
    // Buffs, states and attribute caches are cleared for every death, before the party branch.
    CHAR_RemoveBuffAll(ch);
    CHAR_RemoveStateAll(ch);
    CHAR_ResetAttrUpdatedAll(ch);
    // A party member's death stops in DieAsMember: there is no experience, drop, quest or event
    // trigger, and it is not removed.
    if (PARTY_IsMember(ch)) {
        DieAsMember(ch);
        return;
    }
    if (!(ch->nKind == CHAR_KIND_MONSTER && ch->nDataID == kNoExperienceMonster)) PARTY_AddExperience(ch);
    if (!MapForbidsDrops() && !(ch->nKind == CHAR_KIND_MONSTER && (MonsterByte(ch->nDataID, 27) & kNoItemsBit) != 0)) {
        CHARSYSTEM_DropItem(ch);
    }
    // The quest event gets the data id and the position packed with x in the high 16 bits and y in
    // the low 16 bits.
    QUESTSYSTEM_OnEvent(1, ch->nDataID, static_cast<uint32_t>(static_cast<uint16_t>(ch->y)) |
                                            static_cast<uint32_t>(static_cast<uint16_t>(ch->x)) << 16);
    EVTSYSTEM_nObjectType = ch->nKind;
    EVTSYSTEM_nObjectID = static_cast<int16_t>(ch->nDataID);
    EVTSYSTEM_DoCheckAllEvent(kDeathTrigger);
    GENSYSTEM_Reset(0, ch);
    // Removal comes last, after the quest, event and generator calls have read the character.
    CHARSYSTEM_Remove(ch);
}

bool CHARSYSTEM_Revive(CHARACTER* ch, int32_t x, int32_t y, int32_t percent) {
    if (ch == nullptr) return false;
    CHAR_SetSituation(ch, CHAR_SITUATION_ACTIVE);
    ch->x = static_cast<int16_t>(x);
    ch->y = static_cast<int16_t>(y);
    // At least 1 life: a revival to 0 would fall again on its first frame.
    ch->nLife = static_cast<int32_t>(
        std::max<int64_t>(int64_t{CHAR_GetAttr(ch, CHAR_ATTR_MAX_LIFE)} * percent / 100, 1));
    ch->nMana = static_cast<int32_t>(int64_t{CHAR_GetAttr(ch, CHAR_ATTR_MAX_MANA)} * percent / 100);
    CHAR_InitCoolTime(ch);
    CHAR_SetActionID(ch, 0, nullptr);
    // The dead mercenary's entries are cleared from both the inventory and the map.
    INVEN_RemoveDeadMercenary(ch->nMercenarySlot);
    MAPITEMSYSTEM_RemoveDeadMercenary(ch->nMercenarySlot);
    CHAR_RemoveBuffAll(ch);
    CHAR_RemoveStateAll(ch);
    CHAR_ResetAttrUpdatedAll(ch);
    return true;
}

void CHARSYSTEM_DropItem(CHARACTER* ch) {
    if (ch == nullptr) return;
    const int32_t dropRow = DropRow(ch);
    // Five uint16 chances per row, in the order of the drop enum.
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_DROPINFOBASE, dropRow, kDropChances * 2);
    if (row == nullptr) return;
    const int64_t bonus = PARTY_GetItemChance();
    const int32_t rank = ch->nKind == CHAR_KIND_MONSTER ? MonsterByte(ch->nDataID, 3) : -1;
    for (int32_t k = 0; k < kDropChances; ++k) {
        int64_t chance = MEM_ReadUint16(row + 2 * k);
        if (k == kDropMoney && rank >= 3 && rank <= 5) chance = 0;
        // Chances are out of 10000, scaled by (bonus + 1000) / 1000: chance 500 with bonus 200
        // becomes 600, and a 1 to 9999 roll under 600 drops. Each kind rolls on its own, so one
        // death can drop several items. Monsters of rank 3 to 5 never drop money.
        if (chance <= 0 || MATH_GetRandom(1, 9999) >= chance * (bonus + 1000) / 1000) continue;
        ITEM* item = nullptr;
        switch (k) {
        case kDropMoney: item = ITEMSYSTEM_MakeMoney(static_cast<uint32_t>(MONSYSTEM_GetMoney(ch))); break;
        case kDropEquip:
            item = ITEMSYSTEM_MakeEquip(ch->nLevel);
            if (item != nullptr) {
                ITEMSYSTEM_ApplyGrade(item, 0);
                ITEMSYSTEM_ApplyBroken(item);
            }
            break;
        case kDropMisc: item = ITEMSYSTEM_MakeMisc(dropRow, ch->nLevel); break;
        case kDropUnique: item = ITEMSYSTEM_MakeUnique(ch->nLevel); break;
        default: item = ITEMSYSTEM_MakeFixedItem(ch->nDataID); break;
        }
        // A failed creation is skipped; the other rolls still happen.
        MAPITEMSYSTEM_Add(item, ch->x, ch->y);
    }
    // Mine extras are rolled after the normal drops on every difficulty map.
    if (IsDifficultyMap(MAP_nID)) CHARSYSTEM_DropItemInMine(ch);
}

void CHARSYSTEM_DropItemInMine(CHARACTER* ch) {
    if (ch == nullptr) return;
    const int32_t values[2] = {ch->nLevel, MINELEVEL_nGrade};
    // Both formulas take the dead character's level and the mine grade. The ticket roll happens
    // only on maps 206 to 209.
    if (MAP_nID >= 206 && MAP_nID <= 209 && MATH_GetRandom(1, 99) < EXPRESSBASE_Calculate(kMineTicketFormula, values, 2)) {
        MAPITEMSYSTEM_Add(ITEMSYSTEM_CreateItem(kMineTicketItem), ch->x, ch->y);
    }
    if (MATH_GetRandom(1, 99) >= EXPRESSBASE_Calculate(kMineExtraFormula, values, 2)) return;
    // A 0 to 100 roll picks the extra item: 0 to 49 gives 645, 50 to 64 gives 861, 65 to 79 gives
    // 862, 80 to 94 gives 863, and 95 to 100 gives nothing.
    const int32_t r = MATH_GetRandom(0, 100);
    uint32_t id = 0;
    if (r < 50) {
        id = 645;
    } else if (r < 65) {
        id = 861;
    } else if (r < 80) {
        id = 862;
    } else if (r < 95) {
        id = 863;
    } else {
        return;
    }
    MAPITEMSYSTEM_Add(ITEMSYSTEM_CreateItem(id), ch->x, ch->y);
}

CHARACTER* CHARSYSTEM_ProduceRandomBoss() {
    int32_t count = 0;
    // Two passes: count the eligible monsters, pick r uniformly, then walk to the r-th. With
    // eligible ids 10, 40 and 77, r = 1 produces 40.
    for (int32_t id = 0; id < MONDATABASE_nRecordCount; ++id) count += IsRandomBoss(id) ? 1 : 0;
    if (count == 0) return nullptr;
    int32_t r = MATH_GetRandom(0, count - 1);
    for (int32_t id = 0; id < MONDATABASE_nRecordCount; ++id) {
        if (!IsRandomBoss(id)) continue;
        if (r-- == 0) return CHARSYSTEM_Produce(CHAR_KIND_MONSTER, id);
    }
    return nullptr;
}

void CHARSYSTEM_ResetAttributeAsParty() {
    if (CHARSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        if (ch->nSituation != CHAR_SITUATION_ACTIVE || ch->nKind != CHAR_KIND_MONSTER) continue;
        const int64_t maximum = ch->pAttr[CHAR_ATTR_MAX_LIFE];
        // The life share in percent is kept before the caches are reset, clamped to 1 to 100; a
        // max life of 0 gives 1.
        const int64_t share = std::clamp<int64_t>(maximum != 0 ? int64_t{ch->nLife} * 100 / maximum : 0, 1, 100);
        CHAR_ResetAttrUpdated(ch, CHAR_ATTR_MAX_DAMAGE);
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, ch->nDataID, 4);
        // Monsters whose byte at +3 is 2 get only their max damage reset; their max life and life
        // stay.
        if (row != nullptr && MEM_ReadUint8(row + 3) == 2) continue;
        CHAR_ResetAttrUpdated(ch, CHAR_ATTR_MAX_LIFE);
        // Life is rescaled to the new max, at least 1: 300 of 400 is 75%, and a new max of 600
        // gives 450.
        ch->nLife = static_cast<int32_t>(std::max<int64_t>(int64_t{CHAR_GetAttr(ch, CHAR_ATTR_MAX_LIFE)} * share / 100, 1));
    }
}
