// The sound event project: from a readable source, the project file the sound layer loads and
// one generated WAV tone per event.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "bundle/bundle_bytes.h"

namespace bundle {

inline constexpr int kSoundRate = 22050;  // frames per second of the generated WAV files

struct BuiltSoundGroup {
    std::string name;
    int table = -1;                   // the game data table whose rows name its events, -1 for none
    std::vector<std::string> events;  // event names in source order
};

struct BuiltSoundProject {
    std::string text;                    // the project file
    std::map<std::string, Bytes> waves;  // bundle path ("sound/se_click.wav") -> WAV file
    std::vector<BuiltSoundGroup> groups;
};

// Reads a sound project source and makes the project file and its tones; throws BundleError
// naming the source, the event and the key of the first fault.
BuiltSoundProject load_sound_project_source(const std::string& path);
// The 16-bit mono WAV file of samples at kSoundRate.
Bytes wav_file(const std::vector<std::int16_t>& samples);

}  // namespace bundle
