/*
 * Turns marked-up text into one string image shown in a scrollable window. CreateImgString copies
 * the printable text into a buffer and tracks line breaks itself at the same width, recording each
 * coloured passage as a span with its place in the image; DrawTextControl draws the image in the
 * base colour, then redraws every span in its own colour, clipped to the window.
 * HandleTextControlTouchEvent drags nScroll, which drawing and the scroll bar both read;
 * SetTextControl builds the image, line counts and callbacks they use.
 */
#include "ui/s_ui_textcontrol.h"

#include <cstring>

#include "engine/i_memorytext.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "shell/velmargl2AppDelegate.h"
#include "touch/w_MenuList.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_quest.h"

TextControl systemTextControl;
TextControl questTextControl;

namespace {

const uint32_t kBlack = 0xFF000000u;
const int32_t kBarUnit = 6;
const int32_t kLongestMiddle = 185;  // the track's middle part; a longer track draws it twice

// Alpha in the top byte, then blue, green, and red in the low byte.
uint32_t Packed(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (b << 16) | (g << 8) | r; }

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// The rendering state of CreateImgString.
struct Renderer {
    TextControl* c;
    char buf[TEXTCONTROL_MAX_PLAIN + 1];
    int32_t length = 0;        // bytes in buf
    int32_t lineStart = 0;     // where the current line starts in buf
    int32_t candidate = 0;     // where the line may break
    int32_t lineWidth = 0;
    float y = 0;
    bool inPassage = false;
    bool crossed = false;      // the open passage has passed a break candidate
    int32_t fontHeight = 0;
    int32_t fontSize = 0;
    bool wordBreak = false;    // break mode 1 (English, French), else 3

    int32_t Measure() const {
        if (length <= lineStart) return 0;
        return GRPX_GetTextWidthInRectWithFont(buf + lineStart, length - lineStart, c->nWidth + fontSize + 1, c->nFont);
    }
    // The span being built is the uncounted one at nSpanCount; closing it counts it.
    TextControlSpan& Open() { return c->spans[c->nSpanCount]; }
    void OpenAt(int32_t x) {
        if (c->nSpanCount >= TEXTCONTROL_MAX_SPANS) {
            inPassage = false;
            return;
        }
        Open().x = x;
        Open().y = static_cast<int32_t>(y);
    }
    // Closes the open passage at the current line width; the next one takes its colour.
    void CloseOpen(bool measure) {
        if (measure && lineWidth == 0) lineWidth = Measure();
        const uint32_t color = Open().color;
        Open().width = lineWidth - Open().x;
        Open().height = fontHeight;
        ++c->nSpanCount;
        if (c->nSpanCount < TEXTCONTROL_MAX_SPANS) Open().color = color;
    }
    // The passage goes on at the start of the new line.
    void ContinueOnNewLine() {
        // When no break candidate fell inside the passage, the whole passage moves to the new
        // line, so its span just restarts at x 0 and the new y; otherwise the part before the
        // break is closed first.
        if (!inPassage) return;
        if (crossed) CloseOpen(true);
        OpenAt(0);
    }
    bool Room(int32_t bytes) const { return length + bytes <= TEXTCONTROL_MAX_PLAIN; }
    void SetCandidate(int32_t at) {
        candidate = at;
        if (inPassage) crossed = true;
    }
};

bool InBand(const TextControl* c, int32_t y) {
    // In 64 bits so y + nVisibleHeight cannot overflow.
    return static_cast<int64_t>(y) >= c->y && static_cast<int64_t>(y) < static_cast<int64_t>(c->y) + c->nVisibleHeight;
}

void DrawBarPart(SGL_Texture* texture, int32_t part, int32_t x, int32_t y, int32_t height, int32_t transparency) {
    const IMGLOC* loc = IMGSYS_GetLoc(6, part);
    if (loc == nullptr || height <= 0) return;
    GRPX_DrawPartEx(texture, x, y, loc->sx, loc->sy, loc->w, height, loc->ox, loc->oy, 0, 1, transparency);
}

void DrawBarCap(SGL_Texture* texture, int32_t part, int32_t x, int32_t y, int32_t transparency) {
    GRPX_DrawPart(texture, x, y, IMGSYS_GetLoc(6, part), 0, 1, transparency);
}

}  // namespace

// ---- Setting and clearing ----

void InitTextControl(TextControl* control) {
    if (control == nullptr) return;
    // The image goes first because the memset drops its pointer.
    DestroyImgString(control);
    void (*draw)(TextControl*) = control->fpDraw;
    int32_t (*touch)(TextControl*, int32_t, int32_t, int32_t) = control->fpTouch;
    std::memset(control, 0, sizeof *control);
    control->nFont = 1;
    control->nColor = kBlack;
    control->fpDraw = draw;
    control->fpTouch = touch;
}

void SetTextControl(TextControl* control, const char* text, int32_t x, int32_t y, int32_t width,
                    int32_t visibleLines, int32_t alignment, int32_t font, uint32_t color, uint8_t scrollBar,
                    uint8_t barAnimated, int32_t barStyle) {
    if (control == nullptr) return;
    InitTextControl(control);
    // Empty text, a width below 1 or no visible lines leave the control inactive with the
    // defaults.
    if (text == nullptr || text[0] == '\0' || width < 1 || visibleLines < 1) return;
    control->bActive = 1;
    control->bScrollBar = scrollBar;
    control->bBarAnimated = barAnimated;
    control->nBarStyle = barStyle;
    control->x = x;
    control->y = y;
    control->nWidth = width;
    control->nAlign = alignment;
    control->nFont = font;
    control->nColor = color;
    CreateImgString(control, text);
    control->nImageHeight = control->image != nullptr ? GRPX_GetStringImageHeight(control->image) : 0;
    control->nVisibleLines = visibleLines;
    const int32_t pitch = GRPX_GetFontHeight(font) + 1;
    // Example: font height 12 gives a pitch of 13; a 65-high image is 5 lines, and with 3 visible
    // the control scrolls in a 39-pixel window. If all lines fit the window is the whole image,
    // and a single line narrows nWidth to the image width.
    control->nTotalLines = control->nImageHeight / pitch;
    control->fpDraw = DrawTextControl;
    control->fpTouch = HandleTextControlTouchEvent;
    if (visibleLines < control->nTotalLines) {
        control->bScrollable = 1;
        control->nVisibleHeight = pitch * visibleLines;
    } else {
        control->bScrollable = 0;
        control->nVisibleHeight = control->nImageHeight;
        if (control->nTotalLines == 1) control->nWidth = GRPX_GetStringImageWidth(control->image);
    }
}

void DestroyTextControl(TextControl* control) {
    if (control != nullptr && control->bActive) InitTextControl(control);
}

void DestroyImgString(TextControl* control) {
    if (control == nullptr || control->image == nullptr) return;
    GRPX_DestroyStringImage(control->image);
    control->image = nullptr;
}

// ---- Rendering ----

void CreateImgString(TextControl* control, const char* text) {
    if (control == nullptr || text == nullptr) return;
    DestroyImgString(control);
    Renderer r{control, {}};
    r.fontHeight = GRPX_GetFontHeight(control->nFont);
    r.fontSize = GRPX_GetFontSize(control->nFont);
    const uint32_t language = GetConfigLanguage();
    r.wordBreak = language == 0 || language == 3;
    // Wraps below add 1 pixel on a screen taller than 0.6 of its width, else take half a pixel
    // off.
    const bool tallScreen = g_fDeviceWidth > 0 && g_fDeviceHeight / g_fDeviceWidth > 0.6f;
    control->nSpanCount = 0;

    const size_t end = std::strlen(text);
    size_t p = 0;
    while (p < end) {
        const char ch = text[p];
        // Markup: "$$" is dropped whole, "$B" ends the coloured passage, "$" with another capital
        // opens one at the current line width, and "$" before anything else is shown as it is. B
        // is tested first, so it is never a colour code.
        if (ch == '$') {
            const char next = text[p + 1];
            if (next == '\0') break;  // a lone "$" ends the text
            if (next == '$') {
                p += 2;
                continue;
            }
            if (next == 'B') {
                if (r.inPassage && control->nSpanCount < TEXTCONTROL_MAX_SPANS) r.CloseOpen(false);
                r.inPassage = false;
                r.crossed = false;
                p += 2;
                continue;
            }
            if (IsCapital(next)) {
                // With all span slots used, the text goes on in the base colour.
                if (control->nSpanCount < TEXTCONTROL_MAX_SPANS) {
                    r.Open().color = GetColorFromCode(next);
                    r.inPassage = true;
                    r.OpenAt(r.lineWidth);
                }
                p += 2;
                continue;
            }
        } else if (ch == '&') {
            const char next = text[p + 1];
            if (next == '\0') break;  // a lone "&" ends the text
            if (next == 'N') {
                // CR LF, and y moves by the font height + 1 pitch that SetTextControl counts lines
                // with.
                if (!r.Room(2)) break;
                r.y += static_cast<float>(r.fontHeight + 1);
                r.ContinueOnNewLine();
                r.buf[r.length++] = '\r';
                r.buf[r.length++] = '\n';
                r.lineStart = r.length;
                r.lineWidth = 0;
                p += 2;
                continue;
            }
            ++p;  // the "&" is dropped and what follows is shown as it is
        }

        // An ordinary character, whole.
        size_t n = static_cast<size_t>(GetCharByte(static_cast<unsigned char>(text[p])));
        if (n < 1) n = 1;
        if (n > end - p) n = end - p;
        if (!r.Room(static_cast<int32_t>(n))) break;
        const bool space = text[p] == ' ';
        const char nextSource = p + n < end ? text[p + n] : '\0';
        std::memcpy(r.buf + r.length, text + p, n);
        r.length += static_cast<int32_t>(n);
        p += n;
        r.lineWidth = r.Measure();
        // Word mode breaks after a space or hyphen. Otherwise a break may follow any character
        // while the line fits and the next source character is not a space, or follow a space once
        // the line is over.
        if (r.wordBreak) {
            if (space || r.buf[r.length - 1] == '-') r.SetCandidate(r.length);
        } else if ((r.lineWidth > 1 && r.lineWidth <= control->nWidth && nextSource != ' ') ||
                   (r.lineWidth > control->nWidth && space)) {
            r.SetCandidate(r.length);
        }
        // No break is written into buf on a wrap: the image wraps itself at nWidth, and only
        // lineStart, y and the open span move. Example: "ab cd" overflowing at "d" with a
        // candidate after the space starts the new line at "c".
        if (r.lineWidth > control->nWidth) {
            // The line breaks at the candidate; without one in this line, before this character.
            if (r.candidate <= r.lineStart) r.candidate = r.length - static_cast<int32_t>(n);
            if (r.candidate > r.lineStart) r.lineStart = r.candidate;
            r.y += static_cast<float>(r.fontHeight);
            r.y += tallScreen ? 1.0f : -0.5f;
            r.ContinueOnNewLine();
            r.lineWidth = 0;
        }
    }
    r.buf[r.length] = '\0';
    // An empty buffer leaves image null, which the drawing treats as nothing to show.
    if (r.length > 0) control->image = GRPX_CreateStringImage(r.buf, control->nWidth, 0, control->nFont);
}

// ---- Drawing and touches ----

void DrawTextControl(TextControl* control) {
    if (control == nullptr || !control->bActive || control->image == nullptr) return;
    GRPX_SetFontColor(control->nColor);
    GRPX_DrawStringImageEx(control->image, control->x, control->y, 0, -control->nScroll, control->nWidth,
                           control->nVisibleHeight, control->nAlign);
    const int32_t imageWidth = GRPX_GetStringImageWidth(control->image);
    // Spans were placed for a left-aligned image: alignment 1 moves them left by the image width,
    // 2 by half.
    const int32_t shift = control->nAlign == 1 ? -imageWidth : control->nAlign == 2 ? -(imageWidth / 2) : 0;
    const int64_t top = control->y, bottom = static_cast<int64_t>(control->y) + control->nVisibleHeight;
    for (int32_t i = 0; i < control->nSpanCount; ++i) {
        const TextControlSpan& s = control->spans[i];
        int64_t screenY = top + s.y + control->nScroll;
        int64_t sourceY = s.y, height = s.height;
        // Example: window at y 100, scroll -20, a 12-high span at 13: its screen y 93 is 7 above,
        // so it is drawn from source 20, 5 high, at 100.
        if (screenY < top) {
            sourceY += top - screenY;
            height -= top - screenY;
            screenY = top;
        }
        if (screenY + height > bottom) height = bottom - screenY;
        if (height <= 0) continue;
        GRPX_SetFontColor(s.color);
        GRPX_DrawStringImageEx(control->image, control->x + s.x + shift, static_cast<int32_t>(screenY), s.x,
                               static_cast<int32_t>(sourceY), s.width, static_cast<int32_t>(height), 0);
    }
    if (control->bScrollBar && control->bScrollable) {
        if (control->bBarAnimated) ProcessAnimation(MENU_ANI_SCROLLBAR);
        // nScroll is 0 or below, so the thumb moves down as the text goes up: scroll -26 with 3 of
        // 5 lines visible puts it at y + 15.
        const int64_t thumb = static_cast<int64_t>(control->y) -
                              static_cast<int64_t>(control->nScroll) * control->nVisibleLines / control->nTotalLines;
        DrawScrollBar(control->x + control->nWidth + 5, control->y, control->nVisibleHeight, static_cast<int32_t>(thumb),
                      control->nTotalLines, control->nVisibleLines, control->bBarAnimated, control->nBarStyle);
    }
}

int32_t HandleTextControlTouchEvent(TextControl* control, int32_t event, int32_t x, int32_t y) {
    if (control == nullptr || !control->bActive || !control->bScrollable) return 0;
    const bool press = event == 23 || event == 10000;
    const bool release = event == 24 || event == 10001;
    const bool move = event == 25 || event == 10002;
    if (press) {
        // Only y is tested: a press anywhere across the window's rows starts a drag.
        if (!InBand(control, y)) return 0;
        control->bDragging = 1;
        // Holding y - nScroll keeps the text under the finger as each move sets nScroll from it.
        control->nDragAnchor = y - control->nScroll;
        if (control->bBarAnimated) SetAnimationStart(MENU_ANI_SCROLLBAR, 2);
        return 1;
    }
    if (move && control->bDragging) {
        int64_t scroll = static_cast<int64_t>(y) - control->nDragAnchor;
        // Range nVisibleHeight - nImageHeight to 0: -26 to 0 with 39 of 65 visible.
        const int64_t lowest = static_cast<int64_t>(control->nVisibleHeight) - control->nImageHeight;
        if (scroll > 0) scroll = 0;
        if (scroll < lowest) scroll = lowest;
        control->nScroll = static_cast<int32_t>(scroll);
        return 1;
    }
    if (release && control->bDragging) {
        control->bDragging = 0;
        if (control->bBarAnimated) SetAnimationFinish(MENU_ANI_SCROLLBAR);
        return 1;
    }
    return 0;
}

// ---- Colours and the scroll bar ----

uint32_t GetColorFromCode(int32_t letter) {
    uint32_t r, g, b;
    TEXTCTRL2_GetRGBFromCode(letter, &r, &g, &b);
    return Packed(r, g, b);
}

void DrawScrollBar(int32_t x, int32_t y, int32_t height, int32_t thumbY, int32_t total, int32_t visible,
                   uint8_t animated, int32_t style) {
    if (total <= visible || (style != 0 && style != 1)) return;
    int32_t transparency = 0;
    if (animated) {
        const uint32_t* slot = aniArray[MENU_ANI_SCROLLBAR];
        const int64_t counter = slot[1], length = slot[2];
        // Running fades the bar in, its transparency falling from 100 as the counter nears the
        // length; finishing fades it out, held shows it fully, and any other state draws nothing.
        // A length of 0 counts as no progress.
        switch (slot[0]) {
        case MENU_ANI_RUNNING: transparency = static_cast<int32_t>(100 - (length != 0 ? 100 * counter / length : 0)); break;
        case MENU_ANI_FINISHING: transparency = static_cast<int32_t>(length != 0 ? 100 * counter / length : 0); break;
        case MENU_ANI_HELD: transparency = 0; break;
        default: return;
        }
        if (transparency > 100) return;
    }
    SGL_Texture* texture = IMGSYS_GetGroup(6);
    // Style 0 uses parts 2 to 7, style 1 parts 8 to 13: track top, middle and bottom, then thumb
    // top, middle and bottom.
    const int32_t base = style == 0 ? 2 : 8;
    // Track: caps above and below, the middle stretched (or drawn twice for a long track).
    DrawBarCap(texture, base, x, y - kBarUnit, transparency);
    DrawBarCap(texture, base + 2, x, y + height, transparency);
    // From 185 on, the middle part is drawn once at its own size, then again from y + 184 for the
    // rest.
    if (height < kLongestMiddle) {
        DrawBarPart(texture, base + 1, x, y, height, transparency);
    } else {
        DrawBarCap(texture, base + 1, x, y, transparency);
        DrawBarPart(texture, base + 1, x, y + kLongestMiddle - 1, height - (kLongestMiddle - 1), transparency);
    }
    // Thumb, kept inside the track.
    int64_t length = static_cast<int64_t>(height) * visible / total;
    int64_t top = thumbY;
    if (top < y) {
        length -= y - top;
        top = y;
    }
    if (top + length > static_cast<int64_t>(y) + height) length = static_cast<int64_t>(y) + height - top;
    const int32_t t = static_cast<int32_t>(top), l = static_cast<int32_t>(length);
    DrawBarCap(texture, base + 3, x, t - kBarUnit, transparency);
    DrawBarCap(texture, base + 5, x, t + l, transparency);
    DrawBarPart(texture, base + 4, x, t, l, transparency);
}
