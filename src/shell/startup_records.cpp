/*
 * Builds the start-up records for a given view and pixel size: graphics for a 480 x 320 frame at
 * 16 bits per pixel, sound with effect and music players and two groups, and the two application
 * version numbers.
 */
#include "shell/startup_records.h"

#include <cstring>

StartupRecords MakeStartupRecords(void* view, uint32_t pixelWidth, uint32_t pixelHeight, uint64_t version1,
                                  uint64_t version2) {
    // Static, so the groups pointer stays valid after the function returns.
    static const RZ_SoundGroup kGroups[2] = {{"SE", 0}, {"BGM", 1}};
    StartupRecords r{};
    RZ_GraphicConf& graphic = r.graphic;
    graphic.size = sizeof graphic;
    graphic.rendererType = 6;
    graphic.view = view;
    graphic.displayOrientation = 1;
    graphic.sw = pixelWidth;
    graphic.sh = pixelHeight;
    graphic.fw = 480;
    graphic.fh = 320;
    graphic.bpp = 16;
    RZ_SoundConf& sound = r.sound;
    sound.size = sizeof sound;
    sound.type = 3;
    sound.view = view;
    sound.effectPlayerCount = 8;
    sound.bgmPlayerCount = 2;
    sound.maxChannels = 32;
    // The record starts zeroed and one byte is held back, so the name always ends in a terminator.
    std::strncpy(sound.eventFile, "Velmar_Dresk.fev", sizeof sound.eventFile - 1);
    sound.groupCount = 2;
    sound.groups = kGroups;
    r.app.size = sizeof r.app;
    r.app.version1 = version1;
    r.app.version2 = version2;
    return r;
}
