// Builds the sample bundle (game.dat, the text tables, the installed data files) from data/.
#include <cstdio>
#include <string>

#include "bundle/bundle_build.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_bundle <data folder> <bundle folder> [sprite listing file]\n");
        return 2;
    }
    std::string error;
    if (!bundle::run_bundle_builder(argv[1], argv[2], error, argc == 4 ? argv[3] : "")) {
        std::fprintf(stderr, "make_bundle: error: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
