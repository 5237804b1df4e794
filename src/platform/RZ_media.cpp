/*
 * Bridges the handle-based sound calls to theApp's sound manager: a handle is the manager's 32-bit
 * key carried in 64 bits, looked up first among the effects and then among the streams. Play and
 * stop also tell the manager which sound is now current for its kind. Every sound-system result
 * passes through RZ_mdaGetErrorFromSoundSystemError before it is returned.
 */
#include "platform/RZ_media.h"

#include "host/host_sound.h"
#include "platform/RZ_kernel.h"
#include "shell/ApplicationHelper.h"

namespace {

// The system sound played as the vibration.
constexpr uint32_t kVibrationSound = 4095;

// The sound of the handle and whether it is a stream; null when neither map holds it.
Sound* FindSound(SoundManager* manager, uint64_t handle, bool* streaming) {
    // Keys are 32-bit, so 0 and handles above UINT32_MAX never name a sound.
    if (manager == nullptr || handle == 0 || handle > UINT32_MAX) return nullptr;
    uint32_t key = static_cast<uint32_t>(handle);
    // Effects are searched first, so a key held in both maps resolves to the effect.
    if (Sound* s = manager->find(key, false)) {
        *streaming = false;
        return s;
    }
    if (Sound* s = manager->find(key, true)) {
        *streaming = true;
        return s;
    }
    return nullptr;
}

}  // namespace

SoundManager* RZ_mdaSoundManager() { return theApp ? theApp->soundManager() : nullptr; }

int32_t RZ_mdaSoundCreate(uint64_t* handle, const char* name, RZ_MdaSoundCallback callback, void* param,
                          int32_t streaming) {
    if (handle == nullptr || name == nullptr) {
        // The handle is zeroed so a failed call never leaves a stale value behind.
        if (handle != nullptr) *handle = 0;
        return RZ_ERR_BAD_PARAM;
    }
    SoundManager* manager = RZ_mdaSoundManager();
    if (manager == nullptr) {
        *handle = 0;
        return RZ_ERR_BAD_PARAM;
    }
    // add reports through code; the mapped code is returned even when a handle was written.
    int32_t code = SND_OK;
    *handle = manager->add(name, callback, param, streaming != 0, &code);
    return RZ_mdaGetErrorFromSoundSystemError(code);
}

int32_t RZ_mdaSoundDestroy(uint64_t handle) {
    if (handle == 0) return RZ_ERR_BAD_PARAM;
    SoundManager* manager = RZ_mdaSoundManager();
    // With no manager or a handle beyond 32 bits there is nothing to remove, and that still counts
    // as success.
    if (manager == nullptr || handle > UINT32_MAX) return 0;
    // Removed from both maps, since the handle does not say which one holds it.
    manager->remove(static_cast<uint32_t>(handle), false);
    manager->remove(static_cast<uint32_t>(handle), true);
    return 0;
}

int32_t RZ_mdaSoundPrepare(uint64_t handle) {
    bool streaming = false;
    Sound* sound = FindSound(RZ_mdaSoundManager(), handle, &streaming);
    if (sound == nullptr) return RZ_ERR_BAD_PARAM;
    return RZ_mdaGetErrorFromSoundSystemError(sound->prepare());
}

int32_t RZ_mdaSoundPlay(uint64_t handle, int32_t loop) {
    SoundManager* manager = RZ_mdaSoundManager();
    // Play and set volume need a running manager; prepare and stop do not check it.
    if (handle == 0 || manager == nullptr || !manager->isRunning()) return RZ_ERR_BAD_PARAM;
    bool streaming = false;
    Sound* sound = FindSound(manager, handle, &streaming);
    if (sound == nullptr) return RZ_ERR_BAD_PARAM;
    int32_t result = sound->play(loop);
    // Only a sound that started becomes the current sound of its kind.
    if (result == SND_OK) manager->setPlay(sound, streaming);
    return RZ_mdaGetErrorFromSoundSystemError(result);
}

int32_t RZ_mdaSoundStop(uint64_t handle) {
    SoundManager* manager = RZ_mdaSoundManager();
    bool streaming = false;
    Sound* sound = FindSound(manager, handle, &streaming);
    if (sound == nullptr) return RZ_ERR_BAD_PARAM;
    int32_t result = sound->stop();
    // A successful stop leaves no current sound of that kind.
    if (result == SND_OK) manager->setPlay(nullptr, streaming);
    return RZ_mdaGetErrorFromSoundSystemError(result);
}

int32_t RZ_mdaSoundSetVolume(uint64_t handle, int32_t percent) {
    SoundManager* manager = RZ_mdaSoundManager();
    if (handle == 0 || manager == nullptr || !manager->isRunning()) return RZ_ERR_BAD_PARAM;
    bool streaming = false;
    Sound* sound = FindSound(manager, handle, &streaming);
    if (sound == nullptr) return RZ_ERR_BAD_PARAM;
    // Clamped: 150 becomes 100 and -5 becomes 0.
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    return RZ_mdaGetErrorFromSoundSystemError(sound->setVolume(percent));
}

int32_t RZ_mdaVibrator(int32_t, int32_t duration) {
    // The duration only decides whether to vibrate; its length is not used.
    if (duration >= 1) host::system_sound_play(kVibrationSound);
    return 0;
}
