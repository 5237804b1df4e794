// The built sample bundle and its atlases in the GL tests: the bundle folder, atlases decoded from
// its PNG files, and comparisons of atlas parts with what the 960 x 640 test screen shows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// The build folder (VELMAR_BUILD_DIR, else ".") and the bundle folder the build made in it.
std::string BuildDir();
std::string SampleBundle();
// The whole file, empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// An atlas decoded from its PNG file: RGBA rows, top row first.
struct Atlas {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};
// Decodes PNG bytes with the platform's decoder (a test failure when they are not an RGBA PNG).
Atlas DecodeAtlas(const std::string& png);
// The atlas of a file of the sample bundle.
Atlas BundleAtlas(const std::string& name);

// Compares the part (sx, sy, w, h) of the atlas with what the screen shows with the part's
// top-left corner at the logical point (x, y), at points inside the part where the atlas is
// opaque and flat enough for filtering not to matter. With flipped, the atlas is read upside
// down. Answers {points compared, points that match}.
struct Match {
    int compared = 0, matched = 0;
};
Match CompareScreen(const Atlas& a, int sx, int sy, int w, int h, int x, int y, bool flipped = false);

}  // namespace testsupport
