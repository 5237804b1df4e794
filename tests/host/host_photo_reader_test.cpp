/*
 * Tests the photo decoder on JPEG and PNG files built in memory by the test support helpers. It
 * covers decoded sides and pixels, the EXIF orientation read from a JPEG's block and mapped onto
 * the image's orientation tag, scaled decoding against a wanted shorter side, and refusal of
 * truncated, oversized or malformed input. jpeg_exif_orientation reports the raw EXIF number: 0
 * when a file has no block and -1 for a block that does not read. photo_decode gives no image at
 * all in the -1 case.
 */
#include "host/host_photo_reader.h"

#include <gtest/gtest.h>

#include "support/photo_files.h"

namespace {

using testsupport::photo_jpeg;
using testsupport::photo_png;

TEST(PhotoReader, JpegAndPngDecodeAtTheirSidesAndEncodingRoundTrips) {
    const auto jpeg = photo_jpeg(64, 48);
    auto image = host::photo_decode(jpeg.data(), jpeg.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 48);
    EXPECT_EQ(image->orientation, host::kImageUp);
    // The gradient's corners survive the encoding within JPEG's error.
    const uint32_t right = image->at(63, 0);
    // Bounds rather than equality, since a JPEG pixel's low byte shifts a little with the lossy
    // encoding.
    EXPECT_GT(right & 0xFF, 200u);
    EXPECT_LT(image->at(0, 0) & 0xFF, 40u);

    const auto png = photo_png(10, 7);
    auto decoded = host::photo_decode(png.data(), png.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 10);
    EXPECT_EQ(decoded->height, 7);
    // PNG is lossless, so the corner pixel is compared exactly.
    EXPECT_EQ(decoded->at(9, 6), 0xFF40FFFFu);
}

TEST(PhotoReader, ExifOrientationGivesTheImageTag) {
    struct Case { int exif; int tag; };
    const Case cases[] = {{1, host::kImageUp},         {2, host::kImageUpMirrored},   {3, host::kImageDown},
                          {4, host::kImageDownMirrored}, {5, host::kImageLeftMirrored}, {6, host::kImageRight},
                          {7, host::kImageRightMirrored}, {8, host::kImageLeft}};
    // Every orientation is tried with both values of photo_jpeg's fourth argument, so the reader
    // must give the same number and tag whichever way that file's block is written.
    for (bool big : {false, true}) {
        for (const Case& c : cases) {
            const auto jpeg = photo_jpeg(16, 8, c.exif, big);
            EXPECT_EQ(host::jpeg_exif_orientation(jpeg.data(), jpeg.size()), c.exif) << c.exif << " big " << big;
            auto image = host::photo_decode(jpeg.data(), jpeg.size());
            ASSERT_TRUE(image);
            EXPECT_EQ(image->orientation, c.tag) << c.exif;
        }
    }
}

TEST(PhotoReader, ScaledDecodingKeepsTheShorterSideAboveTheWanted) {
    const auto jpeg = photo_jpeg(800, 600);
    struct Case { int min_side; int w, h; };
    // Each expected size is 800 x 600 divided by 8, 4, 2 or 1, the largest divisor whose shorter
    // side still reaches min_side. 75 allows 100 x 75; 76 does not, so the result is 200 x 150;
    // 151 needs 400 x 300. A min_side of 0 asks for no reduction at all.
    for (const Case c : {Case{0, 800, 600}, Case{75, 100, 75}, Case{76, 200, 150}, Case{150, 200, 150},
                         Case{151, 400, 300}, Case{600, 800, 600}}) {
        auto image = host::photo_decode(jpeg.data(), jpeg.size(), c.min_side);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.w) << c.min_side;
        EXPECT_EQ(image->height, c.h) << c.min_side;
    }
}

// Library files are outside input: none of these gives a picture, and none reads past the data or
// allocates for the declared sides (the sanitizers watch the reads).
TEST(PhotoReader, DamagedOrHugePicturesGiveNothing) {
    const auto jpeg = photo_jpeg(32, 32);
    std::vector<uint8_t> truncated(jpeg.begin(), jpeg.begin() + jpeg.size() / 3);
    // The cases change one side alone as well as both, and include inputs too short to hold even a
    // header.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"truncated jpeg", truncated},
        {"jpeg declaring 5000 x 5000", testsupport::photo_jpeg_with_sides(jpeg, 5000, 5000)},
        {"jpeg declaring 4097 wide", testsupport::photo_jpeg_with_sides(jpeg, 4097, 32)},
        {"png declaring 5000 x 20", photo_png(8, 8, 5000, 20)},
        {"png declaring 65535 high", photo_png(8, 8, 8, 65535)},
        {"not a picture", std::vector<uint8_t>(64, 'x')},
        {"empty", {}},
        {"signature only", {0xFF, 0xD8, 0xFF}},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(host::photo_decode(bytes.data(), bytes.size())) << name;
}

TEST(PhotoReader, MalformedExifBlocksGiveNoPicture) {
    auto good = photo_jpeg(8, 8, 6);
    // The block starts at 2: FF E1, length at 4, "Exif\0\0" at 6, the TIFF header at 12.
    auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        auto copy = good;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<long>(at));
        return copy;
    };
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"directory offset past the block", with(16, {0xF0, 0xFF, 0xFF, 0x7F})},
        {"entry count past the block", with(20, {0xFF, 0xFF})},
        {"block length past the file", with(4, {0xFF, 0xF0})},
        {"block length below two", with(4, {0x00, 0x01})},
        {"unknown byte order", with(12, {'X', 'X'})},
        {"orientation of another type", with(24, {4, 0})},
        {"orientation 9", with(30, {9, 0})},
        {"orientation 0", with(30, {0, 0})},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_EQ(host::jpeg_exif_orientation(bytes.data(), bytes.size()), -1) << name;
        EXPECT_FALSE(host::photo_decode(bytes.data(), bytes.size())) << name;
    }
    // The unpatched file still reads as 6, and a JPEG with no EXIF block gives 0 rather than -1.
    EXPECT_EQ(host::jpeg_exif_orientation(good.data(), good.size()), 6);
    const auto plain = photo_jpeg(8, 8);
    EXPECT_EQ(host::jpeg_exif_orientation(plain.data(), plain.size()), 0);
}

}  // namespace
