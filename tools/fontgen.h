// Builds the software renderer's bitmap font file "font.fnt" (3,960 bytes): Hangul jamo glyphs
// rendered with FreeType from a CJK face and fitted to their places in the 8 x 12 cell, vowel
// strokes and the 5 x 7 ASCII set drawn from data. Used by make_font and by the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

// Bytes of the font file and of one glyph.
constexpr size_t kFontSize = 3960;
constexpr size_t kGlyphBytes = 12;

// The face the Hangul consonants are rendered from.
constexpr const char* kDefaultHangulFace = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Fills out with the whole font; false, with a message in error, when the face cannot be used.
bool build_font(std::vector<uint8_t>& out, std::string* error,
                const std::string& hangulFace = kDefaultHangulFace);

// Builds the font and writes it to path; false, with a message in error, on any failure.
bool write_font(const std::string& path, std::string* error,
                const std::string& hangulFace = kDefaultHangulFace);

// The glyph sheet of the software 2D back end: the same glyphs laid out as 8 x 12 cells on one
// image of kSheetWidth x kSheetHeight pixels, one bit a pixel (1 = ink), rows following each other
// at the next bit, most significant bit first. Rows of cells: initials in five forms at y 0 to 48,
// medials without a final (60), before a tall final (72) and before another final (84), finals
// (96), the compatibility jamo (108, 120), ASCII 33 to 126 (132 to 168), and at y 180 the symbols
// up, down, left and right triangles and the outlined box of a character without a glyph.
constexpr int kSheetWidth = 219;
constexpr int kSheetHeight = 192;
constexpr size_t kSheetBytes = (kSheetWidth * kSheetHeight + 7) / 8;
bool build_sheet(std::vector<uint8_t>& out, std::string* error,
                 const std::string& hangulFace = kDefaultHangulFace);
// Builds the sheet and writes it to path as a C++ include of byte values; false on any failure.
bool write_sheet_include(const std::string& path, std::string* error,
                         const std::string& hangulFace = kDefaultHangulFace);

}  // namespace fontgen
