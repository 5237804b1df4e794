/*
 * Builds tile, feature and file packs of plain colours, writes them as documents and loads them
 * through the file-pack and sprite loaders, then creates the map systems over a 480 x 320 software
 * framebuffer. SetUp fills the map, colour, NPC and feature tables before the systems are created.
 * Install can be run again after a test changes a pack. The pixel helpers read and write the main
 * and back buffers directly, and Blend uses pixel (0, 0) of the main buffer to measure one
 * filtered or alpha pixel.
 */
#include "map_screen_fixture.h"

#include <fstream>

#include "character/s_character_system.h"
#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_filepack.h"
#include "engine/i_gameloader.h"
#include "engine/i_mem.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "host/host_paths.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "support/engine_reset.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_maptrash.h"
#include "world/s_objview.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace mapscreen {

using sprtest::Bytes;

namespace {

constexpr int kMaps = 4;
constexpr int kFeatureRows = 8;

// Entry 8 is 0 and TilePack never reads it: the group tile is a shared-palette sprite whose colour
// comes from the chosen palette set.
const uint16_t kTileColours[14] = {
    Rgb(200, 40, 40),  Rgb(40, 200, 40),  Rgb(40, 40, 200),  Rgb(200, 200, 40), Rgb(200, 40, 200),
    Rgb(40, 200, 200), Rgb(120, 80, 40),  Rgb(160, 160, 160), 0,                 Rgb(248, 248, 248),
    Rgb(16, 16, 16),   Rgb(248, 128, 0),  Rgb(128, 128, 128), Rgb(0, 248, 128),
};
// Entry 1 is 0 for the same reason: kFeatureGroup takes its colour from a palette set, not from
// this table.
const uint16_t kFeatureColours[5] = {Rgb(240, 120, 120), 0, Rgb(96, 96, 96), Rgb(120, 120, 240), Rgb(248, 248, 0)};

// A w x h sprite of one colour with its own palette, every pixel drawn.
Bytes Solid(int w, int h, int ox, int oy, uint16_t colour) {
    return sprtest::sprite_own(w, h, ox, oy, {colour, colour}, std::vector<uint8_t>(static_cast<size_t>(w * h), 0));
}

// A 16 x 16 tile: a square of one colour at (x, y), the rest transparent.
Bytes Square(int x, int y, int size, uint16_t colour) {
    // Every index is 0 except the square, which is set to 1. Palette entry 1 is the colour, and
    // the trailing true leaves index 0 transparent. For Square(6, 6, 4), rows 6 to 9 and columns 6
    // to 9 are set, starting at index 6 * 16 + 6 = 102.
    std::vector<uint8_t> indices(256, 0);
    for (int r = y; r < y + size; ++r)
        for (int c = x; c < x + size; ++c) indices[static_cast<size_t>(r * 16 + c)] = 1;
    return sprtest::sprite_own(16, 16, 0, 0, {0, colour}, indices, true);
}

// Sprites, groups and palettes are numbered one after another. Fourteen sprites and six groups put
// the two palettes at 20 and 21, which are the kTilePaletteSet values that the colour table rows
// point at. The sprites are pushed in the order of the tile enum.
Bytes TilePack() {
    sprtest::Pack p;
    for (int t = 0; t < kPlainTiles; ++t) p.sprites.push_back({Solid(16, 16, 0, 0, kTileColours[t])});
    // Every pixel uses index 1, so the whole tile is whatever entry 1 of the selected palette
    // holds: GroupColour(0) or GroupColour(1).
    p.sprites.push_back({sprtest::sprite_shared(16, 16, 0, 0, 2, std::vector<uint8_t>(256, 1))});
    p.sprites.push_back({Square(0, 0, 4, kTileColours[kLayerTileA])});
    p.sprites.push_back({Square(6, 6, 4, kTileColours[kLayerTileB])});
    p.sprites.push_back({Square(12, 12, 4, kTileColours[kLayerTileC])});
    p.sprites.push_back({Solid(16, 16, 0, 0, kTileColours[kShadowTile])});
    p.sprites.push_back({Square(4, 4, 8, kTileColours[kTopTile])});
    p.groups.push_back({sprtest::palette_group_entry({kGroupTile})});
    for (int g = 1; g < 6; ++g) p.groups.push_back({sprtest::palette_group_entry({999})});
    p.palettes.push_back({sprtest::palette_entry({0, GroupColour(0)})});
    p.palettes.push_back({sprtest::palette_entry({0, GroupColour(1)})});
    return sprtest::build_pack(p);
}

// Five sprites and two groups put the palettes at 7 and 8, matching kFeaturePaletteSet0 and
// kFeaturePaletteSet1.
Bytes FeaturePack() {
    sprtest::Pack p;
    p.sprites.push_back({Solid(8, 8, 4, 7, kFeatureColours[kFeatureSquare])});
    p.sprites.push_back({sprtest::sprite_shared(8, 8, 4, 7, 2, std::vector<uint8_t>(64, 1))});
    p.sprites.push_back({Solid(12, 4, 6, 2, kFeatureColours[kFeatureShadow])});
    p.sprites.push_back({Solid(16, 16, 8, 15, kFeatureColours[kFeatureBig])});
    p.sprites.push_back({Solid(1, 1, 0, 0, kFeatureColours[kFeatureDot])});
    p.groups.push_back({sprtest::palette_group_entry({kFeatureGroup})});
    p.groups.push_back({sprtest::palette_group_entry({999})});
    p.palettes.push_back({sprtest::palette_entry({0, GroupColour(0)})});
    p.palettes.push_back({sprtest::palette_entry({0, GroupColour(1)})});
    return sprtest::build_pack(p);
}

// Pack 9: the shadow (154), the ripples (156..158) and the weather (159..162); the other ids
// draw nothing.
Bytes MarkPack() {
    sprtest::Pack p;
    const Bytes none = sprtest::sprite_own(1, 1, 0, 0, {0, 0}, {0}, true);
    // The loop pushes one sprite for each id from 0 to 162, so ids 159 to 162 are weather kinds 0
    // to 3. Every id without a listed sprite gets the one-pixel transparent sprite.
    for (int id = 0; id < 163; ++id) {
        if (id == 154) {
            p.sprites.push_back({Solid(8, 4, 4, 2, ShadowColour())});
        } else if (id >= 156 && id <= 158) {
            p.sprites.push_back({Solid(20, 6, 10, 3, RippleColour(id - 156))});
        } else if (id >= 159) {
            p.sprites.push_back({Solid(8, 8, 0, 0, WeatherColour(id - 159))});
        } else {
            p.sprites.push_back({none});
        }
    }
    return sprtest::build_pack(p);
}

// Pack 1: the quest marker, animation 1563 of two steps of one frame.
Bytes QuestPack() {
    sprtest::Pack p;
    p.sprites.push_back({Solid(6, 6, 3, 6, MarkerColour())});
    sprtest::Layer layer;
    layer.sprite = 0;
    layer.effects = 10;
    p.frames.push_back({sprtest::frame_entry({layer})});
    sprtest::Step step;
    step.frame = 1;
    // The loop counter starts at 2, so it pushes 1561 one-step fillers. The two-step animation is
    // pushed next, as id 1563.
    for (int id = 2; id < 1563; ++id) p.animations.push_back({sprtest::animation_entry({step})});
    p.animations.push_back({sprtest::animation_entry({step, step})});
    return sprtest::build_pack(p);
}

// Pack 7: the test characters, fixed objects looping one-step animations 200 and 201 of a 10 x 14
// box in their colour standing on the foot point, outlined in black.
Bytes ObjectPack() {
    // In each box, the border pixels are index 1, which the palette maps to 0 (black), and the
    // inside pixels are index 2, the box colour. The origin (5, 13) puts the foot at the bottom
    // middle of the box.
    sprtest::Pack p;
    for (int i = 0; i < 2; ++i) {
        std::vector<uint8_t> indices(10 * 14, 2);
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 10; ++x) {
                if (x == 0 || x == 9 || y == 0 || y == 13) indices[static_cast<size_t>(y * 10 + x)] = 1;
            }
        }
        p.sprites.push_back({sprtest::sprite_own(10, 14, 5, 13, {0, 0, BoxColour(i)}, indices, true)});
    }
    for (uint16_t i = 0; i < 2; ++i) {
        sprtest::Layer layer;
        layer.sprite = i;
        p.frames.push_back({sprtest::frame_entry({layer})});
    }
    // The counter runs from 4 to 201, and only id 201 steps to frame 3. Id 200 and all the fillers
    // step to frame 2.
    for (int id = 4; id < 202; ++id) {
        sprtest::Step step;
        step.frame = static_cast<uint16_t>(id == 201 ? 3 : 2);
        p.animations.push_back({sprtest::animation_entry({step})});
    }
    return sprtest::build_pack(p);
}

// Truncating the file means a second Install replaces the earlier pack completely.
void WriteDoc(const std::string& name, const Bytes& bytes) {
    std::ofstream f(host::app_paths().documents + "/" + name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint16_t* Pixels(RZ_Handle fb) { return static_cast<uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(fb)); }

}  // namespace

// Each channel keeps its top 5, 6 and 5 bits. For example, Rgb(200, 40, 40) gives (25 << 11) | (10
// << 5) | 5 = 51525.
uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
uint16_t TileColour(int tile) { return kTileColours[tile]; }
uint16_t FeatureColour(int id) { return kFeatureColours[id]; }
uint16_t GroupColour(int set) { return set == 0 ? Rgb(248, 0, 248) : Rgb(0, 128, 248); }
uint16_t RippleColour(int step) { return Rgb(80 * step + 48, 248, 248); }
uint16_t WeatherColour(int kind) { return Rgb(248, 64 * kind, 96); }
uint16_t ShadowColour() { return Rgb(32, 32, 32); }
uint16_t MarkerColour() { return Rgb(248, 224, 0); }
uint16_t BoxColour(int i) {
    // i must be 0 or 1, because the table has only two rows and i is not checked.
    static const uint8_t kBoxes[2][3] = {{230, 60, 60}, {60, 200, 80}};
    return Rgb(kBoxes[i][0], kBoxes[i][1], kBoxes[i][2]);
}

void CreateMapSystems() {
    CHARSYSTEM_pPool = nullptr;
    CHARSYSTEM_Create();
    MAPSYSTEM_Create();
    OBJVIEWPOOL_Create();
    MAPTRASHSYSTEM_Create();
    GOBJSYSTEM_Create();
    GENSYSTEM_Initialize();
    PARTY_Initialize();
    PLAYER_Initialize();
}

void MapScreen::SetUp() {
    testsupport::ResetEngine();
    MEM_Reset();
    MEM_Create();
    tmp.write("bundle/.keep", "");
    ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
    RZ_grpResetTable();
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    // The width of 480 matches the y * 480 + x indexing used by Px, Back, SetBack, Screen and
    // Fill.
    ASSERT_EQ(RZ_cpufbInstall(480, 320), 1);
    ASSERT_EQ(GRP_Initialize(), 1);

    map_rows.assign(kMaps * 10, 0);
    // Byte +2 of every map row is set to 1, as the trailing comment notes.
    for (int m = 0; m < kMaps; ++m) map_rows[static_cast<size_t>(m) * 10 + 2] = 1;  // no random extras
    MAPINFOBASE_pData = map_rows.data();
    MAPINFOBASE_nRecordCount = kMaps;
    MAPINFOBASE_nRecordSize = 10;
    colour_rows.assign(2 * 16, 0xFF);  // -1: no palette
    // Colour row r stores, as little-endian 16-bit values, the tile palette at +0 and the feature
    // palette at +12. For example, row 1 becomes 21, 0 at +0 and 8, 0 at +12.
    const int16_t sets[2][2] = {{kTilePaletteSet0, kFeaturePaletteSet0}, {kTilePaletteSet1, kFeaturePaletteSet1}};
    for (int r = 0; r < 2; ++r) {
        colour_rows[static_cast<size_t>(r) * 16] = static_cast<uint8_t>(sets[r][0]);
        colour_rows[static_cast<size_t>(r) * 16 + 1] = 0;
        colour_rows[static_cast<size_t>(r) * 16 + 12] = static_cast<uint8_t>(sets[r][1]);
        colour_rows[static_cast<size_t>(r) * 16 + 13] = 0;
    }
    MAPCOLORBASE_pData = colour_rows.data();
    MAPCOLORBASE_nRecordCount = 2;
    MAPCOLORBASE_nRecordSize = 16;
    // NPCs 0 and 1: fixed objects (display type 0) of animations 200 and 201.
    npc_rows.assign(2 * 9, 0);
    // Byte +5 of NPC row n is the animation id, 200 + n.
    for (int n = 0; n < 2; ++n) npc_rows[static_cast<size_t>(n) * 9 + 5] = static_cast<uint8_t>(200 + n);
    NPCINFOBASE_pData = npc_rows.data();
    NPCINFOBASE_nRecordCount = 2;
    NPCINFOBASE_nRecordSize = 9;
    feature_rows.assign(kFeatureRows * 4, 0);
    MAPFEATUREINFOBASE_pData = feature_rows.data();
    MAPFEATUREINFOBASE_nRecordCount = kFeatureRows;
    MAPFEATUREINFOBASE_nRecordSize = 4;

    tile_pack = TilePack();
    feature_pack = FeaturePack();
    // The file pack has ten slots. Only slots 1, 7 and 9 get content; the others stay empty.
    file_packs.assign(10, Bytes{});
    file_packs[1] = QuestPack();
    file_packs[7] = ObjectPack();
    file_packs[9] = MarkPack();
    Install();

    CreateMapSystems();
    GAMESTATE_nState = 2;
    Options(false, false);
}

// Both resets clear what was loaded before, so that a second Install reads the rewritten
// documents.
void MapScreen::Install() {
    WriteDoc("i_tile.dat", tile_pack);
    WriteDoc("i_mapfeature.dat", feature_pack);
    WriteDoc("i_pack.dat", sprtest::build_file_pack(file_packs));
    FILEPACK_Reset();
    SNASYS_Reset();
    ASSERT_TRUE(FILEPACK_LoadMemory());
    ASSERT_EQ(GAMELOADER_CreateSprites(), 1);
}

void MapScreen::TearDown() {
    testsupport::ResetEngine();
    GRP_MainFrameBuffer = GRP_BackFrameBuffer = 0;
    host::paths_reset();
    MEM_Reset();
}

void MapScreen::PutMaps(const std::vector<testsupport::Bytes>& records) {
    tmp.write("bundle/map.dat", [&] {
        const testsupport::Bytes file = testsupport::MapFile(testsupport::MapDirectory(records));
        return std::string(file.begin(), file.end());
    }());
    MAP_DestroyFromHeap();
}

void MapScreen::Load(const testsupport::MapRecord& record, int id) {
    // Each lower id is filled with a record built from MapRecord(1, 1). For id 2, records 0 and 1
    // are these fillers and record 2 is the test's own.
    std::vector<testsupport::Bytes> records(static_cast<size_t>(id) + 1, testsupport::MapRecord(1, 1).Build());
    records.back() = record.Build();
    PutMaps(records);
    MAP_Load(static_cast<uint32_t>(id));
    ASSERT_EQ(MAP_nID, id);
}

// Byte +3 of the map row selects the MAPCOLORBASE row, and through it the palette sets.
void MapScreen::SetColourRow(int map, int row) { map_rows[static_cast<size_t>(map) * 10 + 3] = static_cast<uint8_t>(row); }

// Shadows set bit 4 and weather sets bit 2. Options(true, true), for example, stores 6.
void MapScreen::Options(bool shadows, bool weather) { g_sEnv[3] = static_cast<uint8_t>((shadows ? 4 : 0) | (weather ? 2 : 0)); }

// Nothing is bounds-checked: x must be 0 to 479 and y must be 0 to 319.
uint16_t MapScreen::Px(int x, int y) { return Pixels(GRP_MainFrameBuffer)[y * 480 + x]; }
uint16_t MapScreen::Back(int x, int y) { return Pixels(GRP_BackFrameBuffer)[y * 480 + x]; }
void MapScreen::SetBack(int x, int y, uint16_t v) { Pixels(GRP_BackFrameBuffer)[y * 480 + x] = v; }

std::vector<uint16_t> MapScreen::Screen() {
    const uint16_t* p = Pixels(GRP_MainFrameBuffer);
    return std::vector<uint16_t>(p, p + 480 * 320);
}

void MapScreen::Fill(uint16_t v) {
    uint16_t* p = Pixels(GRP_MainFrameBuffer);
    for (int i = 0; i < 480 * 320; ++i) p[i] = v;
}

// The pixel at (0, 0) is saved, used to hold under, and restored afterwards, so the screen the
// test sees is unchanged. Alpha(50) passes -51 here, which becomes GRP_AddAlpha(50).
uint16_t MapScreen::Blend(uint16_t under, uint16_t over, int filter) {
    uint16_t* p = Pixels(GRP_MainFrameBuffer);
    const uint16_t kept = p[0];
    p[0] = under;
    // Resetting the clip keeps the one-pixel fill from being clipped away by a clip a test has
    // left set.
    GRP_ResetClip();
    GRP_nColor = over;
    if (filter >= 0) {
        GRP_AddFilter(static_cast<uint8_t>(filter));
    } else {
        GRP_AddAlpha(static_cast<uint32_t>(-filter - 1));
    }
    GRP_FillRect(0, 0, 1, 1);
    // The filter is removed straight after the fill so that it does not affect later drawing.
    GRP_RemoveFilter();
    const uint16_t out = p[0];
    p[0] = kept;
    return out;
}

CHARACTER* MapScreen::Character(int x, int y) {
    CHARACTER* ch = CHARSYSTEM_Allocate();
    EXPECT_NE(ch, nullptr);
    if (ch == nullptr) return nullptr;
    ch->nKind = CHAR_KIND_NPC;
    // The pool index sets the parity: an even index uses NPC record 0 (animation 200, box 0), and
    // index 3, for example, uses record 1.
    ch->nDataID = static_cast<uint16_t>((ch - CHARSYSTEM_pPool) % 2);  // the box of its record's colour
    ch->x = static_cast<int16_t>(x);
    ch->y = static_cast<int16_t>(y);
    return ch;
}

GOBJ* MapScreen::Ripple(int x, int y, int age) {
    GOBJ* r = GOBJPOOL_Allocate();
    EXPECT_NE(r, nullptr);
    if (r == nullptr) return nullptr;
    r->x = static_cast<int16_t>(x);
    r->y = static_cast<int16_t>(y);
    r->nAge = static_cast<uint8_t>(age);
    // The ripple is added at the head of the used list, so drawing picks it up without any other
    // registration.
    GOBJLIST_AddHead(&GOBJPOOL_pListUsed, r);
    return r;
}

// The three draws run in this order, so the top layer is drawn over the ground and the middle
// layer.
void MapScreen::DrawAll() {
    MAP_DrawBase();
    MAP_DrawLayer();
    MAP_DrawTopLayer();
}

}  // namespace mapscreen
