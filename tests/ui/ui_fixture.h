// A software screen for the UI tests: the CPU frame buffer with the colour table, a fresh engine
// pool, and the sample bundle the build made (its bitmap font loaded), reset around every test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace uitest {

// RGB565 pixel of 8-bit channels.
uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b);

class UiScreen : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    int Width() const;
    int Height() const;
    uint16_t Px(int x, int y) const;
    // Fills the whole frame buffer with one pixel.
    void FillAll(uint16_t v);
    // Number of pixels equal to v, and where they are.
    int Count(uint16_t v) const;
    std::vector<std::pair<int, int>> Where(uint16_t v) const;
    // The smallest rectangle (x, y, w, h) holding every pixel other than background; w 0 when none.
    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
    };
    Box Bounds(uint16_t background) const;
    std::vector<uint16_t> Screen() const;
    // Loads the sample game data tables and the English texts; true on success.
    static bool LoadTables();

    testsupport::TempDir tmp;
};

}  // namespace uitest
