/*
 * Reads a JSON sound project source, checks every field, synthesises one mono WAV per event and
 * builds the project text that lists groups and events. load_sound_project_source walks groups,
 * then events. Each event gets a fresh mix buffer wrapped by a Synth. add_tone and add_voice turn
 * JSON into calls to Synth::tone, which grows that buffer and adds samples into it. The finished
 * mix is clamped, converted to 16-bit samples and wrapped by wav_file. Every fault throws
 * BundleError, prefixed with the source path and the array indices that lead to it.
 */
#include "bundle/bundle_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "bundle/bundle_error.h"
#include "bundle/bundle_json.h"
#include "host/host_wav.h"

namespace bundle {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Caps every millisecond field and the length of each finished event, which is 30 s or 661500
// frames at kSoundRate.
constexpr int kMaxMs = 30000;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

Wave wave_from_name(const std::string& name, const std::string& where) {
    if (name == "sine") return Wave::Sine;
    if (name == "square") return Wave::Square;
    if (name == "triangle") return Wave::Triangle;
    if (name == "saw") return Wave::Saw;
    if (name == "noise") return Wave::Noise;
    throw BundleError(where + ": unknown 'wave' '" + name + "' (sine, square, triangle, saw, noise)");
}

// Names become file names and words in the project text. Only 1 to 63 ASCII letters, digits, '_'
// or '-' are allowed, so no spaces or slashes get in.
bool valid_name(const std::string& name) {
    if (name.empty() || name.size() > 63) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// An absent key yields the fallback unchecked, which may lie outside lo..hi, as the group table's
// -1 does. A present key must be an integer in lo..hi, or required_int throws.
int optional_int(json_t* object, const char* key, int lo, int hi, int fallback, const std::string& where) {
    if (json_object_get(object, key) == nullptr) return fallback;
    return static_cast<int>(required_int(object, key, lo, hi, where));
}

// One voice of a sound: its samples are added into the event's buffer.
class Synth {
public:
    // Holds a reference to the caller's buffer, which must outlive the Synth. Every tone is summed
    // into that buffer rather than written over it.
    explicit Synth(std::vector<double>& out) : out_(out) {}

    // A tone from start_ms, ms long, sweeping from hz_from to hz_to, with a linear envelope.
    void tone(Wave wave, double hz_from, double hz_to, int start_ms, int ms, double volume, int attack_ms,
              int release_ms, std::uint32_t seed) {
        // ms become frames through frames(): 1000 ms is 22050 frames, and 10 ms is 220, since the
        // 220.5 is truncated.
        const std::size_t start = frames(start_ms), count = frames(ms);
        // The buffer only ever grows, zero-filled, so a tone past the current end extends it and
        // earlier tones keep their samples.
        if (out_.size() < start + count) out_.resize(start + count, 0.0);
        const std::size_t attack = frames(attack_ms), release = frames(release_ms);
        double phase = 0, held = 0;
        // Scrambles the seed into the starting state, so nearby seeds start far apart; seed 0
        // starts at 12345.
        std::uint32_t noise = seed * 2654435761u + 12345u;
        for (std::size_t i = 0; i < count; ++i) {
            // t runs 0..1 over the tone and drives the linear sweep; a one-frame tone uses t 0,
            // that is hz_from.
            double t = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
            double hz = hz_from + (hz_to - hz_from) * t;
            double v = 0;
            switch (wave) {
            // phase lies in [0,1). Square is +1 for the first half; triangle goes from -1 at phase
            // 0 to +1 at 0.5; saw rises from -1 to 1.
            case Wave::Sine: v = std::sin(2 * kPi * phase); break;
            case Wave::Square: v = phase < 0.5 ? 1.0 : -1.0; break;
            case Wave::Triangle: v = 1.0 - 4.0 * std::fabs(phase - 0.5); break;
            case Wave::Saw: v = 2.0 * phase - 1.0; break;
            case Wave::Noise: v = held; break;
            }
            double next = phase + hz / kSoundRate;
            // Noise is sample-and-hold: a new random value is drawn on the first frame and each
            // time the phase wraps, so hz sets how often the noise changes level.
            if (wave == Wave::Noise && (i == 0 || next >= 1.0)) {
                noise = noise * 1664525u + 1013904223u;
                // noise >> 8 spans 0..2^24-1, and dividing by 2^23 then subtracting 1 maps it to
                // roughly -1..+1.
                held = static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
            }
            phase = next - std::floor(next);
            double env = 1.0;
            // Attack ramps 0 to 1 over the first attack frames, and release ramps down over the
            // last release frames. Where the two overlap, the smaller gain wins. With count 100
            // and release 10, frame 95 gets 5/10 = 0.5.
            if (attack > 0 && i < attack) env = static_cast<double>(i) / static_cast<double>(attack);
            if (release > 0 && count - i <= release) env = std::min(env, static_cast<double>(count - i) / release);
            // No clipping here, so overlapping tones may sum past ±1; the clamp happens when the
            // event is converted to 16 bits.
            out_[start + i] += v * env * volume;
        }
    }

private:
    // Callers pass only range-checked, non-negative ms; the product is taken in size_t before
    // dividing.
    static std::size_t frames(int ms) { return static_cast<std::size_t>(ms) * kSoundRate / 1000; }
    std::vector<double>& out_;
};

// The frequency of a note such as "C4", "F#3" or "Bb2".
double note_hz(const std::string& note, const std::string& where) {
    // Semitone offsets from C, indexed by letter minus 'A'.
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') throw BundleError(where + ": bad note '" + note + "'");
    int semitone = kSemitone[note[0] - 'A'];
    std::size_t at = 1;
    // One '#' or 'b' shifts by a semitone; "Cb4" gives -1, so midi 59, the same pitch as B3.
    if (note[at] == '#') ++semitone, ++at;
    else if (note[at] == 'b') --semitone, ++at;
    // Exactly one octave digit 0..8 must end the note; "C10" and "C" are rejected.
    if (at + 1 != note.size() || note[at] < '0' || note[at] > '8') throw BundleError(where + ": bad note '" + note + "'");
    // C4 gives 12*5+0 = 60 and A4 gives 69, which maps to 440 Hz. F#3 gives 12*4+6 = 54, so
    // 440*2^(-15/12) ≈ 185 Hz.
    int midi = 12 * (note[at] - '0' + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// 'hz' is either one integer or a two-element array [from, to] for a sweep. Defaults are volume
// 40%, attack 5 ms and release min(ms/3, 80), so a 120 ms tone releases over 40 ms and a 600 ms
// tone over 80 ms.
void add_tone(Synth& synth, json_t* tone, const std::string& where, std::uint32_t seed) {
    check_keys(tone, {"wave", "hz", "ms", "at_ms", "volume", "attack_ms", "release_ms"}, where);
    Wave wave = wave_from_name(required_string(tone, "wave", where), where);
    json_t* hz = json_object_get(tone, "hz");
    double from = 0, to = 0;
    if (json_is_array(hz) && json_array_size(hz) == 2) {
        from = static_cast<double>(json_to_int(json_array_get(hz, 0), where + ": 'hz'"));
        to = static_cast<double>(json_to_int(json_array_get(hz, 1), where + ": 'hz'"));
    } else {
        from = to = static_cast<double>(required_int(tone, "hz", 20, 11000, where));
    }
    // The single-integer form is already checked by required_int; this check also covers both ends
    // of the sweep array.
    if (from < 20 || from > 11000 || to < 20 || to > 11000) throw BundleError(where + ": 'hz' out of range (20..11000)");
    int ms = static_cast<int>(required_int(tone, "ms", 1, kMaxMs, where));
    int at = optional_int(tone, "at_ms", 0, kMaxMs, 0, where);
    int volume = optional_int(tone, "volume", 0, 100, 40, where);
    int attack = optional_int(tone, "attack_ms", 0, kMaxMs, 5, where);
    int release = optional_int(tone, "release_ms", 0, kMaxMs, std::min(ms / 3, 80), where);
    synth.tone(wave, from, to, at, ms, volume / 100.0, attack, release, seed);
}

// 'notes' is whitespace-separated tokens, each a note such as "E4" or "-" for a rest, optionally
// suffixed "*N" for N beats. At beat_ms 200, "C4 E4*2 - G4" plays C4 at 0 ms, E4 from 200 to 600
// ms, rests until 800 ms, then G4.
void add_voice(Synth& synth, json_t* voice, const std::string& where) {
    check_keys(voice, {"wave", "beat_ms", "notes", "volume", "at_ms"}, where);
    Wave wave = wave_from_name(required_string(voice, "wave", where), where);
    int beat = static_cast<int>(required_int(voice, "beat_ms", 20, 5000, where));
    int volume = optional_int(voice, "volume", 0, 100, 30, where);
    int at = optional_int(voice, "at_ms", 0, kMaxMs, 0, where);
    std::istringstream notes(required_string(voice, "notes", where));
    std::string token;
    while (notes >> token) {
        int beats = 1;
        std::size_t star = token.find('*');
        if (star != std::string::npos) {
            std::string count = token.substr(star + 1);
            // The beat count must be one or two digits.
            if (count.empty() || count.size() > 2 || !std::all_of(count.begin(), count.end(), ::isdigit))
                throw BundleError(where + ": bad note length in '" + token + "'");
            beats = std::stoi(count);
            token.erase(star);
        }
        int ms = beat * beats;
        // Checked before drawing, so a voice never writes past 30 s from its own at_ms.
        if (at + ms > kMaxMs) throw BundleError(where + ": the voice is longer than 30 s");
        if (token != "-") {
            double hz = note_hz(token, where);
            // Voice notes use a fixed 5 ms attack, a release of min(ms/2, 60) and seed 0.
            synth.tone(wave, hz, hz, at, ms, volume / 100.0, 5, std::min(ms / 2, 60), 0);
        }
        // Rests also advance the time.
        at += ms;
    }
}

}  // namespace

// Builds a 16-bit mono WAV at kSoundRate from the given samples.
Bytes wav_file(const std::vector<std::int16_t>& samples) {
    host::WavData wav;
    wav.rate = kSoundRate;
    wav.channels = 1;
    wav.samples = samples;
    return host::wav_encode(wav);
}

BuiltSoundProject load_sound_project_source(const std::string& path) {
    JsonPtr root = load_json(path);
    if (!json_is_object(root.get())) throw BundleError(path + ": the source must be a JSON object");
    check_keys(root.get(), {"name", "folder", "groups"}, path);
    const std::string name = required_string(root.get(), "name", path);
    const std::string folder = required_string(root.get(), "folder", path);
    if (!valid_name(name)) throw BundleError(path + ": 'name' must be letters, digits, '_' or '-'");
    if (!valid_name(folder)) throw BundleError(path + ": 'folder' must be a plain folder name");
    json_t* groups = json_object_get(root.get(), "groups");
    if (!json_is_array(groups)) throw BundleError(path + ": 'groups' must be an array");

    BuiltSoundProject built;
    // Opens with a comment line and a "project" line. Each group then adds a "group" line followed
    // by one "event" line per event, in source order.
    std::string text = "# The sound event project of the sample game, made by make_bundle.\nproject " + name + "\n";
    std::size_t gi;
    json_t* group;
    json_array_foreach(groups, gi, group) {
        const std::string gwhere = path + ": groups[" + std::to_string(gi) + "]";
        if (!json_is_object(group)) throw BundleError(gwhere + ": must be an object");
        check_keys(group, {"name", "table", "events"}, gwhere);
        BuiltSoundGroup g;
        g.name = required_string(group, "name", gwhere);
        if (!valid_name(g.name)) throw BundleError(gwhere + ": 'name' must be letters, digits, '_' or '-'");
        // Group names must differ; this linear scan compares against every group already built.
        for (const BuiltSoundGroup& other : built.groups)
            if (other.name == g.name) throw BundleError(gwhere + ": group '" + g.name + "' is given twice");
        g.table = optional_int(group, "table", 0, 87, -1, gwhere);
        text += "group " + g.name + "\n";
        json_t* events = json_object_get(group, "events");
        if (!json_is_array(events)) throw BundleError(gwhere + ": 'events' must be an array");
        std::size_t ei;
        json_t* event;
        json_array_foreach(events, ei, event) {
            std::string where = gwhere + ": events[" + std::to_string(ei) + "]";
            if (!json_is_object(event)) throw BundleError(where + ": must be an object");
            check_keys(event, {"name", "loop", "limit", "at_limit", "tones", "voices"}, where);
            const std::string ename = required_string(event, "name", where);
            if (!valid_name(ename)) throw BundleError(where + ": 'name' must be letters, digits, '_' or '-'");
            where += " (" + ename + ")";
            // Duplicates are found through the waves map key, so event names must be unique across
            // all groups, not only within one.
            const std::string file = folder + "/" + ename + ".wav";
            if (built.waves.count(file) != 0) throw BundleError(where + ": event '" + ename + "' is given twice");
            const bool loop = optional_int(event, "loop", 0, 1, 0, where) == 1;
            const int limit = optional_int(event, "limit", 1, 64, 1, where);
            std::string at_limit = "steal";
            if (json_object_get(event, "at_limit") != nullptr) at_limit = required_string(event, "at_limit", where);
            if (at_limit != "steal" && at_limit != "fail") throw BundleError(where + ": 'at_limit' must be steal or fail");

            std::vector<double> mix;
            Synth synth(mix);
            json_t* tones = json_object_get(event, "tones");
            json_t* voices = json_object_get(event, "voices");
            // At least one of 'tones' and 'voices' is required; when both are given they are mixed
            // into the same buffer.
            if (tones == nullptr && voices == nullptr) throw BundleError(where + ": needs 'tones' or 'voices'");
            if (tones != nullptr && !json_is_array(tones)) throw BundleError(where + ": 'tones' must be an array");
            if (voices != nullptr && !json_is_array(voices)) throw BundleError(where + ": 'voices' must be an array");
            std::size_t k;
            json_t* item;
            // An absent list is null here; jansson reports size 0 for a non-array, so the loop
            // does not run.
            json_array_foreach(tones, k, item) {
                std::string twhere = where + ": tones[" + std::to_string(k) + "]";
                if (!json_is_object(item)) throw BundleError(twhere + ": must be an object");
                // waves.size() counts the events already built across all groups, so each event's
                // noise gets its own seed, and output is repeatable. The third event built (2
                // before it), tone 1, gets seed 63.
                add_tone(synth, item, twhere, static_cast<std::uint32_t>(built.waves.size() * 31 + k));
            }
            json_array_foreach(voices, k, item) {
                std::string vwhere = where + ": voices[" + std::to_string(k) + "]";
                if (!json_is_object(item)) throw BundleError(vwhere + ": must be an object");
                add_voice(synth, item, vwhere);
            }
            // An event whose lists are empty adds no frames, so its mix stays empty.
            if (mix.empty()) throw BundleError(where + ": makes no sound");
            // Individual fields pass their own checks, yet a tone at at_ms 29000 lasting 2000 ms
            // ends at 31 s and is rejected here.
            if (mix.size() > static_cast<std::size_t>(kMaxMs) * kSoundRate / 1000)
                throw BundleError(where + ": is longer than 30 s");
            std::vector<std::int16_t> samples(mix.size());
            for (std::size_t i = 0; i < mix.size(); ++i)
                samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32767.0));
            built.waves[file] = wav_file(samples);
            g.events.push_back(ename);
            // The line looks like "event click file=sound/click.wav limit=1 at_limit=steal", with
            // " loop=1" added only for looping events.
            text += "event " + ename + " file=" + file + (loop ? " loop=1" : "") + " limit=" + std::to_string(limit) +
                    " at_limit=" + at_limit + "\n";
        }
        built.groups.push_back(std::move(g));
    }
    // text is stored only after every group has passed, so a thrown error never leaves a
    // half-built project.
    built.text = text;
    return built;
}

}  // namespace bundle
