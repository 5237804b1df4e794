// The built sample bundle loaded the way the game loads it at start (tables, texts, the install
// of the packs, the sprite pools, the bitmap font) over a software frame buffer of the logical
// screen, for tests that draw game objects from the sample data.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/temp_dir.h"

namespace testsupport {

class SampleGameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The frame buffer and its size.
    uint16_t* Pixels() const;
    int Width() const;
    int Height() const;
    // Fills the whole frame buffer with one colour.
    void Fill(uint16_t pixel) const;
    // Writes the frame buffer as a PNG file into the build folder.
    void WritePng(const std::string& name) const;

    TempDir tmp;
};

}  // namespace testsupport
