// The sound event project file: a readable text naming the groups of sound events and, for
// each event, its WAV file, whether it loops, how many instances may play at once and what a
// further start does at that limit.
//
//   # comment
//   project Velmar_Dresk
//   group SE
//   event se_click file=sound/se_click.wav limit=4 at_limit=steal
//   group BGM
//   event bgm_title file=sound/bgm_title.wav loop=1
//
// `project` comes first; every `event` belongs to the `group` above it. Keys: `file` (required,
// relative to the project file, inside its folder), `loop` (0 or 1, default 0), `limit` (1 to 64,
// default 1), `at_limit` (`steal`: the oldest instance gives way, the default; `fail`: the new
// one is refused). Names are letters, digits, '_', '-' and '.', at most 63 characters.
#pragma once
#include <string>
#include <vector>

namespace host {

struct SoundEventSpec {
    std::string name;
    std::string file;
    bool loop = false;
    int limit = 1;
    bool steal = true;
};

struct SoundGroupSpec {
    std::string name;
    std::vector<SoundEventSpec> events;
};

struct SoundProjectSpec {
    std::string name;
    std::vector<SoundGroupSpec> groups;
};

// Parses a project text; false with the line and the reason in error on the first fault.
bool sound_project_parse(const std::string& text, SoundProjectSpec* out, std::string* error);

}  // namespace host
