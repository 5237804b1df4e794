/*
 * Connects the SGL device and font classes to the platform. The device set-up makes one OpenGL ES
 * 1.1 context, backs a renderbuffer with the view's layer, attaches it to a framebuffer and sets a
 * y-down projection in device pixels. The context lives in a global shared by every device record,
 * so initialization must come before the set-current and present calls, which do nothing for a
 * record that is not ready. Fonts are made and released through the platform text API. Text is
 * decoded to UTF-8, measured, and rendered into 8-bit alpha buffers with one byte per pixel and
 * rows exactly W bytes apart.
 */
#include "graphics/sgl/SGL_ios.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/host_device.h"
#include "host/host_gl_view.h"
#include "host/host_gles.h"
#include "host/host_text.h"
#include "platform/RZ_kernel.h"

// The one GL context of the process. Each initialization destroys the previous one, so the record
// made earlier loses its context.
host::GLContext* g_pEAGLContext = nullptr;

namespace {

// Height limit handed to wrapped measurement, so text taller than 1024 pixels is measured as if
// cut at that height.
const float kMaxTextHeight = 1024.0f;

// Frees the record (freeing null does nothing), logs the reason and returns null, so each failing
// step can end with a single return.
SGL_DeviceRecord_iPhone_GL11* Fail(SGL_DeviceRecord_iPhone_GL11* record, const char* why) {
    std::free(record);
    RZ_knlPrintk("[%s %s:%d] the GL device could not be made: %s\n", "SGL", __func__, __LINE__, why);
    return nullptr;
}

// Compares dotted version texts number by number ("4.10" is above "4.9").
int CompareVersion(const std::string& a, const std::string& b) {
    // Digits are read up to each dot and anything else is skipped; a missing segment counts as 0,
    // so "4" equals "4.0". For "4.10" against "4.9", the first segments are 4 and 4, then 10
    // against 9 gives 1.
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        long x = 0, y = 0;
        while (i < a.size() && a[i] != '.') {
            if (a[i] >= '0' && a[i] <= '9') x = x * 10 + (a[i] - '0');
            ++i;
        }
        while (j < b.size() && b[j] != '.') {
            if (b[j] >= '0' && b[j] <= '9') y = y * 10 + (b[j] - '0');
            ++j;
        }
        if (x != y) return x < y ? -1 : 1;
        if (i < a.size()) ++i;
        if (j < b.size()) ++j;
    }
    return 0;
}

// The text as UTF-8; false for an unknown encoding or text that does not decode.
bool DecodeText(const char* text, int32_t encoding, std::string* utf8) {
    if (text == nullptr) return false;
    // Encoding 0 is UTF-8, which is checked and copied; 1 is converted from EUC-KR by the
    // platform.
    if (encoding == 0) {
        if (!host::text_utf8_valid(text)) return false;
        *utf8 = text;
        return true;
    }
    if (encoding == 1) return host::text_from_euckr(text, utf8);
    return false;
}

int ToAlignment(int32_t alignment) {
    // Maps SGL_ALIGN_CENTER (4) and SGL_ALIGN_RIGHT (1); every other code is left.
    if (alignment == 4) return host::kTextAlignCenter;
    if (alignment == 1) return host::kTextAlignRight;
    return host::kTextAlignLeft;
}

host::TextBitmap Bitmap(uint8_t* buffer, uint32_t W, uint32_t H) {
    host::TextBitmap bm;
    bm.data = buffer;
    bm.width = static_cast<int>(W);
    bm.height = static_cast<int>(H);
    // No row padding, which matches the W x H clearing done by the render functions.
    bm.bytes_per_row = static_cast<int>(W);
    return bm;
}

bool BufferUsable(const uint8_t* buffer, uint32_t W, uint32_t H) {
    // The sizes must fit in int, because Bitmap casts them.
    return buffer != nullptr && W >= 1 && H >= 1 && W <= 0x7FFFFFFF && H <= 0x7FFFFFFF;
}

}  // namespace

// ---- Device ----

SGL_DeviceRecord_iPhone_GL11* SGL_InitializeDevice_iPhone_GL11(void* view, uint32_t colorFormat,
                                                               uint32_t thirdFormat) {
    // calloc leaves ready at 0 until every step has succeeded.
    auto* record = static_cast<SGL_DeviceRecord_iPhone_GL11*>(std::calloc(1, sizeof(SGL_DeviceRecord_iPhone_GL11)));
    if (record == nullptr) return Fail(record, "no memory");
    auto* glView = static_cast<host::GLView*>(view);
    if (glView == nullptr) return Fail(record, "no view");
    host::GLLayer* layer = glView->layer();
    record->layer = layer;
    // Only 0 is accepted for the third format; any other value fails before the layer is touched.
    if (thirdFormat != 0) return Fail(record, "unsupported depth format");

    // Only RGB565 and RGBA8 colour formats are accepted for the layer.
    layer->retained_backing = false;
    if (colorFormat == GL_RGB565_OES)
        layer->color_format = host::kLayerColorRGB565;
    else if (colorFormat == GL_RGBA8_OES)
        layer->color_format = host::kLayerColorRGBA8;
    else
        return Fail(record, "unsupported colour format");

    host::gl_context_destroy(g_pEAGLContext);
    g_pEAGLContext = host::gl_context_create(1, layer);
    if (g_pEAGLContext == nullptr) return Fail(record, "no OpenGL ES 1.1 context");
    host::gl_context_set_current(g_pEAGLContext);

    float scale = 1.0f;
    // The scale is used only on system 4.0 or later; older systems keep 1.
    if (CompareVersion(host::device_profile().system_version, "4.0") >= 0) {
        glView->set_content_scale_factor(host::screen_scale());
        scale = glView->content_scale_factor();
    }
    // Bounds are rounded and then scaled: a 320 x 480 layer at scale 2 gives a 640 x 960
    // framebuffer.
    const uint32_t width = static_cast<uint32_t>(std::round(layer->bounds_width) * scale);
    const uint32_t height = static_cast<uint32_t>(std::round(layer->bounds_height) * scale);

    // Errors left by earlier, unrelated calls are not this set-up's.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint renderbuffer = 0;
    glGenRenderbuffersOES(1, &renderbuffer);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer);
    // The earlier error drain makes this check see only the renderbuffer's own errors.
    if (glGetError() != GL_NO_ERROR || renderbuffer == 0) return Fail(record, "no renderbuffer");
    if (!host::gl_context_renderbuffer_storage(g_pEAGLContext, GL_RENDERBUFFER_OES, layer)) {
        glDeleteRenderbuffersOES(1, &renderbuffer);
        return Fail(record, "the layer gave no renderbuffer storage");
    }
    GLuint framebuffer = 0;
    glGenFramebuffersOES(1, &framebuffer);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, renderbuffer);
    if (glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES)
        return Fail(record, "the framebuffer is not complete");
    record->framebuffer = framebuffer;
    record->renderbuffer = renderbuffer;

    record->width = width;
    record->height = height;
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is the height and top is 0, so y grows downward in framebuffer pixels; all arguments
    // are 16.16.
    glOrthox(0, static_cast<GLfixed>(width << 16), static_cast<GLfixed>(height << 16), 0,
             static_cast<GLfixed>(0xFF9C0000u), 0x640000);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // The scale is truncated, so 2.0 gives 2.
    record->scaleFactor = static_cast<int64_t>(scale);
    record->ready = 1;
    return record;
}

int64_t SGL_GetScaleFactor_iPhone_GL11(SGL_DeviceRecord_iPhone_GL11* record) {
    // With no record, the factor is 1.
    return record ? record->scaleFactor : 1;
}

// Frees only the record; the shared GL context remains until SGL_ResetContext_iPhone_GL11.
void SGL_TerminateDevice_iPhone_GL11(SGL_DeviceRecord_iPhone_GL11* record) {
    if (record == nullptr) return;
    record->ready = 0;
    std::free(record);
}

void SGL_SetContext_iPhone_GL11(SGL_DeviceRecord_iPhone_GL11* record) {
    if (record == nullptr || !record->ready) return;
    host::gl_context_set_current(g_pEAGLContext);
}

void SGL_Flush_iPhone_GL11(SGL_DeviceRecord_iPhone_GL11* record) {
    if (record == nullptr || !record->ready) return;
    // Shows the renderbuffer bound as GL_RENDERBUFFER_OES.
    host::gl_context_present_renderbuffer(g_pEAGLContext, GL_RENDERBUFFER_OES);
}

void SGL_ResetContext_iPhone_GL11() {
    host::gl_context_destroy(g_pEAGLContext);
    g_pEAGLContext = nullptr;
}

// ---- Fonts ----

host::TextFont* SGL_CreateSystemFont(int32_t size) { return host::text_font_system(static_cast<float>(size)); }

host::TextFont* SGL_CreateFontWithFaceName(const char* faceName, int32_t size) {
    return host::text_font_named(faceName, static_cast<float>(size));
}

// Returns a malloc'd, NUL-terminated copy that the caller frees; null when there is no memory.
char* SGL_GetFontFaceName(host::TextFont* font) {
    std::string name = host::text_font_name(font);
    char* copy = static_cast<char*>(std::malloc(name.size() + 1));
    if (copy) std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

void SGL_DestroyFont(host::TextFont* font) { host::text_font_release(font); }

// ---- Text ----

void SGL_GetTextSize(host::TextFont* font, const char* text, int32_t encoding, int32_t* width, int32_t* height) {
    // Both outputs are 0 when the font is null or the text does not decode. Sizes are truncated
    // here, whereas the in-rectangle measure rounds up.
    int32_t w = 0, h = 0;
    std::string utf8;
    if (font != nullptr && DecodeText(text, encoding, &utf8)) {
        host::TextSize size = host::text_measure_line(font, utf8);
        w = static_cast<int32_t>(size.width);
        h = static_cast<int32_t>(size.height);
    }
    if (width) *width = w;
    if (height) *height = h;
}

void SGL_GetTextSizeInRect(host::TextFont* font, const char* text, int32_t encoding, int32_t width,
                           int32_t* outWidth, int32_t* outHeight, int32_t mode) {
    int32_t w = 0, h = 0;
    std::string utf8;
    if (font != nullptr && (mode == 0 || mode == 1) && DecodeText(text, encoding, &utf8)) {
        // A negative width measures one unwrapped line. Otherwise the text is wrapped at the
        // width, with mode 0 for words and 1 for characters.
        host::TextSize size = width < 0 ? host::text_measure_line(font, utf8)
                                        : host::text_measure_wrapped(font, utf8, static_cast<float>(width),
                                                                     kMaxTextHeight, mode);
        // Rounds up so the rendered text fits: 12.3 gives 13.
        w = static_cast<int32_t>(std::ceil(size.width));
        h = static_cast<int32_t>(std::ceil(size.height));
    }
    if (outWidth) *outWidth = w;
    if (outHeight) *outHeight = h;
}

void SGL_RenderFontToAlphaImage(uint8_t* buffer, uint32_t W, uint32_t H, const char* text, int32_t, int32_t encoding,
                                host::TextFont* font) {
    std::string utf8;
    // The unnamed length is ignored and the text is read up to its terminator. The buffer is left
    // untouched unless the text decodes.
    if (!BufferUsable(buffer, W, H) || !DecodeText(text, encoding, &utf8)) return;
    std::memset(buffer, 0, static_cast<size_t>(W) * H);
    if (font == nullptr) return;
    const float th = host::text_measure_line(font, utf8).height;
    host::TextBitmap bm = Bitmap(buffer, W, H);
    host::text_draw_at_point(font, utf8, bm, 0, static_cast<float>(H) - th);
}

void SGL_RenderFontToAlphaImageInRect(uint8_t* buffer, uint32_t W, uint32_t H, const char* text, int32_t,
                                      int32_t rectWidth, int32_t encoding, host::TextFont* font, int32_t alignment,
                                      int32_t mode) {
    std::string utf8;
    if (!BufferUsable(buffer, W, H) || !DecodeText(text, encoding, &utf8)) return;
    std::memset(buffer, 0, static_cast<size_t>(W) * H);
    // The buffer is already cleared, so a null font or an unknown mode leaves a blank buffer.
    if (font == nullptr || (mode != 0 && mode != 1)) return;
    host::TextBitmap bm = Bitmap(buffer, W, H);
    // The wrapping width is rectWidth, not W, and the rectangle's height is the whole buffer.
    host::text_draw_in_rect(font, utf8, bm, 0, 0, static_cast<float>(rectWidth), static_cast<float>(H), mode,
                            ToAlignment(alignment));
}

void SGL_RenderFontToAlphaImageInRectEx(uint8_t* buffer, uint32_t W, uint32_t H, uint32_t x, uint32_t y,
                                        const char* text, int32_t, int32_t, int32_t encoding, host::TextFont* font,
                                        int32_t, int32_t mode) {
    std::string utf8;
    // No clearing is done: the text is drawn over the buffer's existing pixels at (x, y). Only
    // word mode is accepted, and the alignment argument is ignored.
    if (!BufferUsable(buffer, W, H) || font == nullptr || mode != 0 || !DecodeText(text, encoding, &utf8)) return;
    host::TextBitmap bm = Bitmap(buffer, W, H);
    host::text_draw_at_point(font, utf8, bm, static_cast<float>(x), static_cast<float>(y));
}
