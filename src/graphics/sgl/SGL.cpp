/*
 * Wraps OpenGL ES 1.1 in 16.16 fixed point for drawing, reference counting its objects. CPU pixels
 * live in SGL_ImageBuffer. SGL_Image pairs such a buffer with an SGL_Texture that it makes and
 * re-uploads on every draw. SGL_GLBuffer, the screen surface, draws a texture as a quad under the
 * SGL_Context's matrix, colour, alpha and blend mode. Texture storage is rounded up to powers of
 * two, and m_nRight/m_nBottom keep the fraction that holds real pixels. Fonts render text into
 * alpha buffers that become GL_ALPHA textures. Each batch of GL calls is preceded by
 * SGL_SettleScreen, and each draw is followed by SGL_SpoilScreen.
 */
#include "graphics/sgl/SGL.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/sgl/SGL_ios.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "host/host_gles.h"
#include "platform/RZ_imagedecoder.h"
#include "platform/RZ_kernel.h"

namespace {

// Versions of texture pixels: every upload gets a new one, so equal versions mean equal pixels.
uint64_t NextVersion() {
    // Starts at 0, so the first upload gets version 1 and the constructor's 0 marks a texture
    // never uploaded.
    static uint64_t s_last = 0;
    return ++s_last;
}

// The two pixel formats hold their values from program start; the SGL constructor fills them
// again.
SGL_PixelFormat g_FormatR5G6B5;
SGL_PixelFormat g_FormatAlpha;

// Loss is the number of low bits dropped from an 8-bit channel and shift is where the rest lands:
// red 0xFF gives 0xFF >> 3 = 31, and 31 << 11 = 0xF800. A loss of 8 drops the whole channel, so
// R5G6B5 keeps no alpha and the alpha format keeps only alpha.
void FillFormats() {
    SGL_PixelFormat& f = g_FormatR5G6B5;
    f.bitsPerPixel = 16;
    f.bytesPerPixel = 2;
    f.redLoss = 3, f.greenLoss = 2, f.blueLoss = 3, f.alphaLoss = 8;
    f.redShift = 11, f.greenShift = 5, f.blueShift = 0, f.alphaShift = 0;
    f.redMask = 0xF800, f.greenMask = 0x07E0, f.blueMask = 0x001F, f.alphaMask = 0;
    SGL_PixelFormat& a = g_FormatAlpha;
    a.bitsPerPixel = 8;
    a.bytesPerPixel = 1;
    a.redLoss = 8, a.greenLoss = 8, a.blueLoss = 8, a.alphaLoss = 0;
    a.redShift = 0, a.greenShift = 0, a.blueShift = 0, a.alphaShift = 0;
    a.redMask = 0, a.greenMask = 0, a.blueMask = 0, a.alphaMask = 0xFF;
}

// The comma expression runs FillFormats while this file's globals are initialized and then yields
// true.
const bool g_FormatsFilled = (FillFormats(), true);

// One line to the log for a condition that would otherwise repeat every frame.
#define SGL_WARN_ONCE(said, what)                                                  \
    do {                                                                           \
        if (!(said)) {                                                             \
            (said) = true;                                                         \
            RZ_knlPrintk("[%s %s:%d] %s\n", "SGL", __func__, __LINE__, (what));   \
        }                                                                          \
    } while (0)

// Set by SGL_WARN_ONCE so the missing-context message is printed a single time.
bool g_SaidNoContext = false;

// Integer to 16.16 GLfixed: 3 becomes 0x30000 and -1 becomes 0xFFFF0000 (-1.0). The shift is done
// unsigned, and only values within about ±32767 survive it.
int32_t Fixed(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 16); }

// Blend state of the two draws by texture format and mode; false for an unlisted pair.
bool SetUpBlend(uint32_t format, int32_t mode, bool allowFill) {
    // Formats with alpha. Mode 1 is normal alpha blending, 2 adds colour weighted by alpha, 3 adds
    // src times (1 - dst), and 4 treats the source as premultiplied. Mode 5 turns blending off for
    // a flat colour fill.
    if (format == GL_RGBA || format == GL_ALPHA) {
        switch (mode) {
        case 1: glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); return true;
        case 2: glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE); return true;
        case 3: glEnable(GL_BLEND); glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE); return true;
        case 4: glEnable(GL_BLEND); glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); return true;
        case 5:
            // The whole-texture Draw passes allowFill true and the sub-rectangle Draw passes
            // false, so mode 5 is refused by the latter.
            if (!allowFill) return false;
            glDisable(GL_BLEND);
            return true;
        default: return false;
        }
    }
    // Opaque RGB textures. Mode 1 copies, 2 adds src + dst, 3 gives src times (1 - dst) plus dst,
    // and 4 multiplies by the destination. Mode 5 and every other value are refused.
    if (format == GL_RGB) {
        switch (mode) {
        case 1: glDisable(GL_BLEND); return true;
        case 2: glEnable(GL_BLEND); glBlendFunc(GL_ONE, GL_ONE); return true;
        case 3: glEnable(GL_BLEND); glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE); return true;
        case 4: glEnable(GL_BLEND); glBlendFunc(GL_DST_COLOR, GL_ZERO); return true;
        default: return false;
        }
    }
    return false;
}

// Draws the strip of four vertices with the context's matrix at (x, y).
void DrawQuad(const SGL_Context* context, int32_t x, int32_t y, const GLfixed* vertices, const GLfixed* coords,
              bool fill) {
    SGL_SettleScreen();
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The translate follows the multiply, so a vertex v becomes M·T·v: (x, y) is an offset in the
    // sprite's own space before the context matrix applies.
    glMultMatrixx(context->m_Matrix);
    glTranslatex(Fixed(x), Fixed(y), 0);
    glDisable(GL_CULL_FACE);
    // A fill draws the quad in the context's RGB with full alpha and no texture; with mode 5 and
    // blending off this gives an opaque rectangle.
    if (fill) {
        glDisable(GL_TEXTURE_2D);
        glColor4x(context->m_nRed, context->m_nGreen, context->m_nBlue, 0x10000);
    } else {
        glEnable(GL_TEXTURE_2D);
    }
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FIXED, 0, vertices);
    glTexCoordPointer(2, GL_FIXED, 0, coords);
    // The vertices come in strip order (0,0), (0,h), (w,0), (w,h), giving two triangles that cover
    // the rectangle.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    SGL_SpoilScreen();  // drawn under the context's own matrix
    glPopMatrix();
}

// Rows of alpha buffers are packed (a width of 1 or 2 bytes is not padded to 4), so they are
// uploaded with byte alignment; the library's standing alignment of 4 is put back after.
int32_t UpdatePacked(SGL_Texture* texture, uint32_t width, uint32_t height, const void* pixels) {
    // An alpha buffer 1 or 2 pixels wide has rows of 1 or 2 bytes, which an alignment of 4 would
    // misread as padded rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int32_t ok = texture->Update(0, 0, width, height, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return ok;
}

}  // namespace

// ---- Pixel formats and the factory ----

SGL_PixelFormat* SGL::s_pPixelFormat_R5G6B5 = &g_FormatR5G6B5;
SGL_PixelFormat* SGL::s_pPixelFormat_Alpha = &g_FormatAlpha;

// Each channel is shifted right by its loss, then left by its shift. Example: r 200, g 100, b 50
// in R5G6B5 gives 25 << 11 | 25 << 5 | 6 = 0xCB26. The & 31 keeps every shift count below 32.
uint32_t SGL_PixelFormat::GetPixelFromRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto part = [](uint8_t v, uint8_t loss, uint8_t shift) {
        return (static_cast<uint32_t>(v) >> (loss & 31)) << (shift & 31);
    };
    return part(r, redLoss, redShift) | part(g, greenLoss, greenShift) | part(b, blueLoss, blueShift) |
           part(a, alphaLoss, alphaShift);
}

// The inverse: mask, shift down, then shift up by the loss, so dropped bits come back as zero (red
// 0xF800 returns 0xF8, not 0xFF). A null output pointer skips that channel.
void SGL_PixelFormat::GetRGBAFromPixel(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) {
    auto part = [pixel](uint32_t mask, uint8_t shift, uint8_t loss) {
        return static_cast<uint8_t>(((pixel & mask) >> (shift & 31)) << (loss & 31));
    };
    if (r) *r = part(redMask, redShift, redLoss);
    if (g) *g = part(greenMask, greenShift, greenLoss);
    if (b) *b = part(blueMask, blueShift, blueLoss);
    if (a) *a = part(alphaMask, alphaShift, alphaLoss);
}

// Naming g_FormatsFilled keeps the initializer referenced; FillFormats then writes the same values
// again.
SGL::SGL() {
    (void)g_FormatsFilled;
    FillFormats();
}

// Only SGL_DEVICE_IOS_GL11 is made. When Initialize fails, the device is released and deleted, and
// the caller gets null.
SGL_Device* SGL::CreateDevice(SGL_Devices kind, void* view, uint32_t colorFormat) {
    if (kind != SGL_DEVICE_IOS_GL11) return nullptr;
    auto* device = new SGL_Device_iOS_GL11();
    if (!device->Initialize(view, colorFormat)) {
        device->Release();
        delete device;
        return nullptr;
    }
    return device;
}

SGL_PixelFormat* SGL::GetPixelFormat_R5G6B5() { return s_pPixelFormat_R5G6B5; }
SGL_PixelFormat* SGL::GetPixelFormat_Alpha() { return s_pPixelFormat_Alpha; }

// Returns the smallest power of two not below n: 100 gives 128, 128 gives 128, and 0 or 1 gives 1.
// Above 2^31 the result stays 0x80000000, which is then below n.
uint32_t SGL_Util::GetGLSize(uint32_t n) {
    uint32_t p = 1;
    while (p < n && p != 0x80000000u) p <<= 1;
    return p < n ? 0x80000000u : p;
}

// ---- Resources ----

SGL_Resource::SGL_Resource(uint8_t* data, uint32_t size) : m_pData(data), m_nSize(size) {}

// The data is freed with std::free, so it must come from malloc, as FromBundle's does.
SGL_Resource::~SGL_Resource() { std::free(m_pData); }

// Returns a resource owning a malloc'd copy of the named bundle entry, or null.
SGL_Resource* SGL_Resource::FromBundle(const char* name) {
    uint32_t size = 0;
    intptr_t id = RZ_knlGetResourceID(name, &size);
    // The platform keeps what it needs for the read until the read is made; a read without a
    // buffer gives it back.
    auto giveBack = [id] {
        if (id > 0) RZ_knlGetResource(id, nullptr, 0);
    };
    // The size must fit the int32_t length that the read takes, so anything above 0x7FFFFFFF is
    // refused.
    if (id <= 0 || size == 0 || size > 0x7FFFFFFFu) {
        giveBack();
        return nullptr;
    }
    auto* data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    if (data == nullptr) {
        giveBack();
        return nullptr;
    }
    // A failed read has still used the id, so giveBack is not called here.
    if (RZ_knlGetResource(id, data, static_cast<int32_t>(size)) < 0) {
        std::free(data);
        return nullptr;
    }
    return new SGL_Resource(data, static_cast<uint32_t>(size));
}

// ---- Drawables and surfaces ----

SGL_Drawable::SGL_Drawable(SGL_Device* device) : m_nRefCount(1), m_nWidth(0), m_nHeight(0), m_pDevice(device) {}
SGL_Drawable::~SGL_Drawable() = default;

// The constructor starts the count at 1 and the object deletes itself when it reaches 0; a count
// already at 0 or below is left alone.
void SGL_Drawable::Release() {
    if (m_nRefCount <= 0) return;
    if (--m_nRefCount == 0) delete this;
}

SGL_Surface::SGL_Surface(SGL_Device* device) : m_nRefCount(1), m_nWidth(0), m_nHeight(0), m_pDevice(device) {}
SGL_Surface::~SGL_Surface() = default;

void SGL_Surface::Release() {
    if (m_nRefCount <= 0) return;
    if (--m_nRefCount == 0) delete this;
}

// ---- Image buffers ----

SGL_ImageBuffer::SGL_ImageBuffer(SGL_Device* device)
    : SGL_Surface(device), m_PixelFormat(), m_pPixels(nullptr), m_nBytesPerPixel(0), m_nBytesPerLine(0) {}

SGL_ImageBuffer::~SGL_ImageBuffer() { Destroy(); }

// On the last reference the pixels are freed before the base Release deletes the object. The
// destructor's second Destroy then finds a null pointer.
void SGL_ImageBuffer::Release() {
    if (m_nRefCount == 1) Destroy();
    SGL_Surface::Release();
}

// An image buffer can be neither cleared nor drawn into through the surface interface; both calls
// report 0.
int32_t SGL_ImageBuffer::Clear() { return 0; }
int32_t SGL_ImageBuffer::Draw(SGL_Drawable*, int32_t, int32_t, SGL_Context*) { return 0; }

void SGL_ImageBuffer::Destroy() {
    std::free(m_pPixels);
    m_pPixels = nullptr;
}

uint8_t* SGL_ImageBuffer::GetBuffer() { return m_pPixels; }
int32_t SGL_ImageBuffer::GetWidth() { return m_nWidth; }
int32_t SGL_ImageBuffer::GetHeight() { return m_nHeight; }
int32_t SGL_ImageBuffer::GetBPL() { return m_nBytesPerLine; }
SGL_PixelFormat* SGL_ImageBuffer::GetPixelFormat() { return &m_PixelFormat; }

// A bytesPerLine of 0 means rows rounded up to 4 bytes: 3 pixels at 2 bytes give (6 + 3) & ~3 = 8.
// The 64-bit sum catches overflow. calloc zero-fills the pixels and checks height times row size
// itself.
int32_t SGL_ImageBuffer::Create(SGL_PixelFormat* format, int32_t width, int32_t height, int32_t bytesPerLine) {
    if (format == nullptr || width < 1 || height < 1 || bytesPerLine < 0) return 0;
    m_PixelFormat = *format;
    m_nWidth = width;
    m_nHeight = height;
    m_nBytesPerPixel = format->bytesPerPixel;
    int64_t bpl = bytesPerLine;
    if (bpl == 0) bpl = (static_cast<int64_t>(width) * m_nBytesPerPixel + 3) & ~int64_t{3};
    if (bpl > INT32_MAX || bpl < 1) return 0;
    m_nBytesPerLine = static_cast<int32_t>(bpl);
    Destroy();
    m_pPixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(height), static_cast<size_t>(bpl)));
    return m_pPixels != nullptr ? 1 : 0;
}

// ---- Textures ----

SGL_Texture::SGL_Texture(SGL_Device* device)
    : SGL_Drawable(device),
      m_nRight(0),
      m_nBottom(0),
      m_nGLWidth(0),
      m_nGLHeight(0),
      m_nNames{0, 0, 0, 0},
      m_nFormat(0),
      m_nType(0),
      m_nState(4),
      m_nVersion(0) {}

// m_nState is 0 while a GL texture exists and 4 before Create or after Destroy; Update and both
// Draws refuse any other state than 0.
SGL_Texture::~SGL_Texture() { Destroy(); }

void SGL_Texture::Release() {
    if (m_nRefCount == 1) Destroy();
    SGL_Drawable::Release();
}

// Allocates storage at the padded power-of-two size without data, then copies the real pixels into
// its top-left corner. m_nRight/m_nBottom keep the used fraction in 16.16: width 100 pads to 128,
// and (100 << 16) / 128 = 51200, which is 0.78125. The uint8_t argument is not used.
int32_t SGL_Texture::Create(uint32_t format, uint32_t type, uint32_t width, uint32_t height, uint8_t,
                            const void* pixels) {
    const uint32_t glWidth = SGL_Util::GetGLSize(width);
    const uint32_t glHeight = SGL_Util::GetGLSize(height);
    SGL_SettleScreen();
    GLuint name = 0;
    glGenTextures(1, &name);
    // glGenTextures yields name 0 without a current context; the fields are left untouched, so the
    // state stays 4.
    if (name == 0) {
        // Without a current GL context nothing can be made; the texture stays without one.
        SGL_WARN_ONCE(g_SaidNoContext, "no current GL context: textures cannot be made");
        return 0;
    }
    m_nGLWidth = glWidth;
    m_nGLHeight = glHeight;
    m_nRight = static_cast<int32_t>((width << 16) / glWidth);
    m_nBottom = static_cast<int32_t>((height << 16) / glHeight);
    m_nState = 0;
    m_nVersion = NextVersion();
    m_nWidth = static_cast<int32_t>(width);
    m_nHeight = static_cast<int32_t>(height);
    m_nFormat = format;
    m_nType = type;
    m_nNames[0] = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(glWidth),
                 static_cast<GLsizei>(glHeight), 0, format, type, nullptr);
    if (pixels != nullptr)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), format,
                        type, pixels);
    // Linear filtering, and clamping at the edges so sampling never wraps to the opposite side.
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return 1;
}

// x, y, width and height are in texels of the real image, and pixels must match the format and
// type given to Create. Each successful upload takes a new version.
int32_t SGL_Texture::Update(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const void* pixels) {
    if (m_nState != 0 || pixels == nullptr) return 0;
    SGL_SettleScreen();
    m_nVersion = NextVersion();
    glBindTexture(GL_TEXTURE_2D, m_nNames[0]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
                    static_cast<GLsizei>(height), m_nFormat, m_nType, pixels);
    return 1;
}

// Deletes every nonzero name and always returns 1. SGL_SettleScreen runs only when a first name
// exists.
int32_t SGL_Texture::Destroy() {
    if (m_nNames[0] != 0) SGL_SettleScreen();
    for (uint32_t& name : m_nNames) {
        if (name != 0) {
            glDeleteTextures(1, &name);
            name = 0;
        }
    }
    m_nState = 4;
    return 1;
}

// Only 16-bit buffers are taken, uploaded as RGB 565. A buffer made with a bytesPerLine of 0 pads
// rows to 4 bytes, which matches GL's unpack alignment of 4 (3 pixels: 8-byte rows on both sides).
// On failure, Release destroys and deletes the texture.
SGL_Texture* SGL_Texture::FromImageBuffer(SGL_ImageBuffer* buffer) {
    if (buffer == nullptr) return nullptr;
    auto* texture = new SGL_Texture(buffer->m_pDevice);
    if (buffer->GetPixelFormat()->bitsPerPixel != 16 ||
        !texture->Create(GL_RGB, GL_UNSIGNED_SHORT_5_6_5, static_cast<uint32_t>(buffer->GetWidth()),
                         static_cast<uint32_t>(buffer->GetHeight()), 0, nullptr) ||
        !texture->Update(0, 0, static_cast<uint32_t>(buffer->GetWidth()), static_cast<uint32_t>(buffer->GetHeight()),
                         buffer->GetBuffer())) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

// Sizes must match exactly; the pixels are sent with the format chosen at Create.
int32_t SGL_Texture::UpdateFromImageBuffer(SGL_ImageBuffer* buffer) {
    if (buffer == nullptr || buffer->GetWidth() != m_nWidth || buffer->GetHeight() != m_nHeight) return 0;
    return Update(0, 0, static_cast<uint32_t>(m_nWidth), static_cast<uint32_t>(m_nHeight), buffer->GetBuffer());
}

// A PNG decoding to 16 bits becomes RGB 565 and one decoding to 32 bits becomes RGBA bytes.
// DecodePNG1 zeroes the record on failure, so bitsPerPixel 0 lands in the refused branch. The
// decoded pixels are freed on every path once GL has them.
SGL_Texture* SGL_Texture::FromResource(SGL_Device* device, SGL_Resource* resource) {
    if (resource == nullptr || resource->m_pData == nullptr || resource->m_nSize == 0) return nullptr;
    SGL_DecodedImage image{};
    DecodePNG1(&image, resource->m_pData, static_cast<int32_t>(std::min<uint32_t>(resource->m_nSize, INT32_MAX)));
    uint32_t format, type;
    if (image.bitsPerPixel == 16) {
        format = GL_RGB;
        type = GL_UNSIGNED_SHORT_5_6_5;
    } else if (image.bitsPerPixel == 32) {
        format = GL_RGBA;
        type = GL_UNSIGNED_BYTE;
    } else {
        std::free(image.pixels);
        return nullptr;
    }
    if (image.pixels == nullptr) return nullptr;
    auto* texture = new SGL_Texture(device);
    if (!texture->Create(format, type, image.width, image.height, 0, nullptr)) {
        std::free(image.pixels);
        texture->Release();
        return nullptr;
    }
    texture->Update(0, 0, image.width, image.height, image.pixels);
    std::free(image.pixels);
    return texture;
}

// ---- Images ----

SGL_Image::SGL_Image(SGL_Device* device) : SGL_Drawable(device), m_pImageBuffer(nullptr), m_pTexture(nullptr) {}

// Drops the one reference the image holds to each of its buffer and texture.
SGL_Image::~SGL_Image() {
    if (m_pImageBuffer) m_pImageBuffer->Release();
    if (m_pTexture) m_pTexture->Release();
}

void SGL_Image::Release() { SGL_Drawable::Release(); }

// The buffer comes from the device with one reference, which the image keeps.
int32_t SGL_Image::Create(SGL_PixelFormat* format, int32_t width, int32_t height) {
    if (m_pDevice == nullptr) return 0;
    SGL_ImageBuffer* buffer = m_pDevice->CreateImageBuffer(format, width, height);
    if (buffer == nullptr) return 0;
    return CreateFromImageBuffer(buffer);
}

// Takes over the caller's reference; a different previous buffer is released, and the same buffer
// passed again is not. An existing texture keeps its old size, so after a size change
// UpdateTextureMapping returns 0.
int32_t SGL_Image::CreateFromImageBuffer(SGL_ImageBuffer* buffer) {
    if (buffer == nullptr) return 0;
    if (m_pImageBuffer && m_pImageBuffer != buffer) m_pImageBuffer->Release();
    m_pImageBuffer = buffer;
    m_nWidth = buffer->GetWidth();
    m_nHeight = buffer->GetHeight();
    return 1;
}

// Returns 0 when a texture already exists, which the Draw calls ignore.
int32_t SGL_Image::EnableTextureMapping() {
    if (m_pTexture != nullptr) return 0;
    m_pTexture = SGL_Texture::FromImageBuffer(m_pImageBuffer);
    return m_pTexture != nullptr ? 1 : 0;
}

// Uploads the whole buffer again; each call takes a new texture version.
int32_t SGL_Image::UpdateTextureMapping() {
    if (m_pTexture == nullptr) return 0;
    return m_pTexture->UpdateFromImageBuffer(m_pImageBuffer);
}

// ---- Drawing context ----

SGL_Context::SGL_Context()
    : m_nBlendMode(1), m_Matrix{}, m_nRed(0x10000), m_nGreen(0x10000), m_nBlue(0x10000), m_nAlpha(0x10000) {
    // Identity in 16.16: 0x10000 is 1.0 on the diagonal of the 4×4 matrix.
    m_Matrix[0] = m_Matrix[5] = m_Matrix[10] = m_Matrix[15] = 0x10000;
}

// 16.16, where 0x10000 is opaque; it goes straight to glColor4x in both Draws.
void SGL_Context::SetAlpha(int32_t alpha) { m_nAlpha = alpha; }

// 16.16 channels. Only the whole-texture Draw reads them, to tint GL_ALPHA textures and to give
// the mode-5 fill its colour.
void SGL_Context::SetColor(int32_t red, int32_t green, int32_t blue) {
    m_nRed = red;
    m_nGreen = green;
    m_nBlue = blue;
}

// ---- The screen surface ----

SGL_GLBuffer::SGL_GLBuffer(SGL_Device* device) : SGL_Surface(device), m_nFrameBuffer(0), m_nRenderBuffer(0) {}

// 0x2710 is 10000/65536, about 0.15, so the screen clears to a dark grey.
int32_t SGL_GLBuffer::Clear() {
    SGL_SettleScreen();
    glClearColorx(0x2710, 0x2710, 0x2710, 0x10000);
    glClear(GL_COLOR_BUFFER_BIT);
    SGL_SpoilScreen();
    return 1;
}

// Draws the whole texture at (x, y); returns 1 when drawn and 0 when refused.
int32_t SGL_GLBuffer::Draw(SGL_Drawable* drawable, int32_t x, int32_t y, SGL_Context* context) {
    if (drawable == nullptr || context == nullptr) return 0;
    // An image gets its texture on the first draw and re-uploads its buffer on every draw, then
    // draws as that texture.
    if (auto* image = dynamic_cast<SGL_Image*>(drawable)) {
        image->EnableTextureMapping();
        image->UpdateTextureMapping();
        return image->GetTexture() ? Draw(image->GetTexture(), x, y, context) : 0;
    }
    auto* texture = dynamic_cast<SGL_Texture*>(drawable);
    if (texture == nullptr || texture->m_nState != 0) return 0;
    const int32_t mode = context->m_nBlendMode;
    if (!SetUpBlend(texture->m_nFormat, mode, true)) return 0;
    glBindTexture(GL_TEXTURE_2D, texture->m_nNames[0]);
    // Alpha textures take their colour from the context. Others get white, so their texels pass
    // unchanged and only the context alpha applies.
    if (texture->m_nFormat == GL_ALPHA)
        glColor4x(context->m_nRed, context->m_nGreen, context->m_nBlue, context->m_nAlpha);
    else
        glColor4x(0x10000, 0x10000, 0x10000, context->m_nAlpha);
    const GLfixed w = Fixed(texture->m_nWidth), h = Fixed(texture->m_nHeight);
    const GLfixed vertices[8] = {0, 0, 0, h, w, 0, w, h};
    const GLfixed r = texture->m_nRight, b = texture->m_nBottom;
    // Texture coordinates stop at m_nRight/m_nBottom, so only the real image is sampled and not
    // the padding.
    const GLfixed coords[8] = {0, 0, 0, b, r, 0, r, b};
    DrawQuad(context, x, y, vertices, coords, mode == 5);
    return 1;
}

// Draws the source rectangle (srcX, srcY, width, height) of the texture as a width×height quad at
// (x, y).
int32_t SGL_GLBuffer::Draw(SGL_Drawable* drawable, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width,
                           int32_t height, SGL_Context* context) {
    if (drawable == nullptr || context == nullptr) return 0;
    if (auto* image = dynamic_cast<SGL_Image*>(drawable)) {
        image->EnableTextureMapping();
        image->UpdateTextureMapping();
        return image->GetTexture() ? Draw(image->GetTexture(), x, y, srcX, srcY, width, height, context) : 0;
    }
    auto* texture = dynamic_cast<SGL_Texture*>(drawable);
    if (texture == nullptr || texture->m_nState != 0) return 0;
    if (!SetUpBlend(texture->m_nFormat, context->m_nBlendMode, false)) return 0;
    const GLfixed w = Fixed(width), h = Fixed(height);
    const GLfixed vertices[8] = {0, 0, 0, h, w, 0, w, h};
    // Texel positions divided by the padded size, in 16.16: srcX 32 with width 16 in a 128-wide
    // texture gives s0 = 16384 (0.25) and s1 = 24576 (0.375).
    auto coord = [](int32_t v, uint32_t size) {
        return static_cast<GLfixed>((static_cast<uint32_t>(v) << 16) / size);
    };
    const GLfixed s0 = coord(srcX, texture->m_nGLWidth), t0 = coord(srcY, texture->m_nGLHeight);
    const GLfixed s1 = coord(srcX + width, texture->m_nGLWidth), t1 = coord(srcY + height, texture->m_nGLHeight);
    const GLfixed coords[8] = {s0, t0, s0, t1, s1, t0, s1, t1};
    glBindTexture(GL_TEXTURE_2D, texture->m_nNames[0]);
    // Unlike the whole-texture Draw, alpha textures here are drawn white, not tinted.
    glColor4x(0x10000, 0x10000, 0x10000, context->m_nAlpha);
    DrawQuad(context, x, y, vertices, coords, false);
    return 1;
}

// ---- Devices ----

SGL_Device::SGL_Device() : m_nWidth(0), m_nHeight(0), m_nScaleFactor(1) {}

// The base device holds nothing to free, and it makes no fonts or tables.
void SGL_Device::Release() {}
SGL_Font* SGL_Device::CreateFont(const char*, int32_t) { return nullptr; }
SGL_Texture_AsciiTable* SGL_Device::CreateAsciiTable(SGL_Font*) { return nullptr; }

// Empty sizes are refused before anything is allocated; a failed Create is undone through Release.
SGL_ImageBuffer* SGL_Device::CreateImageBuffer(SGL_PixelFormat* format, int32_t width, int32_t height) {
    if (width < 1 || height < 1) return nullptr;
    auto* buffer = new SGL_ImageBuffer(this);
    if (!buffer->Create(format, width, height, 0)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

SGL_Image* SGL_Device::CreateImage(SGL_PixelFormat* format, int32_t width, int32_t height) {
    if (width < 1 || height < 1) return nullptr;
    auto* image = new SGL_Image(this);
    if (!image->Create(format, width, height)) {
        image->Release();
        return nullptr;
    }
    return image;
}

SGL_Device_iOS_GL11::SGL_Device_iOS_GL11() : m_pRecord(nullptr), m_pScreen(nullptr) {}

// The screen surface copies the platform record's size and GL buffer names, and the record's
// context is made current.
bool SGL_Device_iOS_GL11::Initialize(void* view, uint32_t colorFormat) {
    SGL_DeviceRecord_iPhone_GL11* record = SGL_InitializeDevice_iPhone_GL11(view, colorFormat, 0);
    if (record == nullptr) return false;
    m_pRecord = record;
    m_pScreen = new SGL_GLBuffer(this);
    m_pScreen->m_nWidth = static_cast<int32_t>(record->width);
    m_pScreen->m_nHeight = static_cast<int32_t>(record->height);
    m_pScreen->m_nFrameBuffer = record->framebuffer;
    m_pScreen->m_nRenderBuffer = record->renderbuffer;
    SGL_SetContext_iPhone_GL11(record);
    m_nWidth = static_cast<int32_t>(record->width);
    m_nHeight = static_cast<int32_t>(record->height);
    m_nScaleFactor = static_cast<int32_t>(SGL_GetScaleFactor_iPhone_GL11(record));
    return true;
}

SGL_Surface* SGL_Device_iOS_GL11::GetScreenSurface() { return m_pScreen; }

// Ends the platform record before releasing the screen surface. A second call finds both pointers
// null and reaches only the base call.
void SGL_Device_iOS_GL11::Release() {
    if (m_pRecord) {
        SGL_TerminateDevice_iPhone_GL11(m_pRecord);
        m_pRecord = nullptr;
    }
    if (m_pScreen) {
        m_pScreen->Release();
        m_pScreen = nullptr;
    }
    SGL_Device::Release();
}

SGL_Font* SGL_Device_iOS_GL11::CreateFont(const char* faceName, int32_t size) {
    return SGL_Font_iOS::Create(faceName, size);
}

SGL_Texture_AsciiTable* SGL_Device_iOS_GL11::CreateAsciiTable(SGL_Font* font) {
    return new SGL_Texture_AsciiTable(this, font);
}

// Returns false only when the device has no platform record; afterwards the record's context is
// made current again.
bool SGL_Device_iOS_GL11::Flush() {
    if (m_pRecord == nullptr) return false;
    SGL_SettleScreen();
    SGL_Flush_iPhone_GL11(m_pRecord);
    SGL_SetContext_iPhone_GL11(m_pRecord);
    return true;
}

// ---- Fonts ----

SGL_Font::SGL_Font() : m_nSize(0), m_nRefCount(1) {}
SGL_Font::~SGL_Font() = default;

// A count of 0 is not raised again.
void SGL_Font::Retain() {
    if (m_nRefCount != 0) ++m_nRefCount;
}

void SGL_Font::Release() {
    if (m_nRefCount == 0) return;
    if (--m_nRefCount == 0) delete this;
}

SGL_Font_iOS::SGL_Font_iOS() : m_pPlatformFont(nullptr) {}

SGL_Font_iOS::~SGL_Font_iOS() {
    if (m_pPlatformFont) SGL_DestroyFont(m_pPlatformFont);
}

void SGL_Font_iOS::Retain() { SGL_Font::Retain(); }
void SGL_Font_iOS::Release() { SGL_Font::Release(); }

// A null or empty face name asks for the system font. The face name is copied into m_FaceName,
// with an empty string when the platform gives none.
SGL_Font_iOS* SGL_Font_iOS::Create(const char* faceName, int32_t size) {
    if (size < 1) return nullptr;
    auto* font = new SGL_Font_iOS();
    if (faceName == nullptr || faceName[0] == 0)
        font->m_pPlatformFont = SGL_CreateSystemFont(size);
    else
        font->m_pPlatformFont = SGL_CreateFontWithFaceName(faceName, size);
    if (font->m_pPlatformFont == nullptr) {
        delete font;
        return nullptr;
    }
    font->m_nSize = size;
    char* name = SGL_GetFontFaceName(font->m_pPlatformFont);
    font->m_FaceName = name ? name : "";
    std::free(name);
    return font;
}

// Makes the texture hold text as alpha: the buffer is (w + 1) rounded up by h rounded up, with
// rows of exactly W bytes. Example: 60×14 text gives a 64×16 buffer, and Create rounds 61×14 to
// the same size. Empty text gives W = 1, hence UpdatePacked.
int32_t SGL_Font_iOS::RenderToTexture(SGL_Texture* texture, const char* text, int32_t length,
                                      SGL_FontEncoding encoding) {
    if (texture == nullptr) return 0;
    int32_t w = 0, h = 0;
    SGL_GetTextSize(m_pPlatformFont, text, encoding, &w, &h);
    const uint32_t W = SGL_Util::GetGLSize(static_cast<uint32_t>(w) + 1);
    const uint32_t H = SGL_Util::GetGLSize(static_cast<uint32_t>(h));
    auto* buffer = new SGL_ImageBuffer(texture->m_pDevice);
    if (!buffer->Create(SGL::GetPixelFormat_Alpha(), static_cast<int32_t>(W), static_cast<int32_t>(H),
                        static_cast<int32_t>(W))) {
        buffer->Release();
        return 0;
    }
    SGL_RenderFontToAlphaImage(buffer->GetBuffer(), W, H, text, length, encoding, m_pPlatformFont);
    // The old GL name is deleted first, so the texture holds only the new text, or nothing when a
    // step fails.
    texture->Destroy();
    int32_t ok = texture->Create(GL_ALPHA, GL_UNSIGNED_BYTE, static_cast<uint32_t>(w) + 1, static_cast<uint32_t>(h),
                                 0, nullptr);
    if (ok) ok = UpdatePacked(texture, W, H, buffer->GetBuffer());
    buffer->Release();
    return ok;
}

// As RenderToTexture, but the text is laid out within width, and the buffer has no extra column.
int32_t SGL_Font_iOS::RenderToTextureInRect(SGL_Texture* texture, const char* text, int32_t length, int32_t width,
                                            SGL_FontEncoding encoding, int32_t alignment, SGL_LineBreakMode mode) {
    if (texture == nullptr) return 0;
    int32_t w = 0, h = 0;
    SGL_GetTextSizeInRect(m_pPlatformFont, text, encoding, width, &w, &h, mode);
    const uint32_t W = SGL_Util::GetGLSize(static_cast<uint32_t>(w));
    const uint32_t H = SGL_Util::GetGLSize(static_cast<uint32_t>(h));
    auto* buffer = new SGL_ImageBuffer(texture->m_pDevice);
    if (!buffer->Create(SGL::GetPixelFormat_Alpha(), static_cast<int32_t>(W), static_cast<int32_t>(H),
                        static_cast<int32_t>(W))) {
        buffer->Release();
        return 0;
    }
    SGL_RenderFontToAlphaImageInRect(buffer->GetBuffer(), W, H, text, length, w, encoding, m_pPlatformFont, alignment,
                                     mode);
    texture->Destroy();
    int32_t ok = texture->Create(GL_ALPHA, GL_UNSIGNED_BYTE, static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0,
                                 nullptr);
    if (ok) ok = UpdatePacked(texture, W, H, buffer->GetBuffer());
    buffer->Release();
    return ok;
}

SGL_Texture_Text* SGL_Font_iOS::CreateTextTexture(SGL_Device* device) { return new SGL_Texture_Text(device, this); }

// Each measuring call asks for both sizes and returns one.
int32_t SGL_Font_iOS::GetStringWidth(const char* text, SGL_FontEncoding encoding) {
    int32_t w = 0, h = 0;
    SGL_GetTextSize(m_pPlatformFont, text, encoding, &w, &h);
    return w;
}

int32_t SGL_Font_iOS::GetStringHeight(const char* text, SGL_FontEncoding encoding) {
    int32_t w = 0, h = 0;
    SGL_GetTextSize(m_pPlatformFont, text, encoding, &w, &h);
    return h;
}

int32_t SGL_Font_iOS::GetStringWidthInRect(const char* text, int32_t width, SGL_FontEncoding encoding,
                                           SGL_LineBreakMode mode) {
    int32_t w = 0, h = 0;
    SGL_GetTextSizeInRect(m_pPlatformFont, text, encoding, width, &w, &h, mode);
    return w;
}

int32_t SGL_Font_iOS::GetStringHeightInRect(const char* text, int32_t width, SGL_FontEncoding encoding,
                                            SGL_LineBreakMode mode) {
    int32_t w = 0, h = 0;
    SGL_GetTextSizeInRect(m_pPlatformFont, text, encoding, width, &w, &h, mode);
    return h;
}

// ---- Text textures ----

SGL_Texture_Text::SGL_Texture_Text(SGL_Device* device, SGL_Font* font) : SGL_Texture(device), m_pFont(font) {}

// The text is kept even without a font; the third argument is not used, and -1 is passed as the
// length.
int32_t SGL_Texture_Text::SetTextInRect(const char* text, int32_t width, int32_t, SGL_FontEncoding encoding,
                                        int32_t alignment, SGL_LineBreakMode mode) {
    m_Text = text ? text : "";
    if (m_pFont == nullptr) return 0;
    return m_pFont->RenderToTextureInRect(this, text, -1, width, encoding, alignment, mode);
}

// Builds a glyph atlas for codes 0 to 127: 8 rows of 16, each glyph its own width apart with
// 1-pixel gaps, and stores each glyph's 16.16 corners. A failed Create or buffer returns with the
// sizes measured but no texture.
SGL_Texture_AsciiTable::SGL_Texture_AsciiTable(SGL_Device* device, SGL_Font* font)
    : SGL_Texture_Text(device, font), m_GlyphCoords{}, m_GlyphWidths{}, m_GlyphHeights{} {
    auto* platform = dynamic_cast<SGL_Font_iOS*>(font);
    host::TextFont* pf = platform ? platform->m_pPlatformFont : nullptr;
    char one[2] = {0, 0};
    for (int c = 0; c < 128; ++c) {
        one[0] = static_cast<char>(c);
        SGL_GetTextSize(pf, one, SGL_FONT_ENCODING_UTF8, &m_GlyphWidths[c], &m_GlyphHeights[c]);
    }
    int32_t atlasWidth = 0, cellHeight = 0;
    for (int r = 0; r < 8; ++r) {
        // 16 glyphs starting at x = 1 and each stepping one pixel past its glyph need 17 columns
        // of gap.
        int32_t rowWidth = 17;
        for (int col = 0; col < 16; ++col) rowWidth += m_GlyphWidths[r * 16 + col];
        atlasWidth = std::max(atlasWidth, rowWidth);
    }
    for (int c = 0; c < 128; ++c) cellHeight = std::max(cellHeight, m_GlyphHeights[c]);
    const uint32_t TW = SGL_Util::GetGLSize(static_cast<uint32_t>(atlasWidth));
    const uint32_t TH = SGL_Util::GetGLSize(static_cast<uint32_t>(8 * cellHeight + 9));
    if (!Create(GL_ALPHA, GL_UNSIGNED_BYTE, TW, TH, 0, nullptr)) return;
    auto* buffer = new SGL_ImageBuffer(device);
    if (!buffer->Create(SGL::GetPixelFormat_Alpha(), static_cast<int32_t>(TW), static_cast<int32_t>(TH),
                        static_cast<int32_t>(TW))) {
        buffer->Release();
        return;
    }
    const int32_t tw = static_cast<int32_t>(TW), th = static_cast<int32_t>(TH);
    int32_t y = 1;
    for (int r = 0; r < 8; ++r) {
        int32_t x = 1;
        for (int col = 0; col < 16; ++col) {
            const int c = r * 16 + col;
            one[0] = static_cast<char>(c);
            SGL_RenderFontToAlphaImageInRectEx(buffer->GetBuffer(), TW, TH, static_cast<uint32_t>(x),
                                               static_cast<uint32_t>(y), one, -1, m_GlyphWidths[c],
                                               SGL_FONT_ENCODING_UTF8, pf, 0, SGL_LINEBREAK_WORD);
            // 16.16 fractions of the atlas size. t is measured from the far edge: th 128 with y 1
            // gives tA = (126 << 16) / 128 = 64512.
            const int32_t s0 = Fixed(x) / tw;
            const int32_t s1 = Fixed(x + m_GlyphWidths[c]) / tw;
            const int32_t tA = Fixed(th - 1 - y) / th;
            const int32_t tB = Fixed(th - 1 - y - m_GlyphHeights[c]) / th;
            // The corners go round the cell, (s0,tA), (s0,tB), (s1,tB), (s1,tA), not in the strip
            // order that DrawQuad uses.
            const int32_t coords[8] = {s0, tA, s0, tB, s1, tB, s1, tA};
            std::copy(coords, coords + 8, m_GlyphCoords[c]);
            x += m_GlyphWidths[c] + 1;
        }
        y += cellHeight;
    }
    // Rows are TW bytes and TW can be 1 or 2, so byte alignment is set as in UpdatePacked; the
    // sizes match because Create set the texture to TW×TH.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    UpdateFromImageBuffer(buffer);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    buffer->Release();
}

// ---- PNG decoding ----

int32_t DecodePNG1(SGL_DecodedImage* image, const uint8_t* data, int32_t size) {
    // The record is cleared first, so a failure leaves zero sizes and null pixels. On success the
    // decoder's pixel buffer passes to the caller, who frees it with std::free.
    if (image == nullptr) return 0;
    *image = SGL_DecodedImage{};
    PNG_DecodedPixels png{};
    if (!PNG_DecodeMemory(&png, data, size)) return 0;
    image->width = png.width;
    image->height = png.height;
    image->bitsPerPixel = png.bitsPerPixel;
    image->pixels = png.pixels;
    return 1;
}
