// The font generator that the bundle builder runs: layout and where the ink may lie.
#include <gtest/gtest.h>

#include "fontgen.h"
#include "grp_fixture.h"
#include "support/temp_dir.h"

namespace {

// Each glyph is 12 row bytes with column 0 in the high bit, and a clear bit is ink, so a 0xFF row
// is blank.
bool ink(const uint8_t* glyph, int row, int col) { return ((glyph[row] >> (7 - col)) & 1) == 0; }

// Counts ink over all 12 x 8 cells, so the result runs from 0 for a blank glyph to 96 for an
// all-zero glyph.
int ink_count(const uint8_t* glyph) {
    int n = 0;
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 8; ++c) n += ink(glyph, r, c);
    return n;
}

}  // namespace

TEST(FontGen, EveryGlyphHasInkWhereTheRendererDrawsIt) {
    const std::vector<uint8_t>& f = grptest::generated_font();
    // 3960 bytes is 330 glyphs of 12 bytes: the 236 glyphs of the first blocks, then 94 printable
    // ASCII characters.
    ASSERT_EQ(f.size(), 3960u);
    for (int i = 0; i < 95 + 63 + 27 + 51; ++i) EXPECT_GT(ink_count(&f[static_cast<size_t>(i) * 12]), 2) << "glyph " << i;
    for (int ch = 33; ch <= 126; ++ch) {
        // The ASCII block starts at 236 * 12 = 2832 with code 33 first, so code 126 ends at 2832 +
        // 94 * 12 = 3960, the end of the font.
        const uint8_t* g = &f[2832 + static_cast<size_t>(ch - 33) * 12];
        EXPECT_GT(ink_count(g), 0) << ch;
        // ASCII is drawn from rows 1..10 and columns 0..4 only.
        for (int r = 0; r < 12; ++r) {
            for (int c = 0; c < 8; ++c) {
                if (r == 0 || r == 11 || c > 4) {
                    EXPECT_FALSE(ink(g, r, c)) << "char " << ch << " row " << r << " col " << c;
                }
            }
        }
    }
    // Finals sit below the initials and vowels of a syllable with a final.
    for (int fi = 0; fi < 27; ++fi)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) EXPECT_FALSE(ink(&f[1896 + static_cast<size_t>(fi) * 12], r, c)) << fi;
}

TEST(FontGen, WritesTheFileAndReportsAMissingFace) {
    testsupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(fontgen::write_font(dir.file("font.fnt"), &error)) << error;
    std::string bytes = dir.read("font.fnt");
    const std::vector<uint8_t>& f = grptest::generated_font();
    EXPECT_EQ(bytes, std::string(f.begin(), f.end()));

    std::vector<uint8_t> out;
    EXPECT_FALSE(fontgen::build_font(out, &error, dir.file("no-such-face.ttf")));
    EXPECT_NE(error.find("no-such-face.ttf"), std::string::npos);
    EXPECT_FALSE(fontgen::write_font(dir.file("missing/dir/font.fnt"), &error));
}
