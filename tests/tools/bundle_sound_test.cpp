// The sound project the builder makes: its project file and tones, read back with the game's own
// project parser and WAV reader, and the checks that tie the sound tables to the project.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "bundle/bundle_build.h"
#include "bundle/bundle_error.h"
#include "bundle/bundle_sound.h"
#include "bundle_test_util.h"
#include "host/host_sound_project.h"
#include "host/host_wav.h"
#include "support/temp_dir.h"

using bundle::BundleError;
using testsupport::TempDir;

namespace {

// Decodes the bytes with the game's own WAV reader. A decode failure is recorded as a non-fatal
// expectation that carries the reader's error text, and the test goes on with whatever `wav` then
// holds.
host::WavData Decode(const bundle::Bytes& file) {
    host::WavData wav;
    std::string error;
    EXPECT_TRUE(host::wav_decode(file.data(), file.size(), &wav, &error)) << error;
    return wav;
}

// Writes the JSON to a fresh temporary project.json and loads it the way the builder does. Returns
// the BundleError message, or "accepted" when loading succeeds. Callers search this result for a
// substring, so a wrong message and an unexpected acceptance fail the same way.
std::string SourceError(const std::string& json) {
    TempDir dir;
    dir.write("project.json", json);
    try {
        bundle::load_sound_project_source(dir.file("project.json"));
    } catch (const BundleError& e) {
        return e.what();
    }
    return "accepted";
}

// The project has two groups. SE is given table 76 and has two events, one with a limit and one
// with two overlapping tones. BGM has no table and holds one looping tune written as notes.
TEST(BundleSound, ProjectFileAndTonesReadBackAsTheGameReadsThem) {
    TempDir dir;
    dir.write("project.json", R"({"name": "Test", "folder": "snd", "groups": [
        {"name": "SE", "table": 76, "events": [
          {"name": "beep", "limit": 3, "at_limit": "fail", "tones": [{"wave": "sine", "hz": 441, "ms": 200, "volume": 50}]},
          {"name": "two", "tones": [{"wave": "square", "hz": [200, 400], "ms": 100},
                                    {"wave": "noise", "hz": 3000, "ms": 50, "at_ms": 150}]}]},
        {"name": "BGM", "events": [
          {"name": "tune", "loop": true, "voices": [{"wave": "triangle", "beat_ms": 100, "notes": "A4 - C5*2"}]}]}]})");
    bundle::BuiltSoundProject built = bundle::load_sound_project_source(dir.file("project.json"));

    host::SoundProjectSpec spec;
    std::string error;
    // Parsing the generated text with the game's parser shows that the builder writes a project
    // file the game accepts. On failure the full text is printed next to the parser error.
    ASSERT_TRUE(host::sound_project_parse(built.text, &spec, &error)) << error << "\n" << built.text;
    EXPECT_EQ(spec.name, "Test");
    ASSERT_EQ(spec.groups.size(), 2u);
    ASSERT_EQ(spec.groups[0].events.size(), 2u);
    const host::SoundEventSpec& beep = spec.groups[0].events[0];
    EXPECT_EQ(beep.file, "snd/beep.wav");
    EXPECT_EQ(beep.limit, 3);
    // The setting `"at_limit": "fail"` leaves steal off, and the one-shot effect does not loop.
    EXPECT_FALSE(beep.steal);
    EXPECT_FALSE(beep.loop);
    EXPECT_TRUE(spec.groups[1].events[0].loop);
    EXPECT_EQ(built.groups[0].table, 76);
    // A group that gives no "table" comes back with -1.
    EXPECT_EQ(built.groups[1].table, -1);

    struct Length {
        const char* file;
        size_t frames;
    } lengths[] = {{"snd/beep.wav", 4410}, {"snd/two.wav", 3307 + 1102}, {"snd/tune.wav", 8820}};
    for (const Length& l : lengths) {
        SCOPED_TRACE(l.file);
        ASSERT_EQ(built.waves.count(l.file), 1u);
        host::WavData wav = Decode(built.waves.at(l.file));
        EXPECT_EQ(wav.rate, bundle::kSoundRate);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.frames(), l.frames);
    }
    // The sine at half volume peaks near half scale and crosses zero 441 times a second.
    host::WavData beep_wav = Decode(built.waves.at("snd/beep.wav"));
    int16_t peak = *std::max_element(beep_wav.samples.begin(), beep_wav.samples.end());
    // Volume 50 should give about half of the 16-bit maximum of 32767, so 16383, give or take 200
    // for rounding.
    EXPECT_NEAR(peak, 16383, 200);
    int crossings = 0;
    for (size_t i = 1; i < beep_wav.samples.size(); ++i)
        crossings += (beep_wav.samples[i - 1] < 0) != (beep_wav.samples[i] < 0);
    // In 0.2 s, 441 Hz makes 88.2 cycles with two crossings each, so about 176. The tolerance of 3
    // covers the partial cycle at each end.
    EXPECT_NEAR(crossings, 2 * 441 / 5, 3);
    // The tune's rest is silent.
    host::WavData tune = Decode(built.waves.at("snd/tune.wav"));
    // The rest is the second beat, frames 2205 to 4410. Trimming 100 frames at each edge keeps the
    // check away from the notes on either side, and no sample in that span may rise above zero.
    EXPECT_EQ(*std::max_element(tune.samples.begin() + 2205 + 100, tune.samples.begin() + 4410 - 100), 0);
}

TEST(BundleSound, SourceFaultsAreNamed) {
    // Every fault except the folder one is an event placed inside a single SE group, so each
    // message is checked in the same surroundings.
    const std::string head = R"({"name": "T", "folder": "s", "groups": [{"name": "SE", "events": [)";
    const std::string tail = "]}]}";
    struct Fault {
        const char* what;
        std::string json;
        const char* message;
    } faults[] = {
        {"an unknown wave", head + R"({"name": "a", "tones": [{"wave": "organ", "hz": 440, "ms": 10}]})" + tail,
         "events[0] (a): tones[0]: unknown 'wave' 'organ'"},
        {"a frequency out of range", head + R"({"name": "a", "tones": [{"wave": "sine", "hz": [10, 440], "ms": 10}]})" + tail,
         "'hz' out of range"},
        {"an event without sound", head + R"({"name": "a"})" + tail, "needs 'tones' or 'voices'"},
        {"a bad note", head + R"({"name": "a", "voices": [{"wave": "sine", "beat_ms": 100, "notes": "H4"}]})" + tail,
         "bad note 'H4'"},
        {"an event given twice",
         head + R"({"name": "a", "tones": [{"wave": "sine", "hz": 440, "ms": 10}]},
                   {"name": "a", "tones": [{"wave": "sine", "hz": 440, "ms": 10}]})" + tail,
         "event 'a' is given twice"},
        {"a bad limit behaviour",
         head + R"({"name": "a", "at_limit": "queue", "tones": [{"wave": "sine", "hz": 440, "ms": 10}]})" + tail,
         "'at_limit' must be steal or fail"},
        {"a folder that leaves the bundle", R"({"name": "T", "folder": "..", "groups": []})",
         "'folder' must be a plain folder name"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        std::string error = SourceError(f.json);
        EXPECT_NE(error.find(f.message), std::string::npos) << error;
    }
}

TEST(BundleSound, SampleTablesNameEventsOfTheProject) {
    // Builds the full sample bundle from the source data. This ties the sound project to the
    // effect, BGM and map tables built from the same sources.
    bundle::Bundle b = bundle::build_bundle(bundletest::source_data_dir());
    ASSERT_EQ(b.sound_projects.count("Velmar_Dresk.fev"), 1u);
    const bundle::BuiltSoundProject& project = b.sound_projects.at("Velmar_Dresk.fev");
    ASSERT_EQ(project.groups.size(), 2u);
    EXPECT_EQ(project.groups[0].name, "SE");
    EXPECT_EQ(project.groups[0].events.size(), 168u);
    // The SE group has one event for each row of the sound effect table.
    EXPECT_EQ(b.tables.at(bundle::kSoundEffectTable).count, 168u);
    EXPECT_EQ(project.groups[1].name, "BGM");
    EXPECT_GE(b.tables.at(bundle::kSoundBgmTable).count, 1u);  // the title plays row 0
    // Each generated wave must also be installed as a bundle file and must decode. A null error
    // pointer is passed because only success matters here.
    for (const auto& [path, wave] : project.waves) {
        EXPECT_EQ(b.files.count(path), 1u) << path;
        host::WavData wav;
        EXPECT_TRUE(host::wav_decode(wave.data(), wave.size(), &wav, nullptr)) << path;
    }
}

TEST(BundleSound, TablesThatMissTheProjectAreNamed) {
    // Each fault below writes a little-endian value of `width` bytes at byte `offset` of one
    // table's records. The check must then throw a message that names the table, the row and the
    // mismatch. Offset 2 * 5 reported as row 5 means effect rows are 2 bytes wide. Offsets 8 and 6
    // fall in row 0 of the map table.
    bundle::Bundle b = bundle::build_bundle(bundletest::source_data_dir());
    struct Fault {
        const char* what;
        int table;
        size_t offset;
        uint64_t value;
        int width;
        const char* message;
    } faults[] = {
        {"an effect row naming a music", bundle::kSoundEffectTable, 2 * 5, 1200, 2,
         "table 76 SOUNDEFFECTBASE: row 5: event 'bgm_title' is not in group SE"},
        {"a music row without a name text", bundle::kSoundBgmTable, 0, 1299, 2,
         "table 77 SOUNDBGMBASE: row 0: event name text 1299 is not in memorytext_e.dat"},
        {"a map whose music is not a row", bundle::kMapInfoTable, 8, 100, 1, "row 0: music 100 is not a SOUNDBGMBASE row"},
        {"a map whose ambient is not a row", bundle::kMapInfoTable, 6, 168, 2,
         "row 0: ambient 168 is not a SOUNDEFFECTBASE row"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        // Each fault edits its own copy, so the faults do not add up and every case starts from a
        // consistent bundle.
        bundle::Bundle broken = b;
        bundle::set_le(broken.tables.at(static_cast<size_t>(f.table)).records, f.offset, f.value, f.width);
        try {
            bundle::check_sounds(broken);
            // Reached only when check_sounds did not throw, meaning the broken table was accepted.
            ADD_FAILURE() << "accepted";
        } catch (const BundleError& e) {
            EXPECT_NE(std::string(e.what()).find(f.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
