// Copies and images of the software 2D back end: plain, mirrored, scaled and rotated copies with
// the clip, the colour key and a custom operation in both pixel families, and images from raw
// pixels, image data, files and bundle resources.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "grp_soft_fixture.h"
#include "host/host_paths.h"
#include "host/host_png.h"
#include "platform/RZ_kernel.h"
#include "support/temp_dir.h"

namespace {

using softtest::Counter;
using softtest::SoftTest;

// Builds small pictures as off-screen frame buffers and reads frame buffers back as text, so each
// expected result can be written as rows of characters.
class SoftCopy : public SoftTest {
public:
    // An off-screen frame buffer whose pixel (x, y) holds the character rows[y][x] ('.' is 0).
    static RZ_Handle Picture(const std::vector<std::string>& rows) {
        // The first row sets the width, so all rows must be as long; each pixel holds the
        // character code itself, which fits both pixel families.
        const RZ_Handle p = RZFB_grpCreateOffScreenFrameBuffer(static_cast<RZ_Int>(rows[0].size()),
                                                               static_cast<RZ_Int>(rows.size()));
        EXPECT_NE(p, 0);
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x) Set(p, x, y, rows[y][x] == '.' ? 0 : static_cast<uint32_t>(rows[y][x]));
        return p;
    }
    // Writes a raw value at index y × width + x, choosing the element size from the bits per
    // pixel; no colour conversion happens, so the value lands exactly as given.
    static void Set(RZ_Handle target, size_t x, size_t y, uint32_t v) {
        void* p = RZFB_GRP_GET_FRAME_BUFFER_POINTER(target);
        const size_t w = static_cast<size_t>(RZFB_GRP_GET_FRAME_BUFFER_WIDTH(target));
        if (RZFB_GRP_GET_FRAME_BUFFER_BPP(target) == 16)
            static_cast<uint16_t*>(p)[y * w + x] = static_cast<uint16_t>(v);
        else
            static_cast<uint32_t*>(p)[y * w + x] = v;
    }
    // The frame buffer as rows of characters: 0 is '.', a printable value itself, anything else '?'.
    static std::string Letters(RZ_Handle target) {
        std::string out;
        const int64_t w = RZFB_GRP_GET_FRAME_BUFFER_WIDTH(target), h = RZFB_GRP_GET_FRAME_BUFFER_HEIGHT(target);
        for (int64_t y = 0; y < h; ++y) {
            for (int64_t x = 0; x < w; ++x) {
                const uint32_t v = PixelOf(target, x, y);
                // Only codes 33 to 126 print as themselves, so the key 0xF81F and a space both
                // show as '?'.
                out += v == 0 ? '.' : (v >= 33 && v < 127) ? static_cast<char>(v) : '?';
            }
            out += '\n';
        }
        return out;
    }
    void SetClip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        // Context entry 0 takes eight values: the clip corners, then foreground, background,
        // transparent pixel and alpha, copied from ctx so only the clip changes.
        const int32_t v[8] = {x1, y1, x2, y2, ctx.fgPixel, ctx.bgPixel, ctx.transPixel, ctx.alpha};
        RZFB_grpSetContext(Ctx(), 0, reinterpret_cast<RZ_Handle>(v));
    }
};

// The 4 × 3 source picture used by the plain and mirrored copy table.
const std::vector<std::string> kAbc = {"abcd", "efgh", "ijkl"};

// Ends every row with a newline to match Letters.
std::string Rows(std::initializer_list<const char*> rows) {
    std::string out;
    for (const char* r : rows) out += std::string(r) + "\n";
    return out;
}

// The clip's right and bottom sides are exclusive: with clip y2 = 3, the case 'partly left of the
// clip' keeps rows 1 and 2 only.
TEST_F(SoftCopy, PlainAndMirroredCopiesAreCutByTheClipWithoutMovingThePicture) {
    struct {
        const char* what;
        RZ_Int x, y, w, h, sx, sy;
        int32_t mirror;
        int32_t clip[4];   // x1 = -1: none
        int64_t offset[2];
        std::string want;
    } cases[] = {
        {"whole", 1, 1, 4, 3, 0, 0, 0, {-1, 0, 0, 0}, {0, 0},
         Rows({"........", ".abcd...", ".efgh...", ".ijkl...", "........"})},
        {"mirrored", 1, 1, 4, 3, 0, 0, 1, {-1, 0, 0, 0}, {0, 0},
         Rows({"........", ".dcba...", ".hgfe...", ".lkji...", "........"})},
        {"part of the source, moved by the offset", 0, 0, 2, 2, 1, 1, 0, {-1, 0, 0, 0}, {3, 2},
         Rows({"........", "........", "...fg...", "...jk...", "........"})},
        {"partly left of the clip", 0, 1, 4, 3, 0, 0, 0, {2, 0, 8, 3}, {0, 0},
         Rows({"........", "..cd....", "..gh....", "........", "........"})},
        {"mirrored, partly left of the clip", 0, 1, 4, 3, 0, 0, 1, {2, 0, 8, 3}, {0, 0},
         Rows({"........", "..ba....", "..fe....", "........", "........"})},
        {"mirrored across the right edge", 6, 0, 4, 3, 0, 0, 1, {-1, 0, 0, 0}, {0, 0},
         Rows({"......dc", "......hg", "......lk", "........", "........"})},
        {"mirrored across the left and top edges", -2, -1, 4, 3, 0, 0, 1, {-1, 0, 0, 0}, {0, 0},
         Rows({"fe......", "ji......", "........", "........", "........"})},
    };
    // Start and Clear run for every case, so each expected picture is built from an empty screen.
    for (const auto& f : softtest::kFamilies) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.what);
            Start(f.format, 8, 5);
            Clear(fb);
            const RZ_Handle src = Picture(kAbc);
            if (c.clip[0] != -1) SetClip(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
            // Entry 10 is a two-value offset added to the destination: source (1,1)–(2,2) copied
            // to (0,0) lands at (3,2).
            RZFB_grpSetContext(Ctx(), 10, reinterpret_cast<RZ_Handle>(c.offset));
            // Entry 12 mirrors before the clip cuts: 'dcba' at columns 0 to 3 under a clip from x
            // = 2 keeps 'ba'.
            RZFB_grpSetContext(Ctx(), 12, c.mirror);
            RZFB_grpCopyFrameBuffer(fb, c.x, c.y, c.w, c.h, src, c.sx, c.sy, Ctx());
            EXPECT_EQ(Letters(fb), c.want);
            RZFB_grpDestroyOffScreenFrameBuffer(src);
        }
    }
}

// Custom pixel operation for entry 5: it ignores its first and third arguments and returns the
// source pixel plus one.
uint32_t PlusOne(uint32_t, uint32_t s, int32_t) { return s + 1; }

TEST_F(SoftCopy, TheColourKeyLeavesPixelsOutOfEveryKindOfCopyButACustomOperationSeesThem) {
    struct {
        const char* what;
        int32_t scale, angle, mirror;
    } kinds[] = {{"plain", 4096, 0, 0}, {"mirrored", 4096, 0, 1}, {"scaled", 8192, 0, 0}, {"rotated", 4096, 4096 * 3, 0}};
    for (const auto& f : softtest::kFamilies) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(f.name) + ": " + k.what);
            Start(f.format, 8, 4);
            const RZ_Handle src = Picture({"ab", "cd"});
            Set(src, 1, 0, 0xF81F);   // 'b' becomes the key
            const int64_t scale[2] = {k.scale, k.scale};
            // Entry 11 takes the x and y scale as a pair of 64-bit values.
            RZFB_grpSetContext(Ctx(), 11, reinterpret_cast<RZ_Handle>(scale));
            RZFB_grpSetContext(Ctx(), 12, k.mirror);
            RZFB_grpSetContext(Ctx(), 13, k.angle);  // three whole turns: angle 0 by the table
            // Fills the screen with 'z', so any pixel the copy skips stays 'z'.
            for (size_t y = 0; y < 4; ++y)
                for (size_t x = 0; x < 8; ++x) Set(fb, x, y, 'z');
            RZFB_grpCopyFrameBuffer(fb, 0, 0, 2, 2, src, 0, 0, Ctx());
            const std::string keyed = Letters(fb);
            // No '?' means 0xF81F was never written; the 'z' left over marks where it was skipped.
            EXPECT_EQ(keyed.find('?'), std::string::npos) << keyed;
            EXPECT_NE(keyed.find('a'), std::string::npos) << keyed;
            EXPECT_NE(keyed.find('z'), std::string::npos) << keyed;
            // With no key every pixel is written.
            RZFB_grpSetContext(Ctx(), 3, -1);
            RZFB_grpCopyFrameBuffer(fb, 4, 0, 2, 2, src, 0, 0, Ctx());
            EXPECT_NE(Letters(fb).find('?'), std::string::npos);
            // A custom operation receives the key like any pixel.
            RZFB_grpSetContext(Ctx(), 3, 0xF81F);
            // The key is set back first, so this copy shows the operation still runs for keyed
            // pixels.
            RZFB_grpSetContext(Ctx(), 5, reinterpret_cast<RZ_Handle>(&PlusOne));
            RZFB_grpCopyFrameBuffer(fb, 0, 0, 2, 2, src, 0, 0, Ctx());
            EXPECT_NE(Letters(fb).find('b'), std::string::npos);  // 'a' + 1
            bool keyPlusOne = false;
            // Columns 0 to 3 cover the first copy even at double scale, where 2 × 2 becomes 4 × 4;
            // 0xF81F + 1 = 0xF820.
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) keyPlusOne |= At(x, y) == 0xF820u;
            EXPECT_TRUE(keyPlusOne);
            RZFB_grpDestroyOffScreenFrameBuffer(src);
        }
    }
}

TEST_F(SoftCopy, HalfScaleTakesEverySecondPixelAndDoubleScaleDoublesEach) {
    for (const auto& f : softtest::kFamilies) {
        SCOPED_TRACE(f.name);
        Start(f.format, 24, 24);
        std::vector<std::string> rows(10);
        // x + 3y is at most 9 + 27 = 36, so every value is a printable character from '0' to 'T',
        // and the values within a row are all distinct.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) rows[static_cast<size_t>(y)] += static_cast<char>('0' + (x + 3 * y) % 75);
        const RZ_Handle src = Picture(rows);
        // side is the destination's size: the 10 source pixels become 5 at half scale and 20 at
        // double.
        struct {
            int32_t scale;
            int32_t mirror;
            int side;
        } cases[] = {{2048, 0, 5}, {8192, 0, 20}, {2048, 1, 5}, {8192, 1, 20}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.scale + c.mirror);
            Clear(fb);
            const int64_t scale[2] = {c.scale, c.scale};
            RZFB_grpSetContext(Ctx(), 11, reinterpret_cast<RZ_Handle>(scale));
            RZFB_grpSetContext(Ctx(), 12, c.mirror);
            // The copy is always 10 × 10 at (2,1); the scale decides how many destination pixels
            // it covers.
            RZFB_grpCopyFrameBuffer(fb, 2, 1, 10, 10, src, 0, 0, Ctx());
            std::string want;
            for (int y = 0; y < 24; ++y) {
                for (int x = 0; x < 24; ++x) {
                    const int i = x - 2, j = y - 1;
                    if (i < 0 || j < 0 || i >= c.side || j >= c.side) {
                        want += '.';
                        continue;
                    }
                    // Half scale reads source pixel 2i and double scale reads i / 2: destination
                    // column i = 5 reads source column 10 at half scale, which is outside, so side
                    // stops at 5.
                    const int sx = c.scale == 2048 ? 2 * i : i / 2, sy = c.scale == 2048 ? 2 * j : j / 2;
                    // Mirroring flips within the whole 10-pixel source, so column sx is read from
                    // 9 − sx.
                    want += rows[static_cast<size_t>(sy)][static_cast<size_t>(c.mirror ? 9 - sx : sx)];
                }
                want += '\n';
            }
            EXPECT_EQ(Letters(fb), want);
        }
        // A scale copy placed left of the clip is cut, not moved: column 7 shows source column 3.
        Clear(fb);
        const int64_t twice[2] = {8192, 8192};
        RZFB_grpSetContext(Ctx(), 11, reinterpret_cast<RZ_Handle>(twice));
        RZFB_grpSetContext(Ctx(), 12, 0);
        // With scale and mirror set back, only the clip acts: column 6, which would also show
        // source column 6 / 2 = 3, is cut.
        SetClip(7, 0, 24, 24);
        RZFB_grpCopyFrameBuffer(fb, 0, 0, 10, 10, src, 0, 0, Ctx());
        EXPECT_EQ(At(6, 0), 0u);
        EXPECT_EQ(At(7, 0), static_cast<uint32_t>(rows[0][3]));
        RZFB_grpDestroyOffScreenFrameBuffer(src);
    }
}

// 'abcd' over 'efgh' goes into the 4 × 2 box at (2,2) with angle 1024, a quarter of the 4096 a
// full turn takes in the tables checked below.
TEST_F(SoftCopy, AQuarterTurnTurnsAboutTheCentreAndATiltCollapsesTheRows) {
    struct {
        int32_t mode;
        std::string want;
    } cases[] = {
        // Mode 2: the source's right edge ends at the bottom, its top row on the right.
        {2, Rows({"........", "...eea..", "...ffb..", "...ggc..", "...hhd..", "........"})},
        // Mode 0 with cos 0: every row lands on the box's middle row, the last one last.
        {0, Rows({"........", "........", "........", "..efgh..", "........", "........"})},
    };
    for (const auto& f : softtest::kFamilies) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.name) + " mode " + std::to_string(c.mode));
            Start(f.format, 8, 6);
            const RZ_Handle src = Picture({"abcd", "efgh"});
            RZFB_grpSetContext(Ctx(), 13, 1024);
            // Entry 14 picks the mode; the table holds the results of modes 2 and 0.
            RZFB_grpSetContext(Ctx(), 14, c.mode);
            RZFB_grpCopyFrameBuffer(fb, 2, 2, 4, 2, src, 0, 0, Ctx());
            EXPECT_EQ(Letters(fb), c.want);
            // An angle of -3072 is the same quarter turn.
            Clear(fb);
            // −3072 + 4096 = 1024, so the angle is taken modulo a full turn.
            RZFB_grpSetContext(Ctx(), 13, -3072);
            RZFB_grpCopyFrameBuffer(fb, 2, 2, 4, 2, src, 0, 0, Ctx());
            EXPECT_EQ(Letters(fb), c.want);
            RZFB_grpDestroyOffScreenFrameBuffer(src);
        }
    }
    // Tables of the turn: 4096 x sin and cos at the quarter points.
    EXPECT_EQ(rzfb::g_sinTable[512], 2896);
    EXPECT_EQ(rzfb::g_sinTable[1024], 4096);
    EXPECT_EQ(rzfb::__Cos12(0), 4096);
    EXPECT_EQ(rzfb::__Cos12(1024), 0);
    EXPECT_EQ(rzfb::__Cos12(2048), -4096);
    // 3072 + 512 is 315°, whose cosine equals that of 45°.
    EXPECT_EQ(rzfb::__Cos12(3072 + 512), 2896);
}

// Builds images from raw blocks in formats 1, 2, 5 and 3, checks the stored 16-bit pixels and
// their colours when drawn, and checks that destroying the images frees every block handed in.
TEST_F(SoftCopy, ImagesFromRawPixelsInEachFormat) {
    for (const auto& f : softtest::kFamilies) {
        SCOPED_TRACE(f.name);
        Start(f.format, 4, 1);
        // Counter::live counts the blocks from Counter::Alloc still alive; getting back to this
        // value shows every block handed in was freed.
        const int live = Counter::live;
        // Format 1: grey bytes, the top five bits in every component.
        void* grey = Counter::Alloc(2);
        static_cast<uint8_t*>(grey)[0] = 0x80;
        static_cast<uint8_t*>(grey)[1] = 0xFF;
        RZ_Handle g = 0;
        ASSERT_EQ(RZFB_grpCreateImageFromMemory(&g, grey, 2, 1, 1), 1);
        const RZ_Handle gfb = RZFB_grpGetImageFrameBuffer(g);
        // The top five bits of 0x80 (10000) fill red and blue; green takes them as its top bits
        // with a low 0 (100000), giving 0x8410.
        EXPECT_EQ(PixelOf(gfb, 0, 0), 0x8410u);
        // In the same way 0xFF gives 0xFFDF, not 0xFFFF, because green's sixth bit stays 0.
        EXPECT_EQ(PixelOf(gfb, 1, 0), 0xFFDFu);
        EXPECT_EQ(RZFB_grpGetImageProperty(g, 4), 2);
        EXPECT_EQ(RZFB_grpGetImageProperty(g, 5), 1);
        EXPECT_EQ(RZFB_grpGetImageProperty(g, 6), 16);
        // Ids 4, 5 and 6 answer 2, 1 and 16, the width, height and depth; the other ids tried
        // answer 0.
        for (RZ_Int id : {1, 2, 3, 7}) EXPECT_EQ(RZFB_grpGetImageProperty(g, id), 0);
        // Format 2: the block is the pixel memory.
        void* direct = Counter::Alloc(4);
        static_cast<uint16_t*>(direct)[0] = 0x07E0;
        static_cast<uint16_t*>(direct)[1] = 0x001F;
        RZ_Handle d = 0;
        ASSERT_EQ(RZFB_grpCreateImageFromMemory(&d, direct, 2, 1, 2), 1);
        // The image's frame buffer points at the block itself, and the block is freed with the
        // image, as the final count shows.
        EXPECT_EQ(RZFB_GRP_GET_FRAME_BUFFER_POINTER(RZFB_grpGetImageFrameBuffer(d)), direct);
        // Format 5: red, green, blue, alpha; alpha 0 becomes the key that copies leave out.
        void* rgba = Counter::Alloc(8);
        const uint8_t px[8] = {255, 0, 0, 255, 1, 2, 3, 0};
        std::memcpy(rgba, px, 8);
        RZ_Handle r = 0;
        ASSERT_EQ(RZFB_grpCreateImageFromMemory(&r, rgba, 2, 1, 5), 1);
        EXPECT_EQ(PixelOf(RZFB_grpGetImageFrameBuffer(r), 0, 0), 0xF800u);
        // Alpha 0 maps to 0xF81F whatever the colour, so the 1, 2, 3 are dropped.
        EXPECT_EQ(PixelOf(RZFB_grpGetImageFrameBuffer(r), 1, 0), 0xF81Fu);

        // Drawn onto the screen in the screen's own colours.
        for (size_t x = 0; x < 4; ++x) Set(fb, x, 0, 'z');
        RZFB_grpDrawImage(fb, 0, 0, 2, 1, g, 0, 0, Ctx());
        RZFB_grpDrawImage(fb, 2, 0, 2, 1, r, 0, 0, Ctx());
        // Drawing converts to the screen's family: five-bit 10000 becomes 0x80 and 11111 becomes
        // 0xF8, so the low bits are lost.
        EXPECT_EQ(At(0, 0), static_cast<uint32_t>(RZFB_grpGetPixelFromRGB(0x80, 0x80, 0x80)));
        EXPECT_EQ(At(1, 0), static_cast<uint32_t>(RZFB_grpGetPixelFromRGB(0xF8, 0xF8, 0xF8)));
        EXPECT_EQ(At(2, 0), static_cast<uint32_t>(RZFB_grpGetPixelFromRGB(0xF8, 0, 0)));
        // The keyed second pixel of r is not drawn, so the 'z' stays.
        EXPECT_EQ(At(3, 0), static_cast<uint32_t>('z'));
        RZFB_grpDrawImage(fb, 0, 0, 2, 1, d, 0, 0, Ctx());
        // Green 0x07E0 has six bits set, which expand to 0xFC.
        EXPECT_EQ(At(0, 0), static_cast<uint32_t>(RZFB_grpGetPixelFromRGB(0, 0xFC, 0)));

        // Another format: 0 and an image of an empty frame buffer, which is destroyed as any.
        RZ_Handle none = 0;
        // Format 3 answers 0 yet still hands back an image of width 0, which draws nothing.
        EXPECT_EQ(RZFB_grpCreateImageFromMemory(&none, Counter::Alloc(4), 1, 1, 3), 0);
        ASSERT_NE(none, 0);
        EXPECT_EQ(RZFB_grpGetImageProperty(none, 4), 0);
        RZFB_grpDrawImage(fb, 0, 0, 1, 1, none, 0, 0, Ctx());
        for (RZ_Handle image : {g, d, r, none}) RZFB_grpDestroyImage(image);
        RZFB_grpDestroyImage(0);
        // All four blocks handed in, format 3's included, were released.
        EXPECT_EQ(Counter::live, live);
    }
}

// A 3 x 2 PNG: red, green, blue over white, black and the key colour.
std::string PngBytes(const testsupport::TempDir& tmp) {
    // Magenta (255, 0, 255) in the second row maps to the key 0xF81F.
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                            255, 255, 255, 255, 0, 0, 0, 255, 255, 0, 255, 255};
    EXPECT_TRUE(host::png_write_rgba(tmp.file("pic.png"), rgba, 3, 2));
    return tmp.read("pic.png");
}

// Both pixel families expect the same 16-bit values, so a decoded image is 16 bits per pixel
// whatever the screen's format.
void ExpectPicture(RZ_Handle image) {
    const RZ_Handle fb = RZFB_grpGetImageFrameBuffer(image);
    ASSERT_EQ(RZFB_GRP_GET_FRAME_BUFFER_WIDTH(fb), 3);
    ASSERT_EQ(RZFB_GRP_GET_FRAME_BUFFER_HEIGHT(fb), 2);
    // 6 bytes per line: 3 pixels of 2 bytes.
    EXPECT_EQ(RZFB_GRP_GET_FRAME_BUFFER_BPL(fb), 6);
    const uint32_t want[6] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0xF81F};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(SoftTest::PixelOf(fb, i % 3, i / 3), want[i]) << i;
}

// Covers images built from a memory block and from files read from the Documents area (source 4)
// and bundle resources (source 1), with the codes each failure answers.
TEST_F(SoftCopy, ImagesFromDataFilesAndResourcesAnswerTheirCodes) {
    testsupport::TempDir tmp;
    ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/app"));
    const std::string png = PngBytes(tmp);
    tmp.write("home/Documents/pic.png", png);
    tmp.write("app/res.png", png);
    // Half a PNG and an empty file both fail to decode and answer 0, not an error code.
    tmp.write("home/Documents/broken.png", png.substr(0, png.size() / 2));
    tmp.write("home/Documents/empty.png", "");
    for (const auto& f : softtest::kFamilies) {
        SCOPED_TRACE(f.name);
        Start(f.format, 4, 4);
        const int live = Counter::live;
        // Data handed to the call belongs to it.
        void* data = Counter::Alloc(static_cast<uint32_t>(png.size()));
        std::memcpy(data, png.data(), png.size());
        RZ_Handle image = 0;
        // Destroying the image brings the live count back, so the data block does not outlive the
        // image.
        ASSERT_EQ(RZFB_grpCreateImage(&image, static_cast<const uint8_t*>(data), 0, static_cast<RZ_Int>(png.size())), 1);
        ExpectPicture(image);
        RZFB_grpDestroyImage(image);
        EXPECT_EQ(Counter::live, live);

        // The table gives −3 for a missing file or resource, −6 for source 2, 0 for data that does
        // not decode, and 1 only for a readable PNG.
        struct {
            const char* name;
            RZ_Int source;
            RZ_Int result;
        } cases[] = {
            {"pic.png", 4, 1},  {"res.png", 1, 1},     {"none.png", 4, -3}, {"none.png", 1, -3},
            {"pic.png", 2, -6}, {"broken.png", 4, 0}, {"empty.png", 4, 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // out starts at 7, so each failing case shows it is reset to 0.
            RZ_Handle out = 7;
            EXPECT_EQ(RZFB_grpCreateImageWithFilename(&out, c.name, 0, 0, c.source), c.result);
            if (c.result == 1) {
                ExpectPicture(out);
                RZFB_grpDestroyImage(out);
            } else {
                EXPECT_EQ(out, 0);
            }
            // No case, failing or not, leaves a block alive.
            EXPECT_EQ(Counter::live, live);
        }
    }
}

}  // namespace
