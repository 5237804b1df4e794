// The GL back end started the way the platform starts it: renderer type 2 (or 4) on a GL view
// of 480 x 320 points, 960 x 640 pixels, drawing the 480 x 320 origin space. Pixels are read
// back from the renderer's framebuffer; a drawing context of the back end comes ready.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/host_device.h"
#include "host/host_gl_view.h"
#include "host/host_gles.h"
#include "platform/RZ_graphic.h"
#include "platform/RZ_kernel.h"
#include "shell/grp_ogl.h"
#include "shell/grp_renderers.h"
#include "shell/startup_records.h"
#include "support/engine_reset.h"
#include "support/platform_start.h"
#include "support/sgl_fixture.h"

namespace ogltest {

constexpr int kScreenW = 960, kScreenH = 640;

class OglTest : public ::testing::Test {
protected:
    virtual uint32_t RendererType() const { return 2; }
    void SetUp() override {
        host::device_profile_reset();
        ASSERT_NE(sgltest::TestDisplay(), nullptr);
        testsupport::ResetEngine();
        RZ_grpResetTable();
        RZ_grpResetDisplay();
        view_ = std::make_unique<host::GLView>(sgltest::TestDisplay(), 480.0f, 320.0f);
        StartupRecords records = MakeStartupRecords(view_.get(), kScreenW, kScreenH);
        records.graphic.rendererType = RendererType();
        records.graphic.displayOrientation = 0;  // the host's screen is landscape already: view type 0
        ASSERT_EQ(testsupport::StartPlatformWith(records), 1);
        if (RendererType() == 4) RZOGL_grpBegin();
        InitContext(ctx);
        ClearTo(0, 0, 0);
    }
    void TearDown() override {
        if (RendererType() == 4) RZOGL_grpEnd();
        UninitializeApp();
        RZ_grpResetDisplay();
        RZ_grpResetTable();
        testsupport::ResetEngine();
    }

    static void InitContext(RZ_GrpOglContext& c) { RZOGL_grpInitContext(reinterpret_cast<RZ_Handle>(&c)); }
    static RZ_Handle H(RZ_GrpOglContext& c) { return reinterpret_cast<RZ_Handle>(&c); }
    static void SetPair(RZ_GrpOglContext& c, RZ_Int id, int64_t a, int64_t b) {
        int64_t v[2] = {a, b};
        RZOGL_grpSetContext(H(c), id, reinterpret_cast<RZ_Handle>(v));
    }
    static void SetClip(RZ_GrpOglContext& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        int32_t v[4] = {x1, y1, x2, y2};
        RZOGL_grpSetContext(H(c), 0, reinterpret_cast<RZ_Handle>(v));
    }
    // The whole screen in one colour (0 to 255 a component), whatever the scissor box.
    static void ClearTo(int r, int g, int b) {
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (scissor) glEnable(GL_SCISSOR_TEST);
    }
    // The RGB of the screen pixel (x, y), counted from the top-left corner.
    static std::array<int, 3> Screen(int x, int y) {
        uint8_t p[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, kScreenH - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    // The pixel at the middle of the origin pixel (x, y).
    static std::array<int, 3> At(int x, int y) { return Screen(2 * x + 1, 2 * y + 1); }
    // Whether any screen pixel of the origin rectangle (x, y, w, h) has the colour.
    static bool AnyIn(int x, int y, int w, int h, std::array<int, 3> colour, int tolerance = 8) {
        std::vector<uint8_t> p(static_cast<size_t>(4 * w * h * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(2 * x, kScreenH - 2 * (y + h), 2 * w, 2 * h, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        for (size_t i = 0; i + 3 < p.size(); i += 4)
            if (std::abs(p[i] - colour[0]) <= tolerance && std::abs(p[i + 1] - colour[1]) <= tolerance &&
                std::abs(p[i + 2] - colour[2]) <= tolerance)
                return true;
        return false;
    }
    // The screen as RGBA rows, top row first.
    static std::vector<uint8_t> ScreenRows() {
        std::vector<uint8_t> rgba(static_cast<size_t>(kScreenW) * kScreenH * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kScreenW, kScreenH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<uint8_t> rows(rgba.size());
        const size_t row = static_cast<size_t>(kScreenW) * 4;
        for (int y = 0; y < kScreenH; ++y)
            std::memcpy(rows.data() + y * row, rgba.data() + (kScreenH - 1 - y) * row, row);
        return rows;
    }
    // A block of the platform's allocator holding the bytes (the image calls take their data).
    static uint8_t* Block(const void* bytes, size_t n) {
        uint8_t* b = static_cast<uint8_t*>(RZ_knlAlloc(static_cast<uint32_t>(n ? n : 1)));
        std::memcpy(b, bytes, n);
        return b;
    }
    // A w x h RGBA image of one colour, with an optional square of another.
    static std::vector<uint8_t> Rgba(int w, int h, std::array<uint8_t, 4> fill) {
        std::vector<uint8_t> p(static_cast<size_t>(w * h * 4));
        for (size_t i = 0; i < p.size(); i += 4) std::memcpy(&p[i], fill.data(), 4);
        return p;
    }
    static void Square(std::vector<uint8_t>& p, int w, int x0, int y0, int side, std::array<uint8_t, 4> c) {
        for (int y = y0; y < y0 + side; ++y)
            for (int x = x0; x < x0 + side; ++x) std::memcpy(&p[static_cast<size_t>((y * w + x) * 4)], c.data(), 4);
    }
    static RZ_Handle ImageOf(const std::vector<uint8_t>& rgba, int w, int h, bool mask = false) {
        RZ_Handle image = 0;
        uint8_t* data = Block(rgba.data(), rgba.size());
        const RZ_Int r = mask ? RZOGL_grpCreateMaskFromMemory(&image, data, w, h, 5)
                              : RZOGL_grpCreateImageFromMemory(&image, data, w, h, 5);
        EXPECT_EQ(r, 1);
        return image;
    }

    std::unique_ptr<host::GLView> view_;
    RZ_GrpOglContext ctx{};
};

inline ::testing::AssertionResult Near(std::array<int, 3> got, std::array<int, 3> want, int tolerance = 4) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", " << got[2]
                                                 << "), want (" << want[0] << ", " << want[1] << ", " << want[2]
                                                 << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace ogltest
