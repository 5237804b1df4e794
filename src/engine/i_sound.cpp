// Least form until this module lands.
#include "engine/i_sound.h"

#include "host/host_trace.h"

void SOUNDSYSTEM_Process() {}
void SOUNDSYSTEM_StopAll() { host::trace("SOUNDSYSTEM_StopAll"); }
void SOUNDSYSTEM_Destroy() {}
void SOUNDSYSTEM_RestoreKeyTone() {}
void SOUNDSYSTEM_PlayBGM_IPHONE(int32_t row) { host::trace("SOUNDSYSTEM_PlayBGM_IPHONE", row); }
void SOUNDSYSTEM_PlayBGM_Ambient(int32_t row) { host::trace("SOUNDSYSTEM_PlayBGM_Ambient", row); }
void SOUNDSYSTEM_Create() {}
void SOUNDSYSTEM_Play(int32_t id) { host::trace("SOUNDSYSTEM_Play", id); }
void SOUNDSYSTEM_StopBGM() { host::trace("SOUNDSYSTEM_StopBGM"); }
void SOUNDSYSTEM_StopAmbient() { host::trace("SOUNDSYSTEM_StopAmbient"); }
