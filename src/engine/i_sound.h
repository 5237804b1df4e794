// The engine's sound front end.
#pragma once
#include <cstdint>

// Runs every frame.
void SOUNDSYSTEM_Process();
void SOUNDSYSTEM_StopAll();
void SOUNDSYSTEM_Destroy();
void SOUNDSYSTEM_RestoreKeyTone();
// Switches the background music to the row.
void SOUNDSYSTEM_PlayBGM_IPHONE(int32_t row);
// Plays the ambient sound of the row.
void SOUNDSYSTEM_PlayBGM_Ambient(int32_t row);
// Makes the sound front end's tables (once, at loading).
void SOUNDSYSTEM_Create();
// Plays a sound effect at full volume.
void SOUNDSYSTEM_Play(int32_t id);
void SOUNDSYSTEM_StopBGM();
void SOUNDSYSTEM_StopAmbient();
