// The sound front end over the running platform layer: effects by row, one music and one
// ambient, the sound option, the user's own music, vibration; with game data of the test's own
// (so lengths and faults are known) and with the sample bundle.
#include "engine/i_sound.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_memorytext.h"
#include "gamedata_fixture.h"
#include "host/host_sound.h"
#include "host/host_wav.h"
#include "platform/RZ_media.h"
#include "shell/velmargl2AppDelegate.h"
#include "support/platform_start.h"
#include "support/sound_fixture.h"
#include "world/s_map.h"

namespace i_sound_test {

using namespace gamedata;

namespace {

// Sound tables of the test's own: effect rows click, hit, wind and one naming no event; music
// rows theme and other; three maps.
class SoundFrontEnd : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        use_own_bundle();
        std::vector<TableData> tables(88);
        tables[76] = TableData{4, 2, {}};
        for (int id : {0, 1, 2, 5}) put_le(tables[76].records, static_cast<uint64_t>(id), 2);
        tables[77] = TableData{2, 2, {}};
        for (int id : {3, 4}) put_le(tables[77].records, static_cast<uint64_t>(id), 2);
        tables[53] = TableData{3, 10, {}};
        for (auto [ambient, music] : {std::pair{2, 0}, {-1, 1}, {2, -1}}) {
            Bytes row(10, 0);
            row[6] = static_cast<uint8_t>(ambient & 0xFF);
            row[7] = static_cast<uint8_t>((ambient >> 8) & 0xFF);
            row[8] = static_cast<uint8_t>(music & 0xFF);
            tables[53].records.insert(tables[53].records.end(), row.begin(), row.end());
        }
        put_bundle("game.dat", plain(game_image(tables)));
        put_bundle("memorytext_e.dat", plain(text_image({"click", "hit", "wind", "theme", "other", "nosuch"})));
        testsupport::WriteSoundProject(tmp.path() + "/bundle", "Velmar_Dresk.fev",
                                       {{"SE", "click", 2205, false, 4},
                                        {"SE", "hit", 4410, false, 4},
                                        {"SE", "wind", 2205, true, 1},
                                        {"BGM", "theme", 22050, true, 1, true, 2000},
                                        {"BGM", "other", 22050, true, 1, true, 3000}});
        ASSERT_TRUE(EXCELDATA_Create());
        ASSERT_TRUE(MEMORYTEXT_Create_E("memorytext_e.dat"));
        ASSERT_EQ(testsupport::StartPlatform(), 1);
        envInfoData[0] = 0x06;  // sound on, as the settings' defaults have it
        testing::internal::CaptureStderr();
        SOUNDSYSTEM_Create();
        warned = testing::internal::GetCapturedStderr();
    }
    std::vector<std::string> Playing() { return testsupport::PlayingEvents(); }
    std::vector<host::SoundEvent> Instances(const std::string& event) {
        std::vector<host::SoundEvent> ids;
        for (const host::SoundInstanceInfo& i : host::sound_system_instances(testsupport::RunningSoundSystem()))
            if (i.playing && i.event == event) ids.push_back(i.id);
        return ids;
    }
    void SoundOption(bool on) { envInfoData[0] = static_cast<uint8_t>(on ? 0x06 : 0x04); }

    // Destroys the effects made and makes them again from the bundle as it is now; what
    // standard error said.
    std::string Recreate() {
        for (uint64_t& handle : g_sndFx)
            if (handle != 0) RZ_mdaSoundDestroy(handle);
        SOUNDSYSTEM_Reset();
        testing::internal::CaptureStderr();
        SOUNDSYSTEM_Create();
        return testing::internal::GetCapturedStderr();
    }

    std::string warned;
};

TEST_F(SoundFrontEnd, CreateNamesEveryRowAndSkipsThoseItCannotMake) {
    for (int row = 0; row < 3; ++row) EXPECT_NE(g_sndFx[row], 0u) << row;
    EXPECT_NE(g_sndFx[0], g_sndFx[1]);
    for (int row = 3; row < SOUNDSYSTEM_EFFECT_COUNT; ++row) EXPECT_EQ(g_sndFx[row], 0u) << row;
    // A row naming no event of the project is said once; the rows past the table name nothing
    // and are not counted.
    EXPECT_EQ(warned, "velmar: 1 of 4 sound effects could not be loaded and stay silent; the first: no sound event 'nosuch'\n");
    EXPECT_EQ(RZ_mdaSoundManager()->count(false), 3u);
}

// Missing or damaged sound files are said in one line: how many effects stay silent and the
// first one's file and fault.
TEST_F(SoundFrontEnd, EffectsThatCannotBeLoadedAreCountedInOneLine) {
    const struct {
        const char* fault;
        std::function<void()> damage;
        const char* line;
    } cases[] = {
        {"a damaged file", [this] { put_bundle("snd/hit.wav", Bytes{'R', 'I', 'F', 'F', 0, 0}); },
         "velmar: 2 of 4 sound effects could not be loaded and stay silent; the first: snd/hit.wav: file format not "
         "supported\n"},
        {"the folder gone", [this] { std::filesystem::remove_all(tmp.path() + "/bundle/snd"); },
         "velmar: 4 of 4 sound effects could not be loaded and stay silent; the first: snd/click.wav: file not found\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        c.damage();
        EXPECT_EQ(Recreate(), c.line);
    }
}

TEST_F(SoundFrontEnd, EffectsPlayByRowAtTheirVolume) {
    SOUNDSYSTEM_Play(0);
    SOUNDSYSTEM_Play(0);
    SOUNDSYSTEM_PlayWithVolume(1, 40);
    EXPECT_EQ(Playing(), (std::vector<std::string>{"SE/click", "SE/click", "SE/hit"}));
    for (const host::SoundInstanceInfo& i : host::sound_system_instances(testsupport::RunningSoundSystem()))
        if (i.playing) { EXPECT_FLOAT_EQ(i.volume, i.event == "hit" ? 0.4f : 1.0f); }
    testsupport::RunFor(150);
    EXPECT_EQ(Playing(), (std::vector<std::string>{"SE/hit"}));
    // Rows outside the effects, and a row whose creation failed, play nothing.
    for (int32_t row : {-1, 3, 167, 168, 100000}) SOUNDSYSTEM_PlayWithVolume(row, 50);
    EXPECT_EQ(Playing(), (std::vector<std::string>{"SE/hit"}));
}

TEST_F(SoundFrontEnd, SoundOffStartsNothingAndTheToggleStopsWhatPlays) {
    SoundOption(false);
    SOUNDSYSTEM_Play(0);
    SOUNDSYSTEM_PlayBGM_IPHONE(0);
    SOUNDSYSTEM_PlayBGM_Ambient(2);
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(g_curBGMIndex, -1);
    SoundOption(true);
    MAP_nID = 0;
    SOUNDSYSTEM_Play_BGM_AMBIENT_CURRENT();
    EXPECT_EQ(Playing(), (std::vector<std::string>{"BGM/theme", "SE/wind"}));
    SoundOption(false);
    SOUNDSYSTEM_Play_BGM_AMBIENT_CURRENT();
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(g_curBGMIndex, -1);
    EXPECT_EQ(g_sndBGMAmbient, -1);
}

TEST_F(SoundFrontEnd, TheUsersOwnMusicLeavesOnlyEffects) {
    Set_MP3Play(1);
    SOUNDSYSTEM_PlayBGM_IPHONE(0);
    SOUNDSYSTEM_PlayBGM_Ambient(2);
    SOUNDSYSTEM_Play(1);
    EXPECT_EQ(Playing(), (std::vector<std::string>{"SE/hit"}));
    EXPECT_EQ(g_curBGMIndex, -1);
    EXPECT_EQ(g_sndBGMAmbient, -1);
}

TEST_F(SoundFrontEnd, TheSameMusicIsNotRestartedUntilItWasStopped) {
    SOUNDSYSTEM_PlayBGM_IPHONE(0);
    std::vector<host::SoundEvent> first = Instances("theme");
    ASSERT_EQ(first.size(), 1u);
    testsupport::RunFor(3000);
    SOUNDSYSTEM_PlayBGM_IPHONE(0);
    SOUNDSYSTEM_PlayBGM_IPHONE(-1);
    EXPECT_EQ(Instances("theme"), first);
    EXPECT_EQ(g_curBGMIndex, 0);
    uint64_t handle = g_sndBGM;
    SOUNDSYSTEM_StopBGM();
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(g_curBGMIndex, -1);
    EXPECT_EQ(g_sndBGM, handle);  // the old handle stays, destroyed
    EXPECT_EQ(RZ_mdaSoundManager()->count(true), 0u);
    SOUNDSYSTEM_PlayBGM_IPHONE(0);
    std::vector<host::SoundEvent> again = Instances("theme");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again, first);
    EXPECT_NE(g_sndBGM, handle);
    // Another row replaces it; only one music exists at a time.
    SOUNDSYSTEM_PlayBGM_IPHONE(1);
    EXPECT_EQ(Playing(), (std::vector<std::string>{"BGM/other"}));
    EXPECT_EQ(RZ_mdaSoundManager()->count(true), 1u);
    SOUNDSYSTEM_Destroy();
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(RZ_mdaSoundManager()->count(true), 0u);
    SOUNDSYSTEM_Destroy();  // its handle names no sound any more
}

TEST_F(SoundFrontEnd, MapMusicAndAmbientPlayTogetherAndStopApart) {
    MAP_nID = 0;
    SOUNDSYSTEM_Play_BGM_AMBIENT_CURRENT();
    EXPECT_EQ(Playing(), (std::vector<std::string>{"BGM/theme", "SE/wind"}));
    EXPECT_EQ(g_sndBGMAmbient, 2);
    testsupport::RunFor(5000);  // both loop
    SOUNDSYSTEM_PlayBGM_Ambient(-1);
    EXPECT_EQ(Playing(), (std::vector<std::string>{"BGM/theme", "SE/wind"}));
    SOUNDSYSTEM_StopAmbient();
    EXPECT_EQ(Playing(), (std::vector<std::string>{"BGM/theme"}));
    SOUNDSYSTEM_StopAmbient();  // none plays: nothing happens
    EXPECT_EQ(Playing(), (std::vector<std::string>{"BGM/theme"}));
    // A map without music keeps the music that plays; one without an ambient, the ambient.
    MAP_nID = 2;
    SOUNDSYSTEM_Play_BGM_AMBIENT_CURRENT();
    EXPECT_EQ(Playing(), (std::vector<std::string>{"BGM/theme", "SE/wind"}));
    MAP_nID = 1;
    SOUNDSYSTEM_Play_BGM_AMBIENT_CURRENT();
    EXPECT_EQ(Playing(), (std::vector<std::string>{"BGM/other", "SE/wind"}));
    SOUNDSYSTEM_StopAll();
    EXPECT_TRUE(Playing().empty());
    // A map or music row outside its table plays nothing.
    MAP_nID = 3;
    SOUNDSYSTEM_Play_BGM_AMBIENT_CURRENT();
    EXPECT_TRUE(Playing().empty());
    SOUNDSYSTEM_PlayBGM_IPHONE(2);
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(g_curBGMIndex, 2);  // it still counts as the current music
}

TEST_F(SoundFrontEnd, RequestsAndHooksDoNothingAudible) {
    SOUNDSYSTEM_SetBGM(300, 20);
    EXPECT_EQ(SOUNDSYSTEM_bBGM, 1);
    EXPECT_EQ(SOUNDSYSTEM_nBGMID, 44);  // kept as a byte
    EXPECT_EQ(SOUNDSYSTEM_nWaitFrame, 20);
    SOUNDSYSTEM_Process();
    SOUNDSYSTEM_PlayReserved();
    SOUNDSYSTEM_RestoreKeyTone();
    EXPECT_TRUE(Playing().empty());
}

TEST_F(SoundFrontEnd, VibrationFollowsTheSettingsLevel) {
    struct Case {
        uint8_t level;
        int32_t strength;
        size_t vibrations;
    } cases[] = {{0, 5, 0}, {2, 0, 0}, {2, 3, 1}, {1, 1, 1}};
    for (const Case& c : cases) {
        g_sEnv[1] = c.level;
        VIBRATION_Play(c.strength);
        EXPECT_EQ(host::system_sounds_take().size(), c.vibrations) << int(c.level) << " x " << c.strength;
    }
}

// The sample bundle: every effect row names an event of the project.
class SampleSound : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        ASSERT_TRUE(EXCELDATA_Create());
        ASSERT_TRUE(MEMORYTEXT_Create_E("memorytext_e.dat"));
        ASSERT_EQ(testsupport::StartPlatform(), 1);
        envInfoData[0] = 0x06;  // sound on, as the settings' defaults have it
    }
};

TEST_F(SampleSound, EveryEffectIsMadeAndTheTitleMusicPlays) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    SOUNDSYSTEM_Create();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (int row = 0; row < SOUNDSYSTEM_EFFECT_COUNT; ++row) EXPECT_NE(g_sndFx[row], 0u) << row;
    SOUNDSYSTEM_PlayBGM_IPHONE(0);
    EXPECT_EQ(testsupport::PlayingEvents(), (std::vector<std::string>{"BGM/bgm_title"}));
}

// Writes one second of an effect over the title music into the build folder, for people to
// listen to: sound_preview/effect_over_music.wav.
TEST_F(SampleSound, OneSecondOfAnEffectOverMusic) {
    SOUNDSYSTEM_Create();
    SOUNDSYSTEM_PlayBGM_IPHONE(0);
    host::SoundSystem* system = testsupport::RunningSoundSystem();
    ASSERT_NE(system, nullptr);
    const int rate = host::kSoundOutputRate;
    std::vector<int16_t> out(2 * static_cast<size_t>(rate));
    const int quarter = rate / 4;  // frames
    ASSERT_EQ(host::sound_system_mix(system, out.data(), quarter), host::SOUND_OK);
    SOUNDSYSTEM_Play(19);  // the level-up jingle
    SOUNDSYSTEM_Play(8);   // and a hit
    ASSERT_EQ(host::sound_system_mix(system, out.data() + 2 * quarter, rate - quarter), host::SOUND_OK);

    int peakMusic = 0, peakMixed = 0;
    const size_t split = static_cast<size_t>(2 * quarter);  // the first quarter second, two channels
    for (size_t i = 0; i < out.size(); ++i) {
        int v = std::abs(static_cast<int>(out[i]));
        if (i < split) peakMusic = std::max(peakMusic, v);
        else peakMixed = std::max(peakMixed, v);
    }
    EXPECT_GT(peakMusic, 1000);
    EXPECT_GT(peakMixed, peakMusic);
    EXPECT_LT(peakMixed, 32767);  // loud, not clipped

    const char* build = std::getenv("VELMAR_BUILD_DIR");
    std::string folder = std::string(build != nullptr ? build : tmp.path().c_str()) + "/sound_preview";
    std::filesystem::create_directories(folder);
    host::WavData wav;
    wav.rate = rate;
    wav.channels = 2;
    wav.samples = out;
    ASSERT_TRUE(host::wav_write_file(folder + "/effect_over_music.wav", wav));
    host::WavData back;
    ASSERT_TRUE(host::wav_read_file(folder + "/effect_over_music.wav", &back, nullptr));
    EXPECT_EQ(back.frames(), static_cast<size_t>(rate));
}

}  // namespace

}  // namespace i_sound_test
