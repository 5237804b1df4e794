// A plain audio player over one WAV image: play, pause, stop, loops, volume and position. It
// keeps time by the clock and makes no output of its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "host/host_wav.h"

namespace host {

class AudioPlayer {
public:
    // A player of the WAV image; null with the reason in error when the data is not one.
    static std::unique_ptr<AudioPlayer> create_with_data(const uint8_t* data, size_t size, std::string* error);
    // A player with no sound yet (for a pool of players).
    AudioPlayer() = default;

    bool has_sound() const { return wav_.channels > 0; }
    bool prepare_to_play() const { return has_sound(); }
    // Starts or continues from the current position; false without a sound.
    bool play();
    void pause();
    // Stops; the position stays where it was.
    void stop();
    bool is_playing() const;
    // Loops after the first play: -1 without end, 0 plays once.
    void set_number_of_loops(int loops) { loops_ = loops; }
    int number_of_loops() const { return loops_; }
    float volume() const { return volume_; }
    void set_volume(float volume);
    double duration() const;
    double current_time() const;
    void set_current_time(double seconds);

private:
    double elapsed() const;  // seconds played since the first play from the current start

    WavData wav_;
    int loops_ = 0;
    float volume_ = 1.0f;
    bool playing_ = false;
    double offset_ = 0;       // seconds played before the last start
    int64_t started_us_ = 0;  // clock at the last start
};

}  // namespace host
