// The sound event system's mixer: one second of output with 32 instances playing, in the
// device's 512-frame blocks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host_sound.h"
#include "host/host_wav.h"

namespace {

// Writes four one-second tones and a project naming them as looping events with limit 8. It loads
// the project with no output device and starts 32 instances, eight per tone. The destructor
// releases the system before deleting the folder.
struct Playing32 {
    Playing32() {
        char folder[] = "/tmp/velmar-bench-XXXXXX";
        // mkdtemp fills in the XXXXXX in folder itself, so folder now holds the created name. dir
        // is empty on failure.
        dir = mkdtemp(folder) ? folder : "";
        std::ofstream project(dir + "/bench.fev");
        project << "project Bench\ngroup SE\n";
        for (int i = 0; i < 4; ++i) {
            // Four looping tones of different pitch; eight instances of each.
            host::WavData wav;
            wav.rate = host::kSoundOutputRate;
            // Tones 0 and 2 are mono, and tones 1 and 3 are stereo.
            wav.channels = 1 + i % 2;
            // Samples are interleaved per channel, at amplitude 3000 and a phase step of 0.03 +
            // 0.01·i radians per frame.
            for (int f = 0; f < host::kSoundOutputRate; ++f)
                for (int c = 0; c < wav.channels; ++c)
                    wav.samples.push_back(static_cast<int16_t>(3000 * std::sin(f * (0.03 + 0.01 * i))));
            std::string name = "tone" + std::to_string(i);
            host::wav_write_file(dir + "/" + name + ".wav", wav);
            project << "event " << name << " file=" << name << ".wav loop=1 limit=8\n";
        }
        project.close();
        // With no output device, sound is produced only through sound_system_mix below.
        host::sound_output_set(host::SOUND_OUTPUT_NONE);
        host::sound_system_create(&system);
        host::sound_system_init(system, 32);
        host::SoundProject* p = nullptr;
        host::SoundGroup* g = nullptr;
        host::sound_system_load(system, (dir + "/bench.fev").c_str(), &p);
        host::sound_project_get_group(p, "SE", &g);
        for (int i = 0; i < 32; ++i) {
            host::SoundEvent e = 0;
            host::sound_group_get_event(g, ("tone" + std::to_string(i % 4)).c_str(), host::SOUND_MODE_LOAD, &e);
            // Volumes range from 0.5 for instance 0 to 0.965 for instance 31.
            host::sound_event_set_volume(e, 0.5f + 0.015f * i);
            host::sound_event_start(e);
        }
    }
    ~Playing32() {
        host::sound_system_release(system);
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    host::SoundSystem* system = nullptr;
};

void BM_MixOneSecondOf32Instances(benchmark::State& state) {
    Playing32 playing;
    // Room for 512 stereo frames.
    std::vector<int16_t> block(2 * 512);
    for (auto _ : state) {
        // The last call mixes only the remainder. For example, at a rate of 1100 the calls mix
        // 512, 512 and 76 frames.
        for (int done = 0; done < host::kSoundOutputRate; done += 512) {
            host::sound_system_mix(playing.system, block.data(), std::min(512, host::kSoundOutputRate - done));
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * host::kSoundOutputRate);
    // Reports how many instances the system actually holds, so a start the limit refused shows up
    // here.
    state.counters["instances"] = static_cast<double>(host::sound_system_instances(playing.system).size());
}
BENCHMARK(BM_MixOneSecondOf32Instances)->Unit(benchmark::kMillisecond);

}  // namespace
