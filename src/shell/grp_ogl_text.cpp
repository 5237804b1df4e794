/*
 * Sets strings in the system font and draws them as textured quads through the fixed-point GL
 * wrapper. __utilDrawString turns the text into UTF-8 with TextOf, then calls drawText again and
 * again: each call cuts the next part narrower than the canvas and paints it into the shared 512 x
 * 128 bitmap, and the caller copies that part's rows into the letter buffer as one band.
 * drawTexture then uploads the letter buffer as an alpha texture and draws one strip per band,
 * using the context's colour, blend, clip, rotation and scale. __fontCreate must run first,
 * because drawing stops while the letter buffer is null; RZ_grpOglTextReset undoes it.
 */
#include "shell/grp_ogl_text.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "shell/grp_ogl.h"
#include "shell/grp_ogl_pact.h"

void* g_letterDataID;
void* g_contextBuffer;
host::TextBitmap g_cgContext;
int64_t g_fontSize = 12;
int64_t TEXT_MAX_WIDTH_CANVAS;
void* __imgFont;

namespace {

constexpr int kBufferSize = 65536;
constexpr int kCanvasWidth = 512;
constexpr int kCanvasHeight = 128;
// At most this many bands of one string are drawn; __utilDrawString stops there even when the
// cursor has not reached the end.
constexpr int kMostChunks = 8;

// The system font of the size last asked for, kept between calls.
host::TextFont* g_font = nullptr;
// The size the cached font was made at; it is 0 while no font is held, so the next positive size
// always makes one.
int64_t g_fontOfSize = 0;

// Answers the cached font when the size matches; otherwise it releases that font and asks the host
// for a new one. A size of 0 or below answers null and leaves the cache untouched, and a failed
// creation leaves nothing cached, so the next call tries again.
host::TextFont* FontOfSize(int64_t size) {
    if (size <= 0) return nullptr;
    if (g_font != nullptr && g_fontOfSize == size) return g_font;
    host::text_font_release(g_font);
    g_font = host::text_font_system(static_cast<float>(size));
    g_fontOfSize = g_font ? size : 0;
    return g_font;
}

// The text's bytes as UTF-8; false for text the calls reject.
bool TextOf(const char* text, RZ_Int length, int32_t encoding, std::string* utf8) {
    // With an explicit length, a zero byte inside that length rejects the text instead of
    // shortening it. EUC-KR goes through the host converter, UTF-8 only has to be valid, and any
    // other encoding yields false.
    if (text == nullptr || length == 0 || length < -1) return false;
    const size_t n = length == -1 ? std::strlen(text) : static_cast<size_t>(length);
    if (length != -1 && strnlen(text, n) < n) return false;  // shorter than the length
    const std::string bytes(text, n);
    if (encoding == GRP_TEXT_EUCKR) return host::text_from_euckr(bytes.c_str(), utf8);
    if (encoding == GRP_TEXT_UTF8) {
        if (!host::text_utf8_valid(bytes.c_str())) return false;
        *utf8 = bytes;
        return true;
    }
    return false;
}

int32_t Width(const host::TextFont* font, const std::string& utf8) {
    return static_cast<int32_t>(host::text_measure_line(font, utf8).width);
}

// Byte offsets of the character boundaries of utf8 from start on, the end included.
std::vector<size_t> Boundaries(const std::string& utf8, size_t start) {
    // A byte starts a character unless it is a continuation byte (10xxxxxx). The scan begins one
    // byte after start, so every entry ends at least one character: for "aé" (61 C3 A9) from 0 the
    // result is {1, 3}.
    std::vector<size_t> out;
    for (size_t i = start + 1; i <= utf8.size(); ++i)
        if (i == utf8.size() || (static_cast<uint8_t>(utf8[i]) & 0xC0) != 0x80) out.push_back(i);
    return out;
}

// Uses the installed pixel-to-RGB hook when there is one, and the back end's own conversion
// otherwise.
void SetColourOf(const RZ_GrpOglContext* c) {
    RZ_Int r = 0, g = 0, b = 0;
    if (__RZ_grpGetRGBFromPixel)
        RZ_grpGetRGBFromPixel(c->fgPixel, &r, &g, &b);
    else
        OglBackEnd::grpGetRGBFromPixel(c->fgPixel, &r, &g, &b);
    // Each 8-bit component becomes 16.16: 255 maps to 0xFFFF and any other value to v * 256, so
    // 128 gives 0x8000. The context's alpha is scaled by 256 without that special case.
    auto component = [](RZ_Int v) -> GLfixed { return v == 255 ? 0xFFFF : static_cast<GLfixed>(v * 256); };
    pactColor4x(component(r), component(g), component(b), static_cast<GLfixed>(c->alpha) * 256);
}

// Clamps to what 16 integer bits hold, then shifts: 5 becomes 0x50000, and 40000 is first cut to
// 32767. The shift goes through uint32_t so that negative values keep their bit pattern.
GLfixed Fixed(int64_t v) {
    if (v > 32767) v = 32767;
    if (v < -32768) v = -32768;
    return static_cast<GLfixed>(static_cast<uint32_t>(v) << 16);
}

}  // namespace

void __fontCreate(void*) {
    // Each buffer is allocated only while it is null; later calls just clear it, so the addresses
    // stay the same.
    if (g_letterDataID == nullptr) g_letterDataID = __getPoint(__Alloc(kBufferSize));
    if (g_contextBuffer == nullptr) g_contextBuffer = __getPoint(__Alloc(kBufferSize));
    if (g_letterDataID) std::memset(g_letterDataID, 0, kBufferSize);
    if (g_contextBuffer) std::memset(g_contextBuffer, 0, kBufferSize);
    // 512 x 128 one-byte pixels is exactly the 65,536-byte buffer. Without a buffer the bitmap
    // stays empty, and drawText then draws nothing.
    g_cgContext = host::TextBitmap{};
    if (g_contextBuffer) {
        g_cgContext.data = static_cast<uint8_t*>(g_contextBuffer);
        g_cgContext.width = kCanvasWidth;
        g_cgContext.height = kCanvasHeight;
        g_cgContext.bytes_per_row = kCanvasWidth;
    }
    __imgFont = g_cgContext.data;
    g_fontSize = 12;
}

int32_t drawText(const std::string& utf8, int64_t fontSize, void*, int64_t* cursor) {
    if (cursor == nullptr) return 0;
    // A negative cursor, or one at or past the end, means nothing is left; the -1 it leaves ends
    // the caller's loop.
    if (*cursor < 0 || static_cast<size_t>(*cursor) >= utf8.size()) {
        *cursor = -1;
        return 0;
    }
    const host::TextFont* font = FontOfSize(fontSize);
    // A missing font or canvas also ends the string, so the caller gets width 0 and stops.
    if (font == nullptr || g_cgContext.data == nullptr) {
        *cursor = -1;
        return 0;
    }
    const size_t start = static_cast<size_t>(*cursor);
    const std::vector<size_t> ends = Boundaries(utf8, start);
    // The longest part narrower than the canvas, by halving; at least one character.
    size_t lo = 0, hi = ends.size() - 1;
    // mid rounds up, so lo = mid always moves forward and the loop ends. lo stays at 0 (the first
    // character) when even that is too wide, so every call advances the cursor.
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (Width(font, utf8.substr(start, ends[mid] - start)) < kCanvasWidth)
            lo = mid;
        else
            hi = mid - 1;
    }
    const std::string part = utf8.substr(start, ends[lo] - start);
    // The whole canvas is cleared before each part, so an earlier part leaves no pixels behind.
    std::memset(g_cgContext.data, 0, kBufferSize);
    host::text_draw_at_point(font, part, g_cgContext, 0, 0);
    *cursor = ends[lo] >= utf8.size() ? -1 : static_cast<int64_t>(ends[lo]);
    // This is the part's measured width. It can reach 512 or more when a single character is that
    // wide; the caller then caps it to its row width.
    return Width(font, part);
}

void drawTexture(const GLfixed* texCoords, const GLfixed* vertices, int32_t count, int32_t width, int32_t height,
                 RZ_Handle ctx) {
    const RZ_GrpOglContext* c = reinterpret_cast<const RZ_GrpOglContext*>(ctx);
    // Fewer than four vertices make no quad, so nothing is drawn.
    if (c == nullptr || texCoords == nullptr || vertices == nullptr || count < 4) return;
    // The push lets pactPopAttrib at the end undo the enables, blend and colour set here; the
    // texture binding is not restored by the pop.
    pactPushAttrib();
    GLuint name = 0;
    // A fresh texture is made on each call and deleted at the end; it holds the letter buffer as
    // one byte of alpha per pixel.
    pactGenTextures(1, &name);
    pactBindTexture(GL_TEXTURE_2D, name);
    pactTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, g_letterDataID);
    pactTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    pactTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    pactEnable(GL_BLEND);
    // Mode 2 is the default; the switch below overrides it only for blend modes 1 and 2, and other
    // modes keep it.
    pactModeBlend(2);
    pactEnable(GL_TEXTURE_2D);
    pactEnableClientState(GL_TEXTURE_COORD_ARRAY);
    __utilSetClipping(c);
    pactEnable(GL_CULL_FACE);
    // 255 is opaque, so the wrapper's alpha capability is on only below it.
    if (c->alpha <= 254)
        pactEnable(PACT_ALPHA_CAPABILITY);
    else
        pactDisable(PACT_ALPHA_CAPABILITY);
    SetColourOf(c);
    pactSetShader(1);

    pactPushMatrix();
    const int64_t ax = static_cast<int64_t>(c->pivot[0]) + c->offset[0];
    const int64_t ay = static_cast<int64_t>(c->pivot[1]) + c->offset[1];
    // Rotation and scale both act about the pivot plus offset: translate there, transform, then
    // translate back. The rotation value is taken as whole degrees about z, shifted into 16.16.
    if (c->rotation != 0) {
        pactTranslatex(Fixed(ax), Fixed(ay), 0);
        pactRotatex(static_cast<GLfixed>(static_cast<uint32_t>(c->rotation) << 16), 0, 0, 0x10000);
        pactTranslatex(-Fixed(ax), -Fixed(ay), 0);
    }
    if (c->scalePercent[0] != 100 || c->scalePercent[1] != 100) {
        // Mirroring exactly one axis reverses the triangles' winding, so culling is switched off
        // or the mirrored text would be culled away.
        if ((c->scalePercent[0] < 0) != (c->scalePercent[1] < 0)) pactDisable(GL_CULL_FACE);
        pactTranslatex(Fixed(ax), Fixed(ay), 0);
        // Percent to 16.16: 150 gives 98304 and -100 gives -65536.
        pactScalex(static_cast<GLfixed>(static_cast<int64_t>(c->scalePercent[0]) * 65536 / 100),
                   static_cast<GLfixed>(static_cast<int64_t>(c->scalePercent[1]) * 65536 / 100), 0x10000);
        pactTranslatex(-Fixed(ax), -Fixed(ay), 0);
    }
    pactEnable(GL_BLEND);
    switch (c->blendMode) {
    case 0: pactModeBlend(2); break;
    case 1: pactBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    case 2: pactBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE); break;
    default: break;
    }
    // Each chunk is its own strip, so that no triangle joins one line to the next.
    for (int32_t first = 0; first + 4 <= count; first += 4) {
        // Two values per vertex, so vertex first starts at element first * 2 in both arrays.
        pactTexCoordPointer(2, GL_FIXED, 0, texCoords + first * 2);
        pactVertexPointer(2, GL_FIXED, 0, vertices + first * 2);
        pactDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    // The matrix is popped before the attributes. The shader then goes back to mode 0 and the clip
    // is reset, so the next drawing starts from the state pushed above.
    pactPopMatrix();
    pactDisableClientState(GL_TEXTURE_COORD_ARRAY);
    pactDeleteTextures(1, &name);
    pactPopAttrib();
    pactSetShader(0);
    __utilResetClipping(c);
}

void __utilDrawString(RZ_Handle, RZ_Int x, RZ_Int y, const char* text, RZ_Int length, RZ_Handle ctx,
                      int32_t encoding) {
    const RZ_GrpOglContext* c = reinterpret_cast<const RZ_GrpOglContext*>(ctx);
    // Drawing needs the letter buffer that __fontCreate makes.
    if (c == nullptr || g_letterDataID == nullptr) return;
    std::string utf8;
    if (!TextOf(text, length, encoding, &utf8)) return;
    const host::TextFont* font = FontOfSize(g_fontSize);
    if (font == nullptr) return;
    const host::TextSize size = host::text_measure_line(font, utf8);
    int64_t h = static_cast<int64_t>(std::ceil(size.height));
    // A band is one line high and at most the canvas height; a line measured below one pixel draws
    // nothing.
    if (h > kCanvasHeight) h = kCanvasHeight;
    if (h < 1) return;
    // Texture rows of at least four bytes, as GL unpacks them.
    int64_t W = __utilGetGLSize(static_cast<int64_t>(std::ceil(size.width)));
    if (W > kCanvasWidth) W = kCanvasWidth;
    if (W < 4) W = 4;
    // The context's offset moves the whole string.
    const int64_t X = x + c->offset[0], Y = y + c->offset[1];

    uint8_t* letters = static_cast<uint8_t*>(g_letterDataID);
    std::memset(letters, 0, kBufferSize);
    int64_t cursor = 0;
    int64_t widths[kMostChunks];
    int32_t chunks = 0;
    // Bands are stacked as h rows of W bytes each, for as long as one more full band fits in
    // 65,536 bytes. With W 512 and h 20, six bands fit (61,440 bytes) and a seventh would need
    // 71,680.
    while ((chunks + 1) * W * h <= kBufferSize && chunks < kMostChunks) {
        const int32_t width = drawText(utf8, g_fontSize, nullptr, &cursor);
        if (width == 0) break;
        // Rows are read starting from the canvas's last memory row, so a band's rows run in the
        // reverse order of the canvas's memory. Only the first W bytes of each row are taken.
        for (int64_t row = 0; row < h; ++row)
            std::memcpy(letters + (chunks * h + row) * W,
                        g_cgContext.data + (kCanvasHeight - 1 - row) * kCanvasWidth, static_cast<size_t>(W));
        // A part wider than the texture row is drawn only W pixels wide.
        widths[chunks++] = width < W ? width : W;
        if (cursor == -1) break;
    }
    if (chunks == 0) return;
    const int64_t H = __utilGetGLSize(chunks * h);
    GLfixed tc[kMostChunks * 8], v[kMostChunks * 8];
    for (int32_t i = 0; i < chunks; ++i) {
        // Texture coordinates are 16.16 fractions of the W x H texture: with W 256, a 200-pixel
        // band gives s1 = 51200; with h 20 and H 64, band 1 spans t from 20480 to 40960. On
        // screen, band i is placed i lines below the first.
        const GLfixed s1 = static_cast<GLfixed>(widths[i] * 65536 / W);
        const GLfixed t0 = static_cast<GLfixed>(i * h * 65536 / H), t1 = static_cast<GLfixed>((i + 1) * h * 65536 / H);
        const GLfixed l = Fixed(X), r = Fixed(X + widths[i]), top = Fixed(Y + i * h), bottom = Fixed(Y + (i + 1) * h);
        // The corner order left-top, left-bottom, right-top, right-bottom makes each quad one
        // triangle strip.
        const GLfixed q[8] = {0, t0, 0, t1, s1, t0, s1, t1};
        const GLfixed p[8] = {l, top, l, bottom, r, top, r, bottom};
        std::memcpy(tc + i * 8, q, sizeof q);
        std::memcpy(v + i * 8, p, sizeof p);
    }
    // drawTexture uploads the letter buffer itself, reading it through g_letterDataID.
    drawTexture(tc, v, chunks * 4, static_cast<int32_t>(W), static_cast<int32_t>(H), ctx);
}

RZ_Int __utilGetStringWidth(RZ_Handle font, const char* text, RZ_Int length, int32_t encoding) {
    std::string utf8;
    if (!TextOf(text, length, encoding, &utf8)) return 0;
    // Handles 1, 2 and 3 name fixed sizes; a handle with any of bits 8 to 15 set carries its size
    // in its other bits, so 0x010C measures at 12. Any other handle measures at 18.
    int64_t size = 18;
    if (font == 1)
        size = 18;
    else if (font == 2)
        size = 12;
    else if (font == 3)
        size = 24;
    else if (font & 0xFF00)
        size = font & ~static_cast<RZ_Handle>(0xFF00);
    if (size > 255) return 0;  // bits above 15 name no font
    const host::TextFont* f = FontOfSize(size);
    if (f == nullptr) return 0;
    const int64_t width = Width(f, utf8);
    // The width is capped at TEXT_MAX_WIDTH_CANVAS.
    return width < TEXT_MAX_WIDTH_CANVAS ? width : TEXT_MAX_WIDTH_CANVAS;
}

// Releases the cached font and both buffers and puts every global back to its starting value, so a
// later __fontCreate allocates afresh.
void RZ_grpOglTextReset() {
    host::text_font_release(g_font);
    g_font = nullptr;
    g_fontOfSize = 0;
    if (g_letterDataID) __Free(g_letterDataID);
    if (g_contextBuffer) __Free(g_contextBuffer);
    g_letterDataID = g_contextBuffer = nullptr;
    g_cgContext = host::TextBitmap{};
    __imgFont = nullptr;
    g_fontSize = 12;
    TEXT_MAX_WIDTH_CANVAS = 0;
}
