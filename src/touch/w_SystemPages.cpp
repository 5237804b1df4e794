// The game menu's system, help and settings pages.
#include "touch/w_SystemPages.h"

#include <algorithm>
#include <cstring>

#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_sound.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_system.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "online/Network.h"
#include "shell/MusicBase.h"
#include "shell/velmargl2AppDelegate.h"
#include "shell/w_Extend.h"
#include "touch/w_CharacterPages.h"
#include "touch/w_MenuList.h"
#include "touch/w_QuestPage.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textcontrol.h"
#include "world/s_quest.h"

// The help page's current entry, a row of the help table; 0 shows the screenshot with callouts,
// kLinkEntry adds the link button and kPlistEntry takes its text from the config plist.
int32_t helpIndex;
// The callout shown on the screenshot entry, from 0 to HELP_CALLOUT_COUNT - 1; it advances each
// time the callout slot's action runs and is set directly by a touch on a callout area.
int32_t tutorialIdx;
// The string image of the current help text, made by SystemMenu_RebuildHelpText and freed by
// DestroyHelpImage; its height sets the scroll range and whether a scrollbar is drawn.
SGL_Texture_Text* imgHelp;

namespace {

// Image units: kHelpUnit is loaded only while the help page is open, and the others are used on
// every page here.
constexpr int32_t kHelpUnit = 9, kListUnit = 6, kPanelUnit = 5, kMenuUnit = 2, kButtonUnit = 1;
// Animation slots of the help and settings buttons; HelpAction and SettingAction pick their work
// by these slot numbers.
constexpr int32_t kSlotLeft = 2, kSlotRight = 3, kSlotClose = 4, kSlotLink = 5;
// Help rows are kHelpRowBytes long, with the title's text id as a 16-bit value at byte 1 and the
// body's at byte 3.
constexpr int32_t kHelpFont = 3, kLinkEntry = 10, kPlistEntry = 12, kHelpRowBytes = 5;
constexpr uint32_t kDarkFill = 0xD9000000u;
enum { kTextSaveElsewhere = 202, kTextQuit = 21, kTextLink = 220 };
// Bits of envInfoData[0] that the settings switches set and clear.
enum { kSoundOnBit = 0x02, kAutoSaveBit = 0x04 };
constexpr int32_t kShopCommandGroups = 60, kShopPage = 10, kNetConnected = 2;

int32_t ScreenW() { return GRPX_GetScreenWidth(); }
int32_t ScreenH() { return GRPX_GetScreenHeight(); }

// Inclusive on all four edges, so x = 175 still counts as inside 125..175; InNode instead excludes
// the right and bottom edges.
bool In(int32_t x, int32_t y, int32_t left, int32_t right, int32_t top, int32_t bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

bool InNode(const MENUNODE* n, int32_t x, int32_t y) {
    return x >= n->rect.x1 && x < n->rect.x2 && y >= n->rect.y1 && y < n->rect.y2;
}

// Nodes are tested in list order, so where rectangles overlap the earlier node wins.
MENUNODE* NodeAt(const MENULIST* list, int32_t x, int32_t y) {
    for (MENUNODE* n = list->pHead; n != nullptr; n = n->pNext) {
        if (InNode(n, x, y)) return n;
    }
    return nullptr;
}

// A part of the location table of one unit drawn with the texture of another.
void DrawOn(int32_t locUnit, int32_t part, int32_t texUnit, int32_t x, int32_t y, int32_t anchor, int32_t alpha) {
    const IMGLOC* loc = IMGSYS_GetLoc(locUnit, part);
    SGL_Texture* texture = IMGSYS_GetGroup(texUnit);
    // A transparency above 100 draws nothing.
    if (loc == nullptr || texture == nullptr || alpha > 100) return;
    GRPX_DrawPart(texture, x, y, loc, anchor, 1, alpha);
}

// A slot's overlay picture: nothing while the slot is idle.
void DrawOverlay(int32_t slot, int32_t locUnit, int32_t part, int32_t texUnit, int32_t x, int32_t y, int32_t anchor) {
    if (aniArray[slot][0] == MENU_ANI_IDLE) return;
    DrawOn(locUnit, part, texUnit, x, y, anchor, GetAnimationTransparency(slot));
}

// The press, release and move of a list page's buttons: the touched node, slot 0 and the block
// of touches while the action waits; 1 on a node. Off the nodes a move or release lets go of it.
int32_t HandleListTouch(MENULIST* list, int32_t event, int32_t x, int32_t y) {
    MENUNODE* node = NodeAt(list, x, y);
    if (node == nullptr) {
        // Dragging or releasing off every node pauses the touched slot and drops the cursor, so no
        // focus frame stays; a press off the nodes changes nothing.
        if ((event == TOUCHUI_MOVE || event == TOUCHUI_RELEASE) && cursor != nullptr) {
            SetAnimationPause(MENU_ANI_TOUCHED);
            cursor = nullptr;
        }
        return 0;
    }
    switch (event) {
    case TOUCHUI_PRESS:
        cursor = node;
        SetAnimationStart(MENU_ANI_TOUCHED, 2);
        break;
    case TOUCHUI_RELEASE:
        cursor = node;
        // Touches stay blocked until a page's init sets isValidTouchEvent back to 1; the touch
        // handlers return 0 while it is 0.
        isValidTouchEvent = 0;
        SetAnimationFinish(MENU_ANI_TOUCHED);
        break;
    case TOUCHUI_MOVE:
        // Only moving onto a different node retargets the cursor; moving within the same node
        // leaves the animation alone.
        if (node != cursor) {
            cursor = node;
            SetAnimationProgress(MENU_ANI_TOUCHED);
        }
        break;
    default: break;
    }
    return 1;
}

// ---- Page 6 ----

constexpr int32_t kSystemTitle[GAMESYSTEM_ENTRY_COUNT] = {91, 92, 93, 95, 94};

// Runs only for the touched slot with a node: id 0 saves, 1 opens help (state 7), 2 opens settings
// (state 8), 3 goes to the shop and 4 asks before quitting.
void SystemAction(int32_t slot, MENUNODE* touched) {
    if (slot != MENU_ANI_TOUCHED || touched == nullptr) return;
    switch (touched->id) {
    case 0: SAVE_ProcessSave(nullptr); break;
    case 1: TouchUIView_SetState(7); break;
    case 2: TouchUIView_SetState(8); break;
    case 3:
        // When saving is not possible, a message is shown and no connection is started.
        if (SAVE_IsOK() == 0) {
            POPUPMSG_CreateOKFromTextData(kTextSaveElsewhere, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
            break;
        }
        // An existing connection is dropped before connecting with kShopCommandGroups, and the
        // view moves to kShopPage afterwards.
        if (Network_GetState() == kNetConnected) Network_Disonnect();
        Network_Connect(kShopCommandGroups);
        Network_SetNextState(kShopPage);
        break;
    case 4: POPUPMSG_CreateYesNOFromTextData(kTextQuit, POPUPMSG_DISPLAY_PLAIN, GAMESYSTEM_ConfirmExitOK, nullptr, 0); break;
    default: break;
    }
}

// ---- Page 7 ----

// The callouts of the screenshot page: picture, its place, the SYMBOLBASE row of the text, the
// text frame's corner (right-aligned ones end at x).
struct Callout {
    int32_t part, px, py, row, tx, ty;
    bool rightAligned;
};
// Indexed by tutorialIdx; for a right-aligned entry such as index 3, text 100 wide is placed from
// x = 311 - 100 = 211.
constexpr Callout kCallouts[HELP_CALLOUT_COUNT] = {
    {1, 100, 60, 138, 130, 71, false},  {2, 100, 129, 139, 124, 120, false}, {3, 100, 155, 140, 144, 145, false},
    {4, 311, 183, 142, 311, 165, true}, {5, 224, 153, 141, 270, 145, true},  {6, 329, 60, 143, 310, 76, true},
};
// The callouts' touch areas (left, right, top, bottom), in the order they are tested.
struct CalloutArea {
    int32_t index, left, right, top, bottom;
};
// The first area that holds the touch wins: the area for callout 1 (y 130..180) comes before
// callout 0's (y 60..140), so a touch at (120, 135) picks callout 1.
constexpr CalloutArea kCalloutAreas[HELP_CALLOUT_COUNT] = {
    {1, 95, 145, 130, 180}, {0, 95, 195, 60, 140},   {2, 95, 195, 155, 255},
    {3, 310, 390, 180, 260}, {4, 220, 370, 150, 240}, {5, 300, 360, 70, 130},
};

// The touch's y minus the scroll offset at the press, so a move sets the offset to y - ref:
// pressing at y 100 with offset -40 gives 140, and moving to 90 gives -50.
int32_t gHelpDragRefY;

const uint8_t* HelpRow(int32_t row) { return EXCELDATA_GetRowSized(EXCELDATA_HELPTEXTBASE, row, kHelpRowBytes); }

int32_t HelpCount() { return static_cast<int32_t>(HELPTEXTBASE_nRecordCount); }

void DestroyHelpImage() {
    if (imgHelp == nullptr) return;
    GRPX_DestroyStringImage(imgHelp);
    imgHelp = nullptr;
}

int32_t HelpImageHeight() { return imgHelp != nullptr ? GRPX_GetStringImageHeight(imgHelp) : 0; }

// Left and right wrap around the help rows: with 13 rows, left from 0 gives 12 and right from 12
// gives 0; with no rows, both stay at 0. Each change rebuilds the text image.
void HelpAction(int32_t slot, MENUNODE*) {
    const int32_t count = HelpCount();
    switch (slot) {
    case kSlotLeft:
        helpIndex = helpIndex - 1 < 0 ? std::max(count - 1, 0) : helpIndex - 1;
        SystemMenu_RebuildHelpText();
        break;
    case kSlotRight:
        helpIndex = helpIndex + 1 >= count ? 0 : helpIndex + 1;
        SystemMenu_RebuildHelpText();
        break;
    // The state change comes first, then the text image is freed; the close slot returns to the
    // system list.
    case kSlotClose:
        TouchUIView_SetState(6);
        DestroyHelpImage();
        break;
    case kSlotLink: GotoBackup(); break;
    // When the callout slot's action runs, the next callout is shown and the slot restarts, so the
    // callouts cycle without end.
    case MENU_ANI_CALLOUT:
        tutorialIdx = tutorialIdx + 1 >= HELP_CALLOUT_COUNT ? 0 : tutorialIdx + 1;
        SetAnimationStart(MENU_ANI_CALLOUT, HELP_CALLOUT_FRAMES);
        break;
    default: break;
    }
}

// A button of the help page: press starts its slot, release blocks touches and finishes it.
void PressButton(int32_t slot, int32_t event) {
    // Moves are ignored here; the callers pause the slot when the touch leaves the button.
    if (event == TOUCHUI_PRESS) {
        SetAnimationStart(slot, 2);
    } else if (event == TOUCHUI_RELEASE) {
        isValidTouchEvent = 0;
        SetAnimationFinish(slot);
    }
}

bool InLinkButton(int32_t x, int32_t y) {
    // Only the link entry has this button, a 120 by 40 area starting 60 left of the screen's
    // middle and 90 above its bottom.
    return helpIndex == kLinkEntry && IsInAtRectEx(x, y, ScreenW() / 2 - 60, ScreenH() - 90, 120, 40) != 0;
}

// ---- Page 8 ----

struct SettingPlace {
    // Left edge, offset below kSettingTop, and width of a setting node.
    int32_t x, dy, w;
};
// Indexed by node id: 0 is the wide row at the top, 1 and 2 share the row 50 lower, and 3 and 4
// the row 100 lower; node 4 spans x 295..368, y 173..201.
constexpr SettingPlace kSettingPlaces[5] = {{224, 0, 144}, {224, 50, 73}, {295, 50, 73}, {224, 100, 73}, {295, 100, 73}};
constexpr int32_t kSettingTop = 73, kSettingHeight = 28;

// The picture of a switch node: the lit one for the state it names.
int32_t SwitchPart(int32_t id) {
    // Ids 1 and 2 show the sound bit and ids 3 and 4 the auto-save bit. The odd id (the "on"
    // button) uses 22 when the bit is set and 23 when clear; the even id uses 24 and 25 the other
    // way.
    const uint8_t bit = id <= 2 ? kSoundOnBit : kAutoSaveBit;
    const bool on = (envInfoData[0] & bit) != 0;
    if (id % 2 == 1) return on ? 22 : 23;
    return on ? 25 : 24;
}

// Closing writes the settings file before returning to the system list. Node 0 opens state 9;
// nodes 1 and 2 set or clear sound, refresh both pictures and restart the current music; nodes 3
// and 4 do the same for auto-save.
void SettingAction(int32_t slot, MENUNODE* touched) {
    if (slot == kSlotClose) {
        WriteEnvInfoAtFile();
        TouchUIView_SetState(6);
        return;
    }
    if (slot != MENU_ANI_TOUCHED || touched == nullptr) return;
    switch (touched->id) {
    case 0: TouchUIView_SetState(9); break;
    case 1:
    case 2:
        if (touched->id == 1)
            envInfoData[0] = static_cast<uint8_t>(envInfoData[0] | kSoundOnBit);
        else
            envInfoData[0] = static_cast<uint8_t>(envInfoData[0] & ~kSoundOnBit);
        SystemMenu_ExchangeButtonImg(static_cast<int32_t>(touched->id));
        SOUNDSYSTEM_Play_BGM_AMBIENT_CURRENT();
        break;
    case 3:
    case 4:
        if (touched->id == 3)
            envInfoData[0] = static_cast<uint8_t>(envInfoData[0] | kAutoSaveBit);
        else
            envInfoData[0] = static_cast<uint8_t>(envInfoData[0] & ~kAutoSaveBit);
        SystemMenu_ExchangeButtonImg(static_cast<int32_t>(touched->id));
        break;
    default: break;
    }
}

}  // namespace

// ---- Page 6: the system list ----

void SetSystemNodeTitle(MENUNODE* node, int32_t id) {
    // Out-of-range ids and a null node leave the node untouched.
    if (node == nullptr || id < 0 || id >= GAMESYSTEM_ENTRY_COUNT) return;
    SetNodePicture(node, IMGSYS_GetLoc(kListUnit, kSystemTitle[id]));
}

void CreateSystemList() {
    // Nodes are built only when the list is empty, so entering again reuses the existing nodes;
    // the count is recounted and the cursor cleared either way. A failed allocation leaves the
    // list shorter.
    if (systemList.pHead == nullptr) {
        for (int32_t id = 0; id < GAMESYSTEM_ENTRY_COUNT; ++id) {
            MENUNODE* node = AllocNode();
            if (node == nullptr) break;
            node->id = static_cast<uint32_t>(id);
            SetSystemNodeTitle(node, id);
            AddQuestNode(&systemList, node);
        }
    }
    systemList.nCount = static_cast<uint32_t>(GetListCount(&systemList));
    cursor = nullptr;
}

void TouchUIView_InitSystem() {
    // Touches are re-enabled here, since a release on a node blocks them.
    isValidTouchEvent = 1;
    isScrolled = 0;
    MENULIST_SetPageAction(6, SystemAction);
    CreateSystemList();
    GAMESTATE_EnterSystem();
}

void TouchUIView_TerminateSystem() {
    GAMESTATE_ExitSystem();
    DestroyList(&systemList);
}

void GameMenu_DrawSystemListTitle(const MENUNODE* node) {
    const auto* loc = static_cast<const IMGLOC*>(node->pText);
    SGL_Texture* texture = IMGSYS_GetGroup(kListUnit);
    if (loc == nullptr || texture == nullptr) return;
    // Drawn from the node's horizontal middle, 5 pixels below its top.
    GRPX_DrawPart(texture, node->rect.x1 + node->rect.width / 2, node->rect.y1 + 5, loc, 2, 1, 0);
}

void GameMenu_DrawSystemListFrame() {
    for (const MENUNODE* n = systemList.pHead; n != nullptr; n = n->pNext) {
        // Each frame is drawn 7 pixels shorter than its node, and only the cursor node gets a
        // focus frame.
        GameMenu_DrawListFrame(n->rect.x1, n->rect.y1, n->rect.width, n->rect.height - 7, 0);
        GameMenu_DrawSystemListTitle(n);
        if (n == cursor) GameMenu_DrawQuestListFocusFrame(n);
    }
}

void TouchUIView_DrawSystem() {
    TouchUIView_DrawBack();
    GameMenu_DrawBackgroundPattern();
    TouchUIView_DrawIconSel();
    GameMenu_DrawSystemListFrame();
    Gamemenu_ProcessSystemAnimation();
}

int32_t GameMenu_HandleSystemTouchEvent(int32_t event, int32_t x, int32_t y) {
    // A blocked or unused touch returns 0, and TouchUIView_TouchSystem then hands it to the shared
    // menu.
    if (!isValidTouchEvent) return 0;
    return HandleListTouch(&systemList, event, x, y);
}

void TouchUIView_TouchSystem(int32_t x, int32_t y, int32_t event) {
    if (GameMenu_HandleSystemTouchEvent(event, x, y) == 0) TouchUIView_TouchMenu(x, y, event);
}

// ---- Page 7: help ----

int32_t SwapSymbolToNewline(char* destination, int32_t size, const char* text) {
    // Copies text, turning each "&N" into CR LF, and always terminates. It returns 1 when all of
    // text fit and 0 when it stopped early or destination is unusable; null text gives an empty
    // string and 1. With size 4, "ab&N" yields "ab" and 0, since the pair needs bytes 2 and 3 but
    // byte 3 is kept for the terminator.
    if (destination == nullptr || size < 1) return 0;
    destination[0] = '\0';
    if (text == nullptr) return 1;
    int32_t out = 0;
    const char* p = text;
    while (*p != '\0') {
        if (p[0] == '&' && p[1] == 'N') {
            if (out + 2 > size - 1) break;
            destination[out++] = '\r';
            destination[out++] = '\n';
            p += 2;
            continue;
        }
        // Whole characters only: a lead byte and the continuation bytes that follow it go
        // together; a stray byte, or a lead byte whose character is broken off, goes over alone.
        int32_t n = std::max(GetCharByte(static_cast<uint8_t>(*p)), 1);
        for (int32_t k = 1; k < n; ++k) {
            if ((static_cast<uint8_t>(p[k]) & 0xC0) != 0x80) {
                n = 1;
                break;
            }
        }
        if (out + n > size - 1) break;
        std::memcpy(destination + out, p, static_cast<size_t>(n));
        out += n;
        p += n;
    }
    destination[out] = '\0';
    return *p == '\0' ? 1 : 0;
}

// Resets the scroll offset and replaces the image: the plist entry uses the current language, and
// the others use the row's text id. Missing text gives an image of an empty string, wrapped at 240
// pixels.
void SystemMenu_RebuildHelpText() {
    moveCoord[0] = moveCoord[1] = 0;
    DestroyHelpImage();
    const char* text = nullptr;
    if (helpIndex == kPlistEntry) {
        text = GetCharStringFromPlist("config", "HELP_INDEX_12", static_cast<int32_t>(g_LangTypeInfo));
    } else if (const uint8_t* row = HelpRow(helpIndex)) {
        text = MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(row + 3)));
    }
    // Text longer than HELP_TEXT_SIZE is cut at a whole character.
    char copy[HELP_TEXT_SIZE];
    SwapSymbolToNewline(copy, sizeof copy, text);
    imgHelp = GRPX_CreateStringImage(copy, 240, 0, kHelpFont);
}

// No text image is built here, because entry 0 shows the screenshot and needs none; the first
// arrow press builds it.
void TouchUIView_InitSystemHelp() {
    isPressed = 0;
    isScrolled = 0;
    IMGSYS_UnitLoad(kHelpUnit);
    helpIndex = 0;
    tutorialIdx = 0;
    MENULIST_SetPageAction(7, HelpAction);
    // Starts the callout cycle on the screenshot entry.
    SetAnimationStart(MENU_ANI_CALLOUT, HELP_CALLOUT_FRAMES);
    moveCoord[0] = moveCoord[1] = 0;
}

void TouchUIView_TerminateSystemHelp() {
    // Leaving the menu some other way than the close button takes the text image along too.
    DestroyHelpImage();
    IMGSYS_UnitUnload(kHelpUnit);
}

void GameMenu_DrawSystemHelpIcon() {
    X_DrawPartEx(kMenuUnit, 131, 29, 51, 0, 1, 0);
    X_DrawPartEx(kMenuUnit, 305, 29, 53, 0, 1, 0);
    DrawOverlay(kSlotLeft, kMenuUnit, 52, kMenuUnit, 131, 29, 0);
    DrawOverlay(kSlotRight, kMenuUnit, 54, kMenuUnit, 305, 29, 0);
}

void GameMenu_DrawSystmpHelpButton() {
    X_DrawPartEx(kButtonUnit, 373, 31, 31, 0, 1, 0);
    DrawOverlay(kSlotClose, kButtonUnit, 29, kButtonUnit, 373, 31, 0);
    // The settings page draws its close button through this function too, so the link button
    // appears only on the help page's link entry.
    if (TouchUIView_getState() != 7 || helpIndex != kLinkEntry) return;
    const int32_t cx = ScreenW() / 2, H = ScreenH();
    X_DrawPartEx(kHelpUnit, cx, H - 84, 12, 2, 1, 0);
    const char* text = UI_GetTableText(EXCELDATA_TEXTDATABASE, kTextLink);
    if (text != nullptr) {
        GRPX_SetFontColorFromRGB(188, 155, 97);
        GRPX_DrawStringWithFont(text, cx, H - 77, 2, 1);
    }
    // An idle slot passes 100, otherwise the animation's transparency; the text is redrawn in the
    // darker color over the pressed picture only while the slot runs.
    const bool idle = aniArray[kSlotLink][0] == MENU_ANI_IDLE;
    X_DrawPartEx(kHelpUnit, cx, H - 84, 13, 2, 1, idle ? 100 : GetAnimationTransparency(kSlotLink));
    if (!idle && text != nullptr) {
        GRPX_SetFontColorFromRGB(99, 56, 0);
        GRPX_DrawStringWithFont(text, cx, H - 77, 2, 1);
    }
}

void GameMenu_DrawSystemHelpTitle() {
    const uint8_t* row = HelpRow(helpIndex);
    if (row == nullptr) return;
    const char* title = MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(row + 1)));
    if (title == nullptr) return;
    GRPX_SetFontColorFromRGB(99, 56, 0);
    GRPX_DrawStringWithFont(title, ScreenW() / 2 - 7, 40, 2, kHelpFont);
}

// Splits text into at most HELP_CALLOUT_LINES lines of maxWidth; one line gets a box its text
// width plus 40 wide, more lines get maxWidth plus 40. A box past x 480 is shifted left: x 400
// with width 140 becomes 340.
void GameMenu_DrawSystemHelpControlTextFrame(int32_t x, int32_t y, int32_t maxWidth, const char* text, int32_t font) {
    if (text == nullptr) return;
    char lines[HELP_CALLOUT_LINES][SPLIT_ROW_SIZE] = {};
    const int32_t count = std::clamp(SplitString(lines, text, HELP_CALLOUT_LINES, font, maxWidth, 2), 0,
                                     static_cast<int32_t>(HELP_CALLOUT_LINES));
    if (count < 1) return;
    const int32_t fh = GRPX_GetFontHeight(font);
    const int32_t width = count == 1 ? std::max(GRPX_GetTextWidthWithFont(lines[0], -1, font), 0) + 40 : maxWidth + 40;
    const int32_t height = count == 1 ? fh + 20 : (fh + 2) * count + 20;
    x = std::max(x, 0);
    if (x + width > 480) x = 480 - width;
    TouchUIView_DrawRoundRect(x, y, width, height);
    GRPX_SetFontColor(0xFFFFFFFFu);
    for (int32_t i = 0; i < count; ++i) GRPX_DrawStringWithFont(lines[i], x + 20, y + 10 + (fh + 2) * i, 0, font);
}

void GameMenu_DrawSystemHelpControlFrame(int32_t index) {
    if (index < 0 || index >= HELP_CALLOUT_COUNT) return;
    const Callout& c = kCallouts[index];
    X_DrawPartEx(kHelpUnit, c.px, c.py, c.part, 0, 1, 0);
    const char* text = UI_GetTableText(EXCELDATA_SYMBOLBASE, c.row);
    if (text == nullptr) return;
    // A right-aligned callout's tx is where its text ends.
    const int32_t x = c.rightAligned ? c.tx - GRPX_GetTextWidthWithFont(text, -1, kHelpFont) : c.tx;
    GameMenu_DrawSystemHelpControlTextFrame(x, c.ty, 480, text, kHelpFont);
}

void GameMenu_DrawSystemHelpScreenShot() {
    X_DrawPartEx(kHelpUnit, 103, 64, 0, 0, 1, 0);
    GameMenu_DrawSystemHelpControlFrame(tutorialIdx);
}

void GameMenu_DrawSystemHelpBorderLine() {
    // Lines above and below the text area, at y 64 and 228.
    DrawOn(kListUnit, 34, kPanelUnit, 103, 64, 0, 0);
    DrawOn(kListUnit, 34, kPanelUnit, 103, 228, 0, 0);
}

void GameMenu_DrawSystemHelpText() {
    if (imgHelp == nullptr) return;
    // Shows a 240 by 152 window of the image starting -moveCoord[1] rows down; the offset is 0 or
    // negative.
    GRPX_DrawStringImageEx(imgHelp, 105, 71, 0, -moveCoord[1], 240, 152, 0);
}

// No bar unless the image is taller than the view. The thumb moves over 143 - 1287 / n pixels:
// with n = 20 that is 79, so at full scroll it sits at 76 + 79 = 155. The 64-bit product cannot
// overflow.
void GameMenu_DrawSystemHelpScrollbar() {
    const int32_t h = HelpImageHeight();
    if (h < HELP_TEXT_VIEW + 1) return;
    const int32_t n = h / 17;
    const int64_t thumb = 76 + int64_t{-moveCoord[1]} * (143 - 1287 / n) / (h - HELP_TEXT_VIEW);
    DrawScrollBar(351, 76, 143, static_cast<int32_t>(thumb), n, 9, 0, 0);
}

void GameMenu_DrawSystemHelpContents() {
    GameMenu_DrawSystemHelpIcon();
    GameMenu_DrawSystmpHelpButton();
    GameMenu_DrawSystemHelpTitle();
    if (helpIndex == 0) {
        GameMenu_DrawSystemHelpScreenShot();
    } else {
        GameMenu_DrawSystemHelpBorderLine();
        GameMenu_DrawSystemHelpText();
        GameMenu_DrawSystemHelpScrollbar();
    }
}

void TouchUIView_DrawSystemHelp() {
    GRPX_FillRect(0, 0, ScreenW(), ScreenH(), kDarkFill);
    TouchUIView_DrawBack();
    GameMenu_DrawSystemHelpContents();
    Systemmenu_ProcessHelpAnimation();
}

// Any touch off both buttons, a press included, pauses the close and link slots.
int32_t SystemMenu_HandleHelpButtonTouchEvent(int32_t event, int32_t x, int32_t y) {
    if (IsInAHelpBackButton(x, y)) {
        PressButton(kSlotClose, event);
        return 1;
    }
    if (InLinkButton(x, y)) {
        PressButton(kSlotLink, event);
        return 1;
    }
    SetAnimationPause(kSlotClose);
    SetAnimationPause(kSlotLink);
    return 0;
}

int32_t SystemMenu_HandleHelpArrowTouchEvent(int32_t event, int32_t x, int32_t y) {
    // Moving or releasing off both arrow zones pauses both arrows.
    if (In(x, y, 125, 175, 0, 65)) {
        PressButton(kSlotLeft, event);
        return 1;
    }
    if (In(x, y, 302, 352, 0, 65)) {
        PressButton(kSlotRight, event);
        return 1;
    }
    if (event == TOUCHUI_MOVE || event == TOUCHUI_RELEASE) {
        SetAnimationPause(kSlotLeft);
        SetAnimationPause(kSlotRight);
    }
    return 0;
}

// A press on a callout area pauses the cycle and shows that callout; the release that follows,
// wherever it lands, restarts the cycle from it.
int32_t SystemMenu_HandleHelpTuturialTouchEvent(int32_t event, int32_t x, int32_t y) {
    if (event == TOUCHUI_RELEASE && isPressed) {
        SetAnimationStart(MENU_ANI_CALLOUT, HELP_CALLOUT_FRAMES);
        isPressed = 0;
        return 1;
    }
    if (event != TOUCHUI_PRESS) return 0;
    for (const CalloutArea& a : kCalloutAreas) {
        if (!In(x, y, a.left, a.right, a.top, a.bottom)) continue;
        isPressed = 1;
        SetAnimationPause(MENU_ANI_CALLOUT);
        tutorialIdx = a.index;
        return 1;
    }
    return 0;
}

// Scrolls only when the image is taller than the view: a press on the text starts a drag, and
// moves keep the offset between HELP_TEXT_VIEW - h and 0, so an image 100 taller scrolls from 0 to
// -100.
int32_t SystemMenu_HandleHelpTextTouchEvent(int32_t event, int32_t x, int32_t y) {
    const int32_t h = HelpImageHeight();
    if (h < HELP_TEXT_VIEW + 1) return 0;
    if (event == TOUCHUI_PRESS && IsInAtHelpText(x, y)) {
        isScrolled = 1;
        gHelpDragRefY = y - moveCoord[1];
        SetAnimationStart(MENU_ANI_SCROLLBAR, 2);
        return 1;
    }
    if (!isScrolled) return 0;
    if (event == TOUCHUI_MOVE) {
        moveCoord[1] = std::clamp(y - gHelpDragRefY, HELP_TEXT_VIEW - h, 0);
    } else if (event == TOUCHUI_RELEASE) {
        isScrolled = 0;
        SetAnimationFinish(MENU_ANI_SCROLLBAR);
    }
    return 1;
}

int32_t SystemMenu_HandleHelpTouchEvent(int32_t event, int32_t x, int32_t y) {
    if (!isValidTouchEvent) return 0;
    // During a drag the buttons and arrows are skipped, so dragging over them does not press them.
    if (!isScrolled) {
        if (SystemMenu_HandleHelpButtonTouchEvent(event, x, y) != 0) return 1;
        if (SystemMenu_HandleHelpArrowTouchEvent(event, x, y) != 0) return 1;
    }
    if (helpIndex == 0) return SystemMenu_HandleHelpTuturialTouchEvent(event, x, y);
    return SystemMenu_HandleHelpTextTouchEvent(event, x, y);
}

// The result is dropped; unlike the system page, unused touches do not go to the shared menu.
void TouchUIView_TouchSystemHelp(int32_t x, int32_t y, int32_t event) { SystemMenu_HandleHelpTouchEvent(event, x, y); }

// ---- Page 8: settings ----

void InitSettingNode(MENUNODE* node) {
    // Ids 5 and up are ignored; id 0 always shows part 16, and the switches show the picture for
    // the current bit.
    if (node == nullptr || node->id >= 5) return;
    const SettingPlace& p = kSettingPlaces[node->id];
    const int32_t top = kSettingTop + p.dy;
    node->rect = PopupRect{p.x, p.x + p.w, top, top + kSettingHeight, p.w, kSettingHeight};
    const int32_t part = node->id == 0 ? 16 : SwitchPart(static_cast<int32_t>(node->id));
    SetNodePicture(node, IMGSYS_GetLoc(kListUnit, part));
}

// Appended after the last node; a failed allocation skips that id.
void AddSettingNode(int32_t id) {
    MENUNODE* node = AllocNode();
    if (node == nullptr) return;
    node->id = static_cast<uint32_t>(id);
    InitSettingNode(node);
    MENUNODE* last = GetLastNode(&settingList);
    if (last != nullptr)
        last->pNext = node;
    else
        settingList.pHead = node;
}

void CreateSettingList() {
    // Rebuilt on each entry so the switch pictures match the current bits.
    DestroyList(&settingList);
    for (int32_t id = 0; id < 5; ++id) AddSettingNode(id);
    settingList.nCount = static_cast<uint32_t>(GetListCount(&settingList));
    cursor = nullptr;
}

void DestroySettingList() { DestroyList(&settingList); }

// Ids 1 and 2 update nodes 1 and 2, ids 3 and 4 update nodes 3 and 4, giving the pictures
// SwitchPart gives for the new state. This relies on each "off" node directly following its "on"
// node, as CreateSettingList builds them in id order.
void SystemMenu_ExchangeButtonImg(int32_t id) {
    if (id < 1 || id > 4) return;
    const bool first = id % 2 == 1;
    MENUNODE* on = GetNode(&settingList, id <= 2 ? 1u : 3u);
    if (on == nullptr) return;
    SetNodePicture(on, IMGSYS_GetLoc(kListUnit, first ? 22 : 23));
    if (on->pNext != nullptr) SetNodePicture(on->pNext, IMGSYS_GetLoc(kListUnit, first ? 25 : 24));
}

void TouchUIView_InitSystemSetting() {
    isValidTouchEvent = 1;
    MENULIST_SetPageAction(8, SettingAction);
    CreateSettingList();
    StartMusicBase();
    AddViewMusicBase();
}

void TouchUIView_TerminateSystemSetting() {
    DestroySettingList();
    EndMusicBase();
}

void SystemMenu_DrawSettingCloseButton() { GameMenu_DrawSystmpHelpButton(); }

void SystemMenu_DrawSettingLine() {
    // Four lines at y 64, 114, 164 and 214.
    for (int32_t i = 0; i < 4; ++i) DrawOn(kListUnit, 34, kPanelUnit, 103, 64 + 50 * i, 0, 0);
}

void SystemMenu_DrawContentsTitle() {
    X_DrawPartEx(kListUnit, 99, 75, 84, 0, 1, 0);
    X_DrawPartEx(kListUnit, 99, 125, 86, 0, 1, 0);
    X_DrawPartEx(kListUnit, 99, 175, 85, 0, 1, 0);
}

void SystemMenu_DrawSettingListFocusFrame(const MENUNODE* node) {
    // Drawn only while the touched slot runs, 3 pixels left of and 4 above the node, with the wide
    // frame for node 0.
    if (node == nullptr || aniArray[MENU_ANI_TOUCHED][0] == MENU_ANI_IDLE) return;
    DrawOn(kListUnit, node->id == 0 ? 36 : 38, kPanelUnit, node->rect.x1 - 3, node->rect.y1 - 4, 0,
           GetAnimationTransparency(MENU_ANI_TOUCHED));
}

void SystemMenu_DrawSettingContents() {
    SystemMenu_DrawSettingCloseButton();
    SystemMenu_DrawSettingLine();
    SystemMenu_DrawContentsTitle();
    SGL_Texture* texture = IMGSYS_GetGroup(kPanelUnit);
    for (const MENUNODE* n = settingList.pHead; n != nullptr; n = n->pNext) {
        const auto* loc = static_cast<const IMGLOC*>(n->pText);
        if (loc != nullptr && texture != nullptr) GRPX_DrawPart(texture, n->rect.x1, n->rect.y1, loc, 0, 1, 0);
    }
    // The cursor is shared between pages, so the focus is drawn only when it is a node of this
    // list.
    if (cursor != nullptr && GetNode(&settingList, cursor->id) == cursor) SystemMenu_DrawSettingListFocusFrame(cursor);
}

void TouchUIView_DrawSystemSetting() {
    GRPX_FillRect(0, 0, ScreenW(), ScreenH(), kDarkFill);
    TouchUIView_DrawBack();
    SystemMenu_DrawSettingContents();
    SystemMenu_ProcessSettingAnimation();
}

int32_t SystemMenu_HandleSettingButtonTouchEvent(int32_t event, int32_t x, int32_t y) {
    if (IsInAHelpBackButton(x, y)) {
        PressButton(kSlotClose, event);
        return 1;
    }
    SetAnimationPause(kSlotClose);
    return 0;
}

int32_t SystemMenu_HandleSettingListTouchEvent(int32_t event, int32_t x, int32_t y) {
    return HandleListTouch(&settingList, event, x, y);
}

int32_t SystemMenu_HandleSettingTouchEvent(int32_t event, int32_t x, int32_t y) {
    if (!isValidTouchEvent) return 0;
    // The close button is tested before the switch nodes.
    if (SystemMenu_HandleSettingButtonTouchEvent(event, x, y) != 0) return 1;
    return SystemMenu_HandleSettingListTouchEvent(event, x, y);
}

void TouchUIView_TouchSystemSetting(int32_t x, int32_t y, int32_t event) { SystemMenu_HandleSettingTouchEvent(event, x, y); }

// Zeroes the help page's state.
void SystemPages_Reset() {
    // The text image went with the display it was made on.
    imgHelp = nullptr;
    helpIndex = 0;
    tutorialIdx = 0;
    isPressed = 0;
    gHelpDragRefY = 0;
}
