// The virtual pad: the fourteen touch objects drawn over the play field (menu button, mini map,
// six skill shortcuts, three party portraits, direction pad, attack and shop buttons) that turn
// touches into the engine's logical keys.
#pragma once
#include <cstdint>

class SGL_Texture;
struct IMGLOC;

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
    uint32_t aniState;          // VP_ANI_*
    uint32_t aniParam;          // the pad's direction for its highlight
    int32_t aniLength;          // frames
    int32_t aniCount;           // frames elapsed
    int32_t aniEndKey;          // key sent at the animation's end
    uint32_t miniMapMode;       // 0 small, 1 enlarged
    void (*draw)(int32_t id);
    void (*aniDraw)(int32_t id);
    void (*backDraw)(int32_t id);
    void (*touch)(int32_t id, int32_t x, int32_t y);
    uint32_t visible;           // 1
};

enum { VP_OBJECT_SLOTS = 15 };
enum {
    VP_MENU = 1,
    VP_MINIMAP = 2,
    VP_SKILL1 = 3,
    VP_SKILL6 = 8,
    VP_PORTRAIT1 = 9,
    VP_PORTRAIT3 = 11,
    VP_PAD = 12,
    VP_ATTACK = 13,
    VP_SHOP = 14,
};
enum { VP_ANI_NONE = 0, VP_ANI_RUN = 1, VP_ANI_HELD = 2 };
// Touch events inside the pad.
enum { VP_PRESS = 10000, VP_RELEASE = 10001, VP_MOVE = 10002 };

// The virtual pad's objects; slots 1 to 14 are the controls whose layout the settings keep
// (1 menu, 2 map, 3 to 8 skills, 9 to 11 party members, 12 direction pad, 13 attack, 14 shop).
extern VPOBJECT gVpControl[VP_OBJECT_SLOTS];

// The pad's touch state.
struct VPSTATE {
    int32_t nTouched;        // the touched slot; -1 none
    uint32_t bCustomize;     // 1 while the customisation page drags objects
    int32_t nGrabX, nGrabY;  // touch point minus the dragged object's hit corner
    uint32_t nMode;          // 1 once VP_Init has run
    uint64_t nCreateTime;    // ms, when the objects were made
};
extern VPSTATE gVpState;

// Marks the pad active.
void VP_Init();
// Marks the pad active and loads the in-game image units.
void VP_Create();
// Releases all image units (teardown).
void VP_Destroy();
// Makes the fourteen objects from the saved layout: nothing touched, the mini map small, the
// portraits hidden until the party is seen.
void VP_ObjectInit();
// Fills slot id: used, shown, the part and its offset, the hit rectangle from the position and
// scale, and the callbacks.
void VP_ObjectAdd(int32_t id, SGL_Texture* texture, int32_t x, int32_t y, const IMGLOC* part, uint32_t flag,
                  void (*draw)(int32_t), void (*aniDraw)(int32_t), void (*backDraw)(int32_t),
                  void (*touch)(int32_t, int32_t, int32_t));
void VP_ObjectAddEx(int32_t id, SGL_Texture* texture, int32_t x, int32_t y, const IMGLOC* part, uint32_t flag,
                    void (*draw)(int32_t), void (*aniDraw)(int32_t), void (*backDraw)(int32_t),
                    void (*touch)(int32_t, int32_t, int32_t), int32_t alpha, int32_t scale);
// Starts an animation of the object: state, length, parameter, counter 0.
void VP_ObjectSetAni(int32_t id, uint32_t state, int32_t length, uint32_t param);
// One frame of the portraits' visibility and the objects' animations.
void VP_Process();
// Backgrounds, then animations and objects, ids ascending.
void VP_Draw();
// Touch input of play, on the logical screen: 23 press, 24 release, 25 move; others are ignored.
void VP_TouchEvent(uint32_t event, uint32_t x, uint32_t y);
// A touch event of the pad (VP_PRESS, VP_RELEASE, VP_MOVE).
void VP_TouchEvent_Process(int32_t x, int32_t y, int32_t event);
// Which triangle of the rectangle split by its diagonals holds the point: 0 upper, 1 right,
// 2 left, 3 lower; -1 outside (the edges are inside).
int32_t VP_CheckPad(int32_t x, int32_t y, int32_t w, int32_t h, int32_t px, int32_t py);
// Forgets the objects and the touch state (tests).
void VP_Reset();
