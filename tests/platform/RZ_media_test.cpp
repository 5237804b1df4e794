/*
 * Tests the media layer's sound API over a test sound system: which sound-system types may start,
 * how a project's group table is checked, handle checks on each call, effect and music playback,
 * release of finished instances by the update, and vibration. Start must succeed before any sound
 * can be created, and each failed start leaves theApp null. Helpers such as Start, Create, Playing
 * and Volumes read and drive the test sound system, while testsupport::RunFor moves time, so
 * instance lengths and releases are checked at exact milliseconds.
 */
#include "platform/RZ_media.h"

#include <gtest/gtest.h>

#include <cstring>

#include "shell/ApplicationHelper.h"
#include "support/platform_start.h"
#include "sound_fixture.h"

namespace {

using testsupport::GameSoundConf;

class Media : public SoundPlatformTest {};

// Every type other than 3 fails the start and is rewritten in the conf: 0, 5 and 0x80000000 become
// 1, while 1 and 2 stay. The conf from GameSoundConf starts with type 3, which the manager then
// reports.
TEST_F(Media, OnlyTheEventSystemStarts) {
    struct Case {
        uint32_t type;
        uint32_t typeAfter;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {5, 1}, {0x80000000u, 1}};
    for (const Case& c : cases) {
        RZ_SoundConf sound = GameSoundConf();
        sound.type = c.type;
        EXPECT_EQ(testsupport::StartPlatformWithSound(&sound), 0) << c.type;
        EXPECT_EQ(sound.type, c.typeAfter) << c.type;
        EXPECT_EQ(theApp, nullptr);
    }
    RZ_SoundConf sound = GameSoundConf();
    ASSERT_EQ(testsupport::StartPlatformWithSound(&sound), 1);
    EXPECT_EQ(sound.type, 3u);
    ASSERT_NE(RZ_mdaSoundManager(), nullptr);
    EXPECT_EQ(RZ_mdaSoundManager()->type(), 3);
}

// Each case must fail: two groups with the same flag, more than two groups, a count with a null
// table, a name the project lacks, default names the project lacks, and a missing project file. A
// flag of 1 marks the music group.
TEST_F(Media, BadGroupTablesAndMissingProjectsFailTheStart) {
    static const RZ_SoundGroup bothMusic[2] = {{"SE", 1}, {"BGM", 1}};
    static const RZ_SoundGroup bothEffects[2] = {{"SE", 0}, {"BGM", 0}};
    static const RZ_SoundGroup three[3] = {{"SE", 0}, {"BGM", 1}, {"X", 0}};
    static const RZ_SoundGroup unknown[2] = {{"SE", 0}, {"Music", 1}};
    struct Case {
        const char* what;
        const RZ_SoundGroup* groups;
        uint32_t count;
        const char* project;
    } cases[] = {
        {"two music groups", bothMusic, 2, "Velmar_Dresk.fev"},
        {"two effect groups", bothEffects, 2, "Velmar_Dresk.fev"},
        {"three groups", three, 3, "Velmar_Dresk.fev"},
        {"a count without a table", nullptr, 1, "Velmar_Dresk.fev"},
        {"a group the project lacks", unknown, 2, "Velmar_Dresk.fev"},
        {"the default groups the project lacks", nullptr, 0, "Velmar_Dresk.fev"},
        {"no project", nullptr, 2, "Missing.fev"},
    };
    for (const Case& c : cases) {
        RZ_SoundConf sound = GameSoundConf(c.project);
        // With no table in the case and a count of 2, the GameSoundConf table stays, so only the
        // missing project can fail that case.
        if (c.groups != nullptr) sound.groups = c.groups;
        else if (c.count != 2) sound.groups = nullptr;
        sound.groupCount = c.count;
        EXPECT_EQ(testsupport::StartPlatformWithSound(&sound), 0) << c.what;
        EXPECT_EQ(theApp, nullptr) << c.what;
    }
    // With no table the project's "Effects" and "BGMs" groups are taken; one group alone works.
    WriteProject("Defaults.fev", {"Effects", "BGMs"});
    RZ_SoundConf sound = GameSoundConf("Defaults.fev");
    sound.groupCount = 0;
    sound.groups = nullptr;
    ASSERT_EQ(testsupport::StartPlatformWithSound(&sound), 1);
    EXPECT_NE(Create("click"), 0u);
    UninitializeApp();
    static const RZ_SoundGroup musicOnly[1] = {{"BGM", 1}};
    sound = GameSoundConf();
    sound.groups = musicOnly;
    sound.groupCount = 1;
    ASSERT_EQ(testsupport::StartPlatformWithSound(&sound), 1);
    // The handle is preset to 5 to show that a failed create writes 0 back. With only a music
    // group, effects are refused with -9 but music can still be created.
    uint64_t handle = 5;
    EXPECT_EQ(RZ_mdaSoundCreate(&handle, "click", nullptr, nullptr, 0), -9);  // no effect group
    EXPECT_EQ(handle, 0u);
    EXPECT_NE(Create("theme", 1), 0u);
}

// Before the start every call gives -9. Zero, a handle far past any created one, and one with bit
// 32 set are all refused by prepare, play, stop and volume, but destroying an unknown nonzero
// handle returns 0. Stop and volume need a playing instance, and play and volume fail while the
// manager is not running.
TEST_F(Media, EveryCallRefusesAZeroOrUnknownHandle) {
    EXPECT_EQ(RZ_mdaSoundPlay(1, 0), -9);  // no platform layer
    uint64_t handle = 7;
    EXPECT_EQ(RZ_mdaSoundCreate(&handle, "click", nullptr, nullptr, 0), -9);
    EXPECT_EQ(handle, 0u);
    ASSERT_EQ(Start(), 1);
    handle = 7;
    EXPECT_EQ(RZ_mdaSoundCreate(&handle, nullptr, nullptr, nullptr, 0), -9);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(RZ_mdaSoundCreate(nullptr, "click", nullptr, nullptr, 0), -9);
    EXPECT_EQ(RZ_mdaSoundCreate(&handle, "none", nullptr, nullptr, 0), -3);  // no such event
    EXPECT_EQ(handle, 0u);
    uint64_t click = Create("click");
    for (uint64_t bad : {uint64_t{0}, click + 1000, click | (uint64_t{1} << 32)}) {
        EXPECT_EQ(RZ_mdaSoundPrepare(bad), -9);
        EXPECT_EQ(RZ_mdaSoundPlay(bad, 0), -9);
        EXPECT_EQ(RZ_mdaSoundStop(bad), -9);
        EXPECT_EQ(RZ_mdaSoundSetVolume(bad, 50), -9);
    }
    EXPECT_EQ(RZ_mdaSoundDestroy(0), -9);
    EXPECT_EQ(RZ_mdaSoundDestroy(click + 1000), 0);
    EXPECT_EQ(RZ_mdaSoundPrepare(click), 0);
    EXPECT_EQ(RZ_mdaSoundSetVolume(click, 50), -9);  // never played
    EXPECT_EQ(RZ_mdaSoundStop(click), -9);
    RZ_mdaSoundManager()->setIsRunning(0);
    EXPECT_EQ(RZ_mdaSoundPlay(click, 0), -9);
    EXPECT_EQ(RZ_mdaSoundSetVolume(click, 50), -9);
    RZ_mdaSoundManager()->setIsRunning(1);
    EXPECT_EQ(RZ_mdaSoundDestroy(click), 0);
    EXPECT_EQ(RZ_mdaSoundPlay(click, 0), -9);
    EXPECT_GT(Create("click"), click);  // handles are not reused
}

// Each play makes a new instance, and volume and stop act only on the newest: -20 reads back as 0
// and 150 as 100. A stop clears the getPlay(false) mark, but once an instance has ended and been
// released the mark still names the sound.
TEST_F(Media, TwoInstancesOfAnEffectAndStopActsOnTheLast) {
    ASSERT_EQ(Start(), 1);
    uint64_t hit = Create("hit");
    ASSERT_EQ(RZ_mdaSoundPlay(hit, 0), 0);
    EXPECT_EQ(RZ_mdaSoundManager()->getPlay(false), hit);
    testsupport::RunFor(50);
    ASSERT_EQ(RZ_mdaSoundPlay(hit, 0), 0);
    EXPECT_EQ(Playing(), (std::vector<std::string>{"SE/hit", "SE/hit"}));
    EXPECT_EQ(RZ_mdaSoundSetVolume(hit, 150), 0);
    EXPECT_EQ(Volumes("hit"), (std::vector<int>{100, 100}));
    EXPECT_EQ(RZ_mdaSoundSetVolume(hit, -20), 0);
    EXPECT_EQ(Volumes("hit"), (std::vector<int>{100, 0}));  // only the last one
    EXPECT_EQ(RZ_mdaSoundStop(hit), 0);
    EXPECT_EQ(RZ_mdaSoundManager()->getPlay(false), 0u);
    EXPECT_EQ(Playing(), (std::vector<std::string>{"SE/hit"}));
    EXPECT_EQ(RZ_mdaSoundStop(hit), -9);  // not playing: the current mark stays as it was
    ASSERT_EQ(RZ_mdaSoundPlay(hit, 0), 0);
    testsupport::RunFor(250);
    EXPECT_EQ(RZ_mdaSoundStop(hit), -9);  // ended and released by the update
    EXPECT_EQ(RZ_mdaSoundManager()->getPlay(false), hit);
}

// Three plays plus the preloaded instance give four live ones; all three still play at 99 ms and
// none at 110, leaving only the preloaded one. Music played with 1 loops for 5000 ms, is released
// 20 ms after its stop, and destroying it drops count(true) to 0.
TEST_F(Media, FinishedInstancesAreReleasedByTheUpdate) {
    ASSERT_EQ(Start(), 1);
    uint64_t click = Create("click");
    for (int i = 0; i < 3; ++i) ASSERT_EQ(RZ_mdaSoundPlay(click, 0), 0);
    size_t live = host::sound_system_instances(testsupport::RunningSoundSystem()).size();
    EXPECT_EQ(live, 4u);  // the preloaded one and three playing
    testsupport::RunFor(99);
    EXPECT_EQ(Playing().size(), 3u);
    testsupport::RunFor(11);
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(host::sound_system_instances(testsupport::RunningSoundSystem()).size(), 1u);
    // Music loads when it starts, loops until stopped, and is released after the stop.
    uint64_t theme = Create("theme", 1);
    EXPECT_EQ(RZ_mdaSoundPrepare(theme), 0);
    ASSERT_EQ(RZ_mdaSoundPlay(theme, 1), 0);
    EXPECT_EQ(RZ_mdaSoundManager()->getPlay(true), theme);
    testsupport::RunFor(5000);
    EXPECT_EQ(Playing(), (std::vector<std::string>{"BGM/theme"}));
    EXPECT_EQ(RZ_mdaSoundStop(theme), 0);
    testsupport::RunFor(20);
    EXPECT_EQ(host::sound_system_instances(testsupport::RunningSoundSystem()).size(), 1u);
    EXPECT_EQ(RZ_mdaSoundDestroy(theme), 0);
    EXPECT_EQ(RZ_mdaSoundManager()->count(true), 0u);
    // A music that is not in the project is created, but does not play.
    uint64_t none = Create("none", 1);
    EXPECT_NE(none, 0u);
    EXPECT_EQ(RZ_mdaSoundPlay(none, 1), -1);
}

TEST_F(Media, DestroyingTheCurrentSoundClearsTheMark) {
    ASSERT_EQ(Start(), 1);
    uint64_t wind = Create("wind");
    ASSERT_EQ(RZ_mdaSoundPlay(wind, 0), 0);
    EXPECT_EQ(RZ_mdaSoundManager()->getPlay(false), wind);
    EXPECT_EQ(RZ_mdaSoundDestroy(wind), 0);  // re-enters the manager's lock
    EXPECT_EQ(RZ_mdaSoundManager()->getPlay(false), 0u);
    EXPECT_TRUE(Playing().empty());          // its data was freed, which stops it
}

// The first take empties any earlier queue. A zero or negative second argument plays nothing,
// while a second argument of 1 queues one system sound even with a first argument of 0.
TEST_F(Media, VibrationNeedsADuration) {
    host::system_sounds_take();
    EXPECT_EQ(RZ_mdaVibrator(60, 0), 0);
    EXPECT_EQ(RZ_mdaVibrator(60, -5), 0);
    EXPECT_TRUE(host::system_sounds_take().empty());
    EXPECT_EQ(RZ_mdaVibrator(0, 1), 0);
    EXPECT_EQ(host::system_sounds_take(), (std::vector<uint32_t>{4095}));
}

}  // namespace
