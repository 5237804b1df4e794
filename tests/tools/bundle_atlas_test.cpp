// The image-unit atlases, their compiled location tables, the piece-table images and piece files.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "bundle/bundle_atlas.h"
#include "bundle/bundle_atlas_art.h"
#include "bundle/bundle_error.h"
#include "bundle_test_util.h"
#include "graphics/w_Graphic_Info.h"

namespace bundle_atlas_test {

using namespace bundletest;
using bundle::BundleError;

namespace {

// An 8-bit RGBA PNG as the game's texture loader takes it; other formats fail the test.
struct Png {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint8_t alpha(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; }
};

bool read_png_rows(png_structp png, png_infop info, const Bytes* data, Png* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    struct Cursor {
        const Bytes* data;
        std::size_t pos;
    } cursor{data, 0};
    png_set_read_fn(png, &cursor, [](png_structp p, png_bytep dst, png_size_t n) {
        auto* c = static_cast<Cursor*>(png_get_io_ptr(p));
        if (c->pos + n > c->data->size()) png_error(p, "short");
        std::copy(c->data->begin() + static_cast<std::ptrdiff_t>(c->pos),
                  c->data->begin() + static_cast<std::ptrdiff_t>(c->pos + n), dst);
        c->pos += n;
    });
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB_ALPHA || png_get_bit_depth(png, info) != 8) return false;
    out->width = static_cast<int>(png_get_image_width(png, info));
    out->height = static_cast<int>(png_get_image_height(png, info));
    png_bytepp rows = png_get_rows(png, info);
    out->rgba.resize(static_cast<std::size_t>(out->width) * out->height * 4);
    for (int y = 0; y < out->height; ++y) {
        std::copy(rows[y], rows[y] + out->width * 4, out->rgba.begin() + static_cast<std::ptrdiff_t>(y) * out->width * 4);
    }
    return true;
}

Bytes bundle_file(const std::string& name) { return bundle::read_file(build_dir() + "/bundle/" + name); }

Png load_png(const std::string& name) {
    const Bytes data = bundle_file(name);
    Png out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok = read_png_rows(png, info, &data, &out);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) throw std::runtime_error(name + ": not an 8-bit RGBA PNG");
    return out;
}

bool has_art(const Png& png, int x, int y, int w, int h) {
    for (int yy = y; yy < y + h; ++yy) {
        for (int xx = x; xx < x + w; ++xx) {
            if (png.alpha(xx, yy) != 0) return true;
        }
    }
    return false;
}

struct UnitTable {
    const IMGLOC* rows;
    std::size_t count;
};

// The compiled tables by unit; units 4 and 5 have none.
const UnitTable kTables[17] = {
    {UI_Img_Loc, std::size(UI_Img_Loc)},       {UI2_Img_Loc, std::size(UI2_Img_Loc)},
    {Menu_Img_Loc, std::size(Menu_Img_Loc)},   {Skill_Img_Loc, std::size(Skill_Img_Loc)},
    {nullptr, 0},                              {nullptr, 0},
    {Quest_Img_Loc, std::size(Quest_Img_Loc)}, {Title_Img_Loc, std::size(Title_Img_Loc)},
    {MainMenu_Img_Loc, std::size(MainMenu_Img_Loc)}, {Help_Img_Loc, std::size(Help_Img_Loc)},
    {Option_Img_Loc, std::size(Option_Img_Loc)}, {Hub_Img_Loc, std::size(Hub_Img_Loc)},
    {ADShop_Img_Loc, std::size(ADShop_Img_Loc)}, {AdMoney_Img_Loc, std::size(AdMoney_Img_Loc)},
    {Mainmenu_Add_Img_Loc, std::size(Mainmenu_Add_Img_Loc)}, {RIGHT_Img_Loc, std::size(RIGHT_Img_Loc)},
    {PROBABILITY_Img_Loc, std::size(PROBABILITY_Img_Loc)},
};

const char* const kUnitFiles[17] = {"UI.png",          "UI2.png",         "UI1.png",
                                    "skillicon.png",   "Item1.png",       "Item2.png",
                                    "Quest.png",       "Title.png",       "MainMenu.png",
                                    "Help.png",        "Option.png",      "Hub.png",
                                    "ADShop.png",      "ad10xsilver.png", "MainMenu_addbtn.png",
                                    "UI_BUT_RightCancel.png", "UI_BUT_Probability.png"};

bool same(const IMGLOC& l, const std::array<int, 6>& v) {
    return l.sx == v[0] && l.sy == v[1] && l.w == v[2] && l.h == v[3] && l.ox == v[4] && l.oy == v[5];
}

std::string show(const IMGLOC& l) {
    return std::to_string(l.sx) + ", " + std::to_string(l.sy) + ", " + std::to_string(l.w) + ", " +
           std::to_string(l.h) + ", " + std::to_string(l.ox) + ", " + std::to_string(l.oy);
}

}  // namespace

TEST(AtlasTables, FixedRowsKeepTheirValues) {
    struct Row {
        const IMGLOC* table;
        int index;
        std::array<int, 6> values;
    };
    const Row rows[] = {
        {UI_Img_Loc, 0, {340, 118, 45, 45, 0, 0}},      {UI_Img_Loc, 7, {411, 2, 99, 99, -12, -11}},
        {UI_Img_Loc, 10, {201, 183, 88, 83, 11, -23}},  {Menu_Img_Loc, 11, {245, 2, 66, 66, -33, -33}},
        {Skill_Img_Loc, 0, {490, 75, 10, 13, -5, -7}},  {Quest_Img_Loc, 0, {1, 1, 264, 312, -132, -156}},
        {MainMenu_Img_Loc, 0, {2, 2, 480, 320, 0, 0}},  {RIGHT_Img_Loc, 0, {0, 0, 117, 59, 0, 0}},
        {PROBABILITY_Img_Loc, 0, {0, 0, 117, 43, 0, 0}},
    };
    for (const Row& r : rows) EXPECT_TRUE(same(r.table[r.index], r.values)) << show(r.table[r.index]);
}

TEST(AtlasTables, UnitsKeepTheirFilesPartCountsAndOffsets) {
    const std::size_t counts[17] = {81, 68, 64, 8, 0, 0, 96, 23, 24, 44, 36, 11, 6, 8, 5, 1, 1};
    std::size_t rows = 0, offset_rows = 0;
    for (int u = 0; u < 17; ++u) {
        EXPECT_STREQ(gImgUIFileName[u], kUnitFiles[u]) << "unit " << u;
        EXPECT_EQ(kTables[u].count, counts[u]) << "unit " << u;
        for (std::size_t i = 0; i < kTables[u].count; ++i) {
            ++rows;
            if (kTables[u].rows[i].ox != 0 || kTables[u].rows[i].oy != 0) ++offset_rows;
        }
    }
    EXPECT_EQ(rows, 476u);
    // With the loading word, raised onto the dots' line, the configuration screen's data-tab
    // header, moved over the right half of the tabs, the party page's action panel, moved under
    // the release button, and its large plate, moved off the tabs, the gem store's six gem pictures, moved
    // under their cards' texts, the NPC box's name plate, lowered onto the name's line, and the
    // shop's small gem, centred on its place like the sparkle turned over it, the roster's empty
    // place, shifted to the middle of its cell, the main menu's greyed more-games look, lifted
    // from the label's line onto the button's frame, and the fifth bag's gem, moved onto the lower
    // right corner of the bag plate, and the help picture's six callout discs, moved inside the
    // picture and, where their text bands leave room, out from under them, the hub page's
    // frame, hung a little below the screen's top, the choice marker, set clear of the first
    // letter of its line and level with it, the gem balance's gem, laid onto the shop's small
    // gem at the screen's corner, the NPC box's rail, centred on the box under the plate, and the
    // two halves of the name plate under the equipment page's character view, hung from its
    // bottom corners.
    EXPECT_EQ(offset_rows, 61u);
}

// The compiled rows, the builder's layout of the sources and the PNGs in the bundle agree: every
// part lies inside its atlas and shows art, and nothing is drawn where no part, extra or grid cell is.
TEST(AtlasTables, CompiledTablesMatchTheBundleAtlases) {
    const bundle::AtlasSet set = bundle::load_atlas_set(source_data_dir());
    ASSERT_EQ(set.units.size(), 17u);
    for (int u = 0; u < 17; ++u) {
        SCOPED_TRACE("unit " + std::to_string(u));
        const bundle::AtlasSource& src = set.units[u];
        const Png png = load_png(gImgUIFileName[u]);
        EXPECT_EQ(png.width, src.width);
        EXPECT_EQ(png.height, src.height);
        ASSERT_EQ(src.parts.size(), kTables[u].count);

        std::vector<bundle::Rect> art;
        for (std::size_t i = 0; i < kTables[u].count; ++i) {
            const IMGLOC& l = kTables[u].rows[i];
            const bundle::AtlasPart& p = src.parts[i];
            EXPECT_TRUE(same(l, {p.rect.x, p.rect.y, p.rect.w, p.rect.h, p.ox, p.oy})) << "row " << i << ": " << show(l);
            ASSERT_TRUE(l.sx >= 0 && l.sy >= 0 && l.w > 0 && l.h > 0 && l.sx + l.w <= png.width &&
                        l.sy + l.h <= png.height)
                << "row " << i << " outside the atlas: " << show(l);
            EXPECT_TRUE(has_art(png, l.sx, l.sy, l.w, l.h)) << "row " << i << " is empty: " << show(l);
            art.push_back(bundle::Rect{l.sx, l.sy, l.w, l.h});
        }
        for (const bundle::AtlasExtra& e : src.extras) art.push_back(e.rect);
        for (const bundle::AtlasGrid& g : src.grids) {
            for (int i = 0; i < g.count; ++i) art.push_back(g.cell(i));
        }
        for (std::size_t i = 0; i < art.size(); ++i) {
            for (std::size_t j = i + 1; j < art.size(); ++j) {
                EXPECT_FALSE(art[i].overlaps(art[j])) << "pieces of art " << i << " and " << j << " overlap";
            }
        }
        std::vector<bool> covered(static_cast<std::size_t>(png.width) * png.height, false);
        for (const bundle::Rect& r : art) {
            for (int y = r.y; y < r.y + r.h; ++y) {
                for (int x = r.x; x < r.x + r.w; ++x) covered[static_cast<std::size_t>(y) * png.width + x] = true;
            }
        }
        int stray = 0;
        for (int y = 0; y < png.height; ++y) {
            for (int x = 0; x < png.width; ++x) {
                if (!covered[static_cast<std::size_t>(y) * png.width + x] && png.alpha(x, y) != 0) ++stray;
            }
        }
        EXPECT_EQ(stray, 0) << "pixels drawn outside every part";
    }
}

TEST(AtlasTables, ItemIconsFollowTheGrid) {
    for (const char* file : {"Item1.png", "Item2.png"}) {
        SCOPED_TRACE(file);
        const Png png = load_png(file);
        // Icon j: the 32 x 32 square at ((j mod 15) * 33 + 1, (j div 15) * 33 + 1), fully drawn.
        int holes = 0;
        for (int j = 0; j < 225; ++j) {
            const int x0 = (j % 15) * 33 + 1, y0 = (j / 15) * 33 + 1;
            for (int y = y0; y < y0 + 32; ++y) {
                for (int x = x0; x < x0 + 32; ++x) holes += png.alpha(x, y) != 255;
            }
        }
        EXPECT_EQ(holes, 0);
        // The one-pixel lines between the icons stay clear.
        int on_lines = 0;
        for (int y = 0; y <= 15 * 33; ++y) {
            for (int x = 0; x <= 15 * 33; ++x) {
                if (x % 33 == 0 || y % 33 == 0) on_lines += png.alpha(x, y) != 0;
            }
        }
        EXPECT_EQ(on_lines, 0);
    }
}

// Screens draw some Quest.png rows with the textures of units 5 and 1: those atlases carry the
// same art at the same places.
TEST(AtlasTables, RowsDrawnWithAnotherUnitsTextureFindTheirArt) {
    const Png item2 = load_png("Item2.png");
    for (int row : {14, 15, 16, 22, 23, 24, 25, 34, 36, 38}) {
        const IMGLOC& l = Quest_Img_Loc[row];
        ASSERT_LE(l.sx + l.w, item2.width);
        ASSERT_LE(l.sy + l.h, item2.height);
        EXPECT_TRUE(has_art(item2, l.sx, l.sy, l.w, l.h)) << "Quest row " << row;
        EXPECT_TRUE(l.sx > 15 * 33 || l.sy > 15 * 33) << "Quest row " << row << " lies on the icon grid";
    }
    const Png ui2 = load_png("UI2.png");
    const IMGLOC& focus = Quest_Img_Loc[35];
    ASSERT_LE(focus.sx + focus.w, ui2.width);
    EXPECT_TRUE(has_art(ui2, focus.sx, focus.sy, focus.w, focus.h));
    for (const IMGLOC& l : UI2_Img_Loc) {
        EXPECT_FALSE((bundle::Rect{l.sx, l.sy, l.w, l.h}.overlaps(bundle::Rect{focus.sx, focus.sy, focus.w, focus.h})))
            << show(l);
    }
}

TEST(PieceFiles, ExampleShapeRoundTrips) {
    bundle::AtlasSource a;
    const int pieces[3][6] = {{0, 0, 10, 10, -5, -5}, {10, 0, 20, 10, 0, 0}, {30, 0, 5, 5, 0, 0}};
    for (const auto& p : pieces) {
        bundle::AtlasPart part;
        part.rect = bundle::Rect{p[0], p[1], p[2], p[3]};
        part.ox = p[4];
        part.oy = p[5];
        a.parts.push_back(part);
    }
    const Bytes stored = bundle::wrap(bundle::piece_file_image(a), bundle::Container::Lzma);
    ASSERT_EQ(stored[0], 1);  // an LZMA stream follows
    const Bytes data = unwrap(stored);
    ASSERT_EQ(data.size(), 6u + 3 * 12);
    EXPECT_EQ(rd(data, 0, 4), 3u);
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = 6 + 12 * static_cast<std::size_t>(i);
        for (int f = 0; f < 4; ++f) EXPECT_EQ(rd(data, at + 2 * f, 2), static_cast<std::uint32_t>(pieces[i][f]));
        EXPECT_EQ(static_cast<std::int16_t>(rd(data, at + 8, 2)), pieces[i][4]);
        EXPECT_EQ(static_cast<std::int16_t>(rd(data, at + 10, 2)), pieces[i][5]);
    }
    EXPECT_EQ(bundle::piece_file_name("UI3.png"), "UI3.pngi");
}

TEST(PieceFiles, BundlePieceFilesDecodeAndFitTheirImages) {
    std::vector<std::string> images = {"UI3.png", "worldmap_focus.png"};
    for (int n = 0; n < 8; ++n) images.push_back("portrait" + std::to_string(n) + ".png");
    for (const std::string& image : images) {
        SCOPED_TRACE(image);
        const Png png = load_png(image);
        const Bytes stored = bundle_file(image + "i");
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(stored[0], 1);
        const Bytes data = unwrap(stored);
        ASSERT_GE(data.size(), 6u);
        const std::uint32_t count = rd(data, 0, 4);
        ASSERT_EQ(data.size(), 6u + 12u * count);
        EXPECT_GT(count, 0u);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t at = 6 + 12 * static_cast<std::size_t>(i);
            const int x = static_cast<int>(rd(data, at, 2)), y = static_cast<int>(rd(data, at + 2, 2));
            const int w = static_cast<int>(rd(data, at + 4, 2)), h = static_cast<int>(rd(data, at + 6, 2));
            ASSERT_TRUE(w > 0 && h > 0 && x + w <= png.width && y + h <= png.height) << "piece " << i;
            EXPECT_TRUE(has_art(png, x, y, w, h)) << "piece " << i;
        }
    }
    // The event dialogue box is piece 22 of UI3.png and spans the logical screen's width.
    const Bytes ui3 = unwrap(bundle_file("UI3.pngi"));
    ASSERT_GE(rd(ui3, 0, 4), 23u);
    EXPECT_EQ(rd(ui3, 6 + 12 * 22 + 4, 2), 480u);

    // World-map areas: each piece's offset and size place its area on worldmap.png.
    const Png map = load_png("worldmap.png");
    const Bytes focus = unwrap(bundle_file("worldmap_focus.pngi"));
    for (std::uint32_t i = 0; i < rd(focus, 0, 4); ++i) {
        const std::size_t at = 6 + 12 * static_cast<std::size_t>(i);
        const int ox = static_cast<std::int16_t>(rd(focus, at + 8, 2)), oy = static_cast<std::int16_t>(rd(focus, at + 10, 2));
        const int w = static_cast<int>(rd(focus, at + 4, 2)), h = static_cast<int>(rd(focus, at + 6, 2));
        EXPECT_TRUE(ox >= 0 && oy >= 0 && ox + w <= map.width && oy + h <= map.height) << "area " << i;
    }
}

TEST(AtlasBundle, HoldsEveryFileTheUnitsName) {
    std::vector<std::string> names(std::begin(gImgUIFileName), std::end(gImgUIFileName));
    for (const char* n : {"UI3.png", "UI3.pngi", "worldmap_focus.png", "worldmap_focus.pngi", "worldmap.png"}) {
        names.push_back(n);
    }
    for (int n = 0; n < 8; ++n) {
        names.push_back("portrait" + std::to_string(n) + ".png");
        names.push_back("portrait" + std::to_string(n) + ".pngi");
    }
    for (const std::string& n : names) {
        EXPECT_TRUE(std::filesystem::is_regular_file(build_dir() + "/bundle/" + n)) << n;
    }
}

namespace {

bundle::AtlasSource parse_atlas(const std::string& json, bool is_unit, std::vector<bundle::AtlasSource> units = {}) {
    json_error_t err;
    bundle::JsonPtr root(json_loads(json.c_str(), JSON_REJECT_DUPLICATES, &err));
    if (!root) throw std::runtime_error(std::string("bad test json: ") + err.text);
    bundle::AtlasSource a = bundle::atlas_sources_from_json(root.get(), "a.json", is_unit).at(0);
    bundle::lay_out_atlas(a, units);
    return a;
}

std::string atlas_error(const std::string& json, bool is_unit = true) {
    try {
        parse_atlas(json, is_unit);
    } catch (const BundleError& e) {
        return e.what();
    }
    return "accepted";
}

}  // namespace

TEST(AtlasLayout, PlacesFreePartsAroundFixedOnes) {
    const bundle::AtlasSource a = parse_atlas(R"({"unit": 0, "file": "T.png", "table": "T_Img_Loc", "size": [80, 80],
        "parts": [{"name": "fixed", "size": [30, 30], "at": [0, 0], "offset": [-15, -15]},
                  {"name": "a", "size": [20, 20]}, {"name": "b", "size": [30, 20]}, {"name": "c", "size": [10, 40]}],
        "extras": [{"name": "x", "at": [40, 40], "size": [10, 10], "art": "bar"}]})",
                                              true);
    ASSERT_EQ(a.parts.size(), 4u);
    EXPECT_EQ(a.parts[0].rect.x, 0);
    EXPECT_EQ(a.parts[0].rect.y, 0);
    EXPECT_EQ(a.parts[0].ox, -15);
    std::vector<bundle::Rect> all{a.extras[0].rect};
    for (const bundle::AtlasPart& p : a.parts) all.push_back(p.rect);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(all[i].inside(80, 80)) << i;
        for (std::size_t j = i + 1; j < all.size(); ++j) EXPECT_FALSE(all[i].overlaps(all[j])) << i << " " << j;
    }
}

TEST(AtlasLayout, FaultsNameTheSourceAndPart) {
    struct Fault {
        const char* what;
        const char* json;
        bool is_unit;
        const char* message;
    };
    const Fault faults[] = {
        {"fixed parts overlapping",
         R"({"unit": 0, "file": "T.png", "table": "T", "size": [64, 64],
             "parts": [{"name": "a", "size": [20, 20], "at": [0, 0]}, {"name": "b", "size": [20, 20], "at": [10, 10]}]})",
         true, "a.json: part 1 'b' overlaps part 0 'a'"},
        {"a fixed part outside the atlas",
         R"({"unit": 0, "file": "T.png", "table": "T", "size": [64, 64], "parts": [{"name": "a", "size": [20, 20], "at": [50, 0]}]})",
         true, "a.json: part 0 'a' (50, 0, 20 x 20) lies outside the 64 x 64 atlas"},
        {"more parts than room",
         R"({"unit": 0, "file": "T.png", "table": "T", "size": [64, 64],
             "parts": [{"name": "a", "size": [40, 40]}, {"name": "b", "size": [40, 40]}]})",
         true, "a.json: part 1 'b' (40 x 40) does not fit in the 64 x 64 atlas"},
        {"an unknown art", R"({"unit": 0, "file": "T.png", "table": "T", "size": [64, 64], "parts": [{"name": "a", "size": [8, 8], "art": "x"}]})",
         true, "a.json: parts[0] 'a': unknown art 'x'"},
        {"parts without a table", R"({"unit": 4, "file": "T.png", "table": null, "size": [64, 64], "parts": [{"name": "a", "size": [8, 8]}]})",
         true, "a.json: a unit with a location table needs parts, and one without a table has none"},
        {"a grid cell larger than its pitch",
         R"({"unit": 4, "file": "T.png", "size": [64, 64], "grids": [{"art": "item_icon", "count": 2, "per_line": 2,
             "origin": [1, 1], "pitch": [20, 20], "cell": [32, 32]}]})",
         true, "a.json: grids[0]: the cell is larger than the pitch"},
        {"a piece image name the loader cannot extend",
         R"({"file": "a_very_long_piece_image_name.png", "size": [64, 64], "pieces": [{"name": "a", "size": [8, 8]}]})",
         false, "a.json: 'a_very_long_piece_image_name.png' must be a plain file name of at most 30 characters"},
        {"a file name with a folder",
         R"({"unit": 0, "file": "x/T.png", "table": "T", "size": [64, 64], "parts": [{"name": "a", "size": [8, 8]}]})",
         true, "a.json: 'file' must be a plain file name of at most 63 characters"},
        {"a map area of an unknown land",
         R"({"file": "P.png", "size": [64, 64], "pieces": [{"name": "a", "size": [8, 8]}],
             "picture": {"file": "M.png", "size": [64, 64], "lands": ["swamp"]}})",
         false, "a.json: picture: lands[0]: unknown land 'swamp'"},
        {"a road to no piece",
         R"({"file": "P.png", "size": [64, 64], "pieces": [{"name": "a", "size": [8, 8]}],
             "picture": {"file": "M.png", "size": [64, 64], "roads": [[0, 1]]}})",
         false, "a.json: picture: roads[0]: no such piece"},
        {"a piece offset beyond 16 bits",
         R"({"file": "P.png", "size": [64, 64], "pieces": [{"name": "a", "size": [8, 8], "offset": [0, -40000]}]})",
         false, "out of range"},
    };
    for (const Fault& f : faults) {
        const std::string got = atlas_error(f.json, f.is_unit);
        EXPECT_NE(got.find(f.message), std::string::npos) << f.what << ": " << got;
    }

    // A copied part must have a fixed place in the unit it comes from.
    const bundle::AtlasSource from = parse_atlas(
        R"({"unit": 6, "file": "Q.png", "table": "Q", "size": [64, 64], "parts": [{"name": "free", "size": [8, 8]}]})", true);
    try {
        parse_atlas(R"({"unit": 5, "file": "I.png", "size": [64, 64], "extras": [{"name": "copy", "same_as": [6, 0]}]})", true,
                    {from});
        ADD_FAILURE() << "accepted a copy of a part without a fixed place";
    } catch (const BundleError& e) {
        EXPECT_NE(std::string(e.what()).find("the copied part must have a fixed place"), std::string::npos) << e.what();
    }
}

namespace {

// The pixels of one rectangle of an image, row by row.
std::vector<std::uint8_t> pixels_of(const bundle::Image& image, const bundle::Rect& r) {
    std::vector<std::uint8_t> out;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const std::uint8_t* row = image.at(r.x, y);
        out.insert(out.end(), row, row + static_cast<std::size_t>(r.w) * 4);
    }
    return out;
}

bundle::Image render_parts(const std::string& parts) {
    return bundle::render_atlas(parse_atlas(
        R"({"unit": 0, "file": "T.png", "table": "T", "size": [256, 256], "parts": [)" + parts + "]}", true));
}

}  // namespace

// A piece shows a word only where its source gives one: its name is for the people reading the source.
TEST(AtlasArt, PiecesCarryNoLabelUnlessTheSourceGivesOne) {
    const bundle::Image unnamed = render_parts(R"({"name": "QUEST", "size": [120, 60], "at": [0, 0]})");
    const bundle::Image blank = render_parts(R"({"name": "other", "size": [120, 60], "at": [0, 0], "text": ""})");
    const bundle::Image worded = render_parts(R"({"name": "other", "size": [120, 60], "at": [0, 0], "text": "QUEST"})");
    const bundle::Rect r{0, 0, 120, 60};
    EXPECT_EQ(pixels_of(unnamed, r), pixels_of(blank, r));
    EXPECT_NE(pixels_of(worded, r), pixels_of(blank, r));
}

// Item cells show what their line names, whatever the cell's number: the same art twice is the
// same picture, another art another picture, and the broken look differs from the whole one.
TEST(AtlasArt, ItemCellsShowTheItemTheirLineNames) {
    const bundle::AtlasSource a = parse_atlas(R"({"unit": 4, "file": "I.png", "size": [132, 33], "grids": [{"art": "item_icon",
        "count": 4, "per_line": 4, "origin": [0, 0], "pitch": [33, 33], "cell": [32, 32], "icons": [
          {"cell": 0, "art": "sword"}, {"cell": 1, "art": "potion", "colour": "0xd03030"},
          {"cell": 2, "art": "sword"}, {"cell": 3, "art": "sword", "broken": 1}]}]})",
                                              true);
    const bundle::Image image = bundle::render_atlas(a);
    const auto cell = [&](int i) { return pixels_of(image, a.grids[0].cell(i)); };
    EXPECT_EQ(cell(0), cell(2));
    EXPECT_NE(cell(0), cell(1));
    EXPECT_NE(cell(0), cell(3));
    // Every cell is opaque, and the red potion's cell holds red liquid.
    int red = 0;
    const std::vector<std::uint8_t> potion = cell(1);
    for (std::size_t i = 0; i < potion.size(); i += 4) {
        EXPECT_EQ(potion[i + 3], 255);
        if (potion[i] > 150 && potion[i + 1] < 90 && potion[i + 2] < 90) ++red;
    }
    EXPECT_GT(red, 40);
}

// A skill cell draws what its line names on a dark tile of the line's colour inside a light rim of
// it: the same line draws the same cell, another weapon or sign another picture (a war cry's horn is
// not a summoning's wolf), a corner sign changes the cell, and a cell without a line shows a sign.
TEST(AtlasArt, SkillCellsShowTheWeaponOrSignTheirLineNames) {
    const bundle::AtlasSource a = parse_atlas(R"({"unit": 3, "file": "S.png", "size": [273, 39], "grids": [{"art": "skill_icon",
        "count": 7, "per_line": 7, "origin": [0, 0], "pitch": [39, 39], "cell": [38, 38], "icons": [
          {"cell": 0, "art": "sword", "colour": "0x3050c0"}, {"cell": 1, "art": "sword", "colour": "0x3050c0"},
          {"cell": 2, "art": "strike", "colour": "0x3050c0"}, {"cell": 4, "art": "warcry", "colour": "0x3050c0"},
          {"cell": 5, "art": "wolf", "colour": "0x3050c0"}, {"cell": 6, "art": "sword", "colour": "0x3050c0", "corner": "star"}]}]})",
                                              true);
    const bundle::Image image = bundle::render_atlas(a);
    const auto cell = [&](int i) { return pixels_of(image, a.grids[0].cell(i)); };
    EXPECT_EQ(cell(0), cell(1));
    EXPECT_NE(cell(0), cell(2));
    EXPECT_NE(cell(0), cell(3));
    EXPECT_NE(cell(2), cell(3));
    EXPECT_NE(cell(4), cell(5));
    EXPECT_NE(cell(0), cell(6));
    // The rim is light and the ground inside it dark, so the icon keeps its edge on a light slot and
    // on a dark one; the picture is lighter than its ground.
    const auto luma = [&](int x, int y) {
        const std::uint8_t* p = image.at(x, y);
        return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
    };
    for (int i : {2, 4, 5}) {
        SCOPED_TRACE("cell " + std::to_string(i));
        const bundle::Rect r = a.grids[0].cell(i);
        const int rim = luma(r.x, r.y + r.h / 2), ground = luma(r.x + 4, r.y + r.h / 2);
        EXPECT_GT(rim, 140);
        EXPECT_LT(ground, 80);
        int light = 0;
        for (int y = r.y + 6; y < r.y + r.h - 6; ++y) {
            for (int x = r.x + 6; x < r.x + r.w - 6; ++x) light += luma(x, y) > ground + 100 ? 1 : 0;
        }
        EXPECT_GT(light, 60);
    }
}

// A badge is a plain dark plate in a light rim: inside the rim every row is one colour, so the
// digits written on it stand alone (no highlight beside them to be read as a letter).
TEST(AtlasArt, BadgeIsAPlainPlateForItsNumber) {
    const bundle::Image image = render_parts(R"({"name": "level badge", "size": [16, 12], "at": [0, 0], "art": "badge", "colour": "0x402030"})");
    const auto luma = [&](int x, int y) {
        const std::uint8_t* p = image.at(x, y);
        return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
    };
    for (int y = 2; y < 10; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        const std::vector<std::uint8_t> first = pixels_of(image, bundle::Rect{2, y, 1, 1});
        for (int x = 3; x < 14; ++x) EXPECT_EQ(pixels_of(image, bundle::Rect{x, y, 1, 1}), first) << x;
        EXPECT_LT(luma(8, y), 80);
    }
    EXPECT_GT(luma(0, 6), luma(8, 6) + 60);
    EXPECT_GT(luma(8, 0), luma(8, 6) + 60);
}

TEST(AtlasArt, ItemCellLinesAreChecked) {
    const auto grid = [](const std::string& icons, const std::string& art = "item_icon") {
        return R"({"unit": 4, "file": "I.png", "size": [132, 33], "grids": [{"art": ")" + art +
               R"(", "count": 4, "per_line": 4, "origin": [0, 0], "pitch": [33, 33], "cell": [32, 32], "icons": [)" + icons + "]}]}";
    };
    const std::pair<std::string, std::string> faults[] = {
        {grid(R"({"cell": 0, "art": "spoon"})"), "icons[0]: unknown item art 'spoon'"},
        {grid(R"({"cell": 4, "art": "sword"})"), "icons[0]: 'cell' is not a cell of this grid"},
        {grid(R"({"cell": 1, "art": "sword"}, {"cell": 1, "art": "bow"})"), "icons[1]: cell 1 is given twice"},
        {grid(R"({"cell": 1, "art": "sword", "size": 3})"), "icons[0]"},
        {grid(R"({"cell": 1, "art": "sword"})", "class_icon"), "'icons' belongs to item_icon and skill_icon grids"},
        {grid(R"({"cell": 1, "art": "slash"})"), "icons[0]: unknown item art 'slash'"},
        {grid(R"({"cell": 1, "art": "spoon"})", "skill_icon"), "icons[0]: unknown skill art 'spoon'"},
        {grid(R"({"cell": 1, "art": "sword", "broken": 1})", "skill_icon"), "icons[0]: 'broken' belongs to item cells"},
        {grid(R"({"cell": 1, "art": "sword", "corner": "star"})"), "icons[0]: 'corner' belongs to skill cells"},
        {grid(R"({"cell": 1, "art": "strike", "corner": "left"})", "skill_icon"), "icons[0]: 'corner' must be up, plus or star"},
    };
    for (const auto& [json, message] : faults) {
        const std::string got = atlas_error(json);
        EXPECT_NE(got.find(message), std::string::npos) << json << ": " << got;
    }
}

// Portraits of two characters differ, and an expression drawn for a portrait's face covers that
// face exactly: where the expression leaves the eyes and mouth alone (its neutral look), the
// portrait's pixels show through unchanged.
TEST(AtlasArt, PortraitsShowEachCharacterAndExpressionsFitTheirFace) {
    const bundle::Image a = render_parts(R"({"name": "a", "size": [150, 200], "at": [0, 0], "art": "portrait", "look": 0})");
    const bundle::Image b = render_parts(R"({"name": "a", "size": [150, 200], "at": [0, 0], "art": "portrait", "look": 3})");
    const bundle::Rect whole{0, 0, 150, 200};
    EXPECT_NE(pixels_of(a, whole), pixels_of(b, whole));
    // A face on the portrait's face (the dialogue's expression place: 60 x 50 at (45, 23)) changes
    // only the eyes, brows and mouth; the skin around them stays the portrait's.
    bundle::Image over = a;
    bundle::ArtSpec smile;
    smile.kind = "face";
    smile.dir = "smile";
    smile.look = 0;
    bundle::draw_art(over, bundle::Rect{45, 23, 60, 50}, smile);
    int changed = 0, skin = 0;
    for (int y = 23; y < 73; ++y) {
        for (int x = 45; x < 105; ++x) {
            const std::uint8_t* p = a.at(x, y);
            const std::uint8_t* q = over.at(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) ++changed;
            if (p[3] == 255) ++skin;
        }
    }
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, skin / 8) << "the expression does not sit on the portrait's face";
}

// A bust the menu multiplies onto its page: on a white ground every pixel of its rectangle is
// opaque, and the corners (outside the figure) are white, so the multiply leaves the page there
// as it is instead of blacking it out. A page with a window is light inside the window only.
TEST(AtlasArt, MultipliedBustsStandOnWhiteAndPanelsLightTheirWindow) {
    const bundle::Image bust =
        render_parts(R"({"name": "m", "size": [116, 200], "at": [0, 0], "art": "portrait", "look": 1, "ground": "0xffffff"})");
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{115, 0}, std::pair{2, 40}}) {
        const std::uint8_t* p = bust.at(x, y);
        EXPECT_EQ(p[0] + p[1] + p[2] + p[3], 4 * 255) << x << "," << y;
    }
    for (int y = 0; y < 200; ++y) EXPECT_EQ(bust.at(58, y)[3], 255) << y;

    const bundle::Image page =
        render_parts(R"({"name": "p", "size": [200, 120], "at": [0, 0], "colour": "0x8a7050", "window": [20, 25, 60, 70]})");
    const auto light = [&](int x, int y) { const std::uint8_t* p = page.at(x, y); return p[0] + p[1] + p[2] > 600; };
    EXPECT_TRUE(light(40, 60));
    EXPECT_FALSE(light(120, 60));
    EXPECT_FALSE(light(40, 110));
    // On every side the window steps down into the panel within a few pixels, with no outline,
    // and beyond that the panel is just as it is without a window: no wash across it.
    const bundle::Image bare = render_parts(R"({"name": "p", "size": [200, 120], "at": [0, 0], "colour": "0x8a7050"})");
    const auto sum = [](const bundle::Image& im, int x, int y) { const std::uint8_t* p = im.at(x, y); return p[0] + p[1] + p[2]; };
    struct Side { int x, y, dx, dy; };
    for (const Side& s : {Side{79, 60, 1, 0}, Side{20, 60, -1, 0}, Side{40, 25, 0, -1}, Side{40, 94, 0, 1}}) {
        for (int i = 0; i < 5; ++i) {
            const int x = s.x + i * s.dx, y = s.y + i * s.dy;
            EXPECT_LE(sum(page, x + s.dx, y + s.dy), sum(page, x, y)) << x << "," << y;
            EXPECT_GE(sum(page, x, y), sum(bare, x, y)) << x << "," << y;
        }
        for (int i = 6; i < 40; ++i) {
            const int x = s.x + i * s.dx, y = s.y + i * s.dy;
            if (x < 0 || y < 0 || x >= 200 || y >= 120) break;
            EXPECT_EQ(pixels_of(page, bundle::Rect{x, y, 1, 1}), pixels_of(bare, bundle::Rect{x, y, 1, 1})) << x << "," << y;
        }
    }
    EXPECT_NE(atlas_error(R"({"unit": 0, "file": "T.png", "table": "T", "size": [64, 64], "parts": [{"name": "p", "size": [8, 8], "window": [1, 2]}]})", true)
                  .find("'window' must be [x, y, width, height]"),
              std::string::npos);
}
// A multiplied bust whose lower rows something else covers fades into its white ground over the
// rows its source names: unchanged above them, white below them, paler row by row between.
TEST(AtlasArt, FadedBustsGoOverIntoTheirGround) {
    const std::string bust = R"({"name": "m", "size": [108, 200], "at": [0, 0], "art": "portrait", "look": 4, "ground": "0xffffff")";
    const bundle::Image whole = render_parts(bust + "}");
    const bundle::Image faded = render_parts(bust + R"(, "fade": [108, 146]})");
    EXPECT_EQ(pixels_of(faded, bundle::Rect{0, 0, 108, 108}), pixels_of(whole, bundle::Rect{0, 0, 108, 108}));
    const auto ink = [](const bundle::Image& im, int y) {
        int sum = 0;
        for (int x = 0; x < 108; ++x) {
            const std::uint8_t* p = im.at(x, y);
            sum += 3 * 255 - p[0] - p[1] - p[2];
        }
        return sum;
    };
    for (int y = 146; y < 200; ++y) EXPECT_EQ(ink(faded, y), 0) << y;
    EXPECT_GT(ink(whole, 170), 0);
    for (int y = 112; y < 146; y += 4) {
        EXPECT_LT(ink(faded, y), ink(whole, y)) << y;
        EXPECT_LE(ink(faded, y + 4), ink(faded, y) + ink(faded, y) / 8) << y;
    }
    for (int y = 0; y < 200; ++y) EXPECT_EQ(faded.at(54, y)[3], 255) << y;
    const std::string unit = R"({"unit": 0, "file": "T.png", "table": "T", "size": [64, 64], "parts": [{"name": "m", "size": [8, 8], "art": "portrait")";
    EXPECT_NE(atlas_error(unit + R"(, "fade": [2, 6]}]})").find("'fade' needs a 'ground'"), std::string::npos);
    EXPECT_NE(atlas_error(unit + R"(, "ground": "0xffffff", "fade": [6, 2]}]})").find("'fade' must be two rows"), std::string::npos);
    EXPECT_NE(atlas_error(unit + R"(, "ground": "0xffffff", "fade": 4}]})").find("'fade' must be [first row, last row]"),
              std::string::npos);
}

TEST(AtlasArt, PanelRimsAreANarrowBandOverThePanelsFill) {
    // The framed panel's fill is black at alpha 216 from 15 pixels in; its rim pieces are 15 deep,
    // so all but a narrow outer band of them is that same fill.
    const auto filled = [](const std::uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 216; };
    const bundle::Image edge = render_parts(R"({"name": "e", "size": [16, 15], "at": [0, 0], "art": "rim", "dir": "up"})");
    EXPECT_EQ(edge.at(8, 0)[3], 255);
    for (int y = 6; y < 15; ++y) EXPECT_TRUE(filled(edge.at(8, y))) << y;
    const bundle::Image side = render_parts(R"({"name": "s", "size": [15, 16], "at": [0, 0], "art": "rim", "dir": "left"})");
    EXPECT_EQ(side.at(0, 8)[3], 255);
    EXPECT_TRUE(filled(side.at(10, 8)));
    const bundle::Image corner = render_parts(R"({"name": "c", "size": [15, 15], "at": [0, 0], "art": "rim", "dir": "tl"})");
    EXPECT_EQ(corner.at(0, 0)[3], 0);
    EXPECT_TRUE(filled(corner.at(14, 14)));
    const bundle::Image round = render_parts(R"({"name": "r", "size": [12, 12], "at": [0, 0], "art": "round_corner", "dir": "br", "colour": "0x8a694a"})");
    EXPECT_EQ(round.at(11, 11)[3], 0);
    const std::uint8_t* in = round.at(0, 0);
    EXPECT_EQ((std::array<int, 4>{in[0], in[1], in[2], in[3]}), (std::array<int, 4>{0x8a, 0x69, 0x4a, 255}));
}

// A speech bubble's frame lies on the same ground as the fill the game lays inside it (white at
// alpha 204), with its outline only along the outer side: the edge's top row, the corner's rim and
// the tail's slanting sides. The tail's middle, below the rows the game leaves out, is ground too.
TEST(AtlasArt, SpeechBubbleFramesLieOnTheFillsTranslucentGround) {
    const auto ground = [](const std::uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 204; };
    const auto outline = [](const std::uint8_t* p) { return p[0] < 128 && p[3] > 230; };
    const bundle::Image edge = render_parts(R"({"name": "e", "size": [20, 4], "at": [0, 0], "art": "bubble_edge", "colour": "0xffffff"})");
    EXPECT_TRUE(outline(edge.at(10, 0)));
    for (int y = 1; y < 4; ++y) EXPECT_TRUE(ground(edge.at(10, y))) << y;
    const bundle::Image corner = render_parts(R"({"name": "c", "size": [4, 4], "at": [0, 0], "art": "bubble_corner", "dir": "tl", "colour": "0xffffff"})");
    EXPECT_EQ(corner.at(0, 0)[3], 0);
    EXPECT_TRUE(outline(corner.at(0, 3)));
    EXPECT_TRUE(outline(corner.at(3, 0)));
    EXPECT_TRUE(ground(corner.at(3, 3)));
    // The tail of the sample art: from the first row drawn the wedge is at its full width, its
    // slanting sides outlined, narrowing to its tip at the bottom.
    const bundle::Image tail = render_parts(R"({"name": "t", "size": [14, 12], "at": [0, 0], "art": "bubble_tail", "colour": "0xffffff"})");
    for (int y = 4; y < 7; ++y) EXPECT_TRUE(ground(tail.at(7, y))) << y;
    for (int x = 4; x < 10; ++x) EXPECT_TRUE(ground(tail.at(x, 4))) << x;
    EXPECT_TRUE(outline(tail.at(2, 4)));
    EXPECT_TRUE(outline(tail.at(11, 4)));
    EXPECT_TRUE(outline(tail.at(3, 5)));
    EXPECT_TRUE(outline(tail.at(10, 5)));
    EXPECT_EQ(tail.at(0, 11)[3], 0);
}

// The two halves of a plate drawn side by side meet without a border or a corner between them:
// each row runs on across the join in the colour it has inside the plate, while the outer sides
// keep their border.
TEST(AtlasArt, PanelHalvesMeetWithoutASeam) {
    const bundle::Image plate = render_parts(
        R"({"name": "l", "size": [84, 30], "at": [0, 0], "dir": "left"}, {"name": "r", "size": [84, 30], "at": [84, 0], "dir": "right"})");
    const auto rgb = [&](int x, int y) {
        const std::uint8_t* p = plate.at(x, y);
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    for (int y = 4; y < 26; ++y) {
        for (int x : {83, 84}) EXPECT_EQ(rgb(x, y), rgb(60, y)) << x << "," << y;
        EXPECT_NE(rgb(0, y), rgb(60, y)) << y;
        EXPECT_NE(rgb(167, y), rgb(60, y)) << y;
    }
}

// Art other than a panel given a window is drawn in the window alone: the rest of the part stays
// clear, and the art is the same as in a part of the window's size.
TEST(AtlasArt, ArtKeepsToItsWindow) {
    const bundle::Image framed =
        render_parts(R"({"name": "f", "size": [99, 99], "at": [0, 0], "art": "ring", "window": [8, 7, 84, 84]})");
    const bundle::Image alone = render_parts(R"({"name": "f", "size": [84, 84], "at": [8, 7], "art": "ring"})");
    EXPECT_EQ(pixels_of(framed, bundle::Rect{0, 0, 99, 99}), pixels_of(alone, bundle::Rect{0, 0, 99, 99}));
    int shown = 0;
    for (int y = 7; y < 91; ++y)
        for (int x = 8; x < 92; ++x) shown += framed.at(x, y)[3] != 0;
    EXPECT_GT(shown, 0);
}

// An inset draws any art, a panel too, in that rectangle of its part alone, as a part of the inset's
// size would be drawn there; the rest of the part stays clear.
TEST(AtlasArt, InsetArtKeepsToItsRectangle) {
    const bundle::Image inset = render_parts(R"({"name": "t", "size": [80, 66], "at": [0, 0], "inset": [9, 0, 52, 66]})");
    const bundle::Image alone = render_parts(R"({"name": "t", "size": [52, 66], "at": [9, 0]})");
    EXPECT_EQ(pixels_of(inset, bundle::Rect{0, 0, 80, 66}), pixels_of(alone, bundle::Rect{0, 0, 80, 66}));
    EXPECT_EQ(inset.at(4, 30)[3], 0);
    EXPECT_NE(inset.at(30, 30)[3], 0);
    EXPECT_NE(atlas_error(R"({"unit": 0, "file": "T.png", "table": "T", "size": [64, 64], "parts": [{"name": "s", "size": [8, 8], "inset": [1, 1, 0, 4]}]})", true)
                  .find("'inset' is empty"),
              std::string::npos);
}

// A row of buttons given one text size writes each word at that size or smaller: a short word
// that would be drawn larger on its own keeps to the row's size.
TEST(AtlasArt, TextSizeCapsTheLabel) {
    const auto button = [](const char* word, const char* px) {
        return render_parts(std::string(R"({"name": "b", "size": [48, 40], "at": [0, 0], "art": "button", "text": ")") + word + "\"" + px + "}");
    };
    const auto inked_columns = [](const bundle::Image& im) {
        int first = 48, last = -1;
        for (int x = 4; x < 44; ++x)
            for (int y = 6; y < 34; ++y)
                if (im.at(x, y)[0] > 240 && im.at(x, y)[1] > 240 && im.at(x, y)[2] > 240) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return last - first;
    };
    const int own = inked_columns(button("SKILL", "")), capped = inked_columns(button("SKILL", R"(, "text_px": 10)"));
    EXPECT_GT(capped, 0);
    EXPECT_LT(capped, own);
    EXPECT_EQ(pixels_of(button("SKILL", R"(, "text_px": 40)"), bundle::Rect{0, 0, 48, 40}),
              pixels_of(button("SKILL", ""), bundle::Rect{0, 0, 48, 40}))
        << "a size above the art's own changes nothing";
}

// The selector ring leaves its middle clear (the chosen button's word shows through), and a band's
// seams and end rivets stay within the band's rows, its middle left plain for studs laid over it.
TEST(AtlasArt, SelectorRingIsClearInsideAndBandRivetsStayInTheBand) {
    const bundle::Image ring = render_parts(R"({"name": "r", "size": [66, 66], "at": [0, 0], "art": "selector", "colour": "0xf0d040"})");
    for (int y = 10; y < 56; ++y)
        for (int x = 10; x < 56; ++x) {
            if ((x - 33) * (x - 33) + (y - 33) * (y - 33) < 22 * 22) {
                EXPECT_EQ(ring.at(x, y)[3], 0) << x << "," << y;
            }
        }
    EXPECT_NE(ring.at(33 + 28, 33)[3], 0);
    EXPECT_NE(ring.at(33, 33 - 28)[3], 0);

    const std::string panel = R"({"name": "p", "size": [200, 100], "at": [0, 0], "colour": "0xa88a64", "band": {"rows": [3, 11], "colour": "0x9a7a40")";
    const bundle::Image plain = render_parts(panel + "}}");
    const bundle::Image riveted = render_parts(panel + R"(, "studs": 22}})");
    EXPECT_NE(pixels_of(riveted, bundle::Rect{0, 3, 200, 11}), pixels_of(plain, bundle::Rect{0, 3, 200, 11}));
    EXPECT_EQ(pixels_of(riveted, bundle::Rect{0, 0, 200, 3}), pixels_of(plain, bundle::Rect{0, 0, 200, 3}));
    EXPECT_EQ(pixels_of(riveted, bundle::Rect{0, 14, 200, 86}), pixels_of(plain, bundle::Rect{0, 14, 200, 86}));
    EXPECT_EQ(pixels_of(riveted, bundle::Rect{60, 7, 80, 3}), pixels_of(plain, bundle::Rect{60, 7, 80, 3})) << "the band's middle";
}

// A panel's band runs across its whole top inside the border, the rows it names and no others;
// studs are round heads evenly spaced from half a step in, clear between them, so that two parts
// laid end to end keep the spacing.
TEST(AtlasArt, PanelBandsSpanThePanelAndStudsKeepTheirSpacing) {
    const std::string panel = R"({"name": "p", "size": [200, 100], "at": [0, 0], "colour": "0xa88a64")";
    const bundle::Image banded = render_parts(panel + R"(, "band": {"rows": [3, 16], "colour": "0x9a7a40"}})");
    const bundle::Image plain = render_parts(panel + "}");
    const auto row = [](const bundle::Image& im, int y, int x0, int x1) { return pixels_of(im, bundle::Rect{x0, y, x1 - x0, 1}); };
    for (int y = 4; y < 18; ++y)
        for (int x : {6, 100, 193}) EXPECT_NE(row(banded, y, x, x + 1), row(plain, y, x, x + 1)) << x << "," << y;
    EXPECT_EQ(row(banded, 1, 0, 200), row(plain, 1, 0, 200)) << "the border above it";
    EXPECT_EQ(row(banded, 22, 0, 200), row(plain, 22, 0, 200)) << "the panel below it";
    EXPECT_EQ(pixels_of(banded, bundle::Rect{0, 4, 1, 14}), pixels_of(plain, bundle::Rect{0, 4, 1, 14})) << "the border beside it";
    EXPECT_NE(atlas_error(R"({"unit": 0, "file": "T.png", "table": "T", "size": [64, 64], "parts": [{"name": "s", "size": [8, 8], "art": "strip", "band": {"rows": [1, 2], "colour": "0x9a7a40"}}]})", true)
                  .find("'band' belongs to art 'panel'"),
              std::string::npos);

    // Five studs in 116 pixels: one every 23.2 from 11.6 in; the two parts abut at x 116.
    const bundle::Image studs = render_parts(
        R"({"name": "a", "size": [116, 14], "at": [0, 0], "art": "studs", "colour": "0x9a7a40"}, {"name": "b", "size": [116, 14], "at": [116, 0], "art": "studs", "colour": "0x9a7a40"})");
    for (int i = 0; i < 10; ++i) {
        const int cx = static_cast<int>(11.6 + 23.2 * i);
        EXPECT_EQ(studs.at(cx, 7)[3], 255) << "stud " << i;
        EXPECT_EQ(studs.at(cx + 11, 7)[3], 0) << "clear after stud " << i;
    }
    for (int x = 0; x < 232; ++x) {
        EXPECT_EQ(studs.at(x, 0)[3], 0) << x;
        EXPECT_EQ(studs.at(x, 13)[3], 0) << x;
    }
}

// A panel's wells are sunken dark grounds at their places, for light words; the rest of the panel
// is as without them; only a panel has wells, and a well has a size.
TEST(AtlasArt, PanelWellsAreDarkGroundsAtTheirPlaces) {
    const std::string panel = R"({"name": "p", "size": [200, 100], "at": [0, 0], "colour": "0x968060")";
    const bundle::Image welled = render_parts(panel + R"(, "wells": [[40, 20, 40, 50], [120, 20, 40, 50]]})");
    const bundle::Image plain = render_parts(panel + "}");
    const auto sum = [](const bundle::Image& i, int x, int y) { const std::uint8_t* p = i.at(x, y); return p[0] + p[1] + p[2]; };
    for (const auto& [x, y] : {std::pair{60, 45}, std::pair{140, 30}, std::pair{45, 65}}) {
        EXPECT_LT(sum(welled, x, y), sum(plain, x, y) / 2) << x << "," << y;
    }
    EXPECT_EQ(pixels_of(welled, bundle::Rect{0, 0, 200, 15}), pixels_of(plain, bundle::Rect{0, 0, 200, 15}));
    EXPECT_EQ(pixels_of(welled, bundle::Rect{5, 15, 30, 70}), pixels_of(plain, bundle::Rect{5, 15, 30, 70}));
    EXPECT_EQ(pixels_of(welled, bundle::Rect{165, 15, 30, 70}), pixels_of(plain, bundle::Rect{165, 15, 30, 70}));
    const std::string unit = R"({"unit": 0, "file": "T.png", "table": "T", "size": [64, 64], "parts": [)";
    for (const auto& [json, message] :
         {std::pair{R"({"name": "s", "size": [8, 8], "art": "strip", "wells": [[1, 1, 4, 4]]})", "'wells' belong to art 'panel'"},
          std::pair{R"({"name": "s", "size": [8, 8], "wells": [[1, 1, 0, 4]]})", "wells[0]: empty"},
          std::pair{R"({"name": "s", "size": [8, 8], "wells": [1, 1, 4, 4]})", "wells[0]"},
          std::pair{R"({"name": "s", "size": [8, 8], "wells": {"at": 1}})", "'wells' must be a list"}}) {
        const std::string got = atlas_error(unit + json + "]}", true);
        EXPECT_NE(got.find(message), std::string::npos) << got;
    }
}

// A strip's dots are whole: where the next dot would be cut by the strip's right or bottom edge,
// the strip shows its plain ground, while the dots inside stay.
TEST(AtlasArt, StripsShowOnlyWholeDots) {
    struct Case {
        int w, h;
        std::pair<int, int> cut, dot, ground;
    };
    for (const Case& c : {Case{200, 40, {199, 20}, {120, 20}, {160, 20}}, Case{100, 58, {8, 57}, {8, 40}, {16, 40}}}) {
        const bundle::Image strip = render_parts(R"({"name": "s", "size": [)" + std::to_string(c.w) + ", " +
                                                 std::to_string(c.h) + R"(], "at": [0, 0], "art": "strip", "colour": "0x505a6a"})");
        const auto px = [&](std::pair<int, int> p) { return pixels_of(strip, bundle::Rect{p.first, p.second, 1, 1}); };
        const std::pair<int, int> ground_of_cut{c.ground.first, c.cut.second};
        EXPECT_EQ(px(c.cut), px(ground_of_cut)) << c.w << "x" << c.h;
        EXPECT_NE(px(c.dot), px(c.ground)) << c.w << "x" << c.h;
    }
}

}  // namespace bundle_atlas_test

namespace bundle_atlas_test {

// An item piece shows the item's picture (and only a known item); a panel's tracks are sunken
// grooves; a strip or blank part that covers a window panel, multiplied over it, makes the window
// read as the panel around it.
TEST(AtlasArt, ItemPiecesGroovesAndStripsThatCoverAWindow) {
    const bundle::Image bag = render_parts(R"({"name": "b", "size": [30, 28], "at": [0, 0], "art": "item", "item": "bag"})");
    const bundle::Image plate = render_parts(R"({"name": "b", "size": [30, 28], "at": [0, 0], "art": "panel", "text": ""})");
    EXPECT_NE(pixels_of(bag, bundle::Rect{0, 0, 30, 28}), pixels_of(plate, bundle::Rect{0, 0, 30, 28}));
    for (const auto& [json, message] :
         {std::pair{R"({"name": "b", "size": [8, 8], "art": "item", "item": "boat"})", "unknown item 'boat'"},
          std::pair{R"({"name": "b", "size": [8, 8], "art": "item"})", "missing 'item'"},
          std::pair{R"({"name": "b", "size": [8, 8], "item": "bag"})", "'item' belongs to art 'item'"}}) {
        const std::string got = atlas_error(std::string(R"({"unit": 0, "file": "T.png", "table": "T", "size": [64, 64], "parts": [)") +
                                                json + "]}",
                                            true);
        EXPECT_NE(got.find(message), std::string::npos) << got;
    }

    const bundle::Image grooved = render_parts(
        R"({"name": "p", "size": [200, 100], "at": [0, 0], "colour": "0x8a7050", "tracks": [{"at": [80, 50], "length": 100, "label": "SIZE"}]})");
    const bundle::Image flat = render_parts(R"({"name": "p", "size": [200, 100], "at": [0, 0], "colour": "0x8a7050"})");
    const auto sum = [](const bundle::Image& i, int x, int y) { const std::uint8_t* p = i.at(x, y); return p[0] + p[1] + p[2]; };
    EXPECT_LT(sum(grooved, 130, 50), sum(flat, 130, 50) - 60) << "the groove is sunken";
    EXPECT_EQ(sum(grooved, 130, 25), sum(flat, 130, 25)) << "nothing else changes";
    EXPECT_NE(pixels_of(grooved, bundle::Rect{4, 41, 72, 18}), pixels_of(flat, bundle::Rect{4, 41, 72, 18})) << "its word";

    const char* panel = R"({"name": "p", "size": [100, 80], "at": [0, 0], "colour": "0x8a7050", "window": [10, 10, 40, 60]})";
    const bundle::Image windowed = render_parts(panel);
    const bundle::Image bare = render_parts(R"({"name": "p", "size": [100, 80], "at": [0, 0], "colour": "0x8a7050"})");
    const bundle::Image strip = render_parts(
        R"({"name": "s", "size": [120, 100], "at": [0, 0], "art": "strip", "colour": "0xd8c8a8",
            "cover": {"at": [10, 10], "size": [100, 80], "colour": "0x8a7050", "window": [10, 10, 40, 60]}})");
    const bundle::Image plain = render_parts(R"({"name": "s", "size": [120, 100], "at": [0, 0], "art": "strip", "colour": "0xd8c8a8"})");
    const auto multiplied = [](const bundle::Image& under, const bundle::Image& over, int x, int y, int c) {
        return under.at(x, y)[c] * over.at(x + 10, y + 10)[c] / 255;
    };
    for (const auto& [x, y] : {std::pair{30, 40}, std::pair{20, 60}, std::pair{45, 15}, std::pair{80, 40}}) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(multiplied(windowed, strip, x, y, c), multiplied(bare, plain, x, y, c), 3) << x << "," << y;
        }
    }

    // A blank part is white, which leaves what it is multiplied over as it was, except that over
    // the window it makes the panel read as the bare panel.
    const bundle::Image blank = render_parts(
        R"({"name": "s", "size": [120, 100], "at": [0, 0], "art": "blank",
            "cover": {"at": [10, 10], "size": [100, 80], "colour": "0x8a7050", "window": [10, 10, 40, 60]}})");
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{5, 95}, std::pair{115, 50}, std::pair{70, 85}, std::pair{14, 14}}) {
        const std::uint8_t* p = blank.at(x, y);
        EXPECT_EQ(p[0] + p[1] + p[2], 3 * 255) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{30, 40}, std::pair{20, 60}}) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(multiplied(windowed, blank, x, y, c), bare.at(x, y)[c], 3) << x << "," << y;
    }
}

}  // namespace bundle_atlas_test

namespace bundle_atlas_test {

// An equipment slot's silhouette is the outline of its kind of item on a grey well: grey alone,
// no word, each kind its own shape, and only a known item.
TEST(AtlasArt, SilhouettesShowTheItemsShapeInGrey) {
    const auto slot = [](const std::string& item) {
        return render_parts(R"({"name": "s", "size": [32, 32], "at": [0, 0], "art": "silhouette", "colour": "0x808080", "item": ")" +
                            item + R"("})");
    };
    const bundle::Rect r{0, 0, 32, 32};
    const bundle::Image well = render_parts(R"({"name": "s", "size": [32, 32], "at": [0, 0], "art": "icon", "colour": "0x808080"})");
    std::vector<std::vector<std::uint8_t>> seen;
    for (const char* item : {"helm", "glove", "ring", "armour", "boots", "amulet", "shield", "sword"}) {
        const bundle::Image image = slot(item);
        const std::vector<std::uint8_t> px = pixels_of(image, r);
        for (std::size_t i = 0; i < px.size(); i += 4) {
            EXPECT_TRUE(px[i] == px[i + 1] && px[i + 1] == px[i + 2]) << item << ": a coloured pixel at " << i / 4;
        }
        // The shape is darker than the bare well it stands on.
        int darker = 0;
        for (int y = 8; y < 24; ++y) {
            for (int x = 8; x < 24; ++x) darker += image.at(x, y)[0] + 20 < well.at(x, y)[0] ? 1 : 0;
        }
        EXPECT_GT(darker, 20) << item;
        for (const auto& other : seen) EXPECT_NE(px, other) << item << " looks like another kind";
        seen.push_back(px);
    }
    const std::string got = atlas_error(
        R"({"unit": 0, "file": "T.png", "table": "T", "size": [64, 64], "parts": [{"name": "s", "size": [8, 8], "art": "silhouette", "item": "boat"}]})",
        true);
    EXPECT_NE(got.find("unknown item 'boat'"), std::string::npos) << got;
}

// A party member's buff and state icons are drawn 61 pixels into the portrait's place, 9 wide, and
// the portrait's frame (or the active member's) goes over them: the frames keep to the 61 pixels
// before them and leave the icons' column clear.
// An empty shortcut slot of the HUD is a dark socket: solid all across inside the slot frame's band,
// so the play field never shows through it.
TEST(AtlasArt, EmptyShortcutSlotIsASolidDarkSocket) {
    const Png icons = load_png("skillicon.png");
    constexpr int kX = 1, kY = 469, kSize = 38, kBand = 3;  // the slot frame covers 3 pixels of its edge
    for (int y = kY + kBand; y < kY + kSize - kBand; ++y) {
        for (int x = kX + kBand; x < kX + kSize - kBand; ++x) {
            ASSERT_EQ(icons.alpha(x, y), 255) << x << "," << y;
            const std::uint8_t* p = &icons.rgba[(static_cast<std::size_t>(y) * icons.width + x) * 4];
            ASSERT_LT((299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000, 80) << x << "," << y;
        }
    }
}

// An item cell of the bag and shop lists (the menu unit's slot frame) is opaque all across, so what
// lies under the translucent panel a list stands in never shows through an empty cell; its ground is
// light, as the equipment silhouettes multiplied onto the same frame need.
TEST(AtlasArt, ItemCellFrameIsOpaqueOnALightGround) {
    constexpr int kMenuUnit = 2, kSlotFrame = 16;
    const Png png = load_png(gImgUIFileName[kMenuUnit]);
    const IMGLOC& l = kTables[kMenuUnit].rows[kSlotFrame];
    for (int y = l.sy; y < l.sy + l.h; ++y) {
        for (int x = l.sx; x < l.sx + l.w; ++x) ASSERT_EQ(png.alpha(x, y), 255) << x << "," << y;
    }
    const std::uint8_t* p = &png.rgba[(static_cast<std::size_t>(l.sy + l.h / 2) * png.width + l.sx + l.w / 2) * 4];
    EXPECT_GT((299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000, 110);
}

TEST(AtlasArt, PortraitFramesLeaveTheBuffIconsClear) {
    const Png ui = load_png("UI.png");
    for (int part : {5, 16}) {
        SCOPED_TRACE(part);
        const IMGLOC& l = UI_Img_Loc[part];
        ASSERT_EQ(l.w, 66);
        EXPECT_TRUE(has_art(ui, l.sx, l.sy, 61, l.h));
        EXPECT_TRUE(has_art(ui, l.sx + 58, l.sy + l.h / 2, 3, 1)) << "the frame's right side";
        EXPECT_FALSE(has_art(ui, l.sx + 61, l.sy, l.w - 61, l.h));
    }
}

// A slider's knob is marked: across its middle three dark grip ridges cut its lit face, the
// centre one on the knob's middle; held, the face is darker.
TEST(AtlasArt, SliderKnobShowsGripRidges) {
    const auto knob = [](bool held) {
        return render_parts(std::string(R"({"name": "k", "size": [26, 35], "at": [0, 0], "art": "knob", "colour": "0xb08850", "pressed": )") +
                            (held ? "true" : "false") + "}");
    };
    const bundle::Image image = knob(false);
    const auto luma = [&](const bundle::Image& im, int x, int y) {
        const std::uint8_t* p = im.at(x, y);
        return p[0] * 3 + p[1] * 6 + p[2];
    };
    int ridges = 0;
    bool in_ridge = false, centre = false;
    for (int x = 3; x < 23; ++x) {
        const bool dark = luma(image, x, 17) + 200 < luma(image, 3, 17);
        if (dark && !in_ridge) ++ridges;
        if (dark && (x == 12 || x == 13)) centre = true;
        in_ridge = dark;
    }
    EXPECT_EQ(ridges, 3);
    EXPECT_TRUE(centre);
    EXPECT_LT(luma(knob(true), 3, 8), luma(image, 3, 8));
}

// A gear button shows a white gear on its face: a tooth at the gear's rim straight right of the
// middle, the face between two teeth, and the face again in the gear's hole.
TEST(AtlasArt, GearButtonShowsAGear) {
    const bundle::Image image = render_parts(R"({"name": "g", "size": [48, 48], "at": [0, 0], "art": "gear_button", "colour": "0x1e4a9c"})");
    const auto white = [&](int x, int y) {
        const std::uint8_t* p = image.at(x, y);
        return p[0] > 220 && p[1] > 220 && p[2] > 220;
    };
    EXPECT_TRUE(white(24 + 14, 24));
    EXPECT_TRUE(white(24, 24 + 14));
    EXPECT_TRUE(white(24 + 9, 24));
    EXPECT_FALSE(white(24 + 13, 24 + 5));  // between two teeth, about 22 degrees round
    EXPECT_FALSE(white(24, 24));
}

// A screen's backdrop (its sky falling from light to dark) lands on the screen's 5-bit red levels
// without bands: averaged over each 4 rows, as the eye sees it, every block of the sky is darker
// than the one above by less than half a level. In the image itself most pixels stay within 6 of
// all their neighbours, so a comparison of the screen with the image still finds even patches.
TEST(AtlasArt, PictureFallsEvenlyOnTheScreensLevels) {
    const bundle::Image image = render_parts(R"({"name": "p", "size": [240, 200], "at": [0, 0], "art": "picture", "colour": "0x3a5a3a"})");
    const auto on_screen = [](int v) { return std::lround(std::lround(v * 31 / 255.0) * 255 / 31.0); };
    double above = 1e9;
    for (int y0 = 0; y0 + 4 <= 100; y0 += 4) {  // the sky, above the hills
        double sum = 0;
        for (int y = y0; y < y0 + 4; ++y) {
            for (int x = 0; x < 240; ++x) sum += static_cast<double>(on_screen(image.at(x, y)[0]));
        }
        const double mean = sum / (4 * 240);
        if (y0 > 0) {
            EXPECT_LT(mean, above) << "rows " << y0 << " on show as the same level as the ones above";
            EXPECT_GT(mean, above - 255 / 31.0 / 2) << "a band edge at row " << y0;
        }
        above = mean;
    }
    int even = 0, all = 0;
    for (int y = 1; y < 99; ++y) {
        for (int x = 1; x < 239; ++x) {
            bool flat = true;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    for (int c = 0; c < 3; ++c) flat = flat && std::abs(image.at(x + dx, y + dy)[c] - image.at(x, y)[c]) <= 6;
                }
            }
            even += flat ? 1 : 0;
            ++all;
        }
    }
    EXPECT_GE(even * 4, all * 3) << even << " of " << all << " pixels in an even patch";
}

// The help page's small play screen: each numbered callout's disc lies next to the control its
// text names, inside the picture's frame, and the callout's text band leaves that control in view.
// The picture is drawn at (103, 64); each callout's disc is its part drawn at its place moved by
// the part's offset, and its text is a one-line band 36 high (font 3's line of 16 plus 20) at its
// text's place. A band placed by its right end runs off the left side and one placed by its left
// end off the right (the second callout's text fits its row, so its band is not pushed left); the
// bands of the pad, skill and attack callouts fill the rows above the bottom row, so the controls
// of that row, and the portraits beside it, are clear of every band. Each control's box is mostly
// control: pixels of none of the ground's colours (field, grid, path, plaza, trees) and not a
// blend of two.
TEST(AtlasArt, HelpPictureShowsAControlAtEachCallout) {
    const bundle::Image shot = render_parts(R"({"name": "s", "size": [240, 152], "at": [0, 0], "art": "screen"})");
    struct Box {
        int left, top, right, bottom;
    };
    struct Callout {
        const char* control;
        int part, x, y;  // the disc: its part of unit 9 and its place
        Box band, box;
        bool clear_of_all_bands;
    };
    const Callout callouts[] = {
        {"menu button", 1, 100, 60, {130, 71, 480, 107}, {106, 108, 152, 119}, false},
        {"portraits", 2, 100, 129, {124, 120, 480, 156}, {106, 121, 122, 144}, true},
        {"pad", 3, 100, 155, {144, 145, 480, 181}, {114, 202, 124, 212}, true},
        {"skill slots", 4, 311, 183, {0, 165, 351, 201}, {279, 202, 319, 213}, true},
        {"attack button", 5, 224, 153, {0, 145, 310, 181}, {260, 203, 270, 212}, true},
        {"mini map", 6, 329, 60, {0, 76, 350, 112}, {299, 114, 340, 146}, false},
    };
    const std::array<std::array<int, 3>, 5> ground = {{{84, 160, 70}, {70, 140, 60}, {170, 130, 80}, {176, 168, 150}, {40, 100, 40}}};
    const auto near_segment = [](const std::uint8_t* p, const std::array<int, 3>& a, const std::array<int, 3>& b) {
        float best = 1e9f;
        for (int i = 0; i <= 20; ++i) {
            float d = 0;
            for (int k = 0; k < 3; ++k) {
                const float v = static_cast<float>(a[k]) + static_cast<float>(b[k] - a[k]) * static_cast<float>(i) / 20.0f - p[k];
                d += v * v;
            }
            best = std::min(best, d);
        }
        return best < 20.0f * 20.0f;
    };
    const auto gap = [](const Box& a, const Box& b) {
        return std::max({a.left - b.right, b.left - a.right, a.top - b.bottom, b.top - a.bottom});
    };
    for (const Callout& c : callouts) {
        SCOPED_TRACE(c.control);
        const IMGLOC& part = Help_Img_Loc[c.part];
        const Box disc{c.x + part.ox, c.y + part.oy, c.x + part.ox + part.w, c.y + part.oy + part.h};
        EXPECT_GT(gap(c.box, c.band), 0) << "the text band covers the control";
        EXPECT_TRUE(disc.left >= 103 && disc.right <= 103 + 240 && disc.top >= 64 && disc.bottom <= 64 + 152)
            << "the disc sticks out of the picture";
        if (c.clear_of_all_bands) {
            for (const Callout& other : callouts) EXPECT_GT(gap(c.box, other.band), 0) << "under the band of the " << other.control;
        }
        EXPECT_LE(gap(c.box, disc), 20) << "the disc is not next to the control";
        ASSERT_TRUE(c.box.left >= 103 + 3 && c.box.right <= 103 + 240 - 3 && c.box.top >= 64 + 3 && c.box.bottom <= 64 + 152 - 3);
        int control = 0;
        for (int y = c.box.top; y < c.box.bottom; ++y) {
            for (int x = c.box.left; x < c.box.right; ++x) {
                const std::uint8_t* p = shot.at(x - 103, y - 64);
                bool is_ground = false;
                for (const auto& a : ground) {
                    for (const auto& b : ground) is_ground = is_ground || near_segment(p, a, b);
                }
                if (!is_ground) ++control;
            }
        }
        EXPECT_GE(control * 2, (c.box.right - c.box.left) * (c.box.bottom - c.box.top)) << control;
    }
}

// The menu pieces fit the places where the screens draw them on the 480 x 320 screen.
TEST(AtlasFit, TheChosenMenuTabsRingEndsOnTheScreen) {
    // The menu bar's tabs are drawn at y 273 (47 above the bottom); the ring is centred on the chosen
    // one by its offset.
    const IMGLOC& ring = Menu_Img_Loc[11];
    for (int tab = 5; tab <= 10; ++tab) {
        SCOPED_TRACE(tab);
        const int y = 273 + Menu_Img_Loc[tab].h / 2;
        EXPECT_EQ(ring.oy, -ring.h / 2);
        EXPECT_LE(y + ring.oy + ring.h, 320);
    }
}

TEST(AtlasFit, TheGemBalanceShowsOneGem) {
    // The balance's gem is drawn at (436, 290), the small gem centred at the corner (460, 300).
    const IMGLOC& balance = Help_Img_Loc[31];
    const IMGLOC& corner = Help_Img_Loc[19];
    EXPECT_EQ(436 + balance.ox, 460 + corner.ox);
    EXPECT_EQ(290 + balance.oy, 300 + corner.oy);
    EXPECT_EQ(balance.w, corner.w);
    EXPECT_EQ(balance.h, corner.h);
}

TEST(AtlasFit, TheMainQuestTagEndsWithinItsRow) {
    // Drawn 5 below the top of a quest row whose frame is 20 high.
    const IMGLOC& tag = Quest_Img_Loc[50];
    EXPECT_LE(5 + tag.oy + tag.h, 20);
    EXPECT_GE(5 + tag.oy, 0);
}

}  // namespace bundle_atlas_test
