// The GL back end on Mesa (renderer type 2): its context, frame buffers, shapes, blend modes
// and alpha, clips, rotation and mirroring, images, masks and copies, sampled inside shapes.
#include <gtest/gtest.h>

#include <string>

#include "host/host_paths.h"
#include "host/host_png.h"
#include "platform/RZ_imagedecoder.h"
#include "shell/gl/grp_ogl_fixture.h"
#include "shell/grp_ogl_pact.h"
#include "shell/grp_ogl_text.h"
#include "support/temp_dir.h"

namespace {

using ogltest::Near;

// Renderer type 2 from OglTest, with nothing added.
class OglBackEndTest : public ogltest::OglTest {};

TEST_F(OglBackEndTest, ContextFieldsAreSetAndReadById) {
    // Id 0 reads the clip, the colours and the alpha: eight values, though setting takes four.
    SetClip(ctx, 1, 2, 3, 4);
    RZOGL_grpSetContext(H(ctx), 1, 0x123456);
    RZOGL_grpSetContext(H(ctx), 4, 77);
    // Nine slots with a sentinel of 99 in the last: reading id 0 writes eight values and must stop
    // there.
    int32_t eight[9] = {0, 0, 0, 0, 0, 0, 0, 0, 99};
    RZOGL_grpGetContext(H(ctx), 0, eight);
    // Clip 1, 2, 3, 4, then colour 0x123456; the two fields before the alpha of 77 keep the -1
    // that InitContext leaves.
    const int32_t want[9] = {1, 2, 3, 4, 0x123456, -1, -1, 77, 99};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(eight[i], want[i]) << i;

    struct {
        RZ_Int id;
        int64_t set[2];
        int64_t read[2];
    } pairs[] = {
        {10, {5, -6}, {5, -6}},
        {17, {100, 200}, {100, 200}},
        {19, {0, -100}, {1, -100}},               // 0 is stored as 1
        {19, {0x100000064LL, 0}, {100, 1}},       // the low 32 bits
    };
    // Ids 10, 17 and 19 take a pointer to two int64 values; reading id 19 after the second set
    // shows both of its rules at once: 0x100000064 becomes 100 and 0 becomes 1.
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.id);
        SetPair(ctx, p.id, p.set[0], p.set[1]);
        int64_t out[2] = {0, 0};
        RZOGL_grpGetContext(H(ctx), p.id, out);
        EXPECT_EQ(out[0], p.read[0]);
        EXPECT_EQ(out[1], p.read[1]);
    }
    struct {
        RZ_Int id;
        RZ_Handle value;
        int64_t read;
    } singles[] = {{2, 9, 9}, {3, 0xF81F, 0xF81F}, {6, -5, -5}, {8, 3, 3}, {16, 2, 2}, {18, 45, 45}};
    // These ids take the value itself rather than a pointer, and read it back unchanged.
    for (const auto& s : singles) {
        SCOPED_TRACE(s.id);
        RZOGL_grpSetContext(H(ctx), s.id, s.value);
        int64_t out = 0;
        RZOGL_grpGetContext(H(ctx), s.id, &out);
        EXPECT_EQ(out, s.read);
    }
    // Ids that hold nothing leave the record and the output alone.
    const RZ_GrpOglContext before = ctx;
    for (RZ_Int id : {9, 11, 12, 13, 14, 15, 20}) {
        RZOGL_grpSetContext(H(ctx), id, 1234);
        int64_t out = -77;
        RZOGL_grpGetContext(H(ctx), id, &out);
        EXPECT_EQ(out, -77) << id;
    }
    EXPECT_EQ(0, std::memcmp(&before, &ctx, sizeof ctx));

    // The font also sets the text size.
    struct {
        RZ_Handle font;
        int64_t size;
    } fonts[] = {{1, 18}, {2, 12}, {3, 24}, {0x0114, 0x14}, {0x01FF, 98}, {7, 18}, {0, 18}};
    // Fonts 1, 2 and 3 give sizes 18, 12 and 24; with 0x0100 set the low byte is the size, so
    // 0x0114 gives 20, while 0x01FF gives 98 and not 255; the unknown fonts 7 and 0 give 18; the
    // font itself always reads back as set.
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.font);
        RZOGL_grpSetContext(H(ctx), 7, f.font);
        EXPECT_EQ(g_fontSize, f.size);
        int64_t out = 0;
        RZOGL_grpGetContext(H(ctx), 7, &out);
        EXPECT_EQ(out, f.font);
    }
}

TEST_F(OglBackEndTest, FrameBuffersAreTexturesOfPowerOfTwoSides) {
    // The screen frame buffer reports the 480 x 320 origin space, 480 x 4 = 1920 bytes a line, and
    // an id with only the top bit of 32 set.
    const RZ_Handle screen = RZOGL_grpGetScreenFrameBuffer(0);
    EXPECT_EQ(RZOGL_GRP_GET_FRAME_BUFFER_WIDTH(screen), 480);
    EXPECT_EQ(RZOGL_GRP_GET_FRAME_BUFFER_HEIGHT(screen), 320);
    EXPECT_EQ(RZOGL_GRP_GET_FRAME_BUFFER_BPL(screen), 1920);
    EXPECT_EQ(RZOGL_GRP_GET_FRAME_BUFFER_ID(screen), 0x80000000LL);

    // 100 x 50 rounds each side up to a power of two, giving 128 x 64; 128 x 4 bytes is 512 a
    // line.
    const RZ_Handle fb = RZOGL_grpCreateOffScreenFrameBuffer(100, 50);
    ASSERT_NE(fb, 0);
    EXPECT_EQ(RZOGL_GRP_GET_FRAME_BUFFER_WIDTH(fb), 128);
    EXPECT_EQ(RZOGL_GRP_GET_FRAME_BUFFER_HEIGHT(fb), 64);
    EXPECT_EQ(RZOGL_GRP_GET_FRAME_BUFFER_BPL(fb), 512);
    EXPECT_EQ(RZOGL_GRP_GET_FRAME_BUFFER_BPP(fb), 32);
    const GLuint name = static_cast<GLuint>(RZOGL_GRP_GET_FRAME_BUFFER_ID(fb));
    EXPECT_TRUE(glIsTexture(name));
    // The pointer stands for the id: pixels are not addressable.
    EXPECT_EQ(reinterpret_cast<intptr_t>(RZOGL_GRP_GET_FRAME_BUFFER_POINTER(fb)), static_cast<intptr_t>(name));
    // Destroying the buffer deletes its GL texture; destroying handle 0 must do nothing, and the
    // width of handle 0 reads as 0.
    RZOGL_grpDestroyOffScreenFrameBuffer(fb);
    EXPECT_FALSE(glIsTexture(name));
    RZOGL_grpDestroyOffScreenFrameBuffer(0);
    EXPECT_EQ(RZOGL_GRP_GET_FRAME_BUFFER_WIDTH(0), 0);
}

TEST_F(OglBackEndTest, ShapesDrawAtTheirOffsetAndSmallOnesDrawNothing) {
    RZOGL_grpSetContext(H(ctx), 1, 0xFF0000);
    // Id 10 is the drawing offset: (20, 10) moves the rectangle at (100, 100) to (120, 110), so
    // (110, 105) stays black.
    SetPair(ctx, 10, 20, 10);
    RZOGL_grpFillRect(0, 100, 100, 40, 30, H(ctx));  // at (120, 110) to (160, 140)
    EXPECT_TRUE(Near(At(140, 125), {255, 0, 0}));
    EXPECT_TRUE(Near(At(110, 105), {0, 0, 0}));

    // A pixel lands one row below its point; a line ends one past its end point.
    ogltest::OglTest::ClearTo(0, 0, 0);
    RZOGL_grpSetContext(H(ctx), 1, 0x00FF00);
    // The offset (20, 10) is still in force, so (30, 40) lands at (50, 50), drawn one row lower;
    // the box 49..51 x 50..51 finds it, and the box 45..54 x 40..47 above it stays clear.
    RZOGL_grpPutPixel(0, 30, 40, H(ctx));                // (50, 51)
    EXPECT_TRUE(AnyIn(49, 50, 3, 2, {0, 255, 0}));
    EXPECT_FALSE(AnyIn(45, 40, 10, 8, {0, 255, 0}));
    // With the offset, the line runs from (220, 10) to (220, 110); the box 219..222 on row 60
    // finds it, and 195..204 stays clear.
    RZOGL_grpDrawLine(0, 200, 0, 200, 100, H(ctx));      // (220, 10) to (221, 111)
    EXPECT_TRUE(AnyIn(219, 60, 4, 1, {0, 255, 0}));
    EXPECT_FALSE(AnyIn(195, 60, 10, 1, {0, 255, 0}));

    // Outlines and fills below their least size draw nothing.
    ogltest::OglTest::ClearTo(0, 0, 0);
    // Offset back to zero: a rectangle one wide or one high, and polygons of two vertices, draw
    // nothing.
    SetPair(ctx, 10, 0, 0);
    RZOGL_grpDrawRect(0, 10, 10, 1, 50, H(ctx));
    RZOGL_grpDrawRect(0, 10, 10, 50, 1, H(ctx));
    const RZ_Int xs[3] = {100, 200, 150}, ys[3] = {100, 100, 200};
    RZOGL_grpFillPolygon(0, xs, ys, 2, H(ctx));
    RZOGL_grpDrawPolygon(0, xs, ys, 2, H(ctx));
    EXPECT_FALSE(AnyIn(0, 0, 240, 240, {0, 255, 0}));
    // A rectangle outline: its sides, not its inside.
    RZOGL_grpDrawRect(0, 300, 100, 60, 40, H(ctx));
    // The top side near y = 100 is found at 329..330 x 98..101, while (330, 120) inside the
    // outline stays black.
    EXPECT_TRUE(AnyIn(329, 98, 2, 4, {0, 255, 0}));
    EXPECT_TRUE(Near(At(330, 120), {0, 0, 0}));
    // A triangle fills inside; its outline does not.
    RZOGL_grpFillPolygon(0, xs, ys, 3, H(ctx));
    EXPECT_TRUE(Near(At(150, 130), {0, 255, 0}));
    RZOGL_grpSetContext(H(ctx), 1, 0x0000FF);
    const RZ_Int xs2[3] = {20, 80, 50}, ys2[3] = {200, 200, 260};
    // Outline of (20, 200), (80, 200), (50, 260): its top edge is found around (48..51, 198..201),
    // and (50, 220) inside it stays black.
    RZOGL_grpDrawPolygon(0, xs2, ys2, 3, H(ctx));
    EXPECT_TRUE(AnyIn(48, 198, 4, 4, {0, 0, 255}));
    EXPECT_TRUE(Near(At(50, 220), {0, 0, 0}));
}

TEST_F(OglBackEndTest, ConcavePolygonsFillAsTheFanFromTheirFirstVertex) {
    // An arrow head whose notch at (50, 60) is its first vertex: the fan of triangles from it
    // covers the notch and leaves nothing of the outline out.
    RZOGL_grpSetContext(H(ctx), 1, 0xFFFFFF);
    const RZ_Int xs[4] = {50, 10, 50, 90}, ys[4] = {60, 100, 10, 100};
    // The fan from (50, 60) is (50, 60)-(10, 100)-(50, 10) and (50, 60)-(50, 10)-(90, 100), whose
    // union is exactly the arrow, so (50, 90) in the notch stays black.
    RZOGL_grpFillPolygon(0, xs, ys, 4, H(ctx));
    EXPECT_TRUE(Near(At(50, 40), {255, 255, 255}));
    EXPECT_TRUE(Near(At(20, 85), {255, 255, 255}));
    EXPECT_TRUE(Near(At(50, 90), {0, 0, 0}));  // below the notch
    // Started at a convex corner, the same outline's fan covers the notch.
    ogltest::OglTest::ClearTo(0, 0, 0);
    const RZ_Int xs2[4] = {10, 50, 90, 50}, ys2[4] = {100, 10, 100, 60};
    // From (10, 100) the first triangle is (10, 100)-(50, 10)-(90, 100), the arrow's hull, which
    // covers the notch, so (50, 70) turns white.
    RZOGL_grpFillPolygon(0, xs2, ys2, 4, H(ctx));
    EXPECT_TRUE(Near(At(50, 70), {255, 255, 255}));
}

TEST_F(OglBackEndTest, BlendModesAndAlphaOverAKnownBackground) {
    // Grey 128 over grey 64.
    struct {
        int32_t blendMode;
        int32_t alpha;
        int want;
    } cases[] = {
        {0, 255, 128},
        {1, 255, 191},   // source alpha, one: 64 + 128
        {2, 255, 159},   // one minus destination colour, one: 128 x (1 - 64/255) + 64
        {0, 128, 98},    // the alpha in five bits: 16 / 32 + 0x7FF
        {1, 128, 132},
    };
    // Alpha 128 is kept as 16 of 32 and acts as 0x87FF / 0x10000, about 0.531: mode 0 gives 128 x
    // 0.531 + 64 x 0.469, about 98, and mode 1 gives 64 + 128 x 0.531, about 132.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blendMode * 1000 + c.alpha);
        // A fresh background and context for each case, so no mode or alpha carries over.
        ogltest::OglTest::ClearTo(64, 64, 64);
        InitContext(ctx);
        RZOGL_grpSetContext(H(ctx), 1, 0x808080);
        RZOGL_grpSetContext(H(ctx), 16, c.blendMode);
        RZOGL_grpSetContext(H(ctx), 4, c.alpha);
        RZOGL_grpFillRect(0, 50, 50, 100, 100, H(ctx));
        EXPECT_TRUE(Near(At(100, 100), {c.want, c.want, c.want}, 3));
        EXPECT_TRUE(Near(At(20, 20), {64, 64, 64}, 1));
    }
}

TEST_F(OglBackEndTest, AClipLimitsTheDrawingAndLeavesTheEarlierBoxInForce) {
    RZ_GrpOglContext outer{}, plain{};
    InitContext(plain);
    RZOGL_grpSetContext(H(plain), 1, 0x00FF00);
    InitContext(outer);
    // The outer context's clip (0, 0)-(240, 160) is made the current scissor box before ctx draws
    // with its own clip.
    SetClip(outer, 0, 0, 240, 160);
    RZOGL_grpSetClipping(H(outer));
    SetClip(ctx, 100, 100, 200, 200);
    RZOGL_grpSetContext(H(ctx), 1, 0xFF0000);
    // A full-screen fill under ctx's clip of 100..200 reaches only that box.
    RZOGL_grpFillRect(0, 0, 0, 480, 320, H(ctx));
    EXPECT_TRUE(Near(At(150, 150), {255, 0, 0}));
    EXPECT_TRUE(Near(At(50, 50), {0, 0, 0}));
    EXPECT_TRUE(Near(At(250, 250), {0, 0, 0}));
    // The outer clip is in force again: a clear reaches only its box.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(Near(At(50, 50), {0, 0, 255}));
    EXPECT_TRUE(Near(At(300, 250), {0, 0, 0}));
    // A drawing without a clip switches it off.
    RZOGL_grpFillRect(0, 300, 200, 20, 20, H(plain));
    EXPECT_TRUE(Near(At(310, 210), {0, 255, 0}));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(OglBackEndTest, RotationAndMirroringTurnAboutThePivot) {
    RZOGL_grpSetContext(H(ctx), 1, 0xFFFFFF);
    // Id 17 is the pivot (150, 110) and id 18 the angle, 90 here.
    SetPair(ctx, 17, 150, 110);
    RZOGL_grpSetContext(H(ctx), 18, 90);
    // Turned upright about its centre, the bar spans x 140..160 and y 60..160, so (150, 70) and
    // (150, 150) are white while (110, 110), on its old length, is black.
    RZOGL_grpFillRect(0, 100, 100, 100, 20, H(ctx));  // a bar across the pivot, stood upright
    EXPECT_TRUE(Near(At(150, 70), {255, 255, 255}));
    EXPECT_TRUE(Near(At(150, 150), {255, 255, 255}));
    EXPECT_TRUE(Near(At(110, 110), {0, 0, 0}));

    // (-100, 100) mirrors about the pivot's column, the offset included.
    ogltest::OglTest::ClearTo(0, 0, 0);
    InitContext(ctx);
    RZOGL_grpSetContext(H(ctx), 1, 0xFFFFFF);
    SetPair(ctx, 10, 10, 0);
    SetPair(ctx, 17, 190, 0);
    // Id 19 is the scale in percent on each axis, and -100 flips x; the pivot 190 plus the offset
    // 10 puts the axis at x = 200, so x maps to 400 - x.
    SetPair(ctx, 19, -100, 100);
    RZOGL_grpFillRect(0, 200, 100, 40, 20, H(ctx));  // (210..250) mirrored about 200 to (150..190)
    EXPECT_TRUE(Near(At(170, 110), {255, 255, 255}));
    EXPECT_TRUE(Near(At(230, 110), {0, 0, 0}));
    // A scale of 200% about the pivot doubles the size.
    ogltest::OglTest::ClearTo(0, 0, 0);
    InitContext(ctx);
    RZOGL_grpSetContext(H(ctx), 1, 0xFFFFFF);
    SetPair(ctx, 17, 100, 100);
    SetPair(ctx, 19, 200, 200);
    // A scale of 200% about (100, 100) keeps the top-left corner at the pivot and doubles 20 to
    // 40: (135, 135) is inside and (145, 145) beyond.
    RZOGL_grpFillRect(0, 100, 100, 20, 20, H(ctx));  // to (100..140)
    EXPECT_TRUE(Near(At(135, 135), {255, 255, 255}));
    EXPECT_TRUE(Near(At(145, 145), {0, 0, 0}));
}

TEST_F(OglBackEndTest, MagentaIsTransparentInARawImageAndAMaskCutsAnImage) {
    ogltest::OglTest::ClearTo(0, 0, 255);
    std::vector<uint8_t> pixels = Rgba(32, 32, {0, 255, 0, 255});
    // A magenta square 16 wide at 8..23 inside a 32 x 32 green image.
    Square(pixels, 32, 8, 8, 16, {255, 0, 255, 255});
    const RZ_Handle image = ImageOf(pixels, 32, 32);
    RZOGL_grpDrawImage(0, 100, 100, 32, 32, image, 0, 0, H(ctx));
    EXPECT_TRUE(Near(At(103, 103), {0, 255, 0}));
    EXPECT_TRUE(Near(At(116, 116), {0, 0, 255}));  // the magenta square shows the background
    // A part of the image: (16, 0) to (32, 16) drawn at (200, 100).
    RZOGL_grpDrawImage(0, 200, 100, 16, 16, image, 16, 0, H(ctx));
    // (212, 102) maps to image (28, 2), which is green; (203, 112) maps to (19, 12), inside the
    // magenta square.
    EXPECT_TRUE(Near(At(212, 102), {0, 255, 0}));
    EXPECT_TRUE(Near(At(203, 112), {0, 0, 255}));
    EXPECT_TRUE(Near(At(220, 112), {0, 0, 255}));  // beyond the part

    // A red image under a mask black on its left half and white on its right.
    std::vector<uint8_t> red = Rgba(32, 32, {255, 0, 0, 255});
    std::vector<uint8_t> mask = Rgba(32, 32, {255, 255, 255, 255});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x) std::memcpy(&mask[static_cast<size_t>((y * 32 + x) * 4)], "\0\0\0\xFF", 4);
    const RZ_Handle redImage = ImageOf(red, 32, 32);
    const RZ_Handle maskImage = ImageOf(mask, 32, 32, true);
    RZOGL_grpDrawImageWithMask(0, 300, 200, 32, 32, redImage, 0, 0, H(ctx), maskImage, 0, 0);
    // (306, 216) lies in the black half and shows blue; (326, 216) lies in the white half and
    // shows red.
    EXPECT_TRUE(Near(At(306, 216), {0, 0, 255}));
    EXPECT_TRUE(Near(At(326, 216), {255, 0, 0}));
    // The mask's corner at (X + mx, Y + my): 16 to the left, its white half covers the image.
    RZOGL_grpDrawImageWithMask(0, 380, 200, 32, 32, redImage, 0, 0, H(ctx), maskImage, -16, 0);
    EXPECT_TRUE(Near(At(385, 216), {255, 0, 0}));
    // (403, 216) lies past the mask's right edge at 396, and the test expects red there as well.
    EXPECT_TRUE(Near(At(403, 216), {255, 0, 0}));
    // 16 to the right, its black half does.
    RZOGL_grpDrawImageWithMask(0, 420, 200, 32, 32, redImage, 0, 0, H(ctx), maskImage, 16, 0);
    // The mask spans 436..468, so its black half covers the image's left 16 pixels, and (446, 216)
    // is blue.
    EXPECT_TRUE(Near(At(446, 216), {0, 0, 255}));
    RZOGL_grpDestroyImage(image);
    RZOGL_grpDestroyImage(redImage);
    RZOGL_grpDestroyImage(maskImage);
    // Destroying handle 0 must do nothing.
    RZOGL_grpDestroyImage(0);
}

TEST_F(OglBackEndTest, Rgb565PixelsBecomeAnOpaqueTextureOfPaddedSize) {
    ogltest::OglTest::ClearTo(0, 0, 0);
    std::vector<uint16_t> pixels(10 * 6, 0xF800);  // red, 10 x 6
    RZ_Handle image = 0;
    uint8_t* data = Block(pixels.data(), pixels.size() * 2);
    // The 10 x 6 pixels are passed at two bytes each as RGB565.
    ASSERT_EQ(RZOGL_grpCreateImageFromMemory(&image, data, 10, 6, 2), 1);
    const RZ_Handle fb = RZOGL_grpGetImageFrameBuffer(image);
    // The texture pads to 16 x 8 while the line width, 20 bytes, still counts the 10 source pixels
    // at 2 bytes.
    EXPECT_EQ(RZOGL_GRP_GET_FRAME_BUFFER_WIDTH(fb), 16);
    EXPECT_EQ(RZOGL_GRP_GET_FRAME_BUFFER_HEIGHT(fb), 8);
    EXPECT_EQ(RZOGL_GRP_GET_FRAME_BUFFER_BPL(fb), 20);
    EXPECT_EQ(RZOGL_GRP_GET_FRAME_BUFFER_BPP(fb), 5);
    RZOGL_grpDrawImage(0, 100, 100, 10, 6, image, 0, 0, H(ctx));
    // Red 31 of five bits widens to 31 << 3 = 248, not 255.
    EXPECT_TRUE(Near(At(104, 102), {248, 0, 0}));
    RZOGL_grpDestroyImage(image);
}

TEST_F(OglBackEndTest, EncodedImagesDecodeIntoTexturesAndFailedDecodesAnswerMinusSix) {
    sgltest::PngSpec spec;
    spec.width = 20;
    spec.height = 10;
    spec.color_type = PNG_COLOR_TYPE_RGB;
    // 200 yellow RGB pixels for 20 x 10.
    for (int i = 0; i < 200; ++i) spec.pixels.insert(spec.pixels.end(), {255, 255, 0});
    const std::string png = sgltest::EncodePng(spec);
    struct {
        RZ_Int format;
        int64_t bpp;
    } formats[] = {{0, 16}, {2, 16}, {5, 32}, {10, 8}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        RZ_Handle image = 0;
        ASSERT_EQ(RZOGL_grpCreateImageEx(&image, Block(png.data(), png.size()), 0,
                                         static_cast<RZ_Int>(png.size()), f.format), 1);
        const RZ_Handle fb = RZOGL_grpGetImageFrameBuffer(image);
        EXPECT_EQ(RZOGL_GRP_GET_FRAME_BUFFER_WIDTH(fb), 32);
        EXPECT_EQ(RZOGL_GRP_GET_FRAME_BUFFER_BPP(fb), f.bpp);
        RZOGL_grpDestroyImage(image);
    }
    RZ_Handle image = 0;
    ASSERT_EQ(RZOGL_grpCreateImage(&image, Block(png.data(), png.size()), 0, static_cast<RZ_Int>(png.size())), 1);
    RZOGL_grpDrawImage(0, 100, 100, 20, 10, image, 0, 0, H(ctx));
    EXPECT_TRUE(Near(At(110, 105), {255, 255, 0}));
    RZOGL_grpDestroyImage(image);

    // Bytes that do not decode: the block is freed, no texture or record is made.
    static int allocs, frees;
    allocs = frees = 0;
    // Counting hooks: a failed decode must allocate nothing and must free the input block once per
    // attempt.
    __Alloc = [](uint32_t size) { ++allocs; return RZ_knlCalloc(size); };
    __Free = [](void* block) { ++frees; RZ_knlFree(block); };
    // Three failing inputs: the PNG cut to 40 bytes, plain text, and an empty block.
    const std::string broken = png.substr(0, 40);
    for (const std::string& bytes : {broken, std::string("not an image at all"), std::string()}) {
        RZ_Handle out = 5;
        EXPECT_EQ(RZOGL_grpCreateImage(&out, Block(bytes.data(), bytes.size()), 0,
                                       static_cast<RZ_Int>(bytes.size())), -6);
        // On failure the output handle keeps its 5.
        EXPECT_EQ(out, 5);
    }
    EXPECT_EQ(allocs, 0);
    EXPECT_EQ(frees, 3);
    // Restores the platform allocator for the tests that follow.
    __Alloc = RZ_knlCalloc;
    __Free = RZ_knlFree;
}

TEST_F(OglBackEndTest, ImagesAreLoadedFromFilesAndResources) {
    testsupport::TempDir tmp;
    // Paths are rooted in the temp dir, with home/Documents and app below it.
    ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/app"));
    sgltest::PngSpec spec;
    spec.width = spec.height = 8;
    spec.color_type = PNG_COLOR_TYPE_RGB;
    for (int i = 0; i < 64; ++i) spec.pixels.insert(spec.pixels.end(), {0, 255, 255});
    const std::string png = sgltest::EncodePng(spec);
    tmp.write("home/Documents/a.png", png);
    tmp.write("app/b.png", png);
    struct {
        const char* name;
        RZ_Int source;
        RZ_Int result;
    } cases[] = {{"a.png", 4, 1}, {"b.png", 1, 1}, {"c.png", 4, -3}, {"c.png", 1, -3}, {"a.png", 3, -6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + std::to_string(c.source));
        RZ_Handle image = 0;
        EXPECT_EQ(RZOGL_grpCreateImageWithFilename(&image, c.name, 0, 0, c.source), c.result);
        if (c.result == 1) {
            ogltest::OglTest::ClearTo(0, 0, 0);
            RZOGL_grpDrawImage(0, 10, 10, 8, 8, image, 0, 0, H(ctx));
            EXPECT_TRUE(Near(At(14, 14), {0, 255, 255}));
            RZOGL_grpDestroyImage(image);
        }
    }
}

TEST_F(OglBackEndTest, CopiesToAndFromTheScreen) {
    ogltest::OglTest::ClearTo(0, 0, 255);
    RZOGL_grpSetContext(H(ctx), 1, 0xFF0000);
    RZOGL_grpFillRect(0, 20, 20, 60, 40, H(ctx));
    // The whole screen (960 x 640 pixels) into a frame buffer that holds it.
    const RZ_Handle fb = RZOGL_grpCreateOffScreenFrameBuffer(960, 640);
    const RZ_Handle screen = RZOGL_grpGetScreenFrameBuffer(0);
    // The screen's 480 x 320 origin rectangle is copied into fb at (0, 0).
    RZOGL_grpCopyFrameBuffer(fb, 0, 0, 480, 320, screen, 0, 0, H(ctx));
    ogltest::OglTest::ClearTo(0, 0, 0);
    InitContext(ctx);  // white: the copy keeps its colours
    RZOGL_grpCopyFrameBuffer(screen, 0, 0, 480, 320, fb, 0, 0, H(ctx));
    EXPECT_TRUE(Near(At(50, 40), {255, 0, 0}));
    EXPECT_TRUE(Near(At(200, 200), {0, 0, 255}));
    // Its top-left quarter drawn at (240, 160).
    ogltest::OglTest::ClearTo(0, 0, 0);
    // fb's (0, 0) is copied into a 240 x 160 box at (240, 160): the red rectangle at 20..80 x
    // 20..60 lands at 260..320 x 180..220, so (290, 200) is red, and (400, 280) comes from source
    // (160, 120), which is blue.
    RZOGL_grpCopyFrameBuffer(screen, 240, 160, 240, 160, fb, 0, 0, H(ctx));
    EXPECT_TRUE(Near(At(290, 200), {255, 0, 0}));
    EXPECT_TRUE(Near(At(400, 280), {0, 0, 255}));
    EXPECT_TRUE(Near(At(50, 40), {0, 0, 0}));
    // Between two off-screen frame buffers nothing happens.
    const RZ_Handle other = RZOGL_grpCreateOffScreenFrameBuffer(16, 16);
    // Nothing is checked: the call only has to return.
    RZOGL_grpCopyFrameBuffer(other, 0, 0, 8, 8, fb, 0, 0, H(ctx));
    RZOGL_grpDestroyOffScreenFrameBuffer(other);
    RZOGL_grpDestroyOffScreenFrameBuffer(fb);
}

TEST_F(OglBackEndTest, SelfDecodedTextureDataTakesTheBlock) {
    sgltest::PngSpec spec;
    spec.width = spec.height = 4;
    // 16 RGBA pixels for a 4 x 4 image, the first byte of each being 1.
    for (int i = 0; i < 16; ++i) spec.pixels.insert(spec.pixels.end(), {1, 2, 3, 4});
    const std::string png = sgltest::EncodePng(spec);
    GLTextureData tex{};
    EXPECT_EQ(RZOGL_grpCreateTextureDataFromSelfDecoder(&tex, Block(png.data(), png.size()),
                                                        static_cast<RZ_Int>(png.size()), 1, 5), 1);
    // The 4-wide image comes back with a width of 32.
    EXPECT_EQ(tex.width, 32);
    ASSERT_NE(tex.pixels, nullptr);
    EXPECT_EQ(tex.pixels[0], 1);
    // After the call the caller owns the pixel block and frees it with the platform allocator.
    RZ_knlFree(tex.pixels);
    // Bytes that do not decode still answer 1 here.
    EXPECT_EQ(RZOGL_grpCreateTextureDataFromSelfDecoder(&tex, Block("xx", 2), 2, 1, 5), 1);
}

// One screen of every kind of drawing, written as PNG into the build folder and sampled inside
// its shapes; renderer types 2 and 4 draw it alike.
template <uint32_t Type>
class TestScreen : public ogltest::OglTest {
protected:
    // Chooses the renderer type that SetUp starts; for type 4 the fixture also brackets the test
    // with RZOGL_grpBegin and RZOGL_grpEnd.
    uint32_t RendererType() const override { return Type; }
    void DrawAndCheck() {
        ClearTo(32, 32, 32);
        // Grey 128 in blend modes 0, 1 and 2, then at half alpha.
        const int32_t modes[4][2] = {{0, 255}, {1, 255}, {2, 255}, {0, 128}};
        for (int i = 0; i < 4; ++i) {
            InitContext(ctx);
            RZOGL_grpSetContext(H(ctx), 1, 0x808080);
            RZOGL_grpSetContext(H(ctx), 16, modes[i][0]);
            RZOGL_grpSetContext(H(ctx), 4, modes[i][1]);
            // Rectangles at x 10, 60, 110 and 160 over grey 32, giving 128, 32 + 128 = 160, 128 x
            // (1 - 32/255) + 32, about 144, and 32 + 96 x 0.531, about 83.
            RZOGL_grpFillRect(0, 10 + i * 50, 10, 40, 40, H(ctx));
        }
        // A keyed image and a masked one.
        InitContext(ctx);
        std::vector<uint8_t> pixels = Rgba(32, 32, {255, 255, 0, 255});
        Square(pixels, 32, 8, 8, 16, {255, 0, 255, 255});
        const RZ_Handle image = ImageOf(pixels, 32, 32);
        RZOGL_grpDrawImage(0, 220, 10, 32, 32, image, 0, 0, H(ctx));
        std::vector<uint8_t> mask = Rgba(32, 32, {255, 255, 255, 255});
        // The mask's top half is black, so the masked copy at 270 shows the background at (286,
        // 14) and yellow at (273, 36).
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) std::memcpy(&mask[static_cast<size_t>((y * 32 + x) * 4)], "\0\0\0\xFF", 4);
        const RZ_Handle maskImage = ImageOf(mask, 32, 32, true);
        RZOGL_grpDrawImageWithMask(0, 270, 10, 32, 32, image, 0, 0, H(ctx), maskImage, 0, 0);
        // A clipped bar, a turned bar and a mirrored triangle.
        RZOGL_grpSetContext(H(ctx), 1, 0xFF0000);
        // The clip 10..60 x 80..120 cuts the bar 0..200 x 70..130: (30, 100) is red and (100, 100)
        // keeps the background.
        SetClip(ctx, 10, 80, 60, 120);
        RZOGL_grpFillRect(0, 0, 70, 200, 60, H(ctx));
        InitContext(ctx);
        RZOGL_grpSetContext(H(ctx), 1, 0x00FF00);
        SetPair(ctx, 17, 130, 100);
        // 45 degrees about (130, 100), the bar's centre, carries its right end down to the right
        // through (145, 115).
        RZOGL_grpSetContext(H(ctx), 18, 45);
        RZOGL_grpFillRect(0, 100, 95, 60, 10, H(ctx));
        InitContext(ctx);
        RZOGL_grpSetContext(H(ctx), 1, 0x0000FF);
        SetPair(ctx, 17, 200, 0);
        // Mirrored about x = 200, the triangle at 210..250 moves to 150..190: (180, 100) is blue
        // and (225, 100) keeps the background.
        SetPair(ctx, 19, -100, 100);
        const RZ_Int xs[3] = {210, 250, 210}, ys[3] = {80, 100, 120};
        RZOGL_grpFillPolygon(0, xs, ys, 3, H(ctx));
        // EUC-KR and UTF-8 text.
        InitContext(ctx);
        RZOGL_grpSetContext(H(ctx), 7, 3);
        RZOGL_grpDrawString(0, 10, 150, "\xC7\xD1\xB1\xDB EUC-KR", -1, H(ctx));
        // The EUC-KR line uses the colour InitContext leaves, white; the UTF-8 line is yellow.
        RZOGL_grpSetContext(H(ctx), 1, 0xFFFF00);
        RZOGL_grpDrawStringByUTF8(0, 10, 190, "\xED\x95\x9C\xEA\xB8\x80 UTF-8", -1, H(ctx));

        // The PNG goes to VELMAR_BUILD_DIR when it is set and to the current folder otherwise.
        const char* dir = std::getenv("VELMAR_BUILD_DIR");
        const std::string path =
            std::string(dir ? dir : ".") + "/ogl_test_screen_type" + std::to_string(Type) + ".png";
        const std::vector<uint8_t> rows = ScreenRows();
        std::string error;
        EXPECT_TRUE(host::png_write_rgba(path, rows.data(), ogltest::kScreenW, ogltest::kScreenH, &error)) << error;

        EXPECT_TRUE(Near(At(30, 30), {128, 128, 128}, 3));
        EXPECT_TRUE(Near(At(80, 30), {160, 160, 160}, 3));
        EXPECT_TRUE(Near(At(130, 30), {144, 144, 144}, 3));
        EXPECT_TRUE(Near(At(180, 30), {83, 83, 83}, 3));
        EXPECT_TRUE(Near(At(223, 13), {255, 255, 0}));
        EXPECT_TRUE(Near(At(236, 26), {32, 32, 32}));
        EXPECT_TRUE(Near(At(286, 14), {32, 32, 32}));
        EXPECT_TRUE(Near(At(273, 36), {255, 255, 0}));
        EXPECT_TRUE(Near(At(30, 100), {255, 0, 0}));
        EXPECT_TRUE(Near(At(100, 100), {32, 32, 32}));
        EXPECT_TRUE(Near(At(145, 115), {0, 255, 0}));
        EXPECT_TRUE(Near(At(180, 100), {0, 0, 255}));
        EXPECT_TRUE(Near(At(225, 100), {32, 32, 32}));
        // Text is looked for anywhere in its box, with a tolerance of 16 for edge blending.
        EXPECT_TRUE(AnyIn(10, 150, 200, 30, {255, 255, 255}, 16));
        EXPECT_TRUE(AnyIn(10, 190, 200, 30, {255, 255, 0}, 16));
        RZOGL_grpDestroyImage(image);
        RZOGL_grpDestroyImage(maskImage);
    }
};

using TestScreenTypeTwo = TestScreen<2>;
using TestScreenTypeFour = TestScreen<4>;
TEST_F(TestScreenTypeTwo, EveryKindOfDrawing) { DrawAndCheck(); }
TEST_F(TestScreenTypeFour, EveryKindOfDrawing) { DrawAndCheck(); }

}  // namespace
