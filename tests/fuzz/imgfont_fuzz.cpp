// The image font's file "i_imgfont.dat" from the bundle: loaded as the boot loads it, then every
// glyph drawn in both sets, plain and recoloured, and the font given back. A refused file, and
// the font once given back, leave the pool as it was.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/i_mem.h"
#include "graphics/i_graphic.h"
#include "host/host_paths.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "support/fuzz_home.h"
#include "support/temp_dir.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_imgfont.h"

namespace {

// The bundle folder the input is written into, and a screen to draw on; made once.
const testsupport::TempDir& Home() {
    static testsupport::TempDir dir;
    static const bool ready = [] {
        dir.write("bundle/.keep", "");
        host::paths_init(dir.path() + "/home", dir.path() + "/bundle");
        MEM_Create();
        InitializeRendererFunctions(6);
        RZ_cpufbInstall(RZ_CPUFB_DEFAULT_WIDTH, RZ_CPUFB_DEFAULT_HEIGHT);
        GRP_Initialize();
        COLOR_Initialize();
        return true;
    }();
    (void)ready;
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const testsupport::TempDir& home = Home();
    {
        std::ofstream f(home.file("bundle/i_imgfont.dat"), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const fuzzsupport::PoolBlocks before = fuzzsupport::PoolInUse();
    if (!IMGFONT_Create()) {
        fuzzsupport::ExpectPoolAsBefore(before, "a refused i_imgfont.dat");
    } else {
        static const char kAll[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ/%:#*+,.?<>- x";
        for (int set = 0; set < 2; ++set) {
            IMGFONT_DrawString(kAll, set, -3, 5, 0, COLOR_nValue[1]);
            IMGFONT_DrawString(kAll, set, 380, 250, 1, COLOR_nValue[3]);
            IMGFONT_DrawNumber(-2147483647 - 1, set, 190, 128, 2, COLOR_nValue[2]);
        }
    }
    IMGFONT_Reset();
    fuzzsupport::ExpectPoolAsBefore(before, "the image font");
    return 0;
}
