/*
 * Plays sounds for the program through a chosen player back end. SoundManager keeps two
 * handle-to-Sound maps, one for effects and one for streamed music, and picks both the Sound kind
 * and the Players object from the configured type. Each Sound made by add registers under a
 * process-wide handle. DefaultPlayers lends pooled AudioPlayer objects, while FmodEventPlayers
 * starts an event sound system, loads an event project from the bundle, finds its effect and music
 * groups and updates the system from a timer. initialize must succeed before add finds a map, and
 * the manager's lock guards the maps and the current-sound pointers.
 */
#include "platform/SoundManager.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <set>
#include <string>

#include "platform/RZ_helper.h"
#include "platform/RZ_kernel.h"

namespace {

// These apply when the configuration leaves a value at zero: a pool of 0x800000 bytes and 32
// channels. The system is updated every 0.01 seconds.
constexpr uint32_t kDefaultPool = 0x800000;
constexpr int32_t kDefaultChannels = 32;
constexpr double kUpdateInterval = 0.01;

// These are looked up when a configuration names no groups: the first for effects, the second
// (isBgm 1) for music.
const RZ_SoundGroup kDefaultGroups[2] = {{"Effects", 0}, {"BGMs", 1}};

uint32_t g_nextSoundHandle = 1;

// Handles count up from 1 and skip 0 when the counter wraps, so 0 can mean no sound in add and
// getPlay.
uint32_t NextHandle() {
    uint32_t handle = g_nextSoundHandle++;
    if (g_nextSoundHandle == 0) g_nextSoundHandle = 1;
    return handle;
}

// A name of a configuration record, cut at its field's size.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// An empty path comes from a failed bundle lookup, and only a regular file counts.
bool IsFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A piece of music whose file cannot be read stays silent, as an effect does; the player hears
// of each such file once a run, when it is first played.
void SayMusicSilent(host::SoundGroup* group, const std::string& name, host::SoundResult result) {
    // The set is keyed by event name, so each silent piece is reported only on its first failed
    // play.
    static std::set<std::string> said;
    if (!said.insert(name).second) return;
    const std::string file = host::sound_group_event_file(group, name.c_str());
    // stdout is flushed first so the warning follows any output already buffered.
    std::fflush(stdout);
    std::fprintf(stderr, "velmar: %s: %s; the music stays silent\n", file.empty() ? name.c_str() : file.c_str(),
                 host::sound_result_text(result));
}

}  // namespace

// ---- Players ----

Players::~Players() { Players::uninitialize(); }

// Both arguments are required; the base only records the manager.
int32_t Players::initialize(SoundManager* manager, const RZ_SoundConf* conf) {
    if (manager == nullptr || conf == nullptr) return 0;
    manager_ = manager;
    return 1;
}

void Players::uninitialize() { manager_ = nullptr; }

DefaultPlayers::DefaultPlayers() : lock_(Mutex::init()) {}

DefaultPlayers::~DefaultPlayers() { DefaultPlayers::uninitialize(); }

int32_t DefaultPlayers::initialize(SoundManager* manager, const RZ_SoundConf* conf) {
    if (!Players::initialize(manager, conf)) return 0;
    MutexLocker hold(lock_.get());
    // All players are made up front. With 4 effect and 2 music players, indices 0 to 3 go to
    // freeEffects_ and 4 to 5 go to freeMusic_. all_ owns every player, while the free lists only
    // borrow them.
    uint32_t total = conf->effectPlayerCount + conf->bgmPlayerCount;
    for (uint32_t i = 0; i < total; ++i) {
        all_.push_back(std::make_unique<host::AudioPlayer>());
        (i < conf->effectPlayerCount ? freeEffects_ : freeMusic_).push_back(all_.back().get());
    }
    return 1;
}

// The free lists are cleared before all_, so no list is left pointing at a freed player; the base
// reset runs after the lock is released.
void DefaultPlayers::uninitialize() {
    {
        MutexLocker hold(lock_.get());
        freeEffects_.clear();
        freeMusic_.clear();
        all_.clear();
    }
    Players::uninitialize();
}

// Takes the oldest free player of the kind, or null when all of that kind are lent out; all_ keeps
// owning it.
host::AudioPlayer* DefaultPlayers::getPlayer(bool streaming) {
    MutexLocker hold(lock_.get());
    std::vector<host::AudioPlayer*>& list = streaming ? freeMusic_ : freeEffects_;
    if (list.empty()) return nullptr;
    host::AudioPlayer* player = list.front();
    list.erase(list.begin());
    return player;
}

// The player goes back to the list chosen by streaming and the caller's pointer is nulled, so
// releasing it again gives 0.
int32_t DefaultPlayers::releasePlayer(host::AudioPlayer** player, bool streaming) {
    if (player == nullptr || *player == nullptr) return 0;
    MutexLocker hold(lock_.get());
    (streaming ? freeMusic_ : freeEffects_).push_back(*player);
    *player = nullptr;
    return 1;
}

FmodEventPlayers::~FmodEventPlayers() { FmodEventPlayers::uninitialize(); }

// Tears down whatever initialize built so far and returns 0, so each failing step is a single
// return fail(...).
int32_t FmodEventPlayers::fail(const std::string& why) {
    // The platform does not start without its sound: the program repeats this last log line as
    // the reason when the start fails.
    RZ_knlPrintk("[%s %s:%d] %s\n", "SoundManager", "FmodEventPlayers::initialize", __LINE__, why.c_str());
    uninitialize();
    return 0;
}

int32_t FmodEventPlayers::initialize(SoundManager* manager, const RZ_SoundConf* conf) {
    if (!Players::initialize(manager, conf)) return 0;
    const RZ_SoundGroup* groups = conf->groups;
    uint32_t count = conf->groupCount;
    // At most two groups are allowed, and two given groups must be one effect group and one music
    // group. isBgm values of 0 and 1 pass, while 1 and 1 fail.
    if (count > 2 || (groups == nullptr && count > 0)) return 0;
    if (count == 2 && (groups[0].isBgm != 0) == (groups[1].isBgm != 0)) return 0;
    // When a system is already running, a second initialize keeps it and only re-records the
    // manager.
    if (system_ != nullptr) return 1;

    uint32_t poolSize = conf->memoryPoolSize != 0 ? conf->memoryPoolSize : kDefaultPool;
    // The pool goes to the library's memory setup before the system is created, and uninitialize
    // frees it only after the system is released.
    pool_ = WrapperAlloc(poolSize);
    if (pool_ == nullptr) return fail("no memory for the sound pool");
    host::SoundResult r = host::sound_memory_initialize(pool_, poolSize);
    if (r != host::SOUND_OK) return fail(std::string("the sound pool cannot be set: ") + host::sound_result_text(r));
    if ((r = host::sound_system_create(&system_)) != host::SOUND_OK) return fail("the sound system cannot be made");
    int32_t channels = conf->maxChannels != 0 ? static_cast<int32_t>(conf->maxChannels) : kDefaultChannels;
    if ((r = host::sound_system_init(system_, channels)) != host::SOUND_OK)
        return fail(std::string("the sound system cannot start: ") + host::sound_result_text(r));
    reportOutput();

    std::string name = FieldText(conf->eventFile, sizeof conf->eventFile);
    std::string path = GetExistFullPathName(name.c_str(), RZ_AREA_BUNDLE);
    if (!IsFile(path)) return fail("the sound event project '" + name + "' is not in the bundle");
    if ((r = host::sound_system_load(system_, path.c_str(), &project_)) != host::SOUND_OK)
        return fail("the sound event project '" + name + "' cannot be loaded: " + host::sound_result_text(r));

    // With no groups configured, the two defaults are looked up by name. Each group found goes to
    // bgms_ when isBgm is 1, and to effects_ otherwise.
    if (count == 0) groups = kDefaultGroups;
    uint32_t taken = count == 0 ? 2 : count;
    for (uint32_t i = 0; i < taken; ++i) {
        std::string groupName = FieldText(groups[i].name, sizeof groups[i].name);
        host::SoundGroup* group = nullptr;
        if (host::sound_project_get_group(project_, groupName.c_str(), &group) != host::SOUND_OK)
            return fail("the sound event project has no group '" + groupName + "'");
        (groups[i].isBgm == 1 ? bgms_ : effects_) = group;
    }
    // The first tick comes one interval from now and then every interval after; timerProc checks
    // that a tick is from this timer.
    timer_ = host::timer_create(host::clock_now_seconds() + kUpdateInterval, kUpdateInterval, timerProc, this);
    return 1;
}

void FmodEventPlayers::reportOutput() const {
    // Said once, where the system's own audio device was looked for: which driver plays, or why
    // nothing is heard.
    const host::SoundOutputInfo out = host::sound_system_output(system_);
    // Only an automatically chosen output is reported.
    if (!out.automatic) return;
    std::fflush(stdout);
    if (out.failure.empty())
        std::fprintf(stderr, "velmar: sound plays through the '%s' audio driver\n", out.driver.c_str());
    else
        std::fprintf(stderr, "velmar: no audio device could be opened (%s); sound goes to the '%s' driver and is not heard\n",
                     out.failure.c_str(), out.driver.c_str());
}

// The timer stops first so no tick updates a system being released. The project is released before
// the system that loaded it, and the pool is freed last.
void FmodEventPlayers::uninitialize() {
    if (timer_ != nullptr) host::timer_invalidate(timer_);
    timer_ = nullptr;
    effects_ = nullptr;
    bgms_ = nullptr;
    if (project_ != nullptr) host::sound_project_release(project_);
    project_ = nullptr;
    if (system_ != nullptr) host::sound_system_release(system_);
    system_ = nullptr;
    WrapperFree(pool_);
    pool_ = nullptr;
    Players::uninitialize();
}

// A tick after uninitialize finds system_ null and does nothing.
void FmodEventPlayers::timerProc(host::LoopTimer* timer, void* self) {
    FmodEventPlayers* players = static_cast<FmodEventPlayers*>(self);
    if (players->system_ != nullptr && players->timer_ == timer) host::sound_system_update(players->system_);
}

// ---- Sounds ----

Sound::Sound(Players* players) : players_(players), handle_(NextHandle()) {}

Sound::~Sound() = default;

// These are the base answers for a sound kind that does not override them, and each reports
// SND_ERR_UNSUPPORTED.
int32_t Sound::create(const char*, RZ_MdaSoundCallback, void*, bool) { return SND_ERR_UNSUPPORTED; }
int32_t Sound::destroy() { return SND_ERR_UNSUPPORTED; }
int32_t Sound::prepare() { return SND_ERR_UNSUPPORTED; }
int32_t Sound::play(int32_t) { return SND_ERR_UNSUPPORTED; }
int32_t Sound::pause() { return SND_ERR_UNSUPPORTED; }
int32_t Sound::resume() { return SND_ERR_UNSUPPORTED; }
int32_t Sound::stop() { return SND_ERR_UNSUPPORTED; }
int32_t Sound::getVolume(int32_t*) { return SND_ERR_UNSUPPORTED; }
int32_t Sound::setVolume(int32_t) { return SND_ERR_UNSUPPORTED; }

DefaultSound::~DefaultSound() { DefaultSound::destroy(); }

// streaming_ is set before destroy, which leaves it alone. The callback and its parameter are set
// after destroy, because destroy clears them. The whole file is read into memory and handed to a
// new player.
int32_t DefaultSound::create(const char* name, RZ_MdaSoundCallback callback, void* param, bool streaming) {
    streaming_ = streaming;
    destroy();
    callback_ = callback;
    param_ = param;
    if (name == nullptr) return SND_ERR_PARAM;
    std::string path = GetExistFullPathName(name, RZ_AREA_BUNDLE);
    if (!IsFile(path)) return SND_ERR_NOT_FOUND;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    player_ = host::AudioPlayer::create_with_data(data.data(), data.size(), nullptr);
    if (!player_) {
        destroy();
        return SND_ERR_FAILED;
    }
    return SND_OK;
}

int32_t DefaultSound::destroy() {
    player_.reset();
    callback_ = nullptr;
    param_ = nullptr;
    return SND_OK;
}

int32_t DefaultSound::prepare() {
    if (!player_) return SND_ERR_NO_TARGET;
    return player_->prepare_to_play() ? SND_OK : SND_ERR_FAILED;
}

int32_t DefaultSound::play(int32_t loop) {
    if (!player_) return SND_ERR_NO_TARGET;
    if (player_->is_playing()) return SND_ERR_STATE;
    // A nonzero loop repeats forever (-1), and zero plays once.
    player_->set_number_of_loops(loop ? -1 : 0);
    return player_->play() ? SND_OK : SND_ERR_FAILED;
}

int32_t DefaultSound::pause() {
    if (!player_) return SND_ERR_NO_TARGET;
    if (!player_->is_playing()) return SND_ERR_STATE;
    player_->pause();
    return SND_OK;
}

// play continues from the paused position. After stop, which rewinds to 0, resume starts over.
int32_t DefaultSound::resume() {
    if (!player_) return SND_ERR_NO_TARGET;
    if (player_->is_playing()) return SND_ERR_STATE;
    return player_->play() ? SND_OK : SND_ERR_FAILED;
}

int32_t DefaultSound::stop() {
    if (!player_) return SND_ERR_NO_TARGET;
    if (!player_->is_playing()) return SND_ERR_STATE;
    player_->stop();
    player_->set_current_time(0);
    return SND_OK;
}

int32_t DefaultSound::getVolume(int32_t* percent) {
    if (percent == nullptr) return SND_ERR_PARAM;
    if (!player_) return SND_ERR_NO_TARGET;
    *percent = static_cast<int32_t>(player_->volume() * 100.0f + 0.001f);
    return SND_OK;
}

int32_t DefaultSound::setVolume(int32_t percent) {
    // Values above 100 are refused; 50 sets a volume of 0.5.
    if (percent > 100) return SND_ERR_PARAM;
    if (!player_) return SND_ERR_NO_TARGET;
    player_->set_volume(static_cast<float>(percent) / 100.0f);
    return SND_OK;
}

FmodSound::~FmodSound() { FmodSound::destroy(); }

// Keeps only the callback and its parameter; the name and the streaming flag are not used here.
int32_t FmodSound::create(const char*, RZ_MdaSoundCallback callback, void* param, bool) {
    callback_ = callback;
    param_ = param;
    return SND_OK;
}

int32_t FmodSound::destroy() {
    callback_ = nullptr;
    param_ = nullptr;
    return SND_OK;
}

FmodEventSound::~FmodEventSound() { FmodEventSound::destroy(); }

// Sounds made with another kind of players get null. Music uses the music group and effects use
// the effects group.
host::SoundGroup* FmodEventSound::group() const {
    FmodEventPlayers* players = dynamic_cast<FmodEventPlayers*>(players_);
    if (players == nullptr) return nullptr;
    return streaming_ ? players->bgms() : players->effects();
}

int32_t FmodEventSound::create(const char* name, RZ_MdaSoundCallback callback, void* param, bool streaming) {
    destroy();
    if (players_ == nullptr) return SND_ERR_NO_TARGET;
    if (name == nullptr) return SND_ERR_PARAM;
    streaming_ = streaming;
    callback_ = callback;
    param_ = param;
    host::SoundGroup* g = group();
    if (g == nullptr) return SND_ERR_NO_TARGET;
    host::SoundResult r = host::SOUND_OK;
    // An effect's event data is loaded now, so a missing or unreadable effect fails create; music
    // is only fetched when played. The reason goes to the manager as its load failure: the file
    // and the library's error text, or the event name when no file is known.
    if (!streaming && (r = host::sound_group_get_event(g, name, host::SOUND_MODE_LOAD, &preloaded_)) != host::SOUND_OK) {
        preloaded_ = 0;
        const std::string file = host::sound_group_event_file(g, name);
        const std::string why = file.empty() ? std::string("no sound event '") + name + "'"
                                             : file + ": " + host::sound_result_text(r);
        if (players_->manager() != nullptr) players_->manager()->setLoadFailure(why);
        return SND_ERR_NOT_FOUND;
    }
    name_ = name;
    return SND_OK;
}

int32_t FmodEventSound::destroy() {
    // group() still reads streaming_ here, which is why streaming_ is cleared only at the end. The
    // data is freed from the group before the event is released.
    if (preloaded_ != 0) {
        if (host::SoundGroup* g = group()) host::sound_group_free_event_data(g, preloaded_);
        host::sound_event_release(preloaded_);
        preloaded_ = 0;
    }
    name_.clear();
    callback_ = nullptr;
    param_ = nullptr;
    streaming_ = false;
    return SND_OK;
}

// Each started event releases itself when it finishes or is stolen, so current_ can name a
// released event. The calls below treat an invalid handle as a sound that is no longer playing.
host::SoundResult FmodEventSound::eventCallback(host::SoundEvent event, int32_t type, void*, void*, void*) {
    if (type == host::SOUND_CALLBACK_STOLEN || type == host::SOUND_CALLBACK_FINISHED) host::sound_event_release(event);
    return host::SOUND_OK;
}

int32_t FmodEventSound::play(int32_t) {
    host::SoundGroup* g = group();
    if (g == nullptr) return SND_ERR_NO_TARGET;
    // Music is fetched with the load mode, while effects use SOUND_MODE_ERROR_ON_LOAD after create
    // has loaded their data.
    int32_t mode = streaming_ ? host::SOUND_MODE_LOAD : host::SOUND_MODE_ERROR_ON_LOAD;
    host::SoundEvent event = 0;
    const host::SoundResult got = host::sound_group_get_event(g, name_.c_str(), mode, &event);
    if (got != host::SOUND_OK) {
        // A missing event fails quietly. Any other music failure is reported once per name.
        if (streaming_ && got != host::SOUND_ERR_EVENT_NOT_FOUND) SayMusicSilent(g, name_, got);
        return SND_ERR_FAILED;
    }
    if (host::sound_event_set_callback(event, eventCallback, nullptr) != host::SOUND_OK ||
        host::sound_event_start(event) != host::SOUND_OK) {
        // An event that cannot take its callback or cannot start is released here, because
        // eventCallback never runs for it.
        host::sound_event_release(event);
        return SND_ERR_FAILED;
    }
    // Only the latest event is tracked, and an earlier one plays on untracked until it ends.
    current_ = event;
    return SND_OK;
}

int32_t FmodEventSound::setPaused(bool paused) {
    if (current_ == 0) return SND_ERR_NO_TARGET;
    bool now = false;
    host::SoundResult r = host::sound_event_get_paused(current_, &now);
    if (r == host::SOUND_ERR_INVALID_HANDLE) return SND_ERR_NO_TARGET;  // released when it ended
    if (r != host::SOUND_OK) return SND_ERR_FAILED;
    // Pausing a paused event, or resuming one that is running, gives SND_ERR_STATE.
    if (now == paused) return SND_ERR_STATE;
    return host::sound_event_set_paused(current_, paused) == host::SOUND_OK ? SND_OK : SND_ERR_FAILED;
}

int32_t FmodEventSound::pause() { return setPaused(true); }

int32_t FmodEventSound::resume() { return setPaused(false); }

int32_t FmodEventSound::stop() {
    if (current_ == 0) return SND_ERR_NO_TARGET;
    uint32_t state = 0;
    host::SoundResult r = host::sound_event_get_state(current_, &state);
    if (r == host::SOUND_ERR_INVALID_HANDLE) return SND_ERR_STATE;  // released when it ended: not playing
    if (r != host::SOUND_OK) return SND_ERR_FAILED;
    if ((state & host::SOUND_STATE_PLAYING) == 0) return SND_ERR_STATE;
    return host::sound_event_stop(current_) == host::SOUND_OK ? SND_OK : SND_ERR_FAILED;
}

int32_t FmodEventSound::getVolume(int32_t* percent) {
    if (percent == nullptr) return SND_ERR_PARAM;
    if (current_ == 0) return SND_ERR_NO_TARGET;
    float volume = 0;
    host::SoundResult r = host::sound_event_get_volume(current_, &volume);
    if (r == host::SOUND_ERR_INVALID_HANDLE) return SND_ERR_NO_TARGET;
    if (r != host::SOUND_OK) return SND_ERR_FAILED;
    *percent = static_cast<int32_t>(volume * 100.0f + 0.001f);
    return SND_OK;
}

int32_t FmodEventSound::setVolume(int32_t percent) {
    if (percent > 100) return SND_ERR_PARAM;
    if (current_ == 0) return SND_ERR_NO_TARGET;
    host::SoundResult r = host::sound_event_set_volume(current_, static_cast<float>(percent) / 100.0f);
    if (r == host::SOUND_ERR_INVALID_HANDLE) return SND_ERR_NO_TARGET;
    return r == host::SOUND_OK ? SND_OK : SND_ERR_FAILED;
}

// ---- Manager ----

SoundManager* SoundManager::init() {
    // The named lock is made first; without it no manager is made. running_ starts at 1.
    std::unique_ptr<Mutex> lock(Mutex::initWithName("SoundManager"));
    if (!lock) return nullptr;
    SoundManager* manager = new SoundManager();
    manager->lock_ = std::move(lock);
    manager->running_ = 1;
    return manager;
}

SoundManager::~SoundManager() { uninitialize(); }

int32_t SoundManager::initializeType(RZ_SoundConf* conf) {
    int32_t type = static_cast<int32_t>(conf->type);
    // Types outside 1 to 3 become 1, and the clamped value is written back into the caller's
    // configuration.
    if (type < 1 || type > 3) type = 1;
    conf->type = static_cast<uint32_t>(type);
    type_ = type;
    return 1;
}

int32_t SoundManager::initializeMaps() {
    MutexLocker hold(lock_.get());
    // Both maps are made together, so if one exists both do; a later call keeps the current maps
    // and their sounds.
    if (effects_ || bgms_) return 1;
    effects_ = std::make_unique<SoundMap>();
    bgms_ = std::make_unique<SoundMap>();
    return 1;
}

void SoundManager::uninitializeMaps() {
    MutexLocker hold(lock_.get());
    effects_.reset();
    bgms_.reset();
}

int32_t SoundManager::initialize(RZ_SoundConf* conf) {
    if (conf == nullptr) return 0;
    // Once both maps exist, the configuration is ignored and 1 is returned.
    if (effects_ && bgms_) return 1;
    initializeType(conf);
    if (!initializeMaps()) {
        uninitialize();
        return 0;
    }
    if (!players_) {
        std::unique_ptr<Players> players;
        // type_ 0 takes DefaultPlayers and type_ 3 takes FmodEventPlayers. Any other type leaves
        // players null, which undoes the maps and returns 0.
        if (type_ == 0) players = std::make_unique<DefaultPlayers>();
        else if (type_ == 3) players = std::make_unique<FmodEventPlayers>();
        if (!players || !players->initialize(this, conf)) {
            uninitialize();
            return 0;
        }
        players_ = std::move(players);
    }
    return 1;
}

void SoundManager::uninitialize() {
    // Sounds are removed before the players they point at, and the maps go last. Each step checks
    // what exists, so a partly set-up manager also unwinds.
    if (lock_ && effects_) removeAll(false);
    if (lock_ && bgms_) removeAll(true);
    if (players_) players_->uninitialize();
    players_.reset();
    if (lock_) uninitializeMaps();
}

uint32_t SoundManager::add(const char* name, RZ_MdaSoundCallback callback, void* param, bool streaming,
                           int32_t* code) {
    int32_t ignored = 0;
    if (code == nullptr) code = &ignored;
    if (name == nullptr) {
        *code = SND_ERR_PARAM;
        return 0;
    }
    MutexLocker hold(lock_.get());
    // The map is null when initialize has not run or did not succeed.
    if (map(streaming) == nullptr) {
        *code = SND_ERR_NO_TARGET;
        return 0;
    }
    Sound* sound = nullptr;
    // The sound kind follows type_, and every sound shares the same players.
    switch (type_) {
    case 3: sound = new (std::nothrow) FmodEventSound(players_.get()); break;
    case 2: sound = new (std::nothrow) FmodSound(players_.get()); break;
    case 0: sound = new (std::nothrow) DefaultSound(players_.get()); break;
    default:
        *code = SND_ERR_FAILED;
        return 0;
    }
    if (sound == nullptr) {
        *code = SND_ERR_MEMORY;
        return 0;
    }
    // When create fails, the sound is deleted and its code passed out, so no half-made sound
    // enters a map.
    int32_t result = sound->create(name, callback, param, streaming);
    if (result != SND_OK) {
        *code = result;
        delete sound;
        return 0;
    }
    *code = SND_OK;
    (*map(streaming))[sound->handle()] = sound;
    return sound->handle();
}

Sound* SoundManager::find(uint32_t handle, bool streaming) {
    MutexLocker hold(lock_.get());
    SoundMap* m = map(streaming);
    if (m == nullptr) return nullptr;
    auto it = m->find(handle);
    return it == m->end() ? nullptr : it->second;
}

size_t SoundManager::count(bool streaming) {
    MutexLocker hold(lock_.get());
    SoundMap* m = map(streaming);
    return m ? m->size() : 0;
}

int32_t SoundManager::remove(uint32_t handle, bool streaming) {
    MutexLocker hold(lock_.get());
    SoundMap* m = map(streaming);
    if (m == nullptr) return 1;
    auto it = m->find(handle);
    if (it == m->end()) return 1;
    Sound* sound = it->second;
    m->erase(it);
    // The map entry goes first. The current pointer is cleared if it named this sound, so getPlay
    // never answers a freed sound's handle.
    if (current(streaming) == sound) setPlay(nullptr, streaming);
    sound->destroy();
    delete sound;
    return 1;
}

void SoundManager::removeAll(bool streaming) {
    MutexLocker hold(lock_.get());
    current(streaming) = nullptr;
    SoundMap* m = map(streaming);
    if (m == nullptr) return;
    // The map is emptied by swap before the deleting, so it never holds a deleted sound. Each
    // shown sound kind's destructor calls destroy.
    SoundMap taken;
    taken.swap(*m);
    for (auto& [handle, sound] : taken) delete sound;
}

// The flag is kept in running_ and passed on to the players, if there are any.
void SoundManager::run(int32_t flag) {
    running_ = flag;
    if (players_) players_->soundSystemRun(flag);
}

uint32_t SoundManager::getPlay(bool streaming) {
    MutexLocker hold(lock_.get());
    Sound* sound = current(streaming);
    return sound ? sound->handle() : 0;
}

void SoundManager::setPlay(Sound* sound, bool streaming) {
    MutexLocker hold(lock_.get());
    current(streaming) = sound;
}

// Only the current sound is stopped, and it is forgotten even when its stop reports an error.
void SoundManager::stop(bool streaming) {
    MutexLocker hold(lock_.get());
    Sound*& sound = current(streaming);
    if (sound == nullptr) return;
    sound->stop();
    sound = nullptr;
}

void SoundManager::stopAll(bool streaming) {
    MutexLocker hold(lock_.get());
    if (SoundMap* m = map(streaming))
        for (auto& [handle, sound] : *m) sound->stop();
    current(streaming) = nullptr;
}

// Answers the last level set, not a value read from any sound.
int32_t SoundManager::getVolume(bool streaming) { return streaming ? streamVolume_ : effectVolume_; }

int32_t SoundManager::setVolume(int32_t percent, bool streaming) {
    MutexLocker hold(lock_.get());
    if (SoundMap* m = map(streaming))
        for (auto& [handle, sound] : *m) sound->setVolume(percent);
    (streaming ? streamVolume_ : effectVolume_) = percent;
    return 0;
}

int32_t SoundManager::getReadFactor(int32_t* factor) {
    // Writes -2 when a destination is given and always returns 0.
    if (factor != nullptr) *factor = -2;
    return 0;
}

int32_t SoundManager::setReadFactor(int32_t) { return SND_ERR_UNSUPPORTED; }
