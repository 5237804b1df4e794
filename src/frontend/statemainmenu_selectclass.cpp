// Top-level state 21: class selection. The six classes stand in a row at the bottom of a map
// view; the focused one walks into the picture beside its name, base statistics and description.
// Touching it again (or the OK area) asks for confirmation and starts the game.
#include "frontend/statemainmenu_selectclass.h"

#include <cstdio>
#include <cstring>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_game.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/m_state.h"
#include "frontend/menustate_util.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/w_TouchUIView.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_map.h"
#include "world/s_mapdraw.h"
#include "world/s_weather.h"

uint8_t CREATECHARACTER_nFocusClass;
// An entry stays null when its class row is missing. Drawing skips null entries.
CHARACTER* g_sCharInfo[SELECTCLASS_CLASS_COUNT];
uint8_t STATEMAINMENU_bSaveLCD;
SCROLLTEXT* SELECTCLASS_pScrollText;
SGL_Texture_Text* imgDesc;

namespace {
constexpr int32_t kW = 480, kH = 320;
constexpr int32_t kPreviewMap = 134;
constexpr int32_t kConfirmLabel = 145, kTitleLabel = 144;
constexpr int32_t kNpcKind = 2;
constexpr int32_t kMarkPack = 9, kShadowSprite = 154;
constexpr int32_t kDescWrap = 140;
constexpr uint32_t kWhite = 0xFFFFFF;

// Ten bytes are asked for, so the five statistics read at row offsets 4 to 8 lie inside the row.
const uint8_t* ClassRow(int32_t cls) { return EXCELDATA_GetRowSized(EXCELDATA_CHARCLASSBASE, cls, 10); }

// The row must reach offset + 2, so the 16-bit text id at offset fits. Offset 0 gives the name and
// offset 2 the description. A missing row or text yields "".
const char* ClassText(int32_t cls, int32_t offset) {
    const uint8_t* r = EXCELDATA_GetRowSized(EXCELDATA_CHARCLASSBASE, cls, offset + 2);
    const char* text = r != nullptr ? MEMORYTEXT_GetText(MEM_ReadUint16(r + offset)) : nullptr;
    return text != nullptr ? text : "";
}

// The animation row of the character's first learned act; -1 without one.
int32_t FirstActDefine(const CHARACTER* ch) { return ch->pActList != nullptr ? ch->pActList->nAniDefine : -1; }

void Confirm() { SELECTCLASS_ExitConfirm(); }

// Touching the focused class a second time asks for confirmation. Touching another class moves the
// focus to it, restarts the walk with InitPosition(0) and reloads the description.
void ClassEvent(UICONTROL* c, int32_t event) {
    if (event != UICONTROL_RELEASE || isReleased) return;
    if (c->nExtra == CREATECHARACTER_nFocusClass) {
        Confirm();
        return;
    }
    CREATECHARACTER_nFocusClass = static_cast<uint8_t>(c->nExtra);
    CREATECHARACTER_InitPosition(0);
    SELECTCLASS_SetDescScroll(c->nExtra);
}

void OkEvent(UICONTROL*, int32_t event) {
    if (event == UICONTROL_RELEASE && !isReleased) Confirm();
}

// The load type is set to 0 before the switch. With 0, ExitSelectClass releases the preview
// characters and clears g_sCharInfo.
void BackEvent(UICONTROL*, int32_t event) {
    if (event != UICONTROL_RELEASE || isReleased) return;
    CREATECHARACTER_nLoadType = 0;
    STATE_Set(STATE_SAVESLOT);
}


// The Yes callback ignores its argument.
void StartGameCallback(uint64_t) { SELECTCLASS_StartGame(); }

}  // namespace

// Positions are on the 480x320 logical screen. x and step are 480 / 7 = 68, y is 270 and height is
// 50, so the six classes start at x 68, 136, and so on up to 408.
void SELECTCLASS_GetClassDisplayInfo(int32_t* x, int32_t* y, int32_t* step, int32_t* height) {
    if (x) *x = kW / 7;
    if (y) *y = kH - 50;
    if (step) *step = kW / 7;
    if (height) *height = 50;
}

// Only the first call draws the map base and weather and saves the pixels. Later calls restore
// them. EnterSelectClass clears the flag so each visit draws afresh once.
void STATEMAINMENU_DrawMap() {
    if (!STATEMAINMENU_bSaveLCD) {
        MAP_DrawBase();
        WEATHERSYSTEM_Draw();
        GRP_SaveLCD();
        STATEMAINMENU_bSaveLCD = 1;
    } else {
        GRP_RestoreLCD();
    }
}

void SELECTCLASS_DrawGRP() {
    // A scale of zero or less counts as 1, so the divisions below never divide by zero. The
    // logical positions are turned into display pixels. At scale 1, bx is 68, by is 270 and st is
    // 67.
    const float sx = OriginalDisplay_Info.fScaleX > 0 ? OriginalDisplay_Info.fScaleX : 1.0f;
    const float sy = OriginalDisplay_Info.fScaleY > 0 ? OriginalDisplay_Info.fScaleY : 1.0f;
    int32_t x0, y0, step, height;
    SELECTCLASS_GetClassDisplayInfo(&x0, &y0, &step, &height);
    const int32_t bx = static_cast<int32_t>(x0 / sx), by = static_cast<int32_t>(y0 / sy);
    const int32_t st = static_cast<int32_t>(step / sx) - 1;
    STATEMAINMENU_DrawMap();
    for (int32_t i = 0; i < SELECTCLASS_CLASS_COUNT; ++i) {
        CHARACTER* ch = g_sCharInfo[i];
        // The focused class is left out of the row here. It is drawn later, on top of the dark
        // band.
        if (ch == nullptr || i == CREATECHARACTER_nFocusClass) continue;
        CHAR_DrawEx(ch, bx + st * i, by, 0, FirstActDefine(ch), 0);
    }
    GRP_AddAlpha(40);
    GRP_nColor = GRP_GetPixelFromRGB(0, 0, 0);
    // At scale 1 the 40-alpha black band runs from y 223 for 113 pixels, which is past the bottom
    // of a 320-high screen.
    GRP_FillRect(0, by - static_cast<int32_t>(47 / sy), GRP_nDisplayW, static_cast<int32_t>(113 / sy));
    GRP_RemoveFilter();
    CHARACTER* focus = CREATECHARACTER_nFocusClass < SELECTCLASS_CLASS_COUNT ? g_sCharInfo[CREATECHARACTER_nFocusClass] : nullptr;
    if (focus == nullptr) return;
    // The focused class stands in its row slot 13 pixels lower than the others, as well as walking
    // at the position kept by CREATECHARACTER_ProcessPosition.
    CHAR_DrawEx(focus, bx + st * CREATECHARACTER_nFocusClass, by + static_cast<int32_t>(13 / sy), 0,
                FirstActDefine(focus), 0);
    if (SPRITE* shadow = SNASYS_GetSprite(kMarkPack, kShadowSprite)) {
        GRP_AddAlpha(50);
        SPR_Draw(shadow, CREATECHARACTER_nPositionX, CREATECHARACTER_nPositionY);
        GRP_RemoveFilter();
    }
    // The walking action plays while the y position is still above the limit. Once the limit is
    // reached, the stand pose is drawn.
    if (CREATECHARACTER_nPositionY < CREATECHARACTER_nPositionLimitY) {
        CHAR_DrawAction(focus, CREATECHARACTER_nPositionX, CREATECHARACTER_nPositionY, 1);
    } else {
        CHAR_DrawStand(focus, CREATECHARACTER_nPositionX, CREATECHARACTER_nPositionY);
    }
}

void DrawSelectClass() {
    // A 180x30 dark band with alpha 0x64 sits behind the title.
    GRPX_FillRect(151, 7, 180, 30, GRPX_GetColorFromGRPWithAlpha(0, 0x64));
    // The title plate hangs from y 2, centred across the screen, round the dark band and the title.
    GRPX_DrawPart(IMGSYS_GetGroup(1), kW / 2, 2, IMGSYS_GetLoc(1, 44), 2, 1, 0);
    GRPX_SetFontColor(kWhite);
    const char* title = UI_GetTableText(EXCELDATA_SYMBOLBASE, kTitleLabel);
    GRPX_DrawStringWithFont(title != nullptr ? title : "", kW / 2, 14, 2, 3);
    TouchUIView_DrawRoundRect(378, 53, 100, 124);
    // The same group-8 piece is drawn left-anchored at y 216 and again at y 303.
    GRPX_DrawPart(IMGSYS_GetGroup(8), 0, 216, IMGSYS_GetLoc(8, 16), 0, 1, 0);
    GRPX_DrawPart(IMGSYS_GetGroup(8), 0, 303, IMGSYS_GetLoc(8, 16), 0, 1, 0);
    // The OK plate stands aside while the question it leads to is open: the question's band would
    // cut it in two.
    if ((POPUPMSG_bOn & 1) == 0) MENUSTATEUTIL_DrawPartCentred(2, 63, kW / 2, 200, 0);
    // This draws the back button's picture, since its control at the top right has no draw
    // function.
    MENUSTATEUTIL_DrawPartCentred(1, 29, kW - 24, 24, 0);
}

void SELECTCLASS_DrawStat(UICONTROL* c) {
    const uint8_t* row = ClassRow(CREATECHARACTER_nFocusClass);
    GRPX_SetFontColor(kWhite);
    for (int32_t i = 0; i < 6; ++i) {
        const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_STATUSINFOBASE, i, 2);
        const char* name = info != nullptr ? MEMORYTEXT_GetText_E(MEM_ReadUint16(info)) : nullptr;
        const int32_t y = c->y + 14 * i;
        GRPX_DrawStringWithFont(name != nullptr ? name : "", c->x, y, 0, 1);
        char value[8] = "??";
        if (i < 5 && row != nullptr) std::snprintf(value, sizeof value, "%d", MEM_ReadUint8(row + 4 + i));
        GRPX_DrawStringWithFont(value, c->x + 30, y, 0, 1);
    }
}

void SELECTCLASS_DrawName(UICONTROL* c) {
    GRPX_SetFontColor(kWhite);
    GRPX_DrawStringWithFont(ClassText(CREATECHARACTER_nFocusClass, 0), c->x, c->y, 0, 3);
}

void SELECTCLASS_DrawDesc(UICONTROL* c) {
    // The round box grows with the wrapped description: its height is the image height plus 50. It
    // is 50 high when there is no image.
    const int32_t h = imgDesc != nullptr ? GRPX_GetStringImageHeight(imgDesc) : 0;
    TouchUIView_DrawRoundRect(2, 37, 170, h + 50);
    if (imgDesc != nullptr) GRPX_DrawStringImage(imgDesc, c->x, c->y, 0);
}

// The text is copied into the scroll text, truncated to pText, which is then sized and placed. A
// negative width counts as 0. The box spans x 40 to 440 at y 280. The old description image is
// destroyed before a new one is made, wrapped at 140.
void SELECTCLASS_SetDescScroll(int32_t cls) {
    const char* text = ClassText(cls, 2);
    if (SELECTCLASS_pScrollText != nullptr) {
        SCROLLTEXT* s = SELECTCLASS_pScrollText;
        SCROLLTEXT_Initialize(s);
        std::snprintf(s->pText, sizeof s->pText, "%s", text);
        s->nFont = 3;
        const int32_t width = GRPX_GetTextWidthWithFont(s->pText, static_cast<int32_t>(std::strlen(s->pText)), 3);
        s->nTextWidth = static_cast<uint16_t>(width > 0 ? width : 0);
        s->x = 40;
        s->y = static_cast<int16_t>(kH - 40);
        s->nBoxWidth = static_cast<uint16_t>(kW - 80);
    }
    if (imgDesc != nullptr) GRPX_DestroyStringImage(imgDesc);
    imgDesc = GRPX_CreateStringImage(text, kDescWrap, 0, 1);
}

void SELECTCLASS_StartGame() {
    // Load type 1 keeps the map and the previews across the switch. ExitSelectClass then skips
    // releasing them, and EnterSelectClass skips loading them again.
    CREATECHARACTER_nLoadType = 1;
    STATE_Set(STATE_CONFIRMCHAR);
}

void SELECTCLASS_ExitConfirm() {
    const char* question = UI_GetTableText(EXCELDATA_SYMBOLBASE, kConfirmLabel);
    POPUPMSG_CreateYesNO(question != nullptr ? question : "", 0, POPUPMSG_DISPLAY_PLAIN, StartGameCallback, nullptr, 0);
}

int32_t STATEMAINMENU_EnterSelectClass() {
    // The preview map is loaded and the characters produced only when the load type is 0. Each
    // class row must reach 17 bytes so that the 16-bit character id at offset 15 fits.
    if (CREATECHARACTER_nLoadType == 0) {
        MAP_Load(kPreviewMap);
        for (int32_t i = 0; i < SELECTCLASS_CLASS_COUNT; ++i) {
            const uint8_t* r = EXCELDATA_GetRowSized(EXCELDATA_CHARCLASSBASE, i, 17);
            g_sCharInfo[i] = r != nullptr ? CHARSYSTEM_Produce(kNpcKind, MEM_ReadUint16(r + 15)) : nullptr;
        }
    }
    CREATECHARACTER_InitFocusClass();
    CREATECHARACTER_InitPosition(0);
    // Clearing the flag makes the first frame draw the map view and save it.
    STATEMAINMENU_bSaveLCD = 0;
    // The scroll text comes from the engine pool and goes back to it in ExitSelectClass.
    SELECTCLASS_pScrollText = static_cast<SCROLLTEXT*>(MEM_Malloc(sizeof(SCROLLTEXT)));
    SELECTCLASS_SetDescScroll(CREATECHARACTER_nFocusClass);
    // Room for eleven controls: the six classes, the statistics, description, name, OK and back.
    UICONTROLLIST_Create(&UI_listControl, 11);
    int32_t x0, y0, step, height;
    SELECTCLASS_GetClassDisplayInfo(&x0, &y0, &step, &height);
    for (int32_t i = 0; i < SELECTCLASS_CLASS_COUNT; ++i) MENUSTATEUTIL_AddControl(i, x0 + step * i, y0, step, height, nullptr, ClassEvent);
    // These zero-size controls have a draw function and no event, so they only draw at their
    // positions.
    MENUSTATEUTIL_AddControl(-1, kW - 74, 73, 0, 0, SELECTCLASS_DrawStat, nullptr);
    MENUSTATEUTIL_AddControl(-1, 18, 75, 0, 0, SELECTCLASS_DrawDesc, nullptr);
    MENUSTATEUTIL_AddControl(-1, 18, 55, 0, 0, SELECTCLASS_DrawName, nullptr);
    // The OK area is 100x40, centred at (240, 211). It has no draw function; DrawSelectClass draws
    // its plate.
    MENUSTATEUTIL_AddControl(-1, kW / 2, 211, 100, 40, nullptr, OkEvent);
    MENUSTATEUTIL_AddControl(-1, kW - 24, 24, 50, 50, nullptr, BackEvent);
    isReleased = 0;
    uiControlCursor = nullptr;
    return 0;
}

int32_t STATEMAINMENU_ExitSelectClass() {
    // With load type 0 the previews are released. With 1 they stay for the confirmation state.
    if (CREATECHARACTER_nLoadType == 0) {
        GAME_ExitSelectCharacter();
        for (CHARACTER*& ch : g_sCharInfo) ch = nullptr;
    }
    if (SELECTCLASS_pScrollText != nullptr) MEM_Free(SELECTCLASS_pScrollText);
    SELECTCLASS_pScrollText = nullptr;
    UICONTROLLIST_Destroy(&UI_listControl);
    if (imgDesc != nullptr) GRPX_DestroyStringImage(imgDesc);
    imgDesc = nullptr;
    return 0;
}

int32_t STATEMAINMENU_ProcessSelectClass() {
    // The walk position is stepped first. Then the software layer (map, row and walker) is drawn,
    // and the textured layer is drawn on top between GRPX_Start and GRPX_End.
    CREATECHARACTER_ProcessPosition();
    SELECTCLASS_DrawGRP();
    GRPX_Start();
    DrawSelectClass();
    UICONTROLLIST_Draw(&UI_listControl, 0);
    if (POPUPMSG_bOn & 1) POPUPMSG_Draw();
    GRPX_End();
    return 0;
}

int32_t STATEMAINMENU_PressKeySelectClass(int32_t key) {
    if (POPUPMSG_bOn & 1) POPUPMSG_PressKey(key);
    return 0;
}
