#include "fontgen.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fontgen {
namespace {

// One glyph cell: 12 rows of 8 columns, true = ink.
struct Cell {
    bool ink[12][8] = {};
    void set(int row, int col) {
        if (row >= 0 && row < 12 && col >= 0 && col < 8) ink[row][col] = true;
    }
    void hline(int row, int c0, int c1) {
        for (int c = c0; c <= c1; ++c) set(row, c);
    }
    void vline(int col, int r0, int r1) {
        for (int r = r0; r <= r1; ++r) set(r, col);
    }
    // Stored form: a byte a row, bit 7 the leftmost column, 0 = ink.
    void store(uint8_t* out) const {
        for (int r = 0; r < 12; ++r) {
            uint8_t b = 0xFF;
            for (int c = 0; c < 8; ++c)
                if (ink[r][c]) b = static_cast<uint8_t>(b & ~(0x80 >> c));
            out[r] = b;
        }
    }
};

struct Box {
    int x, y, w, h;
};

// --- Hangul consonants through FreeType ------------------------------------------------------

class Renderer {
public:
    ~Renderer() {
        if (face_ != nullptr) FT_Done_Face(face_);
        if (lib_ != nullptr) FT_Done_FreeType(lib_);
    }
    bool open(const std::string& path, std::string* error) {
        if (FT_Init_FreeType(&lib_) != 0) return fail(error, "FreeType cannot start");
        if (FT_New_Face(lib_, path.c_str(), 0, &face_) != 0) return fail(error, "cannot open font face " + path);
        return true;
    }

    // Renders a code point at a high resolution and fits its ink into the box, stretched to fill
    // it (fill) or scaled evenly and centred; a pixel is ink when at least `threshold` covered.
    bool draw(Cell& cell, uint32_t cp, Box box, bool fill, double threshold, std::string* error) {
        const int scale = 16;
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(std::max(box.h, box.w) * scale)) != 0 ||
            FT_Load_Char(face_, cp, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) {
            return fail(error, "cannot render U+" + hex(cp));
        }
        const FT_Bitmap& bm = face_->glyph->bitmap;
        int bw = static_cast<int>(bm.width), bh = static_cast<int>(bm.rows);
        auto at = [&](int x, int y) -> double {
            if (x < 0 || y < 0 || x >= bw || y >= bh) return 0.0;
            return bm.buffer[y * bm.pitch + x] / 255.0;
        };
        int x0 = bw, x1 = -1, y0 = bh, y1 = -1;
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x)
                if (at(x, y) > 0.25) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        if (x1 < 0) return fail(error, "no ink in U+" + hex(cp));
        double iw = x1 - x0 + 1, ih = y1 - y0 + 1;
        double sx = iw / box.w, sy = ih / box.h;
        double ox = 0, oy = 0;
        int outW = box.w, outH = box.h;
        if (!fill) {
            double s = std::max(sx, sy);
            sx = sy = s;
            outW = std::max(1, static_cast<int>(std::lround(iw / s)));
            outH = std::max(1, static_cast<int>(std::lround(ih / s)));
            ox = (box.w - outW) / 2;
            oy = (box.h - outH) / 2;
        }
        for (int Y = 0; Y < outH; ++Y) {
            for (int X = 0; X < outW; ++X) {
                double fx0 = x0 + X * sx, fx1 = fx0 + sx, fy0 = y0 + Y * sy, fy1 = fy0 + sy;
                double sum = 0, area = 0;
                for (int y = static_cast<int>(std::floor(fy0)); y < static_cast<int>(std::ceil(fy1)); ++y) {
                    for (int x = static_cast<int>(std::floor(fx0)); x < static_cast<int>(std::ceil(fx1)); ++x) {
                        double wx = std::min<double>(x + 1, fx1) - std::max<double>(x, fx0);
                        double wy = std::min<double>(y + 1, fy1) - std::max<double>(y, fy0);
                        if (wx <= 0 || wy <= 0) continue;
                        sum += at(x, y) * wx * wy;
                        area += wx * wy;
                    }
                }
                if (area > 0 && sum / area >= threshold)
                    cell.set(box.y + static_cast<int>(oy) + Y, box.x + static_cast<int>(ox) + X);
            }
        }
        return true;
    }

private:
    static bool fail(std::string* error, const std::string& text) {
        if (error != nullptr) *error = text;
        return false;
    }
    static std::string hex(uint32_t cp) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04X", cp);
        return buf;
    }
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
};

// Compatibility jamo code points of the 19 initials and the 27 finals, in Johab order.
const uint32_t kInitials[19] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141, 0x3142, 0x3143, 0x3145,
                                0x3146, 0x3147, 0x3148, 0x3149, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
const uint32_t kFinals[27] = {0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137, 0x3139, 0x313A,
                              0x313B, 0x313C, 0x313D, 0x313E, 0x313F, 0x3140, 0x3141, 0x3142, 0x3144,
                              0x3145, 0x3146, 0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

// Where the initial sits for each glyph set: beside a vertical vowel, beside a double vertical
// vowel, above a horizontal vowel, and in the corner of the two combined vowel shapes.
const Box kInitialBox[5] = {{0, 0, 5, 7}, {0, 0, 4, 7}, {1, 0, 6, 5}, {0, 0, 5, 5}, {0, 0, 4, 5}};
const Box kFinalBox = {1, 8, 6, 4};
const double kThreshold = 0.35;

// --- vowel strokes ---------------------------------------------------------------------------

// Draws medial vowel v (0-based, Johab order) for a syllable without or with a final consonant.
void draw_vowel(Cell& g, int v, bool final) {
    const int bot = final ? 6 : 10;   // foot of a vertical stroke
    const int mid = final ? 3 : 5;    // tick of a single-tick vowel
    const int t1 = final ? 2 : 3, t2 = final ? 4 : 7;  // ticks of a two-tick vowel
    switch (v) {
        case 0: g.vline(6, 0, bot); g.set(mid, 7); break;                              // a
        case 1: g.vline(5, 0, bot); g.set(mid, 6); g.vline(7, 0, bot); break;          // ae
        case 2: g.vline(6, 0, bot); g.set(t1, 7); g.set(t2, 7); break;                 // ya
        case 3: g.vline(5, 0, bot); g.set(t1, 6); g.set(t2, 6); g.vline(7, 0, bot); break;  // yae
        case 4: g.vline(7, 0, bot); g.set(mid, 6); break;                              // eo
        case 5: g.set(mid, 4); g.vline(5, 0, bot); g.vline(7, 0, bot); break;          // e
        case 6: g.vline(7, 0, bot); g.set(t1, 6); g.set(t2, 6); break;                 // yeo
        case 7: g.set(t1, 4); g.set(t2, 4); g.vline(5, 0, bot); g.vline(7, 0, bot); break;  // ye
        case 8:                                                                         // o
        case 12: {                                                                      // yo
            int bar = final ? 6 : 7;
            if (v == 8) g.vline(3, 5, bar - 1);
            else g.vline(2, 5, bar - 1), g.vline(5, 5, bar - 1);
            g.hline(bar, 0, 7);
            break;
        }
        case 13:                                                                        // u
        case 17: {                                                                      // yu
            int stemEnd = final ? 6 : 8;
            g.hline(5, 0, 7);
            if (v == 13) g.vline(4, 6, stemEnd);
            else g.vline(2, 6, stemEnd), g.vline(5, 6, stemEnd);
            break;
        }
        case 18: g.hline(final ? 6 : 7, 0, 7); break;                                  // eu
        case 9: g.vline(2, 5, 5); g.hline(6, 0, 4); g.vline(6, 0, bot); g.set(mid, 7); break;      // wa
        case 10: g.vline(2, 5, 5); g.hline(6, 0, 3); g.vline(5, 0, bot); g.set(mid, 6); g.vline(7, 0, bot); break;  // wae
        case 11: g.vline(2, 5, 5); g.hline(6, 0, 5); g.vline(7, 0, bot); break;       // oe
        case 14: g.hline(5, 0, 4); g.vline(2, 6, final ? 6 : 7); g.vline(7, 0, bot); g.set(final ? 3 : 7, 6); break;  // wo
        case 15: g.hline(5, 0, 3); g.vline(2, 6, final ? 6 : 7); g.set(final ? 3 : 7, 4); g.vline(5, 0, bot); g.vline(7, 0, bot); break;  // we
        case 16: g.hline(5, 0, 5); g.vline(2, 6, final ? 6 : 7); g.vline(7, 0, bot); break;  // wi
        case 19: g.hline(final ? 7 : 8, 0, 5); g.vline(7, 0, bot); break;             // ui
        case 20: g.vline(6, 0, bot); break;                                             // i
        default: break;
    }
}

// A vowel standing alone (compatibility jamo): the stroke pattern of a syllable without a final,
// moved to the middle of the cell.
void draw_lone_vowel(Cell& g, int v) {
    Cell tmp;
    draw_vowel(tmp, v, false);
    int minC = 8, maxC = -1;
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 8; ++c)
            if (tmp.ink[r][c]) minC = std::min(minC, c), maxC = std::max(maxC, c);
    int shift = maxC < 0 ? 0 : (8 - (maxC - minC + 1)) / 2 - minC;
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 8; ++c)
            if (tmp.ink[r][c]) g.set(r, c + shift);
}

// --- ASCII, drawn as data --------------------------------------------------------------------

// Rows 1..9 of the cell (capitals in rows 1..7, descenders in 8..9), 5 columns each.
struct AsciiGlyph {
    const char* rows[9];
};

const AsciiGlyph kAscii[94] = {
    {{"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},  // !
    {{".#.#.", ".#.#.", ".#.#."}},                                      // "
    {{".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},  // #
    {{"..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#.."}},  // $
    {{"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"}},  // %
    {{".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},  // &
    {{"..#..", "..#..", ".#..."}},                                      // '
    {{"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},  // (
    {{".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},  // )
    {{".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", "....."}},  // *
    {{".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},  // +
    {{".....", ".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},  // ,
    {{".....", ".....", ".....", "#####"}},                             // -
    {{".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},  // .
    {{".....", "....#", "...#.", "..#..", ".#...", "#....", "....."}},  // /
    {{".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},  // 0
    {{"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},  // 1
    {{".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},  // 2
    {{"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},  // 3
    {{"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},  // 4
    {{"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},  // 5
    {{"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},  // 6
    {{"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},  // 7
    {{".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},  // 8
    {{".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},  // 9
    {{".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},  // :
    {{".....", ".##..", ".##..", ".....", ".##..", "..#..", ".#..."}},  // ;
    {{"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."}},  // <
    {{".....", ".....", "#####", ".....", "#####"}},                    // =
    {{".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."}},  // >
    {{".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},  // ?
    {{".###.", "#...#", "....#", ".##.#", "#.#.#", "#.#.#", ".###."}},  // @
    {{".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},  // A
    {{"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},  // B
    {{".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},  // C
    {{"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},  // D
    {{"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},  // E
    {{"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},  // F
    {{".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},  // G
    {{"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},  // H
    {{".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},  // I
    {{"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},  // J
    {{"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},  // K
    {{"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},  // L
    {{"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},  // M
    {{"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},  // N
    {{".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},  // O
    {{"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},  // P
    {{".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},  // Q
    {{"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},  // R
    {{".####", "#....", "#....", ".###.", "....#", "....#", "####."}},  // S
    {{"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},  // T
    {{"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},  // U
    {{"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},  // V
    {{"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},  // W
    {{"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},  // X
    {{"#...#", "#...#", "#...#", ".#.#.", "..#..", "..#..", "..#.."}},  // Y
    {{"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},  // Z
    {{".###.", ".#...", ".#...", ".#...", ".#...", ".#...", ".###."}},  // [
    {{".....", "#....", ".#...", "..#..", "...#.", "....#", "....."}},  // backslash
    {{".###.", "...#.", "...#.", "...#.", "...#.", "...#.", ".###."}},  // ]
    {{"..#..", ".#.#.", "#...#"}},                                      // ^
    {{".....", ".....", ".....", ".....", ".....", ".....", ".....", "#####"}},  // _
    {{".#...", "..#..", "...#."}},                                      // `
    {{".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},  // a
    {{"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "####."}},  // b
    {{".....", ".....", ".###.", "#....", "#....", "#...#", ".###."}},  // c
    {{"....#", "....#", ".##.#", "#..##", "#...#", "#...#", ".####"}},  // d
    {{".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},  // e
    {{"..##.", ".#..#", ".#...", "###..", ".#...", ".#...", ".#..."}},  // f
    {{".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},  // g
    {{"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},  // h
    {{"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},  // i
    {{"...#.", ".....", "..##.", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},  // j
    {{"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."}},  // k
    {{".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},  // l
    {{".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}},  // m
    {{".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},  // n
    {{".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},  // o
    {{".....", ".....", "####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."}},  // p
    {{".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", "....#"}},  // q
    {{".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},  // r
    {{".....", ".....", ".####", "#....", ".###.", "....#", "####."}},  // s
    {{".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."}},  // t
    {{".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"}},  // u
    {{".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},  // v
    {{".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."}},  // w
    {{".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},  // x
    {{".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},  // y
    {{".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"}},  // z
    {{"...#.", "..#..", "..#..", ".#...", "..#..", "..#..", "...#."}},  // {
    {{"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},  // |
    {{".#...", "..#..", "..#..", "...#.", "..#..", "..#..", ".#..."}},  // }
    {{".....", ".....", ".#...", "#.#.#", "...#."}},                    // ~
};

void draw_ascii(Cell& g, const AsciiGlyph& a) {
    for (int r = 0; r < 9; ++r) {
        const char* row = a.rows[r];
        if (row == nullptr) break;
        for (int c = 0; c < 5 && row[c] != 0; ++c)
            if (row[c] == '#') g.set(r + 1, c);
    }
}

}  // namespace

bool build_font(std::vector<uint8_t>& out, std::string* error, const std::string& hangulFace) {
    Renderer ft;
    if (!ft.open(hangulFace, error)) return false;
    out.assign(kFontSize, 0xFF);
    size_t at = 0;
    auto put = [&](const Cell& g) {
        g.store(out.data() + at);
        at += kGlyphBytes;
    };

    for (int set = 0; set < 5; ++set) {          // initials: 5 sets x 19
        for (uint32_t cp : kInitials) {
            Cell g;
            if (!ft.draw(g, cp, kInitialBox[set], true, kThreshold, error)) return false;
            put(g);
        }
    }
    for (int block = 0; block < 3; ++block) {    // medials: without final, with final, after 5/16
        for (int v = 0; v < 21; ++v) {
            Cell g;
            draw_vowel(g, v, block > 0);
            put(g);
        }
    }
    for (uint32_t cp : kFinals) {                // finals 1..27
        Cell g;
        if (!ft.draw(g, cp, kFinalBox, true, kThreshold, error)) return false;
        put(g);
    }
    for (uint32_t cp = 0x3131; cp <= 0x3163; ++cp) {  // compatibility jamo 0xA4A1..0xA4D3
        Cell g;
        if (cp >= 0x314F) {
            draw_lone_vowel(g, static_cast<int>(cp - 0x314F));
        } else if (!ft.draw(g, cp, Box{1, 2, 6, 8}, false, kThreshold, error)) {
            return false;
        }
        put(g);
    }
    for (const AsciiGlyph& a : kAscii) {         // ASCII 33..126
        Cell g;
        draw_ascii(g, a);
        put(g);
    }
    if (at != kFontSize) {
        if (error != nullptr) *error = "glyph count does not match the layout";
        return false;
    }
    return true;
}

bool write_font(const std::string& path, std::string* error, const std::string& hangulFace) {
    std::vector<uint8_t> data;
    if (!build_font(data, error, hangulFace)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        if (error != nullptr) *error = "cannot create " + path;
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok && error != nullptr) *error = "cannot write " + path;
    return ok;
}

namespace {

// Cells drawn as data on the sheet's last row: 12 rows of 8 columns, '#' = ink.
const char* const kSheetSymbols[5][12] = {
    {"........", "........", "...#....", "...#....", "..###...", "..###...", ".#####..", ".#####..",
     "#######.", "........", "........", "........"},  // up triangle
    {"........", "........", "#######.", ".#####..", ".#####..", "..###...", "..###...", "...#....",
     "...#....", "........", "........", "........"},  // down triangle
    {"........", "......#.", ".....##.", "...####.", ".######.", "#######.", ".######.", "...####.",
     ".....##.", "......#.", "........", "........"},  // left triangle
    {"........", "#.......", "##......", "####....", "######..", "#######.", "######..", "####....",
     "##......", "#.......", "........", "........"},  // right triangle
    {"########", "#......#", "#......#", "#......#", "#......#", "#......#", "#......#", "#......#",
     "#......#", "#......#", "#......#", "########"},  // no glyph
};

void sheet_set(std::vector<uint8_t>& sheet, int x, int y) {
    const size_t i = static_cast<size_t>(y) * kSheetWidth + static_cast<size_t>(x);
    sheet[i / 8] = static_cast<uint8_t>(sheet[i / 8] | (0x80 >> (i % 8)));
}

// Puts glyph n of the font (a byte a row, 0 = ink) into the cell at (x, y).
void sheet_put(std::vector<uint8_t>& sheet, const std::vector<uint8_t>& font, size_t n, int x, int y) {
    for (int r = 0; r < 12; ++r) {
        const uint8_t row = font[n * kGlyphBytes + static_cast<size_t>(r)];
        for (int c = 0; c < 8; ++c)
            if ((row & (0x80 >> c)) == 0) sheet_set(sheet, x + c, y + r);
    }
}

}  // namespace

bool build_sheet(std::vector<uint8_t>& out, std::string* error, const std::string& hangulFace) {
    std::vector<uint8_t> font;
    if (!build_font(font, error, hangulFace)) return false;
    out.assign(kSheetBytes, 0);
    // Glyph numbers in the font: 5 x 19 initials, 3 x 21 medials, 27 finals, 51 jamo, 94 ASCII.
    const size_t initials = 0, medials = 95, finals = 158, jamo = 185, ascii = 236;
    for (int set = 0; set < 5; ++set)
        for (int n = 0; n < 19; ++n) sheet_put(out, font, initials + static_cast<size_t>(set * 19 + n), 8 * n, 12 * set);
    for (int block = 0; block < 3; ++block)
        for (int n = 0; n < 21; ++n)
            sheet_put(out, font, medials + static_cast<size_t>(block * 21 + n), 8 * n, 60 + 12 * block);
    for (int n = 0; n < 27; ++n) sheet_put(out, font, finals + static_cast<size_t>(n), 8 * n, 96);
    for (int n = 0; n < 51; ++n)
        sheet_put(out, font, jamo + static_cast<size_t>(n), n < 26 ? 8 * n : 8 * (n - 26), n < 26 ? 108 : 120);
    for (int n = 0; n < 94; ++n) sheet_put(out, font, ascii + static_cast<size_t>(n), 8 * (n % 27), 132 + 12 * (n / 27));
    for (int k = 0; k < 5; ++k)
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 8; ++c)
                if (kSheetSymbols[k][r][c] == '#') sheet_set(out, 8 * k + c, 180 + r);
    return true;
}

bool write_sheet_include(const std::string& path, std::string* error, const std::string& hangulFace) {
    std::vector<uint8_t> sheet;
    if (!build_sheet(sheet, error, hangulFace)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        if (error != nullptr) *error = "cannot create " + path;
        return false;
    }
    std::fprintf(f, "// The glyph sheet of the software 2D back end (%d x %d, one bit a pixel), made by\n", kSheetWidth,
                 kSheetHeight);
    std::fprintf(f, "//   make_font --sheet src/shell/grp_soft_glyphs.inc\n// from the glyphs of font.fnt; do not edit.\n");
    for (size_t i = 0; i < sheet.size(); ++i)
        std::fprintf(f, "0x%02X,%s", sheet[i], (i % 16 == 15 || i + 1 == sheet.size()) ? "\n" : " ");
    const bool ok = std::fclose(f) == 0;
    if (!ok && error != nullptr) *error = "cannot write " + path;
    return ok;
}

}  // namespace fontgen
