// Builds the image-unit atlases, the piece-table images with their piece files, and the generated
// source of the location tables, all from data/atlases.
#include <cstdio>
#include <string>

#include "bundle/bundle_graphic_info.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_atlases <data folder> <bundle folder> <generated source folder>\n");
        return 2;
    }
    std::string error;
    if (!bundle::run_atlas_builder(argv[1], argv[2], argv[3], error)) {
        std::fprintf(stderr, "make_atlases: error: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
