// The engine's sound front end: the sound effects of the SOUNDEFFECTBASE rows, one background
// music of a SOUNDBGMBASE row at a time and one ambient effect at a time, as the sound option of
// the settings and the user's own music allow; and vibration.
#pragma once
#include <cstdint>

enum { SOUNDSYSTEM_EFFECT_COUNT = 168 };

extern uint64_t g_sndFx[SOUNDSYSTEM_EFFECT_COUNT];  // sound handle of each effect row, 0 when it failed
extern uint64_t g_sndBGM;          // handle of the current music (kept after a stop)
extern int64_t g_curBGMIndex;      // the music row that plays, -1 for none
extern int64_t g_sndBGMAmbient;    // the effect row that plays as the ambient, -1 for none
extern uint8_t SOUNDSYSTEM_bBGM;   // a music request recorded by SOUNDSYSTEM_SetBGM
extern uint8_t SOUNDSYSTEM_nBGMID;
extern uint8_t SOUNDSYSTEM_nWaitFrame;

// Creates the sounds of the effect rows (after the game data and the texts are loaded).
void SOUNDSYSTEM_Create();
// Stops and destroys the music; the effects stay.
void SOUNDSYSTEM_Destroy();
// Plays an effect row once at full volume, or at the volume, when sound is on.
void SOUNDSYSTEM_Play(int32_t row);
void SOUNDSYSTEM_PlayWithVolume(int32_t row, int32_t percent);
// Switches the background music to the row; the music that already plays is not restarted.
void SOUNDSYSTEM_PlayBGM_IPHONE(int32_t row);
// Plays the effect row as the ambient sound, in place of the one before.
void SOUNDSYSTEM_PlayBGM_Ambient(int32_t row);
// Starts the current map's music and ambient when sound is on, stops them when it is off.
void SOUNDSYSTEM_Play_BGM_AMBIENT_CURRENT();
void SOUNDSYSTEM_StopBGM();
void SOUNDSYSTEM_StopAmbient();
void SOUNDSYSTEM_StopAll();
// Records a music request (row and a delay in frames); nothing starts from it.
void SOUNDSYSTEM_SetBGM(int32_t row, int32_t frames);
// Hooks of the frame loop, the characters and destroyClet; they do nothing.
void SOUNDSYSTEM_Process();
void SOUNDSYSTEM_PlayReserved();
void SOUNDSYSTEM_RestoreKeyTone();
// Vibrates by the settings' vibration level times the strength.
void VIBRATION_Play(int32_t strength);
// Forgets every handle and request (tests); destroys nothing.
void SOUNDSYSTEM_Reset();
