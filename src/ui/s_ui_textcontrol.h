// The text control: a block of game text rendered once into one text image wrapped to a width,
// with the coloured passages recorded and drawn again over it in their colours; texts taller
// than their box scroll by dragging and show the shared vertical scroll bar.
//
// Markup: "$" + capital letter starts a coloured passage, "$B" ends it, "$$" is dropped, "&N"
// breaks the line, "&" + anything else is dropped and the next character shown as it is.
#pragma once
#include <cstdint>

class SGL_Texture_Text;

enum {
    TEXTCONTROL_MAX_SPANS = 24,     // coloured passages; later ones keep the base colour
    TEXTCONTROL_MAX_PLAIN = 2047,   // bytes of plain text rendered; the rest is dropped
};

// A coloured passage in image coordinates.
struct TextControlSpan {
    int32_t x, y, width, height;
    uint32_t color;  // packed 0xAABBGGRR
};

struct TextControl {
    SGL_Texture_Text* image;     // the rendered text; null when the text is empty
    TextControlSpan spans[TEXTCONTROL_MAX_SPANS];
    uint8_t bActive;             // the control holds a text
    uint8_t bScrollBar;          // draw a scroll bar when the text scrolls
    uint8_t bBarAnimated;        // the bar fades in while dragging and out after it
    uint8_t bScrollable;         // more lines than are visible
    uint8_t bDragging;           // a drag is in progress
    int32_t nBarStyle;           // 0 or 1: the scroll bar's image set
    int32_t x, y;                // anchor point and top on the screen
    int32_t nScroll;             // 0 or negative: how far the image is moved up
    int32_t nDragAnchor;         // touch y minus scroll at the start of a drag
    int32_t nWidth;              // wrapping width (the image width for a one-line text)
    int32_t nImageHeight;
    int32_t nVisibleHeight;
    int32_t nAlign;              // 0 left, 1 right, 2 centre, around x
    int32_t nFont;               // font index of the textured layer
    uint32_t nColor;             // base colour, packed
    int32_t nVisibleLines;
    int32_t nTotalLines;         // image height / (font height + 1)
    int32_t nSpanCount;
    void (*fpDraw)(TextControl* control);
    int32_t (*fpTouch)(TextControl* control, int32_t event, int32_t x, int32_t y);
};

// The message box's text and the quest texts.
extern TextControl systemTextControl;
extern TextControl questTextControl;

// Clears the control (flags, position, sizes, scroll and spans 0, font 1, colour 0xFF000000) and
// destroys its image; the callbacks stay.
void InitTextControl(TextControl* control);
// Fills the control and renders its text; without a text, a width of at least 1 and a visible
// line it is only cleared.
void SetTextControl(TextControl* control, const char* text, int32_t x, int32_t y, int32_t width,
                    int32_t visibleLines, int32_t alignment, int32_t font, uint32_t color, uint8_t scrollBar,
                    uint8_t barAnimated, int32_t barStyle);
// Clears an active control.
void DestroyTextControl(TextControl* control);
// Renders the text into the control's image and records its coloured passages.
void CreateImgString(TextControl* control, const char* text);
// Destroys the control's image.
void DestroyImgString(TextControl* control);
// Draws an active control with its passages and, when it scrolls, its scroll bar.
void DrawTextControl(TextControl* control);
// Drag scrolling: press (23, 10000) in the control's band, move (25, 10002), release (24, 10001);
// 1 when the touch was used.
int32_t HandleTextControlTouchEvent(TextControl* control, int32_t event, int32_t x, int32_t y);
// Packed colour of a colour letter ("A" changes while a plain message box is open).
uint32_t GetColorFromCode(int32_t letter);
// The shared vertical scroll bar of image unit 6 (style 0 or 1), faded by menu animation slot 9
// when animated; nothing when everything is visible.
void DrawScrollBar(int32_t x, int32_t y, int32_t height, int32_t thumbY, int32_t total, int32_t visible,
                   uint8_t animated, int32_t style);
