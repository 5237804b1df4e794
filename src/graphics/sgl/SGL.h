// The engine's object-oriented 2D library over OpenGL ES 1.1: pixel formats, reference-counted
// drawables and surfaces, CPU pixel buffers, GL textures, images, the screen surface, drawing
// contexts, bundle resources and the PNG decoder; the device, fonts and text textures.
// GL values are 16.16 fixed point; sizes inside the library are device pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace host {
class TextFont;
}

class SGL_Context;
class SGL_Device;
class SGL_Font;
class SGL_Surface;
class SGL_Texture;
class SGL_Texture_AsciiTable;
class SGL_Texture_Text;
struct SGL_DeviceRecord_iPhone_GL11;

// Kinds of device SGL::CreateDevice makes; 0 is the OpenGL ES 1.1 device on the GL view.
enum SGL_Devices : int32_t { SGL_DEVICE_IOS_GL11 = 0 };
// Text encodings: UTF-8 or EUC-KR; any other value measures 0 x 0 and draws nothing.
enum SGL_FontEncoding : int32_t { SGL_FONT_ENCODING_UTF8 = 0, SGL_FONT_ENCODING_EUCKR = 1 };
// Line breaking of wrapped text: at word boundaries or at any character.
enum SGL_LineBreakMode : int32_t { SGL_LINEBREAK_WORD = 0, SGL_LINEBREAK_CHARACTER = 1 };
// Line alignment codes of the in-rectangle text operations (any other value is left).
enum { SGL_ALIGN_RIGHT = 1, SGL_ALIGN_CENTER = 4 };

// A pixel layout: how 8-bit channels pack into a pixel.
class SGL_PixelFormat {
public:
    uint8_t bitsPerPixel;
    uint8_t bytesPerPixel;
    uint8_t redLoss, greenLoss, blueLoss, alphaLoss;      // low bits dropped from each channel
    uint8_t redShift, greenShift, blueShift, alphaShift;  // bit position of each channel
    uint32_t redMask, greenMask, blueMask, alphaMask;

    // Packs the four channels into a pixel.
    virtual uint32_t GetPixelFromRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Unpacks a pixel (low bits are not replicated); null outputs are skipped.
    virtual void GetRGBAFromPixel(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a);
};

// The library's factory: fills the pixel formats and makes the device.
class SGL {
public:
    static SGL_PixelFormat* s_pPixelFormat_R5G6B5;  // 16-bit R5G6B5
    static SGL_PixelFormat* s_pPixelFormat_Alpha;   // 8-bit alpha

    // Fills the two pixel formats.
    SGL();
    // A device of the kind on the platform view with the GL colour format; null on failure.
    SGL_Device* CreateDevice(SGL_Devices kind, void* view, uint32_t colorFormat);
    static SGL_PixelFormat* GetPixelFormat_R5G6B5();
    static SGL_PixelFormat* GetPixelFormat_Alpha();
};

class SGL_Util {
public:
    // The smallest power of two not below n (1 for 0).
    static uint32_t GetGLSize(uint32_t n);
};

// Bytes of a bundle file held in memory; the resource owns them.
class SGL_Resource {
public:
    SGL_Resource(uint8_t* data, uint32_t size);
    virtual ~SGL_Resource();
    SGL_Resource(const SGL_Resource&) = delete;
    SGL_Resource& operator=(const SGL_Resource&) = delete;

    // The bundle file's bytes; null for a missing or empty file or without memory.
    static SGL_Resource* FromBundle(const char* name);
    const uint8_t* GetData() const { return m_pData; }
    uint32_t GetSize() const { return m_nSize; }

    uint8_t* m_pData;
    uint32_t m_nSize;
};

// Anything that can be drawn; starts with one reference.
class SGL_Drawable {
public:
    explicit SGL_Drawable(SGL_Device* device);
    virtual ~SGL_Drawable();
    SGL_Drawable(const SGL_Drawable&) = delete;
    SGL_Drawable& operator=(const SGL_Drawable&) = delete;
    // Drops a reference; the object deletes itself at 0.
    virtual void Release();

    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    SGL_Device* GetDevice() const { return m_pDevice; }

    int32_t m_nRefCount;
    int32_t m_nWidth;
    int32_t m_nHeight;
    SGL_Device* m_pDevice;
};

// Anything that can be drawn on; starts with one reference.
class SGL_Surface {
public:
    explicit SGL_Surface(SGL_Device* device);
    virtual ~SGL_Surface();
    SGL_Surface(const SGL_Surface&) = delete;
    SGL_Surface& operator=(const SGL_Surface&) = delete;
    // Drops a reference; the object deletes itself at 0.
    virtual void Release();
    virtual int32_t Clear() = 0;
    virtual int32_t Draw(SGL_Drawable* drawable, int32_t x, int32_t y, SGL_Context* context) = 0;

    int32_t m_nRefCount;
    int32_t m_nWidth;
    int32_t m_nHeight;
    SGL_Device* m_pDevice;
};

// A CPU pixel buffer: rows top first, bytes-per-line apart.
class SGL_ImageBuffer : public SGL_Surface {
public:
    explicit SGL_ImageBuffer(SGL_Device* device);
    ~SGL_ImageBuffer() override;
    void Release() override;
    // Nothing is drawn on a pixel buffer through the library: both return 0.
    int32_t Clear() override;
    int32_t Draw(SGL_Drawable* drawable, int32_t x, int32_t y, SGL_Context* context) override;
    // Frees the pixels.
    virtual void Destroy();
    virtual uint8_t* GetBuffer();
    virtual int32_t GetWidth();
    virtual int32_t GetHeight();
    virtual int32_t GetBPL();
    virtual SGL_PixelFormat* GetPixelFormat();

    // Allocates cleared pixels; bytesPerLine 0 means width x bytes per pixel rounded up to 4.
    // 1, or 0 for a null format, a size below 1 or no memory.
    int32_t Create(SGL_PixelFormat* format, int32_t width, int32_t height, int32_t bytesPerLine);

    SGL_PixelFormat m_PixelFormat;
    uint8_t* m_pPixels;
    int32_t m_nBytesPerPixel;
    int32_t m_nBytesPerLine;
};

// A GL texture whose picture occupies the top-left corner of a power-of-two GL texture.
class SGL_Texture : public SGL_Drawable {
public:
    explicit SGL_Texture(SGL_Device* device);
    ~SGL_Texture() override;
    void Release() override;

    // Makes the power-of-two GL texture for a width x height picture, optionally filled.
    // 1; 0 when no GL texture can be made (no GL context).
    int32_t Create(uint32_t format, uint32_t type, uint32_t width, uint32_t height, uint8_t flag,
                   const void* pixels);
    // Replaces a rectangle of the GL texture; 0 without a GL texture or pixels.
    int32_t Update(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const void* pixels);
    // Deletes the GL texture; state 4.
    int32_t Destroy();
    // A new RGB565 texture with the buffer's pixels (16-bit buffers only); null on failure.
    static SGL_Texture* FromImageBuffer(SGL_ImageBuffer* buffer);
    // Uploads the buffer's pixels; 0 when its size differs from the texture's.
    int32_t UpdateFromImageBuffer(SGL_ImageBuffer* buffer);
    // A new texture from a PNG resource (8-bit RGBA, or palette with transparency); null
    // for anything else.
    static SGL_Texture* FromResource(SGL_Device* device, SGL_Resource* resource);

    uint32_t GetName() const { return m_nNames[0]; }
    uint32_t GetFormat() const { return m_nFormat; }
    uint32_t GetType() const { return m_nType; }
    uint32_t GetGLWidth() const { return m_nGLWidth; }
    uint32_t GetGLHeight() const { return m_nGLHeight; }
    int32_t GetRight() const { return m_nRight; }
    int32_t GetBottom() const { return m_nBottom; }
    int32_t GetState() const { return m_nState; }

    int32_t m_nRight;      // 16.16: texture coordinate of the picture's right edge
    int32_t m_nBottom;     // 16.16: texture coordinate of the picture's bottom edge
    uint32_t m_nGLWidth;   // power-of-two size of the GL texture
    uint32_t m_nGLHeight;
    uint32_t m_nNames[4];  // GL texture names; only the first is used
    uint32_t m_nFormat;    // GL_RGBA, GL_RGB or GL_ALPHA
    uint32_t m_nType;      // GL_UNSIGNED_BYTE or GL_UNSIGNED_SHORT_5_6_5
    int32_t m_nState;      // 0 with a GL texture, 4 without
    uint64_t m_nVersion;   // new with every change of the GL texture's pixels, unique across textures
};

// A pixel buffer with the texture that shows it.
class SGL_Image : public SGL_Drawable {
public:
    explicit SGL_Image(SGL_Device* device);
    ~SGL_Image() override;
    void Release() override;
    // Makes the pixel buffer through the device; 0 on failure.
    int32_t Create(SGL_PixelFormat* format, int32_t width, int32_t height);
    // Takes the buffer (which the image then owns); 0 for null.
    int32_t CreateFromImageBuffer(SGL_ImageBuffer* buffer);
    // Makes the texture once; 1 when made now, 0 when it existed or could not be made.
    int32_t EnableTextureMapping();
    // Uploads the buffer into the texture; 0 without a texture.
    int32_t UpdateTextureMapping();

    SGL_ImageBuffer* GetImageBuffer() const { return m_pImageBuffer; }
    SGL_Texture* GetTexture() const { return m_pTexture; }

    SGL_ImageBuffer* m_pImageBuffer;
    SGL_Texture* m_pTexture;
};

// Drawing state handed to draws.
class SGL_Context {
public:
    SGL_Context();
    // Alpha of every draw, 16.16.
    void SetAlpha(int32_t alpha);
    // Colour of alpha-only textures and of blend mode 5, 16.16.
    void SetColor(int32_t red, int32_t green, int32_t blue);

    int32_t m_nBlendMode;   // 1 plain, 2 additive, 3 screen, 4 multiply, 5 fill
    int32_t m_Matrix[16];   // 16.16, column-major, multiplied onto the model-view matrix
    int32_t m_nRed, m_nGreen, m_nBlue;
    int32_t m_nAlpha;
};

// The screen surface: the device's framebuffer.
class SGL_GLBuffer : public SGL_Surface {
public:
    explicit SGL_GLBuffer(SGL_Device* device);
    // Clears to dark grey; 1.
    int32_t Clear() override;
    // Draws an image or texture at (x, y); 0 for anything else or an unsupported blend.
    int32_t Draw(SGL_Drawable* drawable, int32_t x, int32_t y, SGL_Context* context) override;
    // Draws the source rectangle of an image or texture at (x, y).
    virtual int32_t Draw(SGL_Drawable* drawable, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width,
                         int32_t height, SGL_Context* context);

    uint32_t m_nFrameBuffer;
    uint32_t m_nRenderBuffer;
};

// The drawing device: its framebuffer size and scale factor, and the factories.
class SGL_Device {
public:
    SGL_Device();
    virtual bool Initialize(void* view, uint32_t colorFormat) = 0;
    virtual SGL_Surface* GetScreenSurface() = 0;
    // Gives up the platform resources; the object stays.
    virtual void Release();
    virtual SGL_Font* CreateFont(const char* faceName, int32_t size);
    virtual SGL_Texture_AsciiTable* CreateAsciiTable(SGL_Font* font);

    // A cleared pixel buffer; null for a size below 1 or on failure.
    SGL_ImageBuffer* CreateImageBuffer(SGL_PixelFormat* format, int32_t width, int32_t height);
    // An image with a cleared pixel buffer; null for a size below 1 or on failure.
    SGL_Image* CreateImage(SGL_PixelFormat* format, int32_t width, int32_t height);

    int32_t m_nWidth;        // framebuffer pixels
    int32_t m_nHeight;
    int32_t m_nScaleFactor;  // pixels per logical point

protected:
    ~SGL_Device() = default;
};

// The OpenGL ES 1.1 device on the GL view.
class SGL_Device_iOS_GL11 final : public SGL_Device {
public:
    SGL_Device_iOS_GL11();
    ~SGL_Device_iOS_GL11() = default;
    bool Initialize(void* view, uint32_t colorFormat) override;
    SGL_Surface* GetScreenSurface() override;
    void Release() override;
    SGL_Font* CreateFont(const char* faceName, int32_t size) override;
    SGL_Texture_AsciiTable* CreateAsciiTable(SGL_Font* font) override;
    // Presents the frame and makes the device's context current again; false without a GL
    // device.
    virtual bool Flush();

    SGL_DeviceRecord_iPhone_GL11* m_pRecord;
    SGL_GLBuffer* m_pScreen;
};

// A font of the platform by face name and size in pixels; reference counted.
class SGL_Font {
public:
    SGL_Font();
    virtual ~SGL_Font();
    SGL_Font(const SGL_Font&) = delete;
    SGL_Font& operator=(const SGL_Font&) = delete;
    virtual void Retain();
    virtual void Release();
    virtual int32_t RenderToTexture(SGL_Texture* texture, const char* text, int32_t length,
                                    SGL_FontEncoding encoding) = 0;
    virtual int32_t RenderToTextureInRect(SGL_Texture* texture, const char* text, int32_t length, int32_t width,
                                          SGL_FontEncoding encoding, int32_t alignment,
                                          SGL_LineBreakMode mode) = 0;
    virtual SGL_Texture_Text* CreateTextTexture(SGL_Device* device) = 0;
    virtual int32_t GetStringWidth(const char* text, SGL_FontEncoding encoding) = 0;
    virtual int32_t GetStringHeight(const char* text, SGL_FontEncoding encoding) = 0;
    virtual int32_t GetStringWidthInRect(const char* text, int32_t width, SGL_FontEncoding encoding,
                                         SGL_LineBreakMode mode) = 0;
    virtual int32_t GetStringHeightInRect(const char* text, int32_t width, SGL_FontEncoding encoding,
                                          SGL_LineBreakMode mode) = 0;

    const std::string& GetFaceName() const { return m_FaceName; }
    int32_t GetSize() const { return m_nSize; }

    std::string m_FaceName;
    int32_t m_nSize;
    int32_t m_nRefCount;
};

// A font over the platform's fonts.
class SGL_Font_iOS : public SGL_Font {
public:
    SGL_Font_iOS();
    ~SGL_Font_iOS() override;
    void Retain() override;
    void Release() override;
    // The named font (the system font for an empty name) at size; null for a size below 1
    // or a name the platform does not have.
    static SGL_Font_iOS* Create(const char* faceName, int32_t size);
    int32_t RenderToTexture(SGL_Texture* texture, const char* text, int32_t length,
                            SGL_FontEncoding encoding) override;
    int32_t RenderToTextureInRect(SGL_Texture* texture, const char* text, int32_t length, int32_t width,
                                  SGL_FontEncoding encoding, int32_t alignment, SGL_LineBreakMode mode) override;
    SGL_Texture_Text* CreateTextTexture(SGL_Device* device) override;
    int32_t GetStringWidth(const char* text, SGL_FontEncoding encoding) override;
    int32_t GetStringHeight(const char* text, SGL_FontEncoding encoding) override;
    int32_t GetStringWidthInRect(const char* text, int32_t width, SGL_FontEncoding encoding,
                                 SGL_LineBreakMode mode) override;
    int32_t GetStringHeightInRect(const char* text, int32_t width, SGL_FontEncoding encoding,
                                  SGL_LineBreakMode mode) override;

    host::TextFont* m_pPlatformFont;
};

// A texture holding one rendered text; borrows its font.
class SGL_Texture_Text : public SGL_Texture {
public:
    SGL_Texture_Text(SGL_Device* device, SGL_Font* font);
    // Renders the text wrapped to width into this texture (the second integer has no effect).
    int32_t SetTextInRect(const char* text, int32_t width, int32_t unused, SGL_FontEncoding encoding,
                          int32_t alignment, SGL_LineBreakMode mode);
    SGL_Font* GetFont() const { return m_pFont; }
    const std::string& GetText() const { return m_Text; }

    SGL_Font* m_pFont;
    std::string m_Text;
};

// A glyph atlas of the 128 ASCII codes in 8 rows of 16 cells.
class SGL_Texture_AsciiTable : public SGL_Texture_Text {
public:
    SGL_Texture_AsciiTable(SGL_Device* device, SGL_Font* font);

    int32_t m_GlyphCoords[128][8];  // 16.16 (s0, tA), (s0, tB), (s1, tB), (s1, tA) of each cell
    int32_t m_GlyphWidths[128];
    int32_t m_GlyphHeights[128];
};

// A decoded PNG: pixels row by row, top first, without padding (system allocator).
struct SGL_DecodedImage {
    uint32_t width;
    uint32_t height;
    uint16_t bitsPerPixel;  // 0, 8, 24 or 32
    uint8_t* pixels;
};

// Decodes PNG data into the record through the platform's PNG reader (PNG_DecodeMemory); 0 for a
// null record or data, a size below 1, data that reader refuses (a side over 4096 pixels, a
// chunk longer than the data left) or data libpng rejects (the record is then left without
// pixels), else 1.
int32_t DecodePNG1(SGL_DecodedImage* image, const uint8_t* data, int32_t size);
