/*
 * Simulates playback by time alone: play stores the clock in started_us_, elapsed adds the running
 * time to offset_, and is_playing compares that with duration times the number of passes. A player
 * that has run past its last pass keeps playing_ set but reports not playing, which play and
 * current_time treat as finished.
 */
#include "host/host_audio_player.h"

#include <algorithm>
#include <cmath>

#include "host/host_runloop.h"

namespace host {

std::unique_ptr<AudioPlayer> AudioPlayer::create_with_data(const uint8_t* data, size_t size, std::string* error) {
    auto player = std::make_unique<AudioPlayer>();
    if (!wav_decode(data, size, &player->wav_, error)) return nullptr;
    return player;
}

double AudioPlayer::duration() const {
    // Example: 88200 frames at 44100 Hz give 2.0 seconds.
    return has_sound() ? static_cast<double>(wav_.frames()) / wav_.rate : 0.0;
}

double AudioPlayer::elapsed() const {
    if (!playing_) return offset_;
    return offset_ + static_cast<double>(clock_now_us() - started_us_) / 1e6;
}

bool AudioPlayer::is_playing() const {
    if (!playing_) return false;
    // With one loop and a 2 s sound it plays until 4 s have elapsed; any negative count never
    // ends.
    return loops_ < 0 || elapsed() < duration() * (loops_ + 1);
}

bool AudioPlayer::play() {
    if (!has_sound()) return false;
    if (is_playing()) return true;
    if (playing_) offset_ = 0;  // it ran out: a new play starts from the beginning
    playing_ = true;
    started_us_ = clock_now_us();
    return true;
}

void AudioPlayer::pause() {
    // Pausing a player that has run out does nothing, so playing_ stays set.
    if (!is_playing()) return;
    offset_ = elapsed();
    playing_ = false;
}

void AudioPlayer::stop() { pause(); }

void AudioPlayer::set_volume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

double AudioPlayer::current_time() const {
    double d = duration();
    if (d <= 0) return 0;
    double t = elapsed();
    if (!is_playing() && playing_) return 0;  // ran out
    // Wraps into one pass: 5 s elapsed on a 2 s sound gives 1 s.
    return std::fmod(t, d);
}

void AudioPlayer::set_current_time(double seconds) {
    // Clamped to 0 through duration; elapsed then counts from here, so the passes left in
    // is_playing shrink as if the first pass had run that far.
    double t = std::clamp(seconds, 0.0, duration());
    offset_ = t;
    started_us_ = clock_now_us();
}

}  // namespace host
