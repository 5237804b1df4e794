/*
 * Measures and draws UTF-8 text with FreeType. Fonts are reference-counted TextFont objects that
 * share a few process-wide faces, and each font keeps its own FT_Size, so every glyph lookup or
 * render first activates that size. A string is decoded to code points, and each code point is
 * resolved once per font to a glyph in the primary, mark or fallback face and cached with its
 * advance. The advances are then cut into lines at newlines and at the width limit: measuring
 * reads the line widths, and drawing renders each glyph outline and blends its coverage into a
 * bottom-up 8-bit bitmap. One mutex guards FreeType use: public functions that open, size or
 * render take it, and the layout helpers expect the caller to hold it.
 */
#include "host/host_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace host {

namespace {

// The folder of the font files. The tests name another one in the environment variable, to see
// what a system without the fonts gets.
const char* const kFontFolder = "/usr/share/fonts/truetype";
// A non-empty value of this variable replaces kFontFolder in face_path; an empty value counts as
// unset.
const char* const kFontFolderVariable = "VELMAR_TEST_FONT_DIR";

// A font file (in the font folder) and the Debian package that installs it, opened on first use
// and kept for the rest of the run.
struct FaceFile {
    const char* name;
    const char* package;
    // Stays null after a failed open; tried keeps open_face from retrying until text_reset clears
    // it.
    FT_Face face = nullptr;
    bool tried = false;
};

std::mutex g_mutex;  // FreeType objects are used by one thread at a time
// Created by the first open_face that needs it and destroyed only by text_reset.
FT_Library g_library = nullptr;
// Faces opened through these globals are shared by every TextFont and closed only in text_reset.
FaceFile g_sans{"liberation2/LiberationSans-Regular.ttf", "fonts-liberation2"};
FaceFile g_sans_bold{"liberation2/LiberationSans-Bold.ttf", "fonts-liberation2"};
// Consulted for any character that the primary face (and, for marks, the mark face) has no glyph
// for.
FaceFile g_fallback{"wqy/wqy-microhei.ttc", "fonts-wqy-microhei"};
// The check and ballot marks, which the fallback face draws as lookalikes of other signs (its
// check mark is a radical sign): from these faces when they are there, regular or bold after the
// font's own weight.
FaceFile g_marks{"dejavu/DejaVuSans.ttf", "fonts-dejavu-core"};
// Used only by fonts built on g_sans_bold; make_font gives every other font g_marks.
FaceFile g_marks_bold{"dejavu/DejaVuSans-Bold.ttf", "fonts-dejavu-core"};
// Inclusive range; only these characters are looked up in a mark face before the fallback face.
bool is_mark(char32_t c) { return c >= 0x2713 && c <= 0x2718; }

std::string face_path(const FaceFile& file) {
    const char* folder = std::getenv(kFontFolderVariable);
    return std::string(folder != nullptr && folder[0] != '\0' ? folder : kFontFolder) + "/" + file.name;
}

// The face of the file, or null when it cannot be opened or is no scalable face.
FT_Face open_face(FaceFile& file) {
    // The first call decides for good: a failure is cached as a null face, so later calls return
    // null at once without touching the disk.
    if (!file.tried) {
        file.tried = true;
        // The library is created on demand. If that fails, tried is already set, so this file is
        // not tried again until text_reset.
        if (g_library == nullptr && FT_Init_FreeType(&g_library) != 0) {
            g_library = nullptr;
            return nullptr;
        }
        // A face with zero units per em is closed and treated as unopened, because make_font
        // divides the size by units_per_EM.
        if (FT_New_Face(g_library, face_path(file).c_str(), 0, &file.face) != 0) {
            file.face = nullptr;
        } else if (file.face->units_per_EM == 0) {
            FT_Done_Face(file.face);
            file.face = nullptr;
        }
    }
    return file.face;
}

// Face names the platform knows, with the font's own name.
struct KnownFace {
    const char* name;
    FaceFile* file;
};
// Exact, case-sensitive names, with two aliases for each of the regular and bold files; the
// matched alias becomes the font's own name.
const KnownFace kKnownFaces[] = {
    {"HelveticaNeue", &g_sans},
    {"HelveticaNeue-Bold", &g_sans_bold},
    {"LiberationSans", &g_sans},
    {"LiberationSans-Bold", &g_sans_bold},
};

// The faces a font draws from.
enum GlyphFace { kFacePrimary, kFaceFallback, kFaceMarks };

// Cached per font and per code point; face says which of the three faces index belongs to.
struct Glyph {
    int face = kFacePrimary;
    bool control = false;   // drawn as nothing, no advance
    // 0 when no face has the character; FreeType then loads the face's missing-glyph shape.
    FT_UInt index = 0;
    // In pixels, unhinted: linearHoriAdvance is 16.16 fixed point, so 655360 becomes 10.
    float advance = 0;
};

// C0 controls, DEL and C1 controls. Newline is among them, so it gets no advance.
bool is_control(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }
// Only these count as space for wrapping and trimming; any other blank, such as U+00A0, counts as
// ink.
bool is_space(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
// Ideographic scripts allow a line break between any two characters.
bool is_ideographic(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3001 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

}  // namespace

class TextFont {
public:
    int refs = 1;
    std::string name;
    float size = 0;
    FT_Face primary = nullptr;
    // This font's own size on the shared primary face, made active before any primary-face call;
    // the fallback and mark sizes are created lazily on the shared faces.
    FT_Size primary_size = nullptr;
    FT_Size fallback_size = nullptr;
    // Lets sized_face try each secondary size once per font, whether or not that attempt succeeds.
    bool fallback_tried = false;
    FaceFile* marks_file = &g_marks;
    FT_Size marks_size = nullptr;
    bool marks_tried = false;
    // Set once in make_font by scaling the face's design units to size; descender keeps FreeType's
    // sign, negative below the baseline.
    float ascender = 0;
    float descender = 0;
    float line_height = 0;
    std::unordered_map<char32_t, Glyph> glyphs;

    // Frees only the sizes, because the faces are shared and stay open. Deletion happens under
    // g_mutex, both in text_font_release and in make_font's failure paths.
    ~TextFont() {
        if (fallback_size) FT_Done_Size(fallback_size);
        if (marks_size) FT_Done_Size(marks_size);
        if (primary_size) FT_Done_Size(primary_size);
    }

    // The faces are shared by all fonts; every use activates this font's size first.
    bool activate(int which) {
        // Any other value of which selects the primary size.
        FT_Size s = which == kFaceFallback ? fallback_size : which == kFaceMarks ? marks_size : primary_size;
        // False when that size was never created, for instance because the fallback face could not
        // be opened.
        return s != nullptr && FT_Activate_Size(s) == 0;
    }

    FT_Face face_of(int which) const {
        // Reads the shared fallback and mark faces without opening them, so sized_face must
        // already have succeeded for those faces.
        return which == kFaceFallback ? g_fallback.face : which == kFaceMarks ? marks_file->face : primary;
    }

    // The face of the file at this font's size, opened on first use (null when it cannot be).
    FT_Face sized_face(FaceFile& file, FT_Size* out, bool* tried) {
        // Attempted once per font; later calls only report whether that attempt produced a size.
        if (!*tried) {
            *tried = true;
            FT_Face f = open_face(file);
            if (f && FT_New_Size(f, out) == 0) {
                // Character size in 26.6 units at 72 dpi, so one point equals one pixel (size 17
                // gives 1088). The new size must be active first, so that FT_Set_Char_Size sets
                // this font's object and not another font's.
                if (FT_Activate_Size(*out) != 0 || FT_Set_Char_Size(f, 0, std::lround(size * 64), 72, 72) != 0) {
                    FT_Done_Size(*out);
                    *out = nullptr;
                }
            } else {
                *out = nullptr;
            }
        }
        return *out ? file.face : nullptr;
    }

    FT_Face fallback_face() { return sized_face(g_fallback, &fallback_size, &fallback_tried); }
    FT_Face marks_face() { return sized_face(*marks_file, &marks_size, &marks_tried); }

    // Looks in order at the primary face, then (for marks only) the mark face, then the fallback
    // face. The first non-zero index wins and is cached, so each code point pays for the lookup
    // once per font.
    const Glyph& glyph(char32_t c) {
        auto it = glyphs.find(c);
        if (it != glyphs.end()) return it->second;
        Glyph g;
        if (is_control(c)) {
            g.control = true;
        } else {
            g.index = FT_Get_Char_Index(primary, c);
            if (g.index == 0 && is_mark(c)) {
                FT_Face mk = marks_face();
                FT_UInt idx = mk ? FT_Get_Char_Index(mk, c) : 0;
                if (idx != 0) {
                    g.face = kFaceMarks;
                    g.index = idx;
                }
            }
            // Also reached when a mark was missing from the mark face.
            if (g.index == 0) {
                FT_Face fb = fallback_face();
                FT_UInt idx = fb ? FT_Get_Char_Index(fb, c) : 0;
                if (idx != 0) {
                    g.face = kFaceFallback;
                    g.index = idx;
                }
            }
            // When no face has the character, index 0 of the primary face is measured, so a
            // missing character still takes the width of its missing-glyph shape.
            FT_Face face = face_of(g.face);
            // Loading needs this font's size active on that face; on failure the advance stays 0.
            if (activate(g.face) && FT_Load_Glyph(face, g.index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
                g.advance = static_cast<float>(face->glyph->linearHoriAdvance) / 65536.0f;
        }
        // References to unordered_map elements survive later inserts, so callers may hold the
        // returned glyph while more glyphs are added.
        return glyphs.emplace(c, g).first->second;
    }
};

namespace {

// Checks the size before locking, opens the face under the lock, then creates and activates the
// font's own size and derives its metrics; any failure frees the partial font and returns null.
TextFont* make_font(FaceFile& file, const std::string& name, float size) {
    // The negated test also rejects NaN.
    if (!(size > 0) || size > 4096) return nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    FT_Face face = open_face(file);
    if (face == nullptr) return nullptr;
    auto* font = new TextFont;
    font->size = size;
    font->primary = face;
    // A bold font gets the bold mark face, so that marks match its weight.
    if (&file == &g_sans_bold) font->marks_file = &g_marks_bold;
    if (FT_New_Size(face, &font->primary_size) != 0) {
        font->primary_size = nullptr;
        delete font;
        return nullptr;
    }
    // primary_size is set by now, so the destructor frees it on this path.
    if (FT_Activate_Size(font->primary_size) != 0 || FT_Set_Char_Size(face, 0, std::lround(size * 64), 72, 72) != 0) {
        delete font;
        return nullptr;
    }
    // Metrics come in font units. For example, size 17 on a 2048-unit em gives a scale of about
    // 0.0083, so an ascender of 1854 becomes about 15.4 pixels.
    const float scale = size / static_cast<float>(face->units_per_EM);
    font->ascender = static_cast<float>(face->ascender) * scale;
    font->line_height = static_cast<float>(face->height) * scale;
    font->descender = static_cast<float>(face->descender) * scale;
    // An empty name (the system font) reports the face's PostScript name, or an empty string when
    // the face has none.
    font->name = name.empty() ? (FT_Get_Postscript_Name(face) ? FT_Get_Postscript_Name(face) : "") : name;
    return font;
}

// Decodes UTF-8 (checked by the caller); a stray byte becomes U+FFFD.
std::u32string decode(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte picks the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3,
        // 11110xxx gives 4, and a continuation byte or any other lead gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off at the end also yields one U+FFFD per byte, because each following
        // byte is a continuation byte with length 0.
        if (len == 0 || i + len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        // For E4 B8 AD the value goes 0x04, then 0x138, then 0x4E2D.
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

// A half-open range [begin, end) of code points in Layout::text.
struct Line {
    size_t begin, end;
    float width;  // without trailing spaces
};

// advance[i] is the width of text[i] in pixels; it is filled for every code point before any line
// is cut.
struct Layout {
    std::u32string text;
    std::vector<float> advance;
    std::vector<Line> lines;
};

float width_of(const Layout& l, size_t begin, size_t end, bool trim) {
    if (trim)
        while (end > begin && is_space(l.text[end - 1])) --end;
    float w = 0;
    for (size_t i = begin; i < end; ++i) w += l.advance[i];
    return w;
}

const float kFit = 1.0f / 256;  // tolerance of width and height comparisons

// Cuts [b, e) into lines greedily. Width is checked only before a non-space character that follows
// earlier ink, so a line always takes its leading spaces and its first visible character, and
// trailing spaces never force a break. In word-wrap mode a break may fall before a character that
// follows a space, or next to an ideographic character. On overflow the line ends at the last such
// break; with no break, or in character mode, it ends at the overflowing character.
void wrap_paragraph(Layout& l, size_t b, size_t e, float max_width, int mode) {
    // An empty paragraph, such as one between two newlines, still yields an empty line, so it
    // takes height.
    if (b == e) {
        l.lines.push_back({b, b, 0});
        return;
    }
    size_t s = b;
    while (s < e) {
        float w = 0;
        bool ink = false;
        size_t last_break = std::u32string::npos;
        size_t j = s;
        for (; j < e; ++j) {
            char32_t c = l.text[j];
            // ink stays false until a visible character has been added.
            if (!is_space(c) && ink) {
                if (mode == kTextWordWrap &&
                    (is_space(l.text[j - 1]) || is_ideographic(c) || is_ideographic(l.text[j - 1])))
                    last_break = j;
                // For example, advances 6, 6, 6 with max_width 15: the third character would make
                // 18, so it starts the next line.
                if (w + l.advance[j] > max_width + kFit) {
                    // last_break is always after s, because it is set only once ink has been seen,
                    // so every line makes progress.
                    if (mode == kTextWordWrap && last_break != std::u32string::npos) j = last_break;
                    break;
                }
            }
            w += l.advance[j];
            // Controls do not count as ink, so a leading control does not start the width check.
            if (!is_space(c) && !is_control(c)) ink = true;
        }
        // The stored width leaves out trailing spaces, which still stay inside the line's range.
        l.lines.push_back({s, j, width_of(l, s, j, true)});
        // The next line begins with any spaces that followed the break.
        s = j;
    }
}

// Lays the text out: one line when max_width is negative, else wrapped at newlines and to
// max_width. Glyph metrics come from the font (the caller holds the lock).
Layout lay_out(TextFont* font, const std::string& utf8, float max_width, int mode) {
    Layout l;
    l.text = decode(utf8);
    l.advance.resize(l.text.size());
    // Every glyph is resolved up front, which fills the font's cache; newlines get advance 0
    // because they are controls.
    for (size_t i = 0; i < l.text.size(); ++i) l.advance[i] = font->glyph(l.text[i]).advance;
    // Empty text gives no lines at all, unlike an empty paragraph.
    if (l.text.empty()) return l;
    // A negative max_width gives one unbroken line; any newlines stay inside it, and its width
    // keeps trailing spaces.
    if (max_width < 0) {
        l.lines.push_back({0, l.text.size(), width_of(l, 0, l.text.size(), false)});
        return l;
    }
    size_t i = 0, n = l.text.size();
    while (i < n) {
        // Each newline ends a paragraph and belongs to no line, so a trailing newline adds no
        // extra empty line.
        size_t e = l.text.find(U'\n', i);
        if (e == std::u32string::npos) e = n;
        wrap_paragraph(l, i, e, max_width, mode);
        i = e + 1;
    }
    return l;
}

// Counts the whole lines that fit, with the kFit tolerance. For example, line height 20 and
// max_height 59.99 give floor(2.9995 + 0.0039) = 3.
size_t lines_fitting(const TextFont* font, size_t count, float max_height) {
    // A font without a line height lets every line count.
    if (font->line_height <= 0) return count;
    float fit = std::floor(max_height / font->line_height + kFit);
    if (fit < 0) return 0;
    return std::min(count, static_cast<size_t>(fit));
}

// Layout row ly goes to bitmap row height - 1 - ly. Coverage adds as v + dst * (255 - v) / 255,
// rounded, so two coverages of 128 give 192.
void blend(TextBitmap& bm, int lx, int ly, uint8_t v) {
    // Pixels outside the bitmap are dropped here, so draw_glyph may pass any position.
    if (lx < 0 || ly < 0 || lx >= bm.width || ly >= bm.height || v == 0) return;
    uint8_t* p = bm.data + static_cast<size_t>(bm.height - 1 - ly) * bm.bytes_per_row + lx;
    *p = static_cast<uint8_t>(v + (*p * (255 - v) + 127) / 255);
}

// The pen at (x, baseline) in layout pixels, with y pointing down, is split into a whole pixel and
// a 1/64 fraction. The fraction shifts the outline before rendering, which keeps sub-pixel
// positions, and the whole part places the bitmap.
void draw_glyph(TextFont* font, const Glyph& g, TextBitmap& bm, float x, float baseline) {
    FT_Face face = font->face_of(g.face);
    if (!font->activate(g.face)) return;
    if (FT_Load_Glyph(face, g.index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
    long ox = std::lround(x * 64), oy = std::lround(baseline * 64);
    // Floor division for negative values: ox = -10 gives ix = -1, leaving a fraction of 54/64.
    long ix = ox >= 0 ? ox / 64 : -((-ox + 63) / 64), iy = oy >= 0 ? oy / 64 : -((-oy + 63) / 64);
    // The outline's y axis points up while layout y points down, so the vertical fraction is
    // negated.
    FT_Outline_Translate(&slot->outline, ox - ix * 64, -(oy - iy * 64));
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& src = slot->bitmap;
    if (src.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    for (unsigned r = 0; r < src.rows; ++r) {
        // A negative pitch means rows are stored bottom-up, so top row r is read from the other
        // end of the buffer.
        const unsigned char* row = src.pitch >= 0 ? src.buffer + static_cast<size_t>(r) * src.pitch
                                                  : src.buffer + static_cast<size_t>(src.rows - 1 - r) * -src.pitch;
        // bitmap_top is the height of the top row above the baseline, so row r lands at the
        // baseline row minus bitmap_top plus r.
        int ly = static_cast<int>(iy - slot->bitmap_top + static_cast<long>(r));
        for (unsigned c = 0; c < src.width; ++c) blend(bm, static_cast<int>(ix + slot->bitmap_left + c), ly, row[c]);
    }
}

// Moves the pen by each stored advance, so spaces and controls move it without drawing; the
// baseline sits one ascender below top.
void draw_line(TextFont* font, const Layout& l, const Line& line, TextBitmap& bm, float x, float top) {
    float pen = x;
    float baseline = top + font->ascender;
    for (size_t i = line.begin; i < line.end; ++i) {
        const Glyph& g = font->glyph(l.text[i]);
        if (!g.control && !is_space(l.text[i])) draw_glyph(font, g, bm, pen, baseline);
        pen += l.advance[i];
    }
}

// A row must hold width bytes, because blend indexes a row by column.
bool bitmap_usable(const TextBitmap& bm) {
    return bm.data != nullptr && bm.width > 0 && bm.height > 0 && bm.bytes_per_row >= bm.width;
}

}  // namespace

// Tries all three required files even after one fails, so the message names each missing file
// together with the package recorded in its FaceFile.
bool text_fonts_usable(std::string* error) {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string missing;
    for (FaceFile* file : {&g_sans, &g_sans_bold, &g_fallback}) {
        if (open_face(*file) != nullptr) continue;
        if (!missing.empty()) missing += ", ";
        missing += face_path(*file) + " (package " + file->package + ")";
    }
    if (missing.empty()) return true;
    if (error != nullptr) *error = "no usable font for text: cannot open " + missing;
    return false;
}

// Closes the faces before the library that owns them; clearing tried lets the next use reopen
// them, for instance from another font folder.
void text_reset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (FaceFile* file : {&g_sans, &g_sans_bold, &g_fallback, &g_marks, &g_marks_bold}) {
        if (file->face != nullptr) FT_Done_Face(file->face);
        file->face = nullptr;
        file->tried = false;
    }
    if (g_library != nullptr) FT_Done_FreeType(g_library);
    g_library = nullptr;
}

// The empty name makes the font report the face's own name.
TextFont* text_font_system(float size) { return make_font(g_sans, "", size); }

TextFont* text_font_named(const char* name, float size) {
    if (name == nullptr) return nullptr;
    for (const KnownFace& k : kKnownFaces)
        if (std::strcmp(k.name, name) == 0) return make_font(*k.file, name, size);
    return nullptr;
}

TextFont* text_font_retain(TextFont* font) {
    if (font) ++font->refs;
    return font;
}

void text_font_release(TextFont* font) {
    if (font == nullptr) return;
    // Only the last release takes the lock, because deleting the font frees FreeType sizes.
    if (--font->refs > 0) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    delete font;
}

std::string text_font_name(const TextFont* font) { return font ? font->name : std::string(); }
float text_font_size(const TextFont* font) { return font ? font->size : 0; }
float text_font_line_height(const TextFont* font) { return font ? font->line_height : 0; }
float text_font_descender(const TextFont* font) { return font ? font->descender : 0; }

// For each multi-byte sequence, checks the continuation bytes, rebuilds the value and rejects
// overlong forms through min, values above U+10FFFF and surrogates. For example, C0 80 decodes to
// 0, which is below 0x80, so it is rejected.
bool text_utf8_valid(const char* text) {
    if (text == nullptr) return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // Continuation bytes 80 to BF in lead position, and bytes F8 and above, reach the final
        // else.
        int len;
        char32_t cp, min;
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
        else return false;
        for (int k = 1; k < len; ++k) {
            // A terminating NUL fails this test, so a truncated sequence stops at the end of the
            // string.
            if ((p[k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p += len;
    }
    return true;
}

// Converts with one iconv call into a buffer of three bytes per input byte plus four. A conversion
// error or leftover input returns false and leaves *utf8 as it was.
bool text_from_euckr(const char* text, std::string* utf8) {
    if (text == nullptr || utf8 == nullptr) return false;
    iconv_t cd = iconv_open("UTF-8", "EUC-KR");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    size_t in_left = std::strlen(text);
    std::string out(in_left * 3 + 4, '\0');
    // iconv takes a non-const pointer to the input but does not write through it.
    char* in = const_cast<char*>(text);
    char* o = out.data();
    size_t out_left = out.size();
    // Success needs both a non-error return and all input consumed.
    bool ok = iconv(cd, &in, &in_left, &o, &out_left) != static_cast<size_t>(-1) && in_left == 0;
    iconv_close(cd);
    if (!ok) return false;
    // Cuts the buffer down to the bytes actually written.
    out.resize(out.size() - out_left);
    *utf8 = out;
    return true;
}

// Lays the text out as one unwrapped line under the lock; the const_cast is needed because glyph
// lookups fill the font's cache. The height is always one line height.
TextSize text_measure_line(const TextFont* font, const std::string& utf8) {
    TextSize size;
    if (font == nullptr || utf8.empty()) return size;
    std::lock_guard<std::mutex> lock(g_mutex);
    // The mode does not matter here, because a negative width skips wrapping.
    Layout l = lay_out(const_cast<TextFont*>(font), utf8, -1, kTextWordWrap);
    size.width = l.lines.empty() ? 0 : l.lines[0].width;
    size.height = font->line_height;
    return size;
}

// Wraps the text, then keeps only the lines that lines_fitting allows. For example, three lines of
// height 20 in a max_height of 50 give a height of 40, with the width of the widest of the first
// two lines.
TextSize text_measure_wrapped(const TextFont* font, const std::string& utf8, float width, float max_height,
                              int line_break) {
    TextSize size;
    // A negative width or an unknown mode returns 0 x 0 without laying anything out.
    if (font == nullptr || utf8.empty() || width < 0 ||
        (line_break != kTextWordWrap && line_break != kTextCharacterWrap))
        return size;
    std::lock_guard<std::mutex> lock(g_mutex);
    Layout l = lay_out(const_cast<TextFont*>(font), utf8, width, line_break);
    size_t n = lines_fitting(font, l.lines.size(), max_height);
    for (size_t i = 0; i < n; ++i) size.width = std::max(size.width, l.lines[i].width);
    size.height = static_cast<float>(n) * font->line_height;
    return size;
}

// (x, y) is the top of the line box, so the baseline is at y plus the ascender. A newline draws
// nothing, and the text after it continues on the same line.
void text_draw_at_point(const TextFont* font, const std::string& utf8, TextBitmap& bitmap, float x, float y) {
    if (font == nullptr || utf8.empty() || !bitmap_usable(bitmap)) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    TextFont* f = const_cast<TextFont*>(font);
    Layout l = lay_out(f, utf8, -1, kTextWordWrap);
    if (!l.lines.empty()) draw_line(f, l, l.lines[0], bitmap, x, y);
}

// Lines go down from y in line-height steps, each shifted by its trimmed width within width. For
// example, a 40-wide line centred in a width of 100 starts at x + 30.
void text_draw_in_rect(const TextFont* font, const std::string& utf8, TextBitmap& bitmap, float x, float y,
                       float width, float height, int line_break, int alignment) {
    if (font == nullptr || utf8.empty() || !bitmap_usable(bitmap) || width < 0 ||
        (line_break != kTextWordWrap && line_break != kTextCharacterWrap))
        return;
    std::lock_guard<std::mutex> lock(g_mutex);
    TextFont* f = const_cast<TextFont*>(font);
    Layout l = lay_out(f, utf8, width, line_break);
    size_t n = lines_fitting(font, l.lines.size(), height);
    for (size_t i = 0; i < n; ++i) {
        const Line& line = l.lines[i];
        float dx = alignment == kTextAlignRight ? width - line.width
                   : alignment == kTextAlignCenter ? (width - line.width) / 2
                                                   : 0;
        draw_line(f, l, line, bitmap, x + dx, y + static_cast<float>(i) * font->line_height);
    }
}

}  // namespace host
