// Sound and vibration of the flat platform layer, over the sound manager of theApp. Every call
// answers a platform code; a sound is looked up first among the effects, then the streams.
#pragma once
#include <cstdint>

#include "platform/SoundManager.h"

// Adds a sound of the name (a stream when streaming is non-zero, else an effect) and writes
// its handle, 0 on failure; without a name: 0 and -9. The callback is kept and never called.
int32_t RZ_mdaSoundCreate(uint64_t* handle, const char* name, RZ_MdaSoundCallback callback, void* param,
                          int32_t streaming);
// Removes the sound; 0 also for a handle that names none, -9 for handle 0.
int32_t RZ_mdaSoundDestroy(uint64_t handle);
int32_t RZ_mdaSoundPrepare(uint64_t handle);
// Plays the sound, which becomes the current sound of its kind.
int32_t RZ_mdaSoundPlay(uint64_t handle, int32_t loop);
// Stops the sound's last started instance; -9 when it is not playing.
int32_t RZ_mdaSoundStop(uint64_t handle);
// Sets the volume of the sound's last started instance, the percent clamped to 0..100.
int32_t RZ_mdaSoundSetVolume(uint64_t handle, int32_t percent);
// Vibrates once when the duration is at least 1; always 0.
int32_t RZ_mdaVibrator(int32_t unused, int32_t duration);
// The sound manager of the running platform layer, or null.
SoundManager* RZ_mdaSoundManager();
