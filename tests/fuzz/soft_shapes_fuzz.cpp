// The software 2D back end's shape calls with arbitrary coordinates, sizes, clips, offsets,
// blends and polygon points, into a small frame buffer (the screen's, or an off-screen one up to
// four times its size, so that spans and rows pass the scratch buffers). After every call the
// pixels outside the call's clip must be as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/grp_renderers.h"
#include "shell/grp_soft.h"
#include "support/fuzz_bytes.h"
#include "support/soft_clip_check.h"

namespace {

using fuzzsupport::Bytes;

// A coordinate or size: mostly near the frame buffer, sometimes any 64-bit value.
int64_t Value(Bytes& in) {
    const uint8_t kind = in.Next();
    if (kind < 200) return static_cast<int8_t>(in.Next());
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | in.Next();
    return static_cast<int64_t>(v);
}

int32_t Word(Bytes& in) {
    if (in.Next() < 200) return static_cast<int8_t>(in.Next());
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | in.Next();
    return static_cast<int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const int64_t format = in.Next() % 6;
    const int64_t screen[2] = {1 + in.Next() % 48, 1 + in.Next() % 32};
    if (RZFB_Initialize(screen, screen, nullptr, nullptr, format, 0) != 1) std::abort();
    RZ_Handle fb = RZFB_grpGetScreenFrameBuffer(0);
    RZ_Handle off = 0;
    if (in.Next() & 1) {
        off = RZFB_grpCreateOffScreenFrameBuffer(1 + in.Next() % (4 * screen[0]), 1 + in.Next() % (4 * screen[1]));
        if (off == 0) std::abort();
        fb = off;
    }
    const int64_t w = RZFB_GRP_GET_FRAME_BUFFER_WIDTH(fb), h = RZFB_GRP_GET_FRAME_BUFFER_HEIGHT(fb);
    const size_t bytes = static_cast<size_t>(RZFB_GRP_GET_FRAME_BUFFER_BPL(fb) * h);
    uint8_t* pixels = static_cast<uint8_t*>(RZFB_GRP_GET_FRAME_BUFFER_POINTER(fb));
    for (size_t i = 0; i < bytes; ++i) pixels[i] = static_cast<uint8_t>(i * 37 + 11);
    const size_t bpp = static_cast<size_t>(RZFB_GRP_GET_FRAME_BUFFER_BPP(fb) / 8);

    RZ_GrpContext ctx;
    const RZ_Handle c = reinterpret_cast<RZ_Handle>(&ctx);
    std::vector<uint8_t> before(bytes);
    for (int call = 0; call < 16 && in.Next() != 0xFF; ++call) {
        RZFB_grpInitContext(c);
        const int64_t red = in.Next(), green = in.Next(), blue = in.Next();
        RZFB_grpSetContext(c, 1, RZFB_grpGetPixelFromRGB(red, green, blue));
        const uint8_t set = in.Next();
        if (set & 1) {
            const int32_t v[8] = {Word(in), Word(in), Word(in), Word(in), ctx.fgPixel, -1, -1, 255};
            RZFB_grpSetContext(c, 0, reinterpret_cast<RZ_Handle>(v));
        }
        if (set & 2) {
            const int64_t offset[2] = {Word(in), Word(in)};  // braced: taken in order
            RZFB_grpSetContext(c, 10, reinterpret_cast<RZ_Handle>(offset));
        }
        if (set & 4) RZFB_grpSetContext(c, 4, in.Next());
        if (set & 8) RZFB_grpSetContext(c, 6, Word(in));
        std::memcpy(before.data(), pixels, bytes);

        const uint8_t op = in.Next() % 12;
        const int64_t a = Value(in), b = Value(in), d = Value(in), e = Value(in), f = Value(in), g = Value(in);
        switch (op) {
        case 0: RZFB_grpPutPixel(fb, a, b, c); break;
        case 1: RZFB_grpDrawLine(fb, a, b, d, e, c); break;
        case 2: RZFB_grpDrawRect(fb, a, b, d, e, c); break;
        case 3: RZFB_grpFillRect(fb, a, b, d, e, c); break;
        case 4: RZFB_grpDrawEllipse(fb, a, b, d, e, c); break;
        case 5: RZFB_grpFillEllipse(fb, a, b, d, e, c); break;
        case 6: RZFB_grpDrawRound(fb, a, b, d, c); break;
        case 7: RZFB_grpFillRound(fb, a, b, d, c); break;
        case 8: RZFB_grpDrawRoundRect(fb, a, b, d, e, f, g, c); break;
        case 9: RZFB_grpFillRoundRect(fb, a, b, d, e, f, g, c); break;
        default: {
            const int64_t n = in.Next() % 200;
            std::vector<RZ_Int> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
            for (int64_t i = 0; i < n; ++i) {
                xs[static_cast<size_t>(i)] = i < 4 ? Value(in) : static_cast<int8_t>(in.Next());
                ys[static_cast<size_t>(i)] = i < 4 ? Value(in) : static_cast<int8_t>(in.Next());
            }
            if (op == 10)
                RZFB_grpDrawPolygon(fb, xs.data(), ys.data(), n, c);
            else
                RZFB_grpFillPolygon(fb, xs.data(), ys.data(), n, c);
            break;
        }
        }

        // Outside the clip (cut to the frame buffer) nothing changed.
        fuzzsupport::AbortIfChangedOutsideClip(ctx, pixels, before, w, h, bpp);
    }
    if (off) RZFB_grpDestroyOffScreenFrameBuffer(off);
    RZFB_grpUninitialize();
    return 0;
}
