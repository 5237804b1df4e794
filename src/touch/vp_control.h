// The virtual pad.
#pragma once
#include <cstdint>

class SGL_Texture;

// One on-screen object of the virtual pad.
struct VPOBJECT {
    uint32_t used;              // 1 shown and touchable, 2 present but hidden, 0 empty
    uint32_t flag;              // 1 for the shop button
    int32_t x, y;               // screen position
    int32_t sx, sy, w, h;       // image part: source corner and size
    int32_t ox, oy;             // draw offset of the part from the position
    int32_t hitX, hitY, hitW, hitH;                  // hit rectangle
    int32_t savedHitX, savedHitY, savedHitW, savedHitH;  // the mini map's small rectangle while enlarged
    SGL_Texture* texture;       // atlas texture; null: not drawn
    int32_t alpha;              // transparency in per cent (0 opaque)
    int32_t scale;              // per cent; above 150 the object is not drawn
    int32_t rotate;             // clockwise degrees
    int32_t mode;               // blend mode of its draw (1 plain, 2 additive, 3 screen)
    uint32_t aniState;          // 0 none, 1 timed animation, 2 held
    uint32_t aniParam;          // the pad's direction for its highlight
    int32_t aniLength;          // frames
    int32_t aniCount;           // frames elapsed
    int32_t aniEndKey;          // key sent at the animation's end
    uint32_t miniMapMode;       // 0 small, 1 enlarged
    void (*draw)(int32_t id);
    void (*aniDraw)(int32_t id);
    void (*backDraw)(int32_t id);
    void (*touch)(int32_t id, int32_t x, int32_t y);
};

// The virtual pad's objects; slots 1 to 14 are the controls whose layout the settings keep
// (1 menu, 2 map, 3 to 8 skills, 9 to 11 party members, 12 direction pad, 13 attack, 14 shop).
extern VPOBJECT gVpControl[15];

// Touch input of the virtual pad.
void VP_TouchEvent(uint32_t event, uint32_t x, uint32_t y);
void VP_Destroy();
// Initialises the pad and loads the in-game image units.
void VP_Create();
// Creates the pad's touch objects from the saved layout.
void VP_ObjectInit();
// One frame of the pad's animations and held-touch repeats; its drawing with the battle display.
void VP_Process();
void VP_Draw();
