// The platform's sound manager and its sound and player classes. The manager keeps the sounds
// the engine created in two maps keyed by handle (effects and streams) and a player set that
// does the work; the player set the game configures, and the only one the manager starts, is
// the sound event system (FmodEventPlayers with FmodEventSound). The audio-player family
// (DefaultPlayers, DefaultSound) and the plain FmodSound stand beside it.
//
// Sound and player methods answer sound codes (SND_*), mapped to platform codes by
// RZ_mdaGetErrorFromSoundSystemError.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/host_audio_player.h"
#include "host/host_runloop.h"
#include "host/host_sound.h"
#include "platform/RZ_sync.h"
#include "platform/RZ_types.h"

enum {
    SND_OK = 0,
    SND_ERR_FAILED = -1,       // the underlying call failed
    SND_ERR_UNSUPPORTED = -2,  // not supported by this class
    SND_ERR_PARAM = -3,        // missing name or pointer, volume above 100
    SND_ERR_NO_TARGET = -4,    // no player or no event to act on
    SND_ERR_STATE = -5,        // already playing, not playing, already paused, not paused
    SND_ERR_MEMORY = -6,
    SND_ERR_NOT_FOUND = -7,    // sound file or event not found
};

// Stored with a sound and never called.
typedef void (*RZ_MdaSoundCallback)(uint32_t handle, int32_t event, void* param);

class SoundManager;

// A player set: the base does nothing of its own.
class Players {
public:
    virtual ~Players();
    // Stores the manager; 0 when the manager or the configuration is missing.
    virtual int32_t initialize(SoundManager* manager, const RZ_SoundConf* conf);
    virtual void uninitialize();
    virtual void soundSystemRun(int32_t run) {}
    SoundManager* manager() const { return manager_; }

protected:
    SoundManager* manager_ = nullptr;
};

// A pool of plain audio players, split into effect players and music players.
class DefaultPlayers : public Players {
public:
    DefaultPlayers();
    ~DefaultPlayers() override;
    int32_t initialize(SoundManager* manager, const RZ_SoundConf* conf) override;
    void uninitialize() override;
    // The first free player of the kind, taken out of its list; null when none.
    host::AudioPlayer* getPlayer(bool streaming);
    // Puts a player back into the free list of its kind and clears the caller's pointer: 1, or
    // 0 when there was none.
    int32_t releasePlayer(host::AudioPlayer** player, bool streaming);
    size_t freeCount(bool streaming) const { return streaming ? freeMusic_.size() : freeEffects_.size(); }

private:
    std::unique_ptr<Mutex> lock_;
    std::vector<std::unique_ptr<host::AudioPlayer>> all_;
    std::vector<host::AudioPlayer*> freeEffects_;
    std::vector<host::AudioPlayer*> freeMusic_;
};

class FmodPlayers : public Players {};

// The sound event system: its memory pool, the system, the project, the effect and music groups
// and the update timer.
class FmodEventPlayers : public Players {
public:
    ~FmodEventPlayers() override;
    int32_t initialize(SoundManager* manager, const RZ_SoundConf* conf) override;
    void uninitialize() override;
    host::SoundGroup* effects() const { return effects_; }
    host::SoundGroup* bgms() const { return bgms_; }
    host::SoundSystem* system() const { return system_; }

private:
    static void timerProc(host::LoopTimer* timer, void* self);
    int32_t fail(const std::string& why);
    // A "velmar:" line on standard error naming the audio driver that plays.
    void reportOutput() const;

    void* pool_ = nullptr;
    host::SoundSystem* system_ = nullptr;
    host::SoundProject* project_ = nullptr;
    host::SoundGroup* effects_ = nullptr;
    host::SoundGroup* bgms_ = nullptr;
    host::LoopTimer* timer_ = nullptr;
};

// The base of all sounds: every operation answers SND_ERR_UNSUPPORTED.
class Sound {
public:
    explicit Sound(Players* players = nullptr);
    virtual ~Sound();
    virtual int32_t create(const char* name, RZ_MdaSoundCallback callback, void* param, bool streaming);
    virtual int32_t destroy();
    virtual int32_t prepare();
    virtual int32_t play(int32_t loop);
    virtual int32_t pause();
    virtual int32_t resume();
    virtual int32_t stop();
    virtual int32_t getVolume(int32_t* percent);
    virtual int32_t setVolume(int32_t percent);
    bool isStreaming() const { return streaming_; }
    // Non-zero, and never given to another sound in this run.
    uint32_t handle() const { return handle_; }

protected:
    Players* players_;
    RZ_MdaSoundCallback callback_ = nullptr;
    void* param_ = nullptr;
    bool streaming_ = false;

private:
    uint32_t handle_;
};

// A sound over one plain audio player reading a WAV file of the bundle.
class DefaultSound : public Sound {
public:
    using Sound::Sound;
    ~DefaultSound() override;
    int32_t create(const char* name, RZ_MdaSoundCallback callback, void* param, bool streaming) override;
    int32_t destroy() override;
    int32_t prepare() override;
    int32_t play(int32_t loop) override;
    int32_t pause() override;
    int32_t resume() override;
    int32_t stop() override;
    int32_t getVolume(int32_t* percent) override;
    int32_t setVolume(int32_t percent) override;
    host::AudioPlayer* player() const { return player_.get(); }

private:
    std::unique_ptr<host::AudioPlayer> player_;
};

// A stub: create keeps the callback, every other operation succeeds and does nothing.
class FmodSound : public Sound {
public:
    using Sound::Sound;
    ~FmodSound() override;
    int32_t create(const char* name, RZ_MdaSoundCallback callback, void* param, bool streaming) override;
    int32_t destroy() override;
    int32_t prepare() override { return SND_OK; }
    int32_t play(int32_t) override { return SND_OK; }
    int32_t pause() override { return SND_OK; }
    int32_t resume() override { return SND_OK; }
    int32_t stop() override { return SND_OK; }
    int32_t getVolume(int32_t*) override { return SND_OK; }
    int32_t setVolume(int32_t) override { return SND_OK; }
};

// A sound event: an effect keeps its event's data loaded from creation and starts a new
// instance on every play; music loads when it starts.
class FmodEventSound : public Sound {
public:
    using Sound::Sound;
    ~FmodEventSound() override;
    int32_t create(const char* name, RZ_MdaSoundCallback callback, void* param, bool streaming) override;
    int32_t destroy() override;
    int32_t prepare() override { return SND_OK; }
    int32_t play(int32_t loop) override;
    int32_t pause() override;
    int32_t resume() override;
    int32_t stop() override;
    int32_t getVolume(int32_t* percent) override;
    int32_t setVolume(int32_t percent) override;
    host::SoundEvent currentEvent() const { return current_; }

private:
    host::SoundGroup* group() const;
    int32_t setPaused(bool paused);
    static host::SoundResult eventCallback(host::SoundEvent event, int32_t type, void* param1, void* param2,
                                           void* user);

    host::SoundEvent preloaded_ = 0;
    host::SoundEvent current_ = 0;
    std::string name_;
};

class SoundManager {
public:
    using SoundMap = std::map<uint32_t, Sound*>;

    // A manager with its lock, running; null when the lock cannot be made.
    static SoundManager* init();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Sets the type (written back into the configuration), the maps and the player set: 1, or
    // 0 when anything fails (then nothing stays set up).
    int32_t initialize(RZ_SoundConf* conf);
    void uninitialize();
    int32_t initializeType(RZ_SoundConf* conf);
    int32_t initializeMaps();
    void uninitializeMaps();

    // A new sound of the name in the map of its kind: its handle, or 0 with the code in *code.
    uint32_t add(const char* name, RZ_MdaSoundCallback callback, void* param, bool streaming, int32_t* code);
    Sound* find(uint32_t handle, bool streaming);
    size_t count(bool streaming);
    // Takes the sound out of its map and destroys it; 1 in every case.
    int32_t remove(uint32_t handle, bool streaming);
    void removeAll(bool streaming);
    void run(int32_t flag);
    uint32_t getPlay(bool streaming);
    void setPlay(Sound* sound, bool streaming);
    void stop(bool streaming);
    void stopAll(bool streaming);
    int32_t getVolume(bool streaming);
    int32_t setVolume(int32_t percent, bool streaming);
    int32_t getReadFactor(int32_t* factor);
    int32_t setReadFactor(int32_t factor);
    SoundMap* effects() { return effects_.get(); }
    SoundMap* bgms() { return bgms_.get(); }
    int32_t type() const { return type_; }
    int32_t isRunning() const { return running_; }
    void setIsRunning(int32_t running) { running_ = running; }
    Players* players() const { return players_.get(); }
    // Why the last sound that could not be made failed (its file and the reason); "" for none.
    const std::string& loadFailure() const { return loadFailure_; }
    void setLoadFailure(const std::string& why) { loadFailure_ = why; }

private:
    SoundManager() = default;
    SoundMap* map(bool streaming) { return streaming ? bgms_.get() : effects_.get(); }
    Sound*& current(bool streaming) { return streaming ? currentStream_ : currentEffect_; }

    std::unique_ptr<Mutex> lock_;
    std::unique_ptr<SoundMap> effects_;
    std::unique_ptr<SoundMap> bgms_;
    int32_t type_ = 0;
    Sound* currentEffect_ = nullptr;
    Sound* currentStream_ = nullptr;
    int32_t effectVolume_ = 100;
    int32_t streamVolume_ = 100;
    int32_t running_ = 1;
    std::unique_ptr<Players> players_;
    std::string loadFailure_;
};
