// Least form until this module lands.
#include "character/s_character_boss.h"

#include "character/s_character.h"
#include "host/host_trace.h"

int32_t ACTGROUPSYS_Create() { return 1; }
void ACTGROUPSYS_Destroy() {}

void CHARBOSS_LearnAction(CHARACTER* ch, int32_t act, int32_t level) {
    host::trace("CHARBOSS_LearnAction", ch != nullptr, act, level);
}

void CHARBOSS_DrawEx(CHARACTER* ch, int32_t x, int32_t y, int32_t direction, int32_t define, int32_t frame) {
    host::trace("CHARBOSS_DrawEx", x, y, direction, define, frame);
}

void CHARBOSS_DrawInternalDarkness(CHARACTER* ch) { host::trace("CHARBOSS_DrawInternalDarkness", ch != nullptr); }

// Least form until this module lands: no monster is a boss or a guard.
void CHARBOSS_GetSight(const CHARACTER*, int32_t*) {}
void CHARGUARD_GetSight(const CHARACTER*, int32_t*) {}
bool CHARBOSS_MakeDefaultAttack(CHARACTER*) { return false; }

namespace {
constexpr uint16_t kBosses[] = {10,  11,  23,  32,  46,  56,  108, 135, 153, 155, 160, 161, 162, 184, 186,
                                187, 222, 223, 235, 295, 296, 297, 312, 313, 314, 316, 317, 319, 320, 400,
                                424, 431, 432, 433, 434, 435, 436, 440, 441, 442, 443, 444, 445, 446, 447,
                                448, 449, 450, 451, 464, 465, 466, 475, 476, 477, 478, 480};
}  // namespace

int32_t CHARBOSS_IsBoss(const CHARACTER* ch) {
    if (ch == nullptr || ch->nKind != CHAR_KIND_MONSTER) return 0;
    for (uint16_t id : kBosses) {
        if (id == ch->nDataID) return 1;
    }
    return 0;
}

// Least form until the boss behaviours land: a boss dies like anyone.
int32_t CHARBOSS_SetBossDying(CHARACTER* boss) {
    host::trace("CHARBOSS_SetBossDying", boss != nullptr ? boss->nDataID : -1);
    if (boss == nullptr) return 0;
    CHAR_SetSituation(boss, CHAR_SITUATION_DYING);
    return 1;
}

// Least form until this module lands.
void CHARBOSS_SetDisappear(CHARACTER* ch) { host::trace("CHARBOSS_SetDisappear", ch != nullptr); }

// Least form until this module lands: bosses use the generic target lists.
int32_t CHARBOSS_MakeTargetList(CHARACTER*, CHARACTER*, int32_t, int32_t, int32_t, int32_t, CHARACTER**, int32_t) {
    return 0;
}

// Least form until the boss behaviours land: a boss chooses nothing of its own, so it fights with
// its default attack.
void CHARBOSS_ProcessAIOnCombat(CHARACTER*, bool, ACT** act) {
    if (act != nullptr) *act = nullptr;
}
