/*
 * Parses frame entries into an array of layers and draws single layers through the SPR_Draw
 * family. SNAFRAME_Create decodes the 10-byte layer records and scales the stored rotation to
 * degrees. The draw functions add the layer offset to the caller's position, clamped to 32 bits,
 * then pick the plainest SPR call that covers the layer's flip mode, rotation and, in
 * FRAMELAYER_DrawEx, scale. FRAMELAYER_DrawEx also folds a whole-frame mirror into the offset, the
 * angle and the left-right flag.
 */
#include "graphics/i_snaframe.h"

#include <algorithm>

#include "engine/i_mem.h"
#include "graphics/i_sprite.h"

namespace {

// x + d, kept inside the 32-bit range.
int32_t offset(int32_t x, int64_t d) {
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(x) + d, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t SNAFRAME_Create(SNAFRAME* frame, const uint8_t* data, uint32_t size) {
    if (frame == nullptr) return 0;
    frame->nCount = 0;
    frame->pLayer = nullptr;
    if (data == nullptr || size < 1) return 0;
    const uint32_t count = MEM_ReadUint8(data);
    // Checked in 64 bits before any read. Example: 3 layers need 1 + 30 = 31 bytes. A count of 0
    // gives an empty frame with success.
    if (1 + static_cast<uint64_t>(FRAMELAYER_ENTRY_SIZE) * count > size) return 0;
    if (count == 0) return 1;
    FRAMELAYER* layers = static_cast<FRAMELAYER*>(MEM_Malloc(count * sizeof(FRAMELAYER)));
    if (layers == nullptr) return 0;
    const uint8_t* cursor = data + 1;
    for (uint32_t i = 0; i < count; ++i) {
        FRAMELAYER& l = layers[i];
        l.nFlag = static_cast<uint8_t>(MEM_ReadUint8_S(&cursor));
        // Stored in tens of degrees, so a byte of 9 becomes 90. The largest byte, 255, gives 2550,
        // which still fits the u16.
        l.nAngle = static_cast<uint16_t>(MEM_ReadUint8_S(&cursor) * 10);
        l.nAlpha = static_cast<uint8_t>(MEM_ReadUint8_S(&cursor));
        l.nSpriteID = static_cast<uint16_t>(MEM_ReadUint16_S(&cursor));
        l.nX = static_cast<int16_t>(MEM_ReadInt16_S(&cursor));
        l.nY = static_cast<int16_t>(MEM_ReadInt16_S(&cursor));
        l.nEffect = static_cast<uint8_t>(MEM_ReadUint8_S(&cursor));
    }
    frame->nCount = static_cast<uint8_t>(count);
    frame->pLayer = layers;
    return 1;
}

FRAMELAYER* SNAFRAME_GetLayer(SNAFRAME* frame, int32_t index) {
    if (frame == nullptr || frame->pLayer == nullptr || index < 0 || index >= frame->nCount) return nullptr;
    return &frame->pLayer[index];
}

void SNAFRAME_Destroy(SNAFRAME* frame) {
    if (frame == nullptr) return;
    if (frame->pLayer != nullptr) MEM_Free(frame->pLayer);
    frame->pLayer = nullptr;
    frame->nCount = 0;
}

void FRAMELAYER_Draw(const FRAMELAYER* layer, const SPRITE* sprite, int32_t x, int32_t y) {
    if (layer == nullptr || sprite == nullptr) return;
    const int32_t px = offset(x, layer->nX), py = offset(y, layer->nY);
    // Flip mode: 1 is left-right, 2 is upside down and 3 is both; 0 means no flip, which allows
    // the cheaper unflipped calls.
    int32_t mode = 0;
    if (layer->nFlag & FRAMELAYER_FLAG_UPSIDEDOWN) {
        mode = (layer->nFlag & FRAMELAYER_FLAG_MIRROR) ? 3 : 2;
    } else if (layer->nFlag & FRAMELAYER_FLAG_MIRROR) {
        mode = 1;
    }
    const int32_t angle = layer->nAngle;
    if (mode != 0) {
        if (angle != 0) {
            SPR_DrawFlipRotate(sprite, px, py, mode, angle);
        } else {
            SPR_DrawFlip(sprite, px, py, mode);
        }
    } else if (angle != 0) {
        SPR_DrawRotate(sprite, px, py, angle);
    } else {
        SPR_Draw(sprite, px, py);
    }
}

void FRAMELAYER_DrawEx(const FRAMELAYER* layer, const SPRITE* sprite, int32_t x, int32_t y, int32_t mirror) {
    if (layer == nullptr || sprite == nullptr) return;
    const bool mirrored = mirror != 0;
    // Mirroring the whole frame reflects the layer's offset about x. Example: nX 12 at x 100 draws
    // at 88 mirrored and at 112 otherwise.
    const int32_t px = mirrored ? offset(x, -static_cast<int64_t>(layer->nX)) : offset(x, layer->nX);
    const int32_t py = offset(y, layer->nY);
    int32_t angle = layer->nAngle;
    // A mirrored rotation turns the other way, so 90 becomes 270; an angle of 0 is kept so the
    // unrotated calls still apply.
    if (mirrored && angle != 0) angle = 360 - angle;
    // Scale is the low five bits times ten percent, so 0 to 310. Both 0 and 100 mean unscaled and
    // take the cheaper calls below.
    const int32_t scale = (layer->nEffect & FRAMELAYER_EFFECT_SCALE) * 10;
    const bool plain = scale == 0 || scale == 100;
    // A layer that is already mirrored inside a mirrored frame ends up unflipped, because the two
    // flips cancel; hence the inequality.
    const bool left_right = ((layer->nFlag & FRAMELAYER_FLAG_MIRROR) != 0) != mirrored;
    if ((layer->nFlag & FRAMELAYER_FLAG_UPSIDEDOWN) == 0) {
        if (!plain) {
            SPR_DrawEx(sprite, px, py, left_right ? 1 : 0, angle, scale);
        } else if (left_right) {
            if (angle != 0) {
                SPR_DrawFlipRotate(sprite, px, py, 1, angle);
            } else {
                SPR_DrawFlip(sprite, px, py, 1);
            }
        } else if (angle != 0) {
            SPR_DrawRotate(sprite, px, py, angle);
        } else {
            SPR_Draw(sprite, px, py);
        }
        return;
    }
    // An upside-down layer always needs a flip mode, and 3 adds the left-right flip.
    const int32_t mode = left_right ? 3 : 2;
    if (!plain) {
        SPR_DrawEx(sprite, px, py, mode, angle, scale);
    } else if (angle != 0) {
        SPR_DrawFlipRotate(sprite, px, py, mode, angle);
    } else {
        SPR_DrawFlip(sprite, px, py, mode);
    }
}
