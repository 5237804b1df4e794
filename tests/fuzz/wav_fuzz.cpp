// WAV files as the sound event system and the audio players read them, and their conversion to
// the output rate; and the writer's round trip: a file that was read, written again and read
// back gives the same sound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_sound.h"
#include "host/host_wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::WavData wav;
    std::string error;
    if (host::wav_decode(data, size, &wav, &error)) {
        if (wav.channels < 1 || wav.channels > 2 || wav.frames() == 0) __builtin_trap();
        host::WavData out = host::wav_resample(wav, host::kSoundOutputRate);
        if (out.samples.size() % static_cast<size_t>(out.channels) != 0) __builtin_trap();

        const std::vector<uint8_t> written = host::wav_encode(wav);
        host::WavData back;
        if (!host::wav_decode(written.data(), written.size(), &back, &error) || back.rate != wav.rate ||
            back.channels != wav.channels || back.samples != wav.samples)
            __builtin_trap();
    }
    return 0;
}
