// The 2D library's platform back end: the GL context and the OpenGL ES 1.1 framebuffer with
// its colour renderbuffer on the GL view, presentation, platform fonts, and text measured and
// rasterised into 8-bit coverage buffers.
#pragma once
#include <cstdint>

namespace host {
class GLContext;
struct GLLayer;
class TextFont;
}  // namespace host

// The GL device record of the device, made by SGL_InitializeDevice_iPhone_GL11.
struct SGL_DeviceRecord_iPhone_GL11 {
    host::GLLayer* layer;   // the view's layer
    uint8_t ready;          // 1 once the framebuffer is complete
    uint32_t width;         // framebuffer pixels
    uint32_t height;
    uint32_t framebuffer;   // GL framebuffer name
    uint32_t renderbuffer;  // GL colour renderbuffer name
    int64_t scaleFactor;    // pixels per logical point
};

// The process-wide GL context, made by the device initialisation.
extern host::GLContext* g_pEAGLContext;

// Makes the GL context and the framebuffer on the view (a host::GLView) with the colour format
// GL_RGB565_OES or GL_RGBA8_OES; null on any failure (with one message saying why).
SGL_DeviceRecord_iPhone_GL11* SGL_InitializeDevice_iPhone_GL11(void* view, uint32_t colorFormat,
                                                               uint32_t thirdFormat);
// The record's scale factor (1 for null).
int64_t SGL_GetScaleFactor_iPhone_GL11(SGL_DeviceRecord_iPhone_GL11* record);
// Frees the record; the GL context, framebuffer and renderbuffer stay.
void SGL_TerminateDevice_iPhone_GL11(SGL_DeviceRecord_iPhone_GL11* record);
// Makes the GL context current when the record is ready.
void SGL_SetContext_iPhone_GL11(SGL_DeviceRecord_iPhone_GL11* record);
// Presents the colour renderbuffer when the record is ready.
void SGL_Flush_iPhone_GL11(SGL_DeviceRecord_iPhone_GL11* record);
// Forgets the GL context (tests, between displays).
void SGL_ResetContext_iPhone_GL11();

// The system font at size, retained.
host::TextFont* SGL_CreateSystemFont(int32_t size);
// The named font at size, retained; null when the platform has no such font.
host::TextFont* SGL_CreateFontWithFaceName(const char* faceName, int32_t size);
// A new UTF-8 copy of the font's name (system allocator); the caller frees it.
char* SGL_GetFontFaceName(host::TextFont* font);
// Releases the font.
void SGL_DestroyFont(host::TextFont* font);

// Size of the text on one line, each dimension truncated.
void SGL_GetTextSize(host::TextFont* font, const char* text, int32_t encoding, int32_t* width, int32_t* height);
// Size of the text wrapped to width (at most 1024 pixels high; one line for a negative width),
// each dimension rounded up; 0 x 0 for another mode.
void SGL_GetTextSizeInRect(host::TextFont* font, const char* text, int32_t encoding, int32_t width,
                           int32_t* outWidth, int32_t* outHeight, int32_t mode);
// Clears the W x H buffer and draws the text as one line in its first rows (top in the last
// of them).
void SGL_RenderFontToAlphaImage(uint8_t* buffer, uint32_t W, uint32_t H, const char* text, int32_t length,
                                int32_t encoding, host::TextFont* font);
// Clears the buffer and draws the text wrapped into a rectangle rectWidth wide and H high,
// its first line in the buffer's last row; alignment 4 centred, 1 right, else left.
void SGL_RenderFontToAlphaImageInRect(uint8_t* buffer, uint32_t W, uint32_t H, const char* text, int32_t length,
                                      int32_t rectWidth, int32_t encoding, host::TextFont* font,
                                      int32_t alignment, int32_t mode);
// Draws the text as one line with its layout box at (x, y), without clearing; mode 0 only.
void SGL_RenderFontToAlphaImageInRectEx(uint8_t* buffer, uint32_t W, uint32_t H, uint32_t x, uint32_t y,
                                        const char* text, int32_t length, int32_t rectWidth, int32_t encoding,
                                        host::TextFont* font, int32_t alignment, int32_t mode);
