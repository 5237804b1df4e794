// The cloud save's download road over any server image, with three slot files in place and the
// hub not initialised (the server copy's deletion is refused and logged, nothing leaves the
// process).
//
// Input: a mode byte, then
//   even mode: a merged image (24-byte header of three offset/size pairs, then the slot files'
//     plain images); the target scrambles every pair that lies inside the image with the user's
//     key, so that the slot checks are reached, and sends OpenSSL's Base64 of it;
//   odd mode: the "data" text itself.
// Checked: a refused image changes no slot file and keeps the server copy (no deletion asked);
// a restored image wrote exactly its non-empty slots; at the end the game loop runs, the
// indicator is hidden and no image is held.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/i_encrypt.h"
#include "engine/i_mem.h"
#include "engine/main.h"
#include "frontend/s_save.h"
#include "frontend/w_HubSave.h"
#include "host/host_log.h"
#include "online/hub_glue.h"
#include "shell/w_Extend.h"
#include "support/fake_hub.h"
#include "support/fuzz_save.h"
#include "support/save_world.h"

namespace {

using Bytes = std::vector<uint8_t>;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "cloud_save_download: %s\n", what);
    std::abort();
}

struct Pair {
    uint32_t offset, size;
};

Pair PairOf(const Bytes& image, int slot) {
    return {MEM_ReadUint32(image.data() + slot * 8), MEM_ReadUint32(image.data() + slot * 8 + 4)};
}

bool Inside(const Bytes& image, Pair p) {
    return p.size > 3 && p.offset >= SAVE_MERGE_HEADER && static_cast<uint64_t>(p.offset) + p.size <= image.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 17)) return 0;
    fuzzsupport::FreshSaveWorld();
    HubGlue_Reset();
    SAVE_MergeDatInit();
    // Three slot files the image may replace.
    const uint8_t pattern[64] = {7, 1, 2, 3};
    for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) fuzzsupport::PutSlotImage(slot, pattern, sizeof pattern - 3 * slot);
    std::vector<Bytes> before;
    for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) before.push_back(testsupport::ReadDocument(testsupport::SlotFile(slot)));

    const bool imageMode = data[0] % 2 == 0;
    Bytes image(data + 1, data + size);
    std::string text;
    if (imageMode) {
        if (image.size() >= SAVE_MERGE_HEADER) {
            for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
                const Pair p = PairOf(image, slot);
                if (Inside(image, p) && p.size <= SAVE_MAX_FILE)
                    ENCRYPT_Process2(image.data() + p.offset, p.size - 3, 0, HubSave_GetKey());
            }
        }
        text = testsupport::OpenSslBase64Encode(std::string(image.begin(), image.end()));
    } else {
        text.assign(image.begin(), image.end());
    }

    std::string log;
    host::log_capture(&log);
    GameDataDownload_Confirm(text.c_str());
    host::log_capture(nullptr);
    const bool restored = log.find("onHubSaveDataDelete: RZ_hubAsyncRequest()") != std::string::npos;

    for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
        const Bytes now = testsupport::ReadDocument(testsupport::SlotFile(slot));
        if (!restored) {
            if (now != before[slot]) Fail("a refused image changed a slot");
            continue;
        }
        if (!imageMode) continue;
        const Pair p = PairOf(image, slot);
        const Bytes expected = p.size == 0 ? before[slot] : Bytes(image.begin() + p.offset, image.begin() + p.offset + p.size);
        if (now != expected) Fail("a restored slot is not the image's");
    }
    if (gAppSleepInfo != 0 || gAppSleepInfoTouch != 0 || Extend_ActivityShown()) Fail("the road left the game waiting");
    if (SAVE_GetMergeData()->pData != nullptr) Fail("the image is still held");
    return 0;
}
