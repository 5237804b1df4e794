/*
 * Builds sound fixtures for tests. WriteSoundProject writes a text project of grouped events, each
 * backed by a constant-level mono WAV. SoundStage uses it to stand up the effect and music tables,
 * a text image naming the events, and the platform layer over that project. The constructor points
 * the global effect, music and _E text tables at buffers the stage owns, so sound calls must end
 * before the stage is destroyed. The destructor shuts the app down, then clears the tables and
 * restores the saved text pointer and count. TakeStarted and PlayingEvents both read instances
 * from RunningSoundSystem, which yields null when there is no sound manager or its players are not
 * event players.
 */
#include "support/sound_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_memorytext.h"
#include "engine/i_sound.h"
#include "host/host_wav.h"
#include "support/platform_start.h"
#include "platform/RZ_kernel.h"
#include "platform/RZ_media.h"

namespace testsupport {

void WriteSoundProject(const std::string& dir, const std::string& file, const std::vector<TestEvent>& events) {
    std::filesystem::create_directories(dir + "/snd");
    std::string text = "project Test\n";
    std::string group;
    for (const TestEvent& e : events) {
        // A group line is written only when the group changes from the previous event, so events
        // of one group must be adjacent or that group is opened twice.
        if (e.group != group) {
            group = e.group;
            text += "group " + group + "\n";
        }
        text += "event " + e.name + " file=snd/" + e.name + ".wav loop=" + (e.loop ? "1" : "0") +
                " limit=" + std::to_string(e.limit) + " at_limit=" + (e.steal ? "steal" : "fail") + "\n";
        host::WavData wav;
        wav.rate = e.rate;
        wav.channels = 1;
        // One channel, so frames equal samples; every sample holds e.level, giving a flat signal
        // of e.frames samples at e.rate.
        wav.samples.assign(static_cast<size_t>(e.frames), e.level);
        host::wav_write_file(dir + "/snd/" + e.name + ".wav", wav);
    }
    std::ofstream(dir + "/" + file) << text;
}

ShortTempDir::ShortTempDir() {
    // mkdtemp fills in the XXXXXX in place; on failure path_ stays empty and the destructor
    // removes nothing.
    char folder[] = "/tmp/vsnd-XXXXXX";
    if (mkdtemp(folder) != nullptr) path_ = folder;
}

ShortTempDir::~ShortTempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

namespace {

// Appends the low `width` bytes of value, least significant first: 0x0102 at width 2 gives 02 01.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

SoundStage::SoundStage(int effects, int musics)
    : savedTexts_(MEMORYTEXT_pData_E), savedTextCount_(MEMORYTEXT_nRecordCount_E) {
    // The texts loaded already keep their ids; the event names follow them.
    std::vector<std::string> names;
    // Existing texts are copied in order so their ids stay the same; a null text becomes an empty
    // string so later ids and offsets stay in step.
    for (int32_t id = 0; id < savedTextCount_; ++id) {
        const char* t = MEMORYTEXT_GetText_E(id);
        names.push_back(t != nullptr ? t : "");
    }
    std::vector<TestEvent> events;
    for (int r = 0; r < effects; ++r) {
        events.push_back({"SE", "e" + std::to_string(r), 2205, false, 8});
        // Each effect row is a 2-byte little-endian text id, the index its name is about to get:
        // with 10 texts loaded, the first effect row holds 10.
        PutLe(effects_, static_cast<uint32_t>(names.size()), 2);
        names.push_back(events.back().name);
    }
    for (int r = 0; r < musics; ++r) {
        events.push_back({"BGM", "m" + std::to_string(r), 22050, true, 1});
        PutLe(musics_, static_cast<uint32_t>(names.size()), 2);
        names.push_back(events.back().name);
    }
    WriteSoundProject(dir_.path(), "s.fev", events);
    // The text image: u32 count, count u24 offsets from its start, the zero-terminated texts.
    PutLe(texts_, static_cast<uint32_t>(names.size()), 4);
    // Texts start after the 4-byte count and one 3-byte offset per name: with 3 names the first
    // text is at 13, and each next offset adds the previous name's length plus its terminator.
    uint32_t offset = static_cast<uint32_t>(4 + 3 * names.size());
    for (const std::string& n : names) {
        PutLe(texts_, offset, 3);
        offset += static_cast<uint32_t>(n.size() + 1);
    }
    for (const std::string& n : names) {
        texts_.insert(texts_.end(), n.begin(), n.end());
        texts_.push_back(0);
    }
    // The globals point into member vectors that are not resized after this, so the pointers stay
    // valid until the destructor clears them.
    SOUNDEFFECTBASE_pData = effects_.data();
    SOUNDEFFECTBASE_nRecordCount = static_cast<uint16_t>(effects);
    SOUNDEFFECTBASE_nRecordSize = 2;
    SOUNDBGMBASE_pData = musics_.data();
    SOUNDBGMBASE_nRecordCount = static_cast<uint16_t>(musics);
    SOUNDBGMBASE_nRecordSize = 2;
    MEMORYTEXT_pData_E = texts_.data();
    MEMORYTEXT_nRecordCount_E = static_cast<uint16_t>(names.size());
    RZ_SoundConf sound = GameSoundConf((dir_.path() + "/s.fev").c_str());
    if (StartPlatformWithSound(&sound) != 1) ADD_FAILURE() << "the platform layer did not start";
    SOUNDSYSTEM_Reset();
    SOUNDSYSTEM_Create();
    envInfoData[0] |= 0x02;
}

SoundStage::~SoundStage() {
    // The platform layer is shut down first, while the tables and texts it was started with are
    // still in place.
    UninitializeApp();
    SOUNDSYSTEM_Reset();
    SOUNDEFFECTBASE_pData = SOUNDBGMBASE_pData = nullptr;
    SOUNDEFFECTBASE_nRecordCount = SOUNDBGMBASE_nRecordCount = 0;
    SOUNDEFFECTBASE_nRecordSize = SOUNDBGMBASE_nRecordSize = 0;
    MEMORYTEXT_pData_E = savedTexts_;
    MEMORYTEXT_nRecordCount_E = savedTextCount_;
}

std::vector<std::string> SoundStage::TakeStarted() {
    std::vector<std::string> started;
    for (const host::SoundInstanceInfo& i : host::sound_system_instances(RunningSoundSystem())) {
        // seen_ keeps every id reported, so a playing instance is returned only by the first call
        // that sees it; stopped instances are skipped without being recorded, so one that plays
        // later still counts.
        if (!i.playing || !seen_.insert(i.id).second) continue;
        started.push_back(i.group + "/" + i.event);
    }
    std::sort(started.begin(), started.end());
    return started;
}

host::SoundSystem* RunningSoundSystem() {
    SoundManager* manager = RZ_mdaSoundManager();
    if (manager == nullptr) return nullptr;
    // dynamic_cast yields null when the players are of another type, and the result is then null.
    auto* players = dynamic_cast<FmodEventPlayers*>(manager->players());
    return players ? players->system() : nullptr;
}

std::vector<std::string> PlayingEvents() {
    std::vector<std::string> names;
    for (const host::SoundInstanceInfo& i : host::sound_system_instances(RunningSoundSystem()))
        if (i.playing) names.push_back(i.group + "/" + i.event);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
