// Top-level state 10: the configuration screen. Leaving applies the language at once; a changed
// resolution is written to init.dat and the application quits, so that the next start uses it.
#include "frontend/state_config.h"

#include "engine/i_exceldata.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "engine/m_state.h"
#include "frontend/menustate_util.h"
#include "frontend/s_save.h"
#include "frontend/state_title.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "online/hub_cloud_save.h"
#include "online/hub_glue.h"
#include "platform/ApplicationSetting.h"
#include "platform/RZ_kernel.h"
#include "shell/w_Extend.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"

// 0 is the settings tab and 1 the data tab; every draw and event callback checks it through
// Config_IsState.
int32_t Config_TapState;
// The language picked on the screen; it is applied only when leaving through Config_EventCancel.
int32_t Config_nLangType;
// A working copy of OriginalDisplay_Info for the arrows to change; only Config_ConfirmApply writes
// the real one.
ORIGINALDISPLAY_INFO Config_DisplayInfo;

namespace {

constexpr int32_t kW = 480, kH = 320;
constexpr int32_t kUnit = 10;
constexpr int32_t kLanguages = 6;
// Rows of the text table used for the data tab's boxes.
constexpr int32_t kTextUpload = 209, kTextDownload = 210, kTextSendFailed = 217, kTextNoSave = 218;
constexpr int32_t kSymbolApplyResolution = 147;
// The app property that holds the hub user id shown in the upload and download questions.
constexpr const char* kHubIdProperty = "userHubID";

// Control ids; the callbacks tell controls apart by comparing nExtra with them, and kControls (14)
// sizes the list.
enum {
    kFrame, kSettingsTab, kDataTab, kPrevResolution, kNextResolution, kResolution, kPrevLanguage, kNextLanguage,
    kLanguage, kBack, kUpload, kDownload, kHubLogout, kControls
};

// The frame's place: body w0 x h0 under a tab header of height h1.
int32_t g_x0, g_y0, g_w0, g_h0, g_h1;

// Value pictures by resolution index and by language.
const int32_t kResolutionParts[3] = {14, 15, 13};
// Indexed by Config_nLangType, which the arrows and STATE_EnterConfig keep within the six entries.
const int32_t kLanguageParts[kLanguages] = {20, 19, 16, 21, 17, 18};

// Width and Height give 0 for a missing part, so the layout arithmetic in STATE_EnterConfig never
// reads through null.
const IMGLOC* Loc(int32_t part) { return IMGSYS_GetLoc(kUnit, part); }
int32_t Width(int32_t part) {
    const IMGLOC* loc = Loc(part);
    return loc != nullptr ? loc->w : 0;
}
int32_t Height(int32_t part) {
    const IMGLOC* loc = Loc(part);
    return loc != nullptr ? loc->h : 0;
}

// A part centred on (x, y).
void DrawCentred(int32_t part, int32_t x, int32_t y) {
    const IMGLOC* loc = Loc(part);
    if (loc == nullptr) return;
    GRPX_DrawPartEx(IMGSYS_GetGroup(kUnit), x - loc->w / 2, y - loc->h / 2, loc->sx, loc->sy, loc->w, loc->h, 0, 0, 0,
                    1, 0);
}

// A release counts only while isReleased is clear.
bool Released(int32_t event) { return event == UICONTROL_RELEASE && !isReleased; }
int32_t Language() { return static_cast<int32_t>(g_LangTypeInfo); }

// The frame's control is added first, so everything else is drawn over it. The header pictures
// differ by tab (parts 1, 4, 5 for settings; 2, 3, 6 for data), and the body, part 0, sits g_h1
// below the header.
void Config_DrawFrame(UICONTROL*) {
    SGL_Texture* unit = IMGSYS_GetGroup(kUnit);
    const bool settings = Config_IsState(0) == 1;
    GRPX_DrawPart(unit, g_x0, g_y0, Loc(settings ? 1 : 2), 0, 1, 0);
    GRPX_DrawPart(unit, g_x0, g_y0 + g_h1, Loc(0), 0, 1, 0);
    GRPX_DrawPart(unit, g_x0, g_y0, Loc(settings ? 4 : 3), 0, 1, 0);
    GRPX_DrawPart(unit, g_x0, g_y0, Loc(settings ? 5 : 6), 0, 1, 0);
}

// The settings tab selects 0 and the data tab selects 1.
void TabEvent(UICONTROL* c, int32_t event) {
    if (Released(event)) Config_SetTapState(c->nExtra == kSettingsTab ? 0 : 1);
}

// Arrows show only on the settings tab: parts 9 and 10 for previous, 11 and 12 for next.
void DrawArrow(UICONTROL* c) {
    if (!Config_IsState(0)) return;
    const bool previous = c->nExtra == kPrevResolution || c->nExtra == kPrevLanguage;
    UICONTROL_DrawDefault(c, kUnit, previous ? 9 : 11, previous ? 10 : 12);
}

void ArrowEvent(UICONTROL* c, int32_t event) {
    // The arrows stay in the list on the data tab, so the tab check stops hidden arrows from
    // reacting.
    if (!Released(event) || !Config_IsState(0)) return;
    switch (c->nExtra) {
    case kPrevResolution:
        // Adding 2 mod 3 steps back one with wrap-around: index 0 becomes 2.
        OriginalDisplay_ConfigInfo((Config_DisplayInfo.nIndex + 2) % 3, &Config_DisplayInfo);
        break;
    case kNextResolution:
        OriginalDisplay_ConfigInfo((Config_DisplayInfo.nIndex + 1) % 3, &Config_DisplayInfo);
        break;
    case kPrevLanguage:
        // The language wraps between 0 and 5 in both directions.
        Config_nLangType = Config_nLangType <= 0 ? kLanguages - 1 : Config_nLangType - 1;
        break;
    case kNextLanguage:
        Config_nLangType = Config_nLangType >= kLanguages - 1 ? 0 : Config_nLangType + 1;
        break;
    default: break;
    }
}

// The value's caption over its plate, and the value in the plate.
void DrawValue(UICONTROL* c, int32_t caption, int32_t value) {
    // The caption sits 45 above the control's y and the plate 22 above it. The value is centred on
    // the plate's middle.
    if (!Config_IsState(0)) return;
    SGL_Texture* unit = IMGSYS_GetGroup(kUnit);
    GRPX_DrawPart(unit, c->x, c->y - 45, Loc(caption), 2, 1, 0);
    GRPX_DrawPart(unit, c->x, c->y - 22, Loc(32), 2, 1, 0);
    DrawCentred(value, c->x, c->y - 22 + Height(32) / 2);
}

// The modulo keeps a stray index inside the three-entry table.
void Config_DrawResolution(UICONTROL* c) { DrawValue(c, 30, kResolutionParts[Config_DisplayInfo.nIndex % 3]); }

void Config_DrawLanguage(UICONTROL* c) {
    const int32_t n = Config_nLangType >= 0 && Config_nLangType < kLanguages ? Config_nLangType : 0;
    DrawValue(c, 31, kLanguageParts[n]);
}

void DrawBack(UICONTROL* c) { UICONTROL_DrawDefault(c, kUnit, 7, 8); }

void DrawDataButton(UICONTROL* c) {
    // The data buttons show only on the data tab: plate 33/34, labelled 26/27 for upload or 28/29
    // for download.
    if (!Config_IsState(1)) return;
    const bool pressed = c->nState == 1;
    const bool upload = c->nExtra == kUpload;
    DrawCentred(pressed ? 34 : 33, c->x, c->y);
    DrawCentred(upload ? (pressed ? 27 : 26) : (pressed ? 29 : 28), c->x, c->y);
}

void DrawHubLogout(UICONTROL* c) {
    if (isAuthUser() == 1) DrawCentred(35, c->x, c->y);
}

// A row of TEXTDATABASE with the hub user id and the device name filled in.
void AskWithUserAndDevice(int32_t row, POPUPMSG_Callback yes) {
    // Fills the row's format with the user id and device name; a missing row formats as an empty
    // string.
    char userId[128] = {};
    RZ_hlpGetAppProperty(kHubIdProperty, userId, sizeof userId, "");
    char device[16] = {};
    GetDeviceName(device);
    const UTIL_FORMATARG args[2] = {UTIL_TextArg(userId), UTIL_TextArg(device)};
    const char* format = UI_GetTableText(EXCELDATA_TEXTDATABASE, row);
    char text[512];
    UTIL_FormatArgs(text, sizeof text, format != nullptr ? format : "", args, 2);
    POPUPMSG_CreateYesNO(text, 1, POPUPMSG_DISPLAY_PLAIN, yes, nullptr, 0);
}

void ShowLocalised(const char* key, int32_t displayType) {
    POPUPMSG_CreateOK(GetCharStringFromPlist("config", key, Language()), 0, displayType, nullptr, 0);
}

}  // namespace

void Config_SetTapState(int32_t tab) { Config_TapState = tab; }
int32_t Config_GetTapState() { return Config_TapState; }
int32_t Config_IsState(int32_t tab) { return Config_TapState == tab ? 1 : 0; }

int32_t STATE_EnterConfig() {
    // The unit is loaded first because the layout below reads part sizes from it.
    IMGSYS_UnitLoad(kUnit);
    Config_DisplayInfo = OriginalDisplay_Info;
    // A current language past the six entries starts the picker at 0.
    Config_nLangType = Language() < kLanguages ? Language() : 0;
    Config_SetTapState(0);
    g_w0 = Width(0);
    g_h0 = Height(0);
    g_h1 = Height(1);
    // Centres the frame on 480x320. With a body of 400x200 and a header 40 high, g_x0 = 40, g_y0 =
    // 40, c = 240, and the tabs are centred at x 140 and 340 with tabY 55.
    g_x0 = (kW - g_w0) / 2;
    g_y0 = (kH - (g_h0 + g_h1)) / 2;
    const int32_t c = g_x0 + g_w0 / 2;
    const int32_t tabY = g_y0 + g_h1 / 2 - 5, tabW = g_w0 / 2, tabH = g_h1 / 2 + 10;
    UICONTROLLIST_Create(&UI_listControl, kControls);
    MENUSTATEUTIL_AddControl(kFrame, g_x0, g_y0, 0, 0, Config_DrawFrame, nullptr);
    MENUSTATEUTIL_AddControl(kSettingsTab, g_x0 + g_w0 / 4, tabY, tabW, tabH, nullptr, TabEvent);
    MENUSTATEUTIL_AddControl(kDataTab, g_x0 + g_w0 / 2 + g_w0 / 4, tabY, tabW, tabH, nullptr, TabEvent);
    // The value plates first, so that the arrows beside them are drawn over their ends.
    MENUSTATEUTIL_AddControl(kResolution, c, g_y0 + 100, 0, 0, Config_DrawResolution, nullptr);
    // Each arrow sits 63 to the side of its plate's centre.
    MENUSTATEUTIL_AddControl(kPrevResolution, c - 63, g_y0 + 100, 50, 50, DrawArrow, ArrowEvent);
    MENUSTATEUTIL_AddControl(kNextResolution, c + 63, g_y0 + 100, 50, 50, DrawArrow, ArrowEvent);
    MENUSTATEUTIL_AddControl(kLanguage, c, g_y0 + 192, 0, 0, Config_DrawLanguage, nullptr);
    MENUSTATEUTIL_AddControl(kPrevLanguage, c - 63, g_y0 + 192, 50, 50, DrawArrow, ArrowEvent);
    MENUSTATEUTIL_AddControl(kNextLanguage, c + 63, g_y0 + 192, 50, 50, DrawArrow, ArrowEvent);
    // The back button goes in the top right corner.
    MENUSTATEUTIL_AddControl(kBack, kW - 24, 24, 50, 50, DrawBack, Config_EventCancel);
    const int32_t w33 = Width(33), h33 = Height(33);
    MENUSTATEUTIL_AddControl(kUpload, c, g_y0 + 62 + h33 / 2, w33, h33, DrawDataButton, Config_EventSaveUpload);
    MENUSTATEUTIL_AddControl(kDownload, c, g_y0 + 146 + h33 / 2, w33, h33, DrawDataButton, Config_EventSaveDownload);
    // The logout control is flush with the right edge, below the download button.
    MENUSTATEUTIL_AddControl(kHubLogout, kW - Width(35) / 2, g_y0 + 186 + Height(35) / 2, Width(35), Height(35), DrawHubLogout,
               Config_EventHubLogout);
    isReleased = 0;
    uiControlCursor = nullptr;
    NRV_HubSetRestoreComplete(100);
    return 0;
}

int32_t STATE_ExitConfig() {
    UICONTROLLIST_Destroy(&UI_listControl);
    IMGSYS_UnitUnload(kUnit);
    NRV_HubSetRestoreComplete(100);
    return 0;
}

int32_t STATE_ProcessConfig() {
    GRPX_Start();
    DrawTitleBackground();
    GRPX_FillRect(0, 0, kW, kH, 0x80000000u);
    UICONTROLLIST_Draw(&UI_listControl, 0);
    // The open box is drawn after the controls, so it covers them.
    if (POPUPMSG_bOn & 1) POPUPMSG_Draw();
    GRPX_End();
    return 0;
}

int32_t STATE_PressKeyConfig(int32_t key) {
    // Keys go only to an open box.
    if (POPUPMSG_bOn & 1) POPUPMSG_PressKey(key);
    return 0;
}

void Config_EventCancel(UICONTROL*, int32_t event) {
    if (!Released(event)) return;
    // The language takes effect at once. A changed resolution asks first: Yes goes to
    // Config_ConfirmApply, and No (no callback) leaves the screen open.
    GMAELOADER_SetLanguage(Config_nLangType);
    if (Config_DisplayInfo.nIndex != OriginalDisplay_Info.nIndex) {
        POPUPMSG_CreateYesNO(UI_GetTableText(EXCELDATA_SYMBOLBASE, kSymbolApplyResolution), 0, POPUPMSG_DISPLAY_PLAIN,
                             Config_ConfirmApply, nullptr, 0);
        return;
    }
    STATE_Set(STATE_MENU);
}

void Config_ConfirmApply(uint64_t) {
    // Commits the chosen index, writes init.dat, then quits. The quit happens even when the write
    // fails; the failure is only logged.
    OriginalDisplay_ConfigInfo(Config_DisplayInfo.nIndex, &OriginalDisplay_Info);
    if (!InitInfo_Save()) RZ_knlPrintk("[%s %s:%d] %s\n", "state_config", __func__, __LINE__, "init.dat not written");
    RZ_knlExit(0);
}

void Config_EventSaveUpload(UICONTROL*, int32_t event) {
    // Needs a login and at least one slot file before asking.
    if (!Released(event) || !Config_IsState(1)) return;
    if (isAuthUser() != 1) {
        ShowLocalised("NEED_LOGIN_FOR_SAVE", POPUPMSG_DISPLAY_PLAIN);
    } else if (SAVE_CheckFile() == 1) {
        AskWithUserAndDevice(kTextUpload, Config_SaveDataUploadConfirm);
    } else {
        POPUPMSG_CreateOKFromTextData(kTextNoSave, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
    }
}

void Config_SaveDataUploadConfirm(uint64_t) {
    // A road under way holds the one merged image: this one is not started.
    if (HubCloudSave_IsBusy()) {
        POPUPMSG_CreateOKFromTextData(kTextSendFailed, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
        return;
    }
    SAVE_MergeDatInit();
    // Both steps must succeed for the blob to go on. A merge failure or a server check that does
    // not start both fall through to the release below.
    if (SAVE_Merge() == 1 && NRVHubSaveDataCheckExistFromServer(0) == 1) return;
    // Nothing will send the blob: it is let go here.
    SAVE_MergeDataDelete();
    POPUPMSG_CreateOKFromTextData(kTextSendFailed, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
}

void Config_EventSaveDownload(UICONTROL*, int32_t event) {
    if (!Released(event) || !Config_IsState(1)) return;
    if (isAuthUser() == 1) {
        AskWithUserAndDevice(kTextDownload, Config_SaveDataDownloadConfirm);
    } else {
        ShowLocalised("NEED_LOGIN_FOR_LOAD", POPUPMSG_DISPLAY_PLAIN);
    }
}

void Config_SaveDataDownloadConfirm(uint64_t) {
    if (HubCloudSave_IsBusy()) {
        POPUPMSG_CreateOKFromTextData(kTextSendFailed, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
        return;
    }
    // Clears the merge state before the server request.
    SAVE_MergeDatInit();
    if (NRVHubSaveDataCheckExistFromServer(1) == 1) return;
    POPUPMSG_CreateOKFromTextData(kTextSendFailed, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
}

void Config_EventHubLogout(UICONTROL*, int32_t event) {
    // Only a logged-in user is asked; Yes runs onHubLogout.
    if (!Released(event) || isAuthUser() != 1) return;
    POPUPMSG_CreateYesNO(GetCharStringFromPlist("config", "ALERT_LOGOUT", Language()), 0, POPUPMSG_DISPLAY_WIDE,
                         onHubLogout, nullptr, 0);
}
