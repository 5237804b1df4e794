// Platform text: fonts by face name and the string measuring and drawing that the phone's UI
// kit offers, over FreeType. "HelveticaNeue" and the system font are Liberation Sans;
// characters a face lacks come from a CJK fallback face. Text is drawn as 8-bit coverage into
// a bitmap context that is not flipped, so laid-out rows come out mirrored top to bottom.
#pragma once
#include <cstdint>
#include <string>

namespace host {

// A font of one face at one size (pixels per em), reference counted.
class TextFont;

// Line break modes and alignments, as the UI kit numbers them.
enum TextLineBreak { kTextWordWrap = 0, kTextCharacterWrap = 1 };
enum TextAlignment { kTextAlignLeft = 0, kTextAlignCenter = 1, kTextAlignRight = 2 };

struct TextSize {
    float width = 0;
    float height = 0;
};

// True when every font file text needs opens (the system face, its bold face and the fallback
// face); else false with a line naming each file that does not and its package in *error.
bool text_fonts_usable(std::string* error);
// Closes the font files, to be opened again on next use (tests; no font may be alive).
void text_reset();

// The system font at size (count 1); null when size is not above 0 or no font file is usable.
TextFont* text_font_system(float size);
// The named font at size (count 1); null for a name the platform does not have.
TextFont* text_font_named(const char* name, float size);
TextFont* text_font_retain(TextFont* font);
// Drops a reference; the font is freed at 0. Null is ignored.
void text_font_release(TextFont* font);
// The font's own face name.
std::string text_font_name(const TextFont* font);
float text_font_size(const TextFont* font);
// Height of one line (ascent, descent and leading), unrounded.
float text_font_line_height(const TextFont* font);
// How far the face reaches below the baseline: negative, as the UI kit reports a descender.
float text_font_descender(const TextFont* font);

// True when text is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool text_utf8_valid(const char* text);
// Converts EUC-KR (KS X 1001) text to UTF-8; false when the text is not valid EUC-KR.
bool text_from_euckr(const char* text, std::string* utf8);

// Size of the text set on one line (newlines are not honoured); 0 x 0 for an empty text.
TextSize text_measure_line(const TextFont* font, const std::string& utf8);
// Size of the text wrapped to width (at least one character a line) with the lines that fit
// entirely into max_height; the width is the widest line without its trailing spaces.
TextSize text_measure_wrapped(const TextFont* font, const std::string& utf8, float width, float max_height,
                              int line_break);

// An 8-bit bitmap context over the caller's memory. Drawing puts the pixel at (px, py) of a
// layout whose box is at the point (x, y) into column x + px and row height - 1 - (y + py).
struct TextBitmap {
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int bytes_per_row = 0;
};

// Draws the text as one line with its layout box at (x, y); coverage is blended over what is
// there (white over the existing coverage).
void text_draw_at_point(const TextFont* font, const std::string& utf8, TextBitmap& bitmap, float x, float y);
// Draws the text wrapped into the rectangle (x, y, width, height), the first line at the top,
// each line aligned within the width; lines that do not fit entirely are not drawn.
void text_draw_in_rect(const TextFont* font, const std::string& utf8, TextBitmap& bitmap, float x, float y,
                       float width, float height, int line_break, int alignment);

}  // namespace host
