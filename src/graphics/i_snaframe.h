// Frames: up to 255 sprite layers stacked into one picture, each with its own offset,
// mirroring, rotation, scale, alpha and blend effects.
//
// Entry: u8 layer count, then 10 bytes a layer: u8 flags (bit 0 costume layer, bit 6 mirror
// left-right, bit 7 upside down), u8 rotation in tens of degrees, u8 alpha percent, u16 sprite
// id (costume layer: costume number in the high byte, index in the low byte), i16 x, i16 y,
// u8 effects (bit 7 screen, bit 6 multiply, bit 5 hard light, bits 0..4 scale in tens of percent).
#pragma once
#include <cstdint>

struct SPRITE;

struct FRAMELAYER {
    uint8_t nFlag;       // bit 0 costume layer, bit 6 mirror left-right, bit 7 upside down
    uint16_t nAngle;     // rotation in degrees
    uint8_t nAlpha;      // alpha percent; 100 or more is opaque
    uint16_t nSpriteID;  // sprite id in the pack, or costume number and index
    int16_t nX;          // offset
    int16_t nY;
    uint8_t nEffect;     // blend effects and scale
};

struct SNAFRAME {
    uint8_t nCount;       // number of layers
    FRAMELAYER* pLayer;   // the layers; owned by the record
};

enum {
    FRAMELAYER_FLAG_COSTUME = 0x01,
    FRAMELAYER_FLAG_MIRROR = 0x40,
    FRAMELAYER_FLAG_UPSIDEDOWN = 0x80,
    FRAMELAYER_EFFECT_SCREEN = 0x80,
    FRAMELAYER_EFFECT_MULTIPLY = 0x40,
    FRAMELAYER_EFFECT_HARDLIGHT = 0x20,
    FRAMELAYER_EFFECT_SCALE = 0x1F,
    FRAMELAYER_ENTRY_SIZE = 10,
};

// Reads the layers of an entry of size bytes; 1, or 0 when the entry is too short for its
// layers or the array cannot be allocated.
int32_t SNAFRAME_Create(SNAFRAME* frame, const uint8_t* data, uint32_t size);
// Address of layer index; null outside the frame.
FRAMELAYER* SNAFRAME_GetLayer(SNAFRAME* frame, int32_t index);
// Frees the layers, count 0.
void SNAFRAME_Destroy(SNAFRAME* frame);
// Draws one layer with its offset, mirroring and rotation (scale and effects ignored).
void FRAMELAYER_Draw(const FRAMELAYER* layer, const SPRITE* sprite, int32_t x, int32_t y);
// Draws one layer with its scale, mirrored as a whole when mirror is set.
void FRAMELAYER_DrawEx(const FRAMELAYER* layer, const SPRITE* sprite, int32_t x, int32_t y, int32_t mirror);
