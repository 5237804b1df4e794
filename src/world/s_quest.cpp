// Quests: states, progress and rewards; the quest texts and pop-ups and the text helpers
// other modules share.
#include "world/s_quest.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "character/s_monster.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "frontend/s_save.h"
#include "gamestate/state_game.h"
#include "graphics/w_Graphic.h"
#include "shell/w_Extend.h"
#include "ui/s_ui.h"
#include "engine/i_sound.h"
#include "graphics/w_ImageSystem.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_npcbox.h"
#include "ui/s_ui_textcontrol.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_money.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_map.h"
#include "world/s_mapitem.h"
#include "world/s_party.h"
#include "world/s_player.h"

// Reads a lead byte by its high bits: 1 for ASCII, 2 to 6 for the multi-byte lead patterns, and 0
// for continuation bytes (10xxxxxx) or 0xFE/0xFF, which the split code treats as "not a character
// start".
int32_t GetCharByte(uint32_t lead) {
    const uint32_t b = lead & 0xFFu;
    if (b < 0x80u) return 1;
    if ((b & 0xE0u) == 0xC0u) return 2;
    if ((b & 0xF0u) == 0xE0u) return 3;
    if ((b & 0xF8u) == 0xF0u) return 4;
    if ((b & 0xFCu) == 0xF8u) return 5;
    if ((b & 0xFEu) == 0xFCu) return 6;
    return 0;
}

namespace {
// The live records are the first QUESTSYSTEM_nCount entries with no gaps, because
// QUESTSYSTEM_RemoveSlot moves the last record into the freed place.
QUEST g_questPool[QUESTSYSTEM_POOL_SIZE];

// QUESTINFOBASE fields.
constexpr int32_t kInfoGroup = 0, kInfoGiver = 4, kInfoExp = 10, kInfoType = 12, kInfoFlags = 13,
                  kInfoDescription = 14, kInfoFirstLink = 20, kInfoLinkCount = 22, kInfoFirstObjective = 23,
                  kInfoObjectiveCount = 25, kInfoFirstReward = 26, kInfoRewardCount = 28,
                  kInfoFirstPrepare = 29, kInfoPrepareCount = 31;
constexpr uint32_t kFlagRepeatable = 0x01, kFlagNoStartPopup = 0x04, kFlagNoMessages = 0x08,
                   kFlagNoRewardPopup = 0x10, kFlagHidden = 0x20;
// Quest types.
constexpr int32_t kTypeNone = 0, kTypeCollect = 1, kTypeDeliver = 2, kTypeNpcTask = 3, kTypeDefeat = 4,
                  kTypeNeverBegins = 6;
// Row sizes read of the other quest tables.
constexpr int32_t kGroupRow = 3, kLinkRow = 5, kObjectiveRow = 6, kChangeRow = 11, kItemRow = 4, kRewardRow = 5,
                  kGenRow = 10;
// TEXTDATABASE rows of the refusals.
constexpr int32_t kNoRoomText = 0, kListFullText = 8, kTooManyText = 41;
constexpr int32_t kUnitSymbol = 87;        // SYMBOLBASE: the unit after a reward count
// A progress message of a met objective: yellow, RGB (255, 255, 64), packed 0x00BBGGRR as the
// font colour takes it.
constexpr uint32_t kMetColor = 0x40FFFFu;
constexpr int32_t kMessageFrames = 30;
constexpr int32_t kQuestMetTrigger = 2;
constexpr int32_t kCounters = 4;           // objectives past the fourth cannot count
constexpr int32_t kSavedQuests[] = {284, 286, 287};  // saved as soon as they are met or reported

// Happenings of QUESTSYSTEM_OnEvent.
enum { kItemCountChanged = 0, kMonsterKilled = 1, kNpcTaskDone = 2, kItemLost = 3 };

// Also fails until a state table exists, so every QUESTSYSTEM_pState[q] read guarded by this check
// stays inside the table.
bool Valid(int32_t q) {
    return q >= 0 && q < static_cast<int32_t>(QUESTINFOBASE_nRecordCount) && QUESTSYSTEM_pState != nullptr;
}

// A field of the quest's row; 0 when the row is missing or too short for it.
uint32_t Info8(int32_t q, int32_t offset) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTINFOBASE, q, offset + 1);
    return row != nullptr ? MEM_ReadUint8(row + offset) : 0;
}
uint32_t Info16(int32_t q, int32_t offset) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTINFOBASE, q, offset + 2);
    return row != nullptr ? MEM_ReadUint16(row + offset) : 0;
}
int32_t Type(int32_t q) { return static_cast<int32_t>(Info8(q, kInfoType)); }
uint32_t Flags(int32_t q) { return Info8(q, kInfoFlags); }

// A range of rows of another table named by the quest's row.
struct Range {
    int32_t first, count;
};
// The first row is a 16-bit field and the count an 8-bit one; a missing quest row gives an empty
// range.
Range Rows(int32_t q, int32_t firstOffset, int32_t countOffset) {
    return Range{static_cast<int32_t>(Info16(q, firstOffset)), static_cast<int32_t>(Info8(q, countOffset))};
}

// The id and need are unsigned 16-bit fields at bytes 0 and 2, and the event is a signed 16-bit
// field at byte 4; a negative event means none.
struct Objective {
    int32_t id, need, event;
};
// Objective n of the quest; false when its row is missing.
bool GetObjective(int32_t q, int32_t n, Objective* out) {
    const Range r = Rows(q, kInfoFirstObjective, kInfoObjectiveCount);
    if (n < 0 || n >= r.count) return false;
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTCOMPLETEBASE, r.first + n, kObjectiveRow);
    if (row == nullptr) return false;
    *out = Objective{static_cast<int32_t>(MEM_ReadUint16(row)), static_cast<int32_t>(MEM_ReadUint16(row + 2)),
                     MEM_ReadInt16(row + 4)};
    return true;
}
// The first objective of the quest naming id; -1 when none.
int32_t FindObjective(int32_t q, int32_t id, Objective* out) {
    const int32_t count = Rows(q, kInfoFirstObjective, kInfoObjectiveCount).count;
    for (int32_t n = 0; n < count; ++n) {
        if (GetObjective(q, n, out) && out->id == id) return n;
    }
    return -1;
}

// Only four counters exist, so an objective past the fourth reads 0 and, with a need above 0, can
// never be met.
uint8_t Counter(const QUEST& quest, int32_t n) { return n < kCounters ? quest.pCounter[n] : 0; }

// An item counts as a quest-bag item when its class carries ITEMCLASS_FLAG_BAG4; an unknown item
// is never one.
bool InQuestBag(int32_t id) {
    return ITEMDATABASE_GetRow(id) != nullptr && (ITEMCLASSBASE_GetFlag(ITEMDATABASE_GetClass(id)) & ITEMCLASS_FLAG_BAG4) != 0;
}

// One bit per class 0 to 7 of the hero: mask 0x05 applies to classes 0 and 2. With no hero, or a
// class outside 0 to 7, no row applies.
bool ClassApplies(uint32_t mask) {
    if (PLAYER_pMainPlayer == nullptr) return false;
    const int32_t c = PLAYER_pMainPlayer->nClass;
    return c >= 0 && c < 8 && ((mask >> c) & 1u) != 0;
}

void PositionOf(const CHARACTER* ch, int32_t* x, int32_t* y) {
    *x = ch != nullptr ? ch->x : 0;
    *y = ch != nullptr ? ch->y : 0;
}

// Adds the slots n units of id need to the quest-bag or the ordinary count.
void CountSlots(int32_t id, int32_t n, int32_t need[2]) {
    // need[1] collects quest-bag slots and need[0] ordinary ones, so HaveRoom can ask each bag for
    // its own count.
    need[InQuestBag(id) ? 1 : 0] += INVEN_CalculateEmptySlotCountForSave(id, n);
}
bool HaveRoom(const int32_t need[2]) { return INVEN_IsHavingEmptySlot(need[1], 1) && INVEN_IsHavingEmptySlot(need[0], 0); }

// Gives n units of id; what the bags cannot take lies down where the character stands.
void Give(int32_t id, int32_t n, const CHARACTER* at) {
    // With no character the items land at (0, 0).
    if (INVEN_SaveItemData(id, n)) return;
    int32_t x, y;
    PositionOf(at, &x, &y);
    MAPITEMSYSTEM_CreateItem(id, n, x, y);
}

// The first 16-bit field of the row is a text id; a missing row gives null.
const char* TableText(int32_t table, int32_t row) {
    const uint8_t* r = EXCELDATA_GetRowSized(table, row, 2);
    return r != nullptr ? MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(r))) : nullptr;
}

// The timed progress message "name: count/need", yellow once met; skipped without memory.
void ShowProgress(int32_t q, const char* name, int32_t count, int32_t need) {
    if ((Flags(q) & kFlagNoMessages) != 0) return;
    char* text = static_cast<char*>(MEM_Malloc(256));
    if (text == nullptr) return;
    // The shown count is clamped to the need: 7 of 5 reads as 5/5.
    const UTIL_FORMATARG args[] = {UTIL_TextArg(name != nullptr ? name : ""), UTIL_IntArg(std::min(count, need)),
                                   UTIL_IntArg(need)};
    UTIL_FormatArgs(text, 256, "%s: %d/%d", args, 3);
    // The yellow colour is applied only when the message was actually added and the objective is
    // met.
    if (INSTANTMSGSYSTEM_Add(INSTANTMSG_CENTER, text, 0, 0, 0, kMessageFrames, 2, nullptr) && count >= need) {
        INSTANTMSGSYSTEM_SetAlarmFontColor(kMetColor);
    }
}

// A quest's group is the 16-bit field at byte 0 of its row.
bool IsMainGroup(int32_t q) { return QUESTSYSTEM_IsMainGroup(static_cast<int32_t>(Info16(q, kInfoGroup))) != 0; }

void Refuse(int32_t text) { POPUPMSG_CreateOKFromTextData(text, POPUPMSG_DISPLAY_PLAIN, nullptr, 0); }

// One reward line: the item's short name fitted to its room, and "(count unit)" for a count above 1.
void MakeRewardLine(int32_t id, int32_t count, char* out, int32_t size) {
    const char* name = ITEMSYSTEM_GetSimpleName(id);
    // 170 pixels leave room for the "(count unit)" suffix; a single item gets the full 200.
    int32_t length = UTIL_GetDisplayTextWithFont(name != nullptr ? name : "", out, size, count > 1 ? 170 : 200, 1);
    if (count <= 1) return;
    char amount[64];
    const char* unit = UI_GetTableText(EXCELDATA_SYMBOLBASE, kUnitSymbol);
    const UTIL_FORMATARG args[] = {UTIL_IntArg(count), UTIL_TextArg(unit != nullptr ? unit : "")};
    UTIL_FormatArgs(amount, sizeof amount, "(%d%s)", args, 2);
    UTIL_AppendText(out, size, &length, amount);
}
}  // namespace

QUEST* QUESTSYSTEM_pPool = g_questPool;
uint8_t QUESTSYSTEM_nCount;
// One byte per quest record: 0 not begun, 1 begun, 2 met and waiting for its report, 3 reported.
uint8_t* QUESTSYSTEM_pState;
int16_t QUESTSYSTEM_nActiveQuest;
// Filled by QUESTSYSTEM_ApplyReward and read by the reward pop-up's draw routine.
QUESTREWARD QUESTSYSTEM_Reward;

// With no quest records the state table stays null, so Valid fails for every quest and the event
// and state calls do nothing.
void QUESTSYSTEM_Create() {
    QUESTSYSTEM_pPool = g_questPool;
    QUESTSYSTEM_pState = nullptr;
    if (QUESTINFOBASE_nRecordCount > 0) QUESTSYSTEM_pState = static_cast<uint8_t*>(MEM_Malloc(QUESTINFOBASE_nRecordCount));
    QUESTSYSTEM_Initialize();
}

// The pool is always cleared; the states are cleared only when the table exists.
void QUESTSYSTEM_Initialize() {
    for (QUEST& quest : g_questPool) QUEST_Initialize(&quest);
    QUESTSYSTEM_nCount = 0;
    if (QUESTSYSTEM_pState == nullptr) return;
    for (uint32_t q = 0; q < QUESTINFOBASE_nRecordCount; ++q) QUESTSYSTEM_pState[q] = 0;
}

void QUEST_Initialize(QUEST* quest) {
    if (quest != nullptr) *quest = QUEST{0, 0, {0, 0, 0, 0}};
}

void QUEST_Copy(const QUEST* from, QUEST* to) {
    if (from != nullptr && to != nullptr) *to = *from;
}

int32_t QUEST_GetGroupID(const QUEST* quest) {
    // Only the 2-byte group field is required, so a short row still gives its group.
    if (quest == nullptr || EXCELDATA_GetRowSized(EXCELDATA_QUESTINFOBASE, quest->nID, kInfoGroup + 2) == nullptr) return -1;
    return static_cast<int32_t>(Info16(quest->nID, kInfoGroup));
}

// Takes nothing: it only reports the next free index, and QUESTSYSTEM_Add bumps the count.
int32_t QUESTSYSTEM_AllocateSlot() { return QUESTSYSTEM_nCount < QUESTSYSTEM_POOL_SIZE ? QUESTSYSTEM_nCount : -1; }

int32_t QUESTSYSTEM_Find(int32_t id) {
    for (int32_t i = 0; i < QUESTSYSTEM_nCount; ++i) {
        if (QUESTSYSTEM_pPool[i].nID == id) return i;
    }
    return -1;
}

QUEST* QUESTSYSTEM_FindQuest(int32_t id) {
    const int32_t i = QUESTSYSTEM_Find(id);
    return i >= 0 ? &QUESTSYSTEM_pPool[i] : nullptr;
}

void QUESTSYSTEM_CopySlot(int32_t from, int32_t to) {
    if (from < 0 || to < 0 || from >= QUESTSYSTEM_POOL_SIZE || to >= QUESTSYSTEM_POOL_SIZE) return;
    QUEST_Copy(&QUESTSYSTEM_pPool[from], &QUESTSYSTEM_pPool[to]);
}

// The last record moves into the hole: removing index 1 of 4 copies record 3 to index 1 and clears
// index 3, so the order of records is not kept. An index of -1 from a failed find is ignored.
int32_t QUESTSYSTEM_RemoveSlot(int32_t index) {
    if (index < 0 || index >= QUESTSYSTEM_nCount) return 0;
    --QUESTSYSTEM_nCount;
    QUESTSYSTEM_CopySlot(QUESTSYSTEM_nCount, index);
    QUEST_Initialize(&QUESTSYSTEM_pPool[QUESTSYSTEM_nCount]);
    return 1;
}

// A quest already in the list is refused, so a record exists at most once; the start frame is
// stamped here.
int32_t QUESTSYSTEM_Add(int32_t id) {
    if (QUESTSYSTEM_Find(id) >= 0) return 0;
    const int32_t slot = QUESTSYSTEM_AllocateSlot();
    if (slot < 0) return 0;
    QUEST_Initialize(&QUESTSYSTEM_pPool[slot]);
    QUESTSYSTEM_pPool[slot].nID = static_cast<uint16_t>(id);
    QUESTSYSTEM_pPool[slot].nStartFrame = g_nGlobalFrame;
    ++QUESTSYSTEM_nCount;
    return 1;
}

// Counts the records not flagged hidden, which is the number the limit in
// QUESTSYSTEM_ChangeQuestState checks.
int32_t QUESTSYSTEM_GetUserQuestSize() {
    int32_t n = 0;
    for (int32_t i = 0; i < QUESTSYSTEM_nCount; ++i) {
        if ((Flags(QUESTSYSTEM_pPool[i].nID) & kFlagHidden) == 0) ++n;
    }
    return n;
}

// Each link row of the quest names a prerequisite quest (byte 2) and the state it must have
// reached (byte 4). A missing link row or an invalid prerequisite blocks the start.
int32_t QUESTSYSTEM_IsReadyToBegin(int32_t q) {
    if (!Valid(q) || EXCELDATA_GetRowSized(EXCELDATA_QUESTINFOBASE, q, kInfoType + 1) == nullptr) return 0;
    if (Type(q) == kTypeNeverBegins || QUESTSYSTEM_pState[q] != 0) return 0;
    const Range links = Rows(q, kInfoFirstLink, kInfoLinkCount);
    for (int32_t n = 0; n < links.count; ++n) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTLINKBASE, links.first + n, kLinkRow);
        if (row == nullptr) return 0;
        const int32_t before = static_cast<int32_t>(MEM_ReadUint16(row + 2));
        if (!Valid(before) || QUESTSYSTEM_pState[before] < MEM_ReadUint8(row + 4)) return 0;
    }
    return 1;
}

// Walks every link row whose prerequisite is q and whose required state is at most s, and returns
// the first linked quest (byte 0) that the given NPC hands out (signed field at byte 4) and that
// can begin. A missing link row ends the walk with -1.
int32_t QUESTSYSTEM_GetNextQuest(int32_t q, int32_t s, int32_t npc) {
    for (int32_t r = 0; r < static_cast<int32_t>(QUESTLINKBASE_nRecordCount); ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTLINKBASE, r, kLinkRow);
        if (row == nullptr) return -1;
        if (static_cast<int32_t>(MEM_ReadUint16(row + 2)) != q || static_cast<int32_t>(MEM_ReadUint8(row + 4)) > s) continue;
        const int32_t next = static_cast<int32_t>(MEM_ReadUint16(row));
        const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_QUESTINFOBASE, next, kInfoGiver + 2);
        if (info != nullptr && MEM_ReadInt16(info + kInfoGiver) == npc && QUESTSYSTEM_IsReadyToBegin(next)) return next;
    }
    return -1;
}

// Needs a live record. A quest of type none is complete at once, unknown types and quests with no
// objectives never are, and every objective must read its row.
int32_t QUESTSYSTEM_IsComplete(int32_t q) {
    if (!Valid(q)) return 0;
    const QUEST* quest = QUESTSYSTEM_FindQuest(q);
    if (quest == nullptr) return 0;
    const int32_t type = Type(q);
    if (type == kTypeNone) return 1;
    if (type != kTypeCollect && type != kTypeDeliver && type != kTypeNpcTask && type != kTypeDefeat) return 0;
    const int32_t count = Rows(q, kInfoFirstObjective, kInfoObjectiveCount).count;
    if (count == 0) return 0;
    for (int32_t n = 0; n < count; ++n) {
        Objective o{};
        if (!GetObjective(q, n, &o)) return 0;
        switch (type) {
        case kTypeCollect:
            // A collect objective is met by its event being set or by holding enough items in the
            // inventory.
            if (!(o.event >= 0 && EVTSYSTEM_GetEventState(o.event)) && INVEN_GetItemCount(o.id) < o.need) return 0;
            break;
        // Delivery objectives are never checked here: their items are handed over when the quest
        // begins.
        case kTypeDeliver: break;
        default:
            if (Counter(*quest, n) < o.need) return 0;
            break;
        }
    }
    return 1;
}

// Adds up the slots for the prepare items and, for a delivery quest, for the objective items it
// hands out, then asks each bag for room. Rows that are missing are left out of the count.
int32_t QUESTSYSTEM_CheckPrepare(int32_t q) {
    int32_t need[2] = {0, 0};
    const Range prepare = Rows(q, kInfoFirstPrepare, kInfoPrepareCount);
    for (int32_t n = 0; n < prepare.count; ++n) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTPREPAREBASE, prepare.first + n, kItemRow);
        if (row != nullptr) CountSlots(static_cast<int32_t>(MEM_ReadUint16(row)), static_cast<int32_t>(MEM_ReadUint16(row + 2)), need);
    }
    if (Type(q) == kTypeDeliver) {
        const int32_t count = Rows(q, kInfoFirstObjective, kInfoObjectiveCount).count;
        Objective o{};
        for (int32_t n = 0; n < count; ++n) {
            if (GetObjective(q, n, &o)) CountSlots(o.id, o.need, need);
        }
    }
    return HaveRoom(need) ? 1 : 0;
}

// Hands out the same items QUESTSYSTEM_CheckPrepare counted; whatever does not fit is dropped at
// the active player's feet.
void QUESTSYSTEM_ApplyPrepare(int32_t q) {
    const Range prepare = Rows(q, kInfoFirstPrepare, kInfoPrepareCount);
    for (int32_t n = 0; n < prepare.count; ++n) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTPREPAREBASE, prepare.first + n, kItemRow);
        if (row != nullptr) Give(static_cast<int32_t>(MEM_ReadUint16(row)), static_cast<int32_t>(MEM_ReadUint16(row + 2)), PLAYER_pActivePlayer);
    }
    if (Type(q) == kTypeDeliver) {
        const int32_t count = Rows(q, kInfoFirstObjective, kInfoObjectiveCount).count;
        Objective o{};
        for (int32_t n = 0; n < count; ++n) {
            if (GetObjective(q, n, &o)) Give(o.id, o.need, PLAYER_pActivePlayer);
        }
    }
}

// Counts only reward rows whose class mask applies to the hero, the same filter
// QUESTSYSTEM_ApplyReward uses.
int32_t QUESTSYSTEM_CheckReward(int32_t q) {
    int32_t need[2] = {0, 0};
    const Range rewards = Rows(q, kInfoFirstReward, kInfoRewardCount);
    for (int32_t n = 0; n < rewards.count; ++n) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTREWARDBASE, rewards.first + n, kRewardRow);
        if (row == nullptr || !ClassApplies(MEM_ReadUint8(row + 4))) continue;
        CountSlots(static_cast<int32_t>(MEM_ReadUint16(row)), static_cast<int32_t>(MEM_ReadUint16(row + 2)), need);
    }
    return HaveRoom(need) ? 1 : 0;
}

// Counts the reward rows that apply to the hero, money rows included; the reward frame's height is
// built from this number.
int32_t QUESTSYTEM_GetRewardCount(int32_t q) {
    int32_t n = 0;
    const Range rewards = Rows(q, kInfoFirstReward, kInfoRewardCount);
    for (int32_t r = 0; r < rewards.count; ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTREWARDBASE, rewards.first + r, kRewardRow);
        if (row != nullptr && ClassApplies(MEM_ReadUint8(row + 4))) ++n;
    }
    return n;
}

// For collect and delivery quests the objective items are taken back first; quest-bag items pass
// -1 instead of the needed count. A quest that is not repeatable also has items of those ids
// removed from the map.
void QUESTSYSTEM_ApplyReward(int32_t q) {
    const int32_t type = Type(q);
    if (type == kTypeCollect || type == kTypeDeliver) {
        const int32_t count = Rows(q, kInfoFirstObjective, kInfoObjectiveCount).count;
        Objective o{};
        for (int32_t n = 0; n < count; ++n) {
            if (!GetObjective(q, n, &o)) continue;
            INVEN_RemoveItemData(o.id, InQuestBag(o.id) ? -1 : o.need);
            if ((Flags(q) & kFlagRepeatable) == 0) MAPITEMSYSTEM_RemoveItem(o.id);
        }
    }
    const int32_t exp = static_cast<int32_t>(Info16(q, kInfoExp));
    PARTY_AddFixedExp(exp);
    QUESTSYSTEM_Reward.nExp = static_cast<uint16_t>(exp);
    QUESTSYSTEM_Reward.nMoney = 0;
    QUESTSYSTEM_Reward.nCount = 0;
    QUESTSYSTEM_Reward.nWidth = 0;
    const Range rewards = Rows(q, kInfoFirstReward, kInfoRewardCount);
    for (int32_t r = 0; r < rewards.count; ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTREWARDBASE, rewards.first + r, kRewardRow);
        if (row == nullptr || !ClassApplies(MEM_ReadUint8(row + 4))) continue;
        const int32_t id = static_cast<int32_t>(MEM_ReadUint16(row)), count = static_cast<int32_t>(MEM_ReadUint16(row + 2));
        // An item id of 0 is the money row: its count is shown as money and takes no text line.
        if (id == 0) {
            QUESTSYSTEM_Reward.nMoney = static_cast<uint32_t>(count);
        } else if (QUESTSYSTEM_Reward.nCount < QUESTSYSTEM_REWARD_LINES) {
            const int32_t line = QUESTSYSTEM_Reward.nCount++;
            char* text = QUESTSYSTEM_Reward.szText[line];
            MakeRewardLine(id, count, text, sizeof QUESTSYSTEM_Reward.szText[line]);
            QUESTSYSTEM_Reward.nItemID[line] = static_cast<uint16_t>(id);
            const int32_t width = GRPX_GetTextWidthWithFont(text, -1, 1);
            // The widest line is kept so the draw routine can centre every line on one left edge.
            if (width > QUESTSYSTEM_Reward.nWidth) QUESTSYSTEM_Reward.nWidth = static_cast<uint16_t>(width);
        }
        Give(id, count, PLAYER_pMainPlayer);
    }
}

// Every QUESTGENBASE row of the quest on the current map adds a generator; byte 2 chooses kind 2
// or 3. A missing row ends the walk.
void QUESTSYSTEM_MakeGen(int32_t q) {
    for (int32_t r = 0; r < static_cast<int32_t>(QUESTGENBASE_nRecordCount); ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTGENBASE, r, kGenRow);
        if (row == nullptr) return;
        if (static_cast<int32_t>(MEM_ReadUint16(row)) != q || static_cast<int32_t>(MEM_ReadUint16(row + 5)) != MAP_nID) continue;
        GENSYSTEM_Add(MEM_ReadUint8(row + 2) != 0 ? 2 : 3, r, MEM_ReadUint8(row + 7), MEM_ReadUint8(row + 8), MEM_ReadUint8(row + 9));
    }
}

// Rebuilds the generators of every begun quest.
void QUESTSYSTEM_LoadGenInfo() {
    if (QUESTSYSTEM_pState == nullptr) return;
    for (int32_t i = 0; i < QUESTSYSTEM_nCount; ++i) {
        const int32_t q = QUESTSYSTEM_pPool[i].nID;
        if (Valid(q) && QUESTSYSTEM_pState[q] == 1) QUESTSYSTEM_MakeGen(q);
    }
}

// Returns 0 when the state was set or already held, 1 when the bags lack room, 2 for a bad quest
// or state, and 3 when the quest list or its limit is full.
int32_t QUESTSYSTEM_ChangeQuestState(int32_t q, int32_t s) {
    if (!Valid(q)) return 2;
    // The save keeps two bits a quest: a state above 3 would come back as another one.
    if (s < 0 || s > 3) return 2;
    // Asking for the current state is a no-op, so repeated calls do not re-run pop-ups or rewards.
    if (QUESTSYSTEM_pState[q] == s) return 0;
    const bool inEvent = GAMESTATE_nState == GAMESTATE_EVENT;
    int32_t state = s;
    switch (s) {
    case 0: QUESTSYSTEM_RemoveSlot(QUESTSYSTEM_Find(q)); break;
    case 1:
        // Returning from state 2 to 1 is a plain drop-back: no prepare items, no pop-up, no new
        // record.
        if (QUESTSYSTEM_pState[q] == 2) break;  // an objective item was lost
        if (QUESTSYSTEM_Find(q) < 0 && QUESTSYSTEM_AllocateSlot() < 0) {
            Refuse(kListFullText);
            return 3;
        }
        // During an event the quest starts without the visible-quest limit or the room check.
        if (!inEvent) {
            if (!IsMainGroup(q) && QUESTSYSTEM_GetUserQuestSize() >= QUESTSYSTEM_USER_QUEST_MAX) {
                Refuse(kTooManyText);
                return 3;
            }
            if (!QUESTSYSTEM_CheckPrepare(q)) {
                Refuse(kNoRoomText);
                return 1;
            }
        }
        // The prepare items go out before the completion test, so a collect quest whose items are
        // already held is met at once and its generators are never made.
        QUESTSYSTEM_ApplyPrepare(q);
        QUESTSYSTEM_Add(q);
        if (QUESTSYSTEM_IsComplete(q)) {
            state = 2;
        } else if (Type(q) == kTypeCollect || Type(q) == kTypeDefeat) {
            QUESTSYSTEM_MakeGen(q);
        }
        QUESTSYSTEM_MakeBeginPopup(q);
        break;
    case 2:
        // A quest met without a record could never be reported: the full list refuses it.
        if (QUESTSYSTEM_Find(q) < 0 && !QUESTSYSTEM_Add(q)) {
            Refuse(kListFullText);
            return 3;
        }
        break;
    default:
        if (!inEvent && !QUESTSYSTEM_CheckReward(q)) {
            Refuse(kNoRoomText);
            return 1;
        }
        QUESTSYSTEM_ApplyReward(q);
        QUESTSYSTEM_MakeEndPopup(q);
        QUESTSYSTEM_RemoveSlot(QUESTSYSTEM_Find(q));
        break;
    }
    // Map quest links are added when a quest is met, and removed below once it is reported.
    if (state == 2) MAPSYSTEM_AddQuestLinkAsQuest(q);
    // The reached state is kept apart because a repeatable quest is stored as 0 below; the save
    // test must still see the 3.
    const int32_t reached = state;
    if (state == 3) {
        MAPSYSTEM_RemoveQuestLinkAsQuest(q);
        // Storing 0 lets QUESTSYSTEM_IsReadyToBegin accept a repeatable quest again.
        if ((Flags(q) & kFlagRepeatable) != 0) state = 0;
    }
    QUESTSYSTEM_pState[q] = static_cast<uint8_t>(state);
    // Runs after every change, so character info is refreshed against the new state.
    CHARSYSTEM_ResetInfoState();
    if (reached >= 2 && std::find(std::begin(kSavedQuests), std::end(kSavedQuests), q) != std::end(kSavedQuests)) SAVE_Save();
    return 0;
}

// a is an item, monster or quest id depending on the event kind, and b is an extra argument. The
// return is 1 as soon as one quest consumed the event, which ends the walk, so later quests in the
// list do not see it.
int32_t QUESTSYSTEM_OnEvent(uint32_t kind, uint32_t a, uint32_t b) {
    if (QUESTSYSTEM_pState == nullptr) return 0;
    const int32_t id = static_cast<int32_t>(a);
    bool dropped = false;  // a quest item fell from this kill
    for (int32_t i = 0; i < QUESTSYSTEM_nCount; ++i) {
        QUEST& quest = QUESTSYSTEM_pPool[i];
        const int32_t q = quest.nID;
        if (!Valid(q)) continue;
        const int32_t state = QUESTSYSTEM_pState[q], type = Type(q);
        bool met = false, consumed = false;
        Objective o{};
        switch (kind) {
        case kItemCountChanged: {
            if (state != 1 || (type != kTypeCollect && type != kTypeDeliver) || FindObjective(q, id, &o) < 0) break;
            const int32_t now = INVEN_GetItemCount(id);
            // b is the change in count: with need 5, now 6 and b 2 the count before was 4, so
            // progress shows and the quest is met; with now 7 and b 1 the count before was already
            // 6 and the event is ignored.
            if (static_cast<int64_t>(now) - static_cast<int32_t>(b) >= o.need) break;
            consumed = true;
            met = now >= o.need;
            ShowProgress(q, ITEMSYSTEM_GetSimpleName(id), now, o.need);
            break;
        }
        case kMonsterKilled:
            if (state != 1) break;
            if (type == kTypeDefeat) {
                const int32_t n = FindObjective(q, id, &o);
                // Counters stop at the need, so extra kills neither count nor show a message.
                if (n < 0 || n >= kCounters || quest.pCounter[n] >= o.need) break;
                ++quest.pCounter[n];
                met = quest.pCounter[n] >= o.need;
                ShowProgress(q, TableText(EXCELDATA_MONDATABASE, id), quest.pCounter[n], o.need);
                // A defeat quest consumes the kill only when an earlier quest in this walk already
                // dropped an item for it.
                consumed = dropped;
            } else if (type == kTypeCollect && !dropped) {
                const int32_t count = Rows(q, kInfoFirstObjective, kInfoObjectiveCount).count;
                for (int32_t n = 0; n < count; ++n) {
                    if (!GetObjective(q, n, &o)) continue;
                    // Only the first objective that this monster can drop is rolled; the break
                    // below ends the loop whether or not anything fell.
                    const int32_t rate = MONSYSTEM_GetQuestItemDropRate(id, o.id);
                    if (rate <= 0) continue;
                    // A roll of 1 to 99 below the rate drops the item, so a rate of 100 or more
                    // always drops, as long as fewer than the needed items are held.
                    if (INVEN_GetItemCount(o.id) < o.need && MATH_GetRandom(1, 99) < rate) {
                        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(o.id));
                        if (item != nullptr) {
                            // b carries the kill position, x in the high 16 bits and y in the low
                            // 16.
                            MAPITEMSYSTEM_Add(item, static_cast<int32_t>(b >> 16), static_cast<int32_t>(b & 0xFFFFu));
                            dropped = true;
                        }
                    }
                    break;
                }
            }
            break;
        case kNpcTaskDone: {
            // For this event a is the quest id and b the NPC whose task was done; only the first
            // open objective naming that NPC advances.
            if (q != id || state != 1 || type != kTypeNpcTask) break;
            const int32_t count = Rows(q, kInfoFirstObjective, kInfoObjectiveCount).count;
            for (int32_t n = 0; n < count && n < kCounters; ++n) {
                if (!GetObjective(q, n, &o) || o.id != static_cast<int32_t>(b) || quest.pCounter[n] >= o.need) continue;
                ++quest.pCounter[n];
                met = quest.pCounter[n] >= o.need;
                ShowProgress(q, TableText(EXCELDATA_NPCINFOBASE, static_cast<int32_t>(b)), quest.pCounter[n], o.need);
                break;
            }
            break;
        }
        case kItemLost:
            if (state == 2 && (type == kTypeCollect || type == kTypeDeliver) && FindObjective(q, id, &o) >= 0 &&
                o.need > INVEN_GetItemCount(id)) {
                // A met collect or delivery quest whose items fell below the need drops back to
                // begun.
                QUESTSYSTEM_ChangeQuestState(q, 1);
            }
            break;
        default: break;
        }
        // A single met objective is not enough: the whole quest must be complete before it moves
        // to state 2 and the event check runs.
        if (met && QUESTSYSTEM_IsComplete(q)) {
            QUESTSYSTEM_ChangeQuestState(q, 2);
            EVTSYSTEM_DoCheckAllEvent(kQuestMetTrigger);
        }
        if (consumed) return 1;
    }
    return 0;
}

// i is a pool index, not a quest id. Returns the QUESTCOMPLETEBASE row (first objective row plus
// n) of the first open task objective naming the NPC, or -1.
int32_t QUESTSYSTEM_GetUseItemCompleteIndex(int32_t i, int32_t npc) {
    if (i < 0 || i >= QUESTSYSTEM_nCount) return -1;
    const QUEST& quest = QUESTSYSTEM_pPool[i];
    const int32_t q = quest.nID;
    if (!Valid(q) || QUESTSYSTEM_pState[q] != 1 || Type(q) != kTypeNpcTask) return -1;
    const Range objectives = Rows(q, kInfoFirstObjective, kInfoObjectiveCount);
    Objective o{};
    for (int32_t n = 0; n < objectives.count; ++n) {
        if (GetObjective(q, n, &o) && o.id == npc && Counter(quest, n) < o.need) return objectives.first + n;
    }
    return -1;
}

// Returns the first QUESTOBJECTCHANGEBASE row pairing the quest (byte 0) with the NPC (byte 4); a
// missing row ends the search with -1.
int32_t QUESTSYSTEM_GetObjectChangeIndex(int32_t q, int32_t npc) {
    for (int32_t r = 0; r < static_cast<int32_t>(QUESTOBJECTCHANGEBASE_nRecordCount); ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTOBJECTCHANGEBASE, r, kChangeRow);
        if (row == nullptr) return -1;
        if (static_cast<int32_t>(MEM_ReadUint16(row)) == q && static_cast<int32_t>(MEM_ReadUint16(row + 4)) == npc) return r;
    }
    return -1;
}

// Looks for a change row that pairs a begun NPC-task quest with this monster's data id (byte 2).
// When the NPC it names (byte 4) still has an open objective, the monster is turned into that NPC
// and says the line at byte 7.
int32_t QUESTSYSTEM_CheckQuestObjectChange(CHARACTER* c) {
    if (c == nullptr || c->nKind != CHAR_KIND_MONSTER || QUESTSYSTEM_pState == nullptr) return 0;
    for (int32_t i = 0; i < QUESTSYSTEM_nCount; ++i) {
        const int32_t q = QUESTSYSTEM_pPool[i].nID;
        if (!Valid(q) || QUESTSYSTEM_pState[q] != 1 || Type(q) != kTypeNpcTask) continue;
        for (int32_t r = 0; r < static_cast<int32_t>(QUESTOBJECTCHANGEBASE_nRecordCount); ++r) {
            const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTOBJECTCHANGEBASE, r, kChangeRow);
            if (row == nullptr) break;
            if (static_cast<int32_t>(MEM_ReadUint16(row)) != q || static_cast<int32_t>(MEM_ReadUint16(row + 2)) != c->nDataID) continue;
            const int32_t npc = static_cast<int32_t>(MEM_ReadUint16(row + 4));
            // The first matching row decides: an NPC with no open objective ends the search with 0
            // instead of trying later rows or quests.
            if (QUESTSYSTEM_GetUseItemCompleteIndex(i, npc) < 0) return 0;
            const char* speech = MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(row + 7)));
            CHARACTER* turned = CHARSYSTEM_Change(c, CHAR_KIND_NPC, npc);
            if (turned == nullptr) return 0;
            INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, speech, 0, 0, 0, kMessageFrames, 0, turned);
            return 1;
        }
    }
    return 0;
}

void QUESTSYSTEM_ProcessAfterSaveLoad() {
    if (QUESTSYSTEM_pState == nullptr) return;
    // Changing a state keeps the records where they are, so the walk sees each once.
    for (int32_t i = 0; i < QUESTSYSTEM_nCount; ++i) {
        const int32_t q = QUESTSYSTEM_pPool[i].nID;
        if (Valid(q) && QUESTSYSTEM_pState[q] == 1 && QUESTSYSTEM_IsComplete(q)) QUESTSYSTEM_ChangeQuestState(q, 2);
    }
}

// ---- Quest texts, list and pop-ups ----

int32_t QUESTSYSTEM_pGroupList[QUESTSYSTEM_GROUP_LIST_SIZE];
int32_t QUESTSYSTEM_nGroupListSize;
LISTBOX* QUESTSYSTEM_pListBox;
// QUESTSYSTEM_NO_TEXT_CTRL marks that no text control is held.
uint8_t QUESTSYSTEM_nTextCtrlID = QUESTSYSTEM_NO_TEXT_CTRL;
char* QUESTSYSTEM_pText;
// Reset to 152 whenever the reward frame is laid out; only the height changes with the rewards.
int32_t QUESTSYSTEM_nW = 152;
int32_t QUESTSYSTEM_nH;

namespace {

constexpr int32_t kTitleOffset = 2;
constexpr int32_t kReportNpcOffset = 6;
// Title lines are stacked upwards from y 94 in steps of 15; a single line sits at y 92.
constexpr int32_t kTitleFont = 3, kTitleWidth = 201, kTitleOneLineY = 92, kTitleLastY = 94, kTitleStep = 15;
constexpr int32_t kQuestRed = 58, kQuestGreen = 13, kQuestBlue = 31;
constexpr int32_t kRewardUnit = 6, kRewardFramePart = 15, kRewardButtonPart = 72, kRewardContentsPart = 82;
constexpr int32_t kRewardRowHeight = 20, kRewardFrameExtra = 72;
constexpr int32_t kStartSound = 4, kRewardSound = 3;
// SYMBOLBASE rows of the objective lines.
constexpr int32_t kOtherObjectiveSymbol = 0, kTalkObjectiveSymbol = 136, kDeliverObjectiveSymbol = 137;
constexpr int32_t kLineSize = 256;  // one objective line before it joins the text
constexpr int32_t kListRows = 5, kListRowWidth = 147, kListRowHeight = 18;
constexpr int32_t kHighlightCode = 'A';
constexpr const char* kEmptyGroupText = "!! Empty !!";

// The list box's items: the group ids.
void* g_groupItems[QUESTSYSTEM_GROUP_LIST_SIZE];

int32_t ScreenW() { return GRPX_GetScreenWidth(); }
int32_t ScreenH() { return GRPX_GetScreenHeight(); }
// An opaque packed 0xAABBGGRR colour.
uint32_t Packed(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | b << 16 | g << 8 | r; }

// Start of the character holding byte i: back over continuation bytes, never before the start.
int32_t CharStartAtOrBefore(const char* text, int32_t i) {
    while (i > 0 && GetCharByte(static_cast<uint8_t>(text[i])) == 0) --i;
    return i;
}
// The first character start at or after byte i, never past the end (length).
int32_t CharStartAtOrAfter(const char* text, int32_t i, int32_t length) {
    while (i < length && GetCharByte(static_cast<uint8_t>(text[i])) == 0) ++i;
    return i;
}

// A row of 64 bytes: the whole characters of text that fit, zero-ended.
void SetRow(char* row, const char* text) {
    // The row is emptied first, so it always ends up zero-ended even when nothing fits.
    int32_t length = 0;
    row[0] = '\0';
    UTIL_AppendText(row, SPLIT_ROW_SIZE, &length, text);
}

bool Hidden(int32_t q) { return (Flags(q) & kFlagHidden) != 0; }
int32_t GroupOf(int32_t q) { return static_cast<int32_t>(Info16(q, kInfoGroup)); }

// Appends text to out (size bytes) on a character boundary; false when it was cut.
bool Append(char* out, int32_t size, int32_t* length, const char* text) {
    return UTIL_AppendText(out, size, length, text) != 0;
}

void DrawQuestRewardAll();

}  // namespace

// Measures with the font-aware width routine; see SplitStringMeasured for how lines are cut.
int32_t SplitString(char (*lines)[SPLIT_ROW_SIZE], const char* text, int32_t maxLines, int32_t font, int32_t width,
                    int32_t mode) {
    return SplitStringMeasured(lines, text, maxLines, font, width, mode, GRPX_GetTextWidthWithFont);
}

// Estimates how many lines the text needs from its measured width, cuts the byte length into equal
// shares, and moves each cut to a space or a character boundary. It fills lines from the last one
// backwards and returns the number of rows used.
int32_t SplitStringMeasured(char (*lines)[SPLIT_ROW_SIZE], const char* text, int32_t maxLines, int32_t font,
                            int32_t width, int32_t mode, UTIL_TEXTWIDTHFUNC measure) {
    if (lines == nullptr || maxLines < 1 || measure == nullptr) return 0;
    // The work copy holds whole characters only, so every cut below falls on a boundary of it.
    char work[SPLIT_WORK_SIZE];
    int32_t n = 0;
    work[0] = '\0';
    UTIL_AppendText(work, sizeof work, &n, text);
    int32_t count = 1;
    // A width of 0 or less means no wrapping: everything goes in one row.
    if (width > 0) {
        const int32_t textWidth = std::max(0, measure(work, -1, font));
        // 250 pixels of text in rows 100 wide gives 250 / 100 + 1 = 3 lines.
        count = textWidth / width + 1;
    }
    if (count <= 1) {
        SetRow(lines[0], work);
        return 1;
    }
    // 30 bytes over 3 lines gives 11 bytes a line, so the cuts aim at bytes 22 and 11.
    const int32_t per = n / count + 1;
    // Lines past the caller's rows are not cut off: the last row takes what remains.
    const int32_t rows = std::min(count, maxLines);
    int32_t end = n;  // the work text still to be placed ends here
    for (int32_t k = rows - 1; k >= 1; --k) {
        // Aims never pass the end of what is still unplaced, since an earlier cut may already lie
        // below per * k.
        const int32_t p = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(per) * k, end));
        int32_t cut = p, from = p;
        // Mode 1 backs up to the nearest space at or before the aim, which is dropped; with no
        // space the cut backs up to a character start.
        if (mode == 1) {
            int32_t s = p;
            while (s > 0 && work[s] != ' ') --s;
            if (s > 0) {
                cut = s;
                from = s + 1;
            } else {
                cut = from = CharStartAtOrBefore(work, p);
            }
        } else {
            // Other modes look forward for a space before the current end; with none the cut moves
            // forward to the next character start.
            int32_t s = p;
            while (s < end && work[s] != ' ') ++s;
            if (s < end) {
                cut = s;
                from = s + 1;
            } else {
                cut = from = CharStartAtOrAfter(work, p, end);
            }
        }
        // The tail is copied into its row before the terminator is written, because the cut may
        // fall on the tail's first byte.
        SetRow(lines[k], work + std::min(from, end));
        work[cut] = '\0';
        end = cut;
    }
    SetRow(lines[0], work);
    return rows;
}

// Clears the title first, so q -1 leaves no lines to draw.
void SetQuestTitle(int32_t q) {
    wholeString[0] = '\0';
    stringLineCnt = 0;
    if (q == -1) return;
    int32_t length = 0;
    // At most 127 bytes on a character boundary, so the end always has its place.
    UTIL_AppendText(wholeString, NPCBOX_NAME_SIZE, &length, MEMORYTEXT_GetText(static_cast<int32_t>(Info16(q, kTitleOffset))));
    // Split with mode 1, so the title breaks at spaces before the aim.
    stringLineCnt = SplitString(stringArray, wholeString, NPCBOX_NAME_LINES, kTitleFont, kTitleWidth, 1);
}

void DrawQuestTitle() {
    const int32_t count = std::min<int32_t>(stringLineCnt, NPCBOX_NAME_LINES);
    if (count < 1) return;
    GRPX_SetFontColorFromRGB(kQuestRed, kQuestGreen, kQuestBlue);
    const int32_t x = ScreenW() / 2;
    for (int32_t i = 0; i < count; ++i) {
        // With two lines the first is drawn at 94 - 15 = 79 and the second at 94.
        const int32_t y = count == 1 ? kTitleOneLineY : kTitleLastY - kTitleStep * (count - 1 - i);
        GRPX_DrawSubStringWithFont2(stringArray[i], -1, x, y, 2, kTitleFont);
    }
}

// Skipped for quests flagged kFlagNoStartPopup; the title is set first, before the pop-up is made.
void QUESTSYSTEM_MakeBeginPopup(int32_t q) {
    if ((Flags(q) & kFlagNoStartPopup) != 0) return;
    SetQuestTitle(q);
    char text[QUESTSYSTEM_TEXT_SIZE];
    int32_t length = 0;
    text[0] = '\0';
    UTIL_AppendText(text, sizeof text, &length, MEMORYTEXT_GetText(static_cast<int32_t>(Info16(q, kInfoDescription))));
    // The box keeps its own copy of the text.
    POPUPMSG_CreateOK(text, 1, POPUPMSG_DISPLAY_QUEST, nullptr, 0);
    SOUNDSYSTEM_Play(kStartSound);
}

// The frame and button are laid out only when the pop-up actually opened.
void QUESTSYSTEM_MakeEndPopup(int32_t q) {
    if ((Flags(q) & kFlagNoRewardPopup) != 0) return;
    POPUPMSG_CreateDisplayFree(POPUPMSG_TYPE_OK, static_cast<uint64_t>(q), QUESTSYSTEM_DrawReward);
    if (!(POPUPMSG_bOn & 1)) return;
    TakePositionRewardPopup(q);
    POPUPMSG_nDisplayType = POPUPMSG_DISPLAY_QUEST;
    SOUNDSYSTEM_Play(kRewardSound);
}

void TakePositionRewardPopup(int32_t q) {
    TakePositionRewardPopupFrame(q);
    TakePositionRewardPopupButton();
}

void TakePositionRewardPopupFrame(int32_t q) {
    SetQuestTitle(q);
    const int32_t W = ScreenW(), H = ScreenH();
    QUESTSYSTEM_nW = 152;
    // Two reward rows give a height of 2 * 20 + 72 = 112.
    QUESTSYSTEM_nH = QUESTSYTEM_GetRewardCount(q) * kRewardRowHeight + kRewardFrameExtra;
    TakePositionRect(&popup.frame, (W - QUESTSYSTEM_nW) / 2, (H - QUESTSYSTEM_nH) / 2, QUESTSYSTEM_nW, QUESTSYSTEM_nH);
    popup.nCenterX = W / 2;
    popup.nCurrentY = H / 2;
    popup.pFrame = IMGSYS_GetLoc(kRewardUnit, kRewardFramePart);
}

void TakePositionRewardPopupButton() {
    // The OK button is 40 x 30 at a fixed y of 221, with its left edge 40 pixels left of the
    // screen centre.
    const int32_t x = ScreenW() / 2 - 40, y = 221;
    InitButton(&popup);
    PopupLayoutButton& ok = popup.button[0];
    TakePositionRect(&ok.rect, x, y, 40, 30);
    ok.nImageX = x;
    ok.nImageY = y;
    ok.pImage = IMGSYS_GetLoc(kRewardUnit, kRewardButtonPart);
    ok.nPosition = 0;
}

void QUESTSYSTEM_DrawReward(uint64_t q) { DrawQuestReward(static_cast<int32_t>(q)); }

// Frame, title, button and contents panel are drawn before the reward lines, so the lines lie on
// top of them.
void DrawQuestReward(int32_t) {
    DrawFrame(&popup);
    DrawQuestTitle();
    DrawButton(&popup.button[0]);
    X_DrawPartEx(kRewardUnit, 175, 55, kRewardContentsPart, 0, 1, 0);
    DrawQuestRewardAll();
}

namespace {

// The item's icon (ITEMDATABASE +7) from the icon atlases, its corner at (x, y).
void DrawItemIcon(int32_t id, int32_t x, int32_t y) {
    const uint8_t* row = ITEMDATABASE_GetRow(id);
    if (row == nullptr) return;
    const int32_t icon = static_cast<int32_t>(MEM_ReadUint16(row + 7));
    // Icons 0 to 224 come from atlas 4 and the rest from atlas 5, 15 to an atlas row with a pitch
    // of 33 pixels: icon 230 is cell 5 of atlas 5, taken from (166, 1).
    const int32_t unit = icon < 225 ? 4 : 5;
    const int32_t cell = icon < 225 ? icon : icon - 225;
    SGL_Texture* atlas = IMGSYS_GetGroup(unit);
    if (atlas == nullptr) return;
    const int32_t scale = GRPX_Scale;
    GRPX_Scale = 50;  // a 16-pixel icon beside a 20-pixel row
    GRPX_DrawPartEx(atlas, x, y, (cell % 15) * 33 + 1, (cell / 15) * 33 + 1, 32, 32, 0, 0, 0, 1, 0);
    // The scale is restored so later drawing is not halved.
    GRPX_Scale = scale;
}

void DrawQuestRewardAll() {
    const QUESTREWARD& r = QUESTSYSTEM_Reward;
    const int32_t items = std::min<int32_t>(r.nCount, QUESTSYSTEM_REWARD_LINES);
    // One row per item line, plus one for money and one for experience when they are above 0.
    const int32_t rows = items + (r.nMoney > 0 ? 1 : 0) + (r.nExp > 0 ? 1 : 0);
    const int32_t W = ScreenW(), H = ScreenH();
    const int32_t x = items > 0 ? (W - r.nWidth + 20) / 2 : (W - 60) / 2;
    int32_t y = (H - rows * kRewardRowHeight) / 2;
    const uint32_t color = Packed(kQuestRed, kQuestGreen, kQuestBlue);
    GRPX_SetFontColorFromRGB(kQuestRed, kQuestGreen, kQuestBlue);
    for (int32_t i = 0; i < items; ++i, y += kRewardRowHeight) {
        DrawItemIcon(r.nItemID[i], x - 20, y - 2);
        GRPX_DrawSubStringWithFont2(r.szText[i], -1, x, y, 0, 1);
    }
    if (r.nExp > 0) {
        char text[32];
        // The experience is written with currency grouping, then " EXP" is appended within the 32
        // bytes.
        int32_t length = UTIL_ItoaAsCurrency(r.nExp, text, sizeof text);
        UTIL_AppendText(text, sizeof text, &length, " EXP");
        GRPX_DrawSubStringWithFont2(text, -1, x, y, 0, 1);
        y += kRewardRowHeight;
    }
    // Money is drawn on the row after experience, or straight after the item lines when there is
    // no experience.
    if (r.nMoney > 0) DrawMoney(r.nMoney, x, y, 2, 0, 1, color, 0);
}

}  // namespace

// ---- The group list ----

void QUESTSYSTEM_InitializeGroupList() {
    for (int32_t& g : QUESTSYSTEM_pGroupList) g = -1;
    QUESTSYSTEM_nGroupListSize = 0;
}

// A group is listed when any visible quest of it has left state 0.
int32_t QUESTSYSTEM_IsGroupListOn(int32_t g) {
    if (QUESTSYSTEM_pState == nullptr) return 0;
    for (int32_t q = 0; q < static_cast<int32_t>(QUESTINFOBASE_nRecordCount); ++q) {
        if (GroupOf(q) == g && !Hidden(q) && QUESTSYSTEM_pState[q] != 0) return 1;
    }
    return 0;
}

// Refuses a full list, a group already listed, and a group with no visible started quest.
int32_t QUESTSYSTEM_AddGroupList(int32_t g) {
    if (QUESTSYSTEM_nGroupListSize >= QUESTSYSTEM_GROUP_LIST_SIZE) return 0;
    for (int32_t i = 0; i < QUESTSYSTEM_nGroupListSize; ++i) {
        if (QUESTSYSTEM_pGroupList[i] == g) return 0;
    }
    if (!QUESTSYSTEM_IsGroupListOn(g)) return 0;
    QUESTSYSTEM_pGroupList[QUESTSYSTEM_nGroupListSize++] = g;
    return 1;
}

// Groups keep the order of their first quest record in the pool.
void QUESTSYSTEM_MakeGroupList() {
    QUESTSYSTEM_InitializeGroupList();
    for (int32_t i = 0; i < QUESTSYSTEM_nCount; ++i) {
        const int32_t g = QUEST_GetGroupID(&QUESTSYSTEM_pPool[i]);
        if (g >= 0) QUESTSYSTEM_AddGroupList(g);
    }
}

void QUESTSYSTEM_MakeListBox() {
    QUESTSYSTEM_MakeGroupList();
    if (QUESTSYSTEM_pListBox != nullptr) LISTBOXPOOL_Free(QUESTSYSTEM_pListBox);
    QUESTSYSTEM_pListBox = LISTBOXPOOL_Allocate();
    LISTBOX* box = QUESTSYSTEM_pListBox;
    if (box == nullptr) return;
    // Group ids are stored in the item pointers themselves and turned back into ints in
    // QUESTSYSTEM_DrawItem.
    for (int32_t i = 0; i < QUESTSYSTEM_nGroupListSize; ++i)
        g_groupItems[i] = reinterpret_cast<void*>(static_cast<intptr_t>(QUESTSYSTEM_pGroupList[i]));
    box->nColumns = box->nVisibleColumns = 1;
    // The row and item counts are kept in 8 bits.
    box->nRows = static_cast<uint8_t>(QUESTSYSTEM_nGroupListSize);
    box->nVisibleRows = kListRows;
    box->nFirstColumn = box->nFirstRow = 0;
    box->nCellWidth = kListRowWidth;
    box->nCellHeight = kListRowHeight;
    box->nGapX = box->nGapY = 0;
    box->nCount = static_cast<uint8_t>(QUESTSYSTEM_nGroupListSize);
    box->pItems = g_groupItems;
    box->fpDrawItem = QUESTSYSTEM_DrawItem;
    box->nFocus = 0;
}

// A group counts as completed when a visible quest of it is met and waiting for its report (state
// 2), not when it has been reported.
int32_t QUESTSYSTEM_IsCompleted(int32_t g) {
    if (QUESTSYSTEM_pState == nullptr) return 0;
    for (int32_t q = 0; q < static_cast<int32_t>(QUESTINFOBASE_nRecordCount); ++q) {
        if (GroupOf(q) == g && !Hidden(q) && QUESTSYSTEM_pState[q] == 2) return 1;
    }
    return 0;
}

void QUESTSYSTEM_DrawItem(LISTBOX* list, int32_t row, int32_t x, int32_t y) {
    if (list == nullptr || row < 0 || row >= list->nCount || list->pItems == nullptr) return;
    const int32_t g = static_cast<int32_t>(reinterpret_cast<intptr_t>(list->pItems[row]));
    const int32_t w = list->nCellWidth, h = list->nCellHeight;
    // The focused row gets a two-pixel frame of two colours around the cell.
    if (list->nFocus == row) {
        GRPX_DrawRect(x - 2, y - 2, w + 4, h + 4, Packed(175, 197, 0));
        GRPX_DrawRect(x - 1, y - 1, w + 2, h + 2, Packed(255, 254, 7));
    }
    const uint8_t* group = EXCELDATA_GetRowSized(EXCELDATA_QUESTGROUPBASE, g, kGroupRow);
    if (group == nullptr) return;
    if (QUESTSYSTEM_IsCompleted(g)) {
        uint32_t r = 0, gr = 0, b = 0;
        TEXTCTRL2_GetRGBFromCode(kHighlightCode, &r, &gr, &b);
        GRPX_SetFontColorFromRGB(static_cast<int32_t>(r), static_cast<int32_t>(gr), static_cast<int32_t>(b));
    } else {
        GRPX_SetFontColorFromRGB(146, 137, 97);
    }
    const char* name = MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(group)));
    if (name != nullptr) GRPX_DrawSubStringWithFont2(name, -1, x + 8, y + 3, 0, 1);
}

// A group is main when bit 0 of byte 2 of its 3-byte row is set; a missing row is not main.
int32_t QUESTSYSTEM_IsMainGroup(int32_t g) {
    const uint8_t* group = EXCELDATA_GetRowSized(EXCELDATA_QUESTGROUPBASE, g, kGroupRow);
    return group != nullptr && (MEM_ReadUint8(group + 2) & 1u) != 0 ? 1 : 0;
}

void QUESTSYSTEM_DrawMainMark(const LISTBOX* list, int32_t row, int32_t x, int32_t y) {
    if (list == nullptr || row < 0 || row >= list->nCount || list->pItems == nullptr) return;
    const int32_t g = static_cast<int32_t>(reinterpret_cast<intptr_t>(list->pItems[row]));
    if (QUESTSYSTEM_IsMainGroup(g)) IMGFONT_DrawString("MAIN", 0, x, y, 0, COLOR_nValue[1]);
}

// ---- Descriptions ----

int32_t QUESTSYSTEM_MakeDetailInfo(int32_t q, char* out, int32_t size) {
    if (out == nullptr || size < 1) return 0;
    out[0] = '\0';
    if (!Valid(q)) return 0;
    const int32_t state = QUESTSYSTEM_pState[q];
    const QUEST* active = QUESTSYSTEM_FindQuest(q);
    const int32_t type = Type(q);
    const int32_t count = Rows(q, kInfoFirstObjective, kInfoObjectiveCount).count;
    int32_t length = 0;
    Objective o{};
    for (int32_t n = 0; n < count; ++n) {
        if (!GetObjective(q, n, &o)) continue;
        // A met or reported quest shows every objective as met, whatever the inventory or counters
        // say.
        bool met = state == 2 || state == 3;
        char line[kLineSize];
        line[0] = '\0';
        switch (type) {
        case kTypeNone: {
            const UTIL_FORMATARG args[] = {UTIL_TextArg(TableText(EXCELDATA_NPCINFOBASE, o.id))};
            UTIL_FormatArgs(line, sizeof line, UI_GetTableText(EXCELDATA_SYMBOLBASE, kTalkObjectiveSymbol), args, 1);
            break;
        }
        case kTypeCollect: {
            int32_t have = INVEN_GetItemCount(o.id);
            if (have >= o.need) met = true;
            // Met counts are clamped to the need, so a surplus is never shown.
            if (met) have = o.need;
            const UTIL_FORMATARG args[] = {UTIL_TextArg(ITEMSYSTEM_GetSimpleName(o.id)), UTIL_IntArg(have),
                                           UTIL_IntArg(o.need)};
            UTIL_FormatArgs(line, sizeof line, "%s: %d/%d", args, 3);
            break;
        }
        case kTypeDeliver: {
            // The reporting NPC is read as a signed 16-bit field at byte 6 of the quest row.
            const int32_t reporter = static_cast<int16_t>(Info16(q, kReportNpcOffset));
            const UTIL_FORMATARG args[] = {UTIL_TextArg(ITEMSYSTEM_GetSimpleName(o.id)),
                                           UTIL_TextArg(TableText(EXCELDATA_NPCINFOBASE, reporter))};
            UTIL_FormatArgs(line, sizeof line, UI_GetTableText(EXCELDATA_SYMBOLBASE, kDeliverObjectiveSymbol), args, 2);
            break;
        }
        case kTypeNpcTask:
        case kTypeDefeat: {
            // Without a live record the counters read 0.
            int32_t have = active != nullptr ? Counter(*active, n) : 0;
            if (have >= o.need) met = true;
            if (met) have = o.need;
            const char* name = TableText(type == kTypeNpcTask ? EXCELDATA_NPCINFOBASE : EXCELDATA_MONDATABASE, o.id);
            const UTIL_FORMATARG args[] = {UTIL_TextArg(name), UTIL_IntArg(have), UTIL_IntArg(o.need)};
            UTIL_FormatArgs(line, sizeof line, "%s: %d/%d", args, 3);
            break;
        }
        default: {
            const UTIL_FORMATARG args[] = {UTIL_TextArg(UI_GetTableText(EXCELDATA_SYMBOLBASE, kOtherObjectiveSymbol))};
            UTIL_FormatArgs(line, sizeof line, "%s", args, 1);
            break;
        }
        }
        if (!Append(out, size, &length, met ? "$S" : "$R") || !Append(out, size, &length, "&N") ||
            !Append(out, size, &length, line) || !Append(out, size, &length, "$B"))
            break;
    }
    return length;
}

// Returns 0 only for a bad group or a missing state table; an empty group still writes the
// placeholder and returns 1.
int32_t QUESTSYSTEM_MakeGroupDesc(int32_t g, char* out, int32_t size) {
    if (out == nullptr || size < 1) return 0;
    out[0] = '\0';
    if (g < 0 || g >= static_cast<int32_t>(QUESTGROUPBASE_nRecordCount) || QUESTSYSTEM_pState == nullptr) return 0;
    int32_t found = -1;
    // Walking down from the highest quest id picks the last visible quest of the group that is
    // begun or met.
    for (int32_t q = static_cast<int32_t>(QUESTINFOBASE_nRecordCount) - 1; q >= 0; --q) {
        const int32_t state = QUESTSYSTEM_pState[q];
        if (GroupOf(q) == g && !Hidden(q) && (state == 1 || state == 2)) {
            found = q;
            break;
        }
    }
    int32_t length = 0;
    if (found < 0) {
        Append(out, size, &length, kEmptyGroupText);
        return 1;
    }
    // The review quest's summary comes from the localised "Review" table in the game's language.
    const char* description =
        found == QUESTSYSTEM_REVIEW_QUEST
            ? GetCharStringFromPlist("Review", "ReviewQuestSummary", static_cast<int32_t>(Extend_GetConfigLanguage()))
            : MEMORYTEXT_GetText(static_cast<int32_t>(Info16(found, kInfoDescription)));
    const UTIL_FORMATARG args[] = {UTIL_TextArg(description)};
    length = UTIL_FormatArgs(out, size, "%s", args, 1);
    // The objective lines are appended only when the description leaves room.
    if (length < size - 1) QUESTSYSTEM_MakeDetailInfo(found, out + length, size - length);
    return 1;
}

// Any previous description is destroyed first. On failure the slot and buffer are given back, so
// nothing is held; on success the buffer stays in QUESTSYSTEM_pText until
// QUESTSYSTEM_DestroyGroupDesc.
int32_t QUESTSYSTEM_CreateGroupDesc(int32_t g) {
    QUESTSYSTEM_DestroyGroupDesc();
    const int32_t slot = TEXTCTRLSYSTEM2_Allocate();
    if (slot < 0) return 0;
    char* text = static_cast<char*>(MEM_Malloc(QUESTSYSTEM_TEXT_SIZE));
    if (text == nullptr) {
        TEXTCTRLSYSTEM2_Free(slot);
        return 0;
    }
    if (!QUESTSYSTEM_MakeGroupDesc(g, text, QUESTSYSTEM_TEXT_SIZE)) {
        MEM_Free(text);
        TEXTCTRLSYSTEM2_Free(slot);
        return 0;
    }
    QUESTSYSTEM_nTextCtrlID = static_cast<uint8_t>(slot);
    QUESTSYSTEM_pText = text;
    SetTextControl(&questTextControl, text, 135, 111, 200, 7, 0, 1, Packed(kQuestRed, kQuestGreen, kQuestBlue), 1, 1, 0);
    return 1;
}

void QUESTSYSTEM_DestroyGroupDesc() {
    if (QUESTSYSTEM_nTextCtrlID != QUESTSYSTEM_NO_TEXT_CTRL) TEXTCTRLSYSTEM2_Free(QUESTSYSTEM_nTextCtrlID);
    QUESTSYSTEM_nTextCtrlID = QUESTSYSTEM_NO_TEXT_CTRL;
    // The text control is torn down before its buffer is freed.
    if (QUESTSYSTEM_pText != nullptr) {
        DestroyTextControl(&questTextControl);
        MEM_Free(QUESTSYSTEM_pText);
    }
    QUESTSYSTEM_pText = nullptr;
}
