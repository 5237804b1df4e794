// WAV files as the sound event system and the audio players read them, and their conversion to
// the output rate.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host_sound.h"
#include "host/host_wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::WavData wav;
    std::string error;
    if (host::wav_decode(data, size, &wav, &error)) {
        if (wav.channels < 1 || wav.channels > 2 || wav.frames() == 0) __builtin_trap();
        host::WavData out = host::wav_resample(wav, host::kSoundOutputRate);
        if (out.samples.size() % static_cast<size_t>(out.channels) != 0) __builtin_trap();
    }
    return 0;
}
