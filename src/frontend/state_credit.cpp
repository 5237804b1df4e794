// Top-level state 9: the credits.
#include "frontend/state_credit.h"

#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_sound.h"
#include "engine/m_state.h"
#include "frontend/menustate_util.h"
#include "frontend/state_title.h"
#include "graphics/w_Graphic.h"
#include "shell/w_Extend.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"

// Credit_pSinger and Credit_nOstID follow the same order, so entry k of each belongs to piece k;
// the getters index all three modulo CREDIT_OST_COUNT.
const char Credit_pOstName[CREDIT_OST_COUNT][CREDIT_NAME_SIZE] = {
    "Beyond the Last Gate",
    "Lanterns of Harrowmere",
    "March of the Sundered",
};
const char Credit_pSinger[CREDIT_OST_COUNT][CREDIT_NAME_SIZE] = {
    "Velmar Studio Ensemble",
    "The Harrowmere Choir",
    "Velmar Studio Brass",
};
const int32_t Credit_nOstID[CREDIT_OST_COUNT] = {8, 9, 10};

const char Credit_pText[CREDIT_PAGE_COUNT][CREDIT_PAGE_SIZE] = {
    "VELMAR\n\nA small adventure\nmade with care",
    "Story\n\nA town at the edge of the map,\na field of restless beasts\nand a dungeon with a troll below",
    "World Design\n\nThe town of Harrowmere\nThe Windward Field\nThe Old Troll Cave",
    "Game Design\n\nClasses, skills and their balance\nQuests and rewards",
    "Engine Programming\n\nThe main loop, states and data tables\nSaves and settings",
    "Graphics Programming\n\nThe sprite and tile renderer\nText and the image font",
    "Interface\n\nThe touch pad and menus\nThe front-end screens",
    "Art\n\nPalette sprites, tiles\nand interface pieces\ngenerated for the sample game",
    "Sound\n\nTones and soundtrack\ngenerated for the sample game",
    "Online\n\nThe hub glue, cloud saves\nand the shop protocol",
    "Quality Assurance\n\nEvery screen played again\nframe by frame",
    "Built With\n\nSDL2, Mesa, FreeType\nlibpng, zlib, liblzma",
    "Also Built With\n\nlibcurl, OpenSSL, Jansson\ntinyxml2, GoogleTest",
    "Special Thanks\n\nTo everyone who played\nthe early builds",
    "Thank you for playing\n\nSee you in Harrowmere again",
};

int32_t Credit_nOstIndex;
int32_t Credit_nOstState;
int32_t Credit_nOstFrame;
int32_t Credit_nTextIndex;
int32_t Credit_nTextState;
int32_t Credit_nTextFrame;
// Credit_SetText replaces it, DestroyPage frees it and sets it to null, and Credit_DrawText draws
// nothing while it is null.
SGL_Texture_Text* Credit_pTextImage;

namespace {

constexpr int32_t kW = 480, kH = 320;
constexpr int32_t kArrowUnit = 2;
constexpr int32_t kFont = 3;
constexpr int32_t kSymbolLink = 149;
constexpr const char* kLocked = "Locked";

// Control ids; both arrows share one draw and one event function and tell themselves apart by
// comparing nExtra with kPrevious.
enum { kBack, kPrevious, kNext, kName, kLink };

// Does nothing when no page is rendered, so entering, leaving and re-rendering may all call it.
void DestroyPage() {
    if (Credit_pTextImage == nullptr) return;
    GRPX_DestroyStringImage(Credit_pTextImage);
    Credit_pTextImage = nullptr;
}

// The new piece plays, or the music stops for a locked one.
void PlayCurrent() {
    if (Credit_IsOstLocked()) {
        SOUNDSYSTEM_StopAll();
    } else {
        SOUNDSYSTEM_PlayBGM_IPHONE(Credit_GetOstID());
    }
}

void BackEvent(UICONTROL*, int32_t event) {
    if (event == UICONTROL_RELEASE) STATE_Set(STATE_MENU);
}

void DrawArrow(UICONTROL* c) {
    if (c->nExtra == kPrevious) {
        UICONTROL_DrawDefault(c, kArrowUnit, 51, 52);
    } else {
        UICONTROL_DrawDefault(c, kArrowUnit, 53, 54);
    }
}

void ArrowEvent(UICONTROL* c, int32_t event) {
    // Arrows wait until the soundtrack step reaches 2, so a press during the opening wait cannot
    // change the piece that step 1 starts.
    if (event != UICONTROL_RELEASE || Credit_nOstState != 2) return;
    // Adding 2 modulo 3 steps back one: from piece 0, previous gives (0 + 2) % 3 = 2 and next
    // gives 1. Landing on a locked piece 0 makes PlayCurrent stop the music.
    Credit_nOstIndex = (Credit_nOstIndex + (c->nExtra == kPrevious ? 2 : 1)) % CREDIT_OST_COUNT;
    PlayCurrent();
}

void Credit_DrawBackgroud() {
    DrawTitleBackground();
    GRPX_FillRect(0, 0, kW, kH, 0x80000000u);
}

// Renders the current page, releasing the one before.
void Credit_SetText() {
    DestroyPage();
    Credit_pTextImage = GRPX_CreateStringImage(Credit_pText[Credit_nTextIndex], kW - 100, 4, kFont);
}

void Credit_DrawText() {
    if (Credit_pTextImage == nullptr || Credit_nTextState < 2 || Credit_nTextState > 4) return;
    const int32_t h = GRPX_GetStringImageHeight(Credit_pTextImage);
    GRPX_SetFontColorFromRGB(255, 255, 255);
    GRPX_SetFontAlpha(Credit_GetTextAlpha());
    // Centred in the 270 rows above the bottom 50 where the arrows sit: a page 100 pixels high
    // starts at (320 - 50 - 100) / 2 = 85.
    GRPX_DrawStringImage(Credit_pTextImage, kW / 2, (kH - 50 - h) / 2, 2);
    GRPX_SetFontAlpha(100);
}

// Moves to the step with a fresh counter.
void NextTextState(int32_t state) {
    Credit_nTextState = state;
    Credit_nTextFrame = 0;
}

}  // namespace

void Credit_Intialize() {
    Credit_nOstIndex = 0;
    // The index must be 0 before the lock test, which only concerns piece 0; a locked first piece
    // opens the screen on piece 1.
    Credit_nOstIndex = Credit_IsOstLocked() ? 1 : 0;
    Credit_nOstState = Credit_nOstFrame = 0;
    Credit_nTextIndex = Credit_nTextState = Credit_nTextFrame = 0;
    DestroyPage();
}

int32_t Credit_IsOstLocked() { return Credit_nOstIndex == 0 && (APPINFO_nEtcInfo & 0x04) == 0 ? 1 : 0; }

const char* Credit_GetOstName() { return Credit_pOstName[Credit_nOstIndex % CREDIT_OST_COUNT]; }
const char* Credit_GetSinger() { return Credit_pSinger[Credit_nOstIndex % CREDIT_OST_COUNT]; }
int32_t Credit_GetOstID() { return Credit_nOstID[Credit_nOstIndex % CREDIT_OST_COUNT]; }

int32_t STATE_EnterCredit() {
    SOUNDSYSTEM_StopAll();
    Credit_Intialize();
    UICONTROLLIST_Create(&UI_listControl, 5);
    MENUSTATEUTIL_AddControl(kBack, kW - 24, 24, 50, 50, MAINMENU_DrawBackButton, BackEvent);
    MENUSTATEUTIL_AddControl(kPrevious, kW / 2 - 100, kH - 30, 50, 50, DrawArrow, ArrowEvent);
    MENUSTATEUTIL_AddControl(kNext, kW / 2 + 100, kH - 30, 50, 50, DrawArrow, ArrowEvent);
    MENUSTATEUTIL_AddControl(kName, kW / 2, kH - 30, 0, 0, Credit_DrawOstName, nullptr);
    MENUSTATEUTIL_AddControl(kLink, kW - 45, kH - 30, 100, 50, Credit_DrawLinkOst, Credit_EventLinkOst);
    isReleased = 0;
    uiControlCursor = nullptr;
    return 0;
}

int32_t STATE_ExitCredit() {
    DestroyPage();
    UICONTROLLIST_Destroy(&UI_listControl);
    SOUNDSYSTEM_StopAll();
    return 0;
}

// Step 0 waits six frames, 1 starts the music, 2 plays. Step 1 skips the lock check because
// Credit_Intialize moved off a locked piece 0 and the arrows act only from step 2.
void Credit_ProcessOst() {
    switch (Credit_nOstState) {
    case 0:
        if (++Credit_nOstFrame > 5) {
            Credit_nOstState = 1;
            Credit_nOstFrame = 0;
        }
        break;
    case 1:
        SOUNDSYSTEM_PlayBGM_IPHONE(Credit_GetOstID());
        Credit_nOstState = 2;
        Credit_nOstFrame = 0;
        break;
    default:
        // Capped so a screen left open cannot overflow the counter.
        if (Credit_nOstFrame < 1000000) ++Credit_nOstFrame;
        break;
    }
}

// A page renders in one frame, fades in over 11, holds 61, fades out over 11 and leaves a 2-frame
// gap. Only the wrap from page 14 to 0 returns to step 0 and its six-frame wait.
void Credit_ProcessText() {
    switch (Credit_nTextState) {
    case 0:
        if (++Credit_nTextFrame > 5) NextTextState(1);
        break;
    case 1:
        Credit_SetText();
        NextTextState(2);
        break;
    case 2:
        if (++Credit_nTextFrame > 10) NextTextState(3);
        break;
    case 3:
        if (++Credit_nTextFrame > 60) NextTextState(4);
        break;
    case 4:
        if (++Credit_nTextFrame > 10) NextTextState(5);
        break;
    default:
        if (++Credit_nTextFrame >= 2) {
            Credit_nTextIndex = (Credit_nTextIndex + 1) % CREDIT_PAGE_COUNT;
            NextTextState(Credit_nTextIndex == 0 ? 0 : 1);
        }
        break;
    }
}

int32_t Credit_GetTextAlpha() {
    switch (Credit_nTextState) {
    // Frames 1 to 10 give 10 to 100 per cent; frame 0, the frame the page was rendered, gives 0.
    case 2: return Credit_nTextFrame * 10 < 100 ? Credit_nTextFrame * 10 : 100;
    case 3: return 100;
    // Frames 1 to 9 give 90 down to 10 and frame 10 gives 0; frame 11 moves to step 5, which is
    // not drawn.
    case 4: return Credit_nTextFrame < 10 ? (10 - Credit_nTextFrame) * 10 : 0;
    default: return 0;
    }
}

int32_t STATE_ProcessCredit() {
    GRPX_Start();
    Credit_DrawBackgroud();
    // Controls are drawn before the steps advance and the page after them, so the page lies over
    // the buttons.
    UICONTROLLIST_Draw(&UI_listControl, 0);
    Credit_ProcessOst();
    Credit_ProcessText();
    Credit_DrawText();
    GRPX_End();
    return 0;
}

int32_t STATE_PressKeyCredit(int32_t) { return 0; }

void Credit_DrawOstName(UICONTROL* c) {
    // A locked piece shows only the red word centred on the control's point; otherwise the title
    // sits one font line above the point and the performer on it.
    if (Credit_IsOstLocked()) {
        GRPX_SetFontColorFromRGB(255, 64, 64);
        GRPX_DrawStringWithFont(kLocked, c->x, c->y - GRPX_GetFontHeight(kFont) / 2, 2, kFont);
        return;
    }
    GRPX_SetFontColorFromRGB(224, 224, 244);
    GRPX_DrawStringWithFont(Credit_GetOstName(), c->x, c->y - GRPX_GetFontHeight(kFont), 2, kFont);
    GRPX_DrawStringWithFont(Credit_GetSinger(), c->x, c->y, 2, kFont);
}

void Credit_DrawLinkOst(UICONTROL* c) {
    if (Credit_IsOstLocked()) return;
    const bool pressed = c->nState == 1;
    // A raised deep blue button like the others on the title screens: a dark two-pixel frame with
    // round corners, a face lit at the top and shading down with a gloss over its upper half;
    // sunk (darker, the light at the bottom) while pressed.
    const auto packed = [](int32_t r, int32_t g, int32_t b) {
        return 0xFF000000u | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r);
    };
    const int32_t x = c->x - 40, y = c->y - 20, w = 80, h = 40;
    constexpr int32_t kRadius = 7, kFrame = 2;
    // How far row i of a rounded box of height rows stands in from its sides.
    const auto inset = [](int32_t i, int32_t rows, int32_t radius) {
        // edge counts rows into a corner band, 0 at its row next to the middle, -1 in the middle.
        // The inset is the least n with (radius - n)^2 <= radius^2 - edge^2: for radius 7 the top
        // row has edge 6, 49 - 36 = 13, and n stops at 4 since 9 <= 13.
        const int32_t edge = i < radius ? radius - 1 - i : i >= rows - radius ? i - (rows - radius) : -1;
        if (edge < 0) return 0;
        int32_t n = 0;
        while (n < radius && (radius - n) * (radius - n) > radius * radius - edge * edge) ++n;
        return n;
    };
    // The whole rounded box takes the frame colour first; the face drawn 2 pixels inside it leaves
    // the frame as a ring.
    const uint32_t frame = packed(10, 26, 55);
    for (int32_t i = 0; i < h; ++i) {
        const int32_t in = inset(i, h, kRadius);
        GRPX_FillRect(x + in, y + i, w - 2 * in, 1, frame);
    }
    const int32_t top[3] = {120, 146, 196}, bottom[3] = {30, 74, 156}, sunk_top[3] = {20, 48, 101}, sunk_bottom[3] = {27, 67, 140};
    const int32_t* from = pressed ? sunk_top : top;
    const int32_t* to = pressed ? sunk_bottom : bottom;
    const int32_t fx = x + kFrame, fy = y + kFrame, fw = w - 2 * kFrame, fh = h - 2 * kFrame;
    for (int32_t i = 0; i < fh; ++i) {
        const auto mix = [&](int32_t k) {
            // Linear over the 36 face rows: row 0 gets from and row 35 gets to, so unpressed red
            // falls from 120 to 30.
            const int32_t v = from[k] + (to[k] - from[k]) * i / (fh - 1);
            // The gloss: the upper half a little lighter, ending in a clear line.
            return !pressed && i < fh / 2 ? v + (255 - v) / 5 : v;
        };
        const int32_t in = inset(i, fh, kRadius - kFrame);
        GRPX_FillRect(fx + in, fy + i, fw - 2 * in, 1, packed(mix(0), mix(1), mix(2)));
    }
    // A one-pixel highlight on the face's top edge, on its bottom edge while pressed, spanning
    // only the straight part between the corners.
    const int32_t lit = pressed ? fy + fh - 1 : fy;
    GRPX_FillRect(fx + kRadius - kFrame, lit, fw - 2 * (kRadius - kFrame), 1, packed(170, 190, 225));
    const char* label = UI_GetTableText(EXCELDATA_SYMBOLBASE, kSymbolLink);
    const int32_t ty = c->y - GRPX_GetFontHeight(kFont) / 2;
    if (label != nullptr && !pressed) {
        // A dark shadow under the label keeps it standing off the light gloss.
        GRPX_SetFontColorFromRGB(10, 26, 55);
        GRPX_DrawStringWithFont(label, c->x + 1, ty + 1, 2, kFont);
    }
    if (pressed) {
        GRPX_SetFontColorFromRGB(128, 128, 128);
    } else {
        GRPX_SetFontColorFromRGB(224, 224, 244);
    }
    if (label != nullptr) GRPX_DrawStringWithFont(label, c->x, ty, 2, kFont);
}

void Credit_EventLinkOst(UICONTROL*, int32_t event) {
    // Only a release on an unlocked piece opens its page through GotoOst.
    if (event != UICONTROL_RELEASE || Credit_IsOstLocked()) return;
    GotoOst(Credit_nOstIndex);
}
