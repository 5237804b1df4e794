// Map loading over arbitrary decoded map.dat contents: the record table, and every record's
// cells, entry groups and links, as a damaged or hostile bundle file would give them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "character/s_character_system.h"
#include "host/host_trace.h"
#include "platform/RZ_kernel.h"
#include "support/lzma_container.h"
#include "world/s_gen.h"
#include "world/s_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        if (!testsupport::PoolReady()) return false;
        CHARSYSTEM_Create();
        MAPSYSTEM_Create();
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
    }
    MAP_DestroyFromHeap();
    CHARSYSTEM_ClearAll();
    CHARSYSTEM_Initialize();
    GENSYSTEM_Initialize();
    MAP_Initialize();
    host::trace_take();
    return 0;
}
