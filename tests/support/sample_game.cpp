/*
 * SampleGameTest resets the engine and the memory pool. It points the paths at a fresh home under
 * the temporary directory and at the sample bundle, installs renderer type 6 over a 480x320 CPU
 * frame buffer, and loads the sample packs and font. Each ASSERT ends SetUp at its first failure.
 * TearDown clears the font and frame-buffer globals before the resets. The pixel helpers treat the
 * main frame buffer as 16-bit words of the screen's width and height.
 */
#include "support/sample_game.h"

#include "engine/i_mem.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "host/host_paths.h"
#include "host/host_png.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "support/bundle_images.h"
#include "support/engine_reset.h"
#include "support/sample_bundle.h"
#include "ui/s_ui_control.h"

namespace testsupport {

void SampleGameTest::SetUp() {
    ResetEngine();
    MEM_Reset();
    MEM_Create();
    ASSERT_TRUE(host::paths_init(tmp.path() + "/home", SampleBundle()));
    // The renderer table is reset before renderer type 6 installs its functions into it.
    RZ_grpResetTable();
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    ASSERT_EQ(RZ_cpufbInstall(480, 320), 1);
    ASSERT_EQ(GRP_Initialize(), 1);
    COLOR_Initialize();
    std::string error;
    ASSERT_TRUE(InstallSamplePacksAndFont(&error)) << error;
}

void SampleGameTest::TearDown() {
    // The font and frame-buffer globals are cleared by hand, so the next test does not find old
    // handles.
    FONT_pFontData = nullptr;
    FONT_nFontSize = 0;
    GRP_MainFrameBuffer = GRP_BackFrameBuffer = 0;
    ResetEngine();
    host::paths_reset();
    MEM_Reset();
}

uint16_t* SampleGameTest::Pixels() const {
    return static_cast<uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(GRP_MainFrameBuffer));
}

int SampleGameTest::Width() const { return static_cast<int>(GRP_nScreenWidth); }
int SampleGameTest::Height() const { return static_cast<int>(GRP_nScreenHeight); }

void SampleGameTest::Fill(uint16_t pixel) const {
    uint16_t* p = Pixels();
    // The loop writes Width() times Height() words and assumes rows without padding.
    for (int i = 0; i < Width() * Height(); ++i) p[i] = pixel;
}

void SampleGameTest::WritePng(const std::string& name) const {
    std::string error;
    // The row stride passed equals the width, in pixels.
    EXPECT_TRUE(host::png_write_rgb565(BuildDir() + "/" + name, Pixels(), Width(), Height(), Width(), &error)) << error;
}

}  // namespace testsupport
