// Sound projects for tests: a project file with WAV files of constant level (so mixes can be
// checked sample by sample), and a look at what plays.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host/host_sound.h"

namespace testsupport {

struct TestEvent {
    std::string group;
    std::string name;
    int frames = 2205;   // at rate
    bool loop = false;
    int limit = 1;
    bool steal = true;
    int16_t level = 1000;
    int rate = host::kSoundOutputRate;
};

// Writes dir/file and one mono WAV per event into dir/snd/.
void WriteSoundProject(const std::string& dir, const std::string& file, const std::vector<TestEvent>& events);

// A temporary folder with a path short enough to name a sound project by its full path in the
// sound record ("/tmp/vsnd-XXXXXX"); removed with everything in it.
class ShortTempDir {
public:
    ShortTempDir();
    ~ShortTempDir();
    ShortTempDir(const ShortTempDir&) = delete;
    ShortTempDir& operator=(const ShortTempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The game's sound as tests that watch what plays need it: sound tables of its own whose effect
// rows r name events "e<r>" (100 ms) and whose music rows name "m<r>" (looping), their names added
// after the language-independent texts loaded already, a project of those events, the platform
// layer started on it, the effects created and sound switched on. The tables are forgotten and
// the texts put back at the end.
class SoundStage {
public:
    explicit SoundStage(int effects = 168, int musics = 8);
    ~SoundStage();
    SoundStage(const SoundStage&) = delete;
    SoundStage& operator=(const SoundStage&) = delete;
    // The instances started since the last call, as PlayingEvents names them.
    std::vector<std::string> TakeStarted();

private:
    ShortTempDir dir_;
    uint8_t* savedTexts_;
    uint16_t savedTextCount_;
    std::vector<uint8_t> effects_, musics_, texts_;
    std::set<host::SoundEvent> seen_;
};

// The event system of the running platform layer, or null.
host::SoundSystem* RunningSoundSystem();
// The events of the playing instances, sorted ("SE/se_click").
std::vector<std::string> PlayingEvents();

}  // namespace testsupport
