// The applet's entry points: launch and boot, the frame loop with its idle time-outs,
// touch routing, keys, pause, resume and destroy.
#pragma once
#include <cstdint>

#include "platform/RZ_kernel.h"

extern RZ_KnlTimer g_StartTimer;       // drives the boot steps
extern RZ_KnlTimer g_MainTimer;        // runs startClet once, then MainProcess every frame
extern int32_t g_StartCletCnt;         // boot ticks run so far
extern int8_t startClet_count;         // re-entry guard of startClet
extern uint8_t g_IsDestroyClet;        // set from the start of destroyClet
extern int32_t g_nPauseResumeFlag;     // 0 running, 1 paused
extern uint8_t gAppSleepInfo;          // the applet is asleep: frames are skipped
extern uint8_t gAppSleepInfoTouch;     // touches are ignored
extern uint64_t CHECKTIME_nCurrentTime;    // clock sampled at the start of the frame (ms)
extern uint64_t CHECKTIME_nLastInputTime;  // time of the last touch (ms)
extern uint32_t CHECKTIME_nUnitTick;       // frame after which the next idle check runs
extern uint32_t g_nGlobalFrame;            // frames run so far
extern uint32_t g_nGlobalCoolTimeCount;    // play frames since the game was started or resumed

// Entry functions called by the application shell.
int DelegateCall_startClet();
void handleCletEvent(uint32_t event, int32_t* point, int32_t unused);
void handleCletEvent_Key(uint32_t event, int32_t code);
void pauseClet();
void resumeClet();
void destroyClet();

// Timer callbacks.
void StartCletProcess(RZ_KnlTimer* timer, void* param);
void startClet(RZ_KnlTimer* timer, void* param);
void MainProcess(RZ_KnlTimer* timer, void* param);

void Main_SetEnterDestroyClet(int32_t flag);
int32_t Main_ChecKEnterDestroyClet();
// True when the current screen takes touches through its list of touch controls.
int32_t IsIfreeEvent();
int32_t handleCletEventTouch_State_GamePlay(uint32_t event, const int32_t* point);
int32_t handleCletEventTouch_State_GameMenu(uint32_t event, const int32_t* point);
int32_t handleCletEventTouch_State_GameStore(uint32_t event, const int32_t* point);
int32_t handleCletEventTouch_State_GameMixture(uint32_t event, const int32_t* point);
void ProcessPause(int32_t* flag);
void ProcessResume(int32_t* flag);
void ProcessSoundResume();

// Back to the state before launch: timers removed, counters and flags cleared (tests).
void Main_Reset();
