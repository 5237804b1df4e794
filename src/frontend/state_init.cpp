#include "frontend/state_init.h"

#include <cstring>

#include "account/ActiveUserModuleManager.h"
#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_gameloader.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/m_state.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "online/Network.h"
#include "online/sns_buttons.h"
#include "platform/RZ_kernel.h"
#include "shell/w_Extend.h"
#include "touch/ScrollObj.h"

uint8_t INITSTATE_nState;
int32_t INITSTATE_FrameCnt;
int32_t INITSTATE_LoadFrameCnt;

namespace {

// The step after which the boot frames wait for the terms, and the staged loader's last step.
constexpr int32_t kWaitStep = 12;
constexpr int32_t kLastLoadStep = 34;
// The loading image unit and the title background's unit.
constexpr int32_t kLoadingUnit = 7, kBackgroundUnit = 8;
constexpr const char* kFontFile = "font.fnt";

// Error screen: the message wrapped to this width and centred, "Memory error!" when there is no
// message buffer, and "OK" near the bottom, in white on black.
constexpr int32_t kMessageWidth = 146;
constexpr int32_t kLineHeight = 12;
constexpr size_t kMaxLines = 8;

#define INIT_LOG(text) RZ_knlPrintk("[%s %s:%d] %s\n", "state_init", __func__, __LINE__, text)

void Fail() { INITSTATE_nState = INITSTATE_ERROR; }

// Reports the bundle file and goes to the error screen.
void FailOn(const char* name) {
    GAMELOADER_ReportFile(name, true);
    Fail();
}

// Splits the text at spaces into lines no wider than the message width (a word that is wider
// stands alone); writes each line's start and length and returns the count.
size_t WrapLines(const char* text, uint32_t (*lines)[2]) {
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    size_t count = 0;
    uint32_t start = 0;
    while (start < length && count < kMaxLines) {
        while (start < length && text[start] == ' ') ++start;
        if (start >= length) break;
        uint32_t end = start, fit = 0;
        while (end < length) {
            uint32_t next = end;
            while (next < length && text[next] == ' ') ++next;
            while (next < length && text[next] != ' ') ++next;
            if (fit != 0 && FONT_GetSubStringWidth(text, start, next - start) > kMessageWidth) break;
            fit = end = next;
        }
        lines[count][0] = start;
        lines[count][1] = end - start;
        ++count;
        start = end;
    }
    return count;
}

void DrawErrorScreen() {
    GRP_Clear(0, 0, 0);
    GRP_nColor = GRP_GetPixelFromRGB(255, 255, 255);
    const int32_t cx = GRP_nDisplayW / 2, cy = GRP_nDisplayH / 2;
    if (GAMELOADER_pText == nullptr) {
        GRP_DrawString("Memory error!", cx, cy - 40, GRP_ANCHOR_CENTER);
    } else {
        uint32_t lines[kMaxLines][2];
        const size_t count = WrapLines(GAMELOADER_pText, lines);
        int32_t y = cy - static_cast<int32_t>(count) * kLineHeight / 2;
        for (size_t i = 0; i < count; ++i, y += kLineHeight)
            GRP_DrawSubString(GAMELOADER_pText, lines[i][0], lines[i][1], cx, y, GRP_ANCHOR_CENTER);
    }
    GRP_DrawString("OK", cx, GRP_nDisplayH - 30, GRP_ANCHOR_CENTER);
    GRP_Flush();
}

// One boot frame; false when the step returns without counting.
bool BootStep() {
    switch (INITSTATE_LoadFrameCnt) {
    case 0:
        // The bitmap font, loaded before the state, draws every label and the error screen's
        // message: without it the message can only go to standard error.
        if (FONT_pFontData == nullptr) {
            FailOn(kFontFile);
            return false;
        }
        IMGSYS_UnitLoad(kLoadingUnit);
        if (IMGSYS_GetGroup(kBackgroundUnit) == nullptr) {
            FailOn(gImgUIFileName[kBackgroundUnit]);
            return false;
        }
        if (IMGSYS_GetGroup(kLoadingUnit) == nullptr) {
            FailOn(gImgUIFileName[kLoadingUnit]);
            return false;
        }
        break;
    case 1:
        if (GMAELOADER_DownLoadCheck() == 0) Extend_DownloadCheck();
        break;
    case 3:
        GRPX_Init();
        ScrollObject_Initialize();
        break;
    case 4:
        if (!GMAELOADER_LanguageSetting()) {
            FailOn(MEMORYTEXT_GetFileName(-1));
            return false;
        }
        if (MEMORYTEXT_pData == nullptr) {
            FailOn(MEMORYTEXT_GetFileName(static_cast<int32_t>(g_LangTypeInfo)));
            return false;
        }
        break;
    case 5:
        if (!EXCELDATA_Create()) {
            FailOn("game.dat");
            return false;
        }
        GAMELOADER_bInstalled = 0;
        break;
    case 7:
        NRV_SNSCreate();
        break;
    case 10:
        Extend_RequestNotice();
        break;
    case 11:
        Network_Disonnect();
        if (!GAMELOADER_ProcessPreLoad()) {
            Fail();
            return false;
        }
        RZ_UserAgreeSetCallback(UserAgreeCallBack);
        RZ_ActiveUserSetCallback(ActiveUserCallBack);
        RZ_ActiveUserStart();
        return true;  // no loading frame
    default:
        if (INITSTATE_LoadFrameCnt >= kWaitStep) return false;  // waits for the terms
        break;
    }
    GAMELOADER_FlushProgress(nullptr, 0);
    return true;
}

}  // namespace

int32_t STATE_EnterInit() {
    INITSTATE_nState = INITSTATE_BOOT;
    INITSTATE_FrameCnt = 0;
    INITSTATE_LoadFrameCnt = 0;
    GAMELOADER_FlushProgress(nullptr, -1);
    return 0;
}

int32_t STATE_ExitInit() {
    // The bad files named stay named: whatever reads one again later in the run (a screen
    // loading its image unit, a map change reading map.dat) finds it already said.
    if (GAMELOADER_pText != nullptr) {
        MEM_Free(GAMELOADER_pText);
        GAMELOADER_pText = nullptr;
    }
    return 0;
}

int32_t STATE_ProcessInit() {
    switch (INITSTATE_nState) {
    case INITSTATE_BOOT:
        if (!BootStep()) return 0;
        break;
    case INITSTATE_INSTALL:
        if (!GAMELOADER_ProcessInstall()) {
            Fail();
            return 0;
        }
        GAMELOADER_FlushProgress(nullptr, 0);
        INITSTATE_LoadFrameCnt = 0;
        INITSTATE_nState = INITSTATE_LOAD;
        break;
    case INITSTATE_LOAD:
        if (GAMELOADER_ProcessLoad() == 0) {
            Fail();
            return 0;
        }
        if (INITSTATE_LoadFrameCnt == kLastLoadStep) {
            STATE_Set(STATE_TITLE);
            return 0;
        }
        break;
    default:
        DrawErrorScreen();
        return 0;
    }
    ++INITSTATE_FrameCnt;
    ++INITSTATE_LoadFrameCnt;
    return 0;
}

int32_t STATE_PressKeyInit(int32_t) { return 0; }

void INITSTATE_ShowError() {
    if (STATE_nState != STATE_INIT) STATE_Set(STATE_INIT);
    Fail();
}

void UserAgreeCallBack(int32_t result) {
    if (result != 0) {
        char line[48];
        RZ_knlSprintk(line, "USER_AGREE type: %d", static_cast<int>(result));
        INIT_LOG(line);
        return;
    }
    INIT_LOG("USER_AGREE_SUCCESS");
    // Only a wait for the terms moves on: an agreement reported again later must not start the
    // install and the loader a second time.
    if (STATE_nState != STATE_INIT || INITSTATE_nState != INITSTATE_BOOT) return;
    INITSTATE_nState = INITSTATE_INSTALL;
    INITSTATE_LoadFrameCnt = 0;
    GAMELOADER_FlushProgress(nullptr, 0);
}

// The identifier keys the player's save folder and scrambles the saves: it is never logged.
void ActiveUserCallBack(int32_t result) {
    if (result == 0) INIT_LOG("ACTIVE_USER_GETDID_SUCCESS");
    else if (result == 1) INIT_LOG("ACTIVE_USER_GETDID_FAIL");
}
