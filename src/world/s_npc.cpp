// NPC tasks, NPC functions and hidden names.
#include "world/s_npc.h"

#include <cstring>

#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "ui/s_ui_npcbox.h"
#include "world/s_quest.h"

namespace {

// Row sizes read here.
constexpr int32_t kNpcRow = 3, kFuncRow = 3, kLinkRow = 3, kDescRow = 4, kQuestRow = 14, kCompleteRow = 2,
                  kObjectChangeRow = 11, kSymbolRow = 2;
// Makes FunctionKey look up the link rows of NPCFUNC_SHARED_KEY instead of those of the NPC's own
// id.
constexpr uint32_t kSharedListBit = 0x08;  // NPCINFOBASE +2: offers the shared function list
constexpr uint32_t kAlwaysListBit = 0x01;  // NPCFUNCBASE +2: never opened directly
// Repeatable quests never take over NPCSYSTEM_MakeFunctionList; they are listed alongside the
// other tasks.
constexpr uint32_t kRepeatableBit = 0x01;  // QUESTINFOBASE +13
constexpr int32_t kDeliveryFormatRow = 135;  // SYMBOLBASE: the delivery task, with the NPC's name
constexpr int32_t kDeliveryTextSize = 128;
constexpr uint32_t kNoIcon = 0xFFFFFFFFu;

NAMEHIDE g_hiddenPool[NAMEHIDE_COUNT];

// Row fields hold 16-bit text ids; a null row gives null, so a failed row lookup can be passed
// straight in.
const char* Text(const uint8_t* row, int32_t offset) {
    return row != nullptr ? MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(row + offset))) : nullptr;
}

const uint8_t* QuestRow(int32_t q) { return EXCELDATA_GetRowSized(EXCELDATA_QUESTINFOBASE, q, kQuestRow); }

// A quest outside the table, or any quest before the state array exists, counts as state 0.
int32_t QuestState(int32_t q) {
    return QUESTSYSTEM_pState != nullptr && q >= 0 && static_cast<uint32_t>(q) < QUESTINFOBASE_nRecordCount
               ? QUESTSYSTEM_pState[q]
               : 0;
}

bool Repeatable(const uint8_t* quest) { return (MEM_ReadUint8(quest + 13) & kRepeatableBit) != 0; }

// A quest that can be taken from this NPC now.
bool CanStart(int32_t npc, int32_t q) { return CHARSYSTEM_GetInfoStateFromQuest(npc, q) == CHAR_INFO_QUEST_OPEN; }

// The first active quest with its objectives met that this NPC takes back; -1 when none.
int32_t QuestToReport(int32_t npc) {
    // Walks the active pool rather than the table and returns the quest id; state 2 and the int16
    // at byte 6 naming this NPC must both match.
    for (int32_t i = 0; i < QUESTSYSTEM_nCount; ++i) {
        const int32_t q = QUESTSYSTEM_pPool[i].nID;
        const uint8_t* row = QuestRow(q);
        if (row != nullptr && QuestState(q) == 2 && MEM_ReadInt16(row + 6) == npc) return q;
    }
    return -1;
}

// The first quest in table order that can start at this NPC and is (or is not) repeatable; -1.
int32_t QuestToBegin(int32_t npc, bool repeatable, int32_t from) {
    // Starting at from lets callers resume just past the last quest found.
    for (int32_t q = from; q < static_cast<int32_t>(QUESTINFOBASE_nRecordCount); ++q) {
        const uint8_t* row = QuestRow(q);
        if (row != nullptr && Repeatable(row) == repeatable && CanStart(npc, q)) return q;
    }
    return -1;
}

bool HasDescription(int32_t npc, const char** text) {
    // The scan ends only at the first row the table does not have; the uint16 at byte 0 names the
    // NPC, and the text id at byte 2 is its description.
    for (int32_t r = 0;; ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_NPCDESCBASE, r, kDescRow);
        if (row == nullptr) return false;
        if (static_cast<int32_t>(MEM_ReadUint16(row)) == npc) {
            if (text != nullptr) *text = Text(row, 2);
            return true;
        }
    }
}

bool HasDelivery(int32_t npc) {
    for (int32_t i = 0; i < QUESTSYSTEM_nCount; ++i) {
        if (QUESTSYSTEM_GetUseItemCompleteIndex(i, npc) != -1) return true;
    }
    return false;
}

// An active quest in progress that this NPC gave; -1 when none (from slot `from` on).
int32_t QuestInProgress(int32_t npc, int32_t from) {
    // Returns a pool slot index, unlike the quest id of QuestToReport; state 1 and the int16 at
    // byte 4 naming this NPC must both match.
    for (int32_t i = from; i < QUESTSYSTEM_nCount; ++i) {
        const int32_t q = QUESTSYSTEM_pPool[i].nID;
        const uint8_t* row = QuestRow(q);
        if (row != nullptr && QuestState(q) == 1 && MEM_ReadInt16(row + 4) == npc) return i;
    }
    return -1;
}

// The NPCFUNCLINKBASE key of the NPC's functions.
int32_t FunctionKey(int32_t npc) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_NPCINFOBASE, npc, kNpcRow);
    return row != nullptr && (MEM_ReadUint8(row + 2) & kSharedListBit) != 0 ? NPCFUNC_SHARED_KEY : npc;
}

// The function of link row r when it carries the key; -1 when it does not, -2 past the table.
int32_t LinkedFunction(int32_t r, int32_t key) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_NPCFUNCLINKBASE, r, kLinkRow);
    // -2 is the only value that stops scans over NPCFUNCLINKBASE; -1 merely skips a row of another
    // key.
    if (row == nullptr) return -2;
    return static_cast<int32_t>(MEM_ReadUint16(row)) == key ? static_cast<int32_t>(MEM_ReadUint8(row + 2)) : -1;
}

// The delivery task's text: the format of the symbol row filled with the target NPC's name, in a
// new block; null when a text is missing or there is no memory.
char* DeliveryText(int32_t target) {
    const char* format = Text(EXCELDATA_GetRowSized(EXCELDATA_SYMBOLBASE, kDeliveryFormatRow, kSymbolRow), 0);
    const char* name = Text(EXCELDATA_GetRowSized(EXCELDATA_NPCINFOBASE, target, kNpcRow), 0);
    if (format == nullptr || name == nullptr) return nullptr;
    // The caller owns the block; NPCTASKLIST_Add hands it to the task with ownership 2 and
    // releases it itself when the add fails.
    char* block = static_cast<char*>(MEM_Malloc(kDeliveryTextSize));
    if (block == nullptr) return nullptr;
    // The format is table text: it is filled by the bounded formatter, never used as a printf format.
    const UTIL_FORMATARG arg = UTIL_TextArg(name);
    UTIL_FormatArgs(block, kDeliveryTextSize, format, &arg, 1);
    return block;
}

}  // namespace

void NPCSYSTEM_Create() {}

// ---- Hidden names ----

NAMEHIDE* NAMEHIDESYSTEM_pPool;
uint8_t NAMEHIDESYSTEM_nCount;

void NAMEHIDE_Initialize(NAMEHIDE* entry) {
    if (entry != nullptr) *entry = NAMEHIDE{0, 0};
}

void NAMEHIDE_Copy(NAMEHIDE* to, const NAMEHIDE* from) {
    if (to != nullptr && from != nullptr) *to = *from;
}

void NAMEHIDESYSTEM_Create() {
    // Create and Initialize both point the pool at the fixed array, so either one alone leaves the
    // hidden names usable.
    NAMEHIDESYSTEM_pPool = g_hiddenPool;
    NAMEHIDESYSTEM_Initialize();
}

void NAMEHIDESYSTEM_Initialize() {
    NAMEHIDESYSTEM_pPool = g_hiddenPool;
    for (NAMEHIDE& entry : g_hiddenPool) NAMEHIDE_Initialize(&entry);
    NAMEHIDESYSTEM_nCount = 0;
}

int32_t NAMEHIDESYSTEM_Find(int32_t kind, int32_t id) {
    if (NAMEHIDESYSTEM_pPool == nullptr) return -1;
    for (int32_t i = 0; i < NAMEHIDESYSTEM_nCount && i < NAMEHIDE_COUNT; ++i) {
        const NAMEHIDE& e = NAMEHIDESYSTEM_pPool[i];
        if (e.nKind == kind && e.nID == id) return i;
    }
    return -1;
}

int32_t NAMEHIDESYSTEM_AllocateSlot() {
    // Only names the next free slot, which is the count; the caller must fill it and raise the
    // count, as Add does.
    return NAMEHIDESYSTEM_pPool != nullptr && NAMEHIDESYSTEM_nCount < NAMEHIDE_COUNT ? NAMEHIDESYSTEM_nCount : -1;
}

int32_t NAMEHIDESYSTEM_Add(int32_t kind, int32_t id) {
    // Adding a pair already present answers 1 and changes nothing; kind and id are stored as
    // 16-bit values.
    if (NAMEHIDESYSTEM_Find(kind, id) >= 0) return 1;
    const int32_t slot = NAMEHIDESYSTEM_AllocateSlot();
    if (slot < 0) return 0;
    NAMEHIDESYSTEM_pPool[slot] = NAMEHIDE{static_cast<uint16_t>(kind), static_cast<uint16_t>(id)};
    ++NAMEHIDESYSTEM_nCount;
    return 1;
}

void NAMEHIDESYSTEM_CopySlot(int32_t to, int32_t from) {
    // Bounds are checked against the array size, not the live count, so copying from an unused
    // slot is accepted.
    if (NAMEHIDESYSTEM_pPool == nullptr || to < 0 || to >= NAMEHIDE_COUNT || from < 0 || from >= NAMEHIDE_COUNT) return;
    NAMEHIDE_Copy(&NAMEHIDESYSTEM_pPool[to], &NAMEHIDESYSTEM_pPool[from]);
}

int32_t NAMEHIDESYSTEM_RemoveSlot(int32_t i) {
    if (NAMEHIDESYSTEM_pPool == nullptr || i < 0 || i >= NAMEHIDESYSTEM_nCount) return 0;
    // Fills the hole with the last entry, so order is not kept and an index from Find may name
    // another pair after any removal. Example: with 3 entries, removing 0 moves entry 2 to slot 0
    // and leaves 2 entries.
    const int32_t last = NAMEHIDESYSTEM_nCount - 1;
    if (i != last) NAMEHIDESYSTEM_CopySlot(i, last);
    NAMEHIDE_Initialize(&NAMEHIDESYSTEM_pPool[last]);
    --NAMEHIDESYSTEM_nCount;
    return 1;
}

void POS_Initialize() { NPCBOX_Initialize(); }

// ---- The task list ----

NPCTASK* NPCTASKLIST_pData;
uint8_t NPCTASKLIST_nCount;
uint8_t NPCTASKLIST_nIndex = 255;
uint8_t NPCTASKLIST_nSelectedType;
uint16_t NPCTASKLIST_nSelectedID;
const char* NPCTASKLIST_pDescText;

void NPCTASK_Initialize(NPCTASK* task) {
    if (task == nullptr) return;
    task->nTextFlag = 0;
    task->pText = nullptr;
}

void NPCTASK_Destroy(NPCTASK* task) {
    if (task == nullptr) return;
    UTIL_ReleaseText(&task->pText, task->nTextFlag);
    task->nTextFlag = 0;
}

int32_t NPCTASKLIST_Create() {
    // Frees any previous list and its texts first, so Create can be called again to start a fresh
    // list; when the block cannot be allocated it returns 0 and leaves no list.
    NPCTASKLIST_Destroy();
    NPCTASKLIST_nSelectedType = 0;
    NPCTASKLIST_nSelectedID = 0;
    NPCTASKLIST_pData = static_cast<NPCTASK*>(MEM_Malloc(sizeof(NPCTASK) * NPCTASKLIST_MAX));
    if (NPCTASKLIST_pData == nullptr) return 0;
    for (int32_t i = 0; i < NPCTASKLIST_MAX; ++i) {
        NPCTASKLIST_pData[i] = NPCTASK{0, 0, 0, nullptr};
    }
    return 1;
}

void NPCTASKLIST_Destroy() {
    if (NPCTASKLIST_pData != nullptr) {
        for (int32_t i = 0; i < NPCTASKLIST_nCount; ++i) NPCTASK_Destroy(&NPCTASKLIST_pData[i]);
        MEM_Free(NPCTASKLIST_pData);
        NPCTASKLIST_pData = nullptr;
    }
    NPCTASKLIST_nCount = 0;
    NPCTASKLIST_nIndex = 0;
    NPCTASKLIST_pDescText = nullptr;
}

int32_t NPCTASKLIST_AddEx(int32_t type, int32_t id, const char* text, int32_t ownership) {
    if (NPCTASKLIST_pData == nullptr || NPCTASKLIST_nCount >= NPCTASKLIST_MAX) return 0;
    NPCTASK& task = NPCTASKLIST_pData[NPCTASKLIST_nCount];
    NPCTASK_Initialize(&task);
    // A failed copy leaves the count unchanged, so the next add reuses the slot.
    if (UTIL_CopyText(&task.pText, text, ownership) == 0) return 0;
    task.nType = static_cast<uint8_t>(type);
    task.nID = static_cast<uint16_t>(id);
    task.nTextFlag = static_cast<uint8_t>(ownership);
    ++NPCTASKLIST_nCount;
    return 1;
}

int32_t NPCTASKLIST_Add(int32_t type, int32_t id) {
    const char* text = nullptr;
    char* owned = nullptr;
    switch (type) {
    // Each type reads its text from its own table: the quest row at byte 2, the function row at
    // byte 0 and the object-change row at byte 9.
    case NPCTASK_QUEST: text = Text(QuestRow(id), 2); break;
    case NPCTASK_FUNCTION: text = Text(EXCELDATA_GetRowSized(EXCELDATA_NPCFUNCBASE, id, kFuncRow), 0); break;
    case NPCTASK_DELIVERY: {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTCOMPLETEBASE, id, kCompleteRow);
        if (row == nullptr) return 0;
        // For a delivery, the stored id becomes the target NPC read from the completion row, not
        // the completion row itself.
        id = static_cast<int32_t>(MEM_ReadUint16(row));
        text = owned = DeliveryText(id);
        break;
    }
    case NPCTASK_OBJECT_CHANGE:
        text = Text(EXCELDATA_GetRowSized(EXCELDATA_QUESTOBJECTCHANGEBASE, id, kObjectChangeRow), 9);
        break;
    default: return 0;
    }
    if (text == nullptr) return 0;
    if (owned == nullptr) return NPCTASKLIST_AddEx(type, id, text, 0);
    // The block is handed over as it is; it is freed with the entry.
    if (NPCTASKLIST_AddEx(type, id, owned, 2) == 1) return 1;
    UTIL_ReleaseText(&owned, 2);
    return 0;
}

NPCTASK* NPCTASKLIST_GetSlot(int32_t i) {
    if (NPCTASKLIST_pData == nullptr || i < 0 || i >= NPCTASKLIST_nCount) return nullptr;
    return &NPCTASKLIST_pData[i];
}

void NPCTASKLIST_SetSelectedTask(int32_t type, int32_t id) {
    NPCTASKLIST_nSelectedType = static_cast<uint8_t>(type);
    NPCTASKLIST_nSelectedID = static_cast<uint16_t>(id);
}

uint32_t NPCTASK_GetIcon(const NPCTASK* task) {
    if (task == nullptr) return kNoIcon;
    switch (task->nType) {
    case NPCTASK_QUEST:
        // Quest icons follow QuestState: states 0, 1 and 2 each have their own, and any other
        // state shows none.
        switch (QuestState(task->nID)) {
        case 0: return 52;
        case 1: return 56;
        case 2: return 54;
        default: return kNoIcon;
        }
    case NPCTASK_FUNCTION: return 42;
    case NPCTASK_DELIVERY:
    case NPCTASK_OBJECT_CHANGE: return 58;
    default: return kNoIcon;
    }
}

// ---- What an NPC offers ----

int32_t NPCSYSTEM_MakeFunctionList(int32_t npc) {
    // A quest to hand in, or failing that the first non-repeatable quest this NPC can start,
    // becomes the only task and its add result is returned; the description is not looked up then.
    int32_t q = QuestToReport(npc);
    if (q < 0) q = QuestToBegin(npc, false, 0);
    if (q >= 0) return NPCTASKLIST_Add(NPCTASK_QUEST, q);

    const char* desc = nullptr;
    const bool described = HasDescription(npc, &desc);
    NPCTASKLIST_pDescText = desc;

    // Each active quest with a use-item completion here adds one task: an object change when this
    // NPC has one for that quest, otherwise a delivery.
    for (int32_t i = 0; i < QUESTSYSTEM_nCount; ++i) {
        const int32_t r = QUESTSYSTEM_GetUseItemCompleteIndex(i, npc);
        if (r == -1) continue;
        const int32_t c = QUESTSYSTEM_GetObjectChangeIndex(QUESTSYSTEM_pPool[i].nID, npc);
        if (c >= 0) {
            NPCTASKLIST_Add(NPCTASK_OBJECT_CHANGE, c);
        } else {
            NPCTASKLIST_Add(NPCTASK_DELIVERY, r);
        }
    }
    // Each repeatable quest startable here is added once, as each scan resumes after the one just
    // found; quests in progress follow in the same way by pool slot.
    for (int32_t r = QuestToBegin(npc, true, 0); r >= 0; r = QuestToBegin(npc, true, r + 1)) {
        NPCTASKLIST_Add(NPCTASK_QUEST, r);
    }
    for (int32_t i = QuestInProgress(npc, 0); i >= 0; i = QuestInProgress(npc, i + 1)) {
        NPCTASKLIST_Add(NPCTASK_QUEST, QUESTSYSTEM_pPool[i].nID);
    }
    // Functions come last, in link-table order. Tasks are appended to whatever the list already
    // holds, and any add refused past NPCTASKLIST_MAX is ignored.
    const int32_t key = FunctionKey(npc);
    for (int32_t r = 0;; ++r) {
        const int32_t f = LinkedFunction(r, key);
        if (f == -2) break;
        if (f >= 0) NPCTASKLIST_Add(NPCTASK_FUNCTION, f);
    }
    // An NPC with only a description and no tasks still answers 1.
    return NPCTASKLIST_nCount > 0 || described ? 1 : 0;
}

int32_t NPCSYSTEM_CheckFunctionDisplay(int32_t npc) {
    // 1 means a single quest would take over the list, as in the first step of
    // NPCSYSTEM_MakeFunctionList; 0 means a description, delivery, repeatable quest or quest in
    // progress would be listed.
    if (QuestToReport(npc) >= 0 || QuestToBegin(npc, false, 0) >= 0) return 1;
    if (HasDescription(npc, nullptr) || HasDelivery(npc) || QuestToBegin(npc, true, 0) >= 0 ||
        QuestInProgress(npc, 0) >= 0) {
        return 0;
    }
    const int32_t key = FunctionKey(npc);
    int32_t links = 0;
    for (int32_t r = 0;; ++r) {
        const int32_t f = LinkedFunction(r, key);
        if (f == -2) break;
        if (f < 0) continue;
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_NPCFUNCBASE, f, kFuncRow);
        // The bit is checked before counting; example: two plain linked functions answer 0 when
        // the second one raises links to 2.
        if ((row != nullptr && (MEM_ReadUint8(row + 2) & kAlwaysListBit) != 0) || ++links > 1) return 0;
    }
    // 1 for exactly one plain linked function, 2 for none.
    return links == 1 ? 1 : 2;
}
