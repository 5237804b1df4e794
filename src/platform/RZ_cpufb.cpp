/*
 * Keeps 16-bit pixel frame buffers in process memory and hands them out as handles that are their
 * own addresses. RZ_cpufbInstall makes the screen buffer and writes this file's functions into the
 * graphics table. RZ_cpufb_grpFlushLcd copies the screen into a separate presented frame and bumps
 * a counter, which RZ_cpufbGetLastFrame reports. All state is in file globals, and RZ_cpufbReset,
 * which Install also runs first, drops it at once.
 */
#include "platform/RZ_cpufb.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Largest accepted width or height, checked by make_buffer and by RZ_cpufbInstall before anything
// is reset.
enum { kMaxSide = 4096 };

// bpl is bytes per row: width times two, since each pixel is one uint16_t.
struct CpuFrameBuffer {
    int32_t width;
    int32_t height;
    int32_t bpl;
    std::vector<uint16_t> pixels;
};

// Every buffer made here, the screen first; freed by RZ_cpufbReset or at process end.
std::vector<std::unique_ptr<CpuFrameBuffer>> g_buffers;
// Points into g_buffers; null before installation and after a reset, which flush and display-info
// check.
CpuFrameBuffer* g_screen = nullptr;
// A copy taken at the last flush, so drawing afterwards does not change the frame
// RZ_cpufbGetLastFrame hands out.
std::vector<uint16_t> g_presented;
int32_t g_presentedWidth = 0;
int32_t g_presentedHeight = 0;
uint32_t g_serial = 0;

// Null for a side outside 1..kMaxSide or when memory runs out; on bad_alloc the unique_ptr frees
// the half-made buffer. A new buffer is zero-filled and owned by g_buffers.
CpuFrameBuffer* make_buffer(RZ_Int w, RZ_Int h) {
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return nullptr;
    auto fb = std::unique_ptr<CpuFrameBuffer>(new (std::nothrow) CpuFrameBuffer());
    if (!fb) return nullptr;
    fb->width = static_cast<int32_t>(w);
    fb->height = static_cast<int32_t>(h);
    fb->bpl = fb->width * 2;
    try {
        // Widened to size_t before multiplying; at the limit that is 4096 x 4096 = 16777216
        // pixels.
        fb->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    g_buffers.push_back(std::move(fb));
    return g_buffers.back().get();
}

// A handle is the buffer's address, with 0 for none; each getter below checks 0 first.
CpuFrameBuffer* as_buffer(RZ_Handle fb) { return reinterpret_cast<CpuFrameBuffer*>(fb); }

}  // namespace

void* RZ_cpufb_GET_FRAME_BUFFER_POINTER(RZ_Handle fb) {
    return fb == 0 ? nullptr : as_buffer(fb)->pixels.data();
}
RZ_Int RZ_cpufb_GET_FRAME_BUFFER_WIDTH(RZ_Handle fb) { return fb == 0 ? 0 : as_buffer(fb)->width; }
RZ_Int RZ_cpufb_GET_FRAME_BUFFER_HEIGHT(RZ_Handle fb) { return fb == 0 ? 0 : as_buffer(fb)->height; }
RZ_Int RZ_cpufb_GET_FRAME_BUFFER_BPL(RZ_Handle fb) { return fb == 0 ? 0 : as_buffer(fb)->bpl; }
RZ_Int RZ_cpufb_GET_FRAME_BUFFER_BPP(RZ_Handle fb) { return fb == 0 ? 0 : 16; }
RZ_Int RZ_cpufb_GET_FRAME_BUFFER_ID(RZ_Handle fb) {
    return fb == 0 ? 0 : reinterpret_cast<RZ_Int>(as_buffer(fb)->pixels.data());
}

RZ_Handle RZ_cpufb_grpGetScreenFrameBuffer(RZ_Int display) {
    return display == 0 ? reinterpret_cast<RZ_Handle>(g_screen) : 0;
}

RZ_Handle RZ_cpufb_grpCreateOffScreenFrameBuffer(RZ_Int w, RZ_Int h) {
    return reinterpret_cast<RZ_Handle>(make_buffer(w, h));
}

void RZ_cpufb_grpDestroyOffScreenFrameBuffer(RZ_Handle fb) {
    CpuFrameBuffer* p = as_buffer(fb);
    // The screen buffer is never destroyed here; only a reset or a new install frees it.
    if (p == nullptr || p == g_screen) return;
    auto it = std::find_if(g_buffers.begin(), g_buffers.end(),
                           [p](const std::unique_ptr<CpuFrameBuffer>& b) { return b.get() == p; });
    if (it != g_buffers.end()) g_buffers.erase(it);
}

// Presents the screen buffer: its pixels become the last frame. The arguments are ignored.
void RZ_cpufb_grpFlushLcd(RZ_Int, RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Int) {
    if (g_screen == nullptr) return;
    g_presented = g_screen->pixels;
    g_presentedWidth = g_screen->width;
    g_presentedHeight = g_screen->height;
    ++g_serial;
}

// Describes the screen buffer whatever display is asked for; 0, or -1 before installation.
RZ_Int RZ_cpufb_grpGetDisplayInfo(RZ_Int, void* info) {
    if (g_screen == nullptr || info == nullptr) return -1;
    RZ_GrpDisplayInfo d{};
    d.bpp = 16;
    d.depth = 16;
    d.width = static_cast<uint32_t>(g_screen->width);
    d.height = static_cast<uint32_t>(g_screen->height);
    d.bpl = static_cast<uint32_t>(g_screen->bpl);
    d.reserved = 0;
    d.redMask = 0xF800;
    d.blueMask = 0x001F;
    d.greenMask = 0x07E0;
    std::memcpy(info, &d, sizeof d);
    return 0;
}

RZ_Int RZ_cpufb_grpGetPixelFromRGB(RZ_Int r, RZ_Int g, RZ_Int b) {
    uint32_t r8 = static_cast<uint32_t>(r) & 0xFF;
    uint32_t g8 = static_cast<uint32_t>(g) & 0xFF;
    uint32_t b8 = static_cast<uint32_t>(b) & 0xFF;
    // Keeps the top 5, 6 and 5 bits after cutting each component to 8 bits; r 255, g 128, b 0
    // gives 31 << 11 | 32 << 5 | 0 = 0xFC00.
    return static_cast<RZ_Int>(((r8 >> 3) << 11) | ((g8 >> 2) << 5) | (b8 >> 3));
}

int RZ_cpufbInstall(int32_t width, int32_t height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return 0;
    // Resetting first frees earlier buffers, off-screen ones included, and puts the new screen
    // first in g_buffers.
    RZ_cpufbReset();
    g_screen = make_buffer(width, height);
    if (g_screen == nullptr) return 0;
    // The table is written only once the screen exists, so a failed install leaves its entries as
    // they were.
    __RZ_GRP_GET_FRAME_BUFFER_POINTER = RZ_cpufb_GET_FRAME_BUFFER_POINTER;
    __RZ_GRP_GET_FRAME_BUFFER_WIDTH = RZ_cpufb_GET_FRAME_BUFFER_WIDTH;
    __RZ_GRP_GET_FRAME_BUFFER_HEIGHT = RZ_cpufb_GET_FRAME_BUFFER_HEIGHT;
    __RZ_GRP_GET_FRAME_BUFFER_BPL = RZ_cpufb_GET_FRAME_BUFFER_BPL;
    __RZ_GRP_GET_FRAME_BUFFER_BPP = RZ_cpufb_GET_FRAME_BUFFER_BPP;
    __RZ_GRP_GET_FRAME_BUFFER_ID = RZ_cpufb_GET_FRAME_BUFFER_ID;
    __RZ_grpGetScreenFrameBuffer = RZ_cpufb_grpGetScreenFrameBuffer;
    __RZ_grpCreateOffScreenFrameBuffer = RZ_cpufb_grpCreateOffScreenFrameBuffer;
    __RZ_grpDestroyOffScreenFrameBuffer = RZ_cpufb_grpDestroyOffScreenFrameBuffer;
    __RZ_grpFlushLcd = RZ_cpufb_grpFlushLcd;
    __RZ_grpGetDisplayInfo = RZ_cpufb_grpGetDisplayInfo;
    __RZ_grpGetPixelFromRGB = RZ_cpufb_grpGetPixelFromRGB;
    return 1;
}

RZ_CpuFrame RZ_cpufbGetLastFrame() {
    RZ_CpuFrame f{};
    f.pixels = g_presented.empty() ? nullptr : g_presented.data();
    f.width = g_presentedWidth;
    f.height = g_presentedHeight;
    f.serial = g_serial;
    return f;
}

void RZ_cpufbReset() {
    g_buffers.clear();
    g_screen = nullptr;
    g_presented.clear();
    g_presented.shrink_to_fit();
    g_presentedWidth = g_presentedHeight = 0;
    g_serial = 0;
}
