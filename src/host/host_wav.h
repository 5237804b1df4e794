// WAV files: the reader behind the sound event system and the audio players, and a writer.
// Reads uncompressed PCM (8 or 16 bits, mono or stereo); every length is checked against the
// bytes at hand.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct WavData {
    int rate = 0;                  // frames per second
    int channels = 0;              // 1 or 2
    std::vector<int16_t> samples;  // interleaved, 16-bit signed
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Decodes a WAV image; false with the reason in error when it is not one this reader takes.
bool wav_decode(const uint8_t* data, size_t size, WavData* out, std::string* error);
// Reads and decodes a WAV file (at most 64 MiB).
bool wav_read_file(const std::string& path, WavData* out, std::string* error);
// The 16-bit PCM WAV image of the samples.
std::vector<uint8_t> wav_encode(const WavData& wav);
// Writes wav_encode's image to a file; false when it cannot be written.
bool wav_write_file(const std::string& path, const WavData& wav);
// The samples converted to rate (linear interpolation), keeping the channels.
WavData wav_resample(const WavData& wav, int rate);

}  // namespace host
