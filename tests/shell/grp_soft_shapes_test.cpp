// The shape primitives of the software 2D back end, pixel for pixel, in both pixel families.
#include <gtest/gtest.h>

#include <string>

#include "grp_soft_fixture.h"

namespace grp_soft_shapes_test {

namespace {

using softtest::SoftTest;

// Rows of the 16 x 12 test screen from the top; rows not given must stay empty.
std::string Rows(std::initializer_list<const char*> rows) {
    // Builds the expected Art() text. Each given row gets a newline, then blank rows of 16 dots
    // are added until the text holds 12 rows of 17 characters (16 pixels and a newline), which is
    // 204 characters. Rows({}) is therefore the untouched screen. Given rows must be 16 characters
    // wide, or the total will not line up with Art().
    std::string out;
    for (const char* r : rows) out += std::string(r) + "\n";
    while (out.size() < 12 * 17) out += std::string(16, '.') + "\n";
    return out;
}

// The entries run left, top, right, bottom. The clipped cases below show the left and top edges
// are drawn and the right and bottom edges are not: a clip of (2, 2, 6, 6) keeps columns and rows
// 2 to 5.
void SetClip(RZ_GrpContext& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    c.clip[0] = x1;
    c.clip[1] = y1;
    c.clip[2] = x2;
    c.clip[3] = y2;
}

// The label feeds SCOPED_TRACE, and the expected art is compared with the whole screen. draw is a
// plain function pointer, so the lambdas in the table must not capture; they reach the frame
// buffer and context only through their arguments.
struct ShapeCase {
    const char* what;
    void (*draw)(RZ_Handle fb, RZ_GrpContext& c);
    std::string art;
};

// The drawing calls take a context by handle, which here is the context's address cast to
// RZ_Handle, the same way the fixture's Ctx() builds it.
RZ_Handle H(RZ_GrpContext& c) { return reinterpret_cast<RZ_Handle>(&c); }

// Start runs again for every case, so each case gets a zeroed 16 x 12 screen and a freshly
// initialised white context. The clip and offset one case sets therefore do not reach the next
// case. Comparing the full art catches stray pixels anywhere on the screen, not only missing ones.
TEST_F(SoftTest, ShapesWriteExactlyTheirPixels) {
    const ShapeCase cases[] = {
        {"a line to (4, 2)", [](RZ_Handle fb, RZ_GrpContext& c) { RZFB_grpDrawLine(fb, 0, 0, 4, 2, H(c)); },
         Rows({"#...............", ".##.............", "...##..........."})},
        {"a steep line", [](RZ_Handle fb, RZ_GrpContext& c) { RZFB_grpDrawLine(fb, 2, 5, 0, 0, H(c)); },
         Rows({"#...............", "#...............", ".#..............", ".#..............",
               "..#.............", "..#............."})},
        {"a line from a point to itself", [](RZ_Handle fb, RZ_GrpContext& c) { RZFB_grpDrawLine(fb, 3, 1, 3, 1, H(c)); },
         Rows({"................", "...#............"})},
        {"an outline of 4 by 2 covers 5 by 3", [](RZ_Handle fb, RZ_GrpContext& c) { RZFB_grpDrawRect(fb, 1, 1, 4, 2, H(c)); },
         Rows({"................", ".#####..........", ".#...#..........", ".#####.........."})},
        {"an outline of width 0 is one line",
         [](RZ_Handle fb, RZ_GrpContext& c) { RZFB_grpDrawRect(fb, 10, 0, 0, 2, H(c)); },
         Rows({"..........#.....", "..........#.....", "..........#....."})},
        {"an outline of width -1 draws nothing",
         [](RZ_Handle fb, RZ_GrpContext& c) { RZFB_grpDrawRect(fb, 10, 0, -1, 2, H(c)); }, Rows({})},
        {"a fill partly left of the buffer is shortened",
         [](RZ_Handle fb, RZ_GrpContext& c) { RZFB_grpFillRect(fb, -3, 1, 5, 2, H(c)); },
         Rows({"................", "##..............", "##.............."})},
        {"fills wholly outside write nothing",
         [](RZ_Handle fb, RZ_GrpContext& c) {
             // The first three fills lie past the left edge, at x = 16 just past the right edge,
             // and at y = 12 just below the bottom. The fourth has width 0.
             RZFB_grpFillRect(fb, -10, 0, 5, 5, H(c));
             RZFB_grpFillRect(fb, 16, 0, 5, 5, H(c));
             RZFB_grpFillRect(fb, 0, 12, 3, 3, H(c));
             RZFB_grpFillRect(fb, 2, 2, 0, 3, H(c));
         },
         Rows({})},
        {"the square polygon fills rows 1 to 10 and columns 0 to 9",
         [](RZ_Handle fb, RZ_GrpContext& c) {
             // A fill from 0 to 10 covers columns 0 to 9, so the right edge x = 10 is left out.
             // Row 0 is skipped and row 10 is kept, so on the vertical axis the polygon's own
             // edges behave the other way round from the clip's.
             const RZ_Int xs[] = {0, 10, 10, 0}, ys[] = {0, 0, 10, 10};
             RZFB_grpFillPolygon(fb, xs, ys, 4, H(c));
         },
         Rows({"................", "##########......", "##########......", "##########......",
               "##########......", "##########......", "##########......", "##########......",
               "##########......", "##########......", "##########......"})},
        {"a clipped polygon fill keeps the clip's left and top edges, not its right and bottom",
         [](RZ_Handle fb, RZ_GrpContext& c) {
             // Against the square above, the clip leaves columns 2 to 5 and rows 3 to 6, a 4 x 4
             // block. The clip's top row 3 is filled even though the unclipped fill starts at row
             // 1.
             SetClip(c, 2, 3, 6, 7);
             const RZ_Int xs[] = {0, 10, 10, 0}, ys[] = {0, 0, 10, 10};
             RZFB_grpFillPolygon(fb, xs, ys, 4, H(c));
         },
         Rows({"................", "................", "................", "..####..........",
               "..####..........", "..####..........", "..####.........."})},
        {"pixels and lines at the clip's edges",
         [](RZ_Handle fb, RZ_GrpContext& c) {
             // The row-2 line is cut to columns 2 to 5. Of the four pixels, (6, 3) and (2, 6) sit
             // on the excluded right and bottom edges, (1, 4) lies left of the clip, and only (5,
             // 5) is drawn.
             SetClip(c, 2, 2, 6, 6);
             RZFB_grpDrawLine(fb, 0, 2, 15, 2, H(c));
             RZFB_grpPutPixel(fb, 6, 3, H(c));
             RZFB_grpPutPixel(fb, 5, 5, H(c));
             RZFB_grpPutPixel(fb, 2, 6, H(c));
             RZFB_grpPutPixel(fb, 1, 4, H(c));
         },
         Rows({"................", "................", "..####..........", "................",
               "................", ".....#.........."})},
        {"the offset moves every call",
         [](RZ_Handle fb, RZ_GrpContext& c) {
             // The offset (2, 1) is added to every coordinate. The 2 x 2 fill at (0, 0) lands on
             // columns 2 and 3 of rows 1 and 2, and the pixel at (5, 0) lands at (7, 1).
             c.offset[0] = 2;
             c.offset[1] = 1;
             RZFB_grpFillRect(fb, 0, 0, 2, 2, H(c));
             RZFB_grpPutPixel(fb, 5, 0, H(c));
         },
         Rows({"................", "..##...#........", "..##............"})},
        {"a polygon outline closes from the last vertex to the first",
         [](RZ_Handle fb, RZ_GrpContext& c) {
             // Only two edges are implied by the vertex order. The closing edge from (1, 8) back
             // to (1, 1) is what fills column 1 down to row 8.
             const RZ_Int xs[] = {1, 8, 1}, ys[] = {1, 1, 8};
             RZFB_grpDrawPolygon(fb, xs, ys, 3, H(c));
         },
         Rows({"................", ".########.......", ".#.....#........", ".#....#.........",
               ".#...#..........", ".#..#...........", ".#.#............", ".##.............",
               ".#.............."})},
        {"an ellipse box of 10 by 6 covers 11 by 7",
         [](RZ_Handle fb, RZ_GrpContext& c) { RZFB_grpDrawEllipse(fb, 0, 0, 10, 6, H(c)); },
         Rows({"..#######.......", ".##.....##......", "##.......##.....", "#.........#.....",
               "##.......##.....", ".##.....##......", "..#######......."})},
        {"an ellipse box of width 1 draws its centre",
         [](RZ_Handle fb, RZ_GrpContext& c) { RZFB_grpDrawEllipse(fb, 4, 2, 1, 6, H(c)); },
         Rows({"................", "................", "................", "................",
               "................", "....#..........."})},
        {"a filled ellipse of 10 by 6", [](RZ_Handle fb, RZ_GrpContext& c) { RZFB_grpFillEllipse(fb, 0, 0, 10, 6, H(c)); },
         Rows({"..#######.......", ".#########......", "###########.....", "###########.....",
               "###########.....", ".#########......", "..#######......."})},
        {"a circle of radius 5", [](RZ_Handle fb, RZ_GrpContext& c) { RZFB_grpDrawRound(fb, 0, 0, 5, H(c)); },
         Rows({"...#####........", ".###...###......", ".#.......#......", "##.......##.....",
               "#.........#.....", "#.........#.....", "#.........#.....", "##.......##.....",
               ".#.......#......", ".###...###......", "...#####........"})},
        {"a filled circle of radius 5", [](RZ_Handle fb, RZ_GrpContext& c) { RZFB_grpFillRound(fb, 0, 0, 5, H(c)); },
         Rows({"...#####........", ".#########......", ".#########......", "###########.....",
               "###########.....", "###########.....", "###########.....", "###########.....",
               ".#########......", ".#########......", "...#####........"})},
        {"fills of no size write nothing",
         [](RZ_Handle fb, RZ_GrpContext& c) {
             // Each call has a zero side, a zero count, or no vertex arrays. The null arrays with
             // a count of 3 must be turned away before any vertex is read.
             RZFB_grpFillEllipse(fb, 2, 2, 0, 5, H(c));
             RZFB_grpFillRoundRect(fb, 2, 2, 5, 0, 2, 2, H(c));
             RZFB_grpDrawRoundRect(fb, 2, 2, 0, 5, 2, 2, H(c));
             RZFB_grpFillPolygon(fb, nullptr, nullptr, 3, H(c));
             const RZ_Int xs[] = {1};
             RZFB_grpFillPolygon(fb, xs, xs, 0, H(c));
         },
         Rows({})},
    };
    // Families are the outer loop, so every case runs once as 16-bit pixels and once as 32-bit
    // pixels. The expected art is the same for both families.
    for (const auto& f : softtest::kFamilies) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.what);
            Start(f.format, 16, 12);
            c.draw(fb, ctx);
            // Art() marks only pixels equal to the white drawing colour, so a pixel written in any
            // other value shows as '.'.
            EXPECT_EQ(Art(), c.art);
        }
    }
}

// The walk of a line as an error term steps it, every pixel in turn: the reference the back end's
// clipped walk must match pixel for pixel.
std::string WalkedLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t w, int64_t h) {
    // The reference canvas is h rows of w dots, each ending in a newline. It is the same layout
    // Art() produces, so the two strings compare directly.
    std::string art;
    for (int64_t y = 0; y < h; ++y) art += std::string(static_cast<size_t>(w), '.') + "\n";
    // put drops points off the buffer but the walk still passes through them. A line that starts
    // far outside therefore reaches the screen on the same pixels the unclipped walk would. The
    // row stride is w + 1 to skip each newline: (3, 1) on a 16-wide canvas is index 20.
    auto put = [&](int64_t x, int64_t y) {
        if (x >= 0 && x < w && y >= 0 && y < h) art[static_cast<size_t>(y * (w + 1) + x)] = '#';
    };
    // sx and sy are the steps toward the far end, and a zero delta takes the step +1.
    const int64_t dx = x2 - x1, dy = y2 - y1, sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    int64_t x = x1, y = y1;
    put(x, y);
    // adx <= ady makes y the major axis, which covers steep lines and exact diagonals. Each pass
    // moves one row, and moves one column whenever the error term is at least 0. Tracing (2, 5) to
    // (0, 0): e starts at 2·2 − 5 = −1, and the points are (2, 5), (2, 4), (1, 3), (1, 2), (0, 1),
    // (0, 0), as in the steep-line case.
    if (adx <= ady) {
        // This branch is entered with y1 == y2 only when both deltas are 0. The do-while would
        // then step y away from y2 and never meet it again, so the lone start point is returned at
        // once.
        if (y1 == y2) return art;
        int64_t e = 2 * adx - ady;
        do {
            // The test is e >= 0 rather than e > 0, so on an exact half the minor axis steps
            // early. That tie rule decides which of two equally close pixels the back end must
            // pick.
            if (e >= 0) {
                x += sx;
                e -= 2 * ady;
            }
            y += sy;
            e += 2 * adx;
            put(x, y);
        } while (y != y2);
    } else {
        // Tracing (0, 0) to (4, 2): e starts at 0, and the points are (0, 0), (1, 1), (2, 1), (3,
        // 2), (4, 2), matching the first shape case.
        int64_t e = 2 * ady - adx;
        do {
            if (e >= 0) {
                y += sy;
                e -= 2 * adx;
            }
            x += sx;
            e += 2 * ady;
            put(x, y);
        } while (x != x2);
    }
    return art;
}

TEST_F(SoftTest, LinesInAndAcrossTheBufferFollowTheWalk) {
    // A fixed seed and a linear congruential step make the 300 lines per family the same on every
    // run, so a failing line can be reproduced from its trace.
    uint32_t seed = 99;
    auto next = [&seed](int64_t lo, int64_t hi) {
        seed = seed * 1103515245u + 12345u;
        // The lowest 8 bits, which such a generator cycles through quickly, are dropped before the
        // modulo. hi − lo + 1 makes both ends reachable: a span of 400 gives 801 values from −400
        // to 400.
        return lo + static_cast<int64_t>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
    };
    for (const auto& f : softtest::kFamilies) {
        for (int i = 0; i < 300; ++i) {
            // Ends inside and far outside the 16 x 12 buffer, in every direction.
            const int64_t span = i < 100 ? 15 : 400;
            const int64_t x1 = next(-span, span), y1 = next(-span, span), x2 = next(-span, span), y2 = next(-span, span);
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(x1) + "," + std::to_string(y1) + " to " +
                         std::to_string(x2) + "," + std::to_string(y2));
            Start(f.format, 16, 12);
            RZFB_grpDrawLine(fb, x1, y1, x2, y2, Ctx());
            // ASSERT ends the test at the first mismatch, so the trace names one failing line
            // instead of hundreds.
            ASSERT_EQ(Art(), WalkedLine(x1, y1, x2, y2, 16, 12));
        }
    }
}

// All four cases start at (1, 1) with corner sizes 6 and 4. As with DrawRect, a width of 10 and a
// height of 8 cover columns 1 to 11 and rows 1 to 9. The expected art fixes every pixel the back
// end produces for odd and even sizes, in both families.
TEST_F(SoftTest, RoundedRectanglesOfOddAndEvenSizes) {
    struct {
        const char* what;
        bool fill;
        RZ_Int w, h;
        std::string art;
    } cases[] = {
        {"even outline", false, 10, 8, Rows({"................", "...#######......", ".##.......##....", ".#.........#....",
               ".#.........#....", ".#.........#....", ".#.........#....", ".#.........#....",
               ".##.......##....", "...#######......"})},
        {"odd outline", false, 9, 7, Rows({"................", "...#####........", ".##.....##......", ".#........#.....",
               ".#........#.....", ".#.......##.....", ".##.....###.....", "...#..##........",
               "....####........"})},
        {"even fill", true, 10, 8, Rows({"................", "...#######......", ".###########....", ".###########....",
               ".###########....", ".###########....", ".###########....", ".###########....",
               ".###########....", "...#######......"})},
        {"odd fill", true, 9, 7, Rows({"................", "...#####........", ".#########......", ".##########.....",
               ".##########.....", ".##########.....", ".##########.....", "...#####........",
               "....####........"})},
    };
    for (const auto& f : softtest::kFamilies) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.what);
            Start(f.format, 16, 12);
            if (c.fill)
                RZFB_grpFillRoundRect(fb, 1, 1, c.w, c.h, 6, 4, Ctx());
            else
                RZFB_grpDrawRoundRect(fb, 1, 1, c.w, c.h, 6, 4, Ctx());
            EXPECT_EQ(Art(), c.art);
        }
    }
}

// The radius-5 circle at (0, 0) has its box from 0 to 10, so its centre is (5, 5). Mirroring a
// pixel is x → 10 − x, y → 10 − y, and swapping x with y for the diagonal.
TEST_F(SoftTest, TheCircleIsSymmetricAboutItsCentre) {
    for (const auto& f : softtest::kFamilies) {
        SCOPED_TRACE(f.name);
        Start(f.format, 16, 12);
        RZFB_grpDrawRound(fb, 0, 0, 5, Ctx());
        // The minimums start high and the maximums start at −1, so the first lit pixel sets all
        // four. If nothing is drawn, the bounds checks at the end fail.
        int minX = 99, maxX = -1, minY = 99, maxY = -1;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool on = At(x, y) == static_cast<uint32_t>(white);
                if (!on) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
                EXPECT_EQ(At(10 - x, y), static_cast<uint32_t>(white)) << x << "," << y;
                EXPECT_EQ(At(x, 10 - y), static_cast<uint32_t>(white)) << x << "," << y;
                EXPECT_EQ(At(y, x), static_cast<uint32_t>(white)) << x << "," << y;
            }
        }
        // A diameter of 2·5 + 1 = 11 pixels means the lit pixels must reach exactly 0 and 10 on
        // both axes.
        EXPECT_EQ(minX, 0);
        EXPECT_EQ(maxX, 10);
        EXPECT_EQ(minY, 0);
        EXPECT_EQ(maxY, 10);
    }
}

TEST_F(SoftTest, BlendedShapesWriteEachPixelOnceAndOutlinesTwiceAtSharedEnds) {
    // Black blended toward white at param1 128 once is 0x7BCF; twice it is 0xBDD7.
    Start(RZFB_FORMAT_000565, 16, 12);
    // Id 4 sets the alpha and param1 to 128, so each write blends and a pixel written twice comes
    // out brighter than one written once.
    RZFB_grpSetContext(Ctx(), 4, 128);
    RZFB_grpDrawRect(fb, 1, 1, 4, 2, Ctx());
    // In an outline each vertex ends one edge and starts the next, so (8, 1) and (12, 5) are
    // written twice, while (10, 1) in the middle of an edge is written once.
    const RZ_Int xs[] = {8, 12, 12}, ys[] = {1, 1, 5};
    RZFB_grpDrawPolygon(fb, xs, ys, 3, Ctx());
    // A fill covers exactly w by h, here columns 1 to 4 of rows 6 and 7, so (4, 7) is its last
    // pixel.
    RZFB_grpFillRect(fb, 1, 6, 4, 2, Ctx());
    EXPECT_EQ(At(1, 1), 0x7BCFu);   // corners of a rectangle are written once
    EXPECT_EQ(At(5, 3), 0x7BCFu);
    EXPECT_EQ(At(8, 1), 0xBDD7u);   // polygon vertices twice
    EXPECT_EQ(At(12, 5), 0xBDD7u);
    EXPECT_EQ(At(10, 1), 0x7BCFu);
    EXPECT_EQ(At(4, 7), 0x7BCFu);
}

}  // namespace

}  // namespace grp_soft_shapes_test
