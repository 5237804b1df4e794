// Settings files of the Documents folder: environment.inf (sound flags and the virtual pad's
// layout), appinfo.dat (progress bytes), init.dat (screen resolution) and agree.dat (accepted
// terms); the display configurations, the frame period and the unique item ids.
#pragma once
#include <cstdint>

enum { APPINFO_ENV_SIZE = 114, APPINFO_VPAD_CONTROLS = 14 };

// The settings block stored as is in environment.inf: byte 0 flags (0x02 sound on, 0x04 read by
// the play keys), byte 1 unused, then per pad control k = 1..14 at 2 + 8 (k - 1): i16 x, i16 y,
// i16 transparency percent, i16 hit-area scale percent.
extern uint8_t envInfoData[APPINFO_ENV_SIZE];

// appinfo.dat: bit 0 cleared at every start, bit 2 the ending reached, bits 5..7 the last slot.
extern uint8_t APPINFO_nEtcInfo;
extern uint8_t APPINFO_bSMSApprove;  // 0 or 1
extern uint16_t APPINFO_nTimer;      // frame period in ms

// Unique item ids: user code in bits 32..63, index in 22..31, minutes since 15 June 2009 in 0..21.
extern uint32_t ITEMUID_nUserCode;
extern uint32_t ITEMUID_nTime;
extern int16_t ITEMUID_nIndex;

// The option block read by the option getters; nothing writes it.
extern uint8_t g_sEnv[8];

// The logical screen configuration chosen by the resolution setting.
struct ORIGINALDISPLAY_INFO {
    uint8_t nIndex;    // resolution index 0..2
    uint16_t nWidth;   // software frame-buffer size
    uint16_t nHeight;
    float fScaleX;     // stretch of the frame buffer over the 480x320 screen
    float fScaleY;
};
extern ORIGINALDISPLAY_INFO OriginalDisplay_Info;

// Start-up of the settings (boot step 4): item ids, appinfo.dat, environment.inf and the frame
// period; false when appinfo.dat can be neither read nor written.
bool APPINFO_Initialize();
void APPINFO_SetTimer(uint32_t ms);
bool APPINFO_Load();
bool APPINFO_Save();
// Derives ITEMUID_nUserCode from the device's phone-number text.
void APPINFO_SetItemUserCode();
// A new unique item id.
uint64_t APPINFO_AllocateItemUID();
// The current item id.
uint64_t APPINFO_GetItemUID();
int32_t APPINFO_GetVibration();
bool APPINFO_GetGraphicValue(uint32_t mask);
bool APPINFO_GetShadow();
bool APPINFO_GetWeather();
bool APPINFO_GetCriticalEffect();
// The key layout of the settings (0, the first layout).
int32_t APPINFO_GetKeyType();

// environment.inf.
bool WriteEnvInfoAtFile();
bool ReadEnvInfoFromFile();
// The defaults: flags 0x06 and the default pad layout in the block and the live controls.
void InitEnvInfo();
// Default pad layout: mode 0 into the live controls, 1 into the block, 2 into both.
void InitEnvInfoVPad(uint32_t mode);
// The live controls' layout into the block.
void SaveEnvInfoVPad();
// The block's layout onto the live controls.
void LoadEnvInfoVPad();

// init.dat: loaded, or the device's default resolution set and saved; true on success.
bool InitInfo_Initialize();
bool InitInfo_Load();
bool InitInfo_Save();
// Fills the record from the device's table; an index outside 0..2 takes the device's default.
void OriginalDisplay_ConfigInfo(int32_t index, ORIGINALDISPLAY_INFO* info);

// 1 when agree.dat exists (the terms were accepted on an earlier launch), else 0.
int32_t GMAELOADER_DownLoadCheck();
// Writes the 3 version bytes of the accepted terms into agree.dat.
void SetDataToVersion(const uint8_t* version);

// Everything back to its state at process start (tests).
void APPINFO_Reset();
