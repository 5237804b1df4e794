// Map loading over arbitrary decoded map.dat contents: the record table, and every record's
// cells, entry groups and links, as a damaged or hostile bundle file would give them; each map
// that loads is then viewed from a few places and drawn.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "character/s_character_system.h"
#include "graphics/i_graphic.h"
#include "host/host_trace.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "platform/RZ_kernel.h"
#include "support/lzma_container.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_mapfeature.h"
#include "world/s_maptrash.h"
#include "world/s_objview.h"
#include "world/s_weather.h"

namespace {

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
    if (!ready || size > (1u << 20)) return 0;
    void* heap = RZ_knlCalloc(static_cast<uint32_t>(size) + 1);
    if (heap == nullptr) return 0;
    if (size > 0) std::memcpy(heap, data, size);
    MAP_nHeapID = reinterpret_cast<intptr_t>(heap);
    MAP_nHeapSize = static_cast<uint32_t>(size);
    const uint32_t count = size >= 2 ? static_cast<uint32_t>(data[0] | data[1] << 8) : 1;
    for (uint32_t id = 0; id < count && id < 16; ++id) {
        GENSYSTEM_Initialize();
        MAP_Load(id);
        if (MAP_nID >= 0) ViewAndDraw();
    }
    MAP_DestroyFromHeap();
    MAPFEATURESYSTEM_Destroy();
    MAP_UnloadTile();
    CHARSYSTEM_ClearAll();
    CHARSYSTEM_Initialize();
    GENSYSTEM_Initialize();
    MAP_Initialize();
    host::trace_take();
    return 0;
}
