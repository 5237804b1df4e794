// The sound event system: a project file of groups of events over WAV files (see
// host_sound_project.h), event instances with per-event limits, volume, pause and callbacks,
// and one output. Output goes through SDL2 audio, mixed on SDL's thread under the device lock
// (WAV files are read and converted outside it, so loading does not hold up the mixer);
// without a device (the virtual clock, or output switched off) an instance ends after its
// length in clock time, and sound_system_mix renders on the caller's thread.
//
// Instances are ids checked against the live set: an id that was released is never valid
// again. Finished and stolen instances are reported by sound_system_update on the caller's
// (the main) thread. Loaded samples count against the pool given to sound_memory_initialize.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

enum SoundResult : int32_t {
    SOUND_OK = 0,
    SOUND_ERR_INVALID_PARAM,   // a missing pointer or name, a value out of range
    SOUND_ERR_INVALID_HANDLE,  // an instance that is not live, an object already released
    SOUND_ERR_INITIALIZED,     // initialised twice, or used before its initialisation
    SOUND_ERR_OUTPUT,          // no output could be opened
    SOUND_ERR_FILE_NOT_FOUND,  // the project or a WAV file cannot be read
    SOUND_ERR_FORMAT,          // a project or WAV file this system does not take
    SOUND_ERR_MEMORY,          // the pool cannot hold the sample
    SOUND_ERR_EVENT_NOT_FOUND, // no group or event of that name
    SOUND_ERR_NOT_LOADED,      // the event's data is not loaded and the mode forbids loading it
    SOUND_ERR_EVENT_FAILED,    // the event is at its instance limit and refuses another
};
const char* sound_result_text(SoundResult result);

// Modes of sound_group_get_event.
enum { SOUND_MODE_LOAD = 0, SOUND_MODE_ERROR_ON_LOAD = 2 };
// Callback types.
enum { SOUND_CALLBACK_STOLEN = 3, SOUND_CALLBACK_FINISHED = 4 };
// State bits of sound_event_get_state.
enum { SOUND_STATE_READY = 1, SOUND_STATE_PLAYING = 8 };
// Where the output goes: automatic (no device on the virtual clock, else the system's audio
// device, falling back to SDL's dummy driver), SDL's dummy driver, or nowhere.
enum SoundOutput { SOUND_OUTPUT_AUTO, SOUND_OUTPUT_DUMMY, SOUND_OUTPUT_NONE };

constexpr int kSoundOutputRate = 22050;  // frames per second, stereo 16-bit

using SoundEvent = uint32_t;  // an instance id; 0 is none
struct SoundSystem;
struct SoundProject;
struct SoundGroup;
using SoundEventCallback = SoundResult (*)(SoundEvent event, int32_t type, void* param1, void* param2, void* user);

// Chooses the output of systems initialised from now on.
void sound_output_set(SoundOutput output);
// The memory pool for systems created from now on; it bounds the loaded samples. Refused while
// a system exists.
SoundResult sound_memory_initialize(void* pool, uint32_t length);

SoundResult sound_system_create(SoundSystem** out);
// Opens the output; up to max_channels instances are heard at once (more play on silently).
SoundResult sound_system_init(SoundSystem* system, int32_t max_channels);
// Reads a project file; its WAV files are looked up beside it.
SoundResult sound_system_load(SoundSystem* system, const char* path, SoundProject** out);
// Ends finished instances (by the clock when there is no device), then reports finished and
// stolen instances to their callbacks.
SoundResult sound_system_update(SoundSystem* system);
// Mixes frames of stereo output into out (2 x frames samples), as the device would.
SoundResult sound_system_mix(SoundSystem* system, int16_t* out, int32_t frames);
// Bytes of loaded samples, and true while the system plays through a device.
uint32_t sound_system_memory_used(const SoundSystem* system);
bool sound_system_has_device(const SoundSystem* system);
// How a system's output was opened: the SDL audio driver that plays ("" without a device),
// whether the system's own audio device was tried (automatic output), and why it could not be
// opened when the dummy driver took over ("" when it opened). ALSA's own messages while a card is
// looked for are kept off standard error; this says what went wrong instead.
struct SoundOutputInfo {
    std::string driver;
    bool automatic = false;
    std::string failure;
};
SoundOutputInfo sound_system_output(const SoundSystem* system);
SoundResult sound_system_release(SoundSystem* system);

// The live instances of a system, oldest first: what plays, for tools and tests.
struct SoundInstanceInfo {
    SoundEvent id;
    std::string group;
    std::string event;
    bool playing;  // started and not yet ended or stopped
    bool paused;
    float volume;
};
std::vector<SoundInstanceInfo> sound_system_instances(SoundSystem* system);

SoundResult sound_project_get_group(SoundProject* project, const char* name, SoundGroup** out);
SoundResult sound_project_release(SoundProject* project);

// A new instance of the named event. Mode 0 loads the event's data when needed; mode 2 fails
// unless it is loaded. At the event's limit the oldest playing instance is stolen, or the call
// fails, as the project says.
SoundResult sound_group_get_event(SoundGroup* group, const char* name, int32_t mode, SoundEvent* out);
// The WAV file of the named event as its project names it (beside the project); "" for none.
std::string sound_group_event_file(SoundGroup* group, const char* name);
// Frees the data of the instance's event, or of every event of the group for instance 0;
// instances playing it stop.
SoundResult sound_group_free_event_data(SoundGroup* group, SoundEvent event);

SoundResult sound_event_set_callback(SoundEvent event, SoundEventCallback callback, void* user);
SoundResult sound_event_start(SoundEvent event);
SoundResult sound_event_stop(SoundEvent event);
SoundResult sound_event_get_paused(SoundEvent event, bool* paused);
SoundResult sound_event_set_paused(SoundEvent event, bool paused);
SoundResult sound_event_get_volume(SoundEvent event, float* volume);
// 0 to 1.
SoundResult sound_event_set_volume(SoundEvent event, float volume);
SoundResult sound_event_get_state(SoundEvent event, uint32_t* state);
// Takes the instance out of the live set.
SoundResult sound_event_release(SoundEvent event);

// Tests only: called on the loading thread once a WAV file is read and converted, before its
// samples go to the mixer, with whether that thread then holds the output device's lock.
void sound_load_observer_for_test(void (*observer)(bool device_locked));

// System sounds (such as the vibration, 4095): recorded (the last 1024), oldest first; take
// clears the record.
void system_sound_play(uint32_t id);
std::vector<uint32_t> system_sounds_take();

}  // namespace host
