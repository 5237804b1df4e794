// The text control: markup rendered once into a text image with its coloured passages recorded,
// drawing with the passages cut to the box, drag scrolling with its limits, and the shared
// scroll bar of both image sets with its fade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/w_ImageSystem.h"
#include "shell/velmargl2AppDelegate.h"
#include "support/ui_fixture.h"

namespace {

using glrec::Draw;
using uitest::QuadOf;

const uint32_t kBlack = 0xFF000000u;

class TextCtrl : public uitest::UiTest {
protected:
    void TearDown() override {
        for (TextControl& t : controls) DestroyTextControl(&t);
        g_fDeviceWidth = 480.0f;
        g_fDeviceHeight = 320.0f;
        UiTest::TearDown();
    }
    TextControl& Set(int i, const std::string& text, int32_t width = 300, int32_t lines = 7, int32_t font = 1,
                     int32_t align = 0, uint8_t bar = 0, uint8_t animated = 0, int32_t style = 0) {
        SetTextControl(&controls[i], text.c_str(), 100, 50, width, lines, align, font, kBlack, bar, animated, style);
        return controls[i];
    }
    // Width of the first length bytes as the control measures a line.
    static int32_t LineWidth(const char* plain, int32_t width = 300, int32_t font = 1) {
        return GRPX_GetTextWidthInRectWithFont(plain, -1, width + GRPX_GetFontSize(font) + 1, font);
    }
public:
    struct Span {
        int32_t x, y, w, h;
        uint32_t color;
        bool operator==(const Span&) const = default;
    };

protected:
    static std::vector<Span> Spans(const TextControl& t) {
        std::vector<Span> out;
        for (int32_t i = 0; i < t.nSpanCount; ++i)
            out.push_back({t.spans[i].x, t.spans[i].y, t.spans[i].width, t.spans[i].height, t.spans[i].color});
        return out;
    }

    TextControl controls[2]{};
};

std::ostream& operator<<(std::ostream& o, const TextCtrl::Span& s) {
    return o << "{" << s.x << "," << s.y << "," << s.w << "," << s.h << "," << std::hex << s.color << std::dec << "}";
}

TEST_F(TextCtrl, MarkupLeavesThePlainText) {
    struct Case {
        const char* marked;
        const char* plain;
    } cases[] = {{"a$$b$Bc", "abc"},      {"a&xb", "axb"},         {"a&&b", "a&b"},  {"$Rab$Bc", "abc"},
                 {"a&$Rb", "a$Rb"},        {"cost $5", "cost $5"},  {"abc$", "abc"},  {"abc&", "abc"},
                 {"x&Ny", "x\r\ny"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marked);
        const TextControl& m = Set(0, c.marked);
        SGL_Texture_Text* plain = GRPX_CreateStringImage(c.plain, 300, 0, 1);
        ASSERT_NE(m.image, nullptr);
        EXPECT_EQ(GRPX_GetStringImageWidth(m.image), GRPX_GetStringImageWidth(plain));
        EXPECT_EQ(m.nImageHeight, GRPX_GetStringImageHeight(plain));
        GRPX_DestroyStringImage(plain);
    }
    EXPECT_EQ(Set(0, "a$$b$Bc").nSpanCount, 0);
    // Broken UTF-8 is taken a byte at a time and ends at the terminator.
    EXPECT_TRUE(Set(0, std::string("a\x80\xFF") + "b\xE3\x81").bActive);
}

TEST_F(TextCtrl, PassagesAreRecordedWhereTheyLie) {
    const int32_t fh = GRPX_GetFontHeight(1);
    const uint32_t red = GetColorFromCode('R'), green = GetColorFromCode('C');
    // One passage inside a line.
    const int32_t at = LineWidth("ab ");
    EXPECT_EQ(Spans(Set(0, "ab $Rcd$B ef")), (std::vector<Span>{{at, 0, LineWidth("ab cd") - at, fh, red}}));
    // A passage that reaches "&N" without crossing a break candidate keeps only its part on the
    // new line coloured.
    EXPECT_EQ(Spans(Set(0, "$Rred&Nmore$B")), (std::vector<Span>{{0, fh + 1, LineWidth("more"), fh, red}}));
    // With a candidate inside it, each line keeps its part.
    EXPECT_EQ(Spans(Set(0, "$Cre d&Nmore$B tail")),
              (std::vector<Span>{{0, 0, LineWidth("re d"), fh, green}, {0, fh + 1, LineWidth("more"), fh, green}}));
    // A passage opened again without "$B" replaces the open one.
    EXPECT_EQ(Set(0, "$Ra$Cb$B").nSpanCount, 1);
    EXPECT_EQ(controls[0].spans[0].color, green);
    // At most 24 passages; the rest keep the base colour.
    std::string many;
    for (int i = 0; i < 30; ++i) many += "$Rx$B ";
    EXPECT_EQ(Set(0, many, 400).nSpanCount, TEXTCONTROL_MAX_SPANS);
}

TEST_F(TextCtrl, WrappedPassagesStepByTheScreenShape) {
    const int32_t fh = GRPX_GetFontHeight(1);
    const std::string text = "$Rword word word word word word word$B";
    // A screen taller than 0.6 of its width steps a wrapped line by the font height + 1, a
    // flatter one by the font height - 0.5 (rounded toward zero).
    const TextControl& tall = Set(0, text, 80);
    ASSERT_GE(tall.nSpanCount, 2);
    EXPECT_EQ(tall.spans[1].y, fh + 1);
    EXPECT_EQ(tall.spans[1].x, 0);
    g_fDeviceWidth = 568.0f;
    const TextControl& flat = Set(1, text, 80);
    ASSERT_GE(flat.nSpanCount, 2);
    EXPECT_EQ(flat.spans[1].y, fh - 1);
}

TEST_F(TextCtrl, PlainTextStopsAt2047Bytes) {
    // A passage that starts before the limit is kept; one behind it never opens.
    std::string text(2040, 'a');
    EXPECT_EQ(Set(0, text + "$Rzz$B", 400).nSpanCount, 1);
    EXPECT_EQ(Set(0, text + "abcdefgh$Rzz$B", 400).nSpanCount, 0);
    // A line break needs room for both of its bytes.
    std::string full(2046, 'a');
    EXPECT_EQ(Set(0, full + "&N$Rz$B", 400).nSpanCount, 0);
}

TEST_F(TextCtrl, SettingAndClearing) {
    const TextControl& none = Set(0, "");
    EXPECT_EQ(none.bActive, 0);
    EXPECT_EQ(none.image, nullptr);
    EXPECT_EQ(none.nFont, 1);
    EXPECT_EQ(none.nColor, kBlack);
    EXPECT_EQ(Set(0, "text", 0).bActive, 0);
    EXPECT_EQ(Set(0, "text", 100, 0).bActive, 0);
    SetTextControl(&controls[0], nullptr, 0, 0, 100, 7, 0, 1, kBlack, 0, 0, 0);
    EXPECT_EQ(controls[0].bActive, 0);
    // A one-line text takes its image's width (font 2 renders a line as tall as its pitch).
    const TextControl& one = Set(0, "centred", 300, 7, 2, 2);
    EXPECT_EQ(one.nTotalLines, 1);
    EXPECT_EQ(one.nWidth, GRPX_GetStringImageWidth(one.image));
    EXPECT_EQ(one.fpDraw, DrawTextControl);
    EXPECT_EQ(one.fpTouch, HandleTextControlTouchEvent);
    // Clearing keeps the callbacks and drops the image.
    DestroyTextControl(&controls[0]);
    EXPECT_EQ(controls[0].image, nullptr);
    EXPECT_EQ(controls[0].bActive, 0);
    EXPECT_EQ(controls[0].fpDraw, DrawTextControl);
}

// A text of n lines.
std::string Lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "line " + std::to_string(i) + (i + 1 < n ? "&N" : "");
    return s;
}

TEST_F(TextCtrl, DragScrollingStopsAtBothEnds) {
    TextControl& t = Set(0, Lines(20), 300, 7);
    ASSERT_EQ(t.bScrollable, 1);
    const int32_t pitch = GRPX_GetFontHeight(1) + 1;
    EXPECT_EQ(t.nVisibleHeight, 7 * pitch);
    EXPECT_EQ(t.nTotalLines, t.nImageHeight / pitch);
    // A press outside the band across the screen does nothing.
    EXPECT_EQ(t.fpTouch(&t, 23, 10, 49), 0);
    EXPECT_EQ(t.fpTouch(&t, 23, 10, 50 + t.nVisibleHeight), 0);
    EXPECT_EQ(t.fpTouch(&t, 25, 10, 40), 0);  // no drag, no move
    EXPECT_EQ(t.fpTouch(&t, 23, 470, 60), 1);
    EXPECT_EQ(t.bDragging, 1);
    EXPECT_EQ(t.fpTouch(&t, 25, 470, 30), 1);
    EXPECT_EQ(t.nScroll, -30);
    // Up past the end: the last line stays at the bottom of the box.
    t.fpTouch(&t, 10002, 470, -2000);
    EXPECT_EQ(t.nScroll, t.nVisibleHeight - t.nImageHeight);
    // Down past the top.
    t.fpTouch(&t, 25, 470, 5000);
    EXPECT_EQ(t.nScroll, 0);
    EXPECT_EQ(t.fpTouch(&t, 24, 0, 0), 1);
    EXPECT_EQ(t.bDragging, 0);
    EXPECT_EQ(t.fpTouch(&t, 10001, 0, 0), 0);
    // A text that fits takes no touches.
    TextControl& fits = Set(1, Lines(3), 300, 7);
    EXPECT_EQ(fits.bScrollable, 0);
    EXPECT_EQ(fits.nVisibleHeight, fits.nImageHeight);
    EXPECT_EQ(fits.fpTouch(&fits, 23, 10, 60), 0);
}

TEST_F(TextCtrl, PassagesAreCutToTheBox) {
    TextControl& t = Set(0, "$R" + Lines(20) + "$B", 300, 7);
    ASSERT_EQ(t.bScrollable, 1);
    t.nScroll = -20;
    std::vector<Draw> d = Record([&] { DrawTextControl(&t); });
    // The base image, then the passages that still show in the box.
    ASSERT_GE(d.size(), 2u);
    EXPECT_EQ(QuadOf(d[0]).y, 50);
    EXPECT_EQ(QuadOf(d[0]).h, t.nVisibleHeight);
    for (size_t i = 1; i < d.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(QuadOf(d[i]).y, 50);
        EXPECT_LE(QuadOf(d[i]).y + QuadOf(d[i]).h, 50 + t.nVisibleHeight);
        EXPECT_EQ(d[i].color[1], 0);  // red
    }
    EXPECT_LT(d.size() - 1, static_cast<size_t>(t.nSpanCount));
    // Right alignment moves the passages by the image width.
    TextControl& right = Set(1, "ab $Rcd$B", 300, 7, 1, 1);
    std::vector<Draw> r = Record([&] { DrawTextControl(&right); });
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(QuadOf(r[1]).x, 100 + right.spans[0].x - GRPX_GetStringImageWidth(right.image));
}

class ScrollBar : public TextCtrl {
protected:
    // The draws of one image-unit part with its source height replaced.
    static void Part(int32_t part, int32_t x, int32_t y, int32_t height, int32_t transparency) {
        const IMGLOC* l = IMGSYS_GetLoc(6, part);
        GRPX_DrawPartEx(IMGSYS_GetGroup(6), x, y, l->sx, l->sy, l->w, height < 0 ? l->h : height, l->ox, l->oy, 0, 1,
                        transparency);
    }
    static void ExpectSame(const std::vector<Draw>& got, const std::vector<Draw>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            for (int k = 0; k < 8; ++k) {
                EXPECT_EQ(got[i].vertex[k], want[i].vertex[k]);
                EXPECT_EQ(got[i].coord0[k], want[i].coord0[k]);
            }
            EXPECT_EQ(got[i].color[3], want[i].color[3]);
        }
    }
};

TEST_F(ScrollBar, TrackAndThumbOfBothImageSets) {
    struct Case {
        int32_t style, height, thumbY, total, visible;
        int32_t thumbTop, thumbLength;
    } cases[] = {
        {0, 100, 50, 20, 5, 50, 25},
        {1, 100, 50, 20, 5, 50, 25},
        {0, 100, 30, 20, 5, 50, 5},     // starting above the track: shortened to start on it
        {1, 100, 140, 10, 5, 140, 10},  // reaching below: cut at the bottom
        {0, 300, 50, 4, 3, 50, 225},    // a long track draws its middle twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style * 1000 + c.height);
        const int32_t base = c.style == 0 ? 2 : 8;
        std::vector<Draw> got = Record([&] { DrawScrollBar(200, 50, c.height, c.thumbY, c.total, c.visible, 0, c.style); });
        std::vector<Draw> want = Record([&] {
            Part(base, 200, 44, -1, 0);
            Part(base + 2, 200, 50 + c.height, -1, 0);
            if (c.height < 185) {
                Part(base + 1, 200, 50, c.height, 0);
            } else {
                Part(base + 1, 200, 50, -1, 0);
                Part(base + 1, 200, 50 + 184, c.height - 184, 0);
            }
            Part(base + 3, 200, c.thumbTop - 6, -1, 0);
            Part(base + 5, 200, c.thumbTop + c.thumbLength, -1, 0);
            Part(base + 4, 200, c.thumbTop, c.thumbLength, 0);
        });
        ExpectSame(got, want);
    }
    // Nothing when everything is visible, or for an unknown style.
    EXPECT_TRUE(Record([] { DrawScrollBar(200, 50, 100, 50, 5, 5, 0, 0); }).empty());
    EXPECT_TRUE(Record([] { DrawScrollBar(200, 50, 100, 50, 20, 5, 0, 2); }).empty());
}

TEST_F(ScrollBar, FadesWithTheDragOfAnAnimatedText) {
    TextControl& t = Set(0, Lines(20), 300, 7, 1, 0, 1, 1, 1);
    ASSERT_EQ(t.bScrollable, 1);
    auto barAlpha = [&]() -> int {
        std::vector<Draw> d = Record([&] { DrawTextControl(&t); });
        if (d.size() < 2 || d.back().texture0 != IMGSYS_GetGroup(6)->GetName()) return -1;  // no bar
        return d.back().color[3];
    };
    EXPECT_EQ(barAlpha(), -1);  // idle: no bar
    t.fpTouch(&t, 23, 0, 60);
    EXPECT_EQ(aniArray[MENU_ANI_SCROLLBAR][0], static_cast<uint32_t>(MENU_ANI_RUNNING));
    // Fading in over two frames (each draw advances the slot first), then held.
    EXPECT_EQ(barAlpha(), 0x8000);   // 50 per cent
    EXPECT_EQ(barAlpha(), 0x10000);  // counter 2 of 2
    EXPECT_EQ(barAlpha(), 0x10000);  // held
    EXPECT_EQ(aniArray[MENU_ANI_SCROLLBAR][0], static_cast<uint32_t>(MENU_ANI_HELD));
    t.fpTouch(&t, 24, 0, 60);
    EXPECT_EQ(barAlpha(), 0x8000);  // fading out
    EXPECT_EQ(barAlpha(), 0);
    EXPECT_EQ(barAlpha(), -1);      // past its length: nothing
    EXPECT_EQ(barAlpha(), -1);      // idle
    // The thumb follows the scroll.
    t.bBarAnimated = 0;
    t.nScroll = t.nVisibleHeight - t.nImageHeight;
    std::vector<Draw> d = Record([&] { DrawTextControl(&t); });
    const uitest::Quad thumb = QuadOf(d.back());
    EXPECT_NEAR(thumb.y, 50 - static_cast<int64_t>(t.nScroll) * t.nVisibleLines / t.nTotalLines, 0.01);
}

}  // namespace
