// Settings files: the options, the frame period and the settings the boot reads.
#pragma once
#include <cstdint>

extern uint16_t APPINFO_nTimer;   // frame period in ms
// Loads the settings and sets the frame period.
void APPINFO_Initialize();
// The key layout of the settings (always 0).
int32_t APPINFO_GetKeyType();
extern uint32_t ITEMUID_nUserCode;  // user code of the item unique ids (0)
extern uint32_t ITEMUID_nTime;      // minute of the last unique id
extern int16_t ITEMUID_nIndex;      // index of the last unique id within its minute, 0 to 1023
// A new unique item id: the user code in bits 32-63, the index in bits 22-31, the minutes since
// 15 June 2009 in bits 0-21.
uint64_t APPINFO_AllocateItemUID();
// The current unique item id.
uint64_t APPINFO_GetItemUID();
// 1 when agree.dat exists (the terms were accepted on an earlier launch), else 0.
int32_t GMAELOADER_DownLoadCheck();
