// The two flag files: the first byte chooses hubcheck.sav (even) or review.dat (odd), the rest
// is the file. A flag file is read by its first 16 bytes, a shorter one counting as missing.
// The invitation's answer follows the record (never again; due 48 hours after its time, or at
// once for a time ahead of the clock) and the reading leaves the file as it stands; the check
// replaces a missing record with a whole one (flag 0 and the time) and shows the invitation. The
// review record is written whole with its first byte set, the other bytes as read (zeros for a
// short file).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frontend/w_HubSave.h"
#include "shell/w_Extend.h"
#include "support/fuzz_save.h"
#include "support/save_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::FreshSaveWorld();
    if (size == 0) return 0;
    const std::vector<uint8_t> file(data + 1, data + size);
    if ((data[0] & 1) == 0) {
        testsupport::WriteDocument("hubcheck.sav", file);
        const uint64_t now = GetCurrentGMT();
        const bool whole = file.size() >= HUBSAVE_FLAG_FILE_SIZE;
        int32_t due = 1;
        if (whole) {
            uint64_t time = 0;
            for (int i = 7; i >= 0; --i) time = time << 8 | file[8 + static_cast<size_t>(i)];
            const bool later = time > now || now - time >= static_cast<uint64_t>(HUBINSTALL_REMIND_SECONDS);
            due = file[0] == 1 ? 0 : (later ? 1 : 0);
        }
        if (HUBINSTALL_Load() != due || testsupport::ReadDocument("hubcheck.sav") != file) {
            std::fprintf(stderr, "save_flags: the invitation does not follow hubcheck.sav\n");
            std::abort();
        }
        std::vector<uint8_t> after = file;
        if (!whole) {
            after.assign(HUBSAVE_FLAG_FILE_SIZE, 0);
            for (int i = 0; i < 8; ++i) after[8 + static_cast<size_t>(i)] = static_cast<uint8_t>(now >> (8 * i));
        }
        if (HUBINSTALL_Check() != due || testsupport::ReadDocument("hubcheck.sav") != after) {
            std::fprintf(stderr, "save_flags: hubcheck.sav is not as the check leaves it\n");
            std::abort();
        }
        return 0;
    }
    testsupport::WriteDocument("review.dat", file);
    ConfirmReview();
    std::vector<uint8_t> expected(16, 0);
    if (file.size() >= 16) expected.assign(file.begin(), file.begin() + 16);
    expected[0] = 1;
    if (testsupport::ReadDocument("review.dat") != expected) {
        std::fprintf(stderr, "save_flags: review.dat is not as read with its flag set\n");
        std::abort();
    }
    return 0;
}
