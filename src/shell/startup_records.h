// The start-up records the game view fills before it starts the platform layer.
#pragma once
#include <cstdint>

#include "platform/RZ_types.h"

struct StartupRecords {
    RZ_GraphicConf graphic;
    RZ_SoundConf sound;
    RZ_AppConf app;
};

// Renderer type 6 on a landscape screen of the given pixel size with the 480x320 logical frame,
// the event sound system with 32 channels and the groups "SE" and "BGM", and the application's
// version words.
StartupRecords MakeStartupRecords(void* view, uint32_t pixelWidth, uint32_t pixelHeight, uint64_t version1 = 0x1020003,
                                  uint64_t version2 = 0);
