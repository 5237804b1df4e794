// Writes the bitmap font "font.fnt" of the software renderer.
//   make_font <output path> [Hangul font face]
#include <cstdio>
#include <string>

#include "fontgen.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <output font.fnt> [hangul face]\n", argv[0]);
        return 2;
    }
    std::string error;
    std::string face = argc == 3 ? argv[2] : fontgen::kDefaultHangulFace;
    if (!fontgen::write_font(argv[1], &error, face)) {
        std::fprintf(stderr, "make_font: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
