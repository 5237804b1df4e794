// The skills that run a process of their own each frame: they hit several times, loop part of
// their animation, launch several travelling effects, move the user or spread to others.
#include "character/s_character_skillproc.h"

#include "character/s_act.h"
#include "character/s_acttrans.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_combat.h"
#include "character/s_character_move.h"
#include "character/s_effect.h"
#include "character/s_path.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "ui/s_ui_scrolltext.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_mapview.h"
#include "world/s_player.h"

namespace {

// Act id passed to CHAR_SetActionID when a skill has no target, path or missile and has to stop.
constexpr int32_t kStand = 0;
constexpr int32_t kAttrShots = 81;
constexpr int32_t kDoubleAttack = 11, kMultiShot = 62, kPoisonSpread = 49;
constexpr uint32_t kStatusPoison = 14;
constexpr int32_t kOffHand = 7;
constexpr int32_t kItemClassWeapon = 0x02;
// kRushNear is the target distance below which no path is searched, kRushBack the pixels stepped
// back in that case, and kRushRange the search range passed to CHAR_SearchPathAsTarget.
constexpr int32_t kRushNear = 4, kRushBack = 8, kRushRange = 3;
constexpr int32_t kTargetEnemiesAround = 3, kSpreadReach = 6;
// Pixels each later missile of a storm is moved sideways: the 2nd, 5th and 8th go -24, the 3rd,
// 6th and 9th go +24.
constexpr int32_t kMissileShift = 24;
// kRainCell is the pixel spacing of grid cells, kRainSquare the width of the random spot inside a
// cell, and kRainFrame the only frame that deals damage.
constexpr int32_t kRainArrow = 1551, kRainCell = 42, kRainSquare = 70, kRainFrame = 8;
// Cells of the 3 x 4 grid around the archer in the order the arrows fall, three a frame.
constexpr int32_t kRainOrder[12] = {3, 7, 5, 6, 8, 4, 9, 11, 1, 10, 2, 0};

// The hit frame of an act: +0 of the ACTIVEANIMATIONBASE row its animation names; -1 when none.
int32_t HitFrame(const ACT* act) {
    // Two table steps: the animation define row holds, as int16 at +8, the ACTIVEANIMATIONBASE
    // row, whose signed byte at +0 is returned. A negative define or a missing row at either step
    // gives -1.
    if (act == nullptr || act->nAniDefine < 0) return -1;
    const uint8_t* define = EXCELDATA_GetRowSized(EXCELDATA_ANIMATIONDEFINEBASE, act->nAniDefine, 10);
    if (define == nullptr) return -1;
    const uint8_t* active = EXCELDATA_GetRowSized(EXCELDATA_ACTIVEANIMATIONBASE, MEM_ReadInt16(define + 8), 7);
    return active != nullptr ? MEM_ReadInt8(active) : -1;
}

// Clears bit 0 of nFlags. Every caller here does so once a skill's own per-frame work is over.
void Done(CHARACTER* ch) { ch->nFlags &= static_cast<uint8_t>(~1u); }

// Deals the act once, counts that hit in nHitCount, then clears bit 0 of nFlags.
void Execute(CHARACTER* ch) {
    CHAR_ProcessAction(ch);
    ++ch->nHitCount;
    Done(ch);
}

// The level of a learned act, 1 when it is not learned.
int32_t LevelOf(CHARACTER* ch, int32_t act) {
    const ACT* learned = CHAR_FindAction(ch, act);
    return learned != nullptr ? learned->nLevel : 1;
}

// x goes in the high 16 bits and y in the low 16 bits, each cut to 16 bits; for example, (96, 40)
// packs to 0x00600028.
uint32_t Packed(int32_t x, int32_t y) {
    return (static_cast<uint32_t>(static_cast<uint16_t>(x)) << 16) | static_cast<uint16_t>(y);
}

// The viewpoint need not be ch's position: SetUpRush faces the target from the landing pixel
// before ch has moved.
void Face(CHARACTER* ch, int32_t fromX, int32_t fromY, const CHARACTER* target) {
    CHAR_SetDirection(ch, UTIL_GetDirection(fromX, fromY, target->x, target->y));
}

// Puts ch at a map pixel; the camera follows the active player.
void Jump(CHARACTER* ch, int32_t x, int32_t y) {
    ch->x = static_cast<int16_t>(x);
    ch->y = static_cast<int16_t>(y);
    if (ch == PLAYER_pActivePlayer) MAP_SetFocus(ch->x, ch->y);
}

bool Standing(const CHARACTER* ch) { return ch->nSituation == CHAR_SITUATION_ACTIVE && ch->nLife > 0; }

// Frame 0 of a rush: it stores the start in nRushFrom and the landing pixel in nRushTo, and turns
// ch toward the target as seen from the landing pixel. With no target or no path it switches to
// act kStand, and nRushTo is left as it was.
void SetUpRush(CHARACTER* ch) {
    CHARACTER* target = ch->pTarget;
    if (target == nullptr) {
        CHAR_SetActionID(ch, kStand, nullptr);
        return;
    }
    ch->nRushFrom = Packed(ch->x, ch->y);
    int32_t destX = ch->x, destY = ch->y;
    // Close target: destX/destY already hold the start, so ch steps 8 pixels back now and its
    // frame-2 jump lands on its starting pixel again; for example, facing down at y=100, ch->y
    // becomes 92 and nRushTo keeps y=100.
    if (CHAR_GetDistance(ch, target) < kRushNear) {
        switch (ch->nDir) {
        case UTIL_DIR_DOWN: ch->y = static_cast<int16_t>(ch->y - kRushBack); break;
        case UTIL_DIR_LEFT: ch->x = static_cast<int16_t>(ch->x + kRushBack); break;
        case UTIL_DIR_UP: ch->y = static_cast<int16_t>(ch->y + kRushBack); break;
        default: ch->x = static_cast<int16_t>(ch->x - kRushBack); break;
        }
    } else {
        if (!CHAR_SearchPathAsTarget(ch, target, kRushRange)) {
            CHAR_SetActionID(ch, kStand, nullptr);
            return;
        }
        // Only the last path node counts; its tile coordinates times 8 give the landing pixel, so
        // tile (12, 5) lands at (96, 40).
        for (const PATH* step = ch->pPathList; step != nullptr; step = step->pNext) {
            if (step->pNext == nullptr) {
                destX = step->x * 8;
                destY = step->y * 8;
            }
        }
        // The path is dropped so ch does not walk it; the rush moves ch only by the jump at frame
        // 2.
        CHAR_RemovePath(ch);
    }
    Face(ch, destX, destY, target);
    ch->nRushTo = Packed(destX, destY);
}

}  // namespace

// Two hits in one animation. The first comes at the default attack's hit frame with the usual act.
// The second comes at the current act's own hit frame, but only when that frame is later than the
// first. It uses the off-hand item's damage, and only when that item's class has the weapon flag
// and the target is still active and alive.
void CHAR_ProcessDoubleAttack(CHARACTER* ch) {
    if (ch == nullptr) return;
    const int32_t first = HitFrame(CHAR_GetDefaultAttack(ch));
    if (ch->nFrame == first) CHAR_ProcessAction(ch);
    // When both hit frames are equal, or the act has no hit frame, only the first hit happens.
    if (ch->nFrame <= first || ch->nFrame != HitFrame(ch->pAction)) return;
    ITEM* item = CHAR_GetEquipItem(ch, kOffHand);
    if (item == nullptr) return;
    const int32_t itemClass = ITEMDATABASE_GetClass(static_cast<int32_t>(ITEM_GetItemData(item)));
    if ((ITEMCLASSBASE_GetFlag(itemClass) & kItemClassWeapon) == 0) return;
    if (ch->pTarget == nullptr || !Standing(ch->pTarget)) return;
    CHAR_Act_DD(ch, ch->pTarget, ITEM_GetDamage(item), kDoubleAttack);
}

void CHAR_ProcessCrazyRush(CHARACTER* ch) {
    if (ch == nullptr) return;
    // Frame 0 sets up the rush, frame 2 moves ch to nRushTo, and frame 3 deals the hit; all other
    // frames only play the animation.
    switch (ch->nFrame) {
    case 0: SetUpRush(ch); break;
    case 2: Jump(ch, static_cast<int32_t>(ch->nRushTo >> 16), static_cast<int32_t>(ch->nRushTo & 0xFFFFu)); break;
    case 3: Execute(ch); break;
    default: break;
    }
}

void CHAR_ProcessStormSwhirl(CHARACTER* ch) {
    if (ch == nullptr || ch->pAction == nullptr) return;
    const int32_t f = ch->nFrame;
    // Hits on frames 2, 6, 10 and so on, stopping 4 frames before the end; with nFrameCount 16,
    // frames 2, 6 and 10 hit, and 14 does not because 14 > 12.
    if (f % 4 != 2 || f > ch->pAction->nFrameCount - 4) return;
    int32_t row = -1;
    if (ch->pAction->nAniDefine >= 0) {
        const uint8_t* define = EXCELDATA_GetRowSized(EXCELDATA_ANIMATIONDEFINEBASE, ch->pAction->nAniDefine, 10);
        if (define != nullptr) row = MEM_ReadInt16(define + 8);
    }
    const uint8_t* active = EXCELDATA_GetRowSized(EXCELDATA_ACTIVEANIMATIONBASE, row, 7);
    if (active != nullptr) {
        // The int16 at +1 of the ACTIVEANIMATIONBASE row is the base effect id, with -1 for none.
        // The facing's direction frame is added to it, and the effect is mirrored when ch faces
        // left.
        const int32_t effect = MEM_ReadInt16(active + 1);
        if (effect != -1) {
            EFFECTSYSTEM_AddEffect(effect + UTIL_GetDirectionFrame(ch->nDir), ch->x, ch->y, EFFECT_LAYER_TOP,
                                   ch->nDir == UTIL_DIR_LEFT);
        }
    }
    // The hit happens on each qualifying frame even when no effect was drawn.
    CHAR_ProcessAction(ch);
}

void CHAR_ProcessShadowAttack(CHARACTER* ch) {
    // Runs only on the default attack's hit frame and ends the skill there, whether or not a spot
    // behind the target was found; with no spot, no hit is dealt.
    if (ch == nullptr || ch->nFrame != HitFrame(CHAR_GetDefaultAttack(ch))) return;
    CHARACTER* target = ch->pTarget;
    int32_t x = 0, y = 0;
    if (target != nullptr && CHAR_FindCharacterBackLocation(ch, target, &x, &y)) {
        Jump(ch, x, y);
        // Faces from the new position, since the jump put ch behind the target.
        Face(ch, ch->x, ch->y, target);
        CHAR_ProcessAction(ch);
    }
    Done(ch);
}

void CHAR_ProcessPoisonKill(CHARACTER* ch, int32_t row) {
    if (ch == nullptr) return;
    const uint8_t* active = EXCELDATA_GetRowSized(EXCELDATA_ACTIVEANIMATIONBASE, row, 7);
    // The hit frame comes from the row the caller passes, not from ch's act; a missing row means
    // the skill never hits.
    if (active == nullptr || ch->nFrame != MEM_ReadInt8(active)) return;
    Execute(ch);
    CHARACTER* target = ch->pTarget;
    const ACT* spread = CHAR_FindAction(ch, kPoisonSpread);
    // Checked after Execute, so the poison status is read after the hit has landed; the spread
    // needs the poison-spread act learned and uses its level.
    if (target == nullptr || spread == nullptr || !CHAR_HasStatus(target, kStatusPoison)) return;
    CHARACTER* list[ACT_TARGET_LIST_SIZE];
    // Enemies are gathered around the target's position, not the user's, within reach 6, and each
    // one gets the spread act directly at its own position.
    const int32_t count = CHAR_MakeTargetList(ch, target, target->x, target->y, kTargetEnemiesAround, kSpreadReach,
                                              list, ACT_TARGET_LIST_SIZE);
    for (int32_t i = 0; i < count; ++i) {
        CHARACTER* c = list[i];
        CHAR_ProcessActionDirect(ch, c, c->x, c->y, kPoisonSpread, spread->nLevel, kSpreadReach);
    }
}

void CHAR_ProcessMultiShot(CHARACTER* ch) {
    if (ch == nullptr) return;
    // Checked first each frame: once nHitCount reaches the shots attribute the skill ends, even in
    // the middle of its loop.
    if (ch->nHitCount >= CHAR_GetAttr(ch, kAttrShots)) {
        Done(ch);
        return;
    }
    // Frames 8 to 10 loop: frame 10 is rewound to 8, so the arrow frame 9 comes back every third
    // frame until the shot count is reached.
    if (ch->nFrame == 10) CHAR_SetFrameNum(ch, 8);
    if (ch->nFrame != 9) return;
    const int32_t level = LevelOf(ch, kMultiShot);
    CHARACTER* list[8];
    const int32_t count = CHAR_MakeTargetList(ch, ch->pTarget, ch->x, ch->y, kTargetEnemiesAround,
                                              CHAR_GetActDistance(ch, ch->pAction), list, 8);
    // Victims rotate through the list by hit count; with three targets, shots 0 to 4 go to
    // list[0], list[1], list[2], list[0], list[1]. An empty list falls back to the current target.
    CHARACTER* victim = count > 0 ? list[ch->nHitCount % count] : ch->pTarget;
    if (victim == nullptr) {
        CHAR_SetActionID(ch, kStand, nullptr);
        return;
    }
    CHAR_SetTarget(ch, victim);
    SCROLLTEXT_Initialize(&SCROLLTEXT_Target);
    SCROLLTEXT_SetTarget(victim);
    Face(ch, ch->x, ch->y, victim);
    // The hit count grows only when a missile was made, so a failed launch is tried again on the
    // next pass through frame 9.
    if (ACTTRANSSYSTEM_Make(ch, victim, kMultiShot, level) != nullptr) ++ch->nHitCount;
}

void CHAR_ProcessArrowRain(CHARACTER* ch) {
    if (ch == nullptr) return;
    const int32_t f = ch->nFrame;
    // Four groups of three cells cover all twelve cells every four frames; the double modulo keeps
    // the index in 0 to 3, and frame 5 gives group 1 and cells 6, 8 and 4.
    const int32_t first = 3 * (((f % 4) + 4) % 4);
    for (int32_t j = 0; j < 3; ++j) {
        const int32_t k = kRainOrder[first + j];
        // Cell k is column k%3 and row k/3. With the -32 shift and rows from -2 to +1, cell 6
        // starts at (x-74, y), and each arrow lands at a random spot 0 to 69 pixels right of and
        // below that corner.
        const int32_t x = ch->x + (k % 3 - 1) * kRainCell - 32;
        const int32_t y = ch->y + (k / 3 - 2) * kRainCell;
        const int32_t ax = x + MATH_GetRandom(0, kRainSquare - 1);
        const int32_t ay = y + MATH_GetRandom(0, kRainSquare - 1);
        EFFECTSYSTEM_AddEffect(kRainArrow, ax, ay, EFFECT_LAYER_TOP, false);
    }
    // Arrows fall on every frame this runs, but damage is dealt once, at frame 8, which also ends
    // the skill.
    if (f == kRainFrame) {
        CHAR_ProcessAction(ch);
        Done(ch);
    }
}

void CHAR_ProcessMissileStorm(CHARACTER* ch, int32_t act) {
    if (ch == nullptr) return;
    if (ch->nHitCount >= CHAR_GetAttr(ch, kAttrShots)) {
        Done(ch);
        return;
    }
    // Frames 6 to 9 loop: frame 9 is rewound to 6, so a missile leaves at frame 7 once per three
    // frames until the shots attribute is reached.
    if (ch->nFrame == 9) CHAR_SetFrameNum(ch, 6);
    if (ch->nFrame != 7) return;
    // Without a target, or when no missile could be made, the user stands again but keeps the
    // target.
    ACTTRANS* slot = ch->pTarget != nullptr ? ACTTRANSSYSTEM_Make(ch, ch->pTarget, act, LevelOf(ch, act)) : nullptr;
    if (slot == nullptr) {
        CHAR_SetActionID(ch, kStand, ch->pTarget);
        return;
    }
    const int32_t n = ch->nHitCount % 3;
    const int32_t shift = n == 1 ? -kMissileShift : (n == 2 ? kMissileShift : 0);
    // The shift is across the facing: along x when facing up or down, along y otherwise. The third
    // missile facing down moves 24 pixels along +x.
    if (ch->nDir == UTIL_DIR_DOWN || ch->nDir == UTIL_DIR_UP) {
        slot->x = static_cast<int16_t>(slot->x + shift);
    } else {
        slot->y = static_cast<int16_t>(slot->y + shift);
    }
    ++ch->nHitCount;
}
