// Shared check of the software renderer's fuzz targets: a drawing call changed no pixel outside
// the context's clip rectangle (cut to the frame buffer). Aborts on the first pixel that changed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/grp_soft.h"

namespace fuzzsupport {

inline void AbortIfChangedOutsideClip(const RZ_GrpContext& ctx, const uint8_t* pixels,
                                      const std::vector<uint8_t>& before, int64_t w, int64_t h, size_t bpp) {
    int64_t l = 0, t = 0, r = w, b = h;
    if (ctx.clip[0] != -1) {
        l = ctx.clip[0] < 0 ? 0 : ctx.clip[0];
        t = ctx.clip[1] < 0 ? 0 : ctx.clip[1];
        r = ctx.clip[2] > w ? w : ctx.clip[2];
        b = ctx.clip[3] > h ? h : ctx.clip[3];
    }
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x) {
            if (x >= l && x < r && y >= t && y < b) continue;
            const size_t at = static_cast<size_t>(y * w + x) * bpp;
            if (std::memcmp(pixels + at, before.data() + at, bpp) != 0) std::abort();
        }
}

}  // namespace fuzzsupport
