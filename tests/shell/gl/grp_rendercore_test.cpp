// The presentation core of renderer type 0 on real GL (Mesa, headless): the software frame
// buffer of 480 x 320 is copied into its power-of-two back buffer, uploaded and drawn over the
// 960 x 640 screen, and read back; turned by each rotate view type, on a portrait screen for the
// quarter turns.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/host_device.h"
#include "host/host_gl_view.h"
#include "host/host_gles.h"
#include "host/host_png.h"
#include "platform/RZ_graphic.h"
#include "platform/RZ_kernel.h"
#include "shell/grp_rendercore.h"
#include "shell/grp_renderers.h"
#include "shell/grp_soft.h"
#include "shell/startup_records.h"
#include "support/engine_reset.h"
#include "support/platform_start.h"
#include "support/sgl_fixture.h"

namespace {

using Rgb = std::array<int, 3>;

class RenderCore : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        host::device_profile_reset();
        ASSERT_NE(sgltest::TestDisplay(), nullptr);
        RZ_grpResetTable();
        RZ_grpResetDisplay();
        view_ = std::make_unique<host::GLView>(sgltest::TestDisplay(), 480.0f, 320.0f);
    }
    void TearDown() override {
        UninitializeApp();
        RZFB_grpUninitialize();
        RZ_grpResetDisplay();
        RZ_grpResetTable();
        testsupport::ResetEngine();
    }

    // The platform on renderer type 0: a frame buffer of 480 x 320 on the 960 x 640 screen, in
    // the display orientation (0 gives view type 0, 1 type 1, 2 type 2, 4 type 3).
    void Start(uint32_t orientation = 0, int64_t viewType = 0) {
        StartupRecords r = MakeStartupRecords(view_.get(), 960, 640);
        r.graphic.rendererType = 0;
        r.graphic.displayOrientation = orientation;
        ASSERT_EQ(testsupport::StartPlatformWith(r), 1);
        ASSERT_EQ(__viewType, viewType);
        fb_ = RZFB_grpGetScreenFrameBuffer(0);
        ASSERT_NE(fb_, 0);
        RZFB_grpInitContext(Ctx());
    }
    RZ_Handle Ctx() { return reinterpret_cast<RZ_Handle>(&ctx_); }

    void Flush(RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h) {
        RZFB_grpFlushLcd(0, fb, x, y, w, h);
        ASSERT_TRUE(sgltest::TestDisplay()->read_pixels(frame_));
        ASSERT_EQ(frame_.size(), static_cast<size_t>(960 * 640 * 4));
    }
    // The screen pixel (x, y) from the top-left corner.
    Rgb Screen(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * 960 + static_cast<size_t>(x)) * 4;
        return {frame_[i], frame_[i + 1], frame_[i + 2]};
    }
    // The screen inside frame-buffer pixel (x, y), drawn twice its size.
    Rgb Shown(int x, int y) const { return Screen(2 * x + 1, 2 * y + 1); }
    static uint16_t Back(int64_t x, int64_t y) { return static_cast<const uint16_t*>(g_frmBufID)[y * g_fbGLWidth + x]; }
    static bool BackEmpty() {
        const uint16_t* b = static_cast<const uint16_t*>(g_frmBufID);
        for (int64_t i = 0; i < g_fbGLWidth * g_fbGLHeight; ++i)
            if (b[i] != 0) return false;
        return true;
    }

    // Draws a 240x320 picture with both pixel families: the 32-bit one on a back end of its own,
    // read out as colours, then the 16-bit one on the screen of renderer type 0 with the 32-bit
    // picture beside it. The screen is presented and written to the build folder as png.
    void ShowBothFamilies(void (*draw)(RZ_Handle, RZ_GrpContext&), const std::string& png) {
        const int64_t half[2] = {240, 320};
        ASSERT_EQ(RZFB_Initialize(half, half, nullptr, nullptr, RZFB_FORMAT_B8G8R8AX, 0), 1);
        RZ_GrpContext c32{};
        draw(RZFB_grpGetScreenFrameBuffer(0), c32);
        std::vector<Rgb> right(240 * 320);
        const uint32_t* p32 =
            static_cast<const uint32_t*>(RZFB_GRP_GET_FRAME_BUFFER_POINTER(RZFB_grpGetScreenFrameBuffer(0)));
        for (size_t i = 0; i < right.size(); ++i) {
            RZ_Int r, g, b;
            RZFB_grpGetRGBFromPixel(p32[i], &r, &g, &b);
            right[i] = {static_cast<int>(r), static_cast<int>(g), static_cast<int>(b)};
        }
        RZFB_grpUninitialize();

        Start();
        draw(fb_, ctx_);
        uint16_t* screen = static_cast<uint16_t*>(RZFB_GRP_GET_FRAME_BUFFER_POINTER(fb_));
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 240; ++x) {
                const Rgb& c = right[static_cast<size_t>(y) * 240 + static_cast<size_t>(x)];
                screen[y * 480 + 240 + x] = static_cast<uint16_t>(RZFB_grpGetPixelFromRGB(c[0], c[1], c[2]));
            }
        Flush(fb_, 0, 0, 480, 320);

        const char* dir = std::getenv("VELMAR_BUILD_DIR");
        const std::string path = std::string(dir ? dir : ".") + "/" + png;
        std::string error;
        EXPECT_TRUE(host::png_write_rgba(path, frame_.data(), 960, 640, &error)) << error;
    }

    std::unique_ptr<host::GLView> view_;
    RZ_Handle fb_ = 0;
    RZ_GrpContext ctx_{};
    std::vector<uint8_t> frame_;
};

void ExpectNear(const Rgb& got, const Rgb& want, int tolerance = 10) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "component " << i;
}

TEST_F(RenderCore, AFrameBufferOf480By320GetsABackBufferAndTextureOf512By512) {
    Start();
    EXPECT_EQ(g_fbWidth, 480);
    EXPECT_EQ(g_fbHeight, 320);
    EXPECT_EQ(g_fbGLWidth, 512);
    EXPECT_EQ(g_fbGLHeight, 512);
    EXPECT_NE(g_frmBufID, nullptr);
    EXPECT_EQ(glIsTexture(g_glFrmBufName), GL_TRUE);
    EXPECT_EQ(viewPort[0], 960);
    EXPECT_EQ(viewPort[1], 640);
    EXPECT_EQ(viewPortBackup[0], 960);
    EXPECT_EQ(__DEVICE_HEIGHT, 640);
    UninitializeApp();
    EXPECT_EQ(g_frmBufID, nullptr);
    EXPECT_EQ(g_glFrmBufName, 0u);
}

TEST_F(RenderCore, AFlushCopiesItsRectangleCutToTheFrameBufferAndShowsItInPlace) {
    Start();
    RZFB_grpSetContext(Ctx(), 1, RZFB_grpGetPixelFromRGB(255, 0, 0));
    RZFB_grpFillRect(fb_, 0, 0, 480, 320, Ctx());
    Flush(fb_, -10, -10, 100, 100);
    EXPECT_EQ(Back(0, 0), 0xF800);
    EXPECT_EQ(Back(89, 89), 0xF800);
    EXPECT_EQ(Back(90, 0), 0);
    EXPECT_EQ(Back(0, 90), 0);
    const float strip[8] = {0, 0, 0, 90, 90, 0, 90, 90};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(g_vtx[i], strip[i]) << i;
    EXPECT_FLOAT_EQ(g_tex[6], 90.0f / 512.0f);
    ExpectNear(Shown(40, 40), {255, 0, 0});
    ExpectNear(Shown(150, 150), {0, 0, 0});   // outside the rectangle: the cleared screen
    // The whole frame buffer.
    Flush(fb_, 0, 0, 480, 320);
    ExpectNear(Shown(400, 300), {255, 0, 0});
}

TEST_F(RenderCore, RectanglesOutsideTheFrameBufferCopyNothing) {
    Start();
    RZFB_grpSetContext(Ctx(), 1, RZFB_grpGetPixelFromRGB(0, 255, 0));
    RZFB_grpFillRect(fb_, 0, 0, 480, 320, Ctx());
    struct {
        const char* what;
        RZ_Int x, y, w, h;
    } cases[] = {
        {"below", 0, 320, 480, 10},
        {"right", 480, 0, 10, 320},
        {"far right and below", 700, 500, 50, 50},
        {"above and left", -100, -100, 50, 50},
        {"of negative width", 10, 10, -5, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Flush(fb_, c.x, c.y, c.w, c.h);
        EXPECT_TRUE(BackEmpty());
        EXPECT_EQ((g_vtx[4] - g_vtx[0]) * (g_vtx[3] - g_vtx[1]), 0.0f);   // the strip covers nothing
        ExpectNear(Shown(240, 160), {0, 0, 0});
    }
    // A frame buffer other than the screen's is not read as one.
    const RZ_Handle small = RZFB_grpCreateOffScreenFrameBuffer(10, 10);
    RZFB_grpFillRect(small, 0, 0, 10, 10, Ctx());
    Flush(small, 0, 0, 480, 320);
    EXPECT_TRUE(BackEmpty());
    RZFB_grpDestroyOffScreenFrameBuffer(small);
}

TEST_F(RenderCore, TheProjectionTurnsWithTheViewType) {
    Start();
    const float sx = 2.0f / 480, sy = -2.0f / 320;
    struct {
        int32_t type;
        float m0, m1, m4, m5, m12, m13;
    } cases[] = {
        // The three-quarter turn maps x up the screen (sx), so that its picture lands on it.
        {0, sx, 0, 0, sy, -1, 1}, {1, 0, -sx, sy, 0, 1, 1}, {2, -sx, 0, 0, -sy, 1, -1}, {3, 0, sx, -sy, 0, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        RenderCoreInitialize(480, 320, c.type);
        GLfloat m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        EXPECT_FLOAT_EQ(m[0], c.m0);
        EXPECT_FLOAT_EQ(m[1], c.m1);
        EXPECT_FLOAT_EQ(m[4], c.m4);
        EXPECT_FLOAT_EQ(m[5], c.m5);
        EXPECT_FLOAT_EQ(m[10], -0.01f);
        EXPECT_FLOAT_EQ(m[12], c.m12);
        EXPECT_FLOAT_EQ(m[13], c.m13);
        EXPECT_FLOAT_EQ(m[15], 1.0f);
    }
    // Sizes the core cannot hold start nothing.
    RenderCoreInitialize(0, 320, 0);
    EXPECT_EQ(g_frmBufID, nullptr);
    RenderCoreFlush(0, 0, 480, 320, nullptr);
}

// The frame buffer shown turned by each view type, read back pixel for pixel: quadrants of red,
// green, blue and white with a yellow block at the top-left corner. Each frame-buffer pixel covers
// two by two screen pixels where the view type puts it; the quarter turns show on a portrait
// screen of 640 x 960.
TEST_F(RenderCore, EachViewTypeShowsTheFrameBufferTurnedInPlace) {
    const struct {
        uint32_t orientation;
        int64_t type;
        bool portrait;
    } rows[] = {{0, 0, false}, {1, 1, true}, {2, 2, false}, {4, 3, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        TearDown();
        SetUp();
        if (row.portrait) view_ = std::make_unique<host::GLView>(sgltest::TestDisplay(), 320.0f, 480.0f);
        Start(row.orientation, row.type);
        const int w = row.portrait ? 640 : 960, h = row.portrait ? 960 : 640;
        const struct {
            RZ_Int x, y, wd, ht;
            Rgb colour;
        } fills[] = {{0, 0, 240, 160, {255, 0, 0}},     {240, 0, 240, 160, {0, 255, 0}}, {0, 160, 240, 160, {0, 0, 255}},
                     {240, 160, 240, 160, {255, 255, 255}}, {10, 10, 20, 20, {255, 255, 0}}};
        for (const auto& f : fills) {
            RZFB_grpSetContext(Ctx(), 1, RZFB_grpGetPixelFromRGB(f.colour[0], f.colour[1], f.colour[2]));
            RZFB_grpFillRect(fb_, f.x, f.y, f.wd, f.ht, Ctx());
        }
        RZFB_grpFlushLcd(0, fb_, 0, 0, 480, 320);
        std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The screen inside frame-buffer pixel (x, y), counted from the screen's top-left corner.
        auto shown = [&](int x, int y) {
            int sx = 0, sy = 0;
            switch (row.type) {
            case 0: sx = 2 * x + 1; sy = 2 * y + 1; break;
            case 1: sx = 640 - 2 * y - 1; sy = 2 * x + 1; break;
            case 2: sx = 960 - 2 * x - 1; sy = 640 - 2 * y - 1; break;
            default: sx = 2 * y + 1; sy = 960 - 2 * x - 1; break;
            }
            const size_t i = (static_cast<size_t>(h - 1 - sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)) * 4;
            return Rgb{raw[i], raw[i + 1], raw[i + 2]};
        };
        const struct {
            int x, y;
            Rgb colour;
        } samples[] = {{20, 20, {255, 255, 0}},    {12, 12, {255, 255, 0}},   {120, 80, {255, 0, 0}},
                       {2, 150, {255, 0, 0}},      {360, 80, {0, 255, 0}},    {477, 2, {0, 255, 0}},
                       {120, 240, {0, 0, 255}},    {2, 317, {0, 0, 255}},     {360, 240, {255, 255, 255}},
                       {477, 317, {255, 255, 255}}};
        for (const auto& p : samples) EXPECT_EQ(shown(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

// Every shape, in the colours of the running format, over a 240 x 320 half of the screen: fills
// and outlines, a blend, and fills under a clip.
void DrawScene(RZ_Handle fb, RZ_GrpContext& c) {
    const RZ_Handle h = reinterpret_cast<RZ_Handle>(&c);
    auto colour = [&](int r, int g, int b) { RZFB_grpSetContext(h, 1, RZFB_grpGetPixelFromRGB(r, g, b)); };
    RZFB_grpInitContext(h);
    colour(0, 0, 96);
    RZFB_grpFillRect(fb, 0, 0, 240, 320, h);
    colour(255, 0, 0);
    RZFB_grpFillRect(fb, 10, 10, 60, 40, h);
    colour(0, 255, 0);
    RZFB_grpDrawRect(fb, 80, 10, 60, 40, h);
    colour(255, 255, 0);
    RZFB_grpDrawLine(fb, 150, 10, 230, 50, h);
    colour(255, 255, 255);
    const RZ_Int tx[] = {10, 70, 40}, ty[] = {70, 70, 120};
    RZFB_grpFillPolygon(fb, tx, ty, 3, h);
    colour(0, 255, 255);
    const RZ_Int ox[] = {80, 140, 110}, oy[] = {70, 70, 120};
    RZFB_grpDrawPolygon(fb, ox, oy, 3, h);
    colour(255, 0, 255);
    RZFB_grpFillEllipse(fb, 150, 70, 80, 50, h);
    colour(255, 128, 0);
    RZFB_grpDrawEllipse(fb, 10, 130, 60, 40, h);
    colour(255, 255, 255);
    RZFB_grpDrawRound(fb, 80, 130, 20, h);
    colour(0, 255, 0);
    RZFB_grpFillRound(fb, 150, 130, 20, h);
    colour(0, 255, 255);
    RZFB_grpFillRoundRect(fb, 10, 190, 60, 40, 16, 16, h);
    colour(255, 255, 0);
    RZFB_grpDrawRoundRect(fb, 80, 190, 60, 40, 16, 16, h);
    colour(255, 0, 0);
    RZFB_grpFillRect(fb, 150, 190, 60, 40, h);
    colour(255, 255, 255);
    RZFB_grpSetContext(h, 4, 128);
    RZFB_grpFillRect(fb, 170, 200, 60, 40, h);
    RZFB_grpSetContext(h, 6, -1);
    const int32_t clip[8] = {20, 250, 100, 300, static_cast<int32_t>(RZFB_grpGetPixelFromRGB(255, 128, 0)), -1, -1, 255};
    RZFB_grpSetContext(h, 0, reinterpret_cast<RZ_Handle>(clip));
    RZFB_grpFillRect(fb, 0, 240, 240, 80, h);
    c.clip[0] = 130;
    c.clip[2] = 220;
    colour(128, 255, 128);
    const RZ_Int sx[] = {110, 240, 240, 110}, sy[] = {240, 240, 320, 320};
    RZFB_grpFillPolygon(fb, sx, sy, 4, h);
}

TEST_F(RenderCore, ATestScreenOfBothFamiliesIsPresentedAndWrittenAsPng) {
    ShowBothFamilies(DrawScene, "soft2d_screen.png");

    for (int side : {0, 240}) {
        SCOPED_TRACE(side == 0 ? "16-bit" : "32-bit");
        ExpectNear(Shown(side + 40, 30), {255, 0, 0});        // filled rectangle
        ExpectNear(Shown(side + 120, 60), {0, 0, 96});        // background
        ExpectNear(Shown(side + 40, 85), {255, 255, 255});    // filled triangle
        ExpectNear(Shown(side + 190, 95), {255, 0, 255});     // filled ellipse
        ExpectNear(Shown(side + 170, 150), {0, 255, 0});      // filled circle
        ExpectNear(Shown(side + 40, 210), {0, 255, 255});     // filled rounded rectangle
        ExpectNear(Shown(side + 190, 220), {255, 123, 123});  // white at half over red
        ExpectNear(Shown(side + 60, 275), {255, 128, 0});     // fill inside its clip
        ExpectNear(Shown(side + 10, 275), {0, 0, 96});        // and outside it
        ExpectNear(Shown(side + 170, 275), {128, 255, 128});  // polygon inside its clip
        ExpectNear(Shown(side + 125, 275), {0, 0, 96});
    }
}

// Copies, an image and text over shapes, in the colours of the running format, over a 240 x 320
// half of the screen: a 40 x 30 image (red left, green right, a keyed hole in the middle) drawn
// plain, mirrored, twice its size, a quarter turn and blended, and ASCII and Hangul text.
void DrawCopies(RZ_Handle fb, RZ_GrpContext& c) {
    const RZ_Handle h = reinterpret_cast<RZ_Handle>(&c);
    auto colour = [&](int r, int g, int b) { RZFB_grpSetContext(h, 1, RZFB_grpGetPixelFromRGB(r, g, b)); };
    RZFB_grpInitContext(h);
    colour(0, 0, 96);
    RZFB_grpFillRect(fb, 0, 0, 240, 320, h);
    colour(255, 255, 0);
    RZFB_grpFillEllipse(fb, 150, 230, 80, 60, h);

    uint8_t* rgba = static_cast<uint8_t*>(RZ_knlCalloc(40 * 30 * 4));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            uint8_t* p = rgba + (y * 40 + x) * 4;
            const bool hole = x >= 15 && x < 25 && y >= 10 && y < 20;
            p[0] = x < 20 ? 255 : 0;
            p[1] = x < 20 ? 0 : 255;
            p[3] = hole ? 0 : 255;
        }
    RZ_Handle image = 0;
    ASSERT_EQ(RZFB_grpCreateImageFromMemory(&image, rgba, 40, 30, 5), 1);
    RZFB_grpDrawImage(fb, 10, 10, 40, 30, image, 0, 0, h);
    RZFB_grpSetContext(h, 12, 1);
    RZFB_grpDrawImage(fb, 60, 10, 40, 30, image, 0, 0, h);
    RZFB_grpSetContext(h, 12, 0);
    const int64_t twice[2] = {8192, 8192};
    RZFB_grpSetContext(h, 11, reinterpret_cast<RZ_Handle>(twice));
    RZFB_grpDrawImage(fb, 110, 10, 40, 30, image, 0, 0, h);
    const int64_t once[2] = {4096, 4096};
    RZFB_grpSetContext(h, 11, reinterpret_cast<RZ_Handle>(once));
    RZFB_grpSetContext(h, 13, 1024);
    RZFB_grpDrawImage(fb, 10, 90, 40, 30, image, 0, 0, h);
    RZFB_grpSetContext(h, 13, 0);
    RZFB_grpSetContext(h, 4, 128);
    RZFB_grpDrawImage(fb, 160, 220, 40, 30, image, 0, 0, h);
    RZFB_grpSetContext(h, 6, -1);
    RZFB_grpDestroyImage(image);

    colour(255, 255, 255);
    const char ascii[] = "III Velmar 2D";
    RZFB_grpDrawString(fb, 10, 160, ascii, static_cast<RZ_Int>(sizeof ascii - 1), h);
    const char hangul[] = "\xB0\xA1\xB3\xAA\xB4\xD9 \xA1\xE3\xA2\xBA";
    RZFB_grpDrawString(fb, 10, 180, hangul, static_cast<RZ_Int>(sizeof hangul - 1), h);
}

TEST_F(RenderCore, AScreenOfCopiesAnImageAndTextInBothFamiliesIsPresentedAndWrittenAsPng) {
    ShowBothFamilies(DrawCopies, "soft2d_copies.png");

    for (int side : {0, 240}) {
        SCOPED_TRACE(side == 0 ? "16-bit" : "32-bit");
        ExpectNear(Shown(side + 15, 15), {255, 0, 0});        // plain: red on the left
        ExpectNear(Shown(side + 45, 35), {0, 255, 0});        // and green on the right
        ExpectNear(Shown(side + 30, 25), {0, 0, 96});         // the keyed hole shows the ground
        ExpectNear(Shown(side + 65, 15), {0, 255, 0});        // mirrored: green on the left
        ExpectNear(Shown(side + 95, 35), {255, 0, 0});
        ExpectNear(Shown(side + 115, 15), {255, 0, 0});       // twice the size: 80 x 60
        ExpectNear(Shown(side + 185, 65), {0, 255, 0});
        ExpectNear(Shown(side + 150, 40), {0, 0, 96});        // the hole at twice the size
        ExpectNear(Shown(side + 195, 75), {0, 0, 96});        // past the scaled picture
        ExpectNear(Shown(side + 30, 85), {255, 0, 0});        // a quarter turn: red on top
        ExpectNear(Shown(side + 30, 120), {0, 255, 0});       // and green below
        ExpectNear(Shown(side + 165, 245), {255, 123, 0});    // red at half over yellow
        ExpectNear(Shown(side + 48, 174), {255, 255, 255});   // inside the up triangle
        ExpectNear(Shown(side + 30, 190), {0, 0, 96});        // below the text
    }
}

}  // namespace
