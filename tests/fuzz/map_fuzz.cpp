// Map loading as the game does it: map.dat read from the bundle (the flag byte, the engine's LZMA
// container, the record table), then every record's cells, entry groups and links, as a damaged
// or hostile bundle file would give them; each map that loads is viewed from a few places and
// drawn; the loader's whole-file check sees the same file first. And the round trip of the map writer: a map written and then loaded is the map written.
//
// Input: a mode byte, a parameter byte, then the decoded map.dat (u16 count, the u24 offsets,
// the records). The target stores it as the bundle file, so that the fuzzer reaches the record
// table and the records past the container, which no mutation of the compressed file would.
//   mode bits 0-1: 0 the file as the builder writes it; 1 the container's size field off by the
//     parameter (bit 7 of the parameter: smaller); 2 the file cut short by the parameter's
//     bytes; 3 the container's stream without its end marker.
//   mode bit 2: the flag byte 0 (a file that says it is not compressed).
//   mode bit 3: the rest is not a map.dat but a map for the writer (see WriteAndLoad).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "character/s_character_system.h"
#include "graphics/i_graphic.h"
#include "host/host_trace.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "platform/RZ_kernel.h"
#include "support/fuzz_bytes.h"
#include "support/fuzz_home.h"
#include "support/fuzz_lzma.h"
#include "support/lzma_container.h"
#include "support/map_writer.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_mapfeature.h"
#include "world/s_maptrash.h"
#include "world/s_objview.h"
#include "world/s_weather.h"

namespace {

using testsupport::Bytes;

constexpr uint32_t kLastTileID = 1459;  // tile ids from here on load as tile 0
constexpr uint8_t kUnread[8] = {'V', 'M', 'A', 'P', 0, 0, 0, 0};

// Views the loaded map from its corners and centre and draws each view.
void ViewAndDraw() {
    const int32_t w = static_cast<int32_t>(MAP_nW) * 16, h = static_cast<int32_t>(MAP_nH) * 16;
    const int32_t points[][2] = {{0, 0}, {w, h}, {w / 2, h / 2}, {w + 500, -500}, {3, h - 7}};
    for (const auto& p : points) {
        MAP_SetFocus(p[0], p[1]);
        MAP_DrawBase();
        MAP_DrawLayer();
        MAP_DrawTopLayer();
        WEATHERSYSTEM_Process();
        WEATHERSYSTEM_Draw();
    }
    MAP_SetFocusMove(w, 0, 12);
    for (int i = 0; i < 20 && MAP_bFocusMove; ++i) MAP_MoveFocus();
    MAP_IsBlockingByPixel(w / 2, h / 2);
    MAP_FindMapLink(0, 0, 4);
}

// The stored map.dat of a decoded one, spoilt as the mode says.
Bytes StoredFile(const Bytes& directory, uint8_t mode, uint8_t parameter) {
    Bytes file(kUnread, kUnread + 8);
    file.push_back((mode & 4) != 0 ? 0 : 1);
    uint64_t size = directory.size();
    if ((mode & 3) == 1) {
        const uint64_t off = parameter & 0x7F;
        size = (parameter & 0x80) != 0 ? (off > size ? 0 : size - off) : size + off;
    }
    const Bytes container = fuzzsupport::QuickLzmaContainer(directory, size, (mode & 3) != 3);
    file.insert(file.end(), container.begin(), container.end());
    if ((mode & 3) == 2) file.resize(file.size() > parameter ? file.size() - parameter : 0);
    return file;
}

// Loads the maps of the stored file in turn. A map that does not load must leave the pool as it
// was while no other map has been loaded.
void LoadAll(uint32_t count) {
    bool loadedOne = false;
    for (uint32_t id = 0; id < count && id < 16; ++id) {
        const fuzzsupport::PoolBlocks before = fuzzsupport::PoolInUse();
        GENSYSTEM_Initialize();
        MAP_Load(id);
        if (MAP_nID >= 0) {
            loadedOne = true;
            ViewAndDraw();
        } else if (!loadedOne) {
            fuzzsupport::ExpectPoolAsBefore(before, "a map.dat record that did not load");
        }
    }
}

struct WrittenLink {
    int x, y, tx, ty;
    uint16_t value;
};

// A map made from the input by the map writer (size, each cell's tile and flags, links), stored
// as the builder stores map.dat and loaded: its size, cells, tile ids and links read back as
// written.
void WriteAndLoad(fuzzsupport::Bytes& in) {
    const int w = 1 + in.Next() % MAP_MAX_W, h = 1 + in.Next() % MAP_MAX_H;
    testsupport::MapRecord record(w, h);
    std::vector<uint32_t> tiles(static_cast<size_t>(w) * h), flags(tiles.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(y) * w + x;
            tiles[at] = (static_cast<uint32_t>(in.Next()) << 8 | in.Next()) % kLastTileID;
            flags[at] = in.Next() & 15;
            record.Cell(x, y, tiles[at], flags[at]);
        }
    }
    std::vector<WrittenLink> links(in.Next() % (MAP_MAX_LINK + 1));
    std::vector<bool> linked(tiles.size());
    for (WrittenLink& l : links) {
        l = {in.Next() % w, in.Next() % h, in.Next(), in.Next(), static_cast<uint16_t>(in.Next() << 8 | in.Next())};
        record.Link(l.x, l.y, l.tx, l.ty, l.value);
        linked[static_cast<size_t>(l.y) * w + l.x] = true;
    }
    const Bytes directory = testsupport::MapDirectory({record.Build(), {}});
    Bytes file(kUnread, kUnread + 8);
    file.push_back(1);
    const Bytes container = fuzzsupport::QuickLzmaContainer(directory, directory.size(), true);
    file.insert(file.end(), container.begin(), container.end());
    fuzzsupport::PutBundle("map.dat", std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));

    GENSYSTEM_Initialize();
    MAP_Load(0);
    if (MAP_nID != 0 || MAP_nW != static_cast<uint32_t>(w) || MAP_nH != static_cast<uint32_t>(h)) __builtin_trap();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(y) * w + x;
            const uint8_t info = MAP_nBaseInfo[y][x];
            if ((info & 15) != flags[at] || ((info & MAP_CELL_LINK) != 0) != linked[at]) __builtin_trap();
            // Index 255 is also the mark of a tile that found no room in a full list.
            const uint8_t index = MAP_nBaseTile[y][x];
            if (index != MAP_NO_TILE && (index >= MAP_nTileCount || MAP_nTileID[index] != tiles[at])) __builtin_trap();
        }
    }
    if (MAPSYSTEM_nLinkCount != links.size()) __builtin_trap();
    for (size_t i = 0; i < links.size(); ++i) {
        const MAPLINK& got = MAPSYSTEM_pLink[i];
        const WrittenLink& l = links[i];
        if (got.x != l.x || got.y != l.y || got.tx != l.tx || got.ty != l.ty || got.nValue != l.value)
            __builtin_trap();
    }
    ViewAndDraw();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        if (!testsupport::PoolReady()) return false;
        RZ_grpResetTable();
        if (InitializeRendererFunctions(6) != 1 || RZ_cpufbInstall(480, 320) != 1 || GRP_Initialize() != 1) return false;
        CHARSYSTEM_Create();
        MAPSYSTEM_Create();
        OBJVIEWPOOL_Create();
        MAPTRASHSYSTEM_Create();
        return CHARSYSTEM_pPool != nullptr;
    }();
    if (!ready || size < 2 || size > (1u << 16)) return 0;
    const uint8_t mode = data[0], parameter = data[1];
    const Bytes directory(data + 2, data + size);
    static const bool home = (fuzzsupport::UseFuzzHome(), true);  // map.dat is the only file, rewritten each time
    (void)home;
    const fuzzsupport::PoolBlocks before = fuzzsupport::PoolInUse();
    MAP_DestroyFromHeap();  // map.dat is read again from the bundle
    if ((mode & 8) != 0) {
        fuzzsupport::Bytes in(directory.data(), directory.size());
        WriteAndLoad(in);
    } else {
        const Bytes file = StoredFile(directory, mode, parameter);
        fuzzsupport::PutBundle("map.dat", std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
        // The loader's whole-file check first (a file it refuses is dropped and read again below).
        const fuzzsupport::PoolBlocks unchecked = fuzzsupport::PoolInUse();
        if (MAP_CheckHeap() == 0) fuzzsupport::ExpectPoolAsBefore(unchecked, "a map.dat the whole-file check refused");
        LoadAll(directory.size() >= 2 ? static_cast<uint32_t>(directory[0] | directory[1] << 8) : 1);
    }
    MAP_DestroyFromHeap();
    MAPFEATURESYSTEM_Destroy();
    MAP_UnloadTile();
    CHARSYSTEM_ClearAll();
    CHARSYSTEM_Initialize();
    GENSYSTEM_Initialize();
    MAP_Initialize();
    host::trace_take();
    fuzzsupport::ExpectPoolAsBefore(before, "map loading");
    return 0;
}
