#include "online/sns_buttons.h"

#include <cstring>
#include <string>

#include "engine/i_file.h"
#include "engine/main.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "graphics/w_Graphic.h"
#include "host/host_alert.h"
#include "host/host_settings.h"
#include "platform/RZ_helper.h"
#include "shell/w_Extend.h"

SNSDATA gSNSData[SNS_BUTTON_COUNT];
const SNSIMGLOC SNS_ImgLoc[SNS_LOCATION_COUNT] = {
    {2, 49, 35, 35, 0, 0},  {2, 11, 35, 35, 0, 0}, {40, 49, 35, 35, 0, 0}, {40, 11, 35, 35, 0, 0},
    {78, 2, 48, 79, 0, 0}, {78, 56, 39, 25, 0, 0}, {78, 2, 48, 51, 0, 0},
};
uint8_t gSNSShow = 1;
SGL_Texture* pSNSImage;
int32_t sns_state;
uint8_t fbValue[SNS_PROPERTY_SIZE];
uint8_t twValue[SNS_PROPERTY_SIZE];

namespace {

constexpr const char* kSheet = "sns.png";
constexpr const char* kLikeFile = "fblink.Info";
constexpr const char* kTitle = "Velmar";
constexpr const char* kRedirectPath = "/redirect/r.nrv?g=403";
constexpr int32_t kService0 = 0, kService1 = 1;
constexpr int32_t kPropertyOrientation = 2;
constexpr int32_t kLikeLowerOffset = 51;
// Sheet location of each button's own rectangle.
constexpr int32_t kButtonLocation[SNS_BUTTON_COUNT] = {0, 1, 4};

void ShellEvent(int32_t event) { Extend_handleEvent(event, 0); }

std::string FanPageLink() {
    const std::string& host = host::setting(host::kSettingRedirectServer);
    return host.empty() ? std::string() : host + kRedirectPath;
}

void LikeFanPage() {
    const std::string link = FanPageLink();
    const int32_t r = RZ_snsLikeFanPageForLocale(kService0, kTitle, link.c_str());
    ShellEvent(r != 0 ? 2 : 1);
}

void DrawLocation(int32_t location, int32_t x, int32_t y, int32_t transparency) {
    const SNSIMGLOC& l = SNS_ImgLoc[location];
    GRPX_DrawPartEx(pSNSImage, x, y, l.sx, l.sy, l.w, l.h, l.ox, l.oy, 0, 1, transparency);
}

void PutOrientation(uint8_t* block, int32_t code) {
    const uint32_t v = static_cast<uint32_t>(code);
    // The second 32-bit field, in memory order.
    std::memcpy(block + 4, &v, sizeof v);
}

}  // namespace

void NRV_SNSReset() {
    for (SNSDATA& d : gSNSData) d = SNSDATA{};
    gSNSShow = 1;
    pSNSImage = nullptr;
    sns_state = 0;
    std::memset(fbValue, 0, sizeof fbValue);
    std::memset(twValue, 0, sizeof twValue);
}

void NRV_SNSCreate() {
    const std::string& key = host::setting(host::kSettingSnsAppKey);
    const std::string& secret = host::setting(host::kSettingSnsAppSecret);
    if (RZ_snsInitialize(kService0, snsCallback, key.c_str(), secret.c_str()) != 0) return;
    if (pSNSImage != nullptr) GRPX_UnLoadImage(pSNSImage);
    pSNSImage = GRPX_LoadImage(kSheet);
    MakeSNSOrientation(1);  // orientation code 2
    for (SNSDATA& d : gSNSData) {
        d = SNSDATA{};
        d.nX = -1;
        d.nY = -1;
    }
    sns_state = 1;
    gSNSShow = 0;
}

void NRV_SNSDestroy() {
    RZ_snsUninitialize(kService0);
    if (pSNSImage != nullptr) {
        GRPX_UnLoadImage(pSNSImage);
        pSNSImage = nullptr;
    }
}

void NRV_SNSSetButton(int32_t i, int32_t x, int32_t y) {
    if (i < 0 || i >= SNS_BUTTON_COUNT) return;
    const SNSIMGLOC& l = SNS_ImgLoc[kButtonLocation[i]];
    gSNSData[i] = SNSDATA{1, x, y, l.sx, l.sy, l.w, l.h};
}

void NRV_SNSSetStateButton(int32_t i, int32_t shown) {
    if (i >= 0 && i < SNS_BUTTON_COUNT) gSNSData[i].nShow = shown;
}

int32_t NRV_SNSGetStateButton(int32_t i) { return i >= 0 && i < SNS_BUTTON_COUNT ? gSNSData[i].nShow : 0; }

void SetSNSState(int32_t state) { sns_state = state; }

void NRV_SNSStart() { gSNSShow = 1; }
void NRV_SNSEnd() { gSNSShow = 0; }
int32_t NRV_SNSStartON() { return gSNSShow; }

int32_t NRV_SNSTouchEvent(int32_t x, int32_t y) {
    if (!gSNSShow || pSNSImage == nullptr) return 0;
    for (int32_t i = 0; i < SNS_BUTTON_COUNT; ++i) {
        const SNSDATA& d = gSNSData[i];
        if (d.nShow != 1) continue;
        if (x >= d.nX && x <= d.nX + d.nWidth && y >= d.nY && y <= d.nY + d.nHeight) {
            NRV_SNSButtonPush(i);
            return 1;
        }
    }
    return 0;
}

void NRV_SNSButtonPush(int32_t i) {
    static constexpr int32_t kState[SNS_BUTTON_COUNT] = {4, 15, 12};
    if (i < 0 || i >= SNS_BUTTON_COUNT) return;
    sns_state = kState[i];
    Catched();
}

void NRV_SNSDrawButton() {
    if (!gSNSShow || pSNSImage == nullptr) return;
    for (int32_t i = 0; i < SNS_BUTTON_COUNT; ++i) {
        const SNSDATA& d = gSNSData[i];
        if (d.nShow != 1) continue;
        if (i == 0) {
            DrawLocation(RZ_snsIsConnected(kService0) == 1 ? 2 : 0, d.nX, d.nY, 0);
        } else if (i == 1) {
            DrawLocation(RZ_snsIsConnected(kService1) == 1 ? 3 : 1, d.nX, d.nY, 0);
        } else {
            const int32_t f = static_cast<int32_t>(g_nGlobalFrame % 32);
            const int32_t transparency = f < 16 ? 6 * f : 100 - 6 * (f - 16);
            DrawLocation(6, d.nX, d.nY, transparency);
            DrawLocation(5, d.nX, d.nY + kLikeLowerOffset, 0);
        }
    }
}

void NRV_SNSAlertPopup(int32_t kind) {
    const char* title;
    const char* message;
    if (kind == SNS_ALERT_LIKED) {
        title = "Title_LikeSuccess";
        message = "Message_LikeSuccess";
    } else if (kind == SNS_ALERT_ALREADY) {
        title = "Title_LikeAlready";
        message = "Message_LikeAlready";
    } else {
        return;
    }
    const int32_t language = static_cast<int32_t>(Extend_GetConfigLanguage());
    host::alert_show(GetStringFromPlist("SNS", title, language), GetStringFromPlist("SNS", message, language), {"OK"});
}

int32_t NRV_SNSFacebookLike_Save() {
    const uint8_t liked = 1;
    return FILE_Replace(kLikeFile, &liked, 1) ? 1 : 0;
}

int32_t NRV_SNSFacebookLike_Check() { return FILE_IsExist(kLikeFile) ? 1 : 0; }

void snsCallback(int32_t event, intptr_t, intptr_t) {
    switch (event) {
    case -3: case -2: case -1: case 1: case 2: case 6: case 9: case 10:
        sns_state = 1;
        Catched();
        return;
    case 0:
        sns_state = sns_state == 3 ? 4 : sns_state == 12 ? 11 : 1;
        Catched();
        return;
    case 3:
        Catched();
        return;
    case 5:
        sns_state = sns_state == 14 ? 15 : 1;
        Catched();
        return;
    case 15:
    case 16:
        sns_state = 1;
        NRV_SNSFacebookLike_Save();
        NRV_SNSSetStateButton(2, 0);
        NRV_SNSAlertPopup(event == 15 ? SNS_ALERT_LIKED : SNS_ALERT_ALREADY);
        RZ_snsLogout(kService0);
        Catched();
        return;
    default:
        return;
    }
}

void Catched() {
    switch (sns_state) {
    case 1:
        ShellEvent(2);
        return;
    case 10:
        RZ_snsLogout(kService0);
        ShellEvent(2);
        return;
    case 11:
        MakeSNSOrientation(SGL_GetScreenOrientation());
        LikeFanPage();
        return;
    case 12:
        MakeSNSOrientation(SGL_GetScreenOrientation());
        if (RZ_snsIsConnected(kService0) == 1) {
            LikeFanPage();
        } else {
            ShellEvent(RZ_snsLogin(kService0) != 0 ? 2 : 1);
        }
        return;
    default:
        return;
    }
}

void MakeSNSOrientation(int32_t orientation) {
    static constexpr int32_t kCode[4] = {0, 2, 1, 3};
    const int32_t code = orientation >= 0 && orientation < 4 ? kCode[orientation] : 0;
    PutOrientation(fbValue, code);
    PutOrientation(twValue, code);
    RZ_snsSetProperty(kService0, kPropertyOrientation, fbValue);
    RZ_snsSetProperty(kService1, kPropertyOrientation, twValue);
}
