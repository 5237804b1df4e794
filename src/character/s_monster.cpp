// Monster helpers: the money of a kill, quest drops and the boss summons of the altar.
#include "character/s_monster.h"

#include <algorithm>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_minelevel.h"
#include "gamestate/state_game.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_item.h"

namespace {
constexpr int32_t kMoneyFormula = 16;  // EXPRESSBASE row: base money of a kill, a = the level

// The summon items: the message when it is missing, the arrival tile and the summon class.
struct SummonItem {
    int32_t item, message, tx, ty, summonClass;
};
constexpr SummonItem kSummons[] = {{858, 65, 10, 10, 0}, {859, 66, 9, 11, 1}, {860, 67, 10, 12, 2}};
// This is checked only when the exact summon item is not carried; it then stands in for that item
// and is the one used up.
constexpr int32_t kAnySummonItem = 932;
constexpr int32_t kCannotSummon = 8, kBossStillLives = 68;  // TEXTDATABASE rows
constexpr int32_t kArrivalEffect = 104;
// MONDATABASE: +31 summon class (i8, -1 none), +32 summon grade (i8, -1 none).
constexpr int32_t kMonsterSummonRow = 33;

int32_t SummonClass(int32_t monster) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, monster, kMonsterSummonRow);
    return row != nullptr ? MEM_ReadInt8(row + 31) : -1;
}

bool IsCandidate(int32_t monster, int32_t summonClass) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, monster, kMonsterSummonRow);
    // An empty row (no name) is no monster, whatever its zeros say about its summon class.
    if (row == nullptr || MEM_ReadUint16(row) == 0 || MEM_ReadInt8(row + 31) != summonClass) return false;
    const int32_t grade = MEM_ReadInt8(row + 32);
    // A negative grade means the monster is never summoned. Otherwise its grade must not exceed
    // the current mine grade, so a grade 2 boss needs MINELEVEL_nGrade of at least 2.
    return grade >= 0 && grade <= MINELEVEL_nGrade;
}

bool SummonedBossLives() {
    if (CHARSYSTEM_pPool == nullptr) return false;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        const CHARACTER& ch = CHARSYSTEM_pPool[i];
        // Any active monster whose data has a summon class counts, so one living summoned boss
        // blocks every further summon.
        if (ch.nSituation == CHAR_SITUATION_ACTIVE && ch.nKind == CHAR_KIND_MONSTER && SummonClass(ch.nDataID) != -1)
            return true;
    }
    return false;
}

int32_t Refuse(int32_t text) {
    POPUPMSG_CreateOKFromTextData(text, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
    return 0;
}
}  // namespace

void MONSYSTEM_Create() {}

int32_t MONSYSTEM_GetMoney(CHARACTER* ch) {
    if (ch == nullptr) return 1;
    const int32_t values[1] = {ch->nLevel};
    const int64_t base = EXPRESSBASE_Calculate(kMoneyFormula, values, 1);
    // For a formula result of 200 and a roll of 75, the money is 200 * 75 / 100 = 150. The product
    // is kept in 64 bits and clamped to at least 1 and at most INT32_MAX.
    const int64_t money = base * MATH_GetRandom(50, 100) / 100;
    return static_cast<int32_t>(std::clamp<int64_t>(money, 1, INT32_MAX));
}

int32_t MONSYSTEM_GetQuestItemDropRate(int32_t monster, int32_t item) {
    for (int32_t r = 0; r < static_cast<int32_t>(QUESTDROPBASE_nRecordCount); ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTDROPBASE, r, 5);
        // A missing row ends the scan with 0 rather than being skipped.
        if (row == nullptr) return 0;
        // Row layout: monster id as u16 at +0, item id as u16 at +2, rate as u8 at +4; the first
        // row matching both ids wins.
        if (static_cast<int32_t>(MEM_ReadUint16(row)) == monster && static_cast<int32_t>(MEM_ReadUint16(row + 2)) == item) {
            return static_cast<int32_t>(MEM_ReadUint8(row + 4));
        }
    }
    return 0;
}

int32_t MONSYSTEM_SummonBoss(int32_t item) {
    const SummonItem* summon = nullptr;
    for (const SummonItem& s : kSummons) {
        if (s.item == item) summon = &s;
    }
    if (summon == nullptr) return Refuse(kCannotSummon);
    if (SummonedBossLives()) return Refuse(kBossStillLives);
    int32_t used = item;
    if (INVEN_FindItem(used) == nullptr) used = kAnySummonItem;
    if (INVEN_FindItem(used) == nullptr) return Refuse(summon->message);
    int32_t count = 0;
    // The boss is chosen in two passes: this one counts the candidates, and the next walks them
    // again and stops at the picked one.
    for (int32_t id = 0; id < MONDATABASE_nRecordCount; ++id) count += IsCandidate(id, summon->summonClass) ? 1 : 0;
    if (count == 0) return Refuse(kCannotSummon);
    int32_t pick = MATH_GetRandom(0, count - 1);
    int32_t boss = -1;
    for (int32_t id = 0; id < MONDATABASE_nRecordCount && boss < 0; ++id) {
        // pick counts down on each candidate, so with pick 1 the second candidate is taken: the
        // first turns pick into 0 and the second then matches.
        if (IsCandidate(id, summon->summonClass) && pick-- == 0) boss = id;
    }
    CHARACTER* ch = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, boss);
    if (ch == nullptr) return Refuse(kCannotSummon);
    // Each position is the centre of its 16-pixel tile, so tile (10, 10) becomes pixel (168, 168).
    ch->x = static_cast<int16_t>(summon->tx * 16 + 8);
    ch->y = static_cast<int16_t>(summon->ty * 16 + 8);
    CHAR_AddActEffect(ch, ch, kArrivalEffect);
    // The item is used up only after the boss exists, so every refusal above leaves the inventory
    // untouched.
    INVEN_RemoveItemData(used, 1);
    SAVE_Save();
    GAMESTATE_SetState(GAMESTATE_PLAY);
    return 1;
}
