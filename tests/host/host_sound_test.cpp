/*
 * Tests the sound runtime through its C-style calls: a system is created, initialised with a
 * channel count and loads a project, groups come from the project, and event instances come from
 * groups to be started, paused, stopped and released. Under the virtual clock that SetUp turns on,
 * time moves only through Advance, which moves the clock and runs sound_system_update; end and
 * steal callbacks reach Record only inside that update. sound_system_mix renders frames on demand
 * so that levels can be checked. Sample data counts against the pool given to
 * sound_memory_initialize, which is refused once a system is initialised.
 */
#include "host/host_sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/host_runloop.h"
#include "support/sound_fixture.h"
#include "support/temp_dir.h"

namespace host_sound_test {

namespace {

using namespace host;
using testsupport::TestEvent;

// One callback as seen by the test: the instance and the callback type.
struct Report {
    SoundEvent event;
    int32_t type;
};

class SoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop_reset();
        // A fixed virtual start time, so that playback advances only when a test moves the clock.
        clock_set_virtual(true, 1700000000000000LL);
        sound_output_set(SOUND_OUTPUT_AUTO);
        // A 64 MiB pool, large enough that only the tests passing a pool to Start reach the limit.
        sound_memory_initialize(poolMemory, kLargePool);
        // Fields in the order the inline comments show: group, event, sample count, then looping,
        // limit, steal at the limit, level and rate; 2205 samples last 100 ms, so the default rate
        // is 22050 Hz.
        testsupport::WriteSoundProject(tmp.path(), "test.fev",
                                       {{"SE", "beep", 2205},                       // 100 ms
                                        {"SE", "twice", 2205, false, 2},            // two at once, then steal
                                        {"SE", "once", 2205, false, 1, false},      // one at once, then fail
                                        {"SE", "loud", 4410, false, 8, true, 30000},
                                        {"SE", "half", 1103, false, 1, true, 1000, 11025},  // 100 ms at 11025 Hz
                                        {"BGM", "tune", 4410, true, 1, true, 2000}});
    }
    void TearDown() override {
        if (system) sound_system_release(system);
        sound_output_set(SOUND_OUTPUT_AUTO);
        loop_reset();
    }

    // A started system with the test project; its SE and BGM groups.
    void Start(uint32_t pool = 0, int channels = 32) {
        // A pool given here replaces the one from SetUp; it must come before the system is
        // initialised.
        if (pool != 0) { ASSERT_EQ(sound_memory_initialize(poolMemory, pool), SOUND_OK); }
        ASSERT_EQ(sound_system_create(&system), SOUND_OK);
        ASSERT_EQ(sound_system_init(system, channels), SOUND_OK);
        ASSERT_EQ(sound_system_load(system, tmp.file("test.fev").c_str(), &project), SOUND_OK);
        ASSERT_EQ(sound_project_get_group(project, "SE", &se), SOUND_OK);
        ASSERT_EQ(sound_project_get_group(project, "BGM", &bgm), SOUND_OK);
    }

    // Gets an instance in the given mode, routes its callbacks to Record and starts it.
    SoundEvent Play(SoundGroup* group, const char* name, int32_t mode = SOUND_MODE_LOAD) {
        SoundEvent e = 0;
        EXPECT_EQ(sound_group_get_event(group, name, mode, &e), SOUND_OK) << name;
        EXPECT_EQ(sound_event_set_callback(e, Record, this), SOUND_OK);
        EXPECT_EQ(sound_event_start(e), SOUND_OK);
        return e;
    }

    bool Playing(SoundEvent e) {
        uint32_t state = 0;
        // The state is a bit set; only the playing bit is tested.
        return sound_event_get_state(e, &state) == SOUND_OK && (state & SOUND_STATE_PLAYING) != 0;
    }

    void Advance(int64_t ms) {
        clock_advance_us(ms * 1000);
        sound_system_update(system);
    }

    // Matches the callback signature; the user pointer is the fixture passed by Play.
    static SoundResult Record(SoundEvent event, int32_t type, void*, void*, void* user) {
        static_cast<SoundSystemTest*>(user)->reports.push_back({event, type});
        return SOUND_OK;
    }

    static constexpr uint32_t kLargePool = 64u << 20;
    testsupport::TempDir tmp;
    char poolMemory[16];
    SoundSystem* system = nullptr;
    SoundProject* project = nullptr;
    SoundGroup* se = nullptr;
    SoundGroup* bgm = nullptr;
    std::vector<Report> reports;
};

TEST_F(SoundSystemTest, AnEffectEndsAfterItsLengthAndIsReportedByUpdate) {
    Start();
    SoundEvent e = 0;
    // Error-on-load mode refuses an event whose samples are not loaded yet, and nothing has been
    // read so far.
    EXPECT_EQ(sound_group_get_event(se, "beep", SOUND_MODE_ERROR_ON_LOAD, &e), SOUND_ERR_NOT_LOADED);
    EXPECT_EQ(sound_system_memory_used(system), 0u);
    e = Play(se, "beep");
    // Load mode reads the samples: 2205 samples count as 2205 × 2 = 4410 bytes.
    EXPECT_EQ(sound_system_memory_used(system), 2205u * 2);
    EXPECT_FALSE(sound_system_has_device(system));  // the virtual clock plays nowhere
    EXPECT_TRUE(Playing(e));
    // At 99 ms the 100 ms beep still plays; the next millisecond ends it, and that same update
    // reports it.
    Advance(99);
    EXPECT_TRUE(Playing(e));
    EXPECT_TRUE(reports.empty());
    Advance(1);
    EXPECT_FALSE(Playing(e));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].event, e);
    EXPECT_EQ(reports[0].type, SOUND_CALLBACK_FINISHED);
    // Once loaded, mode 2 gives instances without reading anything.
    SoundEvent again = Play(se, "beep", SOUND_MODE_ERROR_ON_LOAD);
    // Handles are not reused here: the new instance's handle is greater.
    EXPECT_GT(again, e);
    EXPECT_EQ(sound_system_memory_used(system), 2205u * 2);
}

// The beep plays 50 ms, stays paused for 500 ms that do not count, then needs 50 more; the looping
// tune still plays after 5.6 s.
TEST_F(SoundSystemTest, PausedTimeDoesNotCountAndLoopsRunUntilStopped) {
    Start();
    SoundEvent e = Play(se, "beep");
    SoundEvent music = Play(bgm, "tune");
    Advance(50);
    EXPECT_EQ(sound_event_set_paused(e, true), SOUND_OK);
    bool paused = false;
    EXPECT_EQ(sound_event_get_paused(e, &paused), SOUND_OK);
    EXPECT_TRUE(paused);
    Advance(500);
    EXPECT_TRUE(Playing(e));
    EXPECT_EQ(sound_event_set_paused(e, false), SOUND_OK);
    Advance(49);
    EXPECT_TRUE(Playing(e));
    Advance(1);
    EXPECT_FALSE(Playing(e));
    Advance(5000);
    EXPECT_TRUE(Playing(music));
    EXPECT_EQ(sound_event_stop(music), SOUND_OK);
    // Stop takes effect at once, but its finished report waits for the next update.
    EXPECT_FALSE(Playing(music));
    sound_system_update(system);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].event, music);
    EXPECT_EQ(reports[1].type, SOUND_CALLBACK_FINISHED);
}

TEST_F(SoundSystemTest, AtTheLimitTheOldestIsStolenOrTheNewOneFails) {
    Start();
    // "twice" allows two at once and steals: the third start stops the oldest, and the steal is
    // reported at the next update.
    SoundEvent first = Play(se, "twice");
    Advance(10);
    SoundEvent second = Play(se, "twice");
    SoundEvent third = Play(se, "twice");
    EXPECT_FALSE(Playing(first));
    EXPECT_TRUE(Playing(second));
    EXPECT_TRUE(Playing(third));
    sound_system_update(system);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].event, first);
    EXPECT_EQ(reports[0].type, SOUND_CALLBACK_STOLEN);

    SoundEvent spare = 0;
    // "once" allows one at once and fails at the limit, checked both when an instance is got and
    // when it is started.
    ASSERT_EQ(sound_group_get_event(se, "once", SOUND_MODE_LOAD, &spare), SOUND_OK);
    SoundEvent once = Play(se, "once");
    SoundEvent refused = 0;
    EXPECT_EQ(sound_group_get_event(se, "once", SOUND_MODE_LOAD, &refused), SOUND_ERR_EVENT_FAILED);
    // An instance got before the limit was reached cannot start past it either.
    EXPECT_EQ(sound_event_start(spare), SOUND_ERR_EVENT_FAILED);
    EXPECT_TRUE(Playing(once));
    // Once the playing instance ends after its 100 ms, the instance that was refused can start.
    Advance(100);
    EXPECT_EQ(sound_event_start(spare), SOUND_OK);
}

TEST_F(SoundSystemTest, AReleasedInstanceIsNeverValidAgain) {
    Start();
    SoundEvent e = Play(se, "beep");
    // After release every call on the handle fails as invalid, as does handle 0, and no callback
    // comes for it even after its play time has passed.
    EXPECT_EQ(sound_event_release(e), SOUND_OK);
    uint32_t state = 0;
    float volume = 0;
    bool paused = false;
    EXPECT_EQ(sound_event_get_state(e, &state), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(sound_event_stop(e), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(sound_event_start(e), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(sound_event_set_volume(e, 0.5f), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(sound_event_get_volume(e, &volume), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(sound_event_get_paused(e, &paused), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(sound_event_release(e), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(sound_event_release(0), SOUND_ERR_INVALID_HANDLE);
    Advance(200);
    EXPECT_TRUE(reports.empty());  // nothing is reported for it
}

TEST_F(SoundSystemTest, CallbacksMayReleaseAndStartOthers) {
    Start();
    struct Chain {
        SoundGroup* group;
        std::vector<SoundEvent> started;
    } chain{se, {}};
    // Each callback releases its own instance and starts a new beep; the limit of three starts is
    // not reached here.
    auto next = [](SoundEvent event, int32_t type, void*, void*, void* user) {
        Chain* c = static_cast<Chain*>(user);
        sound_event_release(event);
        if (c->started.size() < 3) {
            SoundEvent e = 0;
            sound_group_get_event(c->group, "beep", SOUND_MODE_LOAD, &e);
            sound_event_start(e);
            c->started.push_back(e);
        }
        return SOUND_OK;
    };
    SoundEvent a = 0, b = 0;
    ASSERT_EQ(sound_group_get_event(se, "beep", SOUND_MODE_LOAD, &a), SOUND_OK);
    ASSERT_EQ(sound_group_get_event(se, "twice", SOUND_MODE_LOAD, &b), SOUND_OK);
    for (SoundEvent e : {a, b}) {
        sound_event_set_callback(e, next, &chain);
        sound_event_start(e);
    }
    // Both "beep" and "twice" last 100 ms, so both end in this update; the two new beeps started
    // then have not ended yet.
    Advance(100);  // both end; each callback releases itself and starts another beep
    EXPECT_EQ(chain.started.size(), 2u);
    // A null output is refused as a bad parameter on a handle that has already been released.
    EXPECT_EQ(sound_event_get_state(a, nullptr), SOUND_ERR_INVALID_PARAM);
    uint32_t state = 0;
    EXPECT_EQ(sound_event_get_state(a, &state), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(sound_event_get_state(b, &state), SOUND_ERR_INVALID_HANDLE);
    // The released instances are gone, leaving only the two new beeps.
    EXPECT_EQ(sound_system_instances(system).size(), 2u);
}

TEST_F(SoundSystemTest, SamplesCountAgainstThePoolUntilTheirDataIsFreed) {
    // The pool holds exactly the beep and loud samples, 4410 + 8820 = 13230 bytes, so loading
    // "twice" needs room there is not.
    Start(2205 * 2 + 4410 * 2);
    SoundEvent beep = Play(se, "beep");
    SoundEvent loud = Play(se, "loud");
    EXPECT_EQ(sound_system_memory_used(system), 2205u * 2 + 4410u * 2);
    SoundEvent none = 0;
    EXPECT_EQ(sound_group_get_event(se, "twice", SOUND_MODE_LOAD, &none), SOUND_ERR_MEMORY);
    // Freeing one event's data stops its instances and gives its room back.
    EXPECT_EQ(sound_group_free_event_data(se, beep), SOUND_OK);
    EXPECT_FALSE(Playing(beep));
    EXPECT_TRUE(Playing(loud));
    EXPECT_EQ(sound_system_memory_used(system), 4410u * 2);
    EXPECT_EQ(sound_event_start(beep), SOUND_ERR_NOT_LOADED);
    // The 4410 bytes freed by the beep are enough for "twice".
    Play(se, "twice");
    // Instance 0 frees the whole group.
    EXPECT_EQ(sound_group_free_event_data(se, 0), SOUND_OK);
    EXPECT_EQ(sound_system_memory_used(system), 0u);
    EXPECT_EQ(sound_group_free_event_data(bgm, loud), SOUND_ERR_INVALID_PARAM);  // not of that group
    sound_system_update(system);
    // Three finished or stopped instances are reported: the beep, the loud one and the twice,
    // stopped when their data was freed.
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(SoundSystemTest, TheMixAddsInstancesAtTheirVolumesAndKeepsToTheChannels) {
    // A two-channel system: only two instances are mixed at a time.
    Start(0, 2);
    SoundEvent music = Play(bgm, "tune");  // level 2000, looping
    SoundEvent beep = Play(se, "beep");    // level 1000
    ASSERT_EQ(sound_event_set_volume(beep, 0.5f), SOUND_OK);
    // The mix writes two values per frame, both checked equal below.
    std::vector<int16_t> out(2 * 2205);
    ASSERT_EQ(sound_system_mix(system, out.data(), 2205), SOUND_OK);
    // Music 2000 plus the beep's 1000 at half volume gives 2500 for the whole 2205 frames.
    EXPECT_EQ(out[0], 2500);
    EXPECT_EQ(out[1], 2500);
    EXPECT_EQ(out.back(), 2500);
    // The beep has ended in the mix; the music loops on.
    EXPECT_FALSE(Playing(beep));
    ASSERT_EQ(sound_system_mix(system, out.data(), 2205), SOUND_OK);
    EXPECT_EQ(out[0], 2000);
    EXPECT_TRUE(Playing(music));
    // A paused instance is silent; with two channels only the two newest are heard.
    EXPECT_EQ(sound_event_set_paused(music, true), SOUND_OK);
    // The beep has ended, so pausing the music leaves only silence.
    ASSERT_EQ(sound_system_mix(system, out.data(), 10), SOUND_OK);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(sound_event_set_paused(music, false), SOUND_OK);
    Play(se, "twice");
    Play(se, "twice");
    ASSERT_EQ(sound_system_mix(system, out.data(), 10), SOUND_OK);
    // Three instances play, but with two channels the two newest beeps, 1000 each, are heard.
    EXPECT_EQ(out[0], 2000);  // the two beeps of 1000; the music is not heard
    // Loud instances clip instead of wrapping round.
    for (int i = 0; i < 3; ++i) Play(se, "loud");
    ASSERT_EQ(sound_system_mix(system, out.data(), 10), SOUND_OK);
    // Two loud instances at 30000 sum to 60000, above the 16-bit top, and the output holds at
    // 32767.
    EXPECT_EQ(out[0], 32767);
}

// The mix adds voices in a wide sum: hundreds of full-volume voices (more than 32 bits hold at
// the mixer's gain) clip at the top or bottom instead of wrapping round to the other sign.
TEST_F(SoundSystemTest, ManyFullVolumeVoicesClipInsteadOfWrapping) {
    // Five looping events per group, each allowed 64 at once without stealing, give 320 voices at
    // the 16-bit top or bottom; 4096 channels let every one of them be mixed.
    constexpr int kEvents = 5, kPerEvent = 64;  // 320 voices
    std::vector<TestEvent> crowd;
    for (int i = 0; i < kEvents; ++i) crowd.push_back({"Up", "up" + std::to_string(i), 441, true, kPerEvent, false, 32767});
    for (int i = 0; i < kEvents; ++i)
        crowd.push_back({"Down", "down" + std::to_string(i), 441, true, kPerEvent, false, -32768});
    testsupport::WriteSoundProject(tmp.path(), "crowd.fev", crowd);
    Start(0, 4096);
    SoundProject* loud = nullptr;
    ASSERT_EQ(sound_system_load(system, tmp.file("crowd.fev").c_str(), &loud), SOUND_OK);
    const struct {
        const char* group;
        const char* prefix;
        int16_t level;
    } cases[] = {{"Up", "up", 32767}, {"Down", "down", -32768}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        SoundGroup* group = nullptr;
        ASSERT_EQ(sound_project_get_group(loud, c.group, &group), SOUND_OK);
        std::vector<SoundEvent> voices;
        for (int i = 0; i < kEvents; ++i)
            for (int k = 0; k < kPerEvent; ++k)
                voices.push_back(Play(group, (c.prefix + std::to_string(i)).c_str()));
        std::vector<int16_t> out(2 * 64);
        ASSERT_EQ(sound_system_mix(system, out.data(), 64), SOUND_OK);
        for (int16_t v : out) ASSERT_EQ(v, c.level);
        // Released so the second round mixes only its own voices.
        for (SoundEvent v : voices) sound_event_release(v);
    }
}

// A WAV file is read and converted before the mixer's device lock is taken, so the audio thread
// keeps mixing while a long file loads.
bool g_loadedUnderTheLock = false;
// The observer lambda has no captures, so it records into these globals.
int g_loads = 0;

TEST_F(SoundSystemTest, SamplesAreLoadedOutsideTheDeviceLock) {
    // The real clock and the dummy output give a device that plays on its own, with its own lock.
    clock_set_virtual(false);
    sound_output_set(SOUND_OUTPUT_DUMMY);
    Start();
    ASSERT_TRUE(sound_system_has_device(system));
    g_loadedUnderTheLock = false;
    g_loads = 0;
    // The observer is told, for each sample load, whether the device lock was held.
    sound_load_observer_for_test([](bool locked) {
        g_loadedUnderTheLock = g_loadedUnderTheLock || locked;
        ++g_loads;
    });
    Play(se, "beep");
    Play(bgm, "tune");
    sound_load_observer_for_test(nullptr);
    EXPECT_EQ(g_loads, 2);
    EXPECT_FALSE(g_loadedUnderTheLock);
    std::vector<int16_t> out(2 * 10);
    // The mix still works, and both samples are loaded in full: (2205 + 4410) × 2 bytes.
    ASSERT_EQ(sound_system_mix(system, out.data(), 10), SOUND_OK);  // the samples went in whole
    EXPECT_EQ(sound_system_memory_used(system), (2205u + 4410u) * 2);
}

TEST_F(SoundSystemTest, OtherRatesAreConvertedOnLoading) {
    Start();
    SoundEvent half = Play(se, "half");
    // 1103 samples at 11025 Hz become about 2205 at the mix rate, so memory is within 4 bytes of
    // 4410.
    EXPECT_NEAR(static_cast<double>(sound_system_memory_used(system)), 2205.0 * 2, 4);
    // The converted sound still lasts about 100 ms: it plays at 99 ms and has ended by 101 ms.
    Advance(99);
    EXPECT_TRUE(Playing(half));
    Advance(2);
    EXPECT_FALSE(Playing(half));
}

TEST_F(SoundSystemTest, LoadingFaultsAreReported) {
    tmp.write("bad.fev", "project X\ngroup SE\nevent a\n");
    tmp.write("missing.fev", "project X\ngroup SE\nevent a file=snd/none.wav\n");
    tmp.write("notwav.fev", "project X\ngroup SE\nevent a file=snd/text.wav\n");
    tmp.write("snd/text.wav", "RIFF....WAVEjunk");
    ASSERT_EQ(sound_system_create(&system), SOUND_OK);
    SoundProject* p = nullptr;
    // Loading before the system is initialised is refused.
    EXPECT_EQ(sound_system_load(system, tmp.file("test.fev").c_str(), &p), SOUND_ERR_INITIALIZED);
    ASSERT_EQ(sound_system_init(system, 32), SOUND_OK);
    EXPECT_EQ(sound_system_init(system, 32), SOUND_ERR_INITIALIZED);
    EXPECT_EQ(sound_memory_initialize(poolMemory, 100), SOUND_ERR_INITIALIZED);
    EXPECT_EQ(sound_system_load(system, tmp.file("none.fev").c_str(), &p), SOUND_ERR_FILE_NOT_FOUND);
    // A missing project file and a project text the parser refuses fail at load.
    EXPECT_EQ(sound_system_load(system, tmp.file("bad.fev").c_str(), &p), SOUND_ERR_FORMAT);
    SoundGroup* g = nullptr;
    SoundEvent e = 0;
    struct Case {
        const char* project;
        SoundResult result;
    } cases[] = {{"missing.fev", SOUND_ERR_FILE_NOT_FOUND}, {"notwav.fev", SOUND_ERR_FORMAT}};
    // A project whose sample file is missing or not a valid WAV loads fine; the fault shows only
    // when an event's data is loaded, and a released project's handle is invalid after.
    for (const Case& c : cases) {
        ASSERT_EQ(sound_system_load(system, tmp.file(c.project).c_str(), &p), SOUND_OK);
        ASSERT_EQ(sound_project_get_group(p, "SE", &g), SOUND_OK);
        EXPECT_EQ(sound_group_get_event(g, "a", SOUND_MODE_LOAD, &e), c.result) << c.project;
        EXPECT_EQ(sound_project_release(p), SOUND_OK);
        EXPECT_EQ(sound_project_get_group(p, "SE", &g), SOUND_ERR_INVALID_HANDLE);
    }
    ASSERT_EQ(sound_system_load(system, tmp.file("test.fev").c_str(), &p), SOUND_OK);
    EXPECT_EQ(sound_project_get_group(p, "Effects", &g), SOUND_ERR_EVENT_NOT_FOUND);
    ASSERT_EQ(sound_project_get_group(p, "SE", &g), SOUND_OK);
    EXPECT_EQ(sound_group_get_event(g, "none", SOUND_MODE_LOAD, &e), SOUND_ERR_EVENT_NOT_FOUND);
    // Mode 1 is not a valid load mode.
    EXPECT_EQ(sound_group_get_event(g, "beep", 1, &e), SOUND_ERR_INVALID_PARAM);
    ASSERT_EQ(sound_group_get_event(g, "beep", SOUND_MODE_LOAD, &e), SOUND_OK);
    // Volume is refused above 1.
    EXPECT_EQ(sound_event_set_volume(e, 1.5f), SOUND_ERR_INVALID_PARAM);
    EXPECT_EQ(sound_system_release(system), SOUND_OK);
    // Cleared so TearDown does not release the system again; its instances are invalid from here
    // on.
    system = nullptr;
    uint32_t state = 0;
    EXPECT_EQ(sound_event_get_state(e, &state), SOUND_ERR_INVALID_HANDLE);
}

TEST_F(SoundSystemTest, TheDummyDriverPlaysInRealTime) {
    clock_set_virtual(false);
    sound_output_set(SOUND_OUTPUT_DUMMY);
    Start();
    EXPECT_TRUE(sound_system_has_device(system));
    SoundEvent e = Play(se, "beep");
    EXPECT_TRUE(Playing(e));
    auto start = std::chrono::steady_clock::now();
    // Polls for up to 5 s while the beep plays in real time; it must take at least 60 ms of wall
    // time.
    while (Playing(e) && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(Playing(e));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
    // Even with a device, the finished report waits for an update.
    sound_system_update(system);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, SOUND_CALLBACK_FINISHED);
}

// Automatic output tries the system's audio device before the dummy driver, saying nothing on
// standard error (the sound library's own lines about a missing card included); what it found is
// there to ask for.
TEST_F(SoundSystemTest, TheSystemsDeviceIsLookedForQuietly) {
    clock_set_virtual(false);
    sound_output_set(SOUND_OUTPUT_AUTO);
    ASSERT_EQ(sound_system_create(&system), SOUND_OK);
    // Standard error is captured around initialisation to check that the device search writes
    // nothing there.
    testing::internal::CaptureStderr();
    const SoundResult started = sound_system_init(system, 32);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(started, SOUND_OK);
    const SoundOutputInfo out = sound_system_output(system);
    EXPECT_TRUE(out.automatic);
    ASSERT_FALSE(out.driver.empty());
    // When the device search recorded a failure, the output fell back to the dummy driver.
    if (!out.failure.empty()) {
        EXPECT_EQ(out.driver, "dummy");  // no card here: the dummy took over
    }
}

TEST(SystemSounds, AreRecordedInOrder) {
    // The first take clears any sounds left from earlier; each take empties the record.
    system_sounds_take();
    system_sound_play(4095);
    system_sound_play(7);
    EXPECT_EQ(system_sounds_take(), (std::vector<uint32_t>{4095, 7}));
    EXPECT_TRUE(system_sounds_take().empty());
}

}  // namespace

}  // namespace host_sound_test
