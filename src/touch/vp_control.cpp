// The virtual pad: its objects, their drawing and animations, and touches turned into keys.
#include "touch/vp_control.h"

#include <utility>

#include "engine/i_appinfo.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_sound.h"
#include "engine/main.h"
#include "frontend/s_save.h"
#include "gamestate/state_game.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "online/Network.h"
#include "platform/RZ_kernel.h"
#include "touch/w_BattleUI.h"
#include "touch/w_MiniMap.h"
#include "touch/w_PadCustomize.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_party.h"
#include "world/s_player.h"

// Object() accepts ids from 1 upward, so slot 0 is never filled, although VP_Process still walks
// it.
VPOBJECT gVpControl[VP_OBJECT_SLOTS] = {};
// VP_Reset restores these same initial values.
VPSTATE gVpState = {-1, 0, -1, -1, 0, 0};

namespace {

constexpr int32_t kUnit = 0;
// Parts of image unit 0.
enum {
    kPartMenu = 0,
    kPartMiniMap = 1,
    kPartPad = 2,
    kPartAttack = 3,
    kPartSkill = 4,
    kPartPortrait = 5,
    kPartPadBack = 6,
    kPartAttackBack = 7,
    kPartButtonBack = 8,
    kPartPadUp = 10,
    kPartGlow = 14,
    kPartAttackGlow = 15,
    kPartActiveMember = 16,
    kPartShop = 49,
    kPartMapBack = 80,
};
constexpr int32_t kPressFrames = 3, kAttackFrames = 1;
constexpr int32_t kMenuState = 3, kWorldMapState = 37;
constexpr int32_t kShopConnected = 2, kShopGroups = 60, kShopPage = 10;
constexpr int32_t kNoShopText = 202;
constexpr int32_t kLeadSound = 17;
constexpr uint64_t kLeadDelayMs = 1000;
// Keys of KEYSET_nData.
constexpr int32_t kKeyLeft = 0, kKeyRight = 1, kKeyUp = 2, kKeyDown = 3, kKeySelect = 4, kKeyFirstPlace = 11,
                  kKeyLead = 20;

SGL_Texture* Texture() { return IMGSYS_GetGroup(kUnit); }
// Ids outside 1..VP_OBJECT_SLOTS-1, including the -1 that stands for nothing touched, give null,
// and callers use this to skip absent objects.
VPOBJECT* Object(int32_t id) { return id >= 1 && id < VP_OBJECT_SLOTS ? &gVpControl[id] : nullptr; }
// Sends event 2 with the key code at that index of KEYSET_nData; a release later sends event 3
// with 0.
void PressKey(int32_t index) { handleCletEvent_Key(2, KEYSET_nData[index]); }

// Another part of unit 0 at the object's place, scale and transparency, with its own offset.
void DrawPart(int32_t id, int32_t part) {
    const VPOBJECT* o = Object(id);
    const IMGLOC* loc = IMGSYS_GetLoc(kUnit, part);
    if (o != nullptr && loc != nullptr) GRPX_DrawObjectEx(o, Texture(), o->x, o->y, loc);
}

// A glow part centred on the object.
void DrawGlow(int32_t id, int32_t part, int32_t transparency) {
    const VPOBJECT* o = Object(id);
    const IMGLOC* loc = IMGSYS_GetLoc(kUnit, part);
    if (o == nullptr || loc == nullptr) return;
    // Centring uses integer halves of the size difference: a 40-wide object and a 60-wide glow
    // give -10, so a larger glow overhangs both sides.
    GRPX_DrawObjectEx3(o, Texture(), o->x, o->y, loc->sx, loc->sy, loc->w, loc->h, (o->w - loc->w) / 2,
                       (o->h - loc->h) / 2, transparency);
}

// ---- Drawing callbacks ----

void DrawImage(int32_t id) {
    if (const VPOBJECT* o = Object(id)) GRPX_DrawObject(o);
}
void DrawPressGlow(int32_t id) { DrawGlow(id, kPartGlow, gVpControl[id].alpha); }
void DrawAttackGlow(int32_t id) { DrawGlow(id, kPartAttackGlow, gVpControl[id].alpha); }
void DrawButtonBack(int32_t id) { DrawPart(id, kPartButtonBack); }
void DrawMapBack(int32_t id) { DrawPart(id, kPartMapBack); }
void DrawAttackBack(int32_t id) { DrawPart(id, kPartAttackBack); }

void DrawMiniMap(int32_t id) {
    // In mode 1 the expanded minimap is drawn in place of the button image.
    if (gVpControl[id].miniMapMode == 1)
        MiniMap_Draw(gVpControl[id].x, gVpControl[id].y);
    else
        DrawImage(id);
}

void DrawSkill(int32_t id) {
    // The skill layer is drawn under the icon and the number over it.
    UI_Skill_Draw(&gVpControl[id], id);
    DrawImage(id);
    UI_Skill_Number(&gVpControl[id], id);
}

void DrawPortraitBack(int32_t id) {
    DrawPart(id, kPartButtonBack);
    // id - VP_PORTRAIT1 gives the party place 0..2; when the state drawer returns 1, the
    // active-member part is drawn instead of the portrait image.
    if (UI_CharacterState_Draw(&gVpControl[id], id - VP_PORTRAIT1) == 1)
        DrawPart(id, kPartActiveMember);
    else
        DrawImage(id);
}

void DrawPadBack(int32_t id) {
    DrawPart(id, kPartPadBack);
    DrawImage(id);
}
// The low two bits of aniParam hold the direction TouchPad stored, and they choose one of the four
// parts starting at kPartPadUp.
void DrawPadHighlight(int32_t id) { DrawPart(id, kPartPadUp + static_cast<int32_t>(gVpControl[id].aniParam & 3)); }

// ---- Touch callbacks ----

void TouchMenu(int32_t id, int32_t, int32_t) { VP_ObjectSetAni(id, VP_ANI_RUN, kPressFrames, 0); }

void TouchSkill(int32_t id, int32_t, int32_t) {
    // Skill ids map to key indices by adding 2, so the key depends on where the skill ids sit
    // among the object ids.
    PressKey(id + 2);
    VP_ObjectSetAni(id, VP_ANI_RUN, kPressFrames, 0);
}

void TouchAttack(int32_t id, int32_t, int32_t) {
    PressKey(kKeySelect);
    VP_ObjectSetAni(id, VP_ANI_RUN, kAttackFrames, 0);
}

void TouchPortrait(int32_t id, int32_t, int32_t) {
    const int32_t place = id - VP_PORTRAIT1;
    const CHARACTER* member = PARTY_GetMember(place);
    const uint64_t now = static_cast<uint64_t>(RZ_knlCurrentTime());
    // Tapping the active member's portrait sends the lead key and plays a sound, but only once a
    // second has passed since VP_ObjectInit; earlier taps, other members and empty places send
    // that place's key.
    if (member != nullptr && member == PLAYER_pActivePlayer && now >= gVpState.nCreateTime + kLeadDelayMs) {
        PressKey(kKeyLead);
        SOUNDSYSTEM_Play(kLeadSound);
    } else {
        PressKey(kKeyFirstPlace + place);
    }
}

void TouchPad(int32_t id, int32_t px, int32_t py) {
    const VPOBJECT& o = gVpControl[id];
    const int32_t dir = VP_CheckPad(o.x, o.y, o.hitW, o.hitH, px, py);
    if (dir < 0) return;
    // VP_CheckPad's result 0..3 indexes this table: 0 up, 1 right, 2 left, 3 down.
    static const int32_t kKeys[4] = {kKeyUp, kKeyRight, kKeyLeft, kKeyDown};
    PressKey(kKeys[dir]);
    // The direction is kept in aniParam for DrawPadHighlight.
    VP_ObjectSetAni(id, VP_ANI_RUN, kPressFrames, static_cast<uint32_t>(dir));
}

void TouchMiniMap(int32_t id, int32_t, int32_t) {
    VPOBJECT& o = gVpControl[id];
    // The first touch opens the map: it saves the button's hit box and widens it to the displayed
    // map, so the next touch anywhere on the map lands here.
    if (o.miniMapMode == 0) {
        o.savedHitX = o.hitX;
        o.savedHitY = o.hitY;
        o.savedHitW = o.hitW;
        o.savedHitH = o.hitH;
        MiniMap_SetPosition(o.x, o.y);
        o.hitX = gMinimap.x;
        o.hitY = gMinimap.y;
        o.hitW = gMinimap.nDispW;
        o.hitH = gMinimap.nDispH;
        o.miniMapMode = 1;
    } else {
        // The second touch brings back the saved hit box and switches to the world map state;
        // after the swap, the saved fields hold the map's box.
        std::swap(o.hitX, o.savedHitX);
        std::swap(o.hitY, o.savedHitY);
        std::swap(o.hitW, o.savedHitW);
        std::swap(o.hitH, o.savedHitH);
        o.miniMapMode = 0;
        GAMESTATE_SetState(kWorldMapState);
    }
    VP_ObjectSetAni(id, VP_ANI_RUN, kPressFrames, 0);
}

void TouchShop(int32_t, int32_t, int32_t) {
    // Without a usable save, a message is shown and nothing else changes.
    if (SAVE_IsOK() == 0) {
        POPUPMSG_CreateOKFromTextData(kNoShopText, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
        return;
    }
    isPlaying = 1;
    GAMESTATE_SetState(kMenuState);
    // When the network is in the kShopConnected state, the existing link is closed before a new
    // connection is opened and the next page is set.
    if (Network_GetState() == kShopConnected) Network_Disonnect();
    Network_Connect(kShopGroups);
    Network_SetNextState(kShopPage);
}

// Per-id defaults, namely image part, flag and callbacks, which VP_ObjectInit copies into each
// slot.
struct ObjectKind {
    int32_t part;
    uint32_t flag;
    void (*draw)(int32_t);
    void (*aniDraw)(int32_t);
    void (*backDraw)(int32_t);
    void (*touch)(int32_t, int32_t, int32_t);
};

const ObjectKind& KindOf(int32_t id) {
    static const ObjectKind kMenu{kPartMenu, 0, DrawImage, DrawPressGlow, DrawButtonBack, TouchMenu};
    static const ObjectKind kMap{kPartMiniMap, 0, DrawMiniMap, DrawPressGlow, DrawMapBack, TouchMiniMap};
    static const ObjectKind kSkill{kPartSkill, 0, DrawSkill, DrawPressGlow, nullptr, TouchSkill};
    static const ObjectKind kPortrait{kPartPortrait, 0, nullptr, nullptr, DrawPortraitBack, TouchPortrait};
    static const ObjectKind kPad{kPartPad, 0, nullptr, DrawPadHighlight, DrawPadBack, TouchPad};
    static const ObjectKind kAttack{kPartAttack, 0, DrawImage, DrawAttackGlow, DrawAttackBack, TouchAttack};
    static const ObjectKind kShop{kPartShop, 1, DrawImage, DrawPressGlow, nullptr, TouchShop};
    if (id == VP_MENU) return kMenu;
    if (id == VP_MINIMAP) return kMap;
    if (id >= VP_SKILL1 && id <= VP_SKILL6) return kSkill;
    if (id >= VP_PORTRAIT1 && id <= VP_PORTRAIT3) return kPortrait;
    if (id == VP_PAD) return kPad;
    if (id == VP_ATTACK) return kAttack;
    // Every id not matched above gets the shop kind.
    return kShop;
}

bool Hits(const VPOBJECT& o, int32_t px, int32_t py) {
    // Bounds are inclusive on both sides and computed in 64 bits, so a large width cannot
    // overflow: hitX 10 and hitW 20 accept x from 10 through 30.
    return int64_t{px} >= o.hitX && int64_t{px} <= int64_t{o.hitX} + o.hitW && int64_t{py} >= o.hitY &&
           int64_t{py} <= int64_t{o.hitY} + o.hitH;
}

}  // namespace

void VP_Init() { gVpState.nMode = 1; }

void VP_Create() {
    VP_Init();
    IMGSYS_InternalLoad();
}

void VP_Destroy() { IMGSYS_UnLoad(); }

void VP_Reset() {
    // Clears every slot, callbacks and touched index included, but leaves the images loaded;
    // VP_Destroy unloads them.
    for (VPOBJECT& o : gVpControl) o = VPOBJECT{};
    gVpState = VPSTATE{-1, 0, -1, -1, 0, 0};
}

void VP_ObjectAdd(int32_t id, SGL_Texture* texture, int32_t x, int32_t y, const IMGLOC* part, uint32_t flag,
                  void (*draw)(int32_t), void (*aniDraw)(int32_t), void (*backDraw)(int32_t),
                  void (*touch)(int32_t, int32_t, int32_t)) {
    // Adds the object with alpha 0 and scale 100.
    VP_ObjectAddEx(id, texture, x, y, part, flag, draw, aniDraw, backDraw, touch, 0, 100);
}

void VP_ObjectAddEx(int32_t id, SGL_Texture* texture, int32_t x, int32_t y, const IMGLOC* part, uint32_t flag,
                    void (*draw)(int32_t), void (*aniDraw)(int32_t), void (*backDraw)(int32_t),
                    void (*touch)(int32_t, int32_t, int32_t), int32_t alpha, int32_t scale) {
    VPOBJECT* o = Object(id);
    if (o == nullptr) return;
    *o = VPOBJECT{};
    o->used = 1;
    o->flag = flag;
    o->x = x;
    o->y = y;
    if (part != nullptr) {
        o->sx = part->sx;
        o->sy = part->sy;
        o->w = part->w;
        o->h = part->h;
        o->ox = part->ox;
        o->oy = part->oy;
    }
    // The hit box's corner is the position minus the part's offset, and its size follows the scale
    // in percent: a 64-wide part at scale 150 hits over 96.
    o->hitX = x - o->ox;
    o->hitY = y - o->oy;
    o->hitW = o->w * scale / 100;
    o->hitH = o->h * scale / 100;
    o->texture = texture;
    o->alpha = alpha;
    o->scale = scale;
    o->mode = 1;
    o->visible = 1;
    o->draw = draw;
    o->aniDraw = aniDraw;
    o->backDraw = backDraw;
    o->touch = touch;
}

void VP_ObjectInit() {
    gVpState.nTouched = -1;
    gVpState.nGrabX = gVpState.nGrabY = -1;
    gVpState.bCustomize = 0;
    // This creation time gates the lead action in TouchPortrait.
    gVpState.nCreateTime = static_cast<uint64_t>(RZ_knlCurrentTime());
    for (int32_t id = 1; id <= APPINFO_VPAD_CONTROLS; ++id) {
        // Each control has an 8-byte record after two leading bytes, holding x, y, alpha and scale
        // as 16-bit values in that order.
        const uint8_t* e = envInfoData + 2 + 8 * (id - 1);
        const ObjectKind& k = KindOf(id);
        VP_ObjectAddEx(id, Texture(), MEM_ReadInt16(e), MEM_ReadInt16(e + 2), IMGSYS_GetLoc(kUnit, k.part), k.flag,
                       k.draw, k.aniDraw, k.backDraw, k.touch, MEM_ReadInt16(e + 4), MEM_ReadInt16(e + 6));
    }
    gVpControl[VP_MINIMAP].miniMapMode = 0;
    // Portraits end up with used set to 2: the draw and press loops take only used 1 and moves
    // skip used 2, while VP_Process and VP_Draw still update their state.
    for (int32_t id = VP_PORTRAIT1; id <= VP_PORTRAIT3; ++id) gVpControl[id].used = 2;
}

void VP_ObjectSetAni(int32_t id, uint32_t state, int32_t length, uint32_t param) {
    VPOBJECT* o = Object(id);
    if (o == nullptr) return;
    o->aniState = state;
    o->aniLength = length;
    o->aniParam = param;
    o->aniCount = 0;
}

void VP_Process() {
    for (int32_t id = 0; id < VP_OBJECT_SLOTS; ++id) {
        VPOBJECT& o = gVpControl[id];
        if (id >= VP_PORTRAIT1 && id <= VP_PORTRAIT3 && o.used != 0) UI_CharacterState_Process(&o, id - VP_PORTRAIT1);
        if (gVpState.bCustomize != 0) {
            // While customizing, only the grabbed object's counter cycles from 0 to aniLength, and
            // no animation ends, so the menu cannot open either.
            if (o.used != 0 && id == gVpState.nTouched) o.aniCount = o.aniCount >= o.aniLength ? 0 : o.aniCount + 1;
            continue;
        }
        if (o.aniState != VP_ANI_RUN) continue;
        // A run takes aniLength + 1 steps: with 3 frames the count goes 1, 2, 3, and the fourth
        // step ends it.
        if (o.aniCount >= o.aniLength) {
            o.aniState = VP_ANI_NONE;
            o.aniCount = 0;
            o.aniLength = 0;
            // The menu opens only when its press animation ends, so the press is shown first.
            if (id == VP_MENU) GAMESTATE_SetState(kMenuState);
        } else {
            ++o.aniCount;
        }
    }
}

void VP_Draw() {
    // The portraits follow the party as it stands now: a member who joined or left since the last
    // step (in an event, on a menu page, or after the step in this frame) shows or goes at once.
    for (int32_t id = VP_PORTRAIT1; id <= VP_PORTRAIT3; ++id) {
        VPOBJECT& o = gVpControl[id];
        if (o.used != 0) UI_CharacterState_Process(&o, id - VP_PORTRAIT1);
    }
    for (int32_t id = 1; id < VP_OBJECT_SLOTS; ++id) {
        const VPOBJECT& o = gVpControl[id];
        // All backgrounds are drawn before any foreground, so one object's back never covers a
        // neighbour's image.
        if (o.used == 1 && o.backDraw != nullptr) o.backDraw(id);
    }
    for (int32_t id = 1; id < VP_OBJECT_SLOTS; ++id) {
        const VPOBJECT& o = gVpControl[id];
        if (o.used != 1) continue;
        if (o.aniState == VP_ANI_RUN) {
            if (o.aniDraw != nullptr) o.aniDraw(id);
        } else if (o.aniState == VP_ANI_HELD && id == gVpState.nTouched) {
            const int32_t glow = id == VP_PAD || id == VP_ATTACK ? kPartAttackGlow : kPartGlow;
            // The glow on the held object pulses through transparency 0, 25, 50 and 75 with the
            // global frame.
            DrawGlow(id, glow, static_cast<int32_t>(g_nGlobalFrame & 3) * 25);
        }
        if (o.draw != nullptr) o.draw(id);
    }
}

void VP_TouchEvent(uint32_t event, uint32_t x, uint32_t y) {
    int32_t e;
    switch (event) {
    case 23: e = VP_PRESS; break;
    case 24: e = VP_RELEASE; break;
    case 25: e = VP_MOVE; break;
    // Any other event code is dropped.
    default: return;
    }
    VP_TouchEvent_Process(static_cast<int32_t>(x), static_cast<int32_t>(y), e);
}

void VP_TouchEvent_Process(int32_t x, int32_t y, int32_t event) {
    if (event == VP_PRESS) {
        KEY_BlockReleaseEvent();
        // The first object in id order whose hit box holds the point takes the press, and the rest
        // are not tried.
        for (int32_t id = 1; id < VP_OBJECT_SLOTS; ++id) {
            VPOBJECT& o = gVpControl[id];
            if (o.used != 1 || !Hits(o, x, y)) continue;
            if (gVpState.bCustomize != 0) {
                // The grab offset keeps the point under the finger fixed relative to the box while
                // it is dragged.
                gVpState.nGrabX = x - o.hitX;
                gVpState.nGrabY = y - o.hitY;
                // The previously grabbed object stops glowing.
                if (VPOBJECT* before = Object(gVpState.nTouched)) {
                    before->aniState = VP_ANI_NONE;
                    before->aniLength = 1;
                }
                gVpState.nTouched = id;
                SetCustomizePropertyPosition(id);
                VP_ObjectSetAni(id, VP_ANI_HELD, 1, 0);
            } else {
                gVpState.nTouched = id;
                if (o.touch != nullptr) o.touch(id, x, y);
            }
            return;
        }
        return;
    }
    if (event == VP_RELEASE) {
        // Outside customize mode every release sends key event 3 with 0, whatever was touched;
        // nTouched is not cleared.
        if (gVpState.bCustomize == 0) handleCletEvent_Key(3, 0);
        return;
    }
    if (event != VP_MOVE) return;
    VPOBJECT* o = Object(gVpState.nTouched);
    // Objects with used 2, which are the portraits, cannot be dragged or slid over.
    if (o == nullptr || o->used == 2) return;
    if (gVpState.bCustomize != 0) {
        isChanged = 1;
        o->hitX = x - gVpState.nGrabX;
        o->hitY = y - gVpState.nGrabY;
        // The drawn position is rebuilt as the hit corner plus the offset, the inverse of
        // VP_ObjectAddEx, and isChanged is set.
        o->x = o->hitX + o->ox;
        o->y = o->hitY + o->oy;
    } else if (gVpState.nTouched == VP_PAD && o->touch != nullptr) {
        // Only the pad follows a sliding finger, so the direction key can change without lifting
        // the finger.
        o->touch(VP_PAD, x, y);
    }
}

int32_t VP_CheckPad(int32_t x, int32_t y, int32_t w, int32_t h, int32_t px, int32_t py) {
    // A point outside the box, whose edges count as inside, gives -1.
    if (int64_t{px} < x || int64_t{px} > int64_t{x} + w || int64_t{py} < y || int64_t{py} > int64_t{y} + h) return -1;
    const int64_t dx = int64_t{px} - x, dy = int64_t{py} - y;
    // slope is the integer ratio h / w, or 0 for a zero width.
    const int64_t slope = w != 0 ? h / w : 0;
    int32_t result = 0;
    // Bit 2 is set on or below the line dy = slope x dx, and bit 1 on or past the line slope x dx
    // + dy = w: on a 100 by 100 pad with slope 1, dx 80 and dy 20 set only bit 1, giving 1.
    if (dy >= slope * dx) result |= 2;
    if (slope * dx + dy >= w) result |= 1;
    return result;
}
