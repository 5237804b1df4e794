/*
 * Shared setup for graphics tests: a font built once, a check that the engine memory pool
 * allocates, a UTF-8 to EUC-KR converter, and screen fixtures over a CPU framebuffer.
 * GrpScreen::SetUp installs the renderer functions and the framebuffer, starts graphics, clears
 * the font pointers and fills the screen with 0. Its pixel helpers read GRP_MainFrameBuffer row by
 * row with a stride of width(). SampleBundleScreen resets engine, pool, packs and paths around a
 * temporary home and the sample bundle, then runs GrpScreen::SetUp.
 */
#include "grp_fixture.h"

#include <iconv.h>

#include <algorithm>
#include <stdexcept>

#include "engine/i_filepack.h"
#include "engine/i_mem.h"
#include "graphics/i_snasys.h"
#include "host/host_paths.h"
#include "support/engine_reset.h"
#include "support/sample_bundle.h"
#include "ui/s_ui_control.h"
#include "fontgen.h"

namespace grptest {

const std::vector<uint8_t>& generated_font() {
    // Built on the first call and kept for the whole run. If the build throws, the static is left
    // uninitialised, so the next call tries again.
    static const std::vector<uint8_t> font = [] {
        std::vector<uint8_t> data;
        std::string error;
        if (!fontgen::build_font(data, &error)) throw std::runtime_error("font generation failed: " + error);
        return data;
    }();
    return font;
}

bool pool_ready() {
    // MEM_Create runs only on the first call. Every call then proves the pool works with an 8-byte
    // allocation that it frees again.
    static bool created = false;
    if (!created) {
        MEM_Create();
        created = true;
    }
    void* probe = MEM_Malloc(8);
    if (probe == nullptr) return false;
    MEM_Free(probe);
    return true;
}

std::string euckr(const std::string& utf8) {
    iconv_t cd = iconv_open("EUC-KR", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no EUC-KR converter");
    // EUC-KR needs at most two bytes where UTF-8 needs one to three, so the buffer is large
    // enough. For example, "가" is 3 UTF-8 bytes, giving a 10-byte buffer of which 2 are written.
    std::string in = utf8, out(utf8.size() * 2 + 4, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // The descriptor is already closed before this throw.
    if (r == static_cast<size_t>(-1)) throw std::runtime_error("text not convertible to EUC-KR");
    // ol holds the bytes left unused, so this keeps only the written part: 10 - 8 = 2.
    out.resize(out.size() - ol);
    return out;
}

void GrpScreen::SetUp() {
    RZ_grpResetTable();
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    ASSERT_EQ(RZ_cpufbInstall(RZ_CPUFB_DEFAULT_WIDTH, RZ_CPUFB_DEFAULT_HEIGHT), 1);
    ASSERT_EQ(GRP_Initialize(), 1);
    // With no font, text draws nothing until a test calls use_font or sets its own data.
    FONT_pFontData = nullptr;
    FONT_nFontSize = 0;
    fill_all(0);
}

void GrpScreen::TearDown() {
    FONT_pFontData = nullptr;
    FONT_nFontSize = 0;
    GRP_MainFrameBuffer = GRP_BackFrameBuffer = 0;
    RZ_cpufbReset();
    RZ_grpResetTable();
}

uint16_t* GrpScreen::pixels() const {
    return static_cast<uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(GRP_MainFrameBuffer));
}

// No bounds check is made: x and y must lie inside width() by height().
uint16_t GrpScreen::px(int x, int y) const { return pixels()[y * width() + x]; }
void GrpScreen::set_px(int x, int y, uint16_t v) { pixels()[y * width() + x] = v; }

void GrpScreen::fill_all(uint16_t v) {
    uint16_t* p = pixels();
    for (int i = 0; i < width() * height(); ++i) p[i] = v;
}

int GrpScreen::count(uint16_t v) const {
    int n = 0;
    const uint16_t* p = pixels();
    for (int i = 0; i < width() * height(); ++i) n += p[i] == v;
    return n;
}

std::vector<std::pair<int, int>> GrpScreen::where(uint16_t v) const {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            if (px(x, y) == v) out.emplace_back(x, y);
    return out;
}

GrpScreen::Box GrpScreen::bounds(uint16_t background) const {
    // The start values are inverted, so the first differing pixel sets all four. A single pixel at
    // (3,4) gives Box{3,4,1,1]. If nothing differs, x1 stays -1 and an empty Box is returned.
    int x0 = width(), y0 = height(), x1 = -1, y1 = -1;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            if (px(x, y) != background) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return Box{};
    return Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::vector<uint16_t> GrpScreen::screen() const { return std::vector<uint16_t>(pixels(), pixels() + width() * height()); }

void GrpScreen::use_font() {
    const std::vector<uint8_t>& f = generated_font();
    // The vector is static, so this pointer stays valid after the test ends.
    FONT_pFontData = const_cast<uint8_t*>(f.data());
    FONT_nFontSize = static_cast<uint32_t>(f.size());
}

void SampleBundleScreen::SetUp() {
    testsupport::ResetEngine();
    MEM_Reset();
    MEM_Create();
    SNASYS_Reset();
    FILEPACK_Reset();
    ASSERT_TRUE(host::paths_init(tmp.path() + "/home", testsupport::SampleBundle()));
    // Runs after the paths are set up. COLOR_Initialize follows once graphics is initialised.
    GrpScreen::SetUp();
    COLOR_Initialize();
}

void SampleBundleScreen::TearDown() {
    SNASYS_Reset();
    FILEPACK_Reset();
    GrpScreen::TearDown();
    testsupport::ResetEngine();
    host::paths_reset();
    MEM_Reset();
}

void SampleBundleScreen::InstallPacks() {
    // The init state's order: tables, texts, the install, then the sprite pools.
    std::string error;
    ASSERT_TRUE(testsupport::InstallSamplePacks(&error)) << error;
}

}  // namespace grptest
