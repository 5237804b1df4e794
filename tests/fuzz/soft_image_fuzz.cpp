// The software 2D back end's images: arbitrary bytes handed to RZFB_grpCreateImage as image data
// (which the call takes), and an image that decodes copied onto a small screen plain, mirrored,
// scaled or rotated from an arbitrary area, place and clip. The data block is always freed, a
// failed image is 0, and nothing outside the clip changes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/RZ_kernel.h"
#include "shell/grp_renderers.h"
#include "shell/grp_soft.h"
#include "support/fuzz_bytes.h"
#include "support/soft_clip_check.h"

namespace {
int32_t Word(fuzzsupport::Bytes& in) {
    if (in.Next() < 200) return static_cast<int8_t>(in.Next());
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | in.Next();
    return static_cast<int32_t>(v);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kHeader = 24;
    if (size < kHeader) return 0;
    fuzzsupport::Bytes in(data, kHeader);
    const int64_t format = in.Next() % 6;
    const int64_t screen[2] = {1 + in.Next() % 32, 1 + in.Next() % 24};
    if (RZFB_Initialize(screen, screen, nullptr, nullptr, format, 0) != 1) std::abort();
    const RZ_Handle fb = RZFB_grpGetScreenFrameBuffer(0);

    uint8_t* block = static_cast<uint8_t*>(RZ_knlCalloc(static_cast<uint32_t>(size - kHeader + 1)));
    std::memcpy(block, data + kHeader, size - kHeader);
    RZ_Handle image = 1;
    const RZ_Int made = RZFB_grpCreateImage(&image, block, 0, static_cast<RZ_Int>(size - kHeader));
    if ((made == 1) != (image != 0)) std::abort();
    if (made != 1) {
        RZFB_grpUninitialize();
        return 0;
    }

    RZ_GrpContext ctx;
    const RZ_Handle c = reinterpret_cast<RZ_Handle>(&ctx);
    RZFB_grpInitContext(c);
    const uint8_t set = in.Next();
    if (set & 1) {
        const int32_t v[8] = {Word(in), Word(in), Word(in), Word(in), 0, -1, -1, 255};
        RZFB_grpSetContext(c, 0, reinterpret_cast<RZ_Handle>(v));
    }
    if (set & 2) RZFB_grpSetContext(c, 12, 1);
    if (set & 4) {
        const int64_t scale[2] = {Word(in), Word(in)};
        RZFB_grpSetContext(c, 11, reinterpret_cast<RZ_Handle>(scale));
    }
    if (set & 8) {
        RZFB_grpSetContext(c, 13, Word(in));
        RZFB_grpSetContext(c, 14, in.Next() % 4);
    }
    if (set & 16) RZFB_grpSetContext(c, 4, in.Next());
    const int32_t x = Word(in), y = Word(in), w = Word(in), h = Word(in), sx = Word(in), sy = Word(in);

    const int64_t W = screen[0], H = screen[1];
    const size_t bpp = format == 0 ? 2 : 4, bytes = static_cast<size_t>(W * H) * bpp;
    uint8_t* pixels = static_cast<uint8_t*>(RZFB_GRP_GET_FRAME_BUFFER_POINTER(fb));
    const std::vector<uint8_t> before(pixels, pixels + bytes);
    RZFB_grpDrawImage(fb, x, y, w, h, image, sx, sy, c);
    fuzzsupport::AbortIfChangedOutsideClip(ctx, pixels, before, W, H, bpp);
    RZFB_grpDestroyImage(image);
    RZFB_grpUninitialize();
    return 0;
}
