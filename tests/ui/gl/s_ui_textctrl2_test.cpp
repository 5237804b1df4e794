// The rich-text control: texts laid out into display units, lines and pages; colour holding;
// English word wrap against per-character breaks; drawing with typing and page turns; the pool;
// the limits and the walk over broken UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/s_ui_desc.h"
#include "support/ui_fixture.h"

namespace {

using glrec::Draw;
using uitest::QuadOf;

const uint32_t kDefault = 0xFFFF;  // white, the default text colour

// A unit as the tests write it: colour by letter, '-' the default colour.
struct U {
    int off, len;
    char color;
    int kind, line;
    bool operator==(const U&) const = default;
};

std::ostream& operator<<(std::ostream& o, const U& u) {
    return o << "{" << u.off << "," << u.len << ",'" << u.color << "'," << u.kind << "," << u.line << "}";
}

class RichText : public uitest::UiTest {
protected:
    void TearDown() override {
        TEXTCTRL2_Initialize(&c);
        UiTest::TearDown();
    }
    void Set(const std::string& t, int32_t width = 400, int32_t height = 300, int32_t typing = 1, int32_t scroll = 0,
             int32_t gap = 0) {
        TEXTCTRL2_Initialize(&c);
        text = t;
        TEXTCTRL2_Set(&c, text.c_str(), width, height, gap, typing, scroll, kDefault, 1);
    }
    char Letter(uint32_t color) const {
        if (color == kDefault) return '-';
        for (char l : std::string("ACGOPRSVWY"))
            if (TEXTCTRL2_GetColorFromCode(l) == color) return l;
        return '?';
    }
    std::vector<U> Units() const {
        std::vector<U> out;
        for (uint32_t i = 0; const TEXTCTRL2_UNIT* u = TEXTCTRL2_GetUnit(&c, i); ++i)
            out.push_back({u->nOffset, u->nLength, Letter(u->nColor), u->nEndType, u->nLine});
        return out;
    }
    // The text of a line: its units' bytes in order.
    std::string Line(int line) const {
        std::string s;
        for (uint32_t i = 0; const TEXTCTRL2_UNIT* u = TEXTCTRL2_GetUnit(&c, i); ++i)
            if (u->nLine == line) s += text.substr(u->nOffset, u->nLength);
        return s;
    }
    std::vector<int> Pages() const { return std::vector<int>(c.pPage, c.pPage + c.nPageCount); }
    // The text draws of one drawing of the control at (x, y).
    std::vector<Draw> Drawn(int32_t x = 20, int32_t y = 30) {
        return Record([&] { TEXTCTRL2_Draw(&c, x, y); });
    }

    TEXTCTRL2 c{};
    std::string text;
};

TEST_F(RichText, TextsToUnits) {
    const int kText = TEXTCTRL2_END_TEXT, kLine = TEXTCTRL2_END_LINE, kPage = TEXTCTRL2_END_PAGE,
              kColor = TEXTCTRL2_END_COLOR, kOther = TEXTCTRL2_END_OTHER;
    struct Case {
        const char* text;
        int scroll;
        std::vector<U> units;
        int lines;
    } cases[] = {
        {"", 0, {}, 0},
        {"abc", 0, {{0, 3, '-', kText, 0}}, 1},
        // A colour code at the very start adds no empty unit; "$B" goes back to the default.
        {"$Rred$B back", 0, {{2, 3, 'R', kColor, 0}, {7, 5, '-', kText, 0}}, 1},
        {"one&Ntwo", 0, {{0, 3, '-', kLine, 0}, {5, 3, '-', kText, 1}}, 2},
        // An empty line has no unit.
        {"a&N&Nb", 0, {{0, 1, '-', kLine, 0}, {5, 1, '-', kText, 2}}, 3},
        {"a&Pb", 0, {{0, 1, '-', kLine, 0}, {3, 1, '-', kText, 1}}, 2},
        {"a&Pb", 1, {{0, 1, '-', kPage, 0}, {3, 1, '-', kText, 1}}, 2},
        {"a&Xb", 0, {{0, 1, '-', kOther, 0}, {3, 1, '-', kText, 1}}, 2},
        // "$$" and "&&" stay in the text; "$" or "&" before anything else is text.
        {"$$5 &&x", 0, {{0, 7, '-', kText, 0}}, 1},
        {"cost $5 & more", 0, {{0, 14, '-', kText, 0}}, 1},
        {"$Ya$Gb$Zc", 0, {{2, 1, 'Y', kColor, 0}, {5, 1, 'G', kColor, 0}, {8, 1, '?', kText, 0}}, 1},
        // A text that ends on a code ends there.
        {"ab$R", 0, {{0, 2, '-', kColor, 0}}, 1},
        {"ab&", 0, {{0, 3, '-', kText, 0}}, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Set(k.text, 400, 300, 1, k.scroll);
        EXPECT_EQ(Units(), k.units);
        EXPECT_EQ(c.nLineCount, k.lines);
        EXPECT_EQ(c.nPageCount, k.lines == 0 ? 0 : 1 + (k.units.size() && k.units[0].kind == kPage));
    }
    // "$Z" and any other letter give black, which the table above shows as '?'.
    EXPECT_EQ(TEXTCTRL2_GetColorFromCode('Z'), 0u);
}

TEST_F(RichText, LineStartsAndPageStarts) {
    // Lines per page: (height + gap) / (gap + 13).
    Set("l1&Nl2&Nl3", 400, 26);
    EXPECT_EQ(c.nLinesPerPage, 2);
    EXPECT_EQ(Pages(), (std::vector<int>{0, 2}));
    ASSERT_EQ(c.nLineCount, 3);
    EXPECT_EQ(c.pLine[0].nOffset, 0);
    EXPECT_EQ(c.pLine[1].nOffset, 4);
    EXPECT_EQ(c.pLine[2].nOffset, 8);
    EXPECT_EQ(c.pLine[2].nUnit, 2);
    Set("l1&Nl2&Nl3", 400, 40, 1, 0, 7);
    EXPECT_EQ(c.nLinesPerPage, 2);  // (40 + 7) / (7 + 13)
    // A page break starts a page at once; the count goes on from there.
    Set("a&Pb&Nc&Nd", 400, 26, 1, 1);
    EXPECT_EQ(Pages(), (std::vector<int>{0, 1, 3}));
    // Lines record the colour at their start.
    Set("$Rab&Ncd", 400, 300);
    ASSERT_EQ(c.nLineCount, 2);
    EXPECT_EQ(c.pLine[1].nColor, TEXTCTRL2_GetColorFromCode('R'));
    // No lines per page: one page whatever the length.
    Set("a&Nb&Nc", 400, 5);
    EXPECT_EQ(c.nLinesPerPage, 0);
    EXPECT_EQ(Pages(), (std::vector<int>{0}));
}

TEST_F(RichText, ColourHold) {
    // The first colour code of a hold locks its colour, also against "$B"; the closing "&C" gives
    // back the colour from before.
    Set("$S&C$Rr$Gg$Bb&Cd$Ce");
    EXPECT_EQ(Units(), (std::vector<U>{{6, 1, 'R', 3, 0}, {9, 1, 'R', 3, 0}, {12, 1, 'R', 3, 0}, {15, 1, 'S', 3, 0},
                                        {18, 1, 'C', 0, 0}}));
    // A second hold locks its own first colour.
    Set("&C$Ya&C&C$Gb&C");
    EXPECT_EQ(Units(), (std::vector<U>{{4, 1, 'Y', 3, 0}, {11, 1, 'G', 3, 0}}));
}

TEST_F(RichText, EnglishWordsMoveWholeOtherLanguagesBreakBetweenCharacters) {
    // The width takes "alpha beta g" measured character by character, as the other languages do.
    const std::string first = "alpha beta g";
    int32_t width = 1;
    for (char ch : first) width += GRPX_GetTextWidthWithFont(std::string(1, ch).c_str(), -1, 1);
    Set("alpha beta gamma", width);
    EXPECT_EQ(c.nLineCount, 2);
    EXPECT_EQ(Line(0), "alpha beta ");
    EXPECT_EQ(Line(1), "gamma");
    g_LangTypeInfo = 1;
    Set("alpha beta gamma", width);
    EXPECT_EQ(c.nLineCount, 2);
    EXPECT_EQ(Line(0), first);
    EXPECT_EQ(Line(1), "amma");
    for (uint32_t i = 0; const TEXTCTRL2_UNIT* u = TEXTCTRL2_GetUnit(&c, i); ++i) EXPECT_LE(u->nWidth, width);
}

TEST_F(RichText, ASpaceThatStartsALineIsNeitherKeptNorDrawn) {
    // Room for "alpha beta" however it is measured, whole words or character by character.
    const std::string first = "alpha beta";
    int32_t perCharacter = 1;
    for (char ch : first) perCharacter += GRPX_GetTextWidthWithFont(std::string(1, ch).c_str(), -1, 1);
    const int32_t width = std::max(TextWidth(first.c_str()) + 2, perCharacter);
    struct Case {
        int lang;
        std::string text;
        std::vector<std::string> lines;
        int firstUnitOfLine1;  // the byte the second line's first unit starts at
    } cases[] = {
        // The space where the line broke stays behind on the line above; the next line starts
        // with the word after it.
        {0, "alpha beta gamma", {"alpha beta", "gamma"}, 11},
        {0, "alpha beta   gamma", {"alpha beta", "gamma"}, 13},
        {2, "alpha beta gamma", {"alpha beta", "gamma"}, 11},
        // Spaces at the start of the text or after a line code are not drawn either.
        {0, "  alpha&N gamma", {"alpha", "gamma"}, 10},
        // A colour code between the break and the word: the word keeps its colour.
        {0, "alpha beta $Rgamma", {"alpha beta", "gamma"}, 13},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        g_LangTypeInfo = k.lang;
        Set(k.text, width);
        ASSERT_EQ(c.nLineCount, k.lines.size());
        // The line above ends with the space it broke at, which is not drawn at a line's start.
        for (size_t l = 0; l < k.lines.size(); ++l) {
            std::string line = Line(static_cast<int>(l));
            while (!line.empty() && line.back() == ' ') line.pop_back();
            EXPECT_EQ(line, k.lines[l]) << l;
        }
        EXPECT_EQ(TEXTCTRL2_GetUnit(&c, c.pLine[1].nUnit)->nOffset, k.firstUnitOfLine1);
        // Drawn, the second line's text starts at the box's left edge with its first letter.
        bool found = false;
        for (const Draw& d : Drawn(20, 30))
            if (QuadOf(d).y > 30) {
                EXPECT_EQ(QuadOf(d).x, 20);
                found = true;
                break;
            }
        EXPECT_TRUE(found);
    }
}

TEST_F(RichText, AWordWiderThanTheBoxIsPlacedAndClipped) {
    const char* word = "abcdefghijklmnopqrstuvwxyz";
    const int32_t half = TextWidth(word) / 2;
    Set(std::string(word) + " end", half);
    EXPECT_EQ(Line(0), word);
    EXPECT_EQ(Line(1), "end");
    g_LangTypeInfo = 2;
    Set(word, half);
    EXPECT_GE(c.nLineCount, 2);
    for (uint32_t i = 0; const TEXTCTRL2_UNIT* u = TEXTCTRL2_GetUnit(&c, i); ++i) EXPECT_LE(u->nWidth, half);
    // Even a box too narrow for any character lays out, one character a line.
    Set("wide", 1);
    EXPECT_EQ(c.nLineCount, 4);
}

TEST_F(RichText, BrokenUtf8IsSteppedOverAndEndsAtTheTerminator) {
    // Stray continuation bytes, 0xFE, 0xFF and a sequence cut short by the end.
    const std::string broken = std::string("a\x80\xFE\xFF") + "b\xE3\x81";
    for (uint32_t language : {0u, 1u}) {
        SCOPED_TRACE(language);
        g_LangTypeInfo = language;
        for (int32_t width : {400, 1}) {
            Set(broken, width);
            ASSERT_GE(c.nLineCount, 1);
            // Every byte lies in exactly one unit, in order.
            int next = 0;
            for (const U& u : Units()) {
                EXPECT_EQ(u.off, next);
                next = u.off + u.len;
            }
            EXPECT_EQ(next, static_cast<int>(broken.size()));
        }
    }
}

TEST_F(RichText, Limits) {
    std::string many;
    for (int i = 0; i < 300; ++i) many += "x&N";
    Set(many, 400, 300 * 13);
    EXPECT_EQ(c.nLineCount, TEXTCTRL2_MAX_LINES);
    EXPECT_EQ(c.nPageCount, 1);
    // One line a page: the layout stops at 128 pages.
    Set(many, 400, 13);
    EXPECT_EQ(c.nLinesPerPage, 1);
    EXPECT_EQ(c.nPageCount, TEXTCTRL2_MAX_PAGES);
    EXPECT_EQ(c.nLineCount, TEXTCTRL2_MAX_PAGES);
    EXPECT_EQ(c.pPage[TEXTCTRL2_MAX_PAGES - 1], TEXTCTRL2_MAX_PAGES - 1);
    // Several pages of up to 256 lines keep their first lines in a byte.
    Set(many, 400, 13 * 100);
    EXPECT_EQ(c.nLineCount, TEXTCTRL2_MAX_LINES);
    EXPECT_EQ(Pages(), (std::vector<int>{0, 100, 200}));
}

TEST_F(RichText, DrawsLineByLineInsideTheBox) {
    const int32_t pitch = GRPX_GetFontHeight(1) + 3;
    Set("a&N&Nb$Rc", 400, 100, 1, 0, 3);
    std::vector<Draw> d = Drawn(20, 30);
    ASSERT_EQ(d.size(), 3u);
    // Two "&N" in a row add no blank line to the drawing.
    EXPECT_EQ(QuadOf(d[0]).y, 30);
    EXPECT_EQ(QuadOf(d[1]).y, 30 + pitch);
    EXPECT_EQ(QuadOf(d[2]).y, 30 + pitch);
    EXPECT_EQ(QuadOf(d[0]).x, 20);
    EXPECT_EQ(QuadOf(d[2]).x, 20 + TEXTCTRL2_GetUnit(&c, 1)->nWidth);
    // Units draw in their colours.
    EXPECT_EQ(d[2].color[1], 0);  // red has no green
    EXPECT_GT(d[1].color[1], 0);
    // Drawing stops below the box.
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += "line&N";
    Set(lines, 400, 3 * pitch, 1, 0, 3);
    EXPECT_EQ(Drawn().size(), 4u);  // the fourth is clipped away at the bottom
    // From a scrolled top line.
    c.nTopLine = 18;
    EXPECT_EQ(Drawn().size(), 2u);
    // A top line at or past the count draws nothing.
    c.nTopLine = 20;
    EXPECT_TRUE(Drawn().empty());
    c.nTopLine = 1000;
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(SGL_CLIP[0], -1);  // the clip is off again
}

TEST_F(RichText, TypesOneCharacterThatIsNotASpacePerFrame) {
    Set("ab  cd", 400, 300, 0);
    EXPECT_EQ(c.bPageShown, 0);
    const std::vector<uint32_t> shown = {1, 2, 5, 6};
    double lastWidth = 0;
    for (uint32_t n : shown) {
        std::vector<Draw> d = Drawn();
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(c.nTypingByte, n);
        EXPECT_EQ(c.bPageShown, 0);
        EXPECT_GT(QuadOf(d[0]).w, lastWidth);
        lastWidth = QuadOf(d[0]).w;
    }
    // The unit is complete: typing moves on, the page has been shown.
    Drawn();
    EXPECT_EQ(c.nTypingUnit, 1u);
    EXPECT_EQ(c.bPageShown, 1);
    // Other typing modes show everything at once.
    Set("ab  cd", 400, 300, 2);
    EXPECT_EQ(c.bPageShown, 1);
}

TEST_F(RichText, PageTurnStartsTypingAgain) {
    Set("one&Ptwo three", 400, 300, 0, 1);
    ASSERT_EQ(c.nPageCount, 2);
    for (int i = 0; i < 4; ++i) Drawn();  // "one" and the step past it
    EXPECT_EQ(c.bPageShown, 1);
    // A unit that ends a page ends the drawing: the second page is not drawn.
    EXPECT_EQ(Drawn().size(), 1u);
    TEXTCTRL2_MoveNextPage(&c);
    EXPECT_EQ(c.nCurrentPage, 1);
    EXPECT_EQ(c.nTopLine, 1);
    EXPECT_EQ(c.bPageShown, 0);
    EXPECT_EQ(c.nTypingUnit, 1u);
    EXPECT_EQ(c.nTypingByte, 0u);
    EXPECT_EQ(c.nTypingLine, 1);
    Drawn();
    EXPECT_EQ(c.nTypingByte, 1u);
    // No page after the last.
    TEXTCTRL2_MoveNextPage(&c);
    EXPECT_EQ(c.nCurrentPage, 1);
}

TEST_F(RichText, ScrollBarByLinesOrByPages) {
    std::string lines;
    for (int i = 0; i < 10; ++i) lines += "line&N";
    Set(lines, 400, 26);  // 2 lines a page
    c.nTopLine = 0;
    std::vector<Draw> byLines = Record([&] { TEXTCTRL2_DrawScrollBar(&c, 300, 20, 100); });
    ASSERT_FALSE(byLines.empty());
    EXPECT_EQ(QuadOf(byLines[0]).h, 100);  // the track
    Set("a&Pb&Pc", 400, 26, 1, 1);
    c.nCurrentPage = 2;
    std::vector<Draw> byPages = Record([&] { TEXTCTRL2_DrawScrollBar(&c, 300, 20, 100); });
    ASSERT_FALSE(byPages.empty());
    // The last of three pages: the thumb ends on the last pixel inside the track.
    double bottom = 0;
    for (size_t i = 1; i < byPages.size(); ++i) bottom = std::max(bottom, QuadOf(byPages[i]).y + QuadOf(byPages[i]).h);
    EXPECT_EQ(bottom, 20 + 100 - 1);
    c.nScrollMode = 2;
    EXPECT_TRUE(Record([&] { TEXTCTRL2_DrawScrollBar(&c, 300, 20, 100); }).empty());
}

TEST_F(RichText, PoolOfEight) {
    std::vector<int32_t> slots;
    for (int i = 0; i < 8; ++i) slots.push_back(TEXTCTRLSYSTEM2_Allocate());
    EXPECT_EQ(slots, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(TEXTCTRLSYSTEM2_Allocate(), -1);
    TEXTCTRL2* three = TEXTCTRLSYSTEM2_Get(3);
    TEXTCTRL2_Set(three, "a&Nb", 100, 100, 0, 1, 0, kDefault, 1);
    const uint32_t used = MEM_GetUsedPoolSize();
    TEXTCTRLSYSTEM2_Free(3);
    EXPECT_LT(MEM_GetUsedPoolSize(), used);  // its tables went back to the pool
    EXPECT_EQ(three->nLineCount, 0);
    TEXTCTRLSYSTEM2_Free(8);
    TEXTCTRLSYSTEM2_Free(-1);
    EXPECT_EQ(TEXTCTRLSYSTEM2_nUsedInfo, 0xF7);
    EXPECT_EQ(TEXTCTRLSYSTEM2_Allocate(), 3);
    TEXTCTRLSYSTEM2_Initialize();
    EXPECT_EQ(TEXTCTRLSYSTEM2_nUsedInfo, 0);
    EXPECT_EQ(TEXTCTRLSYSTEM2_Get(8), nullptr);
    // A control embedded in its owner works the same.
    TEXTCTRL2_Set(&DESC_TextCtrl, "one&Ntwo", 100, 100, 2, 2, 0, kDefault, 1);
    EXPECT_EQ(DESC_TextCtrl.nLineCount, 2);
    TEXTCTRL2_Initialize(&DESC_TextCtrl);
    TEXTCTRL2_Initialize(nullptr);
}

TEST_F(RichText, ColourIdsAndTheMessageBoxRed) {
    const char kLetters[] = "ABRSYVOPWGDC";
    for (int id = 0; id < 12; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(TEXTCTRL2_GetCodeFromColorID(id), kLetters[id]);
    }
    EXPECT_EQ(TEXTCTRL2_GetCodeFromColorID(12), 'D');
    EXPECT_EQ(TEXTCTRL2_GetCodeFromColorID(-1), 'D');
    EXPECT_EQ(TEXTCTRL2_GetColorFromColorID(2), GRP_procGetPixelFromRGB(255, 0, 0));
    EXPECT_EQ(TEXTCTRL2_GetColorFromColorID(1), 0u);  // "B" has no colour of its own here
    EXPECT_EQ(TEXTCTRL2_GetColorFromCode('S'), GRP_procGetPixelFromRGB(0, 180, 255));
    // "A" is brighter while a plain message box without a draw callback is open.
    EXPECT_EQ(TEXTCTRL2_GetColorFromCode('A'), GRP_procGetPixelFromRGB(191, 0, 0));
    POPUPMSG_CreateOK("box", 0, 0, nullptr, 0);
    EXPECT_EQ(TEXTCTRL2_GetColorFromCode('A'), GRP_procGetPixelFromRGB(255, 56, 98));
    POPUPMSG_CreateOK("box", 0, 5, nullptr, 0);
    EXPECT_EQ(TEXTCTRL2_GetColorFromCode('A'), GRP_procGetPixelFromRGB(191, 0, 0));
}

}  // namespace
