// The two flag files: the first byte chooses hubcheck.sav (even) or review.dat (odd), the rest
// is the file. The invitation's answer is 0 or 1; the review record is written whole with its
// first byte set, the other bytes as read (zeros for a short file).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frontend/w_HubSave.h"
#include "support/fuzz_save.h"
#include "support/save_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::FreshSaveWorld();
    if (size == 0) return 0;
    const std::vector<uint8_t> file(data + 1, data + size);
    if ((data[0] & 1) == 0) {
        testsupport::WriteDocument("hubcheck.sav", file);
        const int32_t shown = HUBINSTALL_Load();
        if (shown != 0 && shown != 1) std::abort();
        if (HUBINSTALL_Check() == 1 && testsupport::ReadDocument("hubcheck.sav").size() != 16) {
            std::fprintf(stderr, "save_flags: hubcheck.sav is not whole\n");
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
