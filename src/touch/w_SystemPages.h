// The game menu's system pages: the system list (page 6: save, help, settings, shop, quit), the
// help reader (page 7: a screenshot with timed control callouts, then text pages turned with two
// arrows) and the settings page (page 8: the pad customisation button and the sound and automatic
// saving switches).
#pragma once
#include <cstdint>

struct MENUNODE;
struct SGL_Texture_Text;

enum {
    HELP_TEXT_SIZE = 2048,     // bytes of the help text copy, its end included
    HELP_CALLOUT_COUNT = 6,    // callouts of the screenshot page
    HELP_CALLOUT_LINES = 4,    // lines of a callout's text frame
    HELP_CALLOUT_FRAMES = 15,  // running length of the callout timer
    HELP_TEXT_VIEW = 153,      // height of the help text window: taller images scroll
};

extern int32_t helpIndex;          // the help entry shown, a row of HELPTEXTBASE; 0 the screenshot page
extern int32_t tutorialIdx;        // the callout shown on the screenshot page
extern SGL_Texture_Text* imgHelp;  // the current help text's image; null before the first arrow
// isPressed (w_CharacterPages.h, shared by the pages): on the help page, a callout area is held.

// ---- Page 6: the system list ----
void TouchUIView_InitSystem();
void TouchUIView_DrawSystem();
void TouchUIView_TouchSystem(int32_t x, int32_t y, int32_t event);
void TouchUIView_TerminateSystem();
// The five entries, built only while the list is empty.
void CreateSystemList();
void SetSystemNodeTitle(MENUNODE* node, int32_t id);
void GameMenu_DrawSystemListFrame();
void GameMenu_DrawSystemListTitle(const MENUNODE* node);
// The list's touch logic: 0 when it did not use the touch (the menu bar then gets it).
int32_t GameMenu_HandleSystemTouchEvent(int32_t event, int32_t x, int32_t y);

// ---- Page 7: help ----
void TouchUIView_InitSystemHelp();
void TouchUIView_DrawSystemHelp();
void TouchUIView_TouchSystemHelp(int32_t x, int32_t y, int32_t event);
void TouchUIView_TerminateSystemHelp();
void GameMenu_DrawSystemHelpContents();
void GameMenu_DrawSystemHelpIcon();
// The close button (the settings page's too) and, on entry 10, the backup guide's link button.
void GameMenu_DrawSystmpHelpButton();
void GameMenu_DrawSystemHelpTitle();
void GameMenu_DrawSystemHelpScreenShot();
void GameMenu_DrawSystemHelpBorderLine();
void GameMenu_DrawSystemHelpText();
void GameMenu_DrawSystemHelpScrollbar();
void GameMenu_DrawSystemHelpControlFrame(int32_t index);
// A callout's text in a framed panel: at most four lines of at most 63 bytes, kept on the screen.
void GameMenu_DrawSystemHelpControlTextFrame(int32_t x, int32_t y, int32_t maxWidth, const char* text, int32_t font);
int32_t SystemMenu_HandleHelpTouchEvent(int32_t event, int32_t x, int32_t y);
int32_t SystemMenu_HandleHelpButtonTouchEvent(int32_t event, int32_t x, int32_t y);
int32_t SystemMenu_HandleHelpArrowTouchEvent(int32_t event, int32_t x, int32_t y);
int32_t SystemMenu_HandleHelpTuturialTouchEvent(int32_t event, int32_t x, int32_t y);
int32_t SystemMenu_HandleHelpTextTouchEvent(int32_t event, int32_t x, int32_t y);
// Copies text into destination (size bytes, always ended) turning every "&N" into a carriage
// return and a line feed; a text that does not fit is cut before the first character that would
// not fit whole. 1 when all of it went in, 0 when it was cut (or for a missing buffer).
int32_t SwapSymbolToNewline(char* destination, int32_t size, const char* text);
// Rebuilds the text image of the current entry (scrolled to its top).
void SystemMenu_RebuildHelpText();

// ---- Page 8: settings ----
void TouchUIView_InitSystemSetting();
void TouchUIView_DrawSystemSetting();
void TouchUIView_TouchSystemSetting(int32_t x, int32_t y, int32_t event);
void TouchUIView_TerminateSystemSetting();
void CreateSettingList();
void AddSettingNode(int32_t id);
void InitSettingNode(MENUNODE* node);
void DestroySettingList();
void SystemMenu_DrawSettingContents();
void SystemMenu_DrawSettingCloseButton();
void SystemMenu_DrawSettingLine();
void SystemMenu_DrawContentsTitle();
void SystemMenu_DrawSettingListFocusFrame(const MENUNODE* node);
int32_t SystemMenu_HandleSettingTouchEvent(int32_t event, int32_t x, int32_t y);
int32_t SystemMenu_HandleSettingButtonTouchEvent(int32_t event, int32_t x, int32_t y);
int32_t SystemMenu_HandleSettingListTouchEvent(int32_t event, int32_t x, int32_t y);
// The on/off pictures after switch node id (1 or 2 sound, 3 or 4 automatic saving) was chosen.
void SystemMenu_ExchangeButtonImg(int32_t id);

// The pages' state back to the start, the text image forgotten (tests).
void SystemPages_Reset();
