/*
 * Loads the sample image font into the test bundle with the colour table saved and restored around
 * the load, and copies the software frame buffer whenever the flush hook is called.
 */
#include "support/image_font.h"

#include <cstring>
#include <filesystem>

#include "graphics/i_graphic.h"
#include "host/host_paths.h"
#include "support/bundle_images.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_imgfont.h"

namespace testsupport {

int32_t LoadSampleImageFont() {
    std::filesystem::copy_file(SampleBundle() + "/i_imgfont.dat", host::app_paths().bundle + "/i_imgfont.dat",
                               std::filesystem::copy_options::overwrite_existing);
    // The first 16 `COLOR_nValue` entries are saved, the table is initialised for the glyph load,
    // and then the saved entries are written back.
    uint32_t colours[16];
    std::memcpy(colours, COLOR_nValue, sizeof colours);
    COLOR_Initialize();
    const int32_t loaded = IMGFONT_Create();
    std::memcpy(COLOR_nValue, colours, sizeof colours);
    return loaded;
}

std::vector<uint16_t> g_flushed;

void CaptureFlush(RZ_Int, RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Int) {
    const auto* p = static_cast<const uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(GRP_MainFrameBuffer));
    // The arguments are ignored; it copies width × height 16-bit pixels from the main frame
    // buffer.
    g_flushed.assign(p, p + GRP_nScreenWidth * GRP_nScreenHeight);
}

}  // namespace testsupport
