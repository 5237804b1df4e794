// Writes the bitmap font "font.fnt" of the software renderer, or with --sheet the glyph sheet of
// the software 2D back end as a C++ include (src/shell/grp_soft_glyphs.inc).
//   make_font <output path> [Hangul font face]
//   make_font --sheet <output .inc> [Hangul font face]
#include <cstdio>
#include <cstring>
#include <string>

#include "fontgen.h"

int main(int argc, char** argv) {
    const bool sheet = argc >= 2 && std::strcmp(argv[1], "--sheet") == 0;
    const int first = sheet ? 2 : 1;
    if (argc < first + 1 || argc > first + 2) {
        std::fprintf(stderr, "usage: %s [--sheet] <output font.fnt or .inc> [hangul face]\n", argv[0]);
        return 2;
    }
    std::string error;
    std::string face = argc == first + 2 ? argv[first + 1] : fontgen::kDefaultHangulFace;
    const bool ok = sheet ? fontgen::write_sheet_include(argv[first], &error, face)
                          : fontgen::write_font(argv[first], &error, face);
    if (!ok) {
        std::fprintf(stderr, "make_font: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
