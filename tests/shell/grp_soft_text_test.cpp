// Text of the software 2D back end: advances and widths, the cells each kind of character draws
// from the glyph sheet, the KS X 1001 to Johab conversion against the C library's, and the sheet
// against the font generator that made it.
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <vector>

#include "fontgen.h"
#include "grp_soft_fixture.h"

namespace {

using softtest::SoftTest;

struct Cell {
    int64_t dx;       // from the pen's start
    int64_t sx, sy;   // on the sheet
};

bool SheetBit(int64_t x, int64_t y) {
    const int64_t i = y * rzfb::kGlyphSheetWidth + x;
    return (rzfb::bitmap[i / 8] >> (7 - i % 8)) & 1;
}

// The picture of a w x h frame buffer on which the cells are drawn with their tops at row top.
std::string CellsArt(int64_t w, int64_t h, int64_t left, int64_t top, const std::vector<Cell>& cells) {
    std::string art;
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x) {
            bool ink = false;
            for (const Cell& c : cells) {
                const int64_t cx = x - left - c.dx, cy = y - top;
                if (cx >= 0 && cx < 8 && cy >= 0 && cy < 12) ink |= SheetBit(c.sx + cx, c.sy + cy);
            }
            art += ink ? '#' : '.';
        }
        art += '\n';
    }
    return art;
}

TEST_F(SoftTest, WidthsSumTheAdvancesLessOne) {
    struct {
        const char* text;
        RZ_Int length;
        RZ_Int width;
    } cases[] = {
        {"AB", 2, 11},
        {" ", 1, 4},
        {"\xB0\xA1", 2, 9},                   // one syllable
        {"", 0, -1},
        {"", -1, -1},                         // all ones: up to the terminating zero
        {"AB \xB0\xA1", -1, 6 + 6 + 5 + 10 - 1},
        {"AB", 0xFFFFFFFF, 11},
        {"x", -5, -1},
        {"\x01\x7F", 2, 17},                  // control bytes advance 9
        {"A\xB0\xA1", 2, 15},                 // a lead byte at the end counts one character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RZFB_grpGetStringWidth(1, c.text, c.length), c.width);
    }
    EXPECT_EQ(RZFB_grpGetFontHeight(1), 12);
    EXPECT_EQ(RZFB_grpGetFont(0, 0, 0), 1);
}

TEST_F(SoftTest, EachKindOfCharacterDrawsItsCellsFromTheSheet) {
    struct {
        const char* what;
        std::string text;
        std::vector<Cell> cells;
    } cases[] = {
        {"syllable 0xB0A1: initial 2, medial 3, no final", "\xB0\xA1", {{0, 0, 0}, {0, 0, 60}}},
        {"syllable 0xB0A2: final 2", "\xB0\xA2", {{0, 0, 36}, {0, 0, 84}, {0, 0, 96}}},
        {"ASCII in each row of cells", "!A~", {{0, 0, 132}, {6, 40, 144}, {12, 96, 168}}},
        {"a space and a control byte advance", "a \x01" "b", {{0, 8 * ('a' - 87), 156}, {6 + 5 + 9, 8 * ('b' - 87), 156}}},
        {"compatibility jamo", "\xA4\xA1\xA4\xBA\xA4\xBB\xA4\xD3", {{0, 0, 108}, {10, 200, 108}, {20, 0, 120}, {30, 192, 120}}},
        {"the four symbols", "\xA1\xE3\xA1\xE5\xA2\xB8\xA2\xBA", {{0, 0, 180}, {10, 8, 180}, {20, 16, 180}, {30, 24, 180}}},
        {"a code without a glyph", "\xC9\xA1" "A", {{0, 32, 180}, {10, 40, 144}}},
        {"a lead byte at the end", "A\xB0", {{0, 40, 144}, {6, 32, 180}}},
    };
    for (const auto& f : softtest::kFamilies) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.what);
            Start(f.format, 48, 15);
            RZFB_grpDrawString(fb, 2, 14, c.text.data(), static_cast<RZ_Int>(c.text.size()), Ctx());
            const std::string want = CellsArt(48, 15, 2, 2, c.cells);
            EXPECT_NE(want.find('#'), std::string::npos);
            EXPECT_EQ(Art(), want);
        }
    }
    // The offset moves the text; lengths below 1 draw nothing.
    Start(RZFB_FORMAT_000565, 48, 15);
    const int64_t offset[2] = {3, 1};
    RZFB_grpSetContext(Ctx(), 10, reinterpret_cast<RZ_Handle>(offset));
    RZFB_grpDrawString(fb, -1, 13, "A", -1, Ctx());
    RZFB_grpDrawString(fb, -1, 13, "A", 0, Ctx());
    EXPECT_EQ(Art().find('#'), std::string::npos);
    RZFB_grpDrawString(fb, -1, 13, "A", 1, Ctx());
    EXPECT_EQ(Art(), CellsArt(48, 15, 2, 2, {{0, 40, 144}}));
}

TEST(SoftText, TheInitialsRowFollowsTheVowelAndTheFinal) {
    struct {
        int32_t medial, final, row;
    } cases[] = {
        {3, 1, 0},    // a vertical stroke, no final
        {4, 1, 12},   // a double vertical stroke
        {13, 1, 24},  // a horizontal stroke
        {13, 2, 24},
        {3, 2, 36},   // a vertical stroke before a final
        {14, 1, 36},  // both strokes
        {4, 5, 48},   // a double stroke before a final
        {15, 1, 48},
        {3, 18, 0},   // 18, 30 and 31 are no final
        {3, 30, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GrpFonts_GetFirstSrcY(c.medial, c.final), c.row) << c.medial << " " << c.final;
}

// Converts one EUC-KR character to JOHAB with the C library: the code, or 0.
uint32_t Iconv(iconv_t cd, uint32_t code) {
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 255)};
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = 2, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || op - out != 2) return 0;
    return static_cast<uint32_t>(static_cast<uint8_t>(out[0])) << 8 | static_cast<uint8_t>(out[1]);
}

TEST(SoftText, SymbolHangulAndHanjaCodesConvertAsTheCLibraryDoes) {
    iconv_t cd = iconv_open("JOHAB", "EUC-KR");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int compared = 0;
    // Row 0xA4, the jamo, is left out: the C library puts them among the syllables, while text
    // draws them from cells of their own and the symbols' arithmetic places the row with theirs.
    for (uint32_t lead = 0xA1; lead <= 0xFE; ++lead) {
        if (lead == 0xA4) continue;
        for (uint32_t trail = 0xA1; trail <= 0xFE; ++trail) {
            const uint32_t want = Iconv(cd, lead << 8 | trail);
            if (want == 0) continue;
            ++compared;
            ASSERT_EQ(_ConvertFonts_KS2KSSM(lead << 8 | trail), want) << std::hex << (lead << 8 | trail);
        }
    }
    iconv_close(cd);
    EXPECT_GT(compared, 8000);   // the symbols, 2350 syllables and 4888 Hanja
    // Rows 0xAD and 0xAE, which the C library leaves unassigned, and trails outside 0xA1 to 0xFE.
    struct {
        uint32_t code, johab;
    } cases[] = {
        {0xADA1, 0xD480}, {0xADFE, 0xD4DD}, {0xAEA1, 0xD4DE}, {0xAEC1, 0xD4FE}, {0xAEC2, 0xD4FF},
        {0xAEC3, 0},      {0xB0A0, 0},      {0xB0FF, 0},      {0xA1A0, 0},      {0xC9A1, 0},
        {0xFEA1, 0},      {0x80A1, 0},      {0xB0A1, 0x8861}, {0xC8FE, 0xD3B7}, {0xA4A1, 0xDAA1},
    };
    for (const auto& c : cases) EXPECT_EQ(_ConvertFonts_KS2KSSM(c.code), c.johab) << std::hex << c.code;
}

TEST(SoftText, TheCompiledSheetIsTheOneTheFontToolMakes) {
    std::vector<uint8_t> sheet;
    std::string error;
    ASSERT_TRUE(fontgen::build_sheet(sheet, &error)) << error;
    ASSERT_EQ(sheet.size(), sizeof rzfb::bitmap);
    EXPECT_EQ(std::vector<uint8_t>(rzfb::bitmap, rzfb::bitmap + sizeof rzfb::bitmap), sheet);
}

}  // namespace
