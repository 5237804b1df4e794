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

}  // namespace fontgen
