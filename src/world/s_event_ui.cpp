// What an event shows over the map: the tint, the fill, the dialogue box with the speaker's
// portrait and name, the centred narration and the overlay objects that fade in and out by
// themselves; and the frame-size counter that paces the opening and closing phases.
#include "world/s_event.h"

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_mem.h"
#include "frontend/statemainmenu_saveslot.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/w_Portrait.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_player.h"

namespace {
// Pieces of the dialogue box in gImgUI3.
constexpr int32_t kPieceOrnamentRight = 20;  // beside a portrait on the right
constexpr int32_t kPieceOrnamentLeft = 21;   // beside the main player's portrait on the left
constexpr int32_t kPieceBox = 22;
constexpr int32_t kOrnamentRightX = 155, kOrnamentLeftX = 86;
// Text column of the dialogue: portrait right, portrait left (the main player), no portrait.
constexpr int32_t kTextXPortraitRight = 11, kTextXPortraitLeft = 190, kTextXNoPortrait = 30;
// Rows of the dialogue counted up from the bottom edge: the name, the separator, the text.
constexpr int32_t kNameUp = 92, kSeparatorUp = 71, kTextUp = 58;
constexpr int32_t kSeparatorUnit = 6, kSeparatorPart = 64;
constexpr int32_t kNameFont = 2;
constexpr int32_t kTextRed = 58, kTextGreen = 13, kTextBlue = 31;
// EVTSYSTEM_nSaveParam[1] of the text on screen.
constexpr int32_t kTextDialogue = 2, kTextNarration = 45;
// Overlays fade over their first and last ten frames.
constexpr int32_t kFadeFrames = 10;

int32_t ScreenW() { return GRPX_GetScreenWidth(); }
int32_t ScreenH() { return GRPX_GetScreenHeight(); }

// Height of a piece of the dialogue image; 0 when it is missing.
int32_t PieceHeight(int32_t piece) {
    const uint8_t* p = GRPI_GetPieceInfo(&gImgUI3, piece);
    return p != nullptr ? static_cast<int32_t>(MEM_ReadUint16(p + 6)) : 0;
}

// A piece of the dialogue image standing on the bottom edge.
void DrawBottomPiece(int32_t piece, int32_t x) { GRPI_Draw(&gImgUI3, piece, x, ScreenH() - PieceHeight(piece)); }

// A full-screen rectangle of an RGB565 colour at an opacity in per cent.
void FillScreen(uint32_t color, int32_t opacity) {
    GRPX_FillRect(0, 0, ScreenW(), ScreenH(), GRPX_GetColorFromGRPWithAlpha(static_cast<int32_t>(color), opacity));
}

// The live block of an overlay's data; null for none.
template <class T>
T* DataOf(const EventObject* object) {
    return object != nullptr ? static_cast<T*>(object->pData) : nullptr;
}
}  // namespace

int8_t EVTUI_nFrameSize, EVTUI_nFrameSizeLimit = 40, EVTUI_nFrameUnitSize = 10;
EventObject EventObject_List[EVENTOBJECT_MAX];
int32_t EventObject_nCount;

// ---- frame-size counter ----

void EVTUI_Initialize() {
    EVTUI_nFrameSize = 0;
    EVTUI_nFrameSizeLimit = 40;
    EVTUI_nFrameUnitSize = 10;
}

int32_t EVTUI_ProcessFrame(uint32_t grow) {
    int32_t size = EVTUI_nFrameSize;
    if ((grow & 1u) != 0) {
        size += EVTUI_nFrameUnitSize;
        if (size > EVTUI_nFrameSizeLimit) {
            EVTUI_nFrameSize = EVTUI_nFrameSizeLimit;
            return 0;
        }
    } else {
        size -= EVTUI_nFrameUnitSize;
        if (size < 0) {
            EVTUI_nFrameSize = 0;
            return 0;
        }
    }
    EVTUI_nFrameSize = static_cast<int8_t>(size);
    return 1;
}

// ---- the event layer ----

void EVTSYSTEM_Draw() {
    if (EVTSYSTEM_nDisplayColor != -1)
        FillScreen(static_cast<uint32_t>(EVTSYSTEM_nDisplayColor), EVTSYSTEM_nDisplayAlpha);
    if (EVTSYSTEM_nFillTrans != 100) FillScreen(EVTSYSTEM_nFillColor, 100 - EVTSYSTEM_nFillTrans);
    if (EVTSYSTEM_pText != nullptr && !POPUPMSG_bOn) {
        if (EVTSYSTEM_nSaveParam[1] == kTextDialogue)
            EVTSYSTEM_DrawDialog();
        else if (EVTSYSTEM_nSaveParam[1] == kTextNarration)
            EVTSYSTEM_DrawTellCenter();
    }
    EventObjectSystem_Process();
}

void EVTSYSTEM_DrawDialog() {
    const int32_t w = ScreenW(), h = ScreenH();
    DrawBottomPiece(kPieceBox, 0);
    CHARACTER* teller = EVTSYSTEM_pTeller;
    const int32_t portrait = teller != nullptr ? CHARSYSTEM_FindPortrait(teller->nKind, teller->nDataID) : -1;
    const int32_t expression = EVTSYSTEM_nSaveParam[0];
    int32_t x = kTextXNoPortrait;
    if (portrait >= 0) {
        if (teller != PLAYER_pMainPlayer) {
            Portrait_DrawEvent(teller->nKind, teller->nDataID, w - 1, h - 1, expression, 1);
            DrawBottomPiece(kPieceOrnamentRight, kOrnamentRightX);
            x = kTextXPortraitRight;
        } else {
            Portrait_DrawEvent(teller->nKind, teller->nDataID, 0, h - 1, expression, 0);
            DrawBottomPiece(kPieceOrnamentLeft, kOrnamentLeftX);
            x = kTextXPortraitLeft;
        }
    }
    const char* name = CHAR_GetName(teller);
    if (name != nullptr) {
        GRPX_SetFontColorFromRGB(kTextRed, kTextGreen, kTextBlue);
        GRPX_DrawStringWithFont(name, x, h - kNameUp, 0, kNameFont);
    }
    X_DrawPartEx(kSeparatorUnit, x - 3, h - kSeparatorUp, kSeparatorPart, 0, 1, 0);
    TEXTCTRL2_Draw(&EVTSYSTEM_TextCtrl, x, h - kTextUp);
}

void EVTSYSTEM_DrawTellCenter() {
    const int32_t alpha = EVTSYSTEM_nSaveParam[0];
    if (alpha < 1) return;
    GRPX_SetFontAlpha(alpha);
    TEXTCTRL2_Draw(&EVTSYSTEM_TextCtrl, (ScreenW() - EVTSYSTEM_TextCtrl.nWidth) / 2, ScreenH() / 3);
    GRPX_SetFontAlpha(100);
}

// ---- overlay objects ----

int32_t EventObject_Copy(EventObject* dst, const EventObject* src) {
    if (dst == nullptr || src == nullptr) return 0;
    *dst = *src;
    return 1;
}

int32_t EventObjectSystem_Add(const EventObject* object) {
    if (object == nullptr || EventObject_nCount < 0 || EventObject_nCount >= EVENTOBJECT_MAX) return 0;
    return EventObject_Copy(&EventObject_List[EventObject_nCount++], object);
}

void EventObjectSystem_Compact() {
    int32_t kept = 0;
    for (int32_t i = 0; i < EventObject_nCount && i < EVENTOBJECT_MAX; ++i) {
        if (EventObject_List[i].nLayer == 0) continue;
        if (kept != i) EventObject_List[kept] = EventObject_List[i];
        ++kept;
    }
    for (int32_t i = kept; i < EVENTOBJECT_MAX; ++i) EventObject_List[i] = EventObject{};
    EventObject_nCount = kept;
}

void EventObjectSystem_ProcessEx(uint32_t layer) {
    bool finished = false;
    for (int32_t i = 0; i < EventObject_nCount && i < EVENTOBJECT_MAX; ++i) {
        EventObject* o = &EventObject_List[i];
        if (o->nLayer != layer || o->Process == nullptr) continue;
        o->Process(o);
        ++o->nFrame;
        if (o->nFrame >= o->nDuration) {
            if (o->Destroy != nullptr) o->Destroy(o);
            o->nLayer = 0;
            finished = true;
        }
    }
    if (finished) EventObjectSystem_Compact();
}

void EventObjectSystem_Process() {
    EventObjectSystem_ProcessEx(EVENTOBJECT_LAYER_PORTRAIT);
    EventObjectSystem_ProcessEx(EVENTOBJECT_LAYER_TEXT);
}

void EventObjectSystem_Clear() {
    for (int32_t i = 0; i < EventObject_nCount && i < EVENTOBJECT_MAX; ++i) {
        EventObject* o = &EventObject_List[i];
        if (o->nLayer != 0 && o->Destroy != nullptr) o->Destroy(o);
    }
    for (EventObject& o : EventObject_List) o = EventObject{};
    EventObject_nCount = 0;
}

int32_t EventObject_GetAlpha(int32_t frame, int32_t duration) {
    if (frame < kFadeFrames) return frame * 10;
    if (frame > duration - kFadeFrames) return (duration - frame) * 10;
    return 100;
}

void PortraitInfo_Process(EventObject* object) {
    const PortraitInfo* info = DataOf<PortraitInfo>(object);
    if (info == nullptr) return;
    const int32_t alpha = EventObject_GetAlpha(object->nFrame, object->nDuration);
    const int32_t x = info->bLeft != 0 ? 0 : ScreenW() - 1;
    Portrait_Draw(static_cast<int32_t>(info->nIndex), x, ScreenH() - 1, 1, 0, info->bLeft != 0 ? 0 : 1, 100 - alpha);
}

void PortraitInfo_Destroy(EventObject* object) {
    if (object == nullptr || object->pData == nullptr) return;
    MEM_Free(object->pData);
    object->pData = nullptr;
}

void TextInfo_Process(EventObject* object) {
    const TextInfo* info = DataOf<TextInfo>(object);
    if (info == nullptr) return;
    TEXTCTRL2* control = TEXTCTRLSYSTEM2_Get(static_cast<int32_t>(info->nCtrl));
    if (control == nullptr) return;
    GRPX_SetFontAlpha(EventObject_GetAlpha(object->nFrame, object->nDuration));
    TEXTCTRL2_Draw(control, info->x, info->y);
    GRPX_SetFontAlpha(100);
}

void TextInfo_Destroy(EventObject* object) {
    TextInfo* info = DataOf<TextInfo>(object);
    if (info == nullptr) return;
    TEXTCTRLSYSTEM2_Free(static_cast<int32_t>(info->nCtrl));
    MEM_Free(info);
    object->pData = nullptr;
}

void TextInfo_GetCoord(int32_t column, int32_t row, int32_t width, int32_t height, int32_t* x, int32_t* y) {
    const int32_t w = ScreenW(), h = ScreenH();
    const int32_t cellW = w / 5, cellH = h / 5;
    // Kept on screen: a block past the right or bottom edge ends on it, then a negative corner
    // (a block larger than the screen) starts on the left or top edge.
    auto place = [](int32_t index, int32_t cell, int32_t size, int32_t screen) {
        int64_t v = static_cast<int64_t>(index) * cell + cell / 2 - size / 2;
        if (v + size > screen) v = static_cast<int64_t>(screen) - size;
        if (v < 0) v = 0;
        return static_cast<int32_t>(v);
    };
    if (x != nullptr) *x = place(column, cellW, width, w);
    if (y != nullptr) *y = place(row, cellH, height, h);
}
