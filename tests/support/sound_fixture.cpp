#include "support/sound_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/host_wav.h"
#include "platform/RZ_kernel.h"
#include "platform/RZ_media.h"

namespace testsupport {

void WriteSoundProject(const std::string& dir, const std::string& file, const std::vector<TestEvent>& events) {
    std::filesystem::create_directories(dir + "/snd");
    std::string text = "project Test\n";
    std::string group;
    for (const TestEvent& e : events) {
        if (e.group != group) {
            group = e.group;
            text += "group " + group + "\n";
        }
        text += "event " + e.name + " file=snd/" + e.name + ".wav loop=" + (e.loop ? "1" : "0") +
                " limit=" + std::to_string(e.limit) + " at_limit=" + (e.steal ? "steal" : "fail") + "\n";
        host::WavData wav;
        wav.rate = e.rate;
        wav.channels = 1;
        wav.samples.assign(static_cast<size_t>(e.frames), e.level);
        host::wav_write_file(dir + "/snd/" + e.name + ".wav", wav);
    }
    std::ofstream(dir + "/" + file) << text;
}

RZ_GraphicConf GameGraphicConf(uint32_t rendererType) {
    RZ_GraphicConf g{};
    g.size = sizeof g;
    g.rendererType = rendererType;
    g.displayOrientation = 1;
    g.sw = 960;
    g.sh = 640;
    g.fw = 480;
    g.fh = 320;
    g.bpp = 16;
    return g;
}

RZ_SoundConf GameSoundConf(const char* project) {
    static const RZ_SoundGroup groups[2] = {{"SE", 0}, {"BGM", 1}};
    RZ_SoundConf s{};
    s.size = sizeof s;
    s.type = 3;
    s.effectPlayerCount = 8;
    s.bgmPlayerCount = 2;
    s.maxChannels = 32;
    std::strncpy(s.eventFile, project, sizeof s.eventFile - 1);
    s.groupCount = 2;
    s.groups = groups;
    return s;
}

int StartPlatform(RZ_SoundConf* sound) {
    RZ_GraphicConf graphic = GameGraphicConf();
    RZ_SoundConf game = GameSoundConf();
    RZ_AppConf app{};
    app.size = sizeof app;
    return InitializeAppEx(nullptr, &graphic, sound ? sound : &game, &app);
}

host::SoundSystem* RunningSoundSystem() {
    SoundManager* manager = RZ_mdaSoundManager();
    if (manager == nullptr) return nullptr;
    auto* players = dynamic_cast<FmodEventPlayers*>(manager->players());
    return players ? players->system() : nullptr;
}

std::vector<std::string> PlayingEvents() {
    std::vector<std::string> names;
    for (const host::SoundInstanceInfo& i : host::sound_system_instances(RunningSoundSystem()))
        if (i.playing) names.push_back(i.group + "/" + i.event);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
