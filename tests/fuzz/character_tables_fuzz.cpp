// Character production, costume parts, animation lookups, skill slots and the per-frame update
// (hit rows, act effects, periodic buffs, talk partners) over arbitrary rows of the tables they
// read, as a damaged or hostile game.dat would give them: every index a row holds (stat, slot,
// part, costume row, define row, hit row, condition bit, training row) comes from the input.
//
// Input: for each table of kTables in turn, u8 record size and u8 record count, then the records;
// a table whose bytes run out keeps what is there. The rest of the input is unused.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character_process.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "host/host_trace.h"
#include "support/lzma_container.h"
#include "world/s_item.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

struct Table {
    uint8_t** data;
    uint16_t* count;
    uint8_t* size;
};

const Table kTables[] = {
    {&CHARCLASSBASE_pData, &CHARCLASSBASE_nRecordCount, &CHARCLASSBASE_nRecordSize},
    {&NPCINFOBASE_pData, &NPCINFOBASE_nRecordCount, &NPCINFOBASE_nRecordSize},
    {&NPCABILITYBASE_pData, &NPCABILITYBASE_nRecordCount, &NPCABILITYBASE_nRecordSize},
    {&MONDATABASE_pData, &MONDATABASE_nRecordCount, &MONDATABASE_nRecordSize},
    {&ANIMATIONTYPEBASE_pData, &ANIMATIONTYPEBASE_nRecordCount, &ANIMATIONTYPEBASE_nRecordSize},
    {&ANIMATIONDEFINEBASE_pData, &ANIMATIONDEFINEBASE_nRecordCount, &ANIMATIONDEFINEBASE_nRecordSize},
    {&ANIMATIONAREABASE_pData, &ANIMATIONAREABASE_nRecordCount, &ANIMATIONAREABASE_nRecordSize},
    {&CHARACTERCOSTUMEBASE_pData, &CHARACTERCOSTUMEBASE_nRecordCount, &CHARACTERCOSTUMEBASE_nRecordSize},
    {&CHARACTERCOSTUMEGROUPBASE_pData, &CHARACTERCOSTUMEGROUPBASE_nRecordCount,
     &CHARACTERCOSTUMEGROUPBASE_nRecordSize},
    {&MONSTERCOSTUMEBASE_pData, &MONSTERCOSTUMEBASE_nRecordCount, &MONSTERCOSTUMEBASE_nRecordSize},
    {&CONDITIONBASE_pData, &CONDITIONBASE_nRecordCount, &CONDITIONBASE_nRecordSize},
    {&ACTDATABASE_pData, &ACTDATABASE_nRecordCount, &ACTDATABASE_nRecordSize},
    {&ACTIVEANIMATIONBASE_pData, &ACTIVEANIMATIONBASE_nRecordCount, &ACTIVEANIMATIONBASE_nRecordSize},
    {&SKILLTRAINBASE_pData, &SKILLTRAINBASE_nRecordCount, &SKILLTRAINBASE_nRecordSize},
    {&ITEMDATABASE_pData, &ITEMDATABASE_nRecordCount, &ITEMDATABASE_nRecordSize},
    {&ITEMCLASSBASE_pData, &ITEMCLASSBASE_nRecordCount, &ITEMCLASSBASE_nRecordSize},
    {&PORTRAITBASE_pData, &PORTRAITBASE_nRecordCount, &PORTRAITBASE_nRecordSize},
    {&BUFFDATABASE_pData, &BUFFDATABASE_nRecordCount, &BUFFDATABASE_nRecordSize},
};

// A few frames of each of the character's acts with a buff of a few rows on, and its death.
void Run(CHARACTER* ch) {
    for (uint16_t id = 0; id < 4; ++id) {
        BUFF* buff = BUFFPOOL_Allocate();
        if (buff == nullptr) break;
        buff->nID = id;
        buff->nDuration = static_cast<uint16_t>(20 + id);
        buff->pNext = ch->pBuffList;
        ch->pBuffList = buff;
    }
    for (ACT* act = ch->pActList; act != nullptr && ch->nSituation == CHAR_SITUATION_ACTIVE; act = act->pNext) {
        CHAR_SetAction(ch, act, nullptr);
        for (int32_t n = 0; n < 12 && ch->nSituation == CHAR_SITUATION_ACTIVE; ++n) CHAR_Process(ch);
    }
    CHAR_RemoveBuffAll(ch);
    ch->nLife = 0;
    CHAR_Process(ch);
    for (int32_t n = 0; n < 12 && ch->nSituation == CHAR_SITUATION_DYING; ++n) CHAR_ProcessDying(ch);
}

void Exercise(CHARACTER* ch) {
    if (ch == nullptr) return;
    CHAR_SetShowHelmet(ch, false);
    CHAR_SetShowHelmet(ch, true);
    for (int32_t part = -1; part <= CHAR_COSTUME_PART_COUNT; ++part) CHAR_CalculateCostumePartsIndex(ch, part);
    int32_t x = 0, y = 0;
    CHAR_GetFaceOffset(ch, &x, &y);
    for (int32_t act = 0; act < 40; ++act) CHAR_FindAnimationDefine(ch, act);
    for (ACT* act = ch->pActList; act != nullptr; act = act->pNext) {
        CHAR_SetAction(ch, act, nullptr);
        for (int32_t n = 0; n < 20; ++n) {
            CHAR_SetFrameNum(ch, n);
            CHAR_GetAnimationFrame(ch);
        }
    }
    CHARSYSTEM_CreateSkillOpen(ch);
    CHAR_UpdateInfoState(ch);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        if (!testsupport::PoolReady()) return false;
        CHARSYSTEM_Create();
        CHARSTATEPOOL_Create();
        ACTPOOL_Create();
        BUFFSYSTEM_Create();
        EFFECTPOOL_Create();
        return CHARSYSTEM_pPool != nullptr && ACTPOOL_pPool != nullptr;
    }();
    if (!ready || size > (1u << 16)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    size_t at = 0;
    for (const Table& t : kTables) {
        *t.data = nullptr;
        *t.count = 0;
        *t.size = 0;
        if (at + 2 > bytes.size()) continue;
        const uint8_t recordSize = bytes[at], count = bytes[at + 1];
        at += 2;
        const size_t whole = recordSize == 0 ? 0 : (bytes.size() - at) / recordSize;
        const size_t rows = count < whole ? count : whole;
        *t.data = bytes.data() + at;
        *t.count = static_cast<uint16_t>(rows);
        *t.size = recordSize;
        at += rows * recordSize;
    }
    MATH_SetRandom(size + 1);
    for (int32_t kind = 0; kind < 3; ++kind) {
        for (int32_t id = 0; id < 8; ++id) Exercise(CHARSYSTEM_Produce(kind, id));
    }
    // The first hero produced plays; the NPCs near it become its talk partner.
    CHARACTER* first = &CHARSYSTEM_pPool[0];
    PLAYER_pActivePlayer = first->nSituation == CHAR_SITUATION_ACTIVE ? first : nullptr;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        if (CHARSYSTEM_pPool[i].nSituation == CHAR_SITUATION_ACTIVE) Run(&CHARSYSTEM_pPool[i]);
    }
    for (int32_t id = 0; id < 8; ++id) CHARSYSTEM_FindPortrait(id % 3, id);
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        if (CHARSYSTEM_pPool[i].nSituation != CHAR_SITUATION_FREE) CHARSYSTEM_Remove(&CHARSYSTEM_pPool[i]);
    }
    CHARSYSTEM_ClearAll();
    CHARSYSTEM_Initialize();
    ACTPOOL_Initialize();
    BUFFPOOL_Initialize();
    EFFECTPOOL_Initialize();
    CHARSTATEPOOL_Initialize();
    ITEMSYSTEM_Initialize();
    PLAYER_Initialize();
    for (const Table& t : kTables) {
        *t.data = nullptr;
        *t.count = 0;
        *t.size = 0;
    }
    host::trace_take();
    return 0;
}
