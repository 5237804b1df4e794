// Travelling action effects: the slot pool, launching, flight, impact and drawing.
#include "character/s_acttrans.h"

#include <cstdlib>
#include <iterator>

#include "character/s_character.h"
#include "character/s_character_boss.h"
#include "character/s_effect.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_sound.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "world/s_mapview.h"

ACTTRANS* ACTTRANSSYSTEM_pPool;
// Bit i marks slot i as in use, so the pool size must not exceed 32.
uint32_t ACTTRANSSYSTEM_nUsedInfo;

namespace {

// Pixels per frame for a flight whose transmit row names no add row.
constexpr int32_t kDefaultSpeed = 12;
constexpr int32_t kHomingRise = 15;   // a homing flight without an add row starts this far up
constexpr int32_t kAimRise = 10;      // and aims this far above the target's foot
// Up to this many random pixels are added to each radiating copy's radius.
constexpr int32_t kRadiateSpread = 16;
constexpr int32_t kSunRayEffect = 105;
constexpr int32_t kAdditiveFilter = 5;
constexpr int32_t kTailRaised = 5;
// Bits of the transmit row's flags byte at offset 1.
constexpr uint8_t kFlagSprite = 0x01, kFlagTurning = 0x02, kFlagAdditive = 0x04;
// Bit of the act row's flags byte at offset 10.
constexpr uint32_t kActShakes = 0x08;
// Effect-info rows are read at offsets 0, 3 and 4.
constexpr int32_t kEffectRow = 5;
// Acts whose flights leave a boss trail; the first four are also drawn a little higher.
constexpr int32_t kRaisedTailActs[] = {94, 99, 158, 160};
constexpr int32_t kTailActs[] = {113, 114, 120, 121, 122, 128, 129, 130, 142, 145, 174, 177};

// The add row's fields.
struct AddRow {
    int32_t startX = 0, startY = 0;
    int32_t destType = 0;
    int32_t destX = 0, destY = 0;
    // ReadAddRow overwrites speed with the row's byte, which can be 0; Fly treats a speed of 0 as
    // an arrival at once.
    int32_t speed = kDefaultSpeed;
    int32_t copies = 0, variants = 0;
};

const uint8_t* TransmitRow(int32_t row) {
    // A negative row index gives null without asking the table.
    return row < 0 ? nullptr : EXCELDATA_GetRowSized(EXCELDATA_ACTTRANSMITBASE, row, ACTTRANSMIT_ROW_SIZE);
}

// The add row named by a transmit row; false when it names none or a missing one.
bool ReadAddRow(const uint8_t* transmit, AddRow* out) {
    // Byte 7 of the transmit row names the add row; a negative value means none.
    const int32_t r = MEM_ReadInt8(transmit + 7);
    if (r < 0) return false;
    const uint8_t* add = EXCELDATA_GetRowSized(EXCELDATA_ACTTRANSMIT_ADDBASE, r, ACTTRANSMIT_ADD_ROW_SIZE);
    if (add == nullptr) return false;
    // Add-row layout: start offsets at 1 and 3, the destination type at 5, destination offsets at
    // 6 and 8, the speed at 10, the copies at 11 and the variants at 12.
    out->startX = MEM_ReadInt16(add + 1);
    out->startY = MEM_ReadInt16(add + 3);
    out->destType = MEM_ReadUint8(add + 5);
    out->destX = MEM_ReadInt16(add + 6);
    out->destY = MEM_ReadInt16(add + 8);
    out->speed = MEM_ReadUint8(add + 10);
    out->copies = MEM_ReadInt8(add + 11);
    out->variants = MEM_ReadInt8(add + 12);
    return true;
}

// The transmit row of an act; null when the act names none.
const uint8_t* ActTransmitRow(int32_t act, int32_t* row) {
    // Asks for 9 bytes because offset 8 holds the act's transmit row.
    const uint8_t* data = ACTDATA_GetRow(act, 9);
    if (data == nullptr) return nullptr;
    *row = MEM_ReadInt8(data + 8);
    return TransmitRow(*row);
}

// Frames of the row's animation: 0 for a sprite row, and 0 for an animation that is missing.
int32_t FrameCount(const uint8_t* transmit) {
    if ((MEM_ReadUint8(transmit + 1) & kFlagSprite) != 0) return 0;
    const uint8_t* effect = EXCELDATA_GetRowSized(EXCELDATA_EFFECTINFOBASE, MEM_ReadUint16(transmit + 2), kEffectRow);
    if (effect == nullptr) return 0;
    // Offset 4 of the effect row is the pack and offset 0 the animation.
    return SNASYS_GetFrameSize(MEM_ReadInt8(effect + 4), MEM_ReadInt16(effect));
}

// Keeps only the low 16 bits, to fit the slot's 16-bit coordinates.
int16_t Pixel(int32_t v) { return static_cast<int16_t>(v); }

// Fills a newly allocated slot; the start (x, y) and destination are already set.
void Fill(ACTTRANS* slot, CHARACTER* s, CHARACTER* t, int32_t act, int32_t level, int32_t row,
          const uint8_t* transmit, int32_t frames) {
    slot->pSource = s;
    slot->pTarget = t;
    slot->nActID = static_cast<uint16_t>(act);
    slot->nActLevel = static_cast<uint8_t>(level);
    slot->nState = ACTTRANS_STATE_MADE;
    slot->nFrame = 0;
    // The frame count field is one byte, so 300 frames are stored as 255.
    slot->nFrameCount = static_cast<uint8_t>(frames > 255 ? 255 : frames);
    slot->nAngle = 0;
    slot->nTransmit = static_cast<uint8_t>(row);
    // Byte 4 of the transmit row is the frame on which an effect-kind slot strikes, and byte 0 is
    // the slot's kind.
    slot->nHitFrame = MEM_ReadUint8(transmit + 4);
    slot->nKind = MEM_ReadUint8(transmit);
}

void TurnSprite(ACTTRANS* slot, const uint8_t* transmit, const CHARACTER* s) {
    // Both the sprite bit and the turning bit must be set. The direction runs from the source to
    // the destination.
    if ((MEM_ReadUint8(transmit + 1) & (kFlagSprite | kFlagTurning)) == (kFlagSprite | kFlagTurning)) {
        ACTTRANSSYSTEM_SetSprite(slot, slot->nDestX - s->x, slot->nDestY - s->y);
    }
}

int32_t Sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

bool Listed(const int32_t* acts, size_t n, int32_t act) {
    for (size_t i = 0; i < n; ++i) {
        if (acts[i] == act) return true;
    }
    return false;
}

// Where the units execute: the act's units, the impact effect, the shake and vibration, and the
// boss hook.
void Impact(ACTTRANS* slot) {
    // The units run first, while the slot's state is still what Fly left it. A position flight is
    // already marked arrived, so its kind-11 units gather around the point; a homing flight is
    // not, so its units keep the target.
    CHAR_ProcessActionDirectByActTrans(slot);
    const uint8_t* transmit = TransmitRow(slot->nTransmit);
    if (transmit != nullptr) {
        // Byte 5 of the transmit row is the impact effect, where -1 means none. Byte 3 of that
        // effect's row is passed along with it.
        const int32_t impact = MEM_ReadInt8(transmit + 5);
        if (impact != -1) {
            const uint8_t* effect = EXCELDATA_GetRowSized(EXCELDATA_EFFECTINFOBASE, impact, kEffectRow);
            if (effect != nullptr) {
                EFFECTSYSTEM_AddEffectWithEffectID(impact, slot->x, slot->y, MEM_ReadInt8(effect + 3), false);
            }
        }
    }
    // Asks for 12 bytes because offsets 10 and 11 are read.
    if (const uint8_t* act = ACTDATA_GetRow(slot->nActID, 12); act != nullptr) {
        if ((MEM_ReadUint8(act + 10) & kActShakes) != 0) MAP_SetShake(1);
        const int32_t vibration = MEM_ReadUint8(act + 11);
        if (vibration != 0) VIBRATION_Play(vibration);
    }
    CHARBOSS_AddEffectHolyBless(slot);
}

// One step toward (aimX, aimY), or the arrival there; false when the slot is done.
bool Fly(ACTTRANS* slot, int32_t aimX, int32_t aimY, int32_t speed, bool arrivedBeforeImpact) {
    if (slot->nState == ACTTRANS_STATE_ARRIVED) return false;
    // A speed of 0 would never arrive and would hold its slot for good: it arrives at once.
    if (speed > 0 && MATH_GetDistance(slot->x, slot->y, aimX, aimY) >= speed) {
        int32_t x = slot->x, y = slot->y;
        ACTTRANS_Step(&x, &y, aimX, aimY, speed);
        slot->x = Pixel(x);
        slot->y = Pixel(y);
        // The first move only switches the slot from made to moving; each later move counts a
        // frame.
        if (slot->nState == ACTTRANS_STATE_MADE) {
            slot->nState = ACTTRANS_STATE_MOVING;
        } else {
            ++slot->nFrame;
        }
        return true;
    }
    slot->x = Pixel(aimX);
    slot->y = Pixel(aimY);
    if (arrivedBeforeImpact) slot->nState = ACTTRANS_STATE_ARRIVED;
    Impact(slot);
    // true is still returned, so the slot stays for one more frame at the point; the next call
    // returns false and the slot is freed.
    slot->nState = ACTTRANS_STATE_ARRIVED;
    return true;
}

bool ProcessEffect(ACTTRANS* slot) {
    if (slot->nState == ACTTRANS_STATE_MADE) {
        slot->nState = ACTTRANS_STATE_MOVING;
    } else {
        ++slot->nFrame;
    }
    // The impact happens only when the hit frame lies below the frame count.
    if (slot->nFrame >= slot->nFrameCount) return false;
    if (slot->nFrame == slot->nHitFrame) {
        slot->nState = ACTTRANS_STATE_ARRIVED;
        Impact(slot);
    }
    return true;
}

// The add row is read again on every frame; without one, the speed is 12.
int32_t Speed(const ACTTRANS* slot) {
    AddRow add;
    const uint8_t* transmit = TransmitRow(slot->nTransmit);
    return transmit != nullptr && ReadAddRow(transmit, &add) ? add.speed : kDefaultSpeed;
}

bool ProcessTrace(ACTTRANS* slot) {
    if (slot->nState == ACTTRANS_STATE_ARRIVED) return false;
    // A homing flight aims, on each frame, 10 pixels above wherever its target now stands. With no
    // target, it is freed without striking.
    const CHARACTER* t = slot->pTarget;
    if (t == nullptr) return false;
    return Fly(slot, t->x, t->y - kAimRise, Speed(slot), false);
}

bool ProcessPosition(ACTTRANS* slot) { return Fly(slot, slot->nDestX, slot->nDestY, Speed(slot), true); }

void DrawSlot(int32_t i, ACTTRANS* slot) {
    const int32_t sx = MAP_GetScreenX(slot->x), sy = MAP_GetScreenY(slot->y);
    // Effect-kind slots draw their own frame at the slot's position; the sun ray also gets its
    // extra drawing.
    if (slot->nKind == ACTTRANS_KIND_EFFECT) {
        const uint8_t* effect = EXCELDATA_GetRowSized(EXCELDATA_EFFECTINFOBASE, slot->nEffectID, kEffectRow);
        if (effect != nullptr) {
            SNASYS_DrawAnimationEx(MEM_ReadInt8(effect + 4), MEM_ReadInt16(effect), slot->nFrame, sx, sy, 0);
        }
        if (slot->nEffectID == kSunRayEffect) EFFECTSYSTEM_DrawSunRay(slot->nFrame);
        return;
    }
    if (slot->nKind != ACTTRANS_KIND_TRACE && slot->nKind != ACTTRANS_KIND_POSITION) {
        // A slot of any other kind is freed while it is being drawn.
        ACTTRANSSYSTEM_Free(i);
        return;
    }
    const uint8_t* transmit = TransmitRow(slot->nTransmit);
    if (transmit == nullptr) return;
    const uint8_t flags = MEM_ReadUint8(transmit + 1);
    if ((flags & kFlagSprite) != 0) {
        const SPRITE* sprite = SNASYS_GetSprite(ACTTRANS_SPRITE_PACK, slot->nEffectID);
        if (sprite == nullptr) return;
        const bool additive = (flags & kFlagAdditive) != 0;
        // The additive filter is added and removed around this single sprite.
        if (additive) GRP_AddFilter(kAdditiveFilter);
        SPR_DrawRotate(sprite, sx, sy, slot->nAngle);
        if (additive) GRP_RemoveFilter();
        return;
    }
    // An animation that is missing has no frames: nothing is drawn, the flight goes on.
    if (slot->nFrameCount == 0) return;
    const uint8_t* effect = EXCELDATA_GetRowSized(EXCELDATA_EFFECTINFOBASE, slot->nEffectID, kEffectRow);
    if (effect == nullptr) return;
    int32_t y = sy;
    // The first four acts get a boss trail and are drawn 5 pixels higher; the other listed acts
    // get the trail only.
    if (Listed(kRaisedTailActs, std::size(kRaisedTailActs), slot->nActID)) {
        CHARBOSS_AddEffectTail(slot, sx, sy);
        y -= kTailRaised;
    } else if (Listed(kTailActs, std::size(kTailActs), slot->nActID)) {
        CHARBOSS_AddEffectTail(slot, sx, sy);
    }
    // The frame number wraps, so a long flight loops its animation. For example, with 6 frames,
    // frame 14 draws frame 2.
    SNASYS_DrawAnimationEx(MEM_ReadInt8(effect + 4), MEM_ReadInt16(effect), slot->nFrame % slot->nFrameCount, sx, y, 0);
}

}  // namespace

void ACTTRANS_Initialize(ACTTRANS* slot) {
    if (slot == nullptr) return;
    *slot = ACTTRANS{};
}

void ACTTRANSSYSTEM_Create() {
    // When MEM_Malloc gives null, ACTTRANSSYSTEM_Initialize and ACTTRANSSYSTEM_Allocate both
    // handle the null pool.
    ACTTRANSSYSTEM_pPool = static_cast<ACTTRANS*>(MEM_Malloc(sizeof(ACTTRANS) * ACTTRANSSYSTEM_POOL_SIZE));
    ACTTRANSSYSTEM_Initialize();
}

void ACTTRANSSYSTEM_Initialize() {
    // The used mask is cleared even when there is no pool.
    ACTTRANSSYSTEM_nUsedInfo = 0;
    if (ACTTRANSSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < ACTTRANSSYSTEM_POOL_SIZE; ++i) ACTTRANS_Initialize(&ACTTRANSSYSTEM_pPool[i]);
}

// Forgets the pool without releasing it.
void ACTTRANSSYSTEM_Reset() {
    ACTTRANSSYSTEM_pPool = nullptr;
    ACTTRANSSYSTEM_nUsedInfo = 0;
}

void ACTTRANSSYSTEM_RemoveAll() {
    for (int32_t i = 0; i < ACTTRANSSYSTEM_POOL_SIZE; ++i) {
        if ((ACTTRANSSYSTEM_nUsedInfo >> i) & 1u) ACTTRANSSYSTEM_Free(i);
    }
}

void ACTTRANSSYSTEM_Free(int32_t i) {
    if (i < 0 || i >= ACTTRANSSYSTEM_POOL_SIZE) return;
    if (ACTTRANSSYSTEM_pPool != nullptr) ACTTRANS_Initialize(&ACTTRANSSYSTEM_pPool[i]);
    // The bit is cleared even when there is no pool.
    ACTTRANSSYSTEM_nUsedInfo &= ~(1u << i);
}

int32_t ACTTRANSSYSTEM_Allocate() {
    if (ACTTRANSSYSTEM_pPool == nullptr) return -1;
    // The lowest free slot is handed out first.
    for (int32_t i = 0; i < ACTTRANSSYSTEM_POOL_SIZE; ++i) {
        if (((ACTTRANSSYSTEM_nUsedInfo >> i) & 1u) == 0) {
            ACTTRANSSYSTEM_nUsedInfo |= 1u << i;
            return i;
        }
    }
    return -1;
}

ACTTRANS* ACTTRANSSYSTEM_GetSlot(int32_t i) {
    if (ACTTRANSSYSTEM_pPool == nullptr || i < 0 || i >= ACTTRANSSYSTEM_POOL_SIZE) return nullptr;
    return &ACTTRANSSYSTEM_pPool[i];
}

ACTTRANS* ACTTRANSSYSTEM_Make(CHARACTER* s, CHARACTER* t, int32_t act, int32_t level) {
    if (s == nullptr || t == nullptr) return nullptr;
    int32_t row = -1;
    const uint8_t* transmit = ActTransmitRow(act, &row);
    if (transmit == nullptr) return nullptr;
    const int32_t kind = MEM_ReadInt8(transmit);
    AddRow add;
    const bool hasAdd = ReadAddRow(transmit, &add);
    // A flight to a point needs its add row and a destination it names.
    if (kind == ACTTRANS_KIND_POSITION && (!hasAdd || add.destType > 4)) return nullptr;
    const int32_t i = ACTTRANSSYSTEM_Allocate();
    if (i < 0) return nullptr;
    const int32_t frames = FrameCount(transmit);
    // A negative frame count gives the slot back at once.
    if (frames < 0) {
        ACTTRANSSYSTEM_Free(i);
        return nullptr;
    }
    ACTTRANS* slot = &ACTTRANSSYSTEM_pPool[i];
    switch (kind) {
    case ACTTRANS_KIND_EFFECT:
        // An effect-kind slot starts and stays on the target.
        slot->x = slot->nDestX = t->x;
        slot->y = slot->nDestY = t->y;
        break;
    case ACTTRANS_KIND_TRACE:
        slot->nDestX = t->x;
        slot->nDestY = t->y;
        slot->x = Pixel(hasAdd ? s->x + add.startX : s->x);
        // Without an add row, a homing flight starts 15 pixels above the source.
        slot->y = Pixel(hasAdd ? s->y + add.startY : s->y - kHomingRise);
        break;
    case ACTTRANS_KIND_POSITION: {
        const int32_t x = s->x + add.startX, y = s->y + add.startY;
        slot->x = Pixel(x);
        slot->y = Pixel(y);
        // For a start of (100, 200) and offsets (40, -30): type 0 goes to the target's feet, type
        // 1 to (100, 170), type 2 to (140, 200), and types 3 and 4 to (140, 170).
        switch (add.destType) {
        case 0:
            slot->nDestX = t->x;
            slot->nDestY = t->y;
            break;
        case 1:
            slot->nDestX = Pixel(x);
            slot->nDestY = Pixel(y + add.destY);
            break;
        case 2:
            slot->nDestX = Pixel(x + add.destX);
            slot->nDestY = Pixel(y);
            break;
        default:
            slot->nDestX = Pixel(x + add.destX);
            slot->nDestY = Pixel(y + add.destY);
            break;
        }
        if (add.destType == 4) {
            // Type 4 adds copies 1 to copies-1 as extra slots. With 4 copies, they head out at 90,
            // 180 and 270 degrees, while this slot keeps the plain offset destination.
            for (int32_t c = 1; c < add.copies; ++c) ACTTRANSSYSTEM_MakeRadiate(s, t, act, level, c, add.copies);
        }
        break;
    }
    default: break;
    }
    // Fill comes after the switch because the start and destination must already be set.
    Fill(slot, s, t, act, level, row, transmit, frames);
    // The effect id is set after Fill and before TurnSprite, because TurnSprite adds its variant
    // to this id.
    slot->nEffectID = MEM_ReadUint16(transmit + 2);
    TurnSprite(slot, transmit, s);
    return slot;
}

bool ACTTRANSSYSTEM_MakeRadiate(CHARACTER* s, CHARACTER* t, int32_t act, int32_t level, int32_t i, int32_t n) {
    if (s == nullptr || t == nullptr || n <= 0) return false;
    int32_t row = -1;
    const uint8_t* transmit = ActTransmitRow(act, &row);
    if (transmit == nullptr || MEM_ReadInt8(transmit) != ACTTRANS_KIND_POSITION) return false;
    AddRow add;
    if (!ReadAddRow(transmit, &add) || add.destType != 4) return false;
    const int32_t k = ACTTRANSSYSTEM_Allocate();
    if (k < 0) return false;
    ACTTRANS* slot = &ACTTRANSSYSTEM_pPool[k];
    const int32_t x = s->x + add.startX, y = s->y + add.startY;
    // The radius is the length of the destination offset plus a random spread of 0 to 16 pixels.
    const int32_t radius = MATH_GetDistance(0, 0, add.destX, add.destY) + MATH_GetRandom(0, kRadiateSpread);
    // For example, i = 1 of n = 4 gives an angle of 90.
    const int32_t angle = i * 360 / n;
    slot->x = Pixel(x);
    slot->y = Pixel(y);
    slot->nDestX = Pixel(x + radius * MATH_Cos100(angle) / 100);
    slot->nDestY = Pixel(y + radius * MATH_Sin100(angle) / 100);
    // The effect id gets a random variant between 0 and variants-1; a value of 0 or less counts as
    // one variant.
    const int32_t variants = add.variants > 0 ? add.variants : 1;
    Fill(slot, s, t, act, level, row, transmit, FrameCount(transmit));
    slot->nEffectID = static_cast<uint16_t>(MEM_ReadUint16(transmit + 2) + MATH_GetRandom(0, variants - 1));
    TurnSprite(slot, transmit, s);
    return true;
}

void ACTTRANSSYSTEM_SetSprite(ACTTRANS* slot, int32_t dx, int32_t dy) {
    if (slot == nullptr) return;
    // The slope is |dy/dx| in hundredths, and dx = 0 counts as vertical.
    const int64_t slope = dx == 0 ? 99999 : std::llabs(100 * static_cast<int64_t>(dy) / dx);
    int32_t variant = 0, angle = 0;
    // For dx = 10 and dy = -20, the slope is 200. That is at least 151, so a = 1 and b = 3; with
    // dx > 0 and dy < 0, the variant is 3 and the angle 270.
    if (slope >= 504) {
        angle = dy <= 0 ? 180 : 0;
    } else if (slope < 21) {
        angle = dx <= 0 ? 90 : 270;
    } else {
        int32_t a = 2, b = 2;
        if (slope >= 151) {
            a = 1;
            b = 3;
        } else if (slope < 68) {
            a = 3;
            b = 1;
        }
        if (dx < 0 && dy < 0) {
            variant = a;
            angle = 180;
        } else if (dx < 0) {
            variant = b;
            angle = 90;
        } else if (dy < 0) {
            variant = b;
            angle = 270;
        } else {
            variant = a;
            angle = 0;
        }
    }
    slot->nEffectID = static_cast<uint16_t>(slot->nEffectID + variant);
    slot->nAngle = static_cast<int16_t>(angle);
}

void ACTTRANS_Step(int32_t* x, int32_t* y, int32_t aimX, int32_t aimY, int32_t speed) {
    const int64_t dx = aimX - *x, dy = aimY - *y;
    // A move along one axis goes exactly speed pixels.
    if (dx == 0) {
        *y += Sign(static_cast<int32_t>(dy)) * speed;
        return;
    }
    if (dy == 0) {
        *x += Sign(static_cast<int32_t>(dx)) * speed;
        return;
    }
    // The longer axis moves speed × its squared delta / q, and the other axis is placed on the
    // line to the aim. For (0, 0) toward (30, 40) at speed 10, stepY = 6 and stepX = 75 × (-34) /
    // 100 + 30 = 5, so the slot moves to (5, 6).
    const int64_t q = dx * dx + dy * dy;
    if (std::llabs(dx) <= std::llabs(dy)) {
        const int64_t stepY = (dy > 0 ? 1 : -1) * speed * dy * dy / q;
        const int64_t stepX = (100 * dx / dy) * (*y + stepY - aimY) / 100 + aimX - *x;
        *x += static_cast<int32_t>(stepX);
        *y += static_cast<int32_t>(stepY);
    } else {
        const int64_t stepX = (dx > 0 ? 1 : -1) * speed * dx * dx / q;
        const int64_t stepY = (100 * dy / dx) * (*x + stepX - aimX) / 100 + aimY - *y;
        *x += static_cast<int32_t>(stepX);
        *y += static_cast<int32_t>(stepY);
    }
}

void ACTTRANSSYSTEM_Process() {
    if (ACTTRANSSYSTEM_nUsedInfo == 0 || ACTTRANSSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < ACTTRANSSYSTEM_POOL_SIZE; ++i) {
        if (((ACTTRANSSYSTEM_nUsedInfo >> i) & 1u) == 0) continue;
        ACTTRANS* slot = &ACTTRANSSYSTEM_pPool[i];
        bool keep = false;
        // A slot whose kind is not one of the three is freed on this frame.
        switch (slot->nKind) {
        case ACTTRANS_KIND_EFFECT: keep = ProcessEffect(slot); break;
        case ACTTRANS_KIND_TRACE: keep = ProcessTrace(slot); break;
        case ACTTRANS_KIND_POSITION: keep = ProcessPosition(slot); break;
        default: break;
        }
        if (!keep) ACTTRANSSYSTEM_Free(i);
    }
}

void ACTTRANSSYSTEM_Draw() {
    if (ACTTRANSSYSTEM_pPool != nullptr) {
        for (int32_t i = 0; i < ACTTRANSSYSTEM_POOL_SIZE; ++i) {
            if ((ACTTRANSSYSTEM_nUsedInfo >> i) & 1u) DrawSlot(i, &ACTTRANSSYSTEM_pPool[i]);
        }
    }
    // The instant effects are processed as well as drawn here, in the draw pass.
    if (!INSTANTEFFECT_IsEmpty()) INSTANTEFFECT_ProcessAndDraw();
}
