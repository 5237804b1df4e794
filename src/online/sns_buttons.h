// The main menu's social-network buttons: two service buttons and a pulsing "like" button drawn
// from one sheet, the exchange state their presses start on the platform's social-network
// interface, and the like flag file that keeps the like button away once the game was liked.
#pragma once
#include <cstdint>

struct SGL_Texture;

enum {
    SNS_BUTTON_COUNT = 3,
    SNS_LOCATION_COUNT = 7,
    SNS_PROPERTY_SIZE = 3352,
    SNS_ALERT_LIKED = 0,
    SNS_ALERT_ALREADY = 1,
};

// A button: shown (0 hidden, 1 shown), x, y, sheet x, sheet y, width, height.
struct SNSDATA {
    int32_t nShow;
    int32_t nX;
    int32_t nY;
    int32_t nSheetX;
    int32_t nSheetY;
    int32_t nWidth;
    int32_t nHeight;
};
// A sheet location: sheet x, sheet y, width, height, origin x, origin y.
struct SNSIMGLOC {
    int32_t sx, sy, w, h, ox, oy;
};

extern SNSDATA gSNSData[SNS_BUTTON_COUNT];
extern const SNSIMGLOC SNS_ImgLoc[SNS_LOCATION_COUNT];
extern uint8_t gSNSShow;           // the buttons are shown
extern SGL_Texture* pSNSImage;     // the loaded sheet; null when none
extern int32_t sns_state;          // the exchange state
extern uint8_t fbValue[SNS_PROPERTY_SIZE];  // property blocks of services 0 and 1
extern uint8_t twValue[SNS_PROPERTY_SIZE];

// Sets up the module; the sheet loads only when the platform's interface starts.
void NRV_SNSCreate();
void NRV_SNSDestroy();
// Places button i (0 to 2) at the point and shows it.
void NRV_SNSSetButton(int32_t i, int32_t x, int32_t y);
void NRV_SNSSetStateButton(int32_t i, int32_t shown);
int32_t NRV_SNSGetStateButton(int32_t i);
void SetSNSState(int32_t state);
// Shows the buttons; hides them; whether they are shown.
void NRV_SNSStart();
void NRV_SNSEnd();
int32_t NRV_SNSStartON();
// Presses the first shown button under the point (edges included): 1, else 0. Buttons take
// touches only while their sheet is loaded, so undrawn buttons never hide the screen below.
int32_t NRV_SNSTouchEvent(int32_t x, int32_t y);
void NRV_SNSButtonPush(int32_t i);
void NRV_SNSDrawButton();
void NRV_SNSAlertPopup(int32_t kind);
// Writes the like flag file; 1 when it was written.
int32_t NRV_SNSFacebookLike_Save();
// 1 when the like flag file exists.
int32_t NRV_SNSFacebookLike_Check();
// The platform's event callback.
void snsCallback(int32_t event, intptr_t value1, intptr_t value2);
// Acts on sns_state.
void Catched();
void MakeSNSOrientation(int32_t orientation);
// Back to the state before NRV_SNSCreate, without unloading anything (tests).
void NRV_SNSReset();
