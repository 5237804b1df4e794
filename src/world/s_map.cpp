/*
 * Loads one map record from map.dat into the shared map state: cell arrays, the tile id list,
 * links, box and well spots, spawn points, NPCs, features and weather. MAP_LoadAllToHeap decodes
 * the whole LZMA file once and keeps it at MAP_nHeapID. MAP_LoadFromHeap copies one record out by
 * its table offsets. MAP_Load checks that copy with RecordFits and then reads base cells, layer
 * groups and links in order with a single cursor. Afterwards it loads tile sprites for the
 * collected ids, and the map's MAPINFOBASE row drives the random boxes, wells and music.
 * MAPSYSTEM_Create must run first, since it allocates the link, quest-link and save-notice buffers
 * the loader fills.
 */
#include "world/s_map.h"

#include <cstring>

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_location.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_file.h"
#include "engine/i_lzma.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_sound.h"
#include "graphics/i_graphic.h"
#include "host/host_trace.h"
#include "platform/RZ_kernel.h"
#include "touch/w_MiniMap.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_inventory.h"
#include "world/s_mapchange.h"
#include "world/s_mapfeature.h"
#include "world/s_mappalette.h"
#include "world/s_maptrash.h"
#include "world/s_weather.h"
#include "world/s_mapitem.h"
#include "world/s_mercenary_system.h"
#include "world/s_party.h"
#include "world/s_quest.h"

// -1 until a record loads; MAP_Initialize resets it, so a failed MAP_Load leaves -1.
int32_t MAP_nID = -1;
uint32_t MAP_nW, MAP_nH;
// Per cell: the high nibble of the record's first cell byte as flags, plus MAP_CELL_WATER and
// MAP_CELL_LINK set while loading.
uint8_t MAP_nBaseInfo[MAP_MAX_H][MAP_MAX_W];
// Indices into MAP_nTileID, not tile ids.
uint8_t MAP_nBaseTile[MAP_MAX_H][MAP_MAX_W];
// Up to MAP_LAYER_TILES stacked tile indices per cell, MAP_NO_TILE where empty.
uint8_t MAP_nLayerTile[MAP_MAX_H][MAP_MAX_W][MAP_LAYER_TILES];
uint8_t MAP_nShadowTile1[MAP_MAX_H][MAP_MAX_W];
uint8_t MAP_nShadowTile2[MAP_MAX_H][MAP_MAX_W];
uint8_t MAP_nTopTile[MAP_MAX_H][MAP_MAX_W];
// Set to 1 once any cell of that layer gets a tile; MAP_InitializeLayerTile resets them.
uint8_t MAP_bShadowTile1, MAP_bShadowTile2, MAP_bTopTile;
uint32_t MAP_nTileID[MAP_MAX_TILE];
uint32_t MAP_nTileCount;
SPRITE* MAP_pTileSprite;
MAPLINK* MAPSYSTEM_pLink;
uint8_t MAPSYSTEM_nLinkCount;
UTILRECT g_rtMapLinkAreaList[MAP_MAX_LINK];
// Filled by MAP_MakeMapLinkArea with one rectangle per group of touching link cells.
uint32_t g_nMapLinkAreaCount;
MAPQUESTLINK* MAPSYSTEM_pQuestLink;
uint8_t MAPSYSTEM_nQuestLinkCount;
uint8_t MAP_nBoxLocationX[MAP_MAX_LOCATION], MAP_nBoxLocationY[MAP_MAX_LOCATION], MAP_nBoxLocationCount;
uint8_t MAP_nWellLocationX[MAP_MAX_LOCATION], MAP_nWellLocationY[MAP_MAX_LOCATION], MAP_nWellLocationCount;
// One bit per MAPINFOBASE row.
uint8_t* MAPSYSTEM_pSaveNotice;
// Address of the decoded map.dat held as an integer; -1 while nothing is held.
intptr_t MAP_nHeapID = -1;
uint32_t MAP_nHeapSize;
// Signed: a MAPINFOBASE value of 255 is stored as -1.
int32_t MAP_nBGM = -1;

namespace {

constexpr const char* kTilePack = "i_tile.dat";
// Bytes 0 to 7 are skipped; byte 8 must be 1, and the LZMA data starts right after it.
constexpr uint32_t kHeaderSkip = 8;       // bytes of map.dat before the flag byte
// Such cells keep any water flag, because that test runs on the id before it is replaced.
constexpr uint32_t kLastTileID = 1459;    // tile ids from here on load as tile 0
constexpr int32_t kBoxNPC = 160;
constexpr int32_t kSecondBoxNPC = 420;
constexpr int32_t kWellNPC = 74;
constexpr int32_t kExtraNPC = 421;
constexpr int32_t kIgnoredNPC = 116;
constexpr int32_t kNewbieMap = 97;
constexpr int32_t kDungeonPortalMap = 214;
constexpr int32_t kFirstBossMap = 215, kLastBossMap = 220;
// Bit of GEN::nFlags that MAP_ProduceInGenLocation clears on the spawn point it uses; the low four
// bits hold the spawn kind.
constexpr uint8_t kGenUsed = 0x80;
constexpr int32_t kGenMonster = 1;
// Kinds looked up in MAPTRASHSYSTEM: listed monsters are not spawned and listed NPCs are not
// produced.
constexpr int32_t kTrashSpawn = 1, kTrashNPC = 2;

// Entry kinds of the groups of a record.
enum { kEntryTile = 0, kEntryNPC = 1, kEntryMonster = 2, kEntryFeature = 4, kEntryWeather = 5 };

// The byte of the current map's MAPINFOBASE row at an offset, or fallback when the row is missing
// or shorter.
uint32_t MapInfoU8(int32_t map, int32_t offset, uint32_t fallback) {
    // Sized lookup: a row shorter than offset + 1 bytes counts as missing.
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MAPINFOBASE, map, offset + 1);
    return row != nullptr ? MEM_ReadUint8(row + offset) : fallback;
}
uint32_t MapInfoU16(int32_t map, int32_t offset, uint32_t fallback) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MAPINFOBASE, map, offset + 2);
    return row != nullptr ? MEM_ReadUint16(row + offset) : fallback;
}

// Link values are read high byte first.
uint32_t ReadU16BE(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 8) | p[1]; }

bool IsWaterTile(uint32_t t) {
    return t <= 14 || (t >= 16 && t <= 27) || t == 156 || t == 157 || (t >= 173 && t <= 180);
}

bool InArrays(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < MAP_MAX_W && y < MAP_MAX_H; }

// Index of a tile id in the tile list, appending it; 255 once the list is full.
uint8_t AddTileID(uint32_t id) {
    int32_t count = static_cast<int32_t>(MAP_nTileCount);
    // An id seen before returns its existing index, so each id is listed once however many cells
    // use it.
    const int32_t index = UTIL_AddUniqueToArray(MAP_nTileID, &count, MAP_MAX_TILE, id);
    MAP_nTileCount = static_cast<uint32_t>(count);
    return static_cast<uint8_t>(index < 0 ? int32_t{MAP_NO_TILE} : index);
}

// True when everything the loader reads of a record lies inside its length and its size fits
// the cell arrays; nothing is parsed from a record that fails.
bool RecordFits(const uint8_t* record, uint32_t length) {
    if (length < 5) return false;
    const uint32_t w = record[3], h = record[4];
    if (w > MAP_MAX_W || h > MAP_MAX_H) return false;
    // For w = 2 and h = 3: 5 + 12 + 2 + 8 = 27, so the group count is byte 27 and the record needs
    // at least 28 bytes.
    uint64_t at = 5 + uint64_t{w} * h * 2 + 2 + 2 * 4;  // cells, feature total, four layer counts
    if (at + 1 > length) return false;
    const uint32_t groups = record[at++];
    for (uint32_t g = 0; g < groups; ++g) {
        if (at + 3 > length) return false;
        // A group is a layer byte, a u16 entry count and four bytes per entry: 10 entries take 43
        // bytes.
        at += 3 + 4 * uint64_t{MEM_ReadUint16(record + at + 1)};
        if (at > length) return false;
    }
    if (at + 1 > length) return false;
    uint32_t links = record[at++];
    // This is the cap MAP_Load applies too, so exactly the links it reads are checked.
    if (links > MAP_MAX_LINK) links = MAP_MAX_LINK;
    return at + 6 * uint64_t{links} <= length;
}

// The monster that replaces every monster entry of a portal map, and whether it is produced at
// once (boss and treasure maps) rather than spawned; 0 when the map is no portal map in use.
int32_t PortalMonster(bool* at_once) {
    *at_once = false;
    int32_t monster = 0;
    // Portal type 100 on map 214 takes a monster and an NPC from the previous map's dungeon portal
    // info; the NPC stands at pixel (400, 592).
    if (MAP_nID == kDungeonPortalMap && gPortalType == 100) {
        monster = MAP_GetDungeonPortalInfo(gPortalPrevMapID, 0);
        const int32_t npc = MAP_GetDungeonPortalInfo(gPortalPrevMapID, 1);
        if (monster > 0 && npc > 0) {
            CHARACTER* ch = CHARSYSTEM_Produce(CHAR_KIND_NPC, npc);
            if (ch != nullptr) {
                ch->x = 400;
                ch->y = 592;
            }
        }
    } else if (MAP_nID >= kFirstBossMap && MAP_nID <= kLastBossMap && (gPortalType == 101 || gPortalType == 102)) {
        // Type 101 reads the boss info and type 102 the treasure portal info, both keyed by the
        // previous map.
        monster = gPortalType == 101 ? MAP_GetBossMonsterInfo(gPortalPrevMapID, 0)
                                     : MAP_GetTreasurePortalInfo(gPortalPrevMapID, 1);
        *at_once = true;
    }
    return monster > 0 ? monster : 0;
}

int32_t RespawnDelay(int32_t monster) {
    // Byte 22 of the monster's row; a row shorter than 23 bytes gives a delay of 0.
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, monster, 23);
    return row != nullptr ? static_cast<int32_t>(MEM_ReadUint8(row + 22)) : 0;
}

void PlaceAt(CHARACTER* ch, int32_t x, int32_t y) {
    if (ch == nullptr) return;
    ch->x = static_cast<int16_t>(x);
    ch->y = static_cast<int16_t>(y);
}

// A character produced at the centre of a tile at the map's level; null when the pool is full.
CHARACTER* ProduceOnTile(int32_t kind, int32_t id, int32_t tx, int32_t ty) {
    CHARACTER* ch = CHARSYSTEM_Produce(kind, id);
    if (ch == nullptr) return nullptr;
    // Tile (3, 5) gives pixel (56, 88), its centre on the 16-pixel grid.
    PlaceAt(ch, tx * 16 + 8, ty * 16 + 8);
    CHAR_SetLevel(ch, static_cast<int32_t>(MapInfoU8(MAP_nID, 5, 0)));
    return ch;
}

void LoadTileEntry(int32_t layer, int32_t x, int32_t y, uint32_t id) {
    // An entry outside the map would write past the cell arrays or onto cells not in the map.
    if (!MAP_IsInMap(x, y)) return;
    // The id is listed before the layer is chosen, so an entry with an unknown layer still adds
    // its id to the sprite list.
    const uint8_t index = AddTileID(id);
    switch (layer) {
    case 0: MAP_AddLayerTile(index, 0, x, y); break;
    case 1: MAP_AddShadowTile1(index, x, y); break;
    case 2: MAP_AddShadowTile2(index, x, y); break;
    case 3: MAP_AddTopTile(index, x, y); break;
    default: break;
    }
}

void LoadNPCEntry(int32_t x, int32_t y, int32_t npc) {
    // Box and well NPCs are not produced here: their tiles become spots that MAP_Load may fill at
    // random.
    if (npc == kBoxNPC) {
        MAP_AddBoxLocation(x, y);
    } else if (npc == kWellNPC) {
        MAP_AddWellLocation(x, y);
    } else if (npc != kIgnoredNPC && MAPTRASHSYSTEM_Find(MAP_nID, kTrashNPC, npc) < 0) {
        // A full pool yields null, and PlaceAt then does nothing.
        PlaceAt(CHARSYSTEM_Produce(CHAR_KIND_NPC, npc), x * 16 + 8, y * 16 + 8);
    }
}

void LoadMonsterEntry(int32_t x, int32_t y, int32_t monster, int32_t replacement, bool at_once) {
    // A portal replacement ignores the trash list; produced at once it stands at the tile's
    // corner, otherwise its spawn point uses the replaced monster's respawn delay.
    if (replacement > 0 && at_once) {
        PlaceAt(CHARSYSTEM_Produce(CHAR_KIND_MONSTER, replacement), x * 16, y * 16);
    } else if (replacement > 0) {
        GENSYSTEM_Add(kGenMonster, replacement, x, y, RespawnDelay(monster));
    } else if (MAPTRASHSYSTEM_Find(MAP_nID, kTrashSpawn, monster) < 0) {
        GENSYSTEM_Add(kGenMonster, monster, x, y, RespawnDelay(monster));
    }
}

void PlayMapSound(int32_t map) {
    const uint32_t bgm = MapInfoU8(map, 8, 255);
    // Stored even when event music keeps it from playing.
    MAP_nBGM = static_cast<int8_t>(bgm);
    // While event music plays, neither the map's music nor its ambient sound is changed.
    if (EVTSYSTEM_nEventBGM >= 0) return;
    if (bgm < 255) {
        SOUNDSYSTEM_PlayBGM_IPHONE(static_cast<int32_t>(bgm));
    } else {
        SOUNDSYSTEM_StopBGM();
    }
    const uint32_t ambient = MapInfoU16(map, 6, 65535);
    if (ambient < 65535) {
        SOUNDSYSTEM_PlayBGM_Ambient(static_cast<int32_t>(ambient));
    } else {
        SOUNDSYSTEM_StopAmbient();
    }
}

// Rolls 1 to 9 pass: 9 chances in 99.
bool Chance() { return MATH_GetRandom(1, 99) < 10; }

// Tile sprites loaded (the tile count when they were loaded).
int32_t g_tileSprites;

// Frees the tile sprites and palettes; the tile list stays.
void UnloadTileSprites() {
    MAPPALETTE_UnloadSpriteSet(&MAP_pTileSprite, g_tileSprites);
    g_tileSprites = 0;
    MAPPALETTE_DestroyTilePalette();
}

}  // namespace

// ---- Boot and reset ----

void MAPSYSTEM_Create() {
    // Each subsystem is created once here, while MAP_Initialize only resets values, so this must
    // come before the first MAP_Load.
    MAP_Initialize();
    MAP_pTileSprite = nullptr;
    g_tileSprites = 0;
    MAP_nTileCount = 0;
    MAPFEATURESYSTEM_Reset();
    MAP_SetEffect(0);
    MAPSYSTEM_CreateLink();
    MAPSYSTEM_CreateQuestLink();
    MAPITEMSYSTEM_Create();
    WEATHERSYSTEM_Create();
    MAPSYSTEM_CreateSaveNotice();
    MAPPALETTE_CreateGroup();
}

void MAPSYSTEM_CreateLink() {
    // Fixed room for MAP_MAX_LINK links, the cap MAP_Load puts on a record's link count.
    MAPSYSTEM_pLink = static_cast<MAPLINK*>(MEM_Malloc(sizeof(MAPLINK) * MAP_MAX_LINK));
    MAPSYSTEM_nLinkCount = 0;
}

void MAPSYSTEM_CreateQuestLink() {
    MAPSYSTEM_pQuestLink = static_cast<MAPQUESTLINK*>(MEM_Malloc(sizeof(MAPQUESTLINK) * MAP_MAX_QUESTLINK));
    MAPSYSTEM_nQuestLinkCount = 0;
}

void MAPSYSTEM_CreateSaveNotice() {
    const int32_t size = MAPSYSTEM_GetSaveNoticeSize();
    // No bytes when MAPINFOBASE_nRecordCount is 0, which leaves the pointer null and every map
    // without a stored notice.
    MAPSYSTEM_pSaveNotice = size > 0 ? static_cast<uint8_t*>(MEM_Malloc(static_cast<uint32_t>(size))) : nullptr;
    MAPSYSTEM_InitializeSaveNotice();
}

void MAPSYSTEM_Reset() {
    // Only pointers and counts are cleared here; nothing is freed.
    MAPSYSTEM_pLink = nullptr;
    MAPSYSTEM_nLinkCount = 0;
    MAPSYSTEM_pQuestLink = nullptr;
    MAPSYSTEM_nQuestLinkCount = 0;
    MAPSYSTEM_pSaveNotice = nullptr;
    MAP_pTileSprite = nullptr;
    g_tileSprites = 0;
    MAP_nTileCount = 0;
}

void MAP_Initialize() {
    MAP_nW = 0;
    MAP_nH = 0;
    MAP_nDisplayBTX = MAP_nDisplayETX = MAP_nDisplayBTY = MAP_nDisplayETY = 0;
    MAP_nDisplayBX = MAP_nDisplayBY = 0;
    MAP_nID = -1;
    MAP_bDisplayWOver = 0;
    MAP_bDisplayHOver = 0;
    // Paint type 3 until a map loads; MAP_Load then sets 0.
    MAP_nPaintType = 3;
    MAP_nScrollDX = MAP_nScrollDY = 0;
    MAP_nBoxLocationCount = 0;
    MAP_nWellLocationCount = 0;
    WEATHERSYSTEM_Initialize();
    MAP_InitializeShake();
    MAP_nDisplayH = GRP_nDisplayH;
}

void MAP_InitializeLayerTile() {
    // Every layer cell starts as MAP_NO_TILE, the value MAP_AddLayerTile looks for as a free slot.
    std::memset(MAP_nLayerTile, MAP_NO_TILE, sizeof MAP_nLayerTile);
    std::memset(MAP_nShadowTile1, MAP_NO_TILE, sizeof MAP_nShadowTile1);
    std::memset(MAP_nShadowTile2, MAP_NO_TILE, sizeof MAP_nShadowTile2);
    std::memset(MAP_nTopTile, MAP_NO_TILE, sizeof MAP_nTopTile);
    MAP_bShadowTile1 = MAP_bShadowTile2 = MAP_bTopTile = 0;
}

// ---- map.dat ----

intptr_t MAP_LoadAllToHeap() {
    uint32_t size = 0;
    void* file = RES_LoadToHeap("map.dat", &size);
    const intptr_t code = reinterpret_cast<intptr_t>(file);
    // A result of -1, -2 or -3 from RES_LoadToHeap also counts as a failure.
    if (file == nullptr || (code >= -3 && code <= -1)) return -1;
    void* decoded = nullptr;
    uint32_t decoded_size = 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(file);
    // A file of 8 bytes or less, or one whose byte 8 is not 1, is refused without decoding.
    const bool flagged = size > kHeaderSkip && bytes[kHeaderSkip] == 1;
    const int32_t ok = flagged ? LZMA_DecodeToHeap(bytes + kHeaderSkip + 1, size - kHeaderSkip - 1, &decoded, &decoded_size) : 0;
    // The raw file is freed whether decoding worked or not; only the decoded copy is kept.
    RZ_knlFree(file);
    if (ok != 1) return -1;
    // The record table must lie inside what was decoded.
    const uint8_t* dir = static_cast<const uint8_t*>(decoded);
    // The table is a u16 record count and count + 1 u24 offsets: with 10 records it takes 2 + 33 =
    // 35 bytes.
    if (decoded_size < 2 || 2 + 3 * (uint64_t{MEM_ReadUint16(dir)} + 1) > decoded_size) {
        RZ_knlFree(decoded);
        return -1;
    }
    MAP_nHeapID = reinterpret_cast<intptr_t>(decoded);
    MAP_nHeapSize = decoded_size;
    return MAP_nHeapID;
}

int32_t MAP_LoadFromHeap(uint32_t id, uint8_t** block, uint32_t* length) {
    if (block == nullptr || length == nullptr) return 0;
    // The file is decoded on first use.
    if (MAP_nHeapID == -1 && MAP_LoadAllToHeap() == -1) return 0;
    const uint8_t* dir = reinterpret_cast<const uint8_t*>(MAP_nHeapID);
    if (MAP_nHeapSize < 2) return 0;
    const uint32_t count = MEM_ReadUint16(dir);
    const uint64_t base = 2 + 3 * (uint64_t{count} + 1);
    if (id >= count || base > MAP_nHeapSize) return 0;
    const uint32_t from = MEM_ReadUint24(dir + 2 + 3 * id);
    // Record id spans offsets id and id + 1, both counted from the end of the table; the copy
    // comes from MEM_Malloc, and MAP_Load frees it with MEM_Free.
    const uint32_t to = MEM_ReadUint24(dir + 2 + 3 * (id + 1));
    if (from > to || base + to > MAP_nHeapSize) return 0;
    uint8_t* copy = static_cast<uint8_t*>(MEM_Malloc(to - from));
    if (copy == nullptr) return 0;
    std::memcpy(copy, dir + base + from, to - from);
    *block = copy;
    *length = to - from;
    return 1;
}

int32_t MAP_CheckHeap() {
    if (MAP_nHeapID == -1 && MAP_LoadAllToHeap() == -1) return 0;
    const uint8_t* dir = reinterpret_cast<const uint8_t*>(MAP_nHeapID);
    const uint32_t count = MEM_ReadUint16(dir);
    const uint64_t base = 2 + 3 * (uint64_t{count} + 1);
    bool whole = true;
    for (uint32_t id = 0; id < count && whole; ++id) {
        const uint32_t from = MEM_ReadUint24(dir + 2 + 3 * id);
        const uint32_t to = MEM_ReadUint24(dir + 2 + 3 * (id + 1));
        // An empty record is a map id that holds no map; any other must read whole.
        whole = from <= to && base + to <= MAP_nHeapSize && (from == to || RecordFits(dir + base + from, to - from));
    }
    // A failed check frees the decoded file, so the next load decodes it again.
    if (!whole) MAP_DestroyFromHeap();
    return whole ? 1 : 0;
}

void MAP_DestroyFromHeap() {
    if (MAP_nHeapID != -1) RZ_knlFree(reinterpret_cast<void*>(MAP_nHeapID));
    MAP_nHeapID = -1;
    MAP_nHeapSize = 0;
}

// ---- Loading ----

const uint8_t* MAP_LoadBase(int32_t x0, int32_t y0, int32_t w, int32_t h, const uint8_t* cursor) {
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x, cursor += 2) {
            const uint32_t b0 = cursor[0];
            // The bytes 0x31 0x05 give flags 3 and tile 0x105.
            uint32_t tile = ((b0 & 0x0F) << 8) | cursor[1];
            uint8_t info = static_cast<uint8_t>(b0 >> 4);
            if (IsWaterTile(tile)) info |= MAP_CELL_WATER;
            if (tile >= kLastTileID) tile = 0;
            // Added even for cells outside the arrays, so their ids still join the list.
            const uint8_t index = AddTileID(tile);
            // Cells past MAP_MAX_W or MAP_MAX_H are skipped, but the cursor still moves on by two
            // bytes.
            if (!InArrays(x0 + x, y0 + y)) continue;
            MAP_nBaseInfo[y0 + y][x0 + x] = info;
            MAP_nBaseTile[y0 + y][x0 + x] = index;
        }
    }
    return cursor;
}

const uint8_t* MAP_LoadLayer(int32_t x0, int32_t y0, const uint8_t* cursor) {
    // Read in this order: the feature total, then four per-layer counts, all u16, then the groups.
    MAPFEATURESYSTEM_Create(static_cast<int32_t>(MEM_ReadUint16_S(&cursor)));
    for (int32_t layer = 0; layer < 4; ++layer) {
        MAPFEATURESYSTEM_AddLayer(layer, static_cast<int32_t>(MEM_ReadUint16_S(&cursor)));
    }
    bool at_once = false;
    // Worked out once per map, before any monster entry is read.
    const int32_t replacement = PortalMonster(&at_once);
    const uint32_t groups = MEM_ReadUint8_S(&cursor);
    for (uint32_t g = 0; g < groups; ++g) {
        // The layer is the high nibble of the group's first byte, 0 to 15.
        const int32_t layer = static_cast<int32_t>(MEM_ReadUint8_S(&cursor) >> 4);
        const uint32_t entries = MEM_ReadUint16_S(&cursor);
        for (uint32_t e = 0; e < entries; ++e, cursor += 4) {
            const int32_t x = x0 + cursor[0];
            const int32_t y = y0 + cursor[1];
            // After the x and y offsets come the kind in the high nibble and a 12-bit value: 0x21
            // 0x4F gives kind 2 with monster 0x14F.
            const int32_t kind = cursor[2] >> 4;
            const int32_t value = ((cursor[2] & 0x0F) << 8) | cursor[3];
            switch (kind) {
            case kEntryTile: LoadTileEntry(layer, x, y, static_cast<uint32_t>(value)); break;
            case kEntryNPC: LoadNPCEntry(x, y, value); break;
            case kEntryMonster: LoadMonsterEntry(x, y, value, replacement, at_once); break;
            case kEntryFeature:
                // The low 11 bits are the feature id and bit 11 a flag: a value of 0x805 gives id
                // 5 with the flag set.
                MAPFEATURESYSTEM_Add(layer, x * 16 + 8, y * 16 + 8, value & 0x7FF, (value >> 11) & 1);
                break;
            // Weather sits at the tile's corner, not at its centre.
            case kEntryWeather: WEATHERSYSTEM_Add(value, x * 16, y * 16); break;
            default: break;
            }
        }
    }
    return cursor;
}

void MAP_Load(uint32_t id) {
    MAP_Initialize();
    MAP_InitializeLayerTile();
    // Characters of the previous map are removed first, so even a failed load leaves the map
    // without them.
    CHARSYSTEM_RemoveMap();

    uint8_t* record = nullptr;
    uint32_t length = 0;
    if (!MAP_LoadFromHeap(id, &record, &length)) return;
    // A malformed record leaves MAP_nID at -1 with nothing parsed.
    if (!RecordFits(record, length)) {
        MEM_Free(record);
        return;
    }
    MAP_nID = static_cast<int32_t>(id);
    // Bytes 3 and 4 hold the width and height in tiles.
    const uint8_t* cursor = record + 3;  // one byte skipped, two not used
    MAP_nW = MEM_ReadUint8_S(&cursor);
    MAP_nH = MEM_ReadUint8_S(&cursor);
    cursor = MAP_LoadBase(0, 0, static_cast<int32_t>(MAP_nW), static_cast<int32_t>(MAP_nH), cursor);
    cursor = MAP_LoadLayer(0, 0, cursor);
    uint32_t links = MEM_ReadUint8_S(&cursor);
    if (links > MAP_MAX_LINK) links = MAP_MAX_LINK;
    MAPSYSTEM_nLinkCount = 0;
    for (uint32_t i = 0; i < links; ++i, cursor += 6) {
        // A link is six bytes: x, y, two single bytes and a value read high byte first, whose low
        // 10 bits name the target map.
        const MAPLINK link{cursor[0], cursor[1], cursor[2], cursor[3], static_cast<uint16_t>(ReadU16BE(cursor + 4))};
        // A link outside the map would mark a cell past the arrays or not in the map.
        if (MAPSYSTEM_pLink == nullptr || !MAP_IsInMap(link.x, link.y)) continue;
        MAPSYSTEM_pLink[MAPSYSTEM_nLinkCount++] = link;
        MAP_nBaseInfo[link.y][link.x] |= MAP_CELL_LINK;
    }
    // Grouping runs only on the links that were kept.
    MAP_MakeMapLinkArea();
    // Freed only after the links, since the cursor points into the record.
    MEM_Free(record);

    // Sprites load once every tile id of the base and the layers is in the list.
    MAP_LoadTile(MAP_nTileID, static_cast<int32_t>(MAP_nTileCount));
    MAPFEATURESYSTEM_Load();

    MAP_SetInformation();
    MAP_nPaintType = 0;
    MAP_nScrollDX = MAP_nScrollDY = 0;
    MAP_nFocusX = MAP_nFocusY = 0;
    // Focus starts at the map's pixel centre: a 20 by 12 tile map gives (160, 96).
    MAP_SetFocus(static_cast<int32_t>(MAP_nW * 16 >> 1), static_cast<int32_t>(MAP_nH * 16 >> 1));

    CHARLOCSYSTEM_Load();

    // Byte 2 of the map's row: bit 0 stops every random box, well and extra NPC, while bit 5 stops
    // only the extra NPC.
    const uint32_t flags = MapInfoU8(MAP_nID, 2, 0);
    if ((flags & 1) == 0) {
        // Each roll is separate, so a map may get any mix of these.
        if (Chance()) MAP_ProduceBox(CHAR_KIND_NPC, kBoxNPC);
        if ((flags & 32) == 0 && Chance()) MAP_ProduceInGenLocation(CHAR_KIND_NPC, kExtraNPC);
        if (Chance()) MAP_ProduceBox(CHAR_KIND_NPC, kSecondBoxNPC);
        if (Chance()) MAP_ProduceWell(CHAR_KIND_NPC, kWellNPC);
    }

    QUESTSYSTEM_LoadGenInfo();
    EVTSYSTEM_CheckOnMapLoad();
    MAPSYSTEM_LoadQuestLink();
    MiniMap_Create();
    if (MAP_nID == kNewbieMap) MERCENARYSYSTEM_LoadNewbie();
    MAP_LoadDeadMercenary();
    PlayMapSound(MAP_nID);
}

// ---- Cells ----

int32_t MAP_AddLayerTile(int32_t tile, int32_t, int32_t x, int32_t y) {
    // The second argument is ignored; a tile goes into the first free one of the cell's
    // MAP_LAYER_TILES slots, and a full cell drops it and returns 0.
    if (tile == MAP_NO_TILE || !InArrays(x, y)) return 0;
    for (uint8_t& slot : MAP_nLayerTile[y][x]) {
        if (slot != MAP_NO_TILE) continue;
        slot = static_cast<uint8_t>(tile);
        return 1;
    }
    return 0;
}

namespace {
// One tile per cell: a later entry on the same cell replaces the earlier one.
int32_t SetLayerCell(uint8_t (&layer)[MAP_MAX_H][MAP_MAX_W], uint8_t& flag, int32_t tile, int32_t x, int32_t y) {
    if (!InArrays(x, y)) return 0;
    layer[y][x] = static_cast<uint8_t>(tile);
    flag = 1;
    return 1;
}
}  // namespace

int32_t MAP_AddShadowTile1(int32_t tile, int32_t x, int32_t y) { return SetLayerCell(MAP_nShadowTile1, MAP_bShadowTile1, tile, x, y); }
int32_t MAP_AddShadowTile2(int32_t tile, int32_t x, int32_t y) { return SetLayerCell(MAP_nShadowTile2, MAP_bShadowTile2, tile, x, y); }
int32_t MAP_AddTopTile(int32_t tile, int32_t x, int32_t y) { return SetLayerCell(MAP_nTopTile, MAP_bTopTile, tile, x, y); }

// ---- Links ----

bool MAP_IsAdjacentPoint(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Only orthogonal neighbours count; diagonal or equal points do not.
    return (y0 == y1 && (x0 - x1 == 1 || x1 - x0 == 1)) || (x0 == x1 && (y0 - y1 == 1 || y1 - y0 == 1));
}

void MAP_MakeMapLinkArea() {
    g_nMapLinkAreaCount = 0;
    if (MAPSYSTEM_pLink == nullptr) return;
    const int32_t n = MAPSYSTEM_nLinkCount;
    bool grouped[MAP_MAX_LINK] = {};
    // Touching link cells join one group, and each group's bounding box is stored as one area.
    for (int32_t first = 0; first < n; ++first) {
        if (grouped[first]) continue;
        grouped[first] = true;
        int32_t members[MAP_MAX_LINK];
        int32_t size = 0;
        members[size++] = first;
        UTILRECT area;
        UTIL_SetRect(&area, MAPSYSTEM_pLink[first].x, MAPSYSTEM_pLink[first].y, 1, 1);
        bool added = true;
        // The scan repeats until a pass adds nothing, so a chain joins in any order: from links
        // (3,4), (5,4), (4,4), the cell (5,4) joins only on the second pass, after (4,4).
        while (added) {
            added = false;
            // Links before first are already grouped, so only later ones are scanned.
            for (int32_t j = first + 1; j < n; ++j) {
                if (grouped[j]) continue;
                const MAPLINK& link = MAPSYSTEM_pLink[j];
                for (int32_t m = 0; m < size; ++m) {
                    const MAPLINK& member = MAPSYSTEM_pLink[members[m]];
                    if (!MAP_IsAdjacentPoint(link.x, link.y, member.x, member.y)) continue;
                    grouped[j] = true;
                    members[size++] = j;
                    UTILRECT cell;
                    UTIL_SetRect(&cell, link.x, link.y, 1, 1);
                    UTIL_AddRect(&area, &cell);
                    added = true;
                    break;
                }
            }
        }
        g_rtMapLinkAreaList[g_nMapLinkAreaCount++] = area;
    }
}

int32_t MAP_FindMapLinkAsOutMap(int32_t map, int32_t* x, int32_t* y) {
    if (MAPSYSTEM_pLink == nullptr) return 0;
    int32_t sx = 0, sy = 0, n = 0;
    for (int32_t i = 0; i < MAPSYSTEM_nLinkCount; ++i) {
        const MAPLINK& link = MAPSYSTEM_pLink[i];
        // Only links whose low 10 bits equal map count; their tile centres are averaged.
        if ((link.nValue & 0x3FF) != map) continue;
        sx += 8 + link.x * 16;
        sy += 8 + link.y * 16;
        ++n;
    }
    if (n == 0) return 0;
    // Links at tiles (2,5) and (4,5) give (56, 88).
    if (x != nullptr) *x = sx / n;
    if (y != nullptr) *y = sy / n;
    return 1;
}

// ---- Boxes, wells and spawn places ----

int32_t MAP_AddLocationEx(uint8_t* xs, uint8_t* ys, uint8_t* count, int32_t x, int32_t y) {
    // Spots past MAP_MAX_LOCATION are dropped; coordinates are kept as bytes.
    if (*count >= MAP_MAX_LOCATION) return 0;
    xs[*count] = static_cast<uint8_t>(x);
    ys[*count] = static_cast<uint8_t>(y);
    ++*count;
    return 1;
}

int32_t MAP_AddBoxLocation(int32_t x, int32_t y) {
    return MAP_AddLocationEx(MAP_nBoxLocationX, MAP_nBoxLocationY, &MAP_nBoxLocationCount, x, y);
}

int32_t MAP_AddWellLocation(int32_t x, int32_t y) {
    return MAP_AddLocationEx(MAP_nWellLocationX, MAP_nWellLocationY, &MAP_nWellLocationCount, x, y);
}

int32_t MAP_ProduceLocationEx(uint8_t* xs, uint8_t* ys, uint8_t* count, int32_t kind, int32_t id) {
    if (*count < 1) return 0;
    // A random spot is used; on success the last spot moves into its place, so a spot is used at
    // most once.
    const int32_t i = MATH_GetRandom(0, *count - 1);
    // A failed production leaves the spot in the list.
    if (ProduceOnTile(kind, id, xs[i], ys[i]) == nullptr) return 0;
    --*count;
    xs[i] = xs[*count];
    ys[i] = ys[*count];
    return 1;
}

int32_t MAP_ProduceBox(int32_t kind, int32_t id) {
    return MAP_ProduceLocationEx(MAP_nBoxLocationX, MAP_nBoxLocationY, &MAP_nBoxLocationCount, kind, id);
}

int32_t MAP_ProduceWell(int32_t kind, int32_t id) {
    return MAP_ProduceLocationEx(MAP_nWellLocationX, MAP_nWellLocationY, &MAP_nWellLocationCount, kind, id);
}

int32_t MAP_ProduceInGenLocation(int32_t kind, int32_t id) {
    // Without spawn points there is no slot to pick (a random slot of -1 would be read).
    if (GENSYSTEM_nCount < 1) return 0;
    GEN* gen = GENSYSTEM_GetSlot(MATH_GetRandom(0, GENSYSTEM_nCount - 1));
    // Only a monster spawn point is used, and only when its monster row has byte 3 equal to 0.
    if (gen == nullptr || (gen->nFlags & 0x0F) != kGenMonster) return 0;
    const uint8_t* monster = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, gen->nID, 4);
    if (monster == nullptr || MEM_ReadUint8(monster + 3) != 0) return 0;
    // Clears kGenUsed on the chosen spawn point before producing there.
    gen->nFlags &= static_cast<uint8_t>(~kGenUsed);
    return ProduceOnTile(kind, id, gen->nTileX, gen->nTileY) != nullptr ? 1 : 0;
}

void MAP_LoadDeadMercenary() {
    if (MERCENARYSYSTEM_pSlotList == nullptr) return;
    for (CHARACTER* ch : PARTY_pChar) {
        // A dead member is placed only on the map its mercenary slot records, and only when the
        // inventory does not already hold it.
        if (ch == nullptr || ch->nSituation != CHAR_SITUATION_DEAD_MEMBER) continue;
        const int32_t slot = ch->nMercenarySlot;
        if (slot < 0 || slot >= MERCENARYSYSTEM_nSlotCount) continue;
        if (MERCENARYSYSTEM_pSlotList[slot].nMapID != MAP_nID || INVEN_HaveDeadMercenary(slot)) continue;
        MAPITEMSYSTEM_AddDeadMercenary(ch);
    }
}

// ---- Quest links ----

void MAPSYSTEM_LoadQuestLink() {
    MAPSYSTEM_nQuestLinkCount = 0;
    if (QUESTSYSTEM_pPool == nullptr || QUESTSYSTEM_pState == nullptr) return;
    for (int32_t i = 0; i < QUESTSYSTEM_nCount; ++i) {
        const int32_t quest = QUESTSYSTEM_pPool[i].nID;
        // Only quests in state 2 get a link; quest ids past the table are skipped.
        if (quest < QUESTINFOBASE_nRecordCount && QUESTSYSTEM_pState[quest] == 2) MAPSYSTEM_AddQuestLinkAsQuest(quest);
    }
}

void MAPSYSTEM_AddQuestLinkAsQuest(int32_t quest) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTINFOBASE, quest, 10);
    if (row == nullptr) return;
    // Bytes 8 and 9 of the quest row hold the target map, and a negative value means none.
    const int32_t map = MEM_ReadInt16(row + 8);
    int32_t x = 0, y = 0;
    // The mark goes to the averaged position of the links leading to that map.
    if (map < 0 || !MAP_FindMapLinkAsOutMap(map, &x, &y)) return;
    MAPSYSTEM_AddQuestLink(quest, x, y);
}

void MAPSYSTEM_RemoveQuestLinkAsQuest(int32_t quest) {
    if (MAPSYSTEM_pQuestLink == nullptr) return;
    for (int32_t i = 0; i < MAPSYSTEM_nQuestLinkCount; ++i) {
        // The entry stays with id -1, and the count does not shrink.
        if (MAPSYSTEM_pQuestLink[i].nQuestID == quest) MAPSYSTEM_pQuestLink[i].nQuestID = -1;
    }
}

int32_t MAPSYSTEM_AddQuestLink(int32_t quest, int32_t x, int32_t y) {
    if (MAPSYSTEM_pQuestLink == nullptr) return 0;
    for (int32_t i = 0; i < MAPSYSTEM_nQuestLinkCount; ++i) {
        // Any entry at that position counts as present, even one for another quest or a removed
        // one.
        if (MAPSYSTEM_pQuestLink[i].x == x && MAPSYSTEM_pQuestLink[i].y == y) return 1;
    }
    if (MAPSYSTEM_nQuestLinkCount >= MAP_MAX_QUESTLINK) return 0;
    MAPSYSTEM_pQuestLink[MAPSYSTEM_nQuestLinkCount++] =
        MAPQUESTLINK{static_cast<int16_t>(quest), static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return 1;
}

// ---- Save notices ----

int32_t MAPSYSTEM_GetSaveNoticeSize() { return (MAPINFOBASE_nRecordCount + 7) >> 3; }

void MAPSYSTEM_InitializeSaveNotice() {
    // Size is one bit per map rounded up to whole bytes: 20 maps take 3 bytes.
    if (MAPSYSTEM_pSaveNotice != nullptr) std::memset(MAPSYSTEM_pSaveNotice, 0, static_cast<size_t>(MAPSYSTEM_GetSaveNoticeSize()));
}

int32_t MAPSYSTEM_IsSaveNotice(int32_t map) {
    if (map < 0 || map >= MAPINFOBASE_nRecordCount) return 0;
    // Bit 6 of byte 2 of the map's row reports a notice whatever the bit array holds.
    if (MapInfoU8(map, 2, 0) & 64) return 1;
    if (MAPSYSTEM_pSaveNotice == nullptr) return 0;
    // Map 11 is bit 3 of byte 1.
    return (MAPSYSTEM_pSaveNotice[map >> 3] >> (map & 7)) & 1;
}

void MAPSYSTEM_SetSaveNoticeOn(int32_t map) {
    if (MAPSYSTEM_pSaveNotice == nullptr || map < 0 || map >= MAPINFOBASE_nRecordCount) return;
    // Bits are only ever set here; MAPSYSTEM_InitializeSaveNotice clears them all.
    MAPSYSTEM_pSaveNotice[map >> 3] = static_cast<uint8_t>(MAPSYSTEM_pSaveNotice[map >> 3] | (1u << (map & 7)));
}

// ---- Map classes ----

int32_t MAPSYSTEM_IsNetworkMine(int32_t map) { return map >= 206 && map <= 209 ? 1 : 0; }

int32_t MAPSYSTEM_IsDifficulty(int32_t map) {
    // Maps 206 to 209, the range MAPSYSTEM_IsNetworkMine checks, plus 211 and 213.
    return (map >= 206 && map <= 209) || map == 211 || map == 213 ? 1 : 0;
}

// ---- Tile sprites ----

int32_t MAP_LoadTile(const uint32_t* ids, int32_t count) {
    // Old sprites and palette are freed before anything new is loaded.
    UnloadTileSprites();
    if (MAPPALETTE_LoadTilePalette(MAP_nID) &&
        MAPPALETTE_LoadSpriteSet(kTilePack, ids, count, &MAP_pTileSprite, MAPPALETTE_pTileGroup,
                                 MAPPALETTE_pTilePalette, MAPPALETTE_TILE_GROUPS)) {
        // Recorded only on success, so the next unload frees exactly these.
        g_tileSprites = count;
        return 1;
    }
    // A failure leaves no sprites or palette held.
    UnloadTileSprites();
    return 0;
}

void MAP_UnloadTile() {
    UnloadTileSprites();
    // Unlike UnloadTileSprites, this also empties the tile list.
    MAP_nTileCount = 0;
}
