/*
 * Tests the sound classes over SoundPlatformTest's temporary bundle. It covers the base Sound and
 * the FmodSound stub, and DefaultSound playing a WAV from the bundle on the virtual clock. It also
 * covers DefaultPlayers lending a fixed pool of players per kind, and the SoundManager returned by
 * RZ_mdaSoundManager once the platform has started. The last test covers what FmodEventPlayers
 * prints to standard error about the audio driver. Results are compared with the SND_ constants.
 * The manager's bool argument picks the set: the sound added with true is counted and found only
 * under true.
 */
#include "platform/SoundManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/host_runloop.h"
#include "platform/RZ_kernel.h"
#include "sound_fixture.h"

namespace {

// Adds nothing; the tests use the fixture's bundle, Start, and its Playing and Volumes helpers.
class SoundClasses : public SoundPlatformTest {};

TEST_F(SoundClasses, TheBaseSoundSupportsNothingAndTheStubEverything) {
    // The base class refuses every operation with SND_ERR_UNSUPPORTED, while FmodSound accepts
    // each one with SND_OK.
    Sound base;
    FmodSound stub;
    int32_t volume = 0;
    int32_t baseResults[] = {base.create("a", nullptr, nullptr, false), base.destroy(), base.prepare(), base.play(0),
                             base.pause(), base.resume(), base.stop(), base.getVolume(&volume), base.setVolume(5)};
    for (int32_t r : baseResults) EXPECT_EQ(r, SND_ERR_UNSUPPORTED);
    int32_t stubResults[] = {stub.create("a", nullptr, nullptr, true), stub.prepare(), stub.play(0), stub.pause(),
                             stub.resume(), stub.stop(), stub.getVolume(&volume), stub.setVolume(5), stub.destroy()};
    for (int32_t r : stubResults) EXPECT_EQ(r, SND_OK);
    // Each object gets its own handle, and the base Sound's handle is nonzero too.
    EXPECT_NE(base.handle(), stub.handle());
    EXPECT_NE(base.handle(), 0u);
}

TEST_F(SoundClasses, DefaultSoundPlaysAWavOfTheBundle) {
    DefaultSound sound;
    // Before create there is no target, so play returns SND_ERR_NO_TARGET.
    EXPECT_EQ(sound.play(0), SND_ERR_NO_TARGET);
    EXPECT_EQ(sound.create("snd/none.wav", nullptr, nullptr, false), SND_ERR_NOT_FOUND);
    // A file that exists but is not a WAV fails and leaves no player.
    EXPECT_EQ(sound.create("Velmar_Dresk.fev", nullptr, nullptr, false), SND_ERR_FAILED);  // not a WAV
    EXPECT_EQ(sound.player(), nullptr);
    ASSERT_EQ(sound.create("snd/hit.wav", nullptr, nullptr, true), SND_OK);  // 200 ms
    // The last argument of create marks the sound as streaming, which isStreaming reports.
    EXPECT_TRUE(sound.isStreaming());
    EXPECT_EQ(sound.prepare(), SND_OK);
    // Before play, pause and stop are state errors; once the sound is playing, play and resume
    // are.
    EXPECT_EQ(sound.pause(), SND_ERR_STATE);
    EXPECT_EQ(sound.stop(), SND_ERR_STATE);
    ASSERT_EQ(sound.play(0), SND_OK);
    EXPECT_EQ(sound.play(0), SND_ERR_STATE);
    EXPECT_EQ(sound.resume(), SND_ERR_STATE);
    EXPECT_EQ(sound.pause(), SND_OK);
    EXPECT_EQ(sound.resume(), SND_OK);
    // On the virtual clock the 200 ms sound still plays at 199 ms and has ended at 200 ms.
    testsupport::RunFor(199);
    EXPECT_TRUE(sound.player()->is_playing());
    testsupport::RunFor(1);
    EXPECT_FALSE(sound.player()->is_playing());
    ASSERT_EQ(sound.play(1), SND_OK);  // looped
    // A second later the looped 200 ms sound is still going; stop both ends it and rewinds it to
    // time 0.
    testsupport::RunFor(1000);
    EXPECT_EQ(sound.stop(), SND_OK);
    EXPECT_EQ(sound.player()->current_time(), 0.0);
    int32_t volume = 0;
    // A volume of 101 is refused with SND_ERR_PARAM, while 57 is kept and read back as is.
    EXPECT_EQ(sound.setVolume(101), SND_ERR_PARAM);
    EXPECT_EQ(sound.setVolume(57), SND_OK);
    EXPECT_EQ(sound.getVolume(nullptr), SND_ERR_PARAM);
    EXPECT_EQ(sound.getVolume(&volume), SND_OK);
    EXPECT_EQ(volume, 57);
    EXPECT_EQ(sound.destroy(), SND_OK);
    // After destroy the sound has no target again, so getVolume fails.
    EXPECT_EQ(sound.getVolume(&volume), SND_ERR_NO_TARGET);
}

TEST_F(SoundClasses, DefaultPlayersLendTheirPlayersByKind) {
    // The pool sizes come from the conf: two effect players and one music player.
    RZ_SoundConf conf = testsupport::GameSoundConf();
    conf.effectPlayerCount = 2;
    conf.bgmPlayerCount = 1;
    DefaultPlayers players;
    // Without a manager, initialize fails with 0.
    EXPECT_EQ(players.initialize(nullptr, &conf), 0);
    std::unique_ptr<SoundManager> manager(SoundManager::init());
    ASSERT_EQ(players.initialize(manager.get(), &conf), 1);
    // getPlayer(false) lends effect players and getPlayer(true) music ones. Each pool hands out
    // its players once and then returns null.
    host::AudioPlayer* a = players.getPlayer(false);
    host::AudioPlayer* b = players.getPlayer(false);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(players.getPlayer(false), nullptr);
    host::AudioPlayer* m = players.getPlayer(true);
    EXPECT_NE(m, nullptr);
    EXPECT_EQ(players.getPlayer(true), nullptr);
    // releasePlayer puts the player back and nulls the caller's pointer, so releasing the same
    // pointer again finds null and returns 0.
    EXPECT_EQ(players.releasePlayer(&a, false), 1);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(players.releasePlayer(&a, false), 0);
    // One of the two effect players is free after a single release.
    EXPECT_EQ(players.freeCount(false), 1u);
    // uninitialize empties the pools and drops the manager.
    players.uninitialize();
    EXPECT_EQ(players.freeCount(true), 0u);
    EXPECT_EQ(players.manager(), nullptr);
}

TEST_F(SoundClasses, TheManagerWorksOnWholeMaps) {
    // Start brings up the platform and sets up the manager that RZ_mdaSoundManager returns. A
    // later initialize then returns 1, while a null conf gives 0.
    ASSERT_EQ(Start(), 1);
    SoundManager* manager = RZ_mdaSoundManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->initialize(nullptr), 0);
    RZ_SoundConf conf = testsupport::GameSoundConf();
    EXPECT_EQ(manager->initialize(&conf), 1);  // set up already
    int32_t code = 1;
    // A null name returns id 0 and writes SND_ERR_PARAM to the code.
    EXPECT_EQ(manager->add(nullptr, nullptr, nullptr, false, &code), 0u);
    EXPECT_EQ(code, SND_ERR_PARAM);
    uint32_t click = manager->add("click", nullptr, nullptr, false, &code);
    uint32_t hit = manager->add("hit", nullptr, nullptr, false, &code);
    // theme goes into the streamed set and click and hit into the effect set, and find looks only
    // in the set asked for.
    uint32_t theme = manager->add("theme", nullptr, nullptr, true, &code);
    EXPECT_EQ(code, SND_OK);
    EXPECT_EQ(manager->count(false), 2u);
    EXPECT_EQ(manager->count(true), 1u);
    EXPECT_EQ(manager->find(theme, false), nullptr);
    ASSERT_NE(manager->find(theme, true), nullptr);
    manager->find(click, false)->play(0);
    manager->find(hit, false)->play(0);
    // setPlay makes hit the current effect, which is the one stop(false) ends later.
    manager->setPlay(manager->find(hit, false), false);
    // setVolume applies to every playing instance of the set, so click and hit both read 40 per
    // cent.
    manager->setVolume(40, false);
    EXPECT_EQ(manager->getVolume(false), 40);
    EXPECT_EQ(Volumes("click"), (std::vector<int>{40}));
    EXPECT_EQ(Volumes("hit"), (std::vector<int>{40}));
    manager->stop(false);  // the current one only
    EXPECT_EQ(Playing(), (std::vector<std::string>{"SE/click"}));
    // Once stopped, the current effect is cleared and getPlay returns 0.
    EXPECT_EQ(manager->getPlay(false), 0u);
    manager->stopAll(false);
    EXPECT_TRUE(Playing().empty());
    int32_t factor = 0;
    // The read factor reads as -2 and cannot be set.
    EXPECT_EQ(manager->getReadFactor(&factor), 0);
    EXPECT_EQ(factor, -2);
    EXPECT_EQ(manager->setReadFactor(3), SND_ERR_UNSUPPORTED);
    // run(0) clears the running state, as isRunning shows; run(1) is called before the removals.
    manager->run(0);
    EXPECT_EQ(manager->isRunning(), 0);
    manager->run(1);
    EXPECT_EQ(manager->remove(click, true), 1);  // not a stream: nothing happens
    EXPECT_EQ(manager->count(false), 2u);
    // removeAll(false) empties the effect set.
    manager->removeAll(false);
    EXPECT_EQ(manager->count(false), 0u);
    // Tearing the app down leaves no running sound system.
    UninitializeApp();
    EXPECT_EQ(testsupport::RunningSoundSystem(), nullptr);
}

// Where the system's own audio device is looked for, one "velmar:" line names the driver that
// plays (or why nothing is heard) and nothing else reaches standard error: not the sound
// library's own lines while it probes for a card. A chosen dummy output says nothing.
TEST_F(SoundClasses, TheAudioDriverIsNamedOnceWhereTheDeviceIsLookedFor) {
    host::clock_set_virtual(false);
    std::unique_ptr<SoundManager> manager(SoundManager::init());
    ASSERT_NE(manager, nullptr);
    RZ_SoundConf conf = testsupport::GameSoundConf();
    // There are two outputs: AUTO looks for the system's device and must name its driver, while
    // DUMMY is chosen outright and must print nothing.
    const struct {
        host::SoundOutput output;
        bool named;
    } cases[] = {{host::SOUND_OUTPUT_AUTO, true}, {host::SOUND_OUTPUT_DUMMY, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        host::sound_output_set(c.output);
        FmodEventPlayers players;
        // Standard error is captured around initialize only, so said holds exactly what starting
        // the players printed.
        testing::internal::CaptureStderr();
        const int32_t started = players.initialize(manager.get(), &conf);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(started, 1) << said;
        const host::SoundOutputInfo out = host::sound_system_output(players.system());
        // Every started system reports some driver, the dummy one included.
        ASSERT_FALSE(out.driver.empty());
        if (!c.named) {
            EXPECT_EQ(said, "");
            continue;
        }
        // The output must be exactly one line: it starts with "velmar: ", its only newline is its
        // last character, and it quotes the driver's name.
        EXPECT_EQ(said.rfind("velmar: ", 0), 0u) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        EXPECT_NE(said.find("'" + out.driver + "'"), std::string::npos) << said;
        // Without a card the dummy driver takes over, and the line says why.
        if (!out.failure.empty()) {
            EXPECT_EQ(out.driver, "dummy");
            EXPECT_NE(said.find(out.failure), std::string::npos) << said;
        }
    }
    // Resets the output choice so that later tests do not inherit DUMMY.
    host::sound_output_set(host::SOUND_OUTPUT_NONE);
}

}  // namespace
