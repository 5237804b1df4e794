// The renderer on real GL (Mesa, headless): the types that draw through the platform make their
// context, framebuffer and renderbuffers on the view's layer and present; API 2 has no context.
#include <gtest/gtest.h>

#include <vector>

#include "host/host_device.h"
#include "host/host_gl_view.h"
#include "host/host_gles.h"
#include "platform/RZ_graphic.h"
#include "shell/grp_rendercore.h"
#include "shell/grp_renderers.h"
#include "support/sgl_fixture.h"

namespace {

class GLRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        host::device_profile_reset();
        ASSERT_NE(sgltest::TestDisplay(), nullptr);
        RZ_grpResetTable();
        RZ_grpResetDisplay();
        view_ = std::make_unique<host::GLView>(sgltest::TestDisplay(), 480.0f, 320.0f);
    }
    void TearDown() override {
        RZ_grpResetDisplay();
        RZ_grpResetTable();
    }
    std::unique_ptr<host::GLView> view_;
};

TEST_F(GLRenderer, TypesOfAPIOneMakeTheLayersSurfaceAndPresentACleanFrame) {
    for (uint32_t type : {0u, 2u, 4u}) {
        SCOPED_TRACE(type);
        ASSERT_EQ(InitializeRendererFunctions(type), 1);
        GraphicManager g;
        ASSERT_EQ(g.initialize(view_.get(), 960, 640, 480, 320, 16, 0, static_cast<int32_t>(type), 0), 1);
        const OpenGL* r = g.renderer();
        ASSERT_NE(r, nullptr);
        EXPECT_NE(r->context(), nullptr);
        EXPECT_NE(r->viewFramebuffer(), 0u);
        EXPECT_NE(r->viewRenderbuffer(), 0u);
        EXPECT_NE(r->depthRenderbuffer(), 0u);
        EXPECT_EQ(r->backingWidth(), 960);
        EXPECT_EQ(r->backingHeight(), 640);
        EXPECT_EQ(r->scaleFactor(), 2);
        EXPECT_EQ(g.getScreenWidth(), 960);
        EXPECT_EQ(glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
        // Type 2 also begins the back end, whose 2D frame draws without the depth test.
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), type == 4 ? GL_TRUE : GL_FALSE);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g.flush(nullptr, 0, 0, 480, 320);
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(sgltest::TestDisplay()->read_pixels(rgba));
        const size_t centre = (static_cast<size_t>(320) * 960 + 480) * 4;
        ASSERT_GT(rgba.size(), centre + 3);
        // Type 0 presents the software frame buffer over a cleared screen: with no pixels handed
        // in, its empty back buffer shows black.
        EXPECT_EQ(rgba[centre + 0], 0);
        EXPECT_EQ(rgba[centre + 1], type == 0 ? 0 : 255);
        EXPECT_EQ(rgba[centre + 2], 0);
        g.uninitialize();
        EXPECT_EQ(g.renderer(), nullptr);
        RZ_grpResetTable();
    }
}

TEST_F(GLRenderer, TypesOfAPITwoAreRefusedCleanly) {
    for (uint32_t type : {1u, 3u, 5u}) {
        SCOPED_TRACE(type);
        ASSERT_EQ(InitializeRendererFunctions(type), 1);
        GraphicManager g;
        EXPECT_EQ(g.initialize(view_.get(), 960, 640, 480, 320, 16, 0, static_cast<int32_t>(type), 0), 0);
        EXPECT_EQ(g.renderer(), nullptr);
        RZ_grpResetTable();
    }
}

TEST_F(GLRenderer, TypeZeroFitsTheFrameBufferIntoTheScreen) {
    ASSERT_EQ(InitializeRendererFunctions(0), 1);
    GraphicManager g;
    ASSERT_EQ(g.initialize(view_.get(), 1136, 640, 480, 320, 16, 0, 0, 2), 1);
    EXPECT_EQ(__SCREEN_ALIGNMENT, 2);
    EXPECT_EQ(MARGIN_WIDTH, 88);
    EXPECT_EQ(MARGIN_HEIGHT, 0);
    EXPECT_EQ(X_VIEW_BIAS, 44);
    EXPECT_EQ(Y_VIEW_BIAS, 0);
    EXPECT_EQ(DISPLAY_WIDTH, 1136);
    EXPECT_EQ(DISPLAY_HEIGHT, 640);
    // The presentation core runs for the frame buffer from the start to the end.
    EXPECT_EQ(g_fbWidth, 480);
    EXPECT_NE(g_glFrmBufName, 0u);
    g.flush(nullptr, 0, 0, 480, 320);
    g.uninitialize();
    EXPECT_EQ(g_glFrmBufName, 0u);
    EXPECT_EQ(g_frmBufID, nullptr);
}

}  // namespace
