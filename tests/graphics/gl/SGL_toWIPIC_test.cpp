// The flat interface's set-up, standing GL state, frame-buffer operations, projections, the
// software frame buffer as the frame's background, presentation, touch mapping, textures and
// clean failure without a device.
#include <gtest/gtest.h>

#include <cstring>

#include "support/flat_fixture.h"
#include "host/host_paths.h"
#include "support/temp_dir.h"

namespace {

using flattest::FlatTest;

TEST_F(FlatTest, SetUpPutsTheStandingStateInPlace) {
    EXPECT_EQ(SGL_GetView(), view.get());
    EXPECT_EQ(g_pSGLScreen, g_pSGLDevice->GetScreenSurface());
    EXPECT_EQ(g_pSGLDevice->m_nScaleFactor, 2);
    EXPECT_EQ(SGL_GetScreenOrientation(), 0);
    EXPECT_EQ(SGL_GetScreenWidth(), 480);
    EXPECT_EQ(SGL_GetScreenHeight(), 320);
    EXPECT_EQ(SGL_GetDeviceWidth(), 960);
    EXPECT_EQ(SGL_GetDeviceHeight(), 640);
    ASSERT_NE(g_pSGLFrameBufferImage->GetTexture(), nullptr);
    EXPECT_EQ(g_pSGLFrameBufferImage->GetImageBuffer(), g_pSGLFrameBuffer);
    EXPECT_EQ(g_pSGLFrameBuffer->GetWidth(), 384);
    EXPECT_EQ(g_pSGLFrameBuffer->GetHeight(), 256);
    EXPECT_EQ(g_pSGLFrameBuffer->GetPixelFormat()->bitsPerPixel, 16);
    EXPECT_EQ(g_pSGLFrameBufferImage->GetTexture()->GetType(), static_cast<uint32_t>(GL_UNSIGNED_SHORT_5_6_5));

    // The twelve operations of the table are the library's; the others stay the platform's.
    EXPECT_EQ(__RZ_GRP_GET_FRAME_BUFFER_POINTER, &SGL_GRP_GET_FRAME_BUFFER_POINTER);
    EXPECT_EQ(__RZ_GRP_GET_FRAME_BUFFER_ID, &SGL_GRP_GET_FRAME_BUFFER_ID);
    EXPECT_EQ(__RZ_grpGetScreenFrameBuffer, &SGL_grpGetScreenFrameBuffer);
    EXPECT_EQ(__RZ_grpCreateOffScreenFrameBuffer, &SGL_grpCreateOffScreenFrameBuffer);
    EXPECT_EQ(__RZ_grpDestroyOffScreenFrameBuffer, &SGL_grpDestroyOffScreenFrameBuffer);
    EXPECT_EQ(__RZ_grpFlushLcd, &SGL_grpFlushLcd);
    EXPECT_EQ(__RZ_grpGetDisplayInfo, &SGL_grpGetDisplayInfo);
    EXPECT_EQ(__RZ_grpGetPixelFromRGB, &SGL_grpGetPixelFromRGB);
    EXPECT_NE(__RZ_grpGetRGBFromPixel, nullptr);

    ExpectStandingState("set-up");
    GLint v = 0;
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_FALSE);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &v);
    EXPECT_EQ(v, 0);
    const GLenum off[] = {GL_ALPHA_TEST,     GL_COLOR_LOGIC_OP,        GL_CLIP_PLANE0,         GL_COLOR_MATERIAL,
                          GL_CULL_FACE,      GL_DEPTH_TEST,            GL_DITHER,              GL_FOG,
                          GL_LIGHT0,         GL_LIGHTING,              GL_LINE_SMOOTH,         GL_MULTISAMPLE,
                          GL_NORMALIZE,      GL_POINT_SMOOTH,          GL_POINT_SPRITE_OES,    GL_POLYGON_OFFSET_FILL,
                          GL_RESCALE_NORMAL, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_ALPHA_TO_ONE, GL_SAMPLE_COVERAGE,
                          GL_SCISSOR_TEST,   GL_STENCIL_TEST};
    for (GLenum cap : off) EXPECT_FALSE(glIsEnabled(cap)) << std::hex << cap;
    glGetIntegerv(GL_SHADE_MODEL, &v);
    EXPECT_EQ(v, GL_SMOOTH);

    // Both units: arrays of 16.16 values registered, the colour array off; unit 1 modulates by
    // the white identity texture when a masked draw turns it on, and is off otherwise.
    void* p = nullptr;
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &p);
    EXPECT_EQ(p, s_vertex);
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &p);
    EXPECT_EQ(p, s_color);
    glGetIntegerv(GL_VERTEX_ARRAY_TYPE, &v);
    EXPECT_EQ(v, GL_FIXED);
    glGetIntegerv(GL_COLOR_ARRAY_SIZE, &v);
    EXPECT_EQ(v, 4);
    struct Unit {
        GLenum unit;
        const int32_t* coords;
    } units[] = {{GL_TEXTURE0, s_texcoord}, {GL_TEXTURE1, s_texcoord2}};
    for (const Unit& u : units) {
        glClientActiveTexture(u.unit);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &p);
        EXPECT_EQ(p, u.coords);
        glGetIntegerv(GL_TEXTURE_COORD_ARRAY_TYPE, &v);
        EXPECT_EQ(v, GL_FIXED);
        glGetIntegerv(GL_TEXTURE_COORD_ARRAY_SIZE, &v);
        EXPECT_EQ(v, 2);
    }
    glClientActiveTexture(GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE1);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &v);
    EXPECT_EQ(v, GL_MODULATE);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glActiveTexture(GL_TEXTURE0);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FlatTest, FrameBufferOperationsOfTheTable) {
    const RZ_Handle screen = RZ_grpGetScreenFrameBuffer(0);
    EXPECT_EQ(screen, reinterpret_cast<RZ_Handle>(g_pSGLFrameBuffer));
    EXPECT_EQ(RZ_grpGetScreenFrameBuffer(1), 0);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_POINTER(screen), g_pSGLFrameBuffer->GetBuffer());
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_ID(screen), reinterpret_cast<RZ_Int>(g_pSGLFrameBuffer->GetBuffer()));
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_WIDTH(screen), 384);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_HEIGHT(screen), 256);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_BPL(screen), 768);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_BPP(screen), 16);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_POINTER(0), nullptr);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_WIDTH(0), 0);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_HEIGHT(0), 0);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_BPL(0), 0);

    struct {
        RZ_Int r, g, b, pixel;
    } colours[] = {{255, 255, 255, 0xFFFF}, {8, 4, 8, 0x0821}, {0, 0, 0, 0}, {255, 0, 0, 0xF800},
                   {0x1FF, 0x100, 0x2000, 0xF800}};  // each channel cut to 8 bits first
    for (auto& c : colours) EXPECT_EQ(RZ_grpGetPixelFromRGB(c.r, c.g, c.b), c.pixel) << c.r << "," << c.g << "," << c.b;

    const RZ_Handle off = RZ_grpCreateOffScreenFrameBuffer(10, 7);
    ASSERT_NE(off, 0);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_WIDTH(off), 10);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_HEIGHT(off), 7);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_BPL(off), 20);
    EXPECT_EQ(RZ_GRP_GET_FRAME_BUFFER_BPP(off), 16);
    std::memset(RZ_GRP_GET_FRAME_BUFFER_POINTER(off), 0xAB, 20 * 7);
    __RZ_grpDestroyOffScreenFrameBuffer(off);
    EXPECT_EQ(RZ_grpCreateOffScreenFrameBuffer(0, 7), 0);
    EXPECT_EQ(RZ_grpCreateOffScreenFrameBuffer(10, -1), 0);
    EXPECT_EQ(RZ_grpCreateOffScreenFrameBuffer(RZ_Int{1} << 40, 1), 0);

    // The display record of a 480 x 320 frame buffer, whatever display is asked for.
    SetUpLibrary(480, 320);
    RZ_GrpDisplayInfo info{};
    EXPECT_EQ(RZ_grpGetDisplayInfo(3, &info), 0);
    const uint32_t expect[9] = {16, 16, 480, 320, 960, 0, 0xF800, 0x001F, 0x07E0};
    uint32_t got[9];
    std::memcpy(got, &info, sizeof got);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], expect[i]) << "field " << i;
    EXPECT_EQ(RZ_grpGetDisplayInfo(0, nullptr), -1);
}

// Where a point of the projection lands in normalised device coordinates.
std::array<double, 2> Project(double x, double y) {
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    return {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
}

TEST_F(FlatTest, ProjectionsByOrientation) {
    // Expected corners in normalised device coordinates (x right, y up), derived per orientation.
    struct Case {
        int orientation;
        bool screen;
        double x, y;   // logical or frame-buffer point
        double nx, ny;
    } cases[] = {
        // Orientation 0: the origin top-left, y down, over 480 x 320 or the 384 x 256 frame buffer.
        {0, true, 0, 0, -1, 1},        {0, true, 480, 320, 1, -1},    {0, true, 120, 80, -0.5, 0.5},
        {0, false, 0, 0, -1, 1},       {0, false, 384, 256, 1, -1},   {0, false, 96, 192, -0.5, -0.5},
        // Orientation 1: turned a quarter; (x, y) lands where (480 - y, 320 - x) would be upright.
        {1, true, 0, 0, 1, 1},         {1, true, 320, 480, -1, -1},   {1, true, 80, 0, 1, 0.5},
        {1, false, 0, 0, 1, 1},        {1, false, 384, 256, -1, -1},
        // Orientation 2: mirrored left to right, y up.
        {2, true, 0, 0, 1, -1},        {2, true, 480, 320, -1, 1},
        {2, false, 0, 0, 1, -1},       {2, false, 384, 256, -1, 1},
        // Orientation 3: turned the other way.
        {3, true, 0, 0, -1, -1},       {3, true, 320, 480, 1, 1},     {3, true, 0, 120, -0.5, -1},
        {3, false, 0, 0, -1, -1},      {3, false, 384, 256, 1, 1},
    };
    for (const Case& c : cases) {
        gSGL_orientation = c.orientation;
        if (c.screen)
            SGL_LoadProjectionView_Screen();
        else
            SGL_LoadProjectionView_FrameBuffer();
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        auto n = Project(c.x, c.y);
        EXPECT_NEAR(n[0], c.nx, 1e-4) << c.orientation << (c.screen ? " screen " : " frame buffer ") << c.x << "," << c.y;
        EXPECT_NEAR(n[1], c.ny, 1e-4) << c.orientation << (c.screen ? " screen " : " frame buffer ") << c.x << "," << c.y;
    }
    // Near and far planes at -100 and 100 raw 16.16 values: depth is scaled by -2 / (200 / 65536).
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_NEAR(m[10], -2.0 / (200.0 / 65536.0), 0.01);
    gSGL_orientation = 0;
}

TEST_F(FlatTest, TouchMappingByOrientation) {
    struct Case {
        int orientation;
        int32_t x, y, lx, ly;
    } cases[] = {
        {0, 960, 640, 480, 320}, {0, 1, 1, 0, 0},         {0, 200, 100, 100, 50},  {0, -3, -1, -1, 0},
        {1, 0, 0, 0, 480},       {1, 960, 640, 320, 0},   {1, 100, 200, 100, 430},
        {2, 960, 640, 960, 640}, {2, 7, -5, 7, -5},
        {3, 0, 0, 320, 0},       {3, 100, 200, 220, 50},  {3, 960, 640, 0, 480},
    };
    for (const Case& c : cases) {
        gSGL_orientation = c.orientation;
        int32_t x = c.x, y = c.y;
        SGL_ChangeOrientationPosition(&x, &y);
        EXPECT_EQ(x, c.lx) << "orientation " << c.orientation << " at " << c.x << "," << c.y;
        EXPECT_EQ(y, c.ly) << "orientation " << c.orientation << " at " << c.x << "," << c.y;
    }
    gSGL_orientation = 1;
    EXPECT_EQ(SGL_GetScreenWidth(), 320);
    EXPECT_EQ(SGL_GetDeviceWidth(), 640);
    EXPECT_EQ(SGL_GetDeviceHeight(), 960);
    gSGL_orientation = 0;
    int32_t x = 10;
    SGL_ChangeOrientationPosition(&x, nullptr);  // ignored
    EXPECT_EQ(x, 10);
}

// Fills a software-drawn pattern: four coloured blocks on blue.
void DrawPattern() {
    GRP_Clear(0, 0, 255);
    struct {
        int x, y, w, h, r, g, b;
    } blocks[] = {{0, 0, 48, 32, 255, 0, 0}, {336, 0, 48, 32, 0, 255, 0}, {0, 224, 48, 32, 255, 255, 0},
                  {96, 64, 96, 64, 255, 255, 255}};
    for (auto& b : blocks) {
        GRP_nColor = GRP_procGetPixelFromRGB(b.r, b.g, b.b);
        GRP_FillRect(b.x, b.y, b.w, b.h);
    }
}

TEST_F(FlatTest, SoftwareFrameBufferIsStretchedOverTheScreen) {
    StartSoftwareRenderer();
    EXPECT_EQ(GRP_nScreenWidth, 384u);
    DrawPattern();
    ClearScreen(0, 0, 0);
    GRP_Flush();
    // Frame-buffer pixels land 2.5 times as large on the 960 x 640 screen (1.25 logical pixels).
    struct {
        int x, y, r, g, b;  // device pixels inside each block, away from its edges
    } samples[] = {{60, 40, 255, 0, 0},  {900, 40, 0, 255, 0}, {60, 600, 255, 255, 0},
                   {360, 240, 255, 255, 255}, {250, 170, 255, 255, 255}, {470, 310, 255, 255, 255},
                   {600, 400, 0, 0, 255},  {200, 40, 0, 0, 255}};
    for (auto& s : samples) ExpectRgb(Pixel(s.x, s.y), s.r, s.g, s.b, (std::to_string(s.x) + "," + std::to_string(s.y)).c_str());
    ExpectStandingState("flush");
    // Textured drawing still uses 480 x 320 logical pixels after the flush.
    SGL_Texture* t = flattest::SolidTexture(GL_RGBA, 8, 8, 0xFF00FF00);
    SGL_DrawTexture(t, 470, 310, 1);
    ExpectRgb(Logical(474, 314), 0, 255, 0);
    SGL_DeleteTexture(t);
}

TEST_F(FlatTest, FlushOutsideAndInsideATexturedFrame) {
    StartSoftwareRenderer();
    DrawPattern();
    SGL_Texture* magenta = flattest::SolidTexture(GL_RGBA, 16, 16, 0xFFFF00FF);

    // Outside a frame the flush clears, draws the frame buffer and presents.
    ClearScreen(0, 1, 0);
    SGL_DrawTexture(magenta, 200, 200, 1);
    GRP_Flush();
    EXPECT_EQ(display->presents, 1);
    ExpectRgb(Logical(208, 208), 0, 0, 255);
    EXPECT_EQ(GRPX_GetFlag(), 0);

    // Inside a frame: the background is drawn without a clear or a present; textured drawing
    // goes over it and the end presents.
    GRPX_Start();
    EXPECT_EQ(GRPX_GetFlag(), 1);
    EXPECT_EQ(display->presents, 1);
    SGL_DrawTexture(magenta, 200, 200, 1);
    SGL_SettleScreen();  // drawn as it would be shown
    ExpectRgb(Logical(208, 208), 255, 0, 255);
    // A second flush in the same frame draws the frame buffer over everything so far; what
    // follows it stays.
    GRP_Flush();
    EXPECT_EQ(display->presents, 1);
    SGL_SettleScreen();
    ExpectRgb(Logical(208, 208), 0, 0, 255);
    SGL_DrawTexture(magenta, 300, 200, 1);
    GRPX_End();
    EXPECT_EQ(display->presents, 2);
    EXPECT_EQ(GRPX_GetFlag(), 0);
    ExpectRgb(Logical(308, 208), 255, 0, 255);
    ExpectRgb(Logical(208, 208), 0, 0, 255);
    ExpectRgb(Logical(180, 120), 255, 255, 255);
    ExpectStandingState("frame");
    SGL_DeleteTexture(magenta);
}

TEST_F(FlatTest, TexturesFromBundleFilesAndMemory) {
    testsupport::TempDir dir;
    ASSERT_TRUE(host::paths_init(dir.path(), dir.file("bundle")));
    sgltest::PngSpec spec;
    spec.width = 5;
    spec.height = 3;
    for (int i = 0; i < 15; ++i) spec.pixels.insert(spec.pixels.end(), {0, 0, 255, 255});
    dir.write("bundle/blue.png", sgltest::EncodePng(spec));
    dir.write("bundle/junk.png", "not a picture");

    EXPECT_EQ(SGL_CreateTexture("missing.png"), nullptr);
    EXPECT_EQ(SGL_CreateTexture("junk.png"), nullptr);
    EXPECT_EQ(SGL_CreateTexture(nullptr), nullptr);
    SGL_Texture* blue = SGL_CreateTexture("blue.png");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->GetWidth(), 5);
    EXPECT_EQ(blue->GetHeight(), 3);
    EXPECT_EQ(blue->GetFormat(), static_cast<uint32_t>(GL_RGBA));

    std::vector<uint8_t> red(6 * 4 * 4);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
    SGL_Texture* mem = SGL_CreateTextureFromMem(6, 4, red.data());
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ(mem->GetWidth(), 6);
    EXPECT_EQ(mem->GetGLWidth(), 8u);
    EXPECT_EQ(mem->GetFormat(), static_cast<uint32_t>(GL_RGBA));
    EXPECT_EQ(mem->GetType(), static_cast<uint32_t>(GL_UNSIGNED_BYTE));
    EXPECT_EQ(SGL_CreateTextureFromMem(0, 4, red.data()), nullptr);
    EXPECT_EQ(SGL_CreateTextureFromMem(6, 4, nullptr), nullptr);

    ClearScreen(0, 0, 0);
    SGL_DrawTexture(blue, 10, 10, 1);
    SGL_DrawTexture(mem, 30, 10, 1);
    ExpectRgb(Logical(12, 11), 0, 0, 255);
    ExpectRgb(Logical(33, 12), 255, 0, 0);
    SGL_DeleteTexture(blue);
    SGL_DeleteTexture(mem);
    SGL_DeleteTexture(nullptr);
    host::paths_reset();
}

TEST(FlatNoDevice, EveryCallFailsCleanlyWithoutADevice) {
    host::device_profile_reset();
    ASSERT_NE(sgltest::TestDisplay(), nullptr);
    RZ_grpResetTable();
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    struct {
        const char* what;
        bool onDisplay;
        int32_t w, h;
    } cases[] = {{"a view that is on no display", false, 384, 256},
                 {"a frame buffer GL cannot hold", true, 100000, 8},
                 {"an empty frame buffer", true, 0, 256}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sgltest::TestDisplay()->make_current());
        host::GLView v(c.onDisplay ? sgltest::TestDisplay() : nullptr, 480, 320);
        SGL_grpInitialize(c.w, c.h, &v);
        EXPECT_EQ(g_pSGLDevice, nullptr);
        EXPECT_EQ(g_pSGLFrameBuffer, nullptr);
        EXPECT_EQ(g_pSGLFrameBufferImage, nullptr);

        EXPECT_EQ(RZ_grpGetScreenFrameBuffer(0), 0);
        RZ_GrpDisplayInfo info{};
        EXPECT_EQ(RZ_grpGetDisplayInfo(0, &info), -1);
        EXPECT_EQ(RZ_grpGetPixelFromRGB(255, 255, 255), 0);
        EXPECT_EQ(RZ_grpCreateOffScreenFrameBuffer(8, 8), 0);
        EXPECT_EQ(GRP_Initialize(), 0);  // the software renderer does not start, so the boot stops
        SGL_grpFlushLcd(0, 0, 0, 0, 0, 0);
        SGL_Flush();
        SGL_FrameBufferToScreen();
        SGL_LoadProjectionView_Screen();
        SGL_LoadProjectionView_FrameBuffer();
        SGL_InitState();
        uint8_t px[4] = {255, 255, 255, 255};
        EXPECT_EQ(SGL_CreateTextureFromMem(1, 1, px), nullptr);
        EXPECT_EQ(SGL_CreateTexture("any.png"), nullptr);
        EXPECT_EQ(SGL_grpCreateFont("HelveticaNeue", 12), nullptr);
        EXPECT_EQ(SGL_grpCreateFontTexture(nullptr), nullptr);
        EXPECT_EQ(SGL_grpCreateStringImageInRect(100, "text", -1, nullptr, 0), nullptr);
        EXPECT_EQ(SGL_grpGetStringWidthWithFont(nullptr, "text", -1), -1);
        EXPECT_EQ(SGL_grpGetStringHeightWithFont(nullptr, "text", -1), -1);
        EXPECT_EQ(SGL_grpGetStringWidthInRectWithFont(nullptr, "text", -1, 100), 0);
        glrec::Recording rec;
        SGL_grpFillRect(0, 0, 10, 10, 0xFFFFFFFF);
        SGL_grpDrawLine(0, 0, 10, 10, 0xFFFFFFFF);
        SGL_grpDrawRect(0, 0, 10, 10, 0xFFFFFFFF);
        SGL_grpDrawStringWithFont(0, 0, "text", -1, nullptr, 0);
        SGL_DrawVPObject(nullptr);
        EXPECT_TRUE(rec.Take().empty());
        // Touches still map onto the logical screen, from a device of twice its size.
        int32_t x = 200, y = 100;
        SGL_ChangeOrientationPosition(&x, &y);
        EXPECT_EQ(x, 100);
        EXPECT_EQ(y, 50);
        SGL_Reset();
    }
    RZ_grpResetTable();
}

// The screen keeps its pixels between frames: the frame buffer is drawn again only where it
// changed and where other draws covered it, and the screen comes out as a whole draw makes it.
TEST_F(FlatTest, TheFrameBufferIsDrawnAgainOnlyWhereItChangedOrWasCovered) {
    SGL_CLIP[0] = -1;  // no clip rectangle
    auto* fb = reinterpret_cast<uint16_t*>(g_pSGLFrameBuffer->GetBuffer());
    const int w = g_pSGLFrameBuffer->GetWidth(), h = g_pSGLFrameBuffer->GetHeight();
    auto fill = [&](int x0, int y0, int x1, int y1, uint16_t v) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) fb[y * w + x] = v;
    };
    auto screen = [] {
        std::vector<uint8_t> rgba(static_cast<size_t>(g_pSGLDevice->m_nWidth) * g_pSGLDevice->m_nHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, g_pSGLDevice->m_nWidth, g_pSGLDevice->m_nHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    fill(0, 0, w, h, 0x001F);
    fill(10, 10, 20, 20, 0x07E0);
    SGL_FrameBufferToScreen();
    // Nothing changed and nothing covered it: nothing to draw.
    EXPECT_TRUE(Record([] { SGL_FrameBufferToScreen(); }).empty());

    SGL_Texture* piece = flattest::SolidTexture(GL_RGBA, 32, 32, 0xFF00FFFF);
    SGL_Texture* turned = flattest::SolidTexture(GL_RGB, 32, 32, 0x07E0);
    struct Case {
        const char* what;
        int x0, y0, x1, y1;  // the part of the frame buffer that changes, if any
        bool pieces;         // pieces drawn over the screen before the next frame
    } cases[] = {{"a change in the middle", 100, 50, 140, 80, false},
                 {"pieces drawn over", 0, 0, 0, 0, true},
                 {"changes at the edges and pieces", 0, 0, w, 3, true},
                 {"a change in the last column", w - 1, 100, w, 101, false},
                 {"pieces over the cleared change", 10, 10, 20, 20, true}};
    uint16_t colour = 0xF800;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill(c.x0, c.y0, c.x1, c.y1, colour);
        colour = static_cast<uint16_t>(colour ^ 0x5A5A);
        if (c.pieces) {
            SGL_DrawTexturePartEx(piece, 300, 200, 0, 0, 32, 32, 0, 0, 1, 0, 100, 0);
            SGL_DrawTexturePartEx(turned, 40, 250, 0, 0, 32, 32, 0, 0, 1, 0, 150, 45);
            SGL_grpFillRect(5, 300, 30, 10, 0xFF0000FFu);
        }
        const std::vector<glrec::Draw> d = Record([] { SGL_FrameBufferToScreen(); });
        EXPECT_FALSE(d.empty());
        const std::vector<uint8_t> partly = screen();
        SGL_SpoilScreen();
        EXPECT_EQ(Record([] { SGL_FrameBufferToScreen(); }).size(), 1u);  // the whole quad
        EXPECT_TRUE(partly == screen());
    }
    SGL_DeleteTexture(piece);
    SGL_DeleteTexture(turned);
}

// Draws over the frame buffer are held until the frame is shown. A frame like the one before draws
// nothing again; a piece that moves has the frame buffer and every piece touching its old or new
// place drawn again, and no other; a texture changed between two draws of it shows its old
// pixels in the first. The screen always comes out as drawing the whole frame makes it.
TEST_F(FlatTest, OnlyWhatChangedSinceTheFrameBeforeIsDrawnAgain) {
    SGL_CLIP[0] = -1;  // no clip rectangle
    auto* fb = reinterpret_cast<uint16_t*>(g_pSGLFrameBuffer->GetBuffer());
    const int w = g_pSGLFrameBuffer->GetWidth(), h = g_pSGLFrameBuffer->GetHeight();
    for (int i = 0; i < w * h; ++i) fb[i] = static_cast<uint16_t>(i * 37);
    auto screen = [] {
        std::vector<uint8_t> rgba(static_cast<size_t>(g_pSGLDevice->m_nWidth) * g_pSGLDevice->m_nHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, g_pSGLDevice->m_nWidth, g_pSGLDevice->m_nHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    SGL_Texture* glass = flattest::SolidTexture(GL_RGBA, 32, 32, 0x80FF4000);  // half see-through
    SGL_Texture* green = flattest::SolidTexture(GL_RGBA, 16, 16, 0xFF00FF00);
    SGL_Texture* far = flattest::SolidTexture(GL_RGBA, 16, 16, 0xFFFFFF00);  // cyan
    auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> v(16 * 16 * 4, 0xFF);
        for (size_t i = 0; i < v.size(); i += 4) v[i] = r, v[i + 1] = g, v[i + 2] = b;
        return v;
    };
    const std::vector<uint8_t> blue = solid(0, 0, 255), cyan = solid(0, 255, 255);
    auto frame = [&](int greenX, bool repaint) {
        SGL_FrameBufferToScreen();
        SGL_DrawTexturePartEx(glass, 100, 100, 0, 0, 32, 32, 0, 0, 1, 0, 100, 0);
        SGL_DrawTexturePartEx(green, greenX, 110, 0, 0, 16, 16, 0, 0, 1, 0, 100, 0);
        SGL_DrawTexturePartEx(far, 300, 200, 0, 0, 16, 16, 0, 0, 1, 0, 100, 0);
        SGL_grpFillRect(5, 280, 30, 10, 0xFF0000FFu);
        if (repaint) {
            far->Update(0, 0, 16, 16, blue.data());
            SGL_DrawTexturePartEx(far, 400, 40, 0, 0, 16, 16, 0, 0, 1, 0, 100, 0);
            far->Update(0, 0, 16, 16, cyan.data());
        }
        SGL_SettleScreen();
    };
    auto whole = [&](int greenX, bool repaint) {
        SGL_SpoilScreen();
        frame(greenX, repaint);
        return screen();
    };

    // Recorded with the draws held, as the game draws.
    auto record = [&](int greenX) {
        glrec::Recording rec(true);
        frame(greenX, false);
        std::vector<glrec::Draw> d = rec.Take();
        ExpectStandingState();
        return d;
    };
    frame(110, false);
    frame(110, false);
    EXPECT_TRUE(record(110).empty());
    EXPECT_TRUE(screen() == whole(110, false));
    frame(110, false);

    const std::vector<glrec::Draw> moved = record(130);
    const GLuint fbTexture = g_pSGLFrameBufferImage->GetTexture()->GetName();
    int strips = 0, pieces = 0;
    for (const glrec::Draw& d : moved) {
        if (d.texture0 == fbTexture) ++strips;
        else if (d.texturing0) ++pieces;
        EXPECT_FALSE(d.texturing0 && d.texture0 == far->GetName()) << "a piece nothing touched";
        EXPECT_TRUE(d.texturing0) << "the rectangle nothing touched";
    }
    EXPECT_GE(strips, 1);
    EXPECT_EQ(pieces, 2);  // the glass under the green piece, and the green piece
    EXPECT_TRUE(screen() == whole(130, false));

    // The far piece's texture made blue for a draw at (400, 40), then cyan again.
    frame(130, false);
    frame(130, true);
    ExpectRgb(Logical(405, 45), 0, 0, 255, "the draw before the texture changed back");
    ExpectRgb(Logical(305, 205), 0, 255, 255, "the draw before the texture turned blue");
    EXPECT_TRUE(screen() == whole(130, true));
    SGL_DeleteTexture(glass);
    SGL_DeleteTexture(green);
    SGL_DeleteTexture(far);
}

}  // namespace
