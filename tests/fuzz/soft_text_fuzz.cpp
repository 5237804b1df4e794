// The software 2D back end's text: arbitrary bytes drawn and measured at arbitrary lengths (up to
// the bytes given, or up to the terminating zero) into a small frame buffer under an arbitrary
// clip and offset. Nothing outside the clip may change, and the width of the text is the pen's
// advance less one, which no drawing at another place changes.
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
int32_t Word(fuzzsupport::Bytes& in) {
    if (in.Next() < 200) return static_cast<int8_t>(in.Next());
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | in.Next();
    return static_cast<int32_t>(v);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12) return 0;
    fuzzsupport::Bytes in(data, 12);
    const int64_t format = in.Next() % 6;
    const int64_t screen[2] = {1 + in.Next() % 64, 1 + in.Next() % 24};
    if (RZFB_Initialize(screen, screen, nullptr, nullptr, format, 0) != 1) std::abort();
    const RZ_Handle fb = RZFB_grpGetScreenFrameBuffer(0);
    RZ_GrpContext ctx;
    const RZ_Handle c = reinterpret_cast<RZ_Handle>(&ctx);
    RZFB_grpInitContext(c);
    RZFB_grpSetContext(c, 1, RZFB_grpGetPixelFromRGB(255, 255, 255));
    const uint8_t set = in.Next();
    if (set & 1) {
        const int32_t v[8] = {Word(in), Word(in), Word(in), Word(in), ctx.fgPixel, -1, -1, 255};
        RZFB_grpSetContext(c, 0, reinterpret_cast<RZ_Handle>(v));
    }
    if (set & 2) RZFB_grpSetContext(c, 4, 128);
    const int32_t x = static_cast<int8_t>(in.Next()), y = static_cast<int8_t>(in.Next());
    const uint8_t cut = in.Next();

    // The text: the rest of the input in a block of its own size, and a terminated copy.
    const size_t n = size - 12;
    std::vector<char> text(data + 12, data + size);
    std::vector<char> terminated(text);
    terminated.push_back(0);
    const RZ_Int length = n == 0 ? 0 : static_cast<RZ_Int>(cut % (n + 1));

    const int64_t w = screen[0], h = screen[1];
    const size_t bpp = format == 0 ? 2 : 4, bytes = static_cast<size_t>(w * h) * bpp;
    uint8_t* pixels = static_cast<uint8_t*>(RZFB_GRP_GET_FRAME_BUFFER_POINTER(fb));
    for (size_t i = 0; i < bytes; ++i) pixels[i] = static_cast<uint8_t>(i * 37 + 11);
    const std::vector<uint8_t> before(pixels, pixels + bytes);
    RZFB_grpDrawString(fb, x, y, text.data(), length, c);
    RZFB_grpDrawString(fb, x, y, terminated.data(), static_cast<RZ_Int>(std::strlen(terminated.data())), c);

    fuzzsupport::AbortIfChangedOutsideClip(ctx, pixels, before, w, h, bpp);

    // Widths: -1 for nothing, else at least the narrowest advance less one; the whole terminated
    // text measured by its length and by all ones alike.
    const RZ_Int width = RZFB_grpGetStringWidth(1, text.data(), length);
    if (length < 1 ? width != -1 : width < 4) std::abort();
    const RZ_Int len = static_cast<RZ_Int>(std::strlen(terminated.data()));
    if (RZFB_grpGetStringWidth(1, terminated.data(), -1) != RZFB_grpGetStringWidth(1, terminated.data(), len)) std::abort();
    RZFB_grpUninitialize();
    return 0;
}
