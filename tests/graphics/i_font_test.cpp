// The bitmap font: the KS X 1001 to Johab table, Hangul composition from the glyph sets, ASCII
// glyphs, widths, and a missing or short font file.
#include <iconv.h>

#include <cstring>
#include <memory>
#include <set>

#include "engine/i_file.h"
#include "engine/i_mem.h"
#include "host/host_paths.h"
#include "grp_fixture.h"
#include "support/temp_dir.h"

namespace i_font_test {

using namespace grptest;

namespace {

// A font whose glyphs say where they came from once composed:
//   initial (set s, consonant c): row 0 = ~(c + 1), row 1 = ~(s + 1)
//   medial (block b, vowel v):    row 4 = ~(v + 1), row 5 = ~(b + 1)
//   final f (1..27):              row 9 = ~f
//   compatibility jamo k:         row 2 = ~(k + 1)
//   ASCII (index i = ch - 33):    rows 1 and 2 carry i in columns 0..4; rows 0 and 11 and
//                                 columns 5..7 are full of ink that must never be drawn
std::vector<uint8_t> tagged_font() {
    std::vector<uint8_t> f(FONT_FILE_SIZE, 0xFF);
    auto glyph = [&](size_t off) { return f.data() + off; };
    for (int s = 0; s < 5; ++s)
        for (int c = 0; c < 19; ++c) {
            uint8_t* g = glyph(static_cast<size_t>(s * 228 + c * 12));
            g[0] = static_cast<uint8_t>(~(c + 1));
            g[1] = static_cast<uint8_t>(~(s + 1));
        }
    for (int b = 0; b < 3; ++b)
        for (int v = 0; v < 21; ++v) {
            uint8_t* g = glyph(static_cast<size_t>(1140 + b * 252 + v * 12));
            g[4] = static_cast<uint8_t>(~(v + 1));
            g[5] = static_cast<uint8_t>(~(b + 1));
        }
    for (int fi = 1; fi <= 27; ++fi) glyph(static_cast<size_t>(1896 + (fi - 1) * 12))[9] = static_cast<uint8_t>(~fi);
    for (int k = 0; k < 51; ++k) glyph(static_cast<size_t>(2220 + k * 12))[2] = static_cast<uint8_t>(~(k + 1));
    for (int i = 0; i < 94; ++i) {
        uint8_t* g = glyph(static_cast<size_t>(2832 + i * 12));
        for (int r = 0; r < 12; ++r) g[r] = 0xF8;  // columns 5..7 inked
        g[0] = g[11] = 0x00;
        g[1] = static_cast<uint8_t>(~((i & 0x1F) << 3));
        g[2] = static_cast<uint8_t>(~(((i >> 5) & 0x1F) << 3));
    }
    return f;
}

class Font : public GrpScreen {
protected:
    void SetUp() override {
        GrpScreen::SetUp();
        GRP_nColor = 0xFFFF;
        tagged_ = tagged_font();
        FONT_pFontData = tagged_.data();
        FONT_nFontSize = static_cast<uint32_t>(tagged_.size());
    }
    // Draws one two-byte character at (100, 50) and reads the 12 x 8 cell back as glyph rows.
    std::vector<uint8_t> han(uint16_t code) {
        fill_all(0);
        GRP_PutHanChar(100, 50, code);
        std::vector<uint8_t> rows(12, 0xFF);
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 8; ++c)
                if (px(100 + c, 50 + r) == 0xFFFF) rows[r] = static_cast<uint8_t>(rows[r] & ~(0x80 >> c));
        EXPECT_EQ(count(0xFFFF), inked(rows)) << "pixels outside the cell";
        return rows;
    }
    static int inked(const std::vector<uint8_t>& rows) {
        int n = 0;
        for (uint8_t b : rows)
            for (int c = 0; c < 8; ++c) n += ((b >> c) & 1) == 0;
        return n;
    }
    static uint16_t code_of(const std::string& utf8) {
        std::string k = euckr(utf8);
        EXPECT_EQ(k.size(), 2u) << utf8;
        return static_cast<uint16_t>((static_cast<uint8_t>(k[0]) << 8) | static_cast<uint8_t>(k[1]));
    }
    std::vector<uint8_t> tagged_;
};

std::vector<uint8_t> blank() { return std::vector<uint8_t>(12, 0xFF); }

TEST(FontTable, KsToJohabEqualsTheStandardMapping) {
    iconv_t cd = iconv_open("JOHAB", "EUC-KR");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int k = 0; k < FONT_KS_COUNT; ++k) {
        char in[2] = {static_cast<char>(0xB0 + k / 94), static_cast<char>(0xA1 + k % 94)};
        unsigned char out[4] = {};
        char* ip = in;
        char* op = reinterpret_cast<char*>(out);
        size_t il = 2, ol = sizeof out;
        ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1)) << k;
        ASSERT_EQ(FONT_nKSTable[k], (out[0] << 8) | out[1]) << "entry " << k;
    }
    iconv_close(cd);

    EXPECT_EQ(FONT_ConvertKSToJohab(0xB0A1), 0x8861);  // the first syllable
    EXPECT_EQ(FONT_ConvertKSToJohab(0xC8FE), 0xD3B7);  // the last
    for (uint16_t outside : {0xB0A0, 0xAFFE, 0xC8FF, 0xC900, 0xA4A1, 0x0000, 0xFFFF, 0xB200, 0xC800, 0xB1A0, 0xB0FF})
        EXPECT_EQ(FONT_ConvertKSToJohab(outside), 0) << std::hex << outside;
}

TEST_F(Font, SyllablesComposeFromTheRightGlyphSets) {
    struct Case {
        const char* syllable;
        int cho, set, vowel, block, final;
        bool lowered;
    };
    const Case cases[] = {
        {"가", 0, 0, 0, 0, 0, false},
        {"각", 0, 0, 0, 1, 1, false},   // with a final: the second medial block
        {"랑", 5, 0, 0, 2, 21, false},  // after initial 5: the third block
        {"탕", 16, 0, 0, 2, 21, false}, // after initial 16: the third block
        {"탁", 16, 0, 0, 2, 1, false},
        {"개", 0, 1, 1, 0, 0, false},
        {"고", 0, 2, 8, 0, 0, false},
        {"곡", 0, 2, 8, 1, 1, false},   // vowel 8 is never lowered
        {"과", 0, 3, 9, 0, 0, false},
        {"괘", 0, 4, 10, 0, 0, false},
        {"국", 0, 2, 13, 1, 1, true},   // u over a final of set 0 sits one row lower
        {"굴", 0, 2, 13, 1, 8, false},  // ... but not over final 8
        {"균", 0, 2, 17, 1, 4, true},
        {"극", 0, 2, 18, 1, 1, true},
        {"흙", 18, 2, 18, 1, 9, false},
        {"힝", 18, 0, 20, 1, 21, false},   // the last syllable of the set
        {"긔", 0, 0, 19, 0, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> expect = blank();
        expect[0] = static_cast<uint8_t>(~(c.cho + 1));
        expect[1] = static_cast<uint8_t>(~(c.set + 1));
        int shift = c.lowered ? 1 : 0;
        expect[4 + shift] = static_cast<uint8_t>(~(c.vowel + 1));
        expect[5 + shift] = static_cast<uint8_t>(~(c.block + 1));
        if (c.final > 0) expect[9] = static_cast<uint8_t>(~c.final);
        EXPECT_EQ(han(code_of(c.syllable)), expect) << c.syllable;
    }
}

// Every syllable of the set composes the initial, vowel and final that Unicode names for it.
TEST_F(Font, EverySyllableComposesItsOwnJamo) {
    const int sets[21] = {0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 4, 3, 2, 2, 3, 4, 3, 2, 2, 0, 0};
    const int lowerFinal[27] = {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0};
    iconv_t cd = iconv_open("UTF-32LE", "EUC-KR");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    fill_all(0);
    for (int k = 0; k < FONT_KS_COUNT; ++k) {
        uint16_t code = static_cast<uint16_t>(((0xB0 + k / 94) << 8) | (0xA1 + k % 94));
        char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        uint32_t cp = 0;
        char* ip = in;
        char* op = reinterpret_cast<char*>(&cp);
        size_t il = 2, ol = 4;
        ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1));
        int index = static_cast<int>(cp) - 0xAC00;
        ASSERT_GE(index, 0);
        int cho = index / 588, vowel = (index % 588) / 28, fin = index % 28;
        std::vector<uint8_t> expect = blank();
        expect[0] = static_cast<uint8_t>(~(cho + 1));
        expect[1] = static_cast<uint8_t>(~(sets[vowel] + 1));
        int block = fin == 0 ? 0 : ((cho == 5 || cho == 16) ? 2 : 1);
        int shift = (fin > 0 && lowerFinal[fin - 1] && (vowel == 13 || vowel == 17 || vowel == 18)) ? 1 : 0;
        expect[4 + shift] = static_cast<uint8_t>(~(vowel + 1));
        expect[5 + shift] = static_cast<uint8_t>(~(block + 1));
        if (fin > 0) expect[9] = static_cast<uint8_t>(~fin);

        GRP_PutHanChar(100, 50, code);
        std::vector<uint8_t> rows(12, 0xFF);
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 8; ++c)
                if (px(100 + c, 50 + r) == 0xFFFF) rows[r] = static_cast<uint8_t>(rows[r] & ~(0x80 >> c));
        ASSERT_EQ(rows, expect) << "syllable " << std::hex << code;
        GRP_nColor = 0;
        GRP_FillRect(100, 50, 8, 12);
        GRP_nColor = 0xFFFF;
    }
    iconv_close(cd);
}

TEST_F(Font, InitialGlyphSetFollowsTheVowel) {
    const int sets[21] = {0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 4, 3, 2, 2, 3, 4, 3, 2, 2, 0, 0};
    for (int v = 0; v < 21; ++v) {
        // The syllable of initial 0 and vowel v with no final: U+AC00 + v * 28.
        char32_t cp = 0xAC00 + static_cast<char32_t>(v) * 28;
        std::string utf8 = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                            static_cast<char>(0x80 | (cp & 0x3F))};
        std::vector<uint8_t> g = han(code_of(utf8));
        EXPECT_EQ(g[1], static_cast<uint8_t>(~(sets[v] + 1))) << "vowel " << v;
        EXPECT_EQ(g[4], static_cast<uint8_t>(~(v + 1))) << "vowel " << v;
    }
}

TEST_F(Font, JamoDotsAndCodesWithoutAGlyph) {
    std::vector<uint8_t> first(tagged_.begin() + 2220, tagged_.begin() + 2232);
    EXPECT_EQ(han(0xA4A1), first);
    std::vector<uint8_t> last(tagged_.begin() + 2220 + 50 * 12, tagged_.begin() + 2220 + 51 * 12);
    EXPECT_EQ(han(0xA4D3), last);

    std::vector<uint8_t> dot = blank(), dots = blank();
    dot[4] = dot[5] = 0xE7;
    dots[4] = dots[5] = 0x93;
    EXPECT_EQ(han(0xA1A4), dot);
    EXPECT_EQ(han(0xA1A5), dots);

    // Second bytes outside 0xA1..0xFE are no KS X 1001 syllable, whatever the lead byte.
    for (uint16_t none : {0xA4D4, 0xA4A0, 0xA1A3, 0xB0A0, 0xB100, 0xB200, 0xC800, 0xC8A0, 0xB0FF, 0xC900, 0x8000, 0xFFFF})
        EXPECT_EQ(han(none), blank()) << std::hex << none;
}

TEST_F(Font, AsciiGlyphsUseFiveColumnsOfTenRows) {
    for (int ch = 33; ch <= 126; ++ch) {
        fill_all(0);
        GRP_PutAsciiChar(20, 30, static_cast<uint8_t>(ch));
        int i = ch - 33;
        std::set<std::pair<int, int>> expect;
        for (int k = 0; k < 5; ++k) {
            if ((i >> (4 - k)) & 1) expect.insert({20 + k, 30});
            if ((i >> (9 - k)) & 1) expect.insert({20 + k, 31});
        }
        auto found = where(0xFFFF);
        std::set<std::pair<int, int>> got(found.begin(), found.end());
        ASSERT_EQ(got, expect) << "char " << ch;
    }
    fill_all(0);
    for (int ch : {0, 10, 31, 32, 127, 128, 255}) GRP_PutAsciiChar(20, 30, static_cast<uint8_t>(ch));
    EXPECT_EQ(count(0xFFFF), 0);
}

TEST_F(Font, Widths) {
    EXPECT_EQ(FONT_GetStringWidth(""), 0);
    EXPECT_EQ(FONT_GetStringWidth(" "), 4);
    EXPECT_EQ(FONT_GetStringWidth("OK"), 11);
    EXPECT_EQ(FONT_GetStringWidth("AB "), 16);
    EXPECT_EQ(FONT_GetStringWidth("AB C"), 21);
    EXPECT_EQ(FONT_GetStringWidth(euckr("가").c_str()), 11);  // counted byte by byte
    EXPECT_EQ(FONT_GetStringWidth(euckr("가 나").c_str()), 27);
    EXPECT_EQ(FONT_GetSubStringWidth("HELLO", 1, 3), 17);
    EXPECT_EQ(FONT_GetSubStringWidth("HELLO", 3, 100), 11);
    EXPECT_EQ(FONT_GetSubStringWidth("HELLO", 5, 1), 0);
    EXPECT_EQ(FONT_GetSubStringWidth("HELLO", 0xFFFFFFFFu, 0xFFFFFFFFu), 0);
    EXPECT_EQ(FONT_GetSubStringWidth("A B", 1, 1), 4);
}

// A lead byte at the end of a string pairs with the terminating zero: it draws nothing, reads
// nothing past the string, and the pen still moves on by 9.
TEST_F(Font, FinalLeadByteDrawsNothing) {
    for (const char* text : {"A\xB1", "A\xB0", "A\xB2", "A\xBD", "A\xC8", "A\xA4", "A\xA1", "A\xFF"}) {
        size_t n = std::strlen(text);
        std::unique_ptr<char[]> exact(new char[n + 1]);
        std::memcpy(exact.get(), text, n + 1);
        fill_all(0);
        GRP_DrawString(exact.get(), 10, 10, 0);
        int withLead = count(0xFFFF);
        fill_all(0);
        GRP_DrawString("A", 10, 10, 0);
        EXPECT_EQ(withLead, count(0xFFFF)) << std::hex << static_cast<int>(static_cast<uint8_t>(text[1]));
        EXPECT_EQ(FONT_GetStringWidth(exact.get()), 11);
    }
    // The pen after a two-byte code that draws nothing.
    fill_all(0);
    GRP_DrawString("\xA4\xD4" "A", 10, 10, 0);
    std::vector<uint16_t> drawn(pixels(), pixels() + 384 * 256);
    fill_all(0);
    GRP_PutAsciiChar(19, 10, 'A');
    EXPECT_EQ(std::vector<uint16_t>(pixels(), pixels() + 384 * 256), drawn);
}

// Without a complete font file nothing is drawn, and nothing is read past the data.
TEST_F(Font, MissingOrShortFontDrawsNothing) {
    std::string text = "Hello " + euckr("한글") + "\xA1\xA4\xA4\xA1";
    FONT_pFontData = nullptr;
    FONT_nFontSize = 0;
    GRP_DrawString(text.c_str(), 5, 5, 0);
    GRP_PutHanChar(5, 30, 0xA1A4);
    EXPECT_EQ(count(0xFFFF), 0);

    for (uint32_t size : {0u, 12u, 2832u, static_cast<uint32_t>(FONT_FILE_SIZE - 1)}) {
        std::unique_ptr<uint8_t[]> shortFont(new uint8_t[size + 1]);
        std::memset(shortFont.get(), 0, size + 1);  // all ink
        FONT_pFontData = shortFont.get();
        FONT_nFontSize = size;
        GRP_DrawString(text.c_str(), 5, 5, 0);
        GRP_DrawString("~~~", 5, 40, 0);
        EXPECT_EQ(count(0xFFFF), 0) << size;
    }
    FONT_pFontData = nullptr;
    FONT_nFontSize = 0;
    EXPECT_EQ(FONT_GetStringWidth("OK"), 11);  // measuring needs no font
}

// FONT_Load through the file layer and the pool: these run once both are in place.
class FontLoad : public GrpScreen {
protected:
    void SetUp() override {
        GrpScreen::SetUp();
        ASSERT_TRUE(host::paths_init(dir_.path(), dir_.file("bundle")));
        if (!pool_ready()) return;
        dir_.write("bundle/probe.bin", "probe");
        void* block = nullptr;
        uint32_t size = 0;
        if (RES_LoadToPool("probe.bin", &block, &size) != 0 || block == nullptr) {
            ready_ = false;
            return;
        }
        MEM_Free(block);
        ready_ = true;
    }
    void TearDown() override {
        host::paths_reset();
        GrpScreen::TearDown();
    }
    testsupport::TempDir dir_;
    bool ready_ = false;
};

TEST_F(FontLoad, LoadsACompleteFontAndRefusesAShortOne) {
    if (!ready_) GTEST_SKIP() << "needs the engine pool and the file layer";
    const std::vector<uint8_t>& font = generated_font();
    dir_.write("bundle/font.fnt", std::string(font.begin(), font.end()));
    EXPECT_EQ(FONT_Load(), 1);
    ASSERT_NE(FONT_pFontData, nullptr);
    EXPECT_EQ(FONT_nFontSize, FONT_FILE_SIZE);
    EXPECT_EQ(std::memcmp(FONT_pFontData, font.data(), FONT_FILE_SIZE), 0);
    GRP_nColor = 0xFFFF;
    GRP_DrawString("OK", 5, 5, 0);
    EXPECT_GT(count(0xFFFF), 0);

    // A byte short or a byte more: not the glyph layout, so no font and nothing drawn.
    for (const std::string& damaged : {std::string(font.begin(), font.end() - 1), std::string(font.begin(), font.end()) + "x"}) {
        SCOPED_TRACE(damaged.size());
        dir_.write("bundle/font.fnt", damaged);
        EXPECT_EQ(FONT_Load(), 0);
        EXPECT_EQ(FONT_pFontData, nullptr);
        fill_all(0);
        GRP_DrawString("OK", 5, 5, 0);
        EXPECT_EQ(count(0xFFFF), 0);
    }
}

TEST_F(FontLoad, MissingFontFails) {
    if (!ready_) GTEST_SKIP() << "needs the engine pool and the file layer";
    EXPECT_EQ(FONT_Load(), 0);
    EXPECT_EQ(FONT_pFontData, nullptr);
}

}  // namespace

}  // namespace i_font_test
