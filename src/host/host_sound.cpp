/*
 * Mixes sound events read from WAV files into 16-bit stereo, either on an SDL audio device or its
 * dummy driver, or with no device at all, in which case instances end by clock time. A system owns
 * projects, each project owns groups, and each group owns event descriptions whose sample is read
 * on first use and charged to the pool. Instances are stored per system and reached by id through
 * a global owner table. Pointers and ids are checked against global registries, so released ones
 * give SOUND_ERR_INVALID_HANDLE. Data the mixer reads changes only under the device lock, and owed
 * callbacks run in sound_system_update outside it.
 */
#include "host/host_sound.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "host/host_runloop.h"
#include "host/host_sound_project.h"
#include "host/host_wav.h"

namespace host {

namespace {

// A project file larger than 1 MiB is refused as SOUND_ERR_FORMAT while it is still being read.
constexpr size_t kMaxProjectBytes = 1u << 20;
// Bound on the recorded system sound ids; older ones are dropped first.
constexpr size_t kMaxSystemSounds = 1024;

// A sample decoded once and shared by an event and its instances. bytes is what it costs in the
// pool, and length_us is its duration at the output rate.
struct SoundSample {
    int channels = 1;
    size_t frames = 0;
    std::vector<int16_t> data;  // at the output rate, interleaved
    uint32_t bytes = 0;
    int64_t length_us = 0;
};

// The parsed event spec, with the owning group and, once loaded, its sample.
struct EventDesc {
    SoundEventSpec spec;
    SoundGroup* group = nullptr;
    std::shared_ptr<const SoundSample> sample;  // null while not loaded
};

// One playing or idle copy of an event. It keeps its own reference to the sample, so freeing the
// event's data does not pull the buffer out from under it.
struct Instance {
    SoundEvent id = 0;
    EventDesc* desc = nullptr;
    std::shared_ptr<const SoundSample> sample;
    bool playing = false;
    bool paused = false;
    bool ended = false;      // reached its end; reported by the next update
    int32_t pending = 0;     // callback type owed to the owner, 0 for none
    float volume = 1.0f;
    size_t position = 0;     // frames
    // Taken from the system's start_counter on each start. A smaller value means an older start,
    // which is stolen first and mixed last.
    uint64_t start_order = 0;
    int64_t played_us = 0;   // clock time played before the last resume
    int64_t resumed_us = 0;
    SoundEventCallback callback = nullptr;
    void* user = nullptr;
};

}  // namespace

struct SoundGroup {
    SoundProject* project = nullptr;
    std::string name;
    std::vector<std::unique_ptr<EventDesc>> events;
};

struct SoundProject {
    SoundSystem* system = nullptr;
    std::string name;
    std::string folder;
    std::vector<std::unique_ptr<SoundGroup>> groups;
};

// Its projects and instances are changed only under DeviceLock while a device is open, because
// AudioCallback reads them on SDL's audio thread.
struct SoundSystem {
    bool initialized = false;
    int max_channels = 32;
    SDL_AudioDeviceID device = 0;
    bool automatic = false;       // the system's audio device was tried first
    std::string device_failure;   // why it could not be opened, when the dummy driver took over
    uint32_t pool_limit = 0;  // 0: no pool was given
    uint32_t pool_used = 0;
    std::vector<std::unique_ptr<SoundProject>> projects;
    std::map<SoundEvent, std::unique_ptr<Instance>> instances;
    uint64_t start_counter = 0;
    std::vector<int64_t> accumulator;  // wide: 4,096 full-volume voices sum past 32 bits
    std::vector<Instance*> order;
};

namespace {

// Registries used to validate handles and to map each instance id to the system that owns it.
struct Globals {
    std::set<SoundSystem*> systems;
    std::set<const SoundProject*> projects;
    std::set<const SoundGroup*> groups;
    std::map<SoundEvent, SoundSystem*> owners;
    // 0 is never handed out; sound_group_free_event_data takes 0 to mean every event of a group.
    SoundEvent next_id = 1;
    SoundOutput output = SOUND_OUTPUT_AUTO;
    uint32_t pool_length = 0;
    std::vector<uint32_t> system_sounds;
};

Globals& globals() {
    // Allocated once and never deleted, so its destructor never runs and the registries stay
    // reachable until the process exits.
    static Globals* g = new Globals();
    return *g;
}

// Device locks this thread holds; tests look at it while a sample loads.
thread_local int t_device_locks = 0;
void (*g_load_observer)(bool device_locked) = nullptr;

// Holds the device lock while the mixer's data changes.
class DeviceLock {
public:
    // Does nothing when there is no device, since with no audio thread there is no other reader to
    // keep out.
    explicit DeviceLock(const SoundSystem* s) : device_(s ? s->device : 0) {
        if (device_) {
            SDL_LockAudioDevice(device_);
            ++t_device_locks;
        }
    }
    ~DeviceLock() {
        if (device_) {
            --t_device_locks;
            SDL_UnlockAudioDevice(device_);
        }
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

// Checks membership before any field of the pointer is read.
bool LiveSystem(const SoundSystem* s) { return s != nullptr && globals().systems.count(const_cast<SoundSystem*>(s)); }

bool LiveProject(const SoundProject* p) { return globals().projects.count(p) != 0; }

bool LiveGroup(const SoundGroup* g) { return globals().groups.count(g) != 0; }

// Looks up the owning system first, then the instance within that system; either lookup failing
// gives null.
Instance* Find(SoundEvent id, SoundSystem** system) {
    auto owner = globals().owners.find(id);
    if (owner == globals().owners.end()) return nullptr;
    auto it = owner->second->instances.find(id);
    if (it == owner->second->instances.end()) return nullptr;
    if (system) *system = owner->second;
    return it->second.get();
}

SoundEvent NextId() {
    Globals& g = globals();
    SoundEvent id = g.next_id++;
    // When the counter wraps, it skips 0.
    if (g.next_id == 0) g.next_id = 1;
    return id;
}

bool Active(const Instance& i) { return i.playing && !i.ended; }

// Stops a playing instance; its owner hears of it as finished at the next update.
void StopPlaying(Instance& i) {
    if (!i.playing) return;
    i.playing = false;
    i.pending = SOUND_CALLBACK_FINISHED;
}

int64_t PlayedUs(const Instance& i) {
    if (!i.playing || i.paused) return i.played_us;
    return i.played_us + (clock_now_us() - i.resumed_us);
}

// Without a device an instance ends after its length in clock time.
void EndByClock(SoundSystem* s, Instance& i) {
    // Only when no device was opened. Looping events never end this way, and with a device the
    // mixer sets ended.
    if (s->device == 0 && Active(i) && !i.desc->spec.loop && PlayedUs(i) >= i.sample->length_us) i.ended = true;
}

// Makes room for one more playing instance of the event: steals the oldest playing one, or
// fails, at the event's limit.
SoundResult MakeRoom(SoundSystem* s, EventDesc* desc, const Instance* except) {
    // Counts the event's active instances other than except, bringing each one's end up to date on
    // the way.
    int active = 0;
    Instance* oldest = nullptr;
    for (auto& [id, inst] : s->instances) {
        if (inst->desc != desc || inst.get() == except) continue;
        EndByClock(s, *inst);
        if (!Active(*inst)) continue;
        ++active;
        if (oldest == nullptr || inst->start_order < oldest->start_order) oldest = inst.get();
    }
    // For example, with a limit of 2 and two playing, the one with the lowest start_order is
    // stopped and owes STOLEN, which the next update reports.
    if (active < desc->spec.limit) return SOUND_OK;
    if (!desc->spec.steal) return SOUND_ERR_EVENT_FAILED;
    oldest->playing = false;
    oldest->pending = SOUND_CALLBACK_STOLEN;
    return SOUND_OK;
}

// Reads the event's WAV file and converts it to the output rate. Runs without the device lock:
// a long file must not hold up the mixer.
SoundResult ReadSample(const EventDesc& desc, std::shared_ptr<SoundSample>* out) {
    const std::string path = desc.group->project->folder + "/" + desc.spec.file;
    WavData wav;
    std::string error;
    // Opening the file first separates a missing file, SOUND_ERR_FILE_NOT_FOUND, from one that
    // cannot be parsed, SOUND_ERR_FORMAT.
    std::ifstream probe(path, std::ios::binary);
    if (!probe) return SOUND_ERR_FILE_NOT_FOUND;
    probe.close();
    if (!wav_read_file(path, &wav, &error)) return SOUND_ERR_FORMAT;
    wav = wav_resample(wav, kSoundOutputRate);
    auto sample = std::make_shared<SoundSample>();
    sample->channels = wav.channels;
    sample->frames = wav.frames();
    sample->bytes = static_cast<uint32_t>(wav.samples.size() * sizeof(int16_t));
    // Frames × 1,000,000 / rate. For example, a number of frames equal to the output rate gives
    // 1,000,000 µs.
    sample->length_us = static_cast<int64_t>(sample->frames) * 1000000 / kSoundOutputRate;
    sample->data = std::move(wav.samples);
    if (g_load_observer != nullptr) g_load_observer(t_device_locks > 0);
    *out = std::move(sample);
    return SOUND_OK;
}

// Hands a read sample to the event, counted against the pool. Called under the device lock.
SoundResult HandInSample(SoundSystem* s, EventDesc* desc, std::shared_ptr<SoundSample> sample) {
    // Subtracting instead of adding keeps the test from wrapping, while pool_used stays within
    // pool_limit. A limit of 0 means no pool and no check.
    if (s->pool_limit != 0 && sample->bytes > s->pool_limit - s->pool_used) return SOUND_ERR_MEMORY;
    s->pool_used += sample->bytes;
    desc->sample = std::move(sample);
    return SOUND_OK;
}

// Stops the event's instances and drops its data. Called under the device lock.
void FreeData(SoundSystem* s, EventDesc* desc) {
    // Instances stay in the map but stop and owe FINISHED. Each keeps its own sample reference
    // until it is started again.
    for (auto& [id, inst] : s->instances)
        if (inst->desc == desc) StopPlaying(*inst);
    if (desc->sample) s->pool_used -= desc->sample->bytes;
    desc->sample.reset();
}

void ReleaseInstanceLocked(SoundSystem* s, SoundEvent id) {
    s->instances.erase(id);
    globals().owners.erase(id);
}

void MixLocked(SoundSystem* s, int16_t* out, int frames) {
    // Two accumulator slots per frame, left and right, cleared for every call.
    s->accumulator.assign(static_cast<size_t>(frames) * 2, 0);
    s->order.clear();
    for (auto& [id, inst] : s->instances)
        if (Active(*inst) && !inst->paused) s->order.push_back(inst.get());
    // Newest starts come first, so when more instances play than max_channels, the oldest ones
    // fall silent.
    std::sort(s->order.begin(), s->order.end(),
              [](const Instance* a, const Instance* b) { return a->start_order > b->start_order; });
    int heard = 0;
    for (Instance* inst : s->order) {
        const SoundSample& sample = *inst->sample;
        // Instances beyond max_channels are not added to the mix, but their position still
        // advances, so they keep time and can still end.
        bool audible = heard++ < s->max_channels;
        // Volume on a 256 scale. For example, 0.5 gives 128, and a sample of 1000 then adds
        // 128,000, which is 500 after the division by 256 below.
        int32_t gain = static_cast<int32_t>(std::lround(inst->volume * 256.0f));
        const int16_t* data = sample.data.data();
        int64_t* acc = s->accumulator.data();
        for (int f = 0; f < frames; ++f) {
            // A looping sample wraps to frame 0; any other sample marks ended and stops adding for
            // this buffer.
            if (inst->position >= sample.frames) {
                if (!inst->desc->spec.loop) {
                    inst->ended = true;
                    break;
                }
                inst->position = 0;
            }
            if (audible) {
                // Mono data goes to both channels; stereo data is read as interleaved left and
                // right.
                if (sample.channels == 1) {
                    int64_t v = int64_t{data[inst->position]} * gain;
                    acc[2 * f] += v;
                    acc[2 * f + 1] += v;
                } else {
                    acc[2 * f] += int64_t{data[2 * inst->position]} * gain;
                    acc[2 * f + 1] += int64_t{data[2 * inst->position + 1]} * gain;
                }
            }
            ++inst->position;
        }
        // Also catches a sample that finished exactly at the buffer's last frame.
        if (!inst->desc->spec.loop && inst->position >= sample.frames) inst->ended = true;
    }
    for (size_t i = 0; i < s->accumulator.size(); ++i) {
        const int64_t v = s->accumulator[i] / 256;
        // Sums beyond the 16-bit range are clamped. For example, two full-volume voices at 30,000
        // give 60,000, which becomes 32,767.
        out[i] = static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
    }
}

void AudioCallback(void* user, Uint8* stream, int len) {
    // Called by SDL with the device lock already held. Each frame is 2 channels × 2 bytes, so len
    // / 4 is frames; a 512-sample buffer is 2,048 bytes.
    MixLocked(static_cast<SoundSystem*>(user), reinterpret_cast<int16_t*>(stream), len / 4);
}

// ALSA's library prints its own lines on standard error while SDL probes for a card (eight of
// them on a machine with none); SDL's error already says why the device failed.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

bool OpenDevice(SoundSystem* s, bool dummy) {
    // The dummy attempt forces SDL's dummy driver, and the real attempt clears any earlier forcing
    // so SDL picks the system's driver.
    if (dummy) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    else SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!dummy) snd_lib_error_set_handler(QuietAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = kSoundOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = AudioCallback;
    want.userdata = s;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // On failure the audio subsystem is quit to balance the init above. Only the real attempt's
    // error is kept as the reason reported.
    if (device == 0) {
        if (!dummy) s->device_failure = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s->device = device;
    // Unpauses the device so that SDL begins calling AudioCallback.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void CloseDevice(SoundSystem* s) {
    if (s->device == 0) return;
    SDL_CloseAudioDevice(s->device);
    s->device = 0;
    // The subsystem is quit only after a device was opened, matching the init in OpenDevice.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Removes the project's instances and owner entries, unregisters its groups and returns their
// samples' bytes to the pool, then destroys the project.
void ReleaseProjectLocked(SoundSystem* s, SoundProject* p) {
    for (auto it = s->instances.begin(); it != s->instances.end();) {
        if (it->second->desc->group->project == p) {
            globals().owners.erase(it->first);
            it = s->instances.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& g : p->groups) {
        globals().groups.erase(g.get());
        for (auto& e : g->events)
            if (e->sample) s->pool_used -= e->sample->bytes;
    }
    globals().projects.erase(p);
    s->projects.erase(std::remove_if(s->projects.begin(), s->projects.end(),
                                     [p](const std::unique_ptr<SoundProject>& q) { return q.get() == p; }),
                      s->projects.end());
}

template <typename F>
SoundResult WithInstance(SoundEvent id, F f) {
    SoundSystem* s = nullptr;
    if (Find(id, &s) == nullptr) return SOUND_ERR_INVALID_HANDLE;
    DeviceLock lock(s);
    return f(s, *Find(id, nullptr));
}

}  // namespace

const char* sound_result_text(SoundResult result) {
    switch (result) {
    case SOUND_OK: return "no error";
    case SOUND_ERR_INVALID_PARAM: return "bad parameter";
    case SOUND_ERR_INVALID_HANDLE: return "no such instance or object";
    case SOUND_ERR_INITIALIZED: return "wrong initialisation order";
    case SOUND_ERR_OUTPUT: return "no audio output could be opened";
    case SOUND_ERR_FILE_NOT_FOUND: return "file not found";
    case SOUND_ERR_FORMAT: return "file format not supported";
    case SOUND_ERR_MEMORY: return "the sound memory pool is full";
    case SOUND_ERR_EVENT_NOT_FOUND: return "no such group or event";
    case SOUND_ERR_NOT_LOADED: return "event data not loaded";
    case SOUND_ERR_EVENT_FAILED: return "the event is at its instance limit";
    }
    return "unknown error";
}

void sound_output_set(SoundOutput output) { globals().output = output; }

// Only the length is kept. It becomes the pool limit of each system created later, so it must come
// before the first system exists.
SoundResult sound_memory_initialize(void* pool, uint32_t length) {
    if (pool == nullptr || length == 0) return SOUND_ERR_INVALID_PARAM;
    if (!globals().systems.empty()) return SOUND_ERR_INITIALIZED;
    globals().pool_length = length;
    return SOUND_OK;
}

SoundResult sound_system_create(SoundSystem** out) {
    if (out == nullptr) return SOUND_ERR_INVALID_PARAM;
    SoundSystem* s = new SoundSystem();
    s->pool_limit = globals().pool_length;
    s->order.reserve(64);
    globals().systems.insert(s);
    *out = s;
    return SOUND_OK;
}

SoundResult sound_system_init(SoundSystem* system, int32_t max_channels) {
    if (!LiveSystem(system)) return SOUND_ERR_INVALID_HANDLE;
    if (max_channels < 1 || max_channels > 4096) return SOUND_ERR_INVALID_PARAM;
    if (system->initialized) return SOUND_ERR_INITIALIZED;
    system->max_channels = max_channels;
    SoundOutput output = globals().output;
    // Under a virtual clock no device is opened, so instances end by clock time and follow that
    // clock.
    if (output == SOUND_OUTPUT_AUTO && clock_is_virtual()) output = SOUND_OUTPUT_NONE;
    if (output == SOUND_OUTPUT_AUTO) {
        system->automatic = true;
        if (!OpenDevice(system, false)) {
            // If the real attempt failed before SDL_OpenAudioDevice, for example in
            // SDL_InitSubSystem, the reason is taken from SDL's error here.
            if (system->device_failure.empty()) system->device_failure = SDL_GetError();
            if (!OpenDevice(system, true)) return SOUND_ERR_OUTPUT;
        }
    } else if (output == SOUND_OUTPUT_DUMMY) {
        if (!OpenDevice(system, true)) return SOUND_ERR_OUTPUT;
    }
    system->initialized = true;
    return SOUND_OK;
}

SoundResult sound_system_load(SoundSystem* system, const char* path, SoundProject** out) {
    if (!LiveSystem(system)) return SOUND_ERR_INVALID_HANDLE;
    if (path == nullptr || out == nullptr) return SOUND_ERR_INVALID_PARAM;
    if (!system->initialized) return SOUND_ERR_INITIALIZED;
    std::ifstream in(path, std::ios::binary);
    if (!in) return SOUND_ERR_FILE_NOT_FOUND;
    std::string text;
    char buffer[4096];
    // The loop runs while reads are full or a partial read returned bytes, so the file's last
    // short chunk is kept.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxProjectBytes) return SOUND_ERR_FORMAT;
    }
    SoundProjectSpec spec;
    if (!sound_project_parse(text, &spec, nullptr)) return SOUND_ERR_FORMAT;
    auto project = std::make_unique<SoundProject>();
    project->system = system;
    project->name = spec.name;
    std::string folder(path);
    size_t slash = folder.rfind('/');
    // "/a/b/p" gives "/a/b", "p" gives "." and "/p" gives "/". Event files are resolved against
    // this folder.
    project->folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    for (SoundGroupSpec& g : spec.groups) {
        auto group = std::make_unique<SoundGroup>();
        group->project = project.get();
        group->name = g.name;
        for (SoundEventSpec& e : g.events) {
            auto desc = std::make_unique<EventDesc>();
            desc->spec = std::move(e);
            desc->group = group.get();
            group->events.push_back(std::move(desc));
        }
        globals().groups.insert(group.get());
        project->groups.push_back(std::move(group));
    }
    globals().projects.insert(project.get());
    *out = project.get();
    // The returned pointer is already registered; only the push onto the system's list is done
    // under the lock.
    DeviceLock lock(system);
    system->projects.push_back(std::move(project));
    return SOUND_OK;
}

SoundResult sound_system_update(SoundSystem* system) {
    if (!LiveSystem(system)) return SOUND_ERR_INVALID_HANDLE;
    struct Report {
        SoundEvent id;
        int32_t type;
        SoundEventCallback callback;
        void* user;
    };
    std::vector<Report> reports;
    {
        DeviceLock lock(system);
        for (auto& [id, inst] : system->instances) {
            EndByClock(system, *inst);
            // Ended instances stop and owe FINISHED. A stolen instance is no longer playing, so
            // its STOLEN stays as it is.
            if (inst->ended) StopPlaying(*inst);
            if (inst->pending != 0) {
                reports.push_back({id, inst->pending, inst->callback, inst->user});
                inst->pending = 0;
            }
        }
    }
    // Callbacks run without the lock: they may release their instance or start others.
    for (const Report& r : reports) {
        // An earlier callback in this loop may have released this instance, so it is looked up
        // again before the call.
        if (r.callback == nullptr || Find(r.id, nullptr) == nullptr) continue;
        r.callback(r.id, r.type, nullptr, nullptr, r.user);
    }
    return SOUND_OK;
}

SoundResult sound_system_mix(SoundSystem* system, int16_t* out, int32_t frames) {
    if (!LiveSystem(system)) return SOUND_ERR_INVALID_HANDLE;
    if (out == nullptr || frames < 0) return SOUND_ERR_INVALID_PARAM;
    DeviceLock lock(system);
    MixLocked(system, out, frames);
    return SOUND_OK;
}

uint32_t sound_system_memory_used(const SoundSystem* system) { return LiveSystem(system) ? system->pool_used : 0; }

bool sound_system_has_device(const SoundSystem* system) { return LiveSystem(system) && system->device != 0; }

SoundOutputInfo sound_system_output(const SoundSystem* system) {
    SoundOutputInfo info;
    if (!LiveSystem(system)) return info;
    if (system->device != 0) {
        const char* driver = SDL_GetCurrentAudioDriver();
        info.driver = driver != nullptr ? driver : "";
    }
    info.automatic = system->automatic;
    info.failure = system->device_failure;
    return info;
}

SoundResult sound_system_release(SoundSystem* system) {
    if (!LiveSystem(system)) return SOUND_ERR_INVALID_HANDLE;
    // The device is closed first so the audio thread stops mixing; after that the projects can be
    // released without the lock.
    CloseDevice(system);
    while (!system->projects.empty()) ReleaseProjectLocked(system, system->projects.back().get());
    globals().systems.erase(system);
    delete system;
    return SOUND_OK;
}

std::vector<SoundInstanceInfo> sound_system_instances(SoundSystem* system) {
    std::vector<SoundInstanceInfo> out;
    if (!LiveSystem(system)) return out;
    DeviceLock lock(system);
    for (auto& [id, inst] : system->instances) {
        EndByClock(system, *inst);
        out.push_back({id, inst->desc->group->name, inst->desc->spec.name, Active(*inst), inst->paused, inst->volume});
    }
    return out;
}

SoundResult sound_project_get_group(SoundProject* project, const char* name, SoundGroup** out) {
    if (!LiveProject(project)) return SOUND_ERR_INVALID_HANDLE;
    if (name == nullptr || out == nullptr) return SOUND_ERR_INVALID_PARAM;
    for (auto& g : project->groups) {
        if (g->name == name) {
            *out = g.get();
            return SOUND_OK;
        }
    }
    return SOUND_ERR_EVENT_NOT_FOUND;
}

SoundResult sound_project_release(SoundProject* project) {
    if (!LiveProject(project)) return SOUND_ERR_INVALID_HANDLE;
    SoundSystem* s = project->system;
    DeviceLock lock(s);
    ReleaseProjectLocked(s, project);
    return SOUND_OK;
}

// Only SOUND_MODE_LOAD may read the event's file; SOUND_MODE_ERROR_ON_LOAD fails with
// SOUND_ERR_NOT_LOADED unless the sample is already loaded. When several events share a name, the
// last one is used.
SoundResult sound_group_get_event(SoundGroup* group, const char* name, int32_t mode, SoundEvent* out) {
    if (!LiveGroup(group)) return SOUND_ERR_INVALID_HANDLE;
    if (name == nullptr || out == nullptr) return SOUND_ERR_INVALID_PARAM;
    if (mode != SOUND_MODE_LOAD && mode != SOUND_MODE_ERROR_ON_LOAD) return SOUND_ERR_INVALID_PARAM;
    EventDesc* desc = nullptr;
    for (auto& e : group->events)
        if (e->spec.name == name) desc = e.get();
    if (desc == nullptr) return SOUND_ERR_EVENT_NOT_FOUND;
    SoundSystem* s = group->project->system;
    // The file is read before the lock is taken; only the finished samples go in under it.
    std::shared_ptr<SoundSample> read;
    if (!desc->sample) {
        if (mode == SOUND_MODE_ERROR_ON_LOAD) return SOUND_ERR_NOT_LOADED;
        SoundResult loaded = ReadSample(*desc, &read);
        if (loaded != SOUND_OK) return loaded;
    }
    DeviceLock lock(s);
    // If the event got a sample while this one was being read, the fresh copy is dropped and the
    // pool is not charged twice.
    if (read && !desc->sample) {
        SoundResult handed = HandInSample(s, desc, std::move(read));
        if (handed != SOUND_OK) return handed;
    }
    // The new instance is not playing yet, but the event's limit is still checked; at the limit a
    // steal happens now or the call fails.
    SoundResult room = MakeRoom(s, desc, nullptr);
    if (room != SOUND_OK) return room;
    auto inst = std::make_unique<Instance>();
    inst->id = NextId();
    inst->desc = desc;
    inst->sample = desc->sample;
    *out = inst->id;
    globals().owners[inst->id] = s;
    s->instances[inst->id] = std::move(inst);
    return SOUND_OK;
}

std::string sound_group_event_file(SoundGroup* group, const char* name) {
    if (!LiveGroup(group) || name == nullptr) return "";
    for (auto& e : group->events)
        if (e->spec.name == name) return e->spec.file;
    return "";
}

SoundResult sound_group_free_event_data(SoundGroup* group, SoundEvent event) {
    if (!LiveGroup(group)) return SOUND_ERR_INVALID_HANDLE;
    SoundSystem* s = group->project->system;
    // Event 0 frees every event of the group. Otherwise the instance must belong to this group,
    // and its whole event's data is freed.
    if (event == 0) {
        DeviceLock lock(s);
        for (auto& e : group->events) FreeData(s, e.get());
        return SOUND_OK;
    }
    return WithInstance(event, [group](SoundSystem* sys, Instance& inst) {
        if (inst.desc->group != group) return SOUND_ERR_INVALID_PARAM;
        FreeData(sys, inst.desc);
        return SOUND_OK;
    });
}

SoundResult sound_event_set_callback(SoundEvent event, SoundEventCallback callback, void* user) {
    return WithInstance(event, [&](SoundSystem*, Instance& inst) {
        inst.callback = callback;
        inst.user = user;
        return SOUND_OK;
    });
}

SoundResult sound_event_start(SoundEvent event) {
    // A start on an instance that is already playing restarts it from frame 0. MakeRoom excludes
    // the instance itself, so it does not count against its own limit.
    return WithInstance(event, [](SoundSystem* s, Instance& inst) {
        if (!inst.desc->sample) return SOUND_ERR_NOT_LOADED;
        SoundResult room = MakeRoom(s, inst.desc, &inst);
        if (room != SOUND_OK) return room;
        inst.sample = inst.desc->sample;
        inst.playing = true;
        inst.paused = false;
        inst.ended = false;
        inst.pending = 0;
        inst.position = 0;
        inst.start_order = ++s->start_counter;
        inst.played_us = 0;
        inst.resumed_us = clock_now_us();
        return SOUND_OK;
    });
}

SoundResult sound_event_stop(SoundEvent event) {
    return WithInstance(event, [](SoundSystem*, Instance& inst) {
        StopPlaying(inst);
        return SOUND_OK;
    });
}

SoundResult sound_event_get_paused(SoundEvent event, bool* paused) {
    if (paused == nullptr) return SOUND_ERR_INVALID_PARAM;
    return WithInstance(event, [paused](SoundSystem*, Instance& inst) {
        *paused = inst.paused;
        return SOUND_OK;
    });
}

SoundResult sound_event_set_paused(SoundEvent event, bool paused) {
    return WithInstance(event, [paused](SoundSystem*, Instance& inst) {
        // On pause the running time is folded into played_us; on resume the clock restarts, so
        // time spent paused does not count toward EndByClock.
        if (paused == inst.paused) return SOUND_OK;
        if (paused) inst.played_us = PlayedUs(inst);
        else inst.resumed_us = clock_now_us();
        inst.paused = paused;
        return SOUND_OK;
    });
}

SoundResult sound_event_get_volume(SoundEvent event, float* volume) {
    if (volume == nullptr) return SOUND_ERR_INVALID_PARAM;
    return WithInstance(event, [volume](SoundSystem*, Instance& inst) {
        *volume = inst.volume;
        return SOUND_OK;
    });
}

SoundResult sound_event_set_volume(SoundEvent event, float volume) {
    // Written as a negation so NaN fails too; the mixer's gain then stays between 0 and 256.
    if (!(volume >= 0.0f && volume <= 1.0f)) return SOUND_ERR_INVALID_PARAM;
    return WithInstance(event, [volume](SoundSystem*, Instance& inst) {
        inst.volume = volume;
        return SOUND_OK;
    });
}

SoundResult sound_event_get_state(SoundEvent event, uint32_t* state) {
    if (state == nullptr) return SOUND_ERR_INVALID_PARAM;
    return WithInstance(event, [state](SoundSystem* s, Instance& inst) {
        EndByClock(s, inst);
        *state = SOUND_STATE_READY | (Active(inst) ? SOUND_STATE_PLAYING : 0);
        return SOUND_OK;
    });
}

SoundResult sound_event_release(SoundEvent event) {
    return WithInstance(event, [event](SoundSystem* s, Instance&) {
        ReleaseInstanceLocked(s, event);
        return SOUND_OK;
    });
}

void sound_load_observer_for_test(void (*observer)(bool device_locked)) { g_load_observer = observer; }

void system_sound_play(uint32_t id) {
    std::vector<uint32_t>& record = globals().system_sounds;
    // Keeps at most 1,024 ids by dropping the oldest.
    if (record.size() >= kMaxSystemSounds) record.erase(record.begin());  // nobody reads them back in a run
    record.push_back(id);
}

std::vector<uint32_t> system_sounds_take() {
    std::vector<uint32_t> taken;
    // Swapping out leaves the record empty for the next run of calls.
    taken.swap(globals().system_sounds);
    return taken;
}

}  // namespace host
