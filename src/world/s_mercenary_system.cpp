/*
 * Keeps the party roster of 17 entries: slot 0 for the hero, slots 1 to 15 for mercenaries, and
 * entry 16 as the wait room for one newbie. A seal becomes a character through ProduceCharacter,
 * which picks the NPC for the seal's class (ProduceOfClass) and then sets its level, skills and
 * rolled stats (Develop). UseItem hires that character at once. MakeNewbie instead parks it in the
 * wait room and saves, and LoadNewbie and JoinNewbie later read it back from the save and take it
 * on. Create must run before the rest, since Entry and most functions return early while the slot
 * list is null.
 */
#include "world/s_mercenary_system.h"

#include <cstring>

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_move.h"
#include "character/s_character_stat.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_game.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_dice.h"
#include "gamestate/state_game.h"
#include "ui/s_ui.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "world/s_quest.h"

// Index 0 is the hero, 1 to 15 are mercenaries and 16 (the slot count) is the wait room; it stays
// null until Create.
MERCENARYSLOT* MERCENARYSYSTEM_pSlotList;
// Holds 16 before Create runs, so the bounds checks that use it already match the layout that
// Create sets up.
int8_t MERCENARYSYSTEM_nSlotCount = 16;
uint8_t MERCENARYSYSTEM_bEventBlock;
// One entry per party place; -1 means the place was empty when the event began.
int8_t MERCENARYSYSTEM_nEventBlockSlot[3] = {-1, -1, -1};

namespace {

// Create allocates kSlots + 1 entries, so that the wait room sits just past the last slot.
constexpr int32_t kSlots = 16;
constexpr int32_t kNpcRow = 3;               // NPCINFOBASE bytes read: the flags at +2
constexpr uint8_t kHiredFlag = 0x08;         // NPCINFOBASE +2: a hired mercenary NPC
constexpr int32_t kBlessedThreshold = 24;    // CONSTBASE rows
constexpr int32_t kBlessedSkillPoints = 25;
// The item data id of the only seal whose newbie may be blessed (see MakeNewbie).
constexpr uint32_t kNewbieBlessedSeal = 857;
constexpr int32_t kMsgFailed = 8, kMsgTooMany = 78;  // TEXTDATABASE rows
constexpr int32_t kSymbolJoined = 112;               // SYMBOLBASE row of the new member's greeting
constexpr int32_t kHireQuest = 12;
constexpr int16_t kNewbieX = 168, kNewbieY = 200;
constexpr int32_t kMaxClass = 5;
// NPC data ids indexed by class 0 to 5, so a class outside that range must be refused before it is
// looked up here.
constexpr uint16_t kOrdinaryNpc[kMaxClass + 1] = {323, 324, 436, 437, 438, 439};
// A blessed NPC is its class's id here or the next id, so 493 to 504 cover every pair; for example
// class 2 gives 497 or 498.
constexpr uint16_t kBlessedNpc[kMaxClass + 1] = {493, 495, 497, 499, 501, 503};
constexpr uint16_t kFirstBlessed = 493, kLastBlessed = 504;
constexpr uint8_t kBubbleFrames = 10;

// Accepts an index equal to the slot count so that the wait-room entry can be reached; gives null
// before Create.
MERCENARYSLOT* Entry(int32_t index) {
    if (MERCENARYSYSTEM_pSlotList == nullptr || index < 0 || index > MERCENARYSYSTEM_nSlotCount) return nullptr;
    return &MERCENARYSYSTEM_pSlotList[index];
}

// Sets the used bit and all three mark bits and clears the fixed bit; the map, position and facing
// of the entry are left as they were.
void Fill(MERCENARYSLOT* s, int32_t kind, int32_t id, int32_t cls) {
    s->nKind = static_cast<uint8_t>(kind);
    s->nDataID = static_cast<uint16_t>(id);
    s->nClass = static_cast<uint8_t>(cls);
    s->nFlags = static_cast<uint8_t>((s->nFlags & ~(MERCENARYSLOT_FIXED | MERCENARYSLOT_MARK)) | MERCENARYSLOT_USED |
                                     MERCENARYSLOT_MARK);
}

// Reads the row's first 3 bytes and tests bit 3 of the byte at +2; a missing row counts as not
// hired.
bool IsHiredNpc(int32_t id) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_NPCINFOBASE, id, kNpcRow);
    return row != nullptr && (MEM_ReadUint8(row + 2) & kHiredFlag) != 0;
}

void Message(int32_t row) { POPUPMSG_CreateOKFromTextData(row, POPUPMSG_DISPLAY_PLAIN, nullptr, 0); }

// A roll of 1-99 below the blessed threshold.
bool RollBlessed() { return MATH_GetRandom(1, 99) < CONSTBASE_GetValue(kBlessedThreshold); }

// The class sits in the seal value's low byte; for example a value of 0x0103 gives class 3.
int32_t SealClass(const ITEM* seal) { return static_cast<int32_t>(seal->nValue & 0xFFu); }

// Adds 0 or 1 to the blessed id at random, so each class has two blessed NPCs; cls must already
// lie in 0 to 5.
uint16_t NpcOfClass(int32_t cls, bool blessed) {
    return blessed ? static_cast<uint16_t>(kBlessedNpc[cls] + MATH_GetRandom(0, 1)) : kOrdinaryNpc[cls];
}

// Level, skills and stats of a new mercenary. The rolled stats replace those of its production
// only when the roll succeeded: a failed roll leaves other values in the dice.
void Develop(CHARACTER* ch, bool blessed) {
    // New mercenaries match the main player's level, or level 1 when there is no main player. For
    // a blessed NPC at level 10 with the constant at 5, every skill is opened, it gets 15 skill
    // points and dice kind 2 is rolled.
    const CHARACTER* hero = PLAYER_pMainPlayer;
    const int32_t level = hero != nullptr ? hero->nLevel : 1;
    CHAR_SetLevel(ch, level);
    int32_t kind = 0;
    if (blessed) {
        ch->nSkillOpen = 0xFFFF;
        ch->nSkillPoint = static_cast<uint8_t>(level + CONSTBASE_GetValue(kBlessedSkillPoints));
        kind = 2;
    } else {
        CHARSYSTEM_CreateSkillOpen(ch);
        ch->nSkillPoint = static_cast<uint8_t>(level);
    }
    // When the roll fails, the base stats the character got when it was produced stay in place.
    if (STATUSDICE_Roll(ch->nClass, kind) == 0) return;
    for (int32_t s = 0; s < CHAR_STAT_COUNT; ++s) CHAR_SetStatBase(ch, s, STATUSDICE_nStatus[s]);
}

// Produces the NPC of a class, or null.
CHARACTER* ProduceOfClass(int32_t cls, bool blessed) {
    // Refuses a class outside 0 to 5 before the NPC tables are indexed.
    if (cls < 0 || cls > kMaxClass) return nullptr;
    CHARACTER* ch = CHARSYSTEM_Produce(CHAR_KIND_NPC, NpcOfClass(cls, blessed));
    if (ch == nullptr) return nullptr;
    // The class is overwritten so that later slot checks (SetLocation) and the dice roll use the
    // seal's class.
    ch->nClass = static_cast<int8_t>(cls);
    return ch;
}

void AdvanceHireQuest() {
    // Does nothing when quest state is not loaded or the quest index lies past the record count.
    if (QUESTSYSTEM_pState == nullptr || kHireQuest >= QUESTINFOBASE_nRecordCount) return;
    // Moves the quest on only from state 1 to state 2, so repeated hires do not change it again.
    if (QUESTSYSTEM_pState[kHireQuest] == 1) QUESTSYSTEM_ChangeQuestState(kHireQuest, 2);
}

// Takes a member out of its place without asking whether someone else stands, and off the map.
void TakeOut(int32_t place) {
    // Resets PARTY_nSize to 0 on every call; the event-block functions call this for every place
    // in turn.
    CHARACTER* ch = PARTY_pChar[place];
    if (ch == nullptr) return;
    PARTY_pChar[place] = nullptr;
    PARTY_nSize = 0;
    // Clears the active player when it is this member, so no pointer is left to a character that
    // has been taken off the map.
    if (PLAYER_pActivePlayer == ch) PLAYER_pActivePlayer = nullptr;
    CHARSYSTEM_Remove(ch);
}

}  // namespace

int32_t MERCENARYSYSTEM_Create() {
    // 17 zeroed entries, after which Initialize writes the mark bits; on failure the list stays
    // null and the other functions return early.
    const uint32_t bytes = sizeof(MERCENARYSLOT) * (kSlots + 1);
    MERCENARYSYSTEM_pSlotList = static_cast<MERCENARYSLOT*>(MEM_Malloc(bytes));
    if (MERCENARYSYSTEM_pSlotList == nullptr) return 0;
    std::memset(MERCENARYSYSTEM_pSlotList, 0, bytes);
    MERCENARYSYSTEM_nSlotCount = kSlots;
    MERCENARYSYSTEM_Initialize();
    return 1;
}

void MERCENARYSYSTEM_Initialize() {
    if (MERCENARYSYSTEM_pSlotList != nullptr) {
        // Uses <= so that the wait-room entry is cleared along with the 16 slots.
        for (int32_t i = 0; i <= MERCENARYSYSTEM_nSlotCount; ++i) MERCENARYSLOT_Initialize(&MERCENARYSYSTEM_pSlotList[i]);
    }
    MERCENARYSYSTEM_bEventBlock = 0;
    for (int8_t& s : MERCENARYSYSTEM_nEventBlockSlot) s = -1;
}

void MERCENARYSLOT_Initialize(MERCENARYSLOT* slot) {
    if (slot == nullptr) return;
    slot->nFlags = static_cast<uint8_t>((slot->nFlags & ~(MERCENARYSLOT_USED | MERCENARYSLOT_FIXED | MERCENARYSLOT_MARK)) |
                                        MERCENARYSLOT_MARK);
}

int32_t MERCENARYSYSTEM_Set(int32_t slot, int32_t kind, int32_t id, int32_t cls) {
    // Only 0 to 15: MakeNewbie writes the wait-room entry directly through Fill instead.
    if (slot < 0 || slot >= MERCENARYSYSTEM_nSlotCount) return 0;
    MERCENARYSLOT* s = Entry(slot);
    if (s == nullptr) return 0;
    Fill(s, kind, id, cls);
    return 1;
}

int32_t MERCENARYSYSTEM_GetMercenaryNPCCount() {
    if (MERCENARYSYSTEM_pSlotList == nullptr) return 0;
    int32_t n = 0;
    // Starts at 1 and stops before the slot count, so neither the hero's slot 0 nor the wait room
    // is counted.
    for (int32_t i = 1; i < MERCENARYSYSTEM_nSlotCount; ++i) {
        const MERCENARYSLOT& s = MERCENARYSYSTEM_pSlotList[i];
        if ((s.nFlags & MERCENARYSLOT_USED) != 0 && s.nKind == CHAR_KIND_NPC && IsHiredNpc(s.nDataID)) ++n;
    }
    return n;
}

int32_t MERCENARYSYSTEM_Allocate(int32_t kind, int32_t id) {
    // The hero always gets slot 0, without a check of whether that slot is already used.
    if (kind == CHAR_KIND_HERO) return 0;
    if (kind != CHAR_KIND_NPC || MERCENARYSYSTEM_pSlotList == nullptr) return -1;
    // Only NPCs flagged as hired are held to the cap; other NPCs take any free slot.
    if (IsHiredNpc(id) && MERCENARYSYSTEM_GetMercenaryNPCCount() > MERCENARYSYSTEM_MAX_HIRED) return -1;
    for (int32_t i = 1; i < MERCENARYSYSTEM_nSlotCount; ++i) {
        if ((MERCENARYSYSTEM_pSlotList[i].nFlags & MERCENARYSLOT_USED) == 0) return i;
    }
    return -1;
}

int32_t MERCENARYSYSTEM_AddCharacter(CHARACTER* ch) {
    if (ch == nullptr || MERCENARYSYSTEM_pSlotList == nullptr) return 0;
    // Accepts a character with no slot (-1) or the wait-room newbie, whose slot MakeNewbie set to
    // the slot count.
    if (ch->nMercenarySlot != -1 && ch->nMercenarySlot != MERCENARYSYSTEM_nSlotCount) return 0;
    const int32_t slot = MERCENARYSYSTEM_Allocate(ch->nKind, ch->nDataID);
    if (slot < 0 || !MERCENARYSYSTEM_Set(slot, ch->nKind, ch->nDataID, ch->nClass)) return 0;
    ch->nMercenarySlot = static_cast<int8_t>(slot);
    MERCENARYSLOT& s = MERCENARYSYSTEM_pSlotList[slot];
    // The main player and special NPCs are fixed members; any other holder has the bit cleared.
    if (ch == PLAYER_pMainPlayer || CHAR_IsSpecialNPC(ch)) {
        s.nFlags = static_cast<uint8_t>(s.nFlags | MERCENARYSLOT_FIXED);
    } else {
        s.nFlags = static_cast<uint8_t>(s.nFlags & ~MERCENARYSLOT_FIXED);
    }
    return 1;
}

int32_t MERCENARYSYSTEM_IsWaitRoomFull() {
    const MERCENARYSLOT* s = Entry(MERCENARYSYSTEM_nSlotCount);
    return s != nullptr && (s->nFlags & MERCENARYSLOT_USED) != 0 ? 1 : 0;
}

int32_t MERCENARYSYSTEM_IsInMercenaryManager(int32_t slot) { return slot >= 1 && slot < MERCENARYSYSTEM_nSlotCount ? 1 : 0; }

int32_t MERCENARYSYSTEM_IsBlessed(int32_t kind, int32_t id) {
    return kind == CHAR_KIND_NPC && id >= kFirstBlessed && id <= kLastBlessed ? 1 : 0;
}

CHARACTER* MERCENARYSYSTEM_ProduceCharacter(const ITEM* seal) {
    if (seal == nullptr) return nullptr;
    // Blessed needs both a blessed seal and a successful roll; a blessed seal may still give an
    // ordinary NPC.
    const bool blessed = ITEMSYSTEM_IsBlessedMercenarySeal(ITEM_GetItemData(seal)) != 0 && RollBlessed();
    CHARACTER* ch = ProduceOfClass(SealClass(seal), blessed);
    if (ch == nullptr) return nullptr;
    Develop(ch, blessed);
    return ch;
}

CHARACTER* MERCENARYSYSTEM_UseItem(ITEM* seal) {
    // Checked before anything is produced, so a full roster costs no character and no seal.
    if (MERCENARYSYSTEM_GetMercenaryNPCCount() >= MERCENARYSYSTEM_MAX_HIRED) {
        Message(kMsgTooMany);
        return nullptr;
    }
    CHARACTER* ch = MERCENARYSYSTEM_ProduceCharacter(seal);
    // A character that was produced but got no slot is freed here, so it does not stay in the
    // character system.
    if (ch == nullptr || !MERCENARYSYSTEM_AddCharacter(ch)) {
        if (ch != nullptr) CHARSYSTEM_Free(ch);
        Message(kMsgFailed);
        return nullptr;
    }
    ch->nSide = CHAR_SIDE_PLAYER;
    // When the party has no room, the hire is parked instead of put on the map.
    if (PARTY_Include(ch)) {
        CHAR_SetSituation(ch, CHAR_SITUATION_ACTIVE);
        CHARSYSTEM_ResetAttributeAsParty();
    } else {
        CHAR_SetSituation(ch, CHAR_SITUATION_PARKED);
    }
    AdvanceHireQuest();
    // When the seal cannot be removed, the hire is undone: the character leaves the party and is
    // freed, and its slot's used bit is cleared.
    if (!INVEN_RemoveItem(seal)) {
        // The slot is read before nMercenarySlot is reset, because it is needed afterwards to free
        // the entry.
        const int32_t slot = ch->nMercenarySlot;
        PARTY_Exclude(ch, 1);
        ch->nMercenarySlot = -1;
        CHARSYSTEM_Free(ch);
        if (MERCENARYSLOT* s = Entry(slot); s != nullptr) s->nFlags = static_cast<uint8_t>(s->nFlags & ~MERCENARYSLOT_USED);
        Message(kMsgFailed);
        return nullptr;
    }
    return ch;
}

int32_t MERCENARYSYSTEM_MakeNewbie(ITEM* seal) {
    MERCENARYSLOT* room = Entry(MERCENARYSYSTEM_nSlotCount);
    if (seal == nullptr || room == nullptr) return 0;
    // Blessed needs this one seal and a successful roll; a blessed newbie takes a random class,
    // while any other takes the seal's class.
    const bool blessed = ITEM_GetItemData(seal) == kNewbieBlessedSeal && RollBlessed();
    const int32_t cls = blessed ? MATH_GetRandom(0, static_cast<int32_t>(CHARCLASSBASE_nRecordCount) - 1) : SealClass(seal);
    CHARACTER* ch = ProduceOfClass(cls, blessed);
    if (ch == nullptr) return 0;
    // Makes the character the wait-room holder, which AddCharacter later accepts when the newbie
    // joins.
    ch->nMercenarySlot = MERCENARYSYSTEM_nSlotCount;
    CHAR_SetSituation(ch, CHAR_SITUATION_PARKED);
    // Fill marks the room used before the save, so the save runs with the room filled.
    Fill(room, CHAR_KIND_NPC, ch->nDataID, cls);
    Develop(ch, blessed);
    // Succeeds only when the seal is used up and the save succeeds; LoadNewbie later reads the
    // newbie back from the save.
    if (INVEN_RemoveItem(seal) && SAVE_Save()) return 1;
    // The save's clean-up may already have let the newbie go.
    if (CHARSYSTEM_FindAsMercenarySlot(MERCENARYSYSTEM_nSlotCount) == ch) CHARSYSTEM_Free(ch);
    // On failure the room is freed again, so IsWaitRoomFull reports it empty.
    room->nFlags = static_cast<uint8_t>(room->nFlags & ~MERCENARYSLOT_USED);
    return 0;
}

CHARACTER* MERCENARYSYSTEM_LoadNewbie() {
    // Nothing is loaded unless the wait-room entry's used bit is set.
    if (!MERCENARYSYSTEM_IsWaitRoomFull()) return nullptr;
    CHARACTER* ch = SAVE_LoadCharacterEx(GAMEINFO_nActiveSlot, MERCENARYSYSTEM_nSlotCount);
    if (ch == nullptr) return nullptr;
    // The newbie is placed at pixel (168, 200), facing 0, on the neutral side until it joins.
    ch->x = kNewbieX;
    ch->y = kNewbieY;
    ch->nDir = 0;
    ch->nSide = CHAR_SIDE_NEUTRAL;
    CHAR_SetSituation(ch, CHAR_SITUATION_ACTIVE);
    return ch;
}

// The index parameter is unused; the wait room is always entry 16.
void MERCENARYSYSTEM_JoinNewbie(uint64_t) {
    CHARACTER* ch = MERCENARYSYSTEM_LoadNewbie();
    if (ch == nullptr) return;
    // The cap is checked only after the newbie has been loaded and placed.
    if (MERCENARYSYSTEM_GetMercenaryNPCCount() >= MERCENARYSYSTEM_MAX_HIRED) {
        Message(kMsgTooMany);
        return;
    }
    if (!MERCENARYSYSTEM_AddCharacter(ch)) {
        Message(kMsgFailed);
        return;
    }
    MERCENARYSLOT* room = Entry(MERCENARYSYSTEM_nSlotCount);
    // The room is freed only after the newbie holds a slot of its own, so a failure above leaves
    // the newbie waiting.
    room->nFlags = static_cast<uint8_t>(room->nFlags & ~MERCENARYSLOT_USED);
    ch->nSide = CHAR_SIDE_PLAYER;
    if (PARTY_Include(ch)) {
        CHAR_SetSituation(ch, CHAR_SITUATION_ACTIVE);
        CHARSYSTEM_ResetAttributeAsParty();
    } else {
        // When the party is full, the newbie leaves the map; it keeps its roster slot.
        CHAR_SetSituation(ch, CHAR_SITUATION_VANISHING);
    }
    // Shows the joining greeting as a bubble attached to the new member for 10 frames.
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, UI_GetTableText(EXCELDATA_SYMBOLBASE, kSymbolJoined), 0, 0, 0,
                         kBubbleFrames, 0, ch);
    GAMESTATE_SetState(GAMESTATE_PLAY);
    AdvanceHireQuest();
}

void MERCENARYSYSTEM_Release(uint64_t index) {
    // Indexes up to the slot count are accepted, so the wait-room newbie can be dismissed too.
    if (index > static_cast<uint64_t>(MERCENARYSYSTEM_nSlotCount)) return;
    const int32_t i = static_cast<int32_t>(index);
    if (CHARACTER* ch = CHARSYSTEM_FindAsMercenarySlot(i); ch != nullptr) {
        // The link is cut first, so the vanishing character no longer counts as holding the slot.
        ch->nMercenarySlot = -1;
        CHAR_SetSituation(ch, CHAR_SITUATION_VANISHING);
    }
    // Clears the used and fixed bits and writes the mark bits; the stored position stays.
    MERCENARYSLOT_Initialize(Entry(i));
    GAMESTATE_SetState(GAMESTATE_PLAY);
}

int32_t MERCENARYSYSTEM_SetLocation(CHARACTER* ch, int32_t map, int32_t x, int32_t y) {
    if (ch == nullptr || MERCENARYSYSTEM_pSlotList == nullptr) return 0;
    const int32_t slot = ch->nMercenarySlot;
    // The wait room is excluded: only slots 0 to 15 keep a location.
    if (slot < 0 || slot >= MERCENARYSYSTEM_nSlotCount) return 0;
    MERCENARYSLOT& s = MERCENARYSYSTEM_pSlotList[slot];
    // A slot whose kind, data id or class differ from the character's belongs to someone else, so
    // nothing is written.
    if (s.nKind != static_cast<uint8_t>(ch->nKind) || s.nDataID != ch->nDataID ||
        s.nClass != static_cast<uint8_t>(ch->nClass)) {
        return 0;
    }
    // Map and position are stored as 16-bit values.
    s.nMapID = static_cast<int16_t>(map);
    s.x = static_cast<int16_t>(x);
    s.y = static_cast<int16_t>(y);
    return 1;
}

void MERCENARYSYSTEM_SetEventBlockOn() {
    MERCENARYSYSTEM_bEventBlock = 1;
    for (int32_t i = 0; i < PARTY_SIZE; ++i) {
        const CHARACTER* ch = PARTY_pChar[i];
        // Each place's slot is recorded before TakeOut removes the member, because
        // SetEventBlockOff reloads the party from these values.
        MERCENARYSYSTEM_nEventBlockSlot[i] = ch != nullptr ? ch->nMercenarySlot : -1;
        TakeOut(i);
    }
}

void MERCENARYSYSTEM_SetEventBlockOff() {
    // First removes whoever the event placed in the party.
    for (int32_t i = 0; i < PARTY_SIZE; ++i) TakeOut(i);
    MERCENARYSYSTEM_bEventBlock = 0;
    for (int32_t i = 0; i < PARTY_SIZE; ++i) {
        const int32_t slot = MERCENARYSYSTEM_nEventBlockSlot[i];
        // Skips empty places (-1) and the wait room.
        if (slot < 0 || slot >= MERCENARYSYSTEM_nSlotCount) continue;
        // Members come back from the save of the active game slot, because TakeOut removed them
        // from the character system.
        CHARACTER* ch = SAVE_LoadCharacterEx(GAMEINFO_nActiveSlot, static_cast<int8_t>(slot));
        if (ch == nullptr) continue;
        PARTY_SetMember(i, ch);
        CHAR_SetSituation(ch, CHAR_SITUATION_ACTIVE);
    }
    // Party attributes are recomputed once, after every place has been filled.
    CHARSYSTEM_ResetAttributeAsParty();
}
