// Sound projects for tests: a project file with WAV files of constant level (so mixes can be
// checked sample by sample), the start-up records the game view fills, and a look at what plays.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_sound.h"
#include "platform/RZ_types.h"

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

// The graphic record of the game view (renderer 6 unless told) and the sound record of the game:
// the event system, 32 channels, the project of that name, groups SE (effects) and BGM (music).
RZ_GraphicConf GameGraphicConf(uint32_t rendererType = 6);
RZ_SoundConf GameSoundConf(const char* project = "Velmar_Dresk.fev");
// InitializeAppEx with the game's records (or the sound record given); its result.
int StartPlatform(RZ_SoundConf* sound = nullptr);

// The event system of the running platform layer, or null.
host::SoundSystem* RunningSoundSystem();
// The events of the playing instances, sorted ("SE/se_click").
std::vector<std::string> PlayingEvents();

}  // namespace testsupport
