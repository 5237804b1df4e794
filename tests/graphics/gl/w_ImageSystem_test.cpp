// Image units and piece-table images: units loaded and released in their sets from the built
// bundle, location records and the item-icon grid, piece files (the example of three pieces,
// lengths, names, the compressed files of the bundle), and real renders of parts sampled against
// the atlas pixels; last, a test screen of parts from several units drawn through the extended
// graphics and written as a PNG into the build folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/i_mem.h"
#include "frontend/statemainmenu_saveslot.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_paths.h"
#include "host/host_png.h"
#include "support/bundle_images.h"
#include "support/flat_fixture.h"
#include "support/temp_dir.h"
#include "touch/w_Portrait.h"

namespace w_image_system_test {

namespace {

using flattest::FlatTest;
using flattest::Px;
using glrec::Draw;
using testsupport::Atlas;
using testsupport::BundleAtlas;
using testsupport::BuildDir;
using testsupport::CompareScreen;
using testsupport::Match;
using testsupport::SampleBundle;

const int32_t F = 65536;

// A piece file: the flag byte, the count, two unread bytes and the pieces.
std::string PieceFile(uint32_t count, const std::vector<std::array<int, 6>>& pieces, uint8_t flag = 0) {
    std::string s(1, static_cast<char>(flag));
    for (int i = 0; i < 4; ++i) s += static_cast<char>((count >> (8 * i)) & 255u);
    s += std::string(2, '\x7f');
    for (const auto& p : pieces)
        for (int v : p) {
            s += static_cast<char>(v & 255);
            s += static_cast<char>((v >> 8) & 255);
        }
    return s;
}

// A 40 x 12 picture: red from x 0, green from x 10, blue from x 30.
std::string StripePng() {
    sgltest::PngSpec s;
    s.width = 40;
    s.height = 12;
    s.color_type = PNG_COLOR_TYPE_RGBA;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const int channel = x < 10 ? 0 : x < 30 ? 1 : 2;
            for (int c = 0; c < 3; ++c) s.pixels.push_back(c == channel ? 255 : 0);
            s.pixels.push_back(255);
        }
    return sgltest::EncodePng(s);
}

// The example piece table: three pieces.
const std::vector<std::array<int, 6>> kThree = {{0, 0, 10, 10, -5, -5}, {10, 0, 20, 10, 0, 0}, {30, 0, 5, 5, 0, 0}};

class ImageUnits : public FlatTest {
protected:
    void SetUp() override {
        FlatTest::SetUp();
        GRPX_ReSetClip();
        MEM_Reset();
        MEM_Create();
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", SampleBundle()));
    }
    void TearDown() override {
        GRPI_UnloadImage(&gImgUI3);
        GRPI_UnloadImage(&gImgPortrait);
        GRPI_UnloadImage(&own);
        GRPX_Scale = 100;
        FlatTest::TearDown();
        host::paths_reset();
        MEM_Reset();
    }
    // Switches to a bundle folder of the test's own holding the given files.
    void UseOwnBundle(const std::vector<std::pair<std::string, std::string>>& files) {
        tmp.write("bundle/.keep", "");
        for (const auto& f : files) tmp.write("bundle/" + f.first, f.second);
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
    }
    std::set<int> LoadedUnits() const {
        std::set<int> s;
        for (int u = 0; u < IMGSYS_UNIT_COUNT; ++u)
            if (IMGSYS_GetGroup(u) != nullptr) s.insert(u);
        return s;
    }

    // The part shows upright where expected: every compared point matches, and enough points
    // were compared.
    static void ExpectShown(const Atlas& a, const IMGLOC& l, int x, int y, const std::string& what, int least = 4) {
        const Match m = CompareScreen(a, l.sx, l.sy, l.w, l.h, x + l.ox, y + l.oy);
        EXPECT_GE(m.compared, least) << what;
        EXPECT_EQ(m.matched, m.compared) << what;
    }

    testsupport::TempDir tmp;
    GRPIIMAGE own{};
};

// ---- Image units ----

TEST_F(ImageUnits, SetsLoadAndUnloadTheirUnitsOnce) {
    EXPECT_TRUE(LoadedUnits().empty());
    IMGSYS_ExternalLoad();
    EXPECT_EQ(LoadedUnits(), (std::set<int>{1, 2, 6, 7, 8}));
    SGL_Texture* kept[IMGSYS_UNIT_COUNT];
    for (int u = 0; u < IMGSYS_UNIT_COUNT; ++u) kept[u] = IMGSYS_GetGroup(u);

    // The in-game set overlaps the front-end set: the overlapping units are not loaded again.
    IMGSYS_InternalLoad();
    EXPECT_EQ(LoadedUnits(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 16}));
    for (int u : {1, 2, 6, 8}) {
        EXPECT_EQ(IMGSYS_GetGroup(u), kept[u]) << u;
        EXPECT_EQ(IMGSYS_GetGroup(u)->m_nRefCount, 1) << u;
    }
    IMGSYS_UnitLoad(0);
    SGL_Texture* ui = IMGSYS_GetGroup(0);
    IMGSYS_UnitLoad(0);
    EXPECT_EQ(IMGSYS_GetGroup(0), ui);
    EXPECT_EQ(gImgUI[0], ui);
    EXPECT_EQ(ui->GetWidth(), 1024);
    EXPECT_EQ(ui->GetHeight(), 512);

    IMGSYS_ExternalUnload();
    EXPECT_EQ(LoadedUnits(), (std::set<int>{0, 3, 4, 5, 15, 16}));
    IMGSYS_InternalUnload();
    EXPECT_TRUE(LoadedUnits().empty());

    // The screens' own units, then everything released at once.
    for (int u : {9, 10, 11, 12, 13, 14}) IMGSYS_UnitLoad(u);
    EXPECT_EQ(LoadedUnits(), (std::set<int>{9, 10, 11, 12, 13, 14}));
    IMGSYS_UnitUnload(10);
    IMGSYS_UnitUnload(10);
    EXPECT_EQ(IMGSYS_GetGroup(10), nullptr);
    IMGSYS_UnLoad();
    EXPECT_TRUE(LoadedUnits().empty());

    // Units outside 0 to 16 are ignored.
    for (int u : {-1, 17, 1000}) {
        IMGSYS_UnitLoad(u);
        IMGSYS_UnitUnload(u);
        EXPECT_EQ(IMGSYS_GetGroup(u), nullptr) << u;
        EXPECT_EQ(IMGSYS_GetLoc(u, 0), nullptr) << u;
    }
}

TEST_F(ImageUnits, LocationRecordsOnlyWhileLoadedAndInsideTheirTable) {
    struct Row {
        int unit, index;
        IMGLOC want;
    } rows[] = {
        {0, 0, {340, 118, 45, 45, 0, 0}},     {0, 7, {411, 2, 99, 99, -12, -11}},
        {0, 10, {201, 183, 88, 83, 11, -23}}, {2, 11, {245, 2, 66, 66, -33, -33}},
        {3, 0, {490, 75, 10, 13, -5, -7}},    {6, 0, {1, 1, 264, 312, -132, -156}},
        {8, 0, {2, 2, 480, 320, 0, 0}},       {15, 0, {0, 0, 117, 59, 0, 0}},
        {16, 0, {0, 0, 117, 43, 0, 0}},
    };
    for (const Row& r : rows) EXPECT_EQ(IMGSYS_GetLoc(r.unit, r.index), nullptr) << "unit " << r.unit << " not loaded";
    for (int u = 0; u < IMGSYS_UNIT_COUNT; ++u) IMGSYS_UnitLoad(u);
    for (const Row& r : rows) {
        const IMGLOC* l = IMGSYS_GetLoc(r.unit, r.index);
        ASSERT_NE(l, nullptr) << r.unit << "/" << r.index;
        EXPECT_EQ(std::memcmp(l, &r.want, sizeof r.want), 0) << r.unit << "/" << r.index;
    }
    EXPECT_EQ(IMGSYS_GetLoc(0, 7), &UI_Img_Loc[7]);

    // Every table ends where its part count says, and every row lies inside its atlas.
    const int counts[IMGSYS_UNIT_COUNT] = {81, 68, 64, 8, 0, 0, 96, 23, 24, 44, 36, 11, 6, 8, 5, 1, 1};
    for (int u = 0; u < IMGSYS_UNIT_COUNT; ++u) {
        SCOPED_TRACE(gImgUIFileName[u]);
        SGL_Texture* t = IMGSYS_GetGroup(u);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(IMGSYS_GetLoc(u, -1), nullptr);
        EXPECT_EQ(IMGSYS_GetLoc(u, counts[u]), nullptr);
        EXPECT_EQ(IMGSYS_GetLoc(u, 0x7FFFFFFF), nullptr);
        for (int i = 0; i < counts[u]; ++i) {
            const IMGLOC* l = IMGSYS_GetLoc(u, i);
            ASSERT_NE(l, nullptr) << i;
            EXPECT_TRUE(l->sx >= 0 && l->sy >= 0 && l->w > 0 && l->h > 0 && l->sx + l->w <= t->GetWidth() &&
                        l->sy + l->h <= t->GetHeight())
                << i;
        }
    }
    // Units 4 and 5 have no table, loaded or not.
    EXPECT_EQ(IMGSYS_GetLoc(4, 0), nullptr);
    EXPECT_EQ(IMGSYS_GetLoc(5, 0), nullptr);
    IMGSYS_UnitUnload(16);
    EXPECT_EQ(IMGSYS_GetLoc(16, 0), nullptr);
}

TEST_F(ImageUnits, MissingAtlasLeavesTheUnitNull) {
    UseOwnBundle({{"UI.png", "not a png"}});
    IMGSYS_InternalLoad();
    EXPECT_TRUE(LoadedUnits().empty());
    EXPECT_EQ(IMGSYS_GetLoc(0, 0), nullptr);
    EXPECT_EQ(IMGSYS_GetLoc(16, 0), nullptr);
    // Nothing is drawn for a unit that is not there.
    EXPECT_TRUE(Record([] { GRPX_DrawPart(IMGSYS_GetGroup(0), 10, 10, IMGSYS_GetLoc(0, 0), 0, 1, 0); }).empty());
}

TEST_F(ImageUnits, ItemIconsLieInAGridOf15ARowAt33Pixels) {
    IMGSYS_UnitLoad(4);
    IMGSYS_UnitLoad(5);
    ASSERT_NE(IMGSYS_GetGroup(4), nullptr);
    ASSERT_NE(IMGSYS_GetGroup(5), nullptr);
    EXPECT_EQ(IMGSYS_GetLoc(4, 0), nullptr);
    EXPECT_EQ(IMGSYS_GetLoc(5, 0), nullptr);
    const Atlas item1 = BundleAtlas("Item1.png"), item2 = BundleAtlas("Item2.png");
    ClearScreen(0, 0, 0);
    // Icon i is in unit 4 below 225, else in unit 5 as i - 225; cell j at
    // ((j mod 15) * 33 + 1, (j div 15) * 33 + 1).
    const int icons[] = {0, 14, 16, 224, 225, 226, 300};
    int x = 8;
    for (int icon : icons) {
        const int unit = icon < 225 ? 4 : 5, j = icon < 225 ? icon : icon - 225;
        const int sx = (j % 15) * 33 + 1, sy = (j / 15) * 33 + 1;
        GRPX_DrawPartEx(IMGSYS_GetGroup(unit), x, 100, sx, sy, 32, 32, 0, 0, 0, 1, 0);
        const Match m = CompareScreen(unit == 4 ? item1 : item2, sx, sy, 32, 32, x, 100);
        EXPECT_GE(m.compared, 4) << icon;
        EXPECT_EQ(m.matched, m.compared) << icon;
        x += 40;
    }
    // The cells differ from one another: icon 0 is not icon 16.
    const Match other = CompareScreen(item1, 1 + 33, 1 + 33, 32, 32, 8, 100);
    EXPECT_LT(other.matched, other.compared);
}

TEST_F(ImageUnits, PartsOfUnitsRenderUprightWhereTheAnchorPutsThem) {
    for (int u : {0, 2, 3, 8}) IMGSYS_UnitLoad(u);
    const Atlas ui = BundleAtlas("UI.png"), menu = BundleAtlas("UI1.png"), main = BundleAtlas("MainMenu.png");
    ClearScreen(0, 0, 0);
    GRPX_DrawPart(IMGSYS_GetGroup(8), 0, 0, IMGSYS_GetLoc(8, 0), 0, 1, 0);
    const Match upright = CompareScreen(main, 2, 2, 480, 320, 0, 0);
    const Match flipped = CompareScreen(main, 2, 2, 480, 320, 0, 0, true);
    EXPECT_GT(upright.compared, 50);
    EXPECT_EQ(upright.matched, upright.compared);
    EXPECT_LT(flipped.matched, flipped.compared * 3 / 4) << "a picture upside down would match too";

    // Right-anchored, centred and offset parts.
    const IMGLOC atk = *IMGSYS_GetLoc(0, 3), ring = *IMGSYS_GetLoc(2, 11), bg = *IMGSYS_GetLoc(0, 7);
    GRPX_DrawPart(IMGSYS_GetGroup(0), 470, 230, &atk, 1, 1, 0);
    ExpectShown(ui, atk, 470 - atk.w, 230, "attack button, right edge at 470");
    GRPX_DrawPart(IMGSYS_GetGroup(2), 240, 160, &ring, 2, 1, 0);
    ExpectShown(menu, ring, 240 - ring.w / 2, 160, "selector ring, centred by anchor and offset");
    GRPX_DrawPart(IMGSYS_GetGroup(0), 100, 100, &bg, 0, 1, 0);
    ExpectShown(ui, bg, 100, 100, "attack background, offset up and left");
}

// ---- Piece-table images ----

TEST_F(ImageUnits, ThreePieceExample) {
    UseOwnBundle({{"pie.png", StripePng()}, {"pie.pngi", PieceFile(3, kThree)}});
    ASSERT_EQ(GRPI_LoadImage(&own, "pie.png"), 1);
    ASSERT_NE(own.pTexture, nullptr);
    EXPECT_EQ(own.nCount, 3u);
    EXPECT_EQ(GRPI_GetPieceInfo(&own, 3), nullptr);
    EXPECT_EQ(GRPI_GetPieceInfo(&own, -1), nullptr);
    EXPECT_EQ(GRPI_GetPieceInfo(nullptr, 0), nullptr);
    const uint8_t* third = GRPI_GetPieceInfo(&own, 2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third, own.pPieces + 24);
    EXPECT_EQ(MEM_ReadUint16(third), 30u);
    EXPECT_EQ(MEM_ReadUint16(third + 4), 5u);
    EXPECT_EQ(MEM_ReadInt16(GRPI_GetPieceInfo(&own, 0) + 8), -5);

    // Piece 0 at (100, 100): the 10 x 10 part with its corner at (95, 95).
    Draw d = Record([&] { GRPI_DrawEx(&own, 0, 100, 100, 0, 1, 0); }).at(0);
    EXPECT_NEAR(Px(d.vertex[0]), 95, 0.01);
    EXPECT_NEAR(Px(d.vertex[1]), 95, 0.01);
    EXPECT_NEAR(Px(d.vertex[4] - d.vertex[0]), 10, 0.01);
    EXPECT_NEAR(Px(d.vertex[3] - d.vertex[1]), 10, 0.01);
    Draw plain = Record([&] { GRPI_Draw(&own, 0, 100, 100); }).at(0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(plain.vertex[i], d.vertex[i]);
    // Anchors, the global scale and mirroring work as for unit parts.
    Draw right = Record([&] { GRPI_DrawEx(&own, 1, 100, 100, 1, 1, 0); }).at(0);
    EXPECT_NEAR(Px(right.vertex[4]), 100, 0.01);
    GRPX_Scale = 200;
    Draw big = Record([&] { GRPI_DrawEx(&own, 1, 100, 100, 0, 1, 0); }).at(0);
    EXPECT_NEAR(Px(big.vertex[4] - big.vertex[0]), 40, 0.01);
    GRPX_Scale = 100;
    Draw flip = Record([&] { GRPI_DrawFlip(&own, 1, 100, 100, 0, 1, 0, 0); }).at(0);
    Draw want = Record([&] { GRPX_DrawPartFlipEx(own.pTexture, 100, 100, 10, 0, 20, 10, 0, 0, 0, 1, 0, 0); }).at(0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(flip.vertex[i], want.vertex[i]);
    // Pieces out of range draw nothing.
    for (int index : {3, -1, 1000}) {
        EXPECT_TRUE(Record([&] { GRPI_DrawEx(&own, index, 100, 100, 0, 1, 0); }).empty()) << index;
        EXPECT_TRUE(Record([&] { GRPI_DrawFlip(&own, index, 100, 100, 0, 1, 0, 1); }).empty()) << index;
    }

    // Rendered: red, green and blue pieces side by side.
    ClearScreen(0, 0, 0);
    GRPI_Draw(&own, 0, 105, 205);
    GRPI_Draw(&own, 1, 120, 200);
    GRPI_Draw(&own, 2, 150, 200);
    ExpectRgb(Logical(104, 204), 255, 0, 0, "piece 0");
    ExpectRgb(Logical(130, 205), 0, 255, 0, "piece 1");
    ExpectRgb(Logical(152, 202), 0, 0, 255, "piece 2");
    ExpectRgb(Logical(152, 207), 0, 0, 0, "below piece 2");
}

TEST_F(ImageUnits, UnloadGivesBackTheTextureAndTheBlock) {
    UseOwnBundle({{"pie.png", StripePng()}, {"pie.pngi", PieceFile(3, kThree)}});
    const uint32_t used = MEM_GetUsedPoolSize();
    ASSERT_EQ(GRPI_LoadImage(&own, "pie.png"), 1);
    EXPECT_GT(MEM_GetUsedPoolSize(), used);
    GRPI_UnloadImage(&own);
    EXPECT_EQ(MEM_GetUsedPoolSize(), used);
    EXPECT_EQ(own.pTexture, nullptr);
    EXPECT_EQ(own.nCount, 0u);
    EXPECT_EQ(own.pPieces, nullptr);
    GRPI_UnloadImage(&own);  // a cleared record: nothing happens
    GRPI_UnloadImage(nullptr);
    EXPECT_EQ(MEM_GetUsedPoolSize(), used);
    // Loading into a record clears it first; a reload after unloading works.
    ASSERT_EQ(GRPI_LoadImage(&own, "pie.png"), 1);
    EXPECT_EQ(own.nCount, 3u);
    GRPIIMAGE cleared{reinterpret_cast<SGL_Texture*>(1), 5, reinterpret_cast<uint8_t*>(2)};
    GRPI_InitImage(&cleared);
    EXPECT_EQ(cleared.pTexture, nullptr);
    EXPECT_EQ(cleared.nCount, 0u);
    EXPECT_EQ(cleared.pPieces, nullptr);
}

TEST_F(ImageUnits, PieceFilesAndNamesThatDoNotFitLoadNothing) {
    const std::string png = StripePng();
    const std::string longest(26, 'n');  // + ".png": 30 characters, the longest name that fits
    const std::string tooLong(27, 'n');  // 31 characters
    std::string shortFile = PieceFile(0, {}).substr(0, 5);
    UseOwnBundle({
        {"count.png", png}, {"count.pngi", PieceFile(4, kThree)},
        {"huge.png", png}, {"huge.pngi", PieceFile(0xFFFFFFFFu, kThree)},
        {"short.png", png}, {"short.pngi", shortFile},
        {"flag.png", png}, {"flag.pngi", std::string(1, '\0')},
        {"lzma.png", png}, {"lzma.pngi", PieceFile(3, kThree, 1)},
        {"noinfo.png", png},
        {"noimage.pngi", PieceFile(3, kThree)},
        {"bad.png", "not a png"}, {"bad.pngi", PieceFile(3, kThree)},
        {tooLong + ".png", png}, {tooLong + ".pngi", PieceFile(3, kThree)},
        {longest + ".png", png}, {longest + ".pngi", PieceFile(3, kThree)},
        {"empty.png", png}, {"empty.pngi", PieceFile(0, {})},
        {"extra.png", png}, {"extra.pngi", PieceFile(2, kThree)},
    });
    const uint32_t used = MEM_GetUsedPoolSize();
    struct Case {
        std::string name;
        int32_t result;
        uint32_t count;
    } cases[] = {
        {"count.png", 0, 0},         // a count beyond the pieces the file holds
        {"huge.png", 0, 0},          // a count whose pieces would wrap 32-bit arithmetic
        {"short.png", 0, 0},         // shorter than the count itself
        {"flag.png", 0, 0},          // only the flag byte
        {"lzma.png", 0, 0},          // flagged compressed but not a compressed stream
        {"noinfo.png", 0, 0},        // no piece file
        {"noimage.png", 0, 0},       // no image
        {"bad.png", 0, 0},           // an image that does not decode
        {tooLong + ".png", 0, 0},    // the piece file's name would not fit its buffer
        {longest + ".png", 1, 3},
        {"empty.png", 1, 0},
        {"extra.png", 1, 2},         // more pieces in the file than counted: the count holds
    };
    for (const Case& c : cases) {
        GRPIIMAGE image{reinterpret_cast<SGL_Texture*>(1), 99, reinterpret_cast<uint8_t*>(2)};
        EXPECT_EQ(GRPI_LoadImage(&image, c.name.c_str()), c.result) << c.name;
        EXPECT_EQ(image.nCount, c.count) << c.name;
        EXPECT_EQ(image.pTexture != nullptr, c.result == 1) << c.name;
        EXPECT_EQ(image.pPieces != nullptr, c.result == 1) << c.name;
        if (c.result == 0) { EXPECT_EQ(MEM_GetUsedPoolSize(), used) << c.name << ": nothing stays allocated"; }
        if (c.count == 0) { EXPECT_EQ(GRPI_GetPieceInfo(&image, 0), nullptr) << c.name; }
        GRPI_UnloadImage(&image);
        EXPECT_EQ(MEM_GetUsedPoolSize(), used) << c.name;
    }
    EXPECT_EQ(GRPI_LoadImage(nullptr, "count.png"), 0);
    EXPECT_EQ(GRPI_LoadImage(&own, nullptr), 0);
    uint32_t count = 7;
    uint8_t* pieces = nullptr;
    EXPECT_EQ(GRPI_LoadInfo("count.pngi", &count, &pieces), 0);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(GRPI_LoadInfo("missing.pngi", &count, &pieces), 0);
    EXPECT_EQ(GRPI_LoadInfo("extra.pngi", nullptr, &pieces), 0);
    ASSERT_EQ(GRPI_LoadInfo("extra.pngi", &count, &pieces), 1);
    EXPECT_EQ(count, 2u);
    MEM_Free(pieces - 6);
    EXPECT_EQ(MEM_GetUsedPoolSize(), used);
}

TEST_F(ImageUnits, CompressedPieceFilesOfTheBundle) {
    ASSERT_EQ(GRPI_LoadImage(&gImgUI3, "UI3.png"), 1);
    ASSERT_EQ(GRPI_LoadImage(&gImgPortrait, "portrait2.png"), 1);
    ASSERT_EQ(GRPI_LoadImage(&own, "worldmap_focus.png"), 1);
    for (const GRPIIMAGE* image : {&gImgUI3, &gImgPortrait, &own}) {
        ASSERT_GT(image->nCount, 0u);
        for (uint32_t i = 0; i < image->nCount; ++i) {
            const uint8_t* p = GRPI_GetPieceInfo(image, static_cast<int32_t>(i));
            ASSERT_NE(p, nullptr);
            EXPECT_LE(MEM_ReadUint16(p) + MEM_ReadUint16(p + 4), static_cast<uint32_t>(image->pTexture->GetWidth()));
            EXPECT_LE(MEM_ReadUint16(p + 2) + MEM_ReadUint16(p + 6), static_cast<uint32_t>(image->pTexture->GetHeight()));
        }
    }
    EXPECT_EQ(gImgPortrait.nCount, 6u);
    // Every portrait file loads; a screen unloads the old one before loading the next.
    for (int n = 0; n < 8; ++n) {
        GRPI_UnloadImage(&gImgPortrait);
        const std::string name = "portrait" + std::to_string(n) + ".png";
        EXPECT_EQ(GRPI_LoadImage(&gImgPortrait, name.c_str()), 1) << name;
    }

    // The body stands on the draw position: its bottom row at y.
    const Atlas portrait = BundleAtlas("portrait7.png");
    const uint8_t* body = GRPI_GetPieceInfo(&gImgPortrait, 0);
    const IMGLOC l{static_cast<int32_t>(MEM_ReadUint16(body)),     static_cast<int32_t>(MEM_ReadUint16(body + 2)),
                   static_cast<int32_t>(MEM_ReadUint16(body + 4)), static_cast<int32_t>(MEM_ReadUint16(body + 6)),
                   MEM_ReadInt16(body + 8),                        MEM_ReadInt16(body + 10)};
    EXPECT_EQ(l.oy, 1 - l.h);
    ClearScreen(0, 0, 0);
    GRPI_Draw(&gImgPortrait, 0, 200, 300);
    ExpectShown(portrait, l, 200, 300, "portrait body");
}

// ---- The test screen ----

TEST_F(ImageUnits, TestScreenOfPartsFromSeveralUnits) {
    StartSoftwareRenderer();
    for (int u : {0, 2, 3, 4, 5, 8}) IMGSYS_UnitLoad(u);
    ASSERT_EQ(GRPI_LoadImage(&gImgPortrait, "portrait2.png"), 1);
    ASSERT_EQ(GRPI_LoadImage(&gImgUI3, "UI3.png"), 1);
    GRPX_Init();
    const Atlas main = BundleAtlas("MainMenu.png"), ui = BundleAtlas("UI.png"), menu = BundleAtlas("UI1.png"),
                item1 = BundleAtlas("Item1.png"), item2 = BundleAtlas("Item2.png"),
                portrait = BundleAtlas("portrait2.png"), ui3 = BundleAtlas("UI3.png");
    auto piece = [](const GRPIIMAGE& image, int index) {
        const uint8_t* p = GRPI_GetPieceInfo(&image, index);
        return IMGLOC{static_cast<int32_t>(MEM_ReadUint16(p)),     static_cast<int32_t>(MEM_ReadUint16(p + 2)),
                      static_cast<int32_t>(MEM_ReadUint16(p + 4)), static_cast<int32_t>(MEM_ReadUint16(p + 6)),
                      MEM_ReadInt16(p + 8),                        MEM_ReadInt16(p + 10)};
    };

    GRPX_Start();
    // The main menu's picture fills the screen.
    GRPX_DrawPart(IMGSYS_GetGroup(8), 0, 0, IMGSYS_GetLoc(8, 0), 0, 1, 0);
    const Match bg = CompareScreen(main, 2, 2, 480, 320, 0, 0);
    const Match bgFlipped = CompareScreen(main, 2, 2, 480, 320, 0, 0, true);
    EXPECT_EQ(bg.matched, bg.compared);
    EXPECT_LT(bgFlipped.matched, bgFlipped.compared * 3 / 4);

    // A translucent panel with text.
    GRPX_FillRect(8, 8, 204, 100, GRPX_GetColorFromGRPWithAlpha(0x0000, 60));
    GRPX_DrawRect(8, 8, 204, 100, GRPX_GetColorFromGRP(0xFFE0));
    GRPX_SetFontColor(0x00FFFFFF);
    GRPX_DrawStringWithFont("Extended graphics", 16, 14, 0, 2);
    GRPX_SetFontColorFromRGB(255, 220, 90);
    GRPX_DrawString("Units 0, 2, 3, 4, 5, 8 and piece tables", 16, 42, 0);
    SGL_Texture_Text* label = GRPX_CreateStringImage("right-anchored text image", 200, 0, 0);
    GRPX_SetFontColorFromRGB(160, 220, 255);
    GRPX_DrawStringImage(label, 204, 64, 1);
    GRPX_DestroyStringImage(label);
    GRPX_SetFontColor(0x00FFFFFF);
    GRPX_DrawHLine(16, 84, 204, GRPX_GetColorFromGRP(0x07E0));

    // Item icons from units 4 and 5, a row along the top.
    for (int k = 0; k < 6; ++k) {
        const int icon = k < 5 ? k * 16 : 225, unit = icon < 225 ? 4 : 5, j = icon < 225 ? icon : icon - 225;
        const int sx = (j % 15) * 33 + 1, sy = (j / 15) * 33 + 1, x = 230 + 36 * k;
        GRPX_DrawPartEx(IMGSYS_GetGroup(unit), x, 16, sx, sy, 32, 32, 0, 0, 0, 1, 0);
        const Match m = CompareScreen(unit == 4 ? item1 : item2, sx, sy, 32, 32, x, 16);
        EXPECT_GE(m.compared, 4) << "icon " << icon;
        EXPECT_EQ(m.matched, m.compared) << "icon " << icon;
    }

    // The selector ring centred on a point with the map marker on it.
    const IMGLOC ring = *IMGSYS_GetLoc(2, 11);
    GRPX_DrawPart(IMGSYS_GetGroup(2), 120, 150, &ring, 0, 1, 0);
    ExpectShown(menu, ring, 120, 150, "selector ring");
    GRPX_DrawPart(IMGSYS_GetGroup(3), 120, 150, IMGSYS_GetLoc(3, 0), 0, 1, 0);

    // The direction pad, buttons and the attack button, right-anchored.
    const IMGLOC pad = *IMGSYS_GetLoc(0, 2), equip = *IMGSYS_GetLoc(0, 19), ok = *IMGSYS_GetLoc(0, 47),
                 atk = *IMGSYS_GetLoc(0, 3);
    GRPX_DrawPart(IMGSYS_GetGroup(0), 10, 200, &pad, 0, 1, 0);
    ExpectShown(ui, pad, 10, 200, "direction pad");
    GRPX_DrawPart(IMGSYS_GetGroup(0), 330, 150, &equip, 0, 1, 0);
    ExpectShown(ui, equip, 330, 150, "equip button");
    GRPX_DrawPart(IMGSYS_GetGroup(0), 394, 185, &ok, 1, 1, 0);
    ExpectShown(ui, ok, 394 - ok.w, 185, "ok button");
    GRPX_DrawPart(IMGSYS_GetGroup(0), 470, 234, &atk, 1, 1, 0);
    ExpectShown(ui, atk, 470 - atk.w, 234, "attack button");

    // Piece tables: a portrait standing on the bottom edge and a save-slot figure.
    const IMGLOC body = piece(gImgPortrait, 0), figure = piece(gImgUI3, 3);
    GRPI_Draw(&gImgPortrait, 0, 170, 318);
    ExpectShown(portrait, body, 170, 318, "portrait");
    GRPI_DrawEx(&gImgUI3, 3, 352, 60, 2, 1, 0);
    ExpectShown(ui3, figure, 352 - figure.w / 2, 60, "figure");
    // The same figure at half transparency, mirrored.
    GRPI_DrawFlip(&gImgUI3, 3, 440, 60, 2, 1, 50, 0);

    // The frame as presented, into the build folder for people to look at.
    std::vector<uint8_t> frame;
    GRPX_End();
    ASSERT_TRUE(display->read_pixels(frame));
    ASSERT_EQ(frame.size(), 960u * 640u * 4u);
    const std::string path = BuildDir() + "/graphics_grpx_screen.png";
    std::string error;
    EXPECT_TRUE(host::png_write_rgba(path, frame.data(), 960, 640, &error)) << error;
    RecordProperty("screen", path);
}

}  // namespace

}  // namespace w_image_system_test
