/*
 * Runs the world-map sub-state. Entry loads the world picture and a piece image of area
 * highlights, focuses the area of the current map, and fills the shared control list with five
 * touch controls (exit and four arrows); exit frees all three. Each frame draws the picture, the
 * focused area's highlight, a blinking marker on the current map's area, the focused area's name
 * and the controls. Arrow releases move WORLDMAP_nFocusID along the neighbour bytes of the
 * WORLDMAPBASE table, and the exit release returns to play. The mini-map handlers do nothing.
 */
#include "gamestate/gamestate_worldmap.h"

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "graphics/w_Graphic.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui.h"
#include "world/s_map.h"

SGL_Texture* gImgWorldMap = nullptr;
GRPIIMAGE gImgWorldMapFocus{};
// Starts at -1 and is set on entry; arrow moves only ever set it to 0 or more.
int32_t WORLDMAP_nFocusID = -1;

namespace {

constexpr int32_t kPlay = 2;

// The MAPINFOBASE byte of a map's area and the WORLDMAPBASE bytes of the neighbours by direction.
constexpr int32_t kAreaOffset = 9;
// Indexed by the WORLDMAP_ direction values, so down reads byte 2 of a row and up byte 1; DrawName
// reads byte 0 as the area's MAPINFOBASE name row.
constexpr int32_t kNeighbourOffset[4] = {2, 3, 1, 4};  // down, left, up, right
constexpr int32_t kWorldMapRowSize = 5;

// Controls: room, size, places and art (unit, normal part, pressed part).
constexpr int32_t kControlRoom = 6;
constexpr int32_t kControlSize = 40;
constexpr int32_t kExitRight = 20, kExitY = 20;
constexpr int32_t kArrowX = 74, kUpY = 21, kDownY = 130, kLeftX = 18, kRightX = 129, kSideY = 76;
constexpr int32_t kExitUnit = 0, kExitPart = 41, kExitPressed = 42;
constexpr int32_t kArrowUnit = 2;
constexpr int32_t kUpPart = 47, kDownPart = 49, kLeftPart = 51, kRightPart = 53;

// The position marker: unit 6 parts 60 and 61, blinking on bit 1 of the frame count.
constexpr int32_t kMarkerUnit = 6, kMarkerPart = 60, kMarkerLitPart = 61;

// The area's name: a centred text image 100 px wide in font 1.
constexpr int32_t kNameWidth = 100, kNameX = 74, kNameY = 77, kNameFont = 1;
constexpr int32_t kTextR = 58, kTextG = 13, kTextB = 31;

// The WORLDMAPBASE row of an area, null outside the table.
const uint8_t* AreaRow(int32_t area) { return EXCELDATA_GetRowSized(EXCELDATA_WORLDMAPBASE, area, kWorldMapRowSize); }

void MoveFocus(int32_t direction) {
    const int32_t next = WORLDMAP_GetNextFocusID(WORLDMAP_nFocusID, direction);
    // A -1 answer, for an area outside the table, leaves the focus where it was.
    if (next >= 0) WORLDMAP_nFocusID = next;
}

void ArrowEvent(int32_t event, int32_t direction) {
    // Only the release moves the focus, so one press moves it one step.
    if (event == UICONTROL_RELEASE) MoveFocus(direction);
}

UICONTROL Control(int32_t x, int32_t y, void (*draw)(UICONTROL*), void (*event)(UICONTROL*, int32_t)) {
    UICONTROL c{};
    c.x = c.cx = x;
    c.y = c.cy = y;
    c.w = c.h = kControlSize;
    c.fpDraw = draw;
    c.fpEvent = event;
    return c;
}

// The middle of an area's piece on the picture; false when the piece is missing.
bool AreaMiddle(int32_t area, int32_t* x, int32_t* y) {
    const uint8_t* p = GRPI_GetPieceInfo(&gImgWorldMapFocus, area);
    if (p == nullptr) return false;
    // Piece info read here: width at +4, height at +6, left at +8, top at +10; a piece at x 40
    // with width 20 has its middle at 50.
    const int32_t w = static_cast<int32_t>(MEM_ReadUint16(p + 4));
    const int32_t h = static_cast<int32_t>(MEM_ReadUint16(p + 6));
    *x = MEM_ReadInt16(p + 8) + w / 2;
    *y = MEM_ReadInt16(p + 10) + h / 2;
    return true;
}

void DrawMarker() {
    const int32_t area = WORLDMAP_GetFocusID(MAP_nID);
    int32_t x = 0, y = 0;
    if (area < 0 || !AreaMiddle(area, &x, &y)) return;
    // Bit 1 of the global frame flips every two frames, so the marker switches between its lit and
    // plain parts every two frames.
    const int32_t part = (g_nGlobalFrame & 2u) != 0 ? kMarkerLitPart : kMarkerPart;
    const IMGLOC* loc = IMGSYS_GetLoc(kMarkerUnit, part);
    if (loc == nullptr) return;
    // Half the part's width and height are taken off so the part is centred on the area's middle.
    GRPX_DrawPartEx(IMGSYS_GetGroup(kMarkerUnit), x - loc->w / 2, y - loc->h / 2, loc->sx, loc->sy, loc->w, loc->h, 0,
                    0, 0, 1, 0);
}

void DrawName() {
    const char* name = nullptr;
    // With a focus, the name comes from byte 0 of the area's row; with no focus, the current map's
    // own name is used; a focus whose row is missing shows no name.
    const uint8_t* row = WORLDMAP_nFocusID >= 0 ? AreaRow(WORLDMAP_nFocusID) : nullptr;
    if (row != nullptr) {
        name = UI_GetTableText(EXCELDATA_MAPINFOBASE, MEM_ReadUint8(row));
    } else if (WORLDMAP_nFocusID < 0) {
        name = UI_GetTableText(EXCELDATA_MAPINFOBASE, MAP_nID);
    }
    if (name == nullptr) return;
    GRPX_SetFontColorFromRGB(kTextR, kTextG, kTextB);
    SGL_Texture_Text* image = GRPX_CreateStringImage(name, kNameWidth, 4, kNameFont);
    if (image == nullptr) return;
    // Centres the image vertically on y 77: an image 16 px high is drawn from y 70.
    GRPX_DrawStringImage(image, kNameX, kNameY - (GRPX_GetStringImageHeight(image) - 2) / 2, 2);
    GRPX_DestroyStringImage(image);
}

}  // namespace

// ---- Mini map: it lives in the HUD ----

void GAMESTATE_EnterMiniMap() {}
void GAMESTATE_ExitMiniMap() {}
void GAMESTATE_ProcessMiniMap() {}
void GAMESTATE_DrawMiniMap() {}
void GAMESTATE_PressKeyMiniMap(int32_t) {}

// ---- World map ----

int32_t WORLDMAP_GetFocusID(int32_t map) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MAPINFOBASE, map, kAreaOffset + 1);
    // Byte 9 is read signed, so a stored 255 yields -1, the same answer as a map outside the
    // table.
    return row != nullptr ? MEM_ReadInt8(row + kAreaOffset) : -1;
}

int32_t WORLDMAP_GetNextFocusID(int32_t area, int32_t direction) {
    const uint8_t* row = AreaRow(area);
    if (row == nullptr) return -1;
    // A direction outside 0 to 3 keeps the area rather than reading past the offset table.
    if (direction < 0 || direction > 3) return area;
    const int32_t next = MEM_ReadInt8(row + kNeighbourOffset[direction]);
    // With byte 1 of the row holding 7, moving up gives 7; a -1 byte means no neighbour and keeps
    // the area.
    return next == -1 ? area : next;
}

void GAMESTATE_EnterWorldMap() {
    gImgWorldMap = GRPX_LoadImage("worldmap.png");
    GRPI_LoadImage(&gImgWorldMapFocus, "worldmap_focus.png");
    // The focus starts on the area of the map the player is on, -1 when it has none.
    WORLDMAP_nFocusID = WORLDMAP_GetFocusID(MAP_nID);
    // Room for six controls, of which five are added below.
    UICONTROLLIST_Create(&UI_listControl, kControlRoom);
    const UICONTROL controls[] = {
        Control(GRPX_GetScreenWidth() - kExitRight, kExitY, WORLDMAP_DrawExit, WORLDMAP_EventExit),
        Control(kArrowX, kUpY, WORLDMAP_DrawUp, WORLDMAP_EventUp),
        Control(kArrowX, kDownY, WORLDMAP_DrawDown, WORLDMAP_EventDown),
        Control(kLeftX, kSideY, WORLDMAP_DrawLeft, WORLDMAP_EventLeft),
        Control(kRightX, kSideY, WORLDMAP_DrawRight, WORLDMAP_EventRight),
    };
    for (const UICONTROL& c : controls) UICONTROLLIST_Add(&UI_listControl, &c);
}

void GAMESTATE_ExitWorldMap() {
    // The pointer is cleared after unloading, so a second exit leaves it alone.
    if (gImgWorldMap != nullptr) GRPX_UnLoadImage(gImgWorldMap);
    gImgWorldMap = nullptr;
    GRPI_UnloadImage(&gImgWorldMapFocus);
    UICONTROLLIST_Destroy(&UI_listControl);
}

void GAMESTATE_ProcessWorldMap() {}
void GAMESTATE_PressKeyWorldMap(int32_t) {}

void GAMESTATE_DrawWorldMap() {
    // Back to front: picture, focused highlight, current-area marker, name, then the controls on
    // top.
    GRPX_Start();
    if (gImgWorldMap != nullptr) GRPX_Draw(gImgWorldMap, 0, 0, 1);
    if (WORLDMAP_nFocusID >= 0) GRPI_Draw(&gImgWorldMapFocus, WORLDMAP_nFocusID, 0, 0);
    DrawMarker();
    DrawName();
    UICONTROLLIST_Draw(&UI_listControl, 0);
}

void WORLDMAP_DrawExit(UICONTROL* control) { UICONTROL_DrawDefault(control, kExitUnit, kExitPart, kExitPressed); }
void WORLDMAP_EventExit(UICONTROL*, int32_t event) {
    if (event == UICONTROL_RELEASE) GAMESTATE_SetState(kPlay);
}
void WORLDMAP_DrawUp(UICONTROL* control) { UICONTROL_DrawDefault(control, kArrowUnit, kUpPart, kUpPart + 1); }
void WORLDMAP_EventUp(UICONTROL*, int32_t event) { ArrowEvent(event, WORLDMAP_UP); }
void WORLDMAP_DrawDown(UICONTROL* control) { UICONTROL_DrawDefault(control, kArrowUnit, kDownPart, kDownPart + 1); }
void WORLDMAP_EventDown(UICONTROL*, int32_t event) { ArrowEvent(event, WORLDMAP_DOWN); }
void WORLDMAP_DrawLeft(UICONTROL* control) { UICONTROL_DrawDefault(control, kArrowUnit, kLeftPart, kLeftPart + 1); }
void WORLDMAP_EventLeft(UICONTROL*, int32_t event) { ArrowEvent(event, WORLDMAP_LEFT); }
void WORLDMAP_DrawRight(UICONTROL* control) { UICONTROL_DrawDefault(control, kArrowUnit, kRightPart, kRightPart + 1); }
void WORLDMAP_EventRight(UICONTROL*, int32_t event) { ArrowEvent(event, WORLDMAP_RIGHT); }

void WORLDMAP_Reset() {
    gImgWorldMap = nullptr;
    // Puts the image handles and the focus back to their starting values; the control list is not
    // touched.
    GRPI_InitImage(&gImgWorldMapFocus);
    WORLDMAP_nFocusID = -1;
}
