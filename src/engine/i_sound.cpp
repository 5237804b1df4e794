// Least form until this module lands.
#include "engine/i_sound.h"

void SOUNDSYSTEM_Process() {}
void SOUNDSYSTEM_StopAll() {}
void SOUNDSYSTEM_Destroy() {}
void SOUNDSYSTEM_RestoreKeyTone() {}
void SOUNDSYSTEM_PlayBGM_IPHONE(int32_t) {}
void SOUNDSYSTEM_PlayBGM_Ambient(int32_t) {}
