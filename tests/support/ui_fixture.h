// Shared set-up of the GL tests of the UI and of the screens drawn with it: the 2D library on the
// headless display with the software renderer, the game's fonts, a fresh pool, the sample
// bundle's tables and texts, image units 5 and 6 and the rich-text pool; helpers over the
// recorded GL draws.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/i_exceldata.h"
#include "engine/i_filepack.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "support/flat_fixture.h"
#include "graphics/i_snasys.h"
#include "host/host_paths.h"
#include "support/sample_bundle.h"
#include "support/temp_dir.h"
#include "touch/vp_control.h"
#include "touch/w_MenuList.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textcontrol.h"
#include "ui/s_ui_textctrl2.h"

namespace uitest {

// The box of a recorded draw's first four vertices in logical pixels.
struct Quad {
    double x, y, w, h;
};
inline Quad QuadOf(const glrec::Draw& d) {
    int32_t x0 = d.vertex[0], y0 = d.vertex[1], x1 = x0, y1 = y0;
    for (int i = 1; i < 4 && i < d.count; ++i) {
        x0 = std::min(x0, d.vertex[2 * i]);
        x1 = std::max(x1, d.vertex[2 * i]);
        y0 = std::min(y0, d.vertex[2 * i + 1]);
        y1 = std::max(y1, d.vertex[2 * i + 1]);
    }
    // Part draws may sit a fraction of a texel off the pixel grid.
    auto px = [](int32_t v) { return std::round(flattest::Px(v) * 100) / 100; };
    return {px(x0), px(y0), px(x1 - x0), px(y1 - y0)};
}
// Quads equal to the last digit kept, against another or against its four values.
inline bool Same(const Quad& a, const Quad& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
inline bool Same(const Quad& a, double x, double y, double w, double h) { return Same(a, Quad{x, y, w, h}); }

// A pad button shown with its touch rectangle at (x, y, w, h) for as long as the object lives; the
// slot's record comes back afterwards.
class ShownPadButton {
public:
    ShownPadButton(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) : id_(id), saved_(gVpControl[id]) {
        VPOBJECT& o = gVpControl[id];
        o = VPOBJECT{};
        o.used = 1;
        o.hitX = x;
        o.hitY = y;
        o.hitW = w;
        o.hitH = h;
    }
    ~ShownPadButton() { gVpControl[id_] = saved_; }
    ShownPadButton(const ShownPadButton&) = delete;
    ShownPadButton& operator=(const ShownPadButton&) = delete;
    void Hide() { gVpControl[id_].used = 2; }

private:
    int32_t id_;
    VPOBJECT saved_;
};

class UiTest : public flattest::FlatTest {
protected:
    void SetUp() override {
        FlatTest::SetUp();
        StartSoftwareRenderer();
        COLOR_Initialize();
        MEM_Reset();
        MEM_Create();
        EXCELDATA_Reset();
        MEMORYTEXT_Reset();
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", testsupport::SampleBundle()));
        ASSERT_TRUE(testsupport::LoadSampleData());
        GRPX_Init();
        IMGSYS_UnitLoad(5);
        IMGSYS_UnitLoad(6);
        ASSERT_NE(IMGSYS_GetGroup(6), nullptr);
        KEYSET_Update(0);  // the key layout the boot sets up
        POPUPMSG_Reset();
        TEXTCTRLSYSTEM2_Reset();
        ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
        std::memset(aniArray, 0, sizeof aniArray);
    }
    void TearDown() override {
        POPUPMSG_Free();
        DestroyTextControl(&systemTextControl);
        DestroyTextControl(&questTextControl);
        POPUPMSG_Reset();
        TEXTCTRLSYSTEM2_Reset();
        SNASYS_Reset();
        FILEPACK_Reset();
        EXCELDATA_Reset();
        MEMORYTEXT_Reset();
        FlatTest::TearDown();
        host::paths_reset();
        MEM_Reset();
    }

    // Width of a text in a font as the textured layer measures it.
    static int32_t TextWidth(const char* text, int32_t font = 1) { return GRPX_GetTextWidthWithFont(text, -1, font); }

    testsupport::TempDir tmp;
};

}  // namespace uitest
