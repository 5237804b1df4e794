#include "support/platform_start.h"

#include <cstring>

#include "platform/RZ_kernel.h"

namespace testsupport {

int StartPlatform(uint64_t version1, uint64_t version2) {
    RZ_GraphicConf graphic{};
    graphic.size = sizeof graphic;
    graphic.rendererType = 6;
    graphic.displayOrientation = 1;
    graphic.sw = 960;
    graphic.sh = 640;
    graphic.fw = 480;
    graphic.fh = 320;
    graphic.bpp = 16;
    static const RZ_SoundGroup groups[2] = {{"SE", 0}, {"BGM", 1}};
    RZ_SoundConf sound{};
    sound.size = sizeof sound;
    sound.type = 3;
    sound.maxChannels = 32;
    std::strncpy(sound.eventFile, "Velmar_Dresk.fev", sizeof sound.eventFile - 1);
    sound.groupCount = 2;
    sound.groups = groups;
    RZ_AppConf app{};
    app.size = sizeof app;
    app.version1 = version1;
    app.version2 = version2;
    return InitializeAppEx(nullptr, &graphic, &sound, &app);
}

}  // namespace testsupport
