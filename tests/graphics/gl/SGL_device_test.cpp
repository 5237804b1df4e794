// The device on the GL view: framebuffer, projection, scale factor, presentation, and clean
// failure of every later call when set-up fails.
#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <cstdio>

#include "host/host_log.h"
#include "support/sgl_fixture.h"

namespace {

using sgltest::DeviceTest;
using sgltest::TestDisplay;

// Reads a parameter of whichever renderbuffer is bound at the time; v stays 0 if the query sets
// nothing.
GLint RenderbufferParameter(GLenum which) {
    GLint v = 0;
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, which, &v);
    return v;
}

// A 960 x 640 framebuffer with scale factor 2 is the view's point size doubled; red 5 and green 6
// bits are the RGB565 storage asked for by the fixture.
TEST_F(DeviceTest, FramebufferIsTheViewAtTwiceItsPointSize) {
    EXPECT_EQ(device->m_nWidth, 960);
    EXPECT_EQ(device->m_nHeight, 640);
    EXPECT_EQ(device->m_nScaleFactor, 2);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_nWidth, 960);
    EXPECT_EQ(screen->m_nHeight, 640);
    EXPECT_NE(screen->m_nFrameBuffer, 0u);
    EXPECT_NE(screen->m_nRenderBuffer, 0u);
    EXPECT_EQ(view->content_scale_factor(), 2.0f);
    GLint fb = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &fb);
    EXPECT_EQ(static_cast<GLuint>(fb), screen->m_nFrameBuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), std::vector<GLint>({0, 0, 960, 640}));
    EXPECT_EQ(RenderbufferParameter(GL_RENDERBUFFER_WIDTH_OES), 960);
    EXPECT_EQ(RenderbufferParameter(GL_RENDERBUFFER_RED_SIZE_OES), 5);
    EXPECT_EQ(RenderbufferParameter(GL_RENDERBUFFER_GREEN_SIZE_OES), 6);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

// The second draw fills the last 4 x 4 cell, 956..959 by 636..639, so the two white corners and
// the two black ones show where (0, 0) lies and which way y grows.
TEST_F(DeviceTest, ProjectionPutsTheOriginTopLeftWithYDown) {
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    SGL_Texture t(device);
    ASSERT_EQ(t.Create(GL_RGBA, GL_UNSIGNED_BYTE, 4, 4, 0, white.data()), 1);
    SGL_Context ctx;
    ClearTo(0, 0, 0);
    ASSERT_EQ(screen->Draw(&t, 0, 0, &ctx), 1);
    ASSERT_EQ(screen->Draw(&t, 956, 636, &ctx), 1);
    EXPECT_EQ(Pixel565(1, 1), 0xFFFF);
    EXPECT_EQ(Pixel565(958, 638), 0xFFFF);
    EXPECT_EQ(Pixel565(1, 638), 0);
    EXPECT_EQ(Pixel565(958, 1), 0);
}

TEST_F(DeviceTest, Rgba8FormatAndOldSystemsWithoutScaling) {
    struct Case {
        const char* version;
        uint32_t format;
        int width, scale, red;
    } cases[] = {{"3.1.3", GL_RGB565_OES, 480, 1, 5}, {"4.0", GL_RGBA8_OES, 960, 2, 8}, {"10.2", GL_RGB565_OES, 960, 2, 5}};
    for (const Case& c : cases) {
        host::device_profile_mut().system_version = c.version;
        host::GLView v(TestDisplay(), 480, 320);
        SGL sgl;
        auto* d = static_cast<SGL_Device_iOS_GL11*>(sgl.CreateDevice(SGL_DEVICE_IOS_GL11, &v, c.format));
        ASSERT_NE(d, nullptr) << c.version;
        EXPECT_EQ(d->m_nWidth, c.width) << c.version;
        EXPECT_EQ(d->m_nScaleFactor, c.scale) << c.version;
        EXPECT_EQ(RenderbufferParameter(GL_RENDERBUFFER_RED_SIZE_OES), c.red) << c.version;
        // Release frees the device's GL objects; the object itself is deleted by the test.
        d->Release();
        delete d;
    }
}

TEST_F(DeviceTest, FlushPresentsTheFrameUprightAndKeepsTheContext) {
    std::vector<uint8_t> red(8 * 8 * 4);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    SGL_Texture t(device);
    ASSERT_EQ(t.Create(GL_RGBA, GL_UNSIGNED_BYTE, 8, 8, 0, red.data()), 1);
    SGL_Context ctx;
    screen->Clear();
    ASSERT_EQ(screen->Draw(&t, 10, 20, &ctx), 1);
    EXPECT_TRUE(device->Flush());
    // What a frame dump reads: rows top first.
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(TestDisplay()->read_pixels(rgba));
    auto at = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * 960 + x) * 4]; };
    EXPECT_EQ(at(14, 24), 255);
    // The clear's 5-bit red of 5 reads back in 8 bits as 5 * 255 / 31, about 41, and it is found
    // in row 616, 24 rows up from the bottom.
    EXPECT_EQ(at(14, 640 - 24), 41);  // the dark grey of the cleared screen
    // Drawing goes on after the flush.
    ASSERT_EQ(screen->Draw(&t, 100, 100, &ctx), 1);
    EXPECT_EQ(Pixel(104, 104)[0], 255);
}

TEST(SglDevice, OnlyKindZeroExists) {
    ASSERT_NE(TestDisplay(), nullptr);
    host::GLView v(TestDisplay(), 480, 320);
    SGL sgl;
    // Only SGL_DEVICE_IOS_GL11 is made; any other kind returns null before the view is touched, so
    // its scale stays 1.
    EXPECT_EQ(sgl.CreateDevice(static_cast<SGL_Devices>(1), &v, GL_RGB565_OES), nullptr);
    EXPECT_EQ(v.content_scale_factor(), 1.0f);  // nothing was made on the view
}

TEST_F(DeviceTest, FailedSetUpFailsEveryLaterCallCleanly) {
    host::GLView offscreen(nullptr, 480, 320);  // not on a display: no GL context
    host::GLView empty(TestDisplay(), 0, 0);     // no storage for a renderbuffer
    host::GLView good(TestDisplay(), 480, 320);
    struct Case {
        const char* what;
        void* view;
        uint32_t format, third;
    } cases[] = {{"no view", nullptr, GL_RGB565_OES, 0},
                 {"colour format", &good, 0x1907, 0},
                 {"third format", &good, GL_RGB565_OES, 1},
                 {"storage", &empty, GL_RGB565_OES, 0},
                 {"context", &offscreen, GL_RGB565_OES, 0}};
    for (const Case& c : cases) {
        std::string said;
        // Capture starts just before the initialise call and stops just after, so the one-line
        // check counts only that call's log.
        host::log_capture(&said);
        SGL_DeviceRecord_iPhone_GL11* record = SGL_InitializeDevice_iPhone_GL11(c.view, c.format, c.third);
        host::log_capture(nullptr);
        EXPECT_EQ(record, nullptr) << c.what;
        EXPECT_NE(said.find("the GL device could not be made"), std::string::npos) << c.what;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what;
        if (c.third != 0) continue;  // the device always asks for no third format
        SGL sgl;
        SGL_Device* d = sgl.CreateDevice(SGL_DEVICE_IOS_GL11, c.view, c.format);
        EXPECT_EQ(d, nullptr) << c.what;
    }
    // The last failure left no GL context: the back end's calls and the old device do nothing.
    EXPECT_EQ(g_pEAGLContext, nullptr);
    SGL_SetContext_iPhone_GL11(nullptr);
    SGL_Flush_iPhone_GL11(nullptr);
    SGL_TerminateDevice_iPhone_GL11(nullptr);
    EXPECT_EQ(SGL_GetScaleFactor_iPhone_GL11(nullptr), 1);
    EXPECT_TRUE(device->Flush());  // its record is ready but there is no context to present with
    // Makes the display's context current again so the rest of the test and the fixture's
    // tear-down have GL to work with.
    TestDisplay()->make_current();

    // A released device holds nothing and presents nothing.
    device->Release();
    EXPECT_EQ(device->GetScreenSurface(), nullptr);
    EXPECT_EQ(device->m_pRecord, nullptr);
    EXPECT_FALSE(device->Flush());
    // A second Release on an already released device must do nothing.
    device->Release();
}

TEST_F(DeviceTest, WithoutACurrentContextTexturesAreNotMade) {
    EGLDisplay dpy = eglGetCurrentDisplay();
    ASSERT_NE(dpy, EGL_NO_DISPLAY);
    // Leaves the thread with no current EGL context while the device and its record stay as they
    // were.
    ASSERT_TRUE(eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
    SGL_Texture t(device);
    EXPECT_EQ(t.Create(GL_RGBA, GL_UNSIGNED_BYTE, 4, 4, 0, nullptr), 0);
    // State 4 is the state an unmade texture keeps; the same value is seen on a fresh text
    // texture.
    EXPECT_EQ(t.GetState(), 4);
    uint8_t px[64] = {};
    EXPECT_EQ(t.Update(0, 0, 4, 4, px), 0);
    SGL_Image* image = device->CreateImage(SGL::GetPixelFormat_R5G6B5(), 4, 4);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->EnableTextureMapping(), 0);
    // A one-pixel PNG, so failure below can only come from the missing context, not from the data.
    SGL_Resource* res = sgltest::ResourceOf(sgltest::EncodePng([] {
        sgltest::PngSpec s;
        s.width = s.height = 1;
        s.pixels = {1, 2, 3, 4};
        return s;
    }()));
    EXPECT_EQ(SGL_Texture::FromResource(device, res), nullptr);

    // The device's flush makes its context current again.
    EXPECT_TRUE(device->Flush());
    EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);
    // With the context current again, the image built while there was none can now make its
    // texture.
    EXPECT_EQ(image->EnableTextureMapping(), 1);
    SGL_Texture* made = SGL_Texture::FromResource(device, res);
    EXPECT_NE(made, nullptr);
    if (made) made->Release();
    delete res;
    image->Release();
}

}  // namespace
