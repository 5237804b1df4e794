/*
 * Sets up and tears down the software screen for UI tests and reads its pixels. SetUp builds the
 * engine pool, host paths on a home inside the fixture's temporary directory, the CPU frame
 * buffer, the colour table and the font, then clears the screen; TearDown undoes these in roughly
 * reverse order. Every pixel helper reads the main frame buffer as row-major RGB565 of the current
 * screen size, so they work only between SetUp and TearDown. LoadTables is optional, and TearDown
 * resets its tables either way.
 */
#include "ui_fixture.h"

#include <algorithm>

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "host/host_paths.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "support/bundle_images.h"
#include "ui/s_ui_control.h"

namespace uitest {

// Keeps the top 5, 6 and 5 bits of 0-255 channels: (255, 128, 0) gives 31 << 11 | 32 << 5 =
// 0xFC00.
uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

void UiScreen::SetUp() {
    MEM_Reset();
    MEM_Create();
    SNASYS_Reset();
    ASSERT_TRUE(host::paths_init(tmp.path() + "/home", testsupport::SampleBundle()));
    RZ_grpResetTable();
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    ASSERT_EQ(RZ_cpufbInstall(RZ_CPUFB_DEFAULT_WIDTH, RZ_CPUFB_DEFAULT_HEIGHT), 1);
    ASSERT_EQ(GRP_Initialize(), 1);
    COLOR_Initialize();
    ASSERT_EQ(FONT_Load(), 1);
    // An all-zero start lets Count and Bounds against 0 see only what the test drew.
    FillAll(0);
}

bool UiScreen::LoadTables() { return EXCELDATA_Create() && MEMORYTEXT_Create(MEMORYTEXT_GetFileName(0)); }

void UiScreen::TearDown() {
    EXCELDATA_Reset();
    MEMORYTEXT_Reset();
    // Clearing the font globals leaves no font data from this test for a later one that skips
    // FONT_Load.
    FONT_pFontData = nullptr;
    FONT_nFontSize = 0;
    SNASYS_Reset();
    GRP_MainFrameBuffer = GRP_BackFrameBuffer = 0;
    RZ_cpufbReset();
    RZ_grpResetTable();
    host::paths_reset();
    MEM_Reset();
}

int UiScreen::Width() const { return static_cast<int>(GRP_nScreenWidth); }
int UiScreen::Height() const { return static_cast<int>(GRP_nScreenHeight); }

static uint16_t* Pixels() { return static_cast<uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(GRP_MainFrameBuffer)); }

// Has no bounds check: x must lie in [0, Width) and y in [0, Height).
uint16_t UiScreen::Px(int x, int y) const { return Pixels()[y * Width() + x]; }

void UiScreen::FillAll(uint16_t v) { std::fill(Pixels(), Pixels() + Width() * Height(), v); }

int UiScreen::Count(uint16_t v) const {
    return static_cast<int>(std::count(Pixels(), Pixels() + Width() * Height(), v));
}

// Positions come out row by row, top to bottom, each row left to right.
std::vector<std::pair<int, int>> UiScreen::Where(uint16_t v) const {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
            if (Px(x, y) == v) out.emplace_back(x, y);
    return out;
}

UiScreen::Box UiScreen::Bounds(uint16_t background) const {
    // The extremes start past the screen so the first match sets them; x1 still at -1 afterwards
    // means nothing differed, giving the zero Box. Differing pixels at (2, 3) and (5, 4) give {2,
    // 3, 4, 2}.
    int x0 = Width(), y0 = Height(), x1 = -1, y1 = -1;
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
            if (Px(x, y) != background) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return Box{};
    return Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Copies the whole buffer, so later drawing cannot change a snapshot kept for comparison.
std::vector<uint16_t> UiScreen::Screen() const { return std::vector<uint16_t>(Pixels(), Pixels() + Width() * Height()); }

}  // namespace uitest
