// Shared set-up of the flat interface's tests: the library set up on a GL view of 480 x 320
// points over the headless display (960 x 640 pixels) with a 384 x 256 software frame buffer,
// a display that counts presentations, the standing GL state, and pixel reads.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "support/gl_recorder.h"
#include "graphics/i_graphic.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "platform/RZ_graphic.h"
#include "support/sgl_fixture.h"

namespace flattest {

// Passes everything to the test display and counts the frames presented through it.
class CountingDisplay : public host::Display {
public:
    explicit CountingDisplay(host::Display* inner) : inner_(inner) {}
    bool headless() const override { return inner_->headless(); }
    int width() const override { return inner_->width(); }
    int height() const override { return inner_->height(); }
    bool make_current() override { return inner_->make_current(); }
    void present() override { inner_->present(); }
    bool present_renderbuffer(unsigned renderbuffer, int width, int height) override {
        ++presents;
        return inner_->present_renderbuffer(renderbuffer, width, height);
    }
    void pump_events(host::DisplayEvents& sink) override { inner_->pump_events(sink); }
    int presents = 0;

private:
    host::Display* inner_;
};

class FlatTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::device_profile_reset();
        ASSERT_NE(sgltest::TestDisplay(), nullptr);
        ASSERT_TRUE(sgltest::TestDisplay()->make_current());
        RZ_grpResetTable();
        ASSERT_EQ(InitializeRendererFunctions(6), 1);
        SetUpLibrary(384, 256);
    }
    void TearDown() override {
        glrec::Stop();
        IMGSYS_UnLoad();
        GRPX_Reset();
        if (GRP_BackFrameBuffer != 0) SGL_grpDestroyOffScreenFrameBuffer(GRP_BackFrameBuffer);
        GRP_MainFrameBuffer = GRP_BackFrameBuffer = 0;
        SGL_Reset();
        RZ_grpResetTable();
        host::device_profile_reset();
    }

    // (Re)sets the library up with a frame buffer of width x height on a fresh view.
    void SetUpLibrary(int32_t width, int32_t height, float points_w = 480, float points_h = 320) {
        display = std::make_unique<CountingDisplay>(sgltest::TestDisplay());
        view = std::make_unique<host::GLView>(display.get(), points_w, points_h);
        SGL_grpInitialize(width, height, view.get());
        ASSERT_NE(g_pSGLDevice, nullptr);
        ASSERT_NE(g_pSGLFrameBuffer, nullptr);
        // Textured drawing follows a frame's first flush, which leaves the screen projection.
        SGL_LoadProjectionView_Screen();
    }

    // Starts the software renderer on the library's frame buffer.
    static void StartSoftwareRenderer() { ASSERT_EQ(GRP_Initialize(), 1); }

    // The RGBA of the device pixel (x, y), counted from the top-left corner.
    static std::array<int, 4> Pixel(int x, int y) {
        uint8_t p[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, g_pSGLDevice->m_nHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }
    // The device pixel at the centre of the logical pixel (x, y).
    static std::array<int, 4> Logical(int x, int y) { return Pixel(2 * x + 1, 2 * y + 1); }
    // RGB of a pixel, each channel within a step of the RGB565 renderbuffer.
    static void ExpectRgb(std::array<int, 4> p, int r, int g, int b, const char* where = "") {
        EXPECT_NEAR(p[0], r, 9) << where;
        EXPECT_NEAR(p[1], g, 5) << where;
        EXPECT_NEAR(p[2], b, 9) << where;
    }
    static void ClearScreen(float r, float g, float b) {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // The draws a call makes, checking afterwards that it left the standing GL state.
    template <class Call>
    static std::vector<glrec::Draw> Record(Call call) {
        glrec::Recording rec;
        call();
        std::vector<glrec::Draw> d = rec.Take();
        ExpectStandingState();
        return d;
    }

    // The GL state that every draw call leaves as it found it.
    static void ExpectStandingState(const char* after = "") {
        SCOPED_TRACE(after);
        GLint v = 0;
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        glGetIntegerv(GL_BLEND_SRC, &v);
        EXPECT_EQ(v, GL_SRC_ALPHA);
        glGetIntegerv(GL_BLEND_DST, &v);
        EXPECT_EQ(v, GL_ONE_MINUS_SRC_ALPHA);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &v);
        EXPECT_EQ(v, GL_TEXTURE0);
        glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &v);
        EXPECT_EQ(v, GL_TEXTURE0);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        // Unit 1 holds the identity texture, sampled only while a masked draw puts its mask there.
        glActiveTexture(GL_TEXTURE1);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
        EXPECT_EQ(static_cast<GLuint>(v), s_identityTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_MATRIX_MODE, &v);
        EXPECT_EQ(v, GL_MODELVIEW);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    std::unique_ptr<CountingDisplay> display;
    std::unique_ptr<host::GLView> view;
};

// A texture of the format filled with one pixel value: RGBA (4 bytes), RGB565 (2 bytes) or alpha (1 byte).
inline SGL_Texture* SolidTexture(uint32_t format, int w, int h, uint32_t value) {
    auto* t = new SGL_Texture(g_pSGLDevice);
    const uint32_t type = format == GL_RGB ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE;
    const int bytes = format == GL_RGBA ? 4 : format == GL_RGB ? 2 : 1;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * bytes);
    for (size_t i = 0; i < px.size(); i += bytes)
        for (int b = 0; b < bytes; ++b) px[i + b] = static_cast<uint8_t>(value >> (8 * b));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    t->Create(format, type, static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0, px.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return t;
}

// A 16.16 value as pixels.
inline double Px(int32_t v) { return v / 65536.0; }

}  // namespace flattest
