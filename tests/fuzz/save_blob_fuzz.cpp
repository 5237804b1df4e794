// The downloaded blob: the input is the blob, its first 24 bytes the three (offset, size) pairs
// as the download copies them into the descriptor. A refused blob changes no slot file; nothing
// is written outside Documents.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/i_mem.h"
#include "frontend/s_save.h"
#include "support/fuzz_home.h"
#include "support/fuzz_save.h"
#include "support/save_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::FreshSaveWorld();
    const std::vector<uint8_t> mark = {1, 2, 3};
    for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) testsupport::WriteDocument(testsupport::SlotFile(slot), mark);
    SAVE_MergeDatInit();
    SAVEMERGEINFO* info = SAVE_GetMergeData();
    for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
        info->nOffset[slot] = size >= 24 ? MEM_ReadUint32(data + slot * 8) : 0;
        info->nSize[slot] = size >= 24 ? MEM_ReadUint32(data + slot * 8 + 4) : 0;
    }
    info->nTotal = static_cast<uint32_t>(size);
    info->pData = static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
    if (size > 0) std::memcpy(info->pData, data, size);
    const int32_t written = SAVE_UnMerge();
    if (info->pData != nullptr) {
        std::fprintf(stderr, "save_blob: the blob was kept\n");
        std::abort();
    }
    for (int slot = 0; slot < SAVE_SLOT_COUNT && written == 0; ++slot) {
        if (testsupport::ReadDocument(testsupport::SlotFile(slot)) != mark) {
            std::fprintf(stderr, "save_blob: a refused blob changed slot %d\n", slot);
            std::abort();
        }
    }
    fuzzsupport::ExpectWritesInsideHome("save_blob");
    return 0;
}
