#include "bundle/bundle_atlas_art.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "bundle/bundle_error.h"

namespace bundle {

namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb rgb(std::uint32_t c) {
    return Rgb{static_cast<float>((c >> 16) & 255), static_cast<float>((c >> 8) & 255), static_cast<float>(c & 255)};
}

Rgb mix(Rgb a, Rgb b, float t) { return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb lighter(Rgb c, float t = 0.45f) { return mix(c, Rgb{255, 255, 255}, t); }
Rgb darker(Rgb c, float t = 0.5f) { return mix(c, Rgb{0, 0, 0}, t); }
const Rgb kWhite{255, 255, 255};
const Rgb kInk{24, 20, 28};

Rgb hue(int degrees, float s = 0.6f, float v = 0.85f) {
    const float h = static_cast<float>(((degrees % 360) + 360) % 360) / 60.0f;
    const float c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    if (h < 1) r = c, g = x;
    else if (h < 2) r = x, g = c;
    else if (h < 3) g = c, b = x;
    else if (h < 4) g = x, b = c;
    else if (h < 5) r = x, b = c;
    else r = c, b = x;
    return Rgb{(r + m) * 255, (g + m) * 255, (b + m) * 255};
}

// Drawing limited to one rectangle of the image ("over" compositing).
class Pen {
public:
    Pen(Image& image, const Rect& clip) : img_(image), clip_(clip) {}
    const Rect& rect() const { return clip_; }

    void blend(int x, int y, Rgb c, float alpha) {
        if (alpha <= 0 || x < clip_.x || y < clip_.y || x >= clip_.x + clip_.w || y >= clip_.y + clip_.h) return;
        alpha = std::min(alpha, 1.0f);
        std::uint8_t* p = img_.at(x, y);
        if (alpha >= 1.0f || p[3] == 0) {
            p[0] = static_cast<std::uint8_t>(std::clamp(c.r + 0.5f, 0.0f, 255.0f));
            p[1] = static_cast<std::uint8_t>(std::clamp(c.g + 0.5f, 0.0f, 255.0f));
            p[2] = static_cast<std::uint8_t>(std::clamp(c.b + 0.5f, 0.0f, 255.0f));
            p[3] = static_cast<std::uint8_t>(std::clamp(alpha * 255 + 0.5f, 0.0f, 255.0f));
            return;
        }
        const float da = p[3] / 255.0f, oa = alpha + da * (1 - alpha);
        auto ch = [&](std::uint8_t d, float s) {
            const float v = (s * alpha + d * da * (1 - alpha)) / oa;
            return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
        };
        p[0] = ch(p[0], c.r);
        p[1] = ch(p[1], c.g);
        p[2] = ch(p[2], c.b);
        p[3] = static_cast<std::uint8_t>(std::clamp(oa * 255 + 0.5f, 0.0f, 255.0f));
    }

    // Fills where the signed distance d(px, py) (pixel centres, negative inside) is below 0,
    // smoothed over one pixel; colour may vary with the point.
    void fill(const std::function<float(float, float)>& d, const std::function<Rgb(float, float)>& colour,
              float alpha = 1.0f) {
        for (int y = clip_.y; y < clip_.y + clip_.h; ++y) {
            for (int x = clip_.x; x < clip_.x + clip_.w; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                const float cover = std::clamp(0.5f - d(px, py), 0.0f, 1.0f);
                if (cover > 0) blend(x, y, colour(px, py), cover * alpha);
            }
        }
    }
    void fill(const std::function<float(float, float)>& d, Rgb c, float alpha = 1.0f) {
        fill(d, [c](float, float) { return c; }, alpha);
    }

private:
    Image& img_;
    Rect clip_;
};

float box_sdf(float px, float py, float x, float y, float w, float h, float radius) {
    const float cx = x + w / 2, cy = y + h / 2;
    radius = std::min(radius, std::min(w, h) / 2);
    const float qx = std::fabs(px - cx) - (w / 2 - radius), qy = std::fabs(py - cy) - (h / 2 - radius);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float circle_sdf(float px, float py, float cx, float cy, float radius) {
    return std::hypot(px - cx, py - cy) - radius;
}

// A convex polygon, corners in clockwise screen order.
float poly_sdf(float px, float py, const std::vector<std::pair<float, float>>& pts) {
    float d = -1e9f;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const auto [x0, y0] = pts[i];
        const auto [x1, y1] = pts[(i + 1) % pts.size()];
        const float ex = x1 - x0, ey = y1 - y0, len = std::hypot(ex, ey);
        if (len == 0) continue;
        // Outward normal of a clockwise edge in y-down coordinates.
        const float nx = ey / len, ny = -ex / len;
        d = std::max(d, (px - x0) * nx + (py - y0) * ny);
    }
    return d;
}

float segment_sdf(float px, float py, float x0, float y0, float x1, float y1, float half_width) {
    const float ex = x1 - x0, ey = y1 - y0, len2 = ex * ex + ey * ey;
    const float t = len2 == 0 ? 0 : std::clamp(((px - x0) * ex + (py - y0) * ey) / len2, 0.0f, 1.0f);
    return std::hypot(px - (x0 + t * ex), py - (y0 + t * ey)) - half_width;
}

// The label face, opened on first use and closed at exit.
class Fonts {
public:
    static Fonts& get() {
        static Fonts fonts;
        return fonts;
    }
    ~Fonts() {
        if (face_ != nullptr) FT_Done_Face(face_);
        if (lib_ != nullptr) FT_Done_FreeType(lib_);
    }

    int width(const std::vector<std::uint32_t>& text, int px) {
        size(px);
        int w = 0;
        for (std::uint32_t c : text) {
            if (FT_Load_Char(face_, c, FT_LOAD_DEFAULT) == 0) w += static_cast<int>(face_->glyph->advance.x >> 6);
        }
        return w;
    }
    int ascent(int px) {
        size(px);
        return static_cast<int>(face_->size->metrics.ascender >> 6);
    }
    int height(int px) {
        size(px);
        return static_cast<int>((face_->size->metrics.ascender - face_->size->metrics.descender) >> 6);
    }
    void draw(Pen& pen, const std::vector<std::uint32_t>& text, int x, int baseline, int px, Rgb c, float alpha) {
        size(px);
        for (std::uint32_t ch : text) {
            if (FT_Load_Char(face_, ch, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face_->glyph;
            const FT_Bitmap& bm = g->bitmap;
            for (unsigned row = 0; row < bm.rows; ++row) {
                for (unsigned col = 0; col < bm.width; ++col) {
                    const std::uint8_t cov = bm.buffer[row * static_cast<unsigned>(bm.pitch) + col];
                    if (cov != 0) {
                        pen.blend(x + g->bitmap_left + static_cast<int>(col), baseline - g->bitmap_top + static_cast<int>(row),
                                  c, alpha * cov / 255.0f);
                    }
                }
            }
            x += static_cast<int>(g->advance.x >> 6);
        }
    }

private:
    Fonts() {
        if (FT_Init_FreeType(&lib_) != 0) throw BundleError("freetype: cannot start");
        if (FT_New_Face(lib_, kLabelFontPath, 0, &face_) != 0) {
            throw BundleError(std::string(kLabelFontPath) + ": cannot open the label font");
        }
    }
    void size(int px) {
        if (px != px_) FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(px));
        px_ = px;
    }
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    int px_ = 0;
};

std::vector<std::uint32_t> utf8(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0 || i + n >= s.size()) {
            ++i;
            continue;
        }
        std::uint32_t cp = n == 0 ? c : (c & (0x3F >> n));
        for (int k = 1; k <= n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n + 1;
    }
    return out;
}

// Writes text centred in `box` at the largest size up to max_px that fits, with a dark rim so it
// reads on any background; too small a box gets no text.
void label(Pen& pen, const Rect& box, const std::string& text, int max_px, Rgb c = kWhite, bool rim = true) {
    // Light letters get a dark rim, dark letters a soft light one, so either reads on any ground.
    const bool dark = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f < 100.0f;
    const Rgb rim_colour = dark ? Rgb{250, 242, 222} : kInk;
    const float rim_alpha = dark ? 0.45f : 0.8f;
    if (text.empty()) return;
    const std::vector<std::uint32_t> cps = utf8(text);
    Fonts& f = Fonts::get();
    int px = std::min(max_px, box.h - 2);
    while (px >= 6 && f.width(cps, px) > box.w - 2) --px;
    if (px < 6) return;
    const int w = f.width(cps, px), h = f.height(px);
    const int x = box.x + (box.w - w) / 2;
    const int baseline = box.y + (box.h - h) / 2 + f.ascent(px);
    if (rim) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx != 0 || dy != 0) f.draw(pen, cps, x + dx, baseline + dy, px, rim_colour, rim_alpha);
            }
        }
    }
    f.draw(pen, cps, x, baseline, px, c, 1.0f);
}

using SdfFn = std::function<float(float, float)>;

// A filled shape with a darker border of `border` pixels.
void bordered(Pen& pen, const SdfFn& d, const std::function<Rgb(float, float)>& fill, Rgb edge, float border,
              float alpha = 1.0f) {
    pen.fill(d, edge, alpha);
    pen.fill([&](float x, float y) { return d(x, y) + border; }, fill, alpha);
}

Rgb vertical(Rgb top, Rgb bottom, const Rect& r, float y) {
    return mix(top, bottom, std::clamp((y - r.y) / std::max(1, r.h), 0.0f, 1.0f));
}

// The screen keeps 5 bits of red and blue and 6 of green, and draws without dithering, so a
// smooth gradient shows as bands. Each pixel of `r` is put on one of the two screen levels its
// colour lies between, in a 4 x 4 ordered pattern whose share of the upper level is the colour's
// place between them. The stored value sits a few steps either side of the rounding point between
// the two levels, not on the levels themselves: the image stays smooth (a pixel mostly within 6 of
// its neighbours), each pixel still lands on its chosen level, and the texture's filtering when
// the screen scales it up, which mixes in at most 3/8 of the neighbours, cannot carry a pixel
// across.
void dither_for_screen(Image& image, const Rect& r) {
    static constexpr int kOrder[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Per channel: the screen's top level and how far the stored value stands off the rounding point.
    static constexpr float kLevels[3] = {31.0f, 63.0f, 31.0f}, kOff[3] = {3.0f, 2.5f, 3.0f};
    for (int py = r.y; py < r.y + r.h; ++py) {
        for (int px = r.x; px < r.x + r.w; ++px) {
            const float t = (kOrder[py & 3][px & 3] + 0.5f) / 16.0f;
            std::uint8_t* p = image.at(px, py);
            for (int ch = 0; ch < 3; ++ch) {
                const float n = kLevels[ch], level = p[ch] * n / 255.0f, low = std::floor(level);
                if (low >= n) continue;
                const float edge = (low + 0.5f) * 255.0f / n;
                const bool up = level - low + t >= 1.0f;
                const float v = std::round(up ? edge + kOff[ch] : edge - kOff[ch]);
                p[ch] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
            }
        }
    }
}

// A piece of a speech bubble's frame: each pixel of the rectangle is the outline where `outline`
// gives 1, the bubble's ground (its colour at the alpha of the fill the game lays inside the
// frame, 204) where it gives 0, a mix between, and covers as much as `cover` gives.
constexpr float kBubbleGroundAlpha = 204.0f / 255.0f;
void bubble_ground(Image& image, const Rect& r, const std::function<float(float, float)>& outline,
                   const std::function<float(float, float)>& cover, Rgb ground, Rgb line) {
    for (int py = r.y; py < r.y + r.h; ++py) {
        for (int px = r.x; px < r.x + r.w; ++px) {
            const float cx = px + 0.5f, cy = py + 0.5f;
            const float k = cover(cx, cy);
            if (k <= 0) continue;
            const float o = outline(cx, cy);
            const Rgb c = mix(ground, line, o);
            std::uint8_t* p = image.at(px, py);
            p[0] = static_cast<std::uint8_t>(std::clamp(c.r + 0.5f, 0.0f, 255.0f));
            p[1] = static_cast<std::uint8_t>(std::clamp(c.g + 0.5f, 0.0f, 255.0f));
            p[2] = static_cast<std::uint8_t>(std::clamp(c.b + 0.5f, 0.0f, 255.0f));
            p[3] = static_cast<std::uint8_t>(std::clamp(k * (kBubbleGroundAlpha + (1 - kBubbleGroundAlpha) * o) * 255 + 0.5f, 0.0f, 255.0f));
        }
    }
}

void draw_arrow(Pen& pen, const Rect& r, const std::string& dir, Rgb c) {
    float x0 = r.x + 1, y0 = r.y + 1, x1 = r.x + r.w - 1.0f, y1 = r.y + r.h - 1.0f;
    const float mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    // An arrow button (30 px and more) sits centred in its touch square: four fifths of it across,
    // about half as deep, so what a screen writes beside it stays clear. Smaller arrows (a bubble's
    // tail, list markers) fill their rectangle.
    const bool button = std::min(r.w, r.h) >= 30;
    if (button && (dir == "left" || dir == "right")) {
        const float across = (y1 - y0) * 0.8f, depth = std::min(x1 - x0, across * 0.55f);
        x0 = mx - depth / 2, x1 = mx + depth / 2, y0 = my - across / 2, y1 = my + across / 2;
    } else if (button) {
        const float across = (x1 - x0) * 0.8f, depth = std::min(y1 - y0, across * 0.55f);
        y0 = my - depth / 2, y1 = my + depth / 2, x0 = mx - across / 2, x1 = mx + across / 2;
    }
    std::vector<std::pair<float, float>> pts;
    if (dir == "up") pts = {{mx, y0}, {x1, y1}, {x0, y1}};
    else if (dir == "down") pts = {{x0, y0}, {x1, y0}, {mx, y1}};
    else if (dir == "left") pts = {{x0, my}, {x1, y0}, {x1, y1}};
    else pts = {{x0, y0}, {x1, my}, {x0, y1}};
    const float b = button ? std::max(1.0f, std::min(x1 - x0, y1 - y0) / 8.0f) : std::max(1.0f, std::min(r.w, r.h) / 10.0f);
    bordered(pen, [&](float x, float y) { return poly_sdf(x, y, pts); },
             [&](float, float y) { return vertical(lighter(c), c, r, y); }, darker(c), b);
}

float ellipse_sdf(float px, float py, float cx, float cy, float rx, float ry) {
    const float dx = (px - cx) / rx, dy = (py - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
}

// A leaf or blade shape: where two discs of radius `r` whose centres lie `apart` either side of the
// line from (x0, y0) to (x1, y1) overlap.
float lens_sdf(float px, float py, float x0, float y0, float x1, float y1, float bulge) {
    const float mx = (x0 + x1) / 2, my = (y0 + y1) / 2, half = std::hypot(x1 - x0, y1 - y0) / 2;
    const float nx = -(y1 - y0) / (2 * half), ny = (x1 - x0) / (2 * half);
    const float r = (half * half + bulge * bulge) / (2 * bulge), off = r - bulge;
    return std::max(circle_sdf(px, py, mx + nx * off, my + ny * off, r), circle_sdf(px, py, mx - nx * off, my - ny * off, r));
}

// Who a portrait shows: skin, hair and eyes, the hair's cut and what the head wears.
struct Look {
    Rgb skin, hair, eyes, cloth;
    enum Hair { Short, Long, Tied, Spiky, Receding } cut;
    enum Wear { Bare, Hood, Helmet, Cap } wear;
    bool beard, moustache;
    enum Gear { Plain, Pauldrons, Strap, Scarf, Stole, Plates } gear = Plain;
    Rgb accent{150, 40, 44};  // the scarf's colour
};

Look look_of(int n) {
    static const Look looks[] = {
        {{236, 196, 160}, {104, 66, 38}, {70, 110, 160}, {160, 60, 48}, Look::Short, Look::Bare, false, false, Look::Pauldrons},      // warrior
        {{242, 206, 172}, {222, 186, 92}, {60, 130, 80}, {66, 128, 62}, Look::Tied, Look::Bare, false, false, Look::Strap},       // archer
        {{214, 168, 128}, {36, 32, 38}, {90, 60, 40}, {44, 156, 156}, Look::Short, Look::Bare, false, false, Look::Scarf, {28, 100, 100}},  // rogue: the figure's teal, bare black hair
        {{240, 202, 170}, {88, 70, 140}, {120, 80, 170}, {96, 62, 150}, Look::Long, Look::Hood, false, false, Look::Plain},       // mage
        {{246, 216, 188}, {236, 226, 196}, {70, 120, 170}, {226, 218, 196}, Look::Long, Look::Bare, false, false, Look::Stole},     // priest
        {{196, 146, 108}, {172, 60, 40}, {60, 50, 40}, {52, 94, 164}, Look::Spiky, Look::Bare, false, false, Look::Plates},        // lancer
        {{232, 196, 170}, {232, 232, 238}, {80, 90, 110}, {112, 82, 146}, Look::Long, Look::Bare, false, false, Look::Scarf, {176, 160, 206}},  // elder
        {{226, 180, 140}, {78, 50, 30}, {70, 50, 30}, {176, 132, 60}, Look::Short, Look::Cap, false, true, Look::Strap},           // merchant
        {{220, 176, 140}, {90, 60, 40}, {60, 80, 100}, {84, 100, 130}, Look::Short, Look::Helmet, false, false, Look::Plates},      // guard
    };
    constexpr int kLooks = static_cast<int>(sizeof looks / sizeof looks[0]);
    if (n < 0) n = 0;
    Look l = looks[n % kLooks];
    if (n >= kLooks) {
        // Further characters: the same cuts with other hair and skin.
        l.hair = mix(hue(n * 67, 0.55f, 0.55f), l.hair, 0.3f);
        l.skin = mix(l.skin, Rgb{170, 120, 90}, static_cast<float>((n / kLooks) % 3) * 0.2f);
        l.cloth = hue(n * 53 + 200, 0.5f, 0.6f);
        if (n % kLooks == 6) {
            // The elder's kin: an old man, bald on top with a full beard.
            l.cut = Look::Receding;
            l.beard = true;
            l.gear = Look::Plain;
        }
    }
    return l;
}

// The face inside its oval, with what lies over it (fringe, brim): drawn the same way by the
// portrait and by an expression laid over it, so the two meet without a seam.
void draw_head(Pen& pen, float cx, float cy, float rx, float ry, const Look& l, const std::string& mood, Rgb cloth) {
    const SdfFn oval = [&](float x, float y) { return ellipse_sdf(x, y, cx, cy, rx, ry); };
    pen.fill(oval, [&](float, float y) { return mix(lighter(l.skin, 0.12f), darker(l.skin, 0.12f), std::clamp((y - (cy - ry)) / (2 * ry), 0.0f, 1.0f)); });
    const float t = std::max(0.7f, rx * 0.07f);
    // Cheeks.
    if (rx >= 10) {
        for (float sx : {cx - rx * 0.55f, cx + rx * 0.55f}) {
            pen.fill([&](float x, float y) { return circle_sdf(x, y, sx, cy + ry * 0.28f, rx * 0.16f); }, Rgb{236, 130, 120}, 0.18f);
        }
    }
    // Eyes and brows.
    const float ey = cy + ry * 0.02f, ex = rx * 0.4f;
    for (float sx : {cx - ex, cx + ex}) {
        if (rx >= 9) {
            const float ew = rx * 0.2f, eh = mood == "surprise" ? ry * 0.17f : ry * 0.12f;
            pen.fill([&](float x, float y) { return ellipse_sdf(x, y, sx, ey, ew, eh); }, kWhite);
            pen.fill([&](float x, float y) { return circle_sdf(x, y, sx, ey, std::min(ew, eh) * 0.95f); }, l.eyes);
            pen.fill([&](float x, float y) { return circle_sdf(x, y, sx, ey, std::min(ew, eh) * 0.45f); }, kInk);
            pen.fill([&](float x, float y) { return circle_sdf(x, y, sx - ew * 0.3f, ey - eh * 0.35f, std::max(0.6f, ew * 0.18f)); }, kWhite, 0.9f);
        } else {
            pen.fill([&](float x, float y) { return ellipse_sdf(x, y, sx, ey, std::max(0.8f, rx * 0.12f), std::max(1.0f, ry * 0.16f)); }, kInk);
        }
        const float by = ey - ry * (mood == "surprise" ? 0.34f : 0.24f);
        const float tilt = mood == "frown" ? (sx < cx ? ry * 0.08f : -ry * 0.08f) : 0.0f;
        pen.fill([&](float x, float y) {
            return segment_sdf(x, y, sx - rx * 0.2f, by - tilt, sx + rx * 0.2f, by + tilt, t * 0.8f);
        }, darker(l.hair, 0.35f));
    }
    // Nose.
    if (rx >= 9) {
        pen.fill([&](float x, float y) { return segment_sdf(x, y, cx + rx * 0.02f, cy + ry * 0.12f, cx - rx * 0.06f, cy + ry * 0.3f, t * 0.6f); },
                 darker(l.skin, 0.25f), 0.8f);
    }
    // Beard and moustache lie under the mouth line.
    if (l.beard) {
        pen.fill([&](float x, float y) { return std::max(oval(x, y), cy + ry * 0.36f - y); }, l.hair);
        pen.fill([&](float x, float y) { return ellipse_sdf(x, y, cx, cy + ry * 0.9f, rx * 0.75f, ry * 0.45f); }, l.hair);
    }
    const float my = cy + ry * 0.52f, mw = rx * 0.24f;
    if (l.moustache || l.beard) {
        pen.fill([&](float x, float y) { return ellipse_sdf(x, y, cx, my - ry * 0.1f, rx * 0.38f, ry * 0.08f); }, darker(l.hair, 0.15f));
    }
    const Rgb lip = l.beard ? darker(l.hair, 0.5f) : Rgb{150, 64, 60};
    if (mood == "surprise") {
        pen.fill([&](float x, float y) { return ellipse_sdf(x, y, cx, my + ry * 0.03f, rx * 0.13f, ry * 0.13f); }, Rgb{110, 40, 40});
    } else {
        const float bend = mood == "frown" ? -ry * 0.1f : mood == "smile" ? ry * 0.14f : ry * 0.05f;
        pen.fill([&](float x, float y) {
            return std::min(segment_sdf(x, y, cx - mw, my - bend, cx, my, t * 0.75f), segment_sdf(x, y, cx, my, cx + mw, my - bend, t * 0.75f));
        }, lip);
    }
    // Fringe and what the head wears, where they cross the face.
    const Rgb hair_lit = lighter(l.hair, 0.15f);
    switch (l.wear) {
        case Look::Hood:
            pen.fill([&](float x, float y) { return std::max(-ellipse_sdf(x, y, cx, cy + ry * 0.15f, rx * 0.92f, ry * 0.92f), ellipse_sdf(x, y, cx, cy - ry * 0.05f, rx * 1.25f, ry * 1.2f)); },
                     darker(cloth, 0.1f));
            break;
        case Look::Helmet:
            pen.fill([&](float x, float y) { return std::max(ellipse_sdf(x, y, cx, cy - ry * 0.2f, rx * 1.18f, ry * 1.0f), y - (cy - ry * 0.32f)); },
                     [&](float, float y) { return mix(Rgb{214, 218, 226}, Rgb{120, 126, 140}, std::clamp((y - (cy - ry * 1.2f)) / ry, 0.0f, 1.0f)); });
            pen.fill([&](float x, float y) { return box_sdf(x, y, cx - rx * 1.2f, cy - ry * 0.42f, rx * 2.4f, std::max(2.0f, ry * 0.14f), 1); }, Rgb{96, 100, 112});
            pen.fill([&](float x, float y) { return box_sdf(x, y, cx - rx * 0.08f, cy - ry * 0.4f, rx * 0.16f, ry * 0.55f, 1); }, Rgb{150, 154, 166});
            break;
        case Look::Cap:
            pen.fill([&](float x, float y) { return std::max(ellipse_sdf(x, y, cx, cy - ry * 0.45f, rx * 1.08f, ry * 0.75f), y - (cy - ry * 0.42f)); },
                     mix(cloth, Rgb{90, 60, 40}, 0.5f));
            pen.fill([&](float x, float y) { return ellipse_sdf(x, y, cx, cy - ry * 0.42f, rx * 1.2f, std::max(1.2f, ry * 0.1f)); }, darker(mix(cloth, Rgb{90, 60, 40}, 0.5f), 0.3f));
            break;
        case Look::Bare:
            break;
    }
    if (l.wear == Look::Bare || l.wear == Look::Hood) {
        if (l.cut == Look::Receding) {
            for (float sx : {-1.0f, 1.0f}) {
                pen.fill([&](float x, float y) { return std::max(oval(x, y), std::max(rx * 0.62f - (x - cx) * sx, y - (cy - ry * 0.05f))); }, hair_lit);
            }
        } else if (l.cut == Look::Spiky) {
            for (int i = 0; i < 4; ++i) {
                const float bx = cx - rx * 0.75f + rx * 0.5f * static_cast<float>(i);
                pen.fill([&](float x, float y) {
                    return std::max(oval(x, y), poly_sdf(x, y, {{bx - rx * 0.3f, cy - ry * 1.1f}, {bx + rx * 0.32f, cy - ry * 1.1f}, {bx + rx * 0.12f, cy - ry * 0.3f}}));
                }, hair_lit);
            }
            pen.fill([&](float x, float y) { return std::max(oval(x, y), y - (cy - ry * 0.55f)); }, hair_lit);
        } else {
            // A swept fringe: higher on one side.
            const float low = l.cut == Look::Long ? 0.35f : 0.45f;
            pen.fill([&](float x, float y) {
                const float edge = cy - ry * (low + 0.25f * (x - (cx - rx)) / (2 * rx));
                return std::max(oval(x, y), y - edge);
            }, hair_lit);
        }
    }
}

// A head-and-shoulders portrait of character `n` in clothes of colour c. Tall rectangles hold the
// bust standing on their bottom edge; squarish ones (icons) a close framed head.
void draw_portrait(Pen& pen, const Rect& r, int n, Rgb frame, bool framed) {
    const float x = static_cast<float>(r.x), y = static_cast<float>(r.y), w = static_cast<float>(r.w), h = static_cast<float>(r.h);
    const bool tall = h >= 1.3f * w;
    // Large busts leave room above the head (where a dialogue lays its expressions); small ones
    // (save-slot figures) give the head more of the picture.
    const bool large = w >= 100;
    const float rx = !tall ? 0.24f * std::min(w, h) : large ? std::min(0.3f * w, 0.115f * h) : std::min(0.3f * w, 0.16f * h);
    const float ry = rx * 1.08f;
    const float cx = x + w / 2, cy = !tall ? y + h * 0.4f : large ? y + h * 0.24f : y + ry * 1.3f + 1;
    const Look l = look_of(n);
    const Rgb c = l.cloth;
    if (framed) {
        bordered(pen, [&](float px, float py) { return box_sdf(px, py, x, y, w, h, std::min(6.0f, w / 6)); },
                 [&](float, float py) { return vertical(lighter(frame, 0.55f), lighter(frame, 0.15f), r, py); }, darker(frame, 0.55f), std::max(1.0f, w / 20));
    }
    // Hair behind the head, or the hood's back.
    if (l.wear == Look::Hood) {
        pen.fill([&](float px, float py) { return ellipse_sdf(px, py, cx, cy - ry * 0.05f, rx * 1.3f, ry * 1.28f); }, darker(c, 0.25f));
    } else if (l.wear == Look::Bare) {
        if (l.cut == Look::Long) {
            pen.fill([&](float px, float py) { return box_sdf(px, py, cx - rx * 1.25f, cy - ry * 1.12f, rx * 2.5f, ry * 2.6f, rx * 0.9f); }, l.hair);
        } else if (l.cut == Look::Tied) {
            pen.fill([&](float px, float py) { return ellipse_sdf(px, py, cx, cy - ry * 0.12f, rx * 1.14f, ry * 1.05f); }, l.hair);
            pen.fill([&](float px, float py) { return lens_sdf(px, py, cx + rx * 0.7f, cy - ry * 0.7f, cx + rx * 1.45f, cy + ry * 1.3f, rx * 0.35f); }, l.hair);
        } else if (l.cut == Look::Spiky) {
            pen.fill([&](float px, float py) { return ellipse_sdf(px, py, cx, cy - ry * 0.15f, rx * 1.15f, ry * 1.05f); }, l.hair);
            for (int i = 0; i < 5; ++i) {
                const float a = -2.6f + 0.52f * static_cast<float>(i), ca = std::cos(a), sa = std::sin(a);
                pen.fill([&](float px, float py) {
                    return lens_sdf(px, py, cx + ca * rx * 0.5f, cy - ry * 0.1f + sa * ry * 0.5f, cx + ca * rx * 1.45f, cy - ry * 0.1f + sa * ry * 1.45f, rx * 0.22f);
                }, l.hair);
            }
        } else if (l.cut == Look::Receding) {
            for (float sx : {-1.0f, 1.0f}) {
                pen.fill([&](float px, float py) { return ellipse_sdf(px, py, cx + sx * rx * 0.9f, cy - ry * 0.1f, rx * 0.35f, ry * 0.55f); }, l.hair);
            }
        } else {
            pen.fill([&](float px, float py) { return ellipse_sdf(px, py, cx, cy - ry * 0.14f, rx * 1.12f, ry * 1.04f); }, l.hair);
        }
    }
    // Shoulders and chest.
    const float top = cy + ry * 1.15f, sw = tall ? std::min(w * 0.92f, rx * 4.8f) : w * 0.9f;
    const float bottom = y + h + rx * 2;
    const SdfFn torso = [&](float px, float py) { return box_sdf(px, py, cx - sw / 2, top, sw, bottom - top, rx * 1.3f); };
    bordered(pen, torso, [&](float, float py) { return vertical(lighter(c, 0.25f), darker(c, 0.25f), Rect{r.x, static_cast<int>(top), r.w, static_cast<int>(h)}, py); },
             darker(c, 0.55f), std::max(1.0f, rx * 0.08f));
    // What the character wears over the clothes.
    const Rgb metal{190, 196, 208}, trim{226, 184, 64};
    switch (l.gear) {
        case Look::Pauldrons:
        case Look::Plates:
            for (float sx : {-1.0f, 1.0f}) {
                bordered(pen, [&](float px, float py) { return ellipse_sdf(px, py, cx + sx * (sw / 2 - rx * 0.55f), top + ry * 0.35f, rx * 0.75f, ry * 0.5f); },
                         [&](float, float py) { return vertical(lighter(metal, 0.3f), darker(metal, 0.25f), Rect{r.x, static_cast<int>(top), r.w, static_cast<int>(ry)}, py); },
                         darker(metal, 0.55f), std::max(0.8f, rx * 0.07f));
            }
            if (l.gear == Look::Plates) {
                bordered(pen, [&](float px, float py) { return box_sdf(px, py, cx - sw * 0.26f, top + ry * 0.75f, sw * 0.52f, h, rx * 0.3f); },
                         [&](float, float py) { return vertical(lighter(metal, 0.2f), darker(metal, 0.3f), r, py); }, darker(metal, 0.55f), std::max(0.8f, rx * 0.07f));
            } else {
                pen.fill([&](float px, float py) { return box_sdf(px, py, cx - sw / 2, top + ry * 2.2f, sw, std::max(2.0f, ry * 0.22f), 0); }, Rgb{90, 60, 36});
                pen.fill([&](float px, float py) { return box_sdf(px, py, cx - rx * 0.25f, top + ry * 2.15f, rx * 0.5f, std::max(2.5f, ry * 0.32f), 1); }, trim);
            }
            break;
        case Look::Strap:
            pen.fill([&](float px, float py) { return segment_sdf(px, py, cx - sw * 0.32f, top + ry * 0.1f, cx + sw * 0.3f, y + h, std::max(1.0f, rx * 0.12f)); }, Rgb{110, 72, 40});
            break;
        case Look::Scarf:
            pen.fill([&](float px, float py) { return ellipse_sdf(px, py, cx, top + ry * 0.1f, rx * 1.05f, ry * 0.38f); }, l.accent);
            pen.fill([&](float px, float py) { return box_sdf(px, py, cx + rx * 0.3f, top + ry * 0.1f, rx * 0.4f, ry * 1.1f, rx * 0.15f); }, darker(l.accent, 0.15f));
            break;
        case Look::Stole:
            for (float sx : {-1.0f, 1.0f}) {
                pen.fill([&](float px, float py) { return segment_sdf(px, py, cx + sx * rx * 0.55f, top, cx + sx * rx * 0.55f, y + h, std::max(1.0f, rx * 0.16f)); }, trim);
            }
            break;
        case Look::Plain:
            break;
    }
    if (rx >= 8) {
        // Where the arms meet the chest.
        for (float sx : {-1.0f, 1.0f}) {
            pen.fill([&](float px, float py) {
                return segment_sdf(px, py, cx + sx * sw * 0.3f, top + ry * 0.9f, cx + sx * sw * 0.33f, y + h + 2, std::max(0.6f, rx * 0.05f));
            }, darker(c, 0.45f), 0.8f);
        }
    }
    // Neck with an open collar.
    pen.fill([&](float px, float py) { return box_sdf(px, py, cx - rx * 0.36f, cy + ry * 0.6f, rx * 0.72f, ry * 0.75f, rx * 0.2f); }, darker(l.skin, 0.12f));
    pen.fill([&](float px, float py) { return poly_sdf(px, py, {{cx - rx * 0.5f, top - 0.5f}, {cx + rx * 0.5f, top - 0.5f}, {cx, top + ry * 0.6f}}); }, darker(l.skin, 0.12f));
    pen.fill([&](float px, float py) {
        return std::min(segment_sdf(px, py, cx - rx * 0.55f, top - 0.5f, cx, top + ry * 0.62f, std::max(0.6f, rx * 0.06f)),
                        segment_sdf(px, py, cx + rx * 0.55f, top - 0.5f, cx, top + ry * 0.62f, std::max(0.6f, rx * 0.06f)));
    }, darker(c, 0.5f));
    if (l.wear == Look::Hood) {
        // The hood falls onto the shoulders.
        pen.fill([&](float px, float py) { return std::max(ellipse_sdf(px, py, cx, top, rx * 1.5f, ry * 0.45f), -ellipse_sdf(px, py, cx, top - ry * 0.1f, rx * 0.6f, ry * 0.3f)); }, darker(c, 0.15f));
    }
    // Ears, then the face.
    if (l.wear != Look::Hood && l.wear != Look::Helmet) {
        for (float sx : {-1.0f, 1.0f}) {
            pen.fill([&](float px, float py) { return ellipse_sdf(px, py, cx + sx * rx * 0.98f, cy + ry * 0.05f, rx * 0.16f, ry * 0.22f); }, darker(l.skin, 0.08f));
        }
    }
    draw_head(pen, cx, cy, rx, ry, l, "", c);
    if (l.cut == Look::Long && l.wear == Look::Bare) {
        // Locks falling in front of the shoulders.
        for (float sx : {-1.0f, 1.0f}) {
            pen.fill([&](float px, float py) { return box_sdf(px, py, cx + sx * rx * 1.02f - rx * 0.22f, cy - ry * 0.2f, rx * 0.44f, ry * 1.7f, rx * 0.2f); }, l.hair);
        }
    }
}

// An expression laid over a portrait's face: the same face as the portrait draws for the oval
// that fills this rectangle.
void draw_face(Pen& pen, const Rect& r, const std::string& mood, int look, Rgb c) {
    const float ry = r.h / 2.0f - 0.16f, rx = std::min(ry / 1.08f, r.w / 2.0f - 0.5f);
    (void)c;
    const Look l = look_of(look);
    draw_head(pen, r.x + r.w / 2.0f, r.y + r.h / 2.0f, rx, ry, l, mood, l.cloth);
}

void draw_figure(Pen& pen, const Rect& r, const ArtSpec& art, Rgb c) {
    const float w = static_cast<float>(r.w), h = static_cast<float>(r.h);
    const float head = std::min(w * 0.22f, h * 0.16f);
    const float hx = r.x + w / 2, hy = r.y + h * 0.08f + head;
    const Rect text_box{r.x, r.y + r.h - std::max(8, r.h / 7), r.w, std::max(8, r.h / 7)};
    const SdfFn body = [&](float x, float y) {
        return std::min(circle_sdf(x, y, hx, hy, head),
                        box_sdf(x, y, r.x + w * 0.18f, hy + head * 1.1f, w * 0.64f, r.y + h - (hy + head * 1.1f) - 1, head));
    };
    bordered(pen, body, [&](float, float y) { return vertical(lighter(c, 0.3f), darker(c, 0.3f), r, y); }, darker(c, 0.6f),
             std::max(1.0f, w / 40));
    label(pen, text_box, art.text, 14);
}

void draw_pad(Pen& pen, const Rect& r, Rgb c) {
    const float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f, rad = std::min(r.w, r.h) / 2.0f - 1;
    bordered(pen, [&](float x, float y) { return circle_sdf(x, y, cx, cy, rad); }, [&](float, float) { return darker(c, 0.3f); },
             darker(c, 0.7f), 2, 0.8f);
    const float arm = rad * 0.34f;
    const SdfFn cross = [&](float x, float y) {
        return std::min(box_sdf(x, y, cx - arm, cy - rad * 0.8f, 2 * arm, rad * 1.6f, 4),
                        box_sdf(x, y, cx - rad * 0.8f, cy - arm, rad * 1.6f, 2 * arm, 4));
    };
    bordered(pen, cross, [&](float, float) { return lighter(c, 0.3f); }, darker(c, 0.6f), 2);
    const int a = static_cast<int>(arm * 1.2f);
    draw_arrow(pen, Rect{static_cast<int>(cx) - a / 2, static_cast<int>(cy - rad * 0.75f), a, a}, "up", kWhite);
    draw_arrow(pen, Rect{static_cast<int>(cx) - a / 2, static_cast<int>(cy + rad * 0.75f) - a, a, a}, "down", kWhite);
    draw_arrow(pen, Rect{static_cast<int>(cx - rad * 0.75f), static_cast<int>(cy) - a / 2, a, a}, "left", kWhite);
    draw_arrow(pen, Rect{static_cast<int>(cx + rad * 0.75f) - a, static_cast<int>(cy) - a / 2, a, a}, "right", kWhite);
}

}  // namespace

void draw_item(Pen& pen, const Rect& r, const std::string& k, Rgb c);

namespace {
// The corner of a corner piece (dir tl, tr, bl or br) that touches the middle of what it rounds.
std::pair<float, float> inner_corner(const std::string& d, float x, float y, float w, float h) {
    return {(d == "tl" || d == "bl") ? x + w : x, (d == "tl" || d == "tr") ? y + h : y};
}
}  // namespace

namespace {
constexpr float kGlowSoft = 4;

// How much of a panel's light window lights the point: all of it inside the window, fading
// smoothly to none over kGlowSoft beyond each of its sides, so it ends with no outline and no
// wash over the panel beyond it.
float window_glow(const Rect& w, float px, float py) {
    const auto fade = [](float d) {
        if (d <= 0) return 1.0f;
        if (d >= kGlowSoft) return 0.0f;
        const float t = 1 - d / kGlowSoft;
        return t * t * (3 - 2 * t);
    };
    const float left = static_cast<float>(w.x), top = static_cast<float>(w.y);
    const float right = static_cast<float>(w.x + w.w), bottom = static_cast<float>(w.y + w.h);
    return fade(std::max(left - px, 0.0f)) * fade(std::max(px - right, 0.0f)) * fade(std::max(top - py, 0.0f)) *
           fade(std::max(py - bottom, 0.0f));
}
}  // namespace

// A part multiplied over a panel whose light window would show through: the panel is drawn twice,
// with and without its window, and inside the window and its glow the part is darkened by the one over the
// other, so the panel reads as one surface there.
void even_cover(Image& image, const Rect& r, const ArtSpec& art) {
    if (art.cover_window.w <= 0 || art.cover_window.h <= 0) return;
    ArtSpec plain;
    plain.colour = art.cover_colour;
    Image bare(art.cover.w, art.cover.h), windowed(art.cover.w, art.cover.h);
    draw_art(bare, Rect{0, 0, art.cover.w, art.cover.h}, plain);
    plain.window = art.cover_window;
    draw_art(windowed, Rect{0, 0, art.cover.w, art.cover.h}, plain);
    const Rect& cw = art.cover_window;
    const int soft = static_cast<int>(kGlowSoft) + 1;
    for (int wy = std::max(0, cw.y - soft); wy < std::min(art.cover.h, cw.y + cw.h + soft); ++wy) {
        for (int wx = std::max(0, cw.x - soft); wx < std::min(art.cover.w, cw.x + cw.w + soft); ++wx) {
            const int px = r.x + art.cover.x + wx, py = r.y + art.cover.y + wy;
            if (px < r.x || py < r.y || px >= r.x + r.w || py >= r.y + r.h) continue;
            std::uint8_t* p = image.at(px, py);
            const std::uint8_t* want = bare.at(wx, wy);
            const std::uint8_t* have = windowed.at(wx, wy);
            for (int i = 0; i < 3; ++i) {
                const float f = static_cast<float>(want[i]) / std::max<float>(1, have[i]);
                p[i] = static_cast<std::uint8_t>(std::clamp(p[i] * f + 0.5f, 0.0f, 255.0f));
            }
        }
    }
}

namespace {

void draw_art_body(Image& image, const Rect& r, const ArtSpec& art);

// Rows fade_from to fade_to of the part go over into its ground (smoothly, the ground alone from
// fade_to on), so a picture whose lower part something else covers ends above it.
void fade_into_ground(Image& image, const Rect& r, const ArtSpec& art) {
    if (art.fade_to <= art.fade_from || art.ground < 0) return;
    const Rgb g = rgb(static_cast<std::uint32_t>(art.ground));
    const float ground[3] = {g.r, g.g, g.b};
    for (int row = std::max(0, art.fade_from); row < r.h; ++row) {
        const float t = std::clamp(static_cast<float>(row - art.fade_from) / static_cast<float>(art.fade_to - art.fade_from), 0.0f, 1.0f);
        const float k = t * t * (3 - 2 * t);
        for (int col = 0; col < r.w; ++col) {
            std::uint8_t* p = image.at(r.x + col, r.y + row);
            for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(std::clamp(p[i] + (ground[i] - p[i]) * k + 0.5f, 0.0f, 255.0f));
        }
    }
}

}  // namespace

void draw_art(Image& image, const Rect& r, const ArtSpec& art) {
    draw_art_body(image, r, art);
    fade_into_ground(image, r, art);
}

namespace {

void draw_art_body(Image& image, const Rect& r, const ArtSpec& art) {
    if (art.inset.w > 0 && art.inset.h > 0) {
        // Any art drawn in a rectangle of its part, the rest of the part left clear.
        ArtSpec inner = art;
        inner.inset = Rect{};
        draw_art_body(image, Rect{r.x + art.inset.x, r.y + art.inset.y, art.inset.w, art.inset.h}, inner);
        return;
    }
    Pen pen(image, r);
    if (art.ground >= 0) pen.fill([](float, float) { return -1.0f; }, rgb(static_cast<std::uint32_t>(art.ground)));
    const Rgb c = rgb(art.colour);
    const float x = static_cast<float>(r.x), y = static_cast<float>(r.y), w = static_cast<float>(r.w),
                h = static_cast<float>(r.h);
    const float small = std::min(w, h);
    const std::string& k = art.kind;
    const int own_px = static_cast<int>(std::min(22.0f, h * 0.6f));
    const int text_px = art.text_px > 0 ? std::min(own_px, art.text_px) : own_px;

    if (k == "panel") {
        const float radius = std::min(8.0f, small / 4), border = std::clamp(small / 20, 1.0f, 3.0f);
        // A half of a plate drawn in two pieces side by side (dir left or right): the box runs on
        // past the side where the other half joins, so neither half has a border or a corner there.
        const float run = art.dir == "left" || art.dir == "right" ? 2 * radius + 2 * border + 8 : 0;
        const float bx = art.dir == "right" ? x - run : x, bw = w + run;
        bordered(pen, [&](float px, float py) { return box_sdf(px, py, bx, y, bw, h, radius); },
                 [&](float, float py) { return vertical(lighter(c, 0.25f), darker(c, 0.25f), r, py); }, darker(c, 0.6f),
                 border);
        if (small >= 12) {
            pen.fill([&](float px, float py) { return std::fabs(box_sdf(px, py, bx + border + 2, y + border + 2, bw - 2 * border - 4, h - 2 * border - 4, radius)) - 0.5f; },
                     lighter(c, 0.5f), 0.6f);
        }
        if (art.band_h > 0) {
            // A band of metal across the top inside the border, its ends following the rounded
            // corners: lit above, shaded below, a dark line along each edge.
            const Rgb b = rgb(art.band_colour);
            const Rect br{r.x, r.y + art.band_y, r.w, art.band_h};
            const float inner = std::max(0.0f, radius - border);
            bordered(pen, [&](float px, float py) {
                return std::max(box_sdf(px, py, bx + border, y + border, bw - 2 * border, h - 2 * border, inner),
                                box_sdf(px, py, x - 1, static_cast<float>(br.y), w + 2, static_cast<float>(br.h), 0));
            }, [&](float, float py) { return vertical(lighter(b, 0.25f), darker(b, 0.25f), br, py); }, darker(b, 0.55f), 1);
            if (art.band_studs > 0) {
                // A strap and not an empty plate for a title: a stitched seam along each edge and
                // two rivets at each end, `band_studs` apart (the middle is left to studs that
                // pages lay over the band).
                const float top = static_cast<float>(br.y) + 2.5f, bottom = static_cast<float>(br.y + br.h) - 2.5f;
                const float left = bx + border + inner, right = bx + bw - border - inner;
                pen.fill([&](float px, float py) {
                    if (px < left + 2 || px > right - 2) return 1.0f;
                    if (std::fmod(px - left, 5.0f) > 3.0f) return 1.0f;
                    return std::min(std::fabs(py - top), std::fabs(py - bottom)) - 0.5f;
                }, lighter(b, 0.35f), 0.8f);
                const float step = static_cast<float>(art.band_studs), cy = static_cast<float>(br.y) + static_cast<float>(br.h) / 2;
                const float rad = std::clamp(static_cast<float>(br.h) / 2 - 4, 1.5f, 3.0f);
                for (float sx : {left + rad + 4, left + rad + 4 + step, right - rad - 4, right - rad - 4 - step}) {
                    pen.fill([&](float px, float py) { return circle_sdf(px, py, sx, cy + 0.5f, rad); }, darker(b, 0.55f), 0.9f);
                    pen.fill([&](float px, float py) { return circle_sdf(px, py, sx, cy, rad - 0.5f); }, lighter(b, 0.45f));
                    pen.fill([&](float px, float py) { return circle_sdf(px, py, sx - rad * 0.3f, cy - rad * 0.3f, rad * 0.35f); }, lighter(b, 0.8f), 0.9f);
                }
            }
        }
        if (art.window.w > 0 && art.window.h > 0) {
            // A light parchment glow in the panel (where a picture is multiplied onto it): full
            // inside the window, its edge a few pixels' soft slope into the panel with no outline.
            // It keeps inside the panel's border.
            const Rect wr{r.x + art.window.x, r.y + art.window.y, art.window.w, art.window.h};
            const float inset = border + 1;
            for (int py = r.y; py < r.y + r.h; ++py) {
                for (int px = r.x; px < r.x + r.w; ++px) {
                    const float cx = static_cast<float>(px) + 0.5f, cy = static_cast<float>(py) + 0.5f;
                    const float inside = box_sdf(cx, cy, bx + inset, y + inset, bw - 2 * inset, h - 2 * inset, std::max(0.0f, radius - inset));
                    const float a = window_glow(wr, cx, cy) * std::clamp(0.5f - inside, 0.0f, 1.0f);
                    if (a > 0) pen.blend(px, py, vertical(Rgb{246, 238, 216}, Rgb{226, 210, 176}, wr, cy), a);
                }
            }
        }
        for (const Rect& well : art.wells) {
            // A sunken dark well: shaded from its top, a dark rim, a lit line along its bottom.
            const float wx = x + static_cast<float>(well.x), wy = y + static_cast<float>(well.y);
            const float ww = static_cast<float>(well.w), wh = static_cast<float>(well.h);
            const Rect wr{r.x + well.x, r.y + well.y, well.w, well.h};
            pen.fill([&](float px, float py) { return box_sdf(px, py, wx, wy + 1, ww, wh, 4); }, lighter(c, 0.35f), 0.8f);
            bordered(pen, [&](float px, float py) { return box_sdf(px, py, wx, wy, ww, wh, 4); },
                     [&](float, float py) { return vertical(darker(c, 0.7f), darker(c, 0.55f), wr, py); }, darker(c, 0.8f), 1);
        }
        for (const ArtSpec::Track& t : art.tracks) {
            // A sunken groove with a tick at each end and in the middle; its word on the left.
            const float gx = x + static_cast<float>(t.x), gy = y + static_cast<float>(t.y), len = static_cast<float>(t.length);
            bordered(pen, [&](float px, float py) { return box_sdf(px, py, gx, gy - 3, len, 6, 3); },
                     [&](float, float) { return darker(c, 0.55f); }, lighter(c, 0.35f), 1);
            for (int i = 0; i < 3; ++i) {
                const float tx = gx + 3 + (len - 6) * static_cast<float>(i) / 2;
                pen.fill([&](float px, float py) { return box_sdf(px, py, tx - 1, gy + 6, 2, 5, 0.5f); }, lighter(c, 0.3f));
            }
            label(pen, Rect{r.x + 4, r.y + t.y - 9, std::max(0, t.x - 8), 18}, t.label, 13);
        }
        const int lh = h > 48 ? std::min(20, r.h / 4) : r.h;
        label(pen, Rect{r.x + 3, r.y + (h > 48 ? 4 : 0), r.w - 6, lh}, art.text, 18);
    } else if (k == "item") {
        // An item's picture on a small rounded plate (lit for the chosen one when pressed).
        const Rgb plate = art.pressed ? lighter(c, 0.2f) : c;
        bordered(pen, [&](float px, float py) { return box_sdf(px, py, x, y, w, h, std::min(5.0f, small / 4)); },
                 [&](float, float py) { return vertical(lighter(plate, 0.3f), darker(plate, 0.15f), r, py); },
                 art.pressed ? Rgb{240, 208, 64} : darker(c, 0.6f), art.pressed ? 2.0f : 1.0f);
        const int side = std::max(1, static_cast<int>(small) - 4);
        draw_item(pen, Rect{r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, side, side}, art.item, Rgb{150, 100, 55});
    } else if (k == "button") {
        const float radius = std::min(10.0f, small / 3);
        const Rgb top = art.pressed ? darker(c, 0.35f) : lighter(c, 0.4f), bottom = art.pressed ? darker(c, 0.1f) : c;
        bordered(pen, [&](float px, float py) { return box_sdf(px, py, x, y, w, h, radius); },
                 [&](float, float py) { return vertical(top, bottom, r, py); }, darker(c, 0.65f), std::clamp(small / 16, 1.0f, 3.0f));
        const int d = art.pressed ? 1 : 0;
        label(pen, Rect{r.x + 2 + d, r.y + 1 + d, r.w - 4, r.h - 2}, art.text, text_px, art.pressed ? Rgb{255, 236, 160} : kWhite);
    } else if (k == "knob") {
        // A slider's knob: a button-like body standing over its groove, with three grip ridges
        // across its middle, the centre one its marker on the track (darker when held).
        const float radius = std::min(6.0f, small / 4);
        const Rgb top = art.pressed ? darker(c, 0.3f) : lighter(c, 0.45f), bottom = art.pressed ? darker(c, 0.05f) : c;
        bordered(pen, [&](float px, float py) { return box_sdf(px, py, x, y, w, h, radius); },
                 [&](float, float py) { return vertical(top, bottom, r, py); }, darker(c, 0.65f), std::clamp(small / 14, 1.0f, 2.0f));
        const float cx = x + w / 2, ridge_top = y + h * 0.22f, ridge_h = h * 0.56f;
        for (int i = -1; i <= 1; ++i) {
            const float rx = cx + static_cast<float>(i) * w * 0.2f;
            pen.fill([&](float px, float py) { return box_sdf(px, py, rx - 1.5f, ridge_top, 2, ridge_h, 1); }, darker(c, 0.6f));
            pen.fill([&](float px, float py) { return box_sdf(px, py, rx + 0.5f, ridge_top, 1, ridge_h, 0.5f); }, lighter(c, 0.6f), 0.8f);
        }
    } else if (k == "gear_button") {
        // A small square button marked with a gear, the settings sign, where a word would have to
        // be drawn too small to read.
        const float radius = std::min(10.0f, small / 3);
        const Rgb top = art.pressed ? darker(c, 0.35f) : lighter(c, 0.4f), bottom = art.pressed ? darker(c, 0.1f) : c;
        bordered(pen, [&](float px, float py) { return box_sdf(px, py, x, y, w, h, radius); },
                 [&](float, float py) { return vertical(top, bottom, r, py); }, darker(c, 0.65f), std::clamp(small / 16, 1.0f, 3.0f));
        const float d = art.pressed ? 1.0f : 0.0f, cx = x + w / 2 + d, cy = y + h / 2 + d;
        const float outer = small * 0.34f, inner = small * 0.25f, hole = small * 0.1f, pi = 3.14159265f, tooth = 2 * pi / 8;
        const SdfFn gear = [=](float px, float py) {
            const float dx = px - cx, dy = py - cy, dist = std::sqrt(dx * dx + dy * dy);
            const float t = std::fmod(std::atan2(dy, dx) + 2 * pi + tooth / 4, tooth);
            return std::max(dist - (t < tooth / 2 ? outer : inner), hole - dist);
        };
        pen.fill([&](float px, float py) { return gear(px, py) - 1.2f; }, kInk, 0.8f);
        pen.fill(gear, art.pressed ? Rgb{255, 236, 160} : kWhite);
    } else if (k == "tab" || k == "tab_outline") {
        // One of a row of tabs laid closer than their width: the sides slant in toward the top, so
        // where the next tab is drawn over this one only their slants meet (tab_outline: the
        // outline alone, to mark the chosen tab over the row).
        const float s = std::min(10.0f, w / 4);
        const std::vector<std::pair<float, float>> pts = {{x + s, y}, {x + w - s, y}, {x + w, y + h}, {x, y + h}};
        const SdfFn d = [&](float px, float py) { return poly_sdf(px, py, pts); };
        if (k == "tab") {
            bordered(pen, d, [&](float, float py) { return vertical(lighter(c, 0.4f), c, r, py); }, darker(c, 0.65f),
                     std::clamp(small / 16, 1.0f, 3.0f));
            label(pen, Rect{r.x + static_cast<int>(s) + 2, r.y + 1, r.w - 2 * static_cast<int>(s) - 4, r.h - 2}, art.text, text_px, kWhite);
        } else {
            const float t = std::clamp(small / 8, 1.0f, 3.0f);
            pen.fill([&](float px, float py) {
                const float v = d(px, py);
                return std::max(v, -v - t);
            }, lighter(c, 0.35f));
        }
    } else if (k == "frame") {
        const float t = std::clamp(small / 8, 1.0f, 3.0f), radius = std::min(6.0f, small / 4);
        pen.fill([&](float px, float py) {
            const float d = box_sdf(px, py, x, y, w, h, radius);
            return std::max(d, -d - t);
        }, lighter(c, 0.35f));
    } else if (k == "coin") {
        // A coin as small as a letter: a dark rim round a face lit from the top left, a bright
        // raised ring inside the rim and a square hole punched through the middle, so it reads as
        // a coin beside the figures (a plain shaded disc of a dark metal reads as a blot).
        const float cx = x + w / 2, cy = y + h / 2, rad = small / 2 - 0.5f;
        bordered(pen, [&](float px, float py) { return circle_sdf(px, py, cx, cy, rad); },
                 [&](float px, float py) {
                     const float lit = std::clamp(((cx - px) + (cy - py)) / (2 * rad) + 0.5f, 0.0f, 1.0f);
                     return mix(darker(c, 0.1f), lighter(c, 0.45f), lit);
                 },
                 darker(c, 0.65f), std::max(1.0f, small / 12));
        pen.fill([&](float px, float py) { return std::fabs(circle_sdf(px, py, cx, cy, rad * 0.62f)) - 0.45f; },
                 lighter(c, 0.6f));
        const float hole = std::max(1.0f, rad * 0.28f);
        pen.fill([&](float px, float py) { return box_sdf(px, py, cx - hole, cy - hole, 2 * hole, 2 * hole, 0.0f); },
                 darker(c, 0.7f));
        pen.fill([&](float px, float py) { return circle_sdf(px, py, cx - rad * 0.45f, cy - rad * 0.5f, rad * 0.16f); },
                 lighter(c, 0.85f), 0.9f);
    } else if (k == "icon") {
        const float cx = x + w / 2, cy = y + h / 2, rad = small / 2 - 0.5f;
        bordered(pen, [&](float px, float py) { return circle_sdf(px, py, cx, cy, rad); },
                 [&](float, float py) { return vertical(lighter(c, 0.4f), c, r, py); }, darker(c, 0.6f), std::max(1.0f, small / 14));
        const int side = static_cast<int>(rad * 1.45f);
        label(pen, Rect{static_cast<int>(cx) - side / 2, static_cast<int>(cy) - side / 2, side, side}, art.text, text_px);
    } else if (k == "silhouette") {
        // An empty equipment slot: a grey well with the outline of the kind of item that goes
        // there, one flat darker grey, so it reads as a shape and never as an item.
        const float cx = x + w / 2, cy = y + h / 2, rad = small / 2 - 0.5f;
        bordered(pen, [&](float px, float py) { return circle_sdf(px, py, cx, cy, rad); },
                 [&](float, float py) { return vertical(lighter(c, 0.4f), c, r, py); }, darker(c, 0.6f), std::max(1.0f, small / 14));
        const int side = std::max(1, static_cast<int>(rad * 1.6f));
        Image shape(side, side);
        Pen shape_pen(shape, Rect{0, 0, side, side});
        draw_item(shape_pen, Rect{0, 0, side, side}, art.item, c);
        const int sx = static_cast<int>(cx) - side / 2, sy = static_cast<int>(cy) - side / 2;
        const Rgb ink = darker(c, 0.45f);
        for (int py = 0; py < side; ++py) {
            for (int px = 0; px < side; ++px) pen.blend(sx + px, sy + py, ink, shape.at(px, py)[3] / 255.0f);
        }
    } else if (k == "arrow") {
        draw_arrow(pen, r, art.dir, c);
    } else if (k == "bar") {
        pen.fill([&](float, float) { return -1.0f; }, [&](float, float py) { return vertical(lighter(c, 0.3f), c, r, py); });
    } else if (k == "badge") {
        // A small plate a number is written on: a dark fill inside a thin light rim and nothing else,
        // so the digits alone read on it (a panel's inner highlight would stand beside them like a letter).
        bordered(pen, [&](float px, float py) { return box_sdf(px, py, x, y, w, h, std::min(3.0f, small / 3)); },
                 [&](float, float py) { return vertical(lighter(c, 0.1f), darker(c, 0.3f), r, py); }, lighter(c, 0.55f), 1);
    } else if (k == "label") {
        label(pen, r, art.text, text_px + 2, c);
    } else if (k == "focus") {
        // One slice of the bar lit behind a focused line of text, stacked top (dir up), middles and
        // bottom (dir down): a strong stripe on the left, a light fill fading out to the right and
        // a thin rim along its top and bottom.
        // The bar starts a few columns into the slice, clear of the choice marker that stands just
        // left of the slice. The bottom slice is laid over the last row of the middle one above it:
        // its first row is lit faintly, so that the row lit twice matches the rest of the bar.
        const bool top = art.dir == "up", bottom = art.dir == "down";
        const float lead = 3.0f;
        for (int py = r.y; py < r.y + r.h; ++py) {
            const float shared = bottom && py == r.y ? 0.15f : 1.0f;
            for (int px = r.x + static_cast<int>(lead); px < r.x + r.w; ++px) {
                const float u = (px + 0.5f - x) / w;
                // Rounded ends where the bar starts and stops.
                const float round = 3.0f;
                float inset = 0;
                if (top && py - y < round) inset = round - std::sqrt(std::max(0.0f, round * round - (round - (py - y)) * (round - (py - y))));
                if (bottom && y + h - (py + 1) < round) {
                    const float k2 = round - (y + h - (py + 1));
                    inset = round - std::sqrt(std::max(0.0f, round * round - k2 * k2));
                }
                if (px - x - lead < inset) continue;
                const bool rim = (top && py == r.y) || (bottom && py == r.y + r.h - 1);
                if (px - x - lead < inset + 3) {
                    pen.blend(px, py, darker(c, 0.45f), shared);
                } else if (rim) {
                    pen.blend(px, py, darker(c, 0.3f), 0.9f * (1 - u * u));
                } else {
                    pen.blend(px, py, c, 0.7f * shared * (1 - u * u * u));
                }
            }
        }
    } else if (k == "glow") {
        const float cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
        for (int py = r.y; py < r.y + r.h; ++py) {
            for (int px = r.x; px < r.x + r.w; ++px) {
                const float dx = (px + 0.5f - cx) / rx, dy = (py + 0.5f - cy) / ry, d = std::sqrt(dx * dx + dy * dy);
                if (d < 1) pen.blend(px, py, lighter(c, 0.5f * (1 - d)), (1 - d) * (1 - d) * 0.85f);
            }
        }
    } else if (k == "ring") {
        const float cx = x + w / 2, cy = y + h / 2, rad = small / 2 - 1, t = std::max(1.5f, rad / 10);
        pen.fill([&](float px, float py) { return std::fabs(circle_sdf(px, py, cx, cy, rad - t)) - t; }, lighter(c, 0.3f));
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 3.14159265f / 4, ca = std::cos(a), sa = std::sin(a);
            pen.fill([&](float px, float py) {
                return segment_sdf(px, py, cx + ca * rad * 0.55f, cy + sa * rad * 0.55f, cx + ca * (rad - t), cy + sa * (rad - t), t * 0.6f);
            }, i == 0 ? Rgb{255, 240, 120} : c);
        }
    } else if (k == "selector") {
        // The ring that marks the chosen button: a broad band of bright gold with a dark outline on
        // both edges, so it reads on any bar even when drawn half transparent, with eight jewels set
        // in it (the first near white, so its turning shows) and nothing inside it, so the button's
        // word stays clear.
        const float cx = x + w / 2, cy = y + h / 2, t = std::max(1.5f, small / 20), rad = small / 2 - t - 2.0f;
        pen.fill([&](float px, float py) { return std::fabs(circle_sdf(px, py, cx, cy, rad)) - t - 1.2f; }, darker(c, 0.78f));
        pen.fill([&](float px, float py) { return std::fabs(circle_sdf(px, py, cx, cy, rad)) - t; }, lighter(c, 0.1f));
        pen.fill([&](float px, float py) { return std::fabs(circle_sdf(px, py, cx, cy, rad - t * 0.35f)) - t * 0.3f; }, lighter(c, 0.5f));
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 3.14159265f / 4;
            const float jx = cx + std::cos(a) * rad, jy = cy + std::sin(a) * rad, jr = t + 0.4f;
            pen.fill([&](float px, float py) { return circle_sdf(px, py, jx, jy, jr + 0.8f); }, darker(c, 0.78f));
            pen.fill([&](float px, float py) { return circle_sdf(px, py, jx, jy, jr); }, i == 0 ? Rgb{255, 252, 220} : c);
        }
    } else if (k == "corner") {
        const std::string& d = art.dir;
        const float rad = small;
        const float ccx = (d == "tr" || d == "br") ? x + w - rad : x + rad;
        const float ccy = (d == "bl" || d == "br") ? y + h - rad : y + rad;
        bordered(pen, [&](float px, float py) {
            const bool in_corner = ((d == "tr" || d == "br") ? px > ccx : px < ccx) && ((d == "bl" || d == "br") ? py > ccy : py < ccy);
            const float inside = box_sdf(px, py, x, y, w, h, 0);
            return in_corner ? std::max(inside, circle_sdf(px, py, ccx, ccy, rad)) : inside;
        }, [&](float, float) { return c; }, darker(c, 0.6f), std::max(1.0f, small / 5));
    } else if (k == "bubble_edge") {
        // The top edge of a speech bubble (drawn turned for the other sides): an outline row over the
        // bubble's own ground, which the game fills translucent (alpha 204): the rows under the
        // outline have that alpha too, so the frame and the fill read as one surface and the text
        // keeps the frame's depth of ground round it.
        const Rgb line = darker(c, 0.75f);
        bubble_ground(image, r, [&](float, float py) { return std::clamp(y + 1.5f - py, 0.0f, 1.0f); }, [](float, float) { return 1.0f; }, c, line);
    } else if (k == "rim") {
        // A piece of a framed panel's rim: a narrow band along the outer side over the panel's own
        // translucent dark fill, so text that reaches into the rim stays on the dark ground. Corners
        // (dir tl/tr/bl/br) are a quarter disc round the corner that touches the panel's middle;
        // edges are drawn with the outer side up (dir up) or left (dir left) and turned for the others.
        const Rgb fill{0, 0, 0};
        const float fill_alpha = 216.0f / 255.0f;
        const std::string& d = art.dir;
        const bool corner = d == "tl" || d == "tr" || d == "bl" || d == "br";
        const float band = std::max(3.0f, std::round(small / 3));
        const std::pair<float, float> cc = inner_corner(d, x, y, w, h);
        const float ccx = cc.first, ccy = cc.second;
        // Depth of a point from the rim's outer line (0 on it, growing inwards).
        const auto depth = [&](float px, float py) {
            if (corner) return small - std::hypot(px - ccx, py - ccy);
            return d == "left" ? px - x : py - y;
        };
        const Rgb metal = lighter(c, 0.3f), outline = darker(c, 0.6f), shine = lighter(c, 0.65f);
        pen.fill([&](float px, float py) { return -depth(px, py); }, [&](float px, float py) {
            const float k2 = depth(px, py);
            if (k2 < 1.0f) return outline;
            if (k2 < 2.0f) return shine;
            if (k2 < band - 1.0f) return metal;
            if (k2 < band) return outline;
            return fill;
        });
        // The inner part is the panel's fill: redraw it translucent.
        for (int py = r.y; py < r.y + r.h; ++py) {
            for (int px = r.x; px < r.x + r.w; ++px) {
                if (depth(px + 0.5f, py + 0.5f) < band) continue;
                std::uint8_t* p = image.at(px, py);
                p[0] = p[1] = p[2] = 0;
                p[3] = static_cast<std::uint8_t>(fill_alpha * 255 + 0.5f);
            }
        }
    } else if (k == "round_corner") {
        // A plain corner of a filled frame: a quarter disc of the frame's colour round the corner
        // that touches the frame's middle, no outline.
        const std::string& d = art.dir;
        const std::pair<float, float> cc = inner_corner(d, x, y, w, h);
        const float ccx = cc.first, ccy = cc.second;
        pen.fill([&](float px, float py) { return circle_sdf(px, py, ccx, ccy, small); }, c);
    } else if (k == "bubble_corner") {
        // A quarter disc whose centre is the part's corner that touches the bubble's body: its
        // outline ring meets the edges' outline row, and inside it the bubble's translucent ground.
        const std::string& d = art.dir;
        const std::pair<float, float> cc = inner_corner(d, x, y, w, h);
        const float ccx = cc.first, ccy = cc.second;
        const Rgb line = darker(c, 0.75f);
        const auto sdf = [&](float px, float py) { return circle_sdf(px, py, ccx, ccy, small); };
        bubble_ground(image, r, [&](float px, float py) { return std::clamp(sdf(px, py) + 1.5f, 0.0f, 1.0f); },
                      [&](float px, float py) { return std::clamp(0.5f - sdf(px, py), 0.0f, 1.0f); }, c, line);
    } else if (k == "bubble_tail") {
        // A speech bubble's tail: a wedge pointing down, outlined along its two slanting sides over
        // the bubble's translucent ground. The game leaves the part's top 4 rows out, so the wedge
        // hangs from the bubble's bottom edge: it is at its full width from the first row drawn,
        // its square top (and the outline along it) kept in the rows left out.
        const float x0 = x + 1, x1 = x + w - 1, y0 = y + 1, yc = y + 4, y1 = y + h - 1, mx = (x0 + x1) / 2;
        const std::vector<std::pair<float, float>> pts = {{x0, y0}, {x1, y0}, {x1, yc}, {mx, y1}, {x0, yc}};
        const float b = std::max(1.0f, small / 10.0f);
        const Rgb line = darker(c, 0.75f);
        const auto sdf = [&](float px, float py) { return poly_sdf(px, py, pts); };
        bubble_ground(image, r, [&](float px, float py) { return std::clamp(sdf(px, py) + b + 0.5f, 0.0f, 1.0f); },
                      [&](float px, float py) { return std::clamp(0.5f - sdf(px, py), 0.0f, 1.0f); }, c, line);
    } else if (k == "picture") {
        const Rgb sky = lighter(c, 0.55f), ground = darker(c, 0.35f);
        pen.fill([&](float, float) { return -1.0f; }, [&](float, float py) { return vertical(sky, ground, r, py); });
        for (int i = 0; i < 3; ++i) {
            const float hx = x + w * (0.2f + 0.3f * i), hy = y + h * 1.05f, hr = h * (0.35f + 0.08f * i);
            pen.fill([&](float px, float py) { return circle_sdf(px, py, hx, hy, hr); }, mix(ground, c, 0.3f * i), 0.8f);
        }
        // No frame line round it: the picture is a screen's whole background, and a line along its
        // edges would show as a dark rim on every side of the screen.
        label(pen, Rect{r.x + 4, r.y + r.h / 3, r.w - 8, std::min(40, r.h / 3)}, art.text, 36);
        dither_for_screen(image, r);
    } else if (k == "wedge") {
        bordered(pen, [&](float px, float py) { return poly_sdf(px, py, {{x + w / 2, y + h}, {x + 0.5f, y + 0.5f}, {x + w - 0.5f, y + 0.5f}}); },
                 [&](float, float) { return c; }, darker(c, 0.5f), 1, 0.85f);
    } else if (k == "pie_slice") {
        // One of the 36 slices of the slot's cool-down pie, which turns copies of it about the
        // middle of the part's bottom edge in steps of 10 degrees and lays them over one another,
        // each at half opacity. A slice is no hard-edged 10-degree sector (a few texels across
        // at most, which the texture's filtering smears into spokes and a bare spot where they
        // meet): its alpha falls off evenly with the angle from its middle, to nothing m steps of
        // 10 degrees either side, at 1 / m of full height, with m as large as keeps it 3 pixels
        // from the part's sides (1 at the rim, at most 3, and up to 9 within 2 pixels of the
        // middle, where the slices are thinner than a texel). Round a turn these add up to one at
        // every point. As alphas laid over one another multiply what shows through, each texel
        // holds the alpha whose share of the half-opaque draw lets through half to the power of
        // that share, so the slices shade the disc alike. Within 2 pixels of the middle the shares
        // are lifted by 3 tenths: there each point takes many small shares, which a 16-bit screen
        // rounds away one by one. The disc's radius is 16 (its edge fades out by 16.5): round the
        // middle of the 38-pixel icon it stays inside the opening of the slot's frame (7 to 42
        // pixels into the slot).
        const float ax = x + w / 2, ay = y + h, radius = h - 3.0f, reach = w / 2 - 1.0f;
        const float step = 10.0f * 3.14159265f / 180.0f, shade = 0.5f;
        for (int py = r.y; py < r.y + r.h; ++py) {
            for (int px = r.x; px < r.x + r.w; ++px) {
                const float dx = px + 0.5f - ax, up = ay - (py + 0.5f), d = std::hypot(dx, up);
                const float rim = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
                if (up <= 0 || rim <= 0) continue;
                int m = 1;
                while (m < (d < 2 ? 9 : 3) && d * std::sin((m + 1) * step) <= reach) ++m;
                const float share = std::max(0.0f, 1.0f - std::fabs(std::atan2(dx, up)) / (m * step)) / m * rim * (d < 2 ? 1.3f : 1.0f);
                const float alpha = (1.0f - std::pow(1.0f - shade, share)) / shade;
                if (alpha <= 0) continue;
                std::uint8_t* p = image.at(px, py);
                p[0] = static_cast<std::uint8_t>(c.r + 0.5f);
                p[1] = static_cast<std::uint8_t>(c.g + 0.5f);
                p[2] = static_cast<std::uint8_t>(c.b + 0.5f);
                p[3] = static_cast<std::uint8_t>(std::clamp(alpha * 255 + 0.5f, 0.0f, 255.0f));
            }
        }
    } else if (k == "figure") {
        draw_figure(pen, r, art, c);
    } else if (k == "face") {
        draw_face(pen, r, art.dir, art.look, c);
    } else if (k == "screen") {
        // A small picture of the play screen: a field with a path, a plaza and trees, the party on
        // it, and the controls the help page's numbered callouts mark (the picture is drawn at
        // (103, 64)). Each callout's text band runs across the picture beside its disc, and the
        // bands of the pad, attack and skill callouts fill the rows from 81 to 137 (the skill band
        // runs the whole width), so the bottom row of controls lies below them all, in the picture's
        // last 14 points: the pad under the third disc, the attack button right of the fifth and the
        // skill slots left of the fourth. The party's portraits stand in the left margin, left of
        // where the second band starts and above the lower bands; the MENU button is under the
        // first disc and the mini map under the sixth. Places below are in the picture's own points.
        const auto at_x = [&](float u) { return x + u * w / 240.0f; };
        const auto at_y = [&](float v) { return y + v * h / 152.0f; };
        const float s = std::min(w / 240.0f, h / 152.0f);
        pen.fill([](float, float) { return -1.0f; }, [&](float px, float py) {
            const bool grid = (static_cast<int>(px - x) % 12 == 0) || (static_cast<int>(py - y) % 12 == 0);
            return grid ? Rgb{70, 140, 60} : Rgb{84, 160, 70};
        });
        pen.fill([&](float px, float py) { return box_sdf(px, py, x + w * 0.46f, y, w * 0.08f, h, 0); }, Rgb{170, 130, 80});
        pen.fill([&](float px, float py) { return box_sdf(px, py, x + w * 0.3f, y + h * 0.25f, w * 0.4f, h * 0.35f, 2); }, Rgb{176, 168, 150});
        for (auto [u, v] : std::vector<std::pair<float, float>>{{90, 20}, {158, 20}, {90, 118}}) {
            const float tx = at_x(u), ty = at_y(v);
            pen.fill([&](float px, float py) { return circle_sdf(px, py, tx, ty, 10 * s); }, Rgb{40, 100, 40});
        }
        for (int i = 0; i < 3; ++i) {
            const float fx = x + w * (0.45f + 0.05f * i), fy = y + h * 0.42f;
            pen.fill([&](float px, float py) { return circle_sdf(px, py, fx, fy - small * 0.035f, small * 0.022f); }, Rgb{240, 200, 160});
            pen.fill([&](float px, float py) { return box_sdf(px, py, fx - small * 0.022f, fy - small * 0.012f, small * 0.044f, small * 0.05f, 1); },
                     hue(i * 120, 0.6f, 0.7f));
        }
        const auto button = [&](float u, float v, float bw, float bh, Rgb fill, Rgb edge, const std::string& word) {
            const float bx = at_x(u), by = at_y(v);
            bordered(pen, [&](float px, float py) { return box_sdf(px, py, bx, by, bw * s, bh * s, 3 * s); },
                     [&](float, float py) { return vertical(lighter(fill, 0.25f), fill, Rect{static_cast<int>(bx), static_cast<int>(by), 1, static_cast<int>(bh * s)}, py); },
                     edge, std::max(1.0f, s));
            if (!word.empty()) {
                label(pen, Rect{static_cast<int>(bx + 2 * s), static_cast<int>(by + 0.5f * s), static_cast<int>((bw - 4) * s), static_cast<int>((bh - 1) * s)}, word,
                      static_cast<int>(12 * s));
            }
        };
        // MENU, below the first disc and its band.
        button(3, 44, 46, 11, Rgb{150, 60, 50}, Rgb{60, 20, 20}, "MENU");
        // The party's portraits, a small column in the left margin.
        for (int i = 0; i < 3; ++i) {
            const float px0 = at_x(3), py0 = at_y(57 + 8 * i);
            bordered(pen, [&](float px, float py) { return box_sdf(px, py, px0, py0, 16 * s, 7 * s, 1.5f * s); },
                     [&](float, float) { return Rgb{90, 110, 150}; }, Rgb{200, 210, 230}, 1);
            const float cx = px0 + 5 * s, cy = py0 + 3.5f * s;
            pen.fill([&](float px, float py) { return circle_sdf(px, py, cx, cy, 2 * s); }, Rgb{240, 200, 160});
            pen.fill([&](float px, float py) { return box_sdf(px, py, cx + 3 * s, cy - 1.5f * s, 6 * s, 3 * s, 1 * s); }, hue(i * 120, 0.6f, 0.7f));
        }
        // The pad, under the third disc, in the bottom row.
        {
            const float cx = at_x(16), cy = at_y(143.5f);
            bordered(pen, [&](float px, float py) { return circle_sdf(px, py, cx, cy, 6 * s); },
                     [&](float, float) { return Rgb{90, 130, 190}; }, Rgb{30, 50, 90}, 1);
            for (int d = 0; d < 4; ++d) {
                const float a = static_cast<float>(d) * 3.14159265f / 2, ca = std::cos(a), sa = std::sin(a);
                const float ax = cx + ca * 3.8f * s, ay = cy + sa * 3.8f * s;
                pen.fill([&](float px, float py) {
                    return poly_sdf(px, py, {{ax + ca * 1.8f * s, ay + sa * 1.8f * s}, {ax - sa * 1.8f * s, ay + ca * 1.8f * s}, {ax + sa * 1.8f * s, ay - ca * 1.8f * s}});
                }, Rgb{200, 215, 240});
            }
        }
        // The attack button, right of the fifth disc, in the bottom row.
        {
            const float cx = at_x(162), cy = at_y(143.5f);
            bordered(pen, [&](float px, float py) { return circle_sdf(px, py, cx, cy, 6 * s); },
                     [&](float, float) { return Rgb{190, 60, 60}; }, Rgb{90, 20, 20}, 1);
            pen.fill([&](float px, float py) { return circle_sdf(px, py, cx, cy, 2 * s); }, Rgb{250, 220, 200});
        }
        // The skill slots, in the bottom row left of the fourth disc.
        for (float u : {176.0f, 190.0f, 204.0f}) {
            const float sx = at_x(u), sy = at_y(138);
            bordered(pen, [&](float px, float py) { return box_sdf(px, py, sx, sy, 12 * s, 11 * s, 2 * s); },
                     [&](float, float) { return Rgb{50, 60, 90}; }, Rgb{170, 190, 230}, 1);
        }
        // The mini map at the right, under the sixth disc's band.
        {
            const float mx = at_x(196), my = at_y(50);
            bordered(pen, [&](float px, float py) { return box_sdf(px, py, mx, my, 41 * s, 32 * s, 2 * s); },
                     [&](float, float) { return Rgb{40, 70, 50}; }, Rgb{220, 220, 200}, 1.5f);
            pen.fill([&](float px, float py) { return box_sdf(px, py, mx + 2 * s, my + 14 * s, 37 * s, 4 * s, 0); }, Rgb{150, 120, 80});
            pen.fill([&](float px, float py) { return box_sdf(px, py, mx + 12 * s, my + 8 * s, 17 * s, 16 * s, 1); }, Rgb{150, 145, 130});
            pen.fill([&](float px, float py) { return circle_sdf(px, py, mx + 20.5f * s, my + 16 * s, 2.5f * s); }, Rgb{250, 240, 80});
        }
        pen.fill([&](float px, float py) { return std::fabs(box_sdf(px, py, x + 1, y + 1, w - 2, h - 2, 0)) - 1; }, darker(c, 0.6f));
    } else if (k == "logo") {
        // The game's name on a banner: a gilt double border round a deep field, the name large in gold.
        const Rgb gold{232, 190, 80};
        const float radius = std::min(14.0f, small / 4);
        bordered(pen, [&](float px, float py) { return box_sdf(px, py, x + 1, y + 1, w - 2, h - 2, radius); },
                 [&](float, float py) { return vertical(lighter(c, 0.15f), darker(c, 0.45f), r, py); }, darker(gold, 0.35f), 3);
        pen.fill([&](float px, float py) { return std::fabs(box_sdf(px, py, x + 6, y + 6, w - 12, h - 12, radius * 0.7f)) - 0.8f; }, gold, 0.9f);
        for (float sx : {x + 14, x + w - 14}) {
            pen.fill([&](float px, float py) { return poly_sdf(px, py, {{sx, y + h / 2 - 7}, {sx + 5, y + h / 2}, {sx, y + h / 2 + 7}, {sx - 5, y + h / 2}}); }, gold);
        }
        label(pen, Rect{r.x + 22, r.y + 8, r.w - 44, r.h - 16}, art.text, static_cast<int>(std::min(48.0f, h * 0.55f)), Rgb{250, 222, 130});
    } else if (k == "portrait") {
        draw_portrait(pen, r, art.look, c, false);
    } else if (k == "check") {
        const float t = std::max(1.5f, small / 9);
        pen.fill([&](float px, float py) {
            return std::min(segment_sdf(px, py, x + w * 0.15f, y + h * 0.55f, x + w * 0.4f, y + h * 0.82f, t),
                            segment_sdf(px, py, x + w * 0.4f, y + h * 0.82f, x + w * 0.88f, y + h * 0.15f, t));
        }, c);
    } else if (k == "cross") {
        const float t = std::max(1.5f, small / 9), m = small * 0.18f;
        pen.fill([&](float px, float py) {
            return std::min(segment_sdf(px, py, x + m, y + m, x + w - m, y + h - m, t), segment_sdf(px, py, x + w - m, y + m, x + m, y + h - m, t));
        }, c);
    } else if (k == "pad") {
        draw_pad(pen, r, c);
    } else if (k == "highlight") {
        // A soft light over the area: strongest in the middle, a faint rim, no hard edge.
        const float radius = std::min(12.0f, small / 3), cx = x + w / 2, cy = y + h / 2;
        for (int py = r.y; py < r.y + r.h; ++py) {
            for (int px = r.x; px < r.x + r.w; ++px) {
                const float inside = -box_sdf(px + 0.5f, py + 0.5f, x + 1, y + 1, w - 2, h - 2, radius);
                if (inside <= 0) continue;
                const float dx = (px + 0.5f - cx) / (w / 2), dy = (py + 0.5f - cy) / (h / 2), d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                pen.blend(px, py, lighter(c, 0.45f), std::min(1.0f, inside / 2) * (0.38f - 0.22f * d));
            }
        }
        pen.fill([&](float px, float py) { return std::fabs(box_sdf(px, py, x + 1, y + 1, w - 2, h - 2, radius)) - 0.75f; }, lighter(c, 0.6f), 0.45f);
        label(pen, Rect{r.x + 2, r.y + 2, r.w - 4, std::min(r.h - 4, 16)}, art.text, 14);
    } else if (k == "mask") {
        const float radius = small / 3;
        pen.fill([&](float px, float py) { return box_sdf(px, py, x + 1, y + 1, w - 2, h - 2, radius); }, kWhite);
    } else if (k == "gem") {
        const float cx = x + w / 2;
        const std::vector<std::pair<float, float>> pts = {{x + w * 0.25f, y + 1}, {x + w * 0.75f, y + 1}, {x + w - 1, y + h * 0.35f},
                                                          {cx, y + h - 1}, {x + 1, y + h * 0.35f}};
        bordered(pen, [&](float px, float py) { return poly_sdf(px, py, pts); },
                 [&](float px, float) { return px < cx ? lighter(c, 0.35f) : c; }, darker(c, 0.5f), std::max(1.0f, small / 16));
        label(pen, Rect{r.x, r.y + r.h / 4, r.w, r.h / 2}, art.text, text_px);
    } else if (k == "strip") {
        pen.fill([&](float, float) { return -1.0f; }, [&](float, float py) { return vertical(lighter(c, 0.2f), darker(c, 0.3f), r, py); });
        // A row of dots along a band, or a dotted pattern over a large strip; only whole dots, none
        // cut by the strip's edges.
        const float step = h <= 40 ? std::max(8.0f, h * 2) : 16.0f, dot = std::clamp(h / 6, 1.0f, 3.0f);
        const float first_y = h <= 40 ? y + h / 2 : y + 8;
        pen.fill([&](float px, float py) {
            const float gx = x + step / 2 + std::floor((px - x) / step) * step;
            const float gy = h <= 40 ? first_y : first_y + std::floor((py - y) / step) * step;
            if (gx + dot > x + w || gy + dot > y + h) return 1.0f;
            return circle_sdf(px, py, gx, gy, dot);
        }, lighter(c, 0.6f), 0.8f);
        even_cover(image, r, art);
        label(pen, r, art.text, text_px);
    } else if (k == "studs") {
        // A row of round metal studs along the part's middle, clear between them; evenly spaced
        // from half a step in, so that parts laid end to end keep the spacing.
        const float rad = std::clamp(h / 2 - 4, 1.5f, 3.0f), cy = y + h / 2;
        const int n = std::max(1, static_cast<int>(std::lround(w / (8 * rad))));
        const float step = w / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            const float cx = x + step / 2 + step * static_cast<float>(i);
            bordered(pen, [&](float px, float py) { return circle_sdf(px, py, cx, cy, rad); },
                     [&](float px, float py) { return px < cx && py < cy ? lighter(c, 0.55f) : lighter(c, 0.15f); },
                     darker(c, 0.55f), 1);
        }
    } else if (k == "blank") {
        // White, which a multiplied draw leaves unchanged: only the cover's window shows.
        pen.fill([&](float, float) { return -1.0f; }, Rgb{255, 255, 255});
        even_cover(image, r, art);
    }
}

}  // namespace

// Greys a rectangle of the image: `amount` of the way to its grey, then darkened by `dark`.
void grey_out(Image& image, const Rect& r, float amount, float dark) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            std::uint8_t* p = image.at(x, y);
            const float g = 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2];
            for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(std::clamp((p[i] + (g - p[i]) * amount) * (1 - dark), 0.0f, 255.0f));
        }
    }
}

// Shapes laid out in a square of 32 units scaled to the cell `r` (the item and skill pictures are drawn
// in these units): `body` gets the unit-to-pixel maps X, Y, S and makers of a segment, a disc, an
// oval, a rounded box and a lens, each an SdfFn in pixels.
template <class Body>
void in_cell_units(const Rect& r, Body&& body) {
    const float ox = static_cast<float>(r.x), oy = static_cast<float>(r.y), sc = std::min(r.w, r.h) / 32.0f;
    auto X = [=](float u) { return ox + u * sc; };
    auto Y = [=](float v) { return oy + v * sc; };
    auto S = [=](float d) { return d * sc; };
    auto seg = [=](float x0, float y0, float x1, float y1, float hw) {
        return SdfFn([=](float px, float py) { return segment_sdf(px, py, X(x0), Y(y0), X(x1), Y(y1), S(hw)); });
    };
    auto disc = [=](float cx, float cy, float rad) { return SdfFn([=](float px, float py) { return circle_sdf(px, py, X(cx), Y(cy), S(rad)); }); };
    auto oval = [=](float cx, float cy, float rx, float ry) {
        return SdfFn([=](float px, float py) { return ellipse_sdf(px, py, X(cx), Y(cy), S(rx), S(ry)); });
    };
    auto box = [=](float bx, float by, float bw, float bh, float rad) {
        return SdfFn([=](float px, float py) { return box_sdf(px, py, X(bx), Y(by), S(bw), S(bh), S(rad)); });
    };
    auto lens = [=](float x0, float y0, float x1, float y1, float bulge) {
        return SdfFn([=](float px, float py) { return lens_sdf(px, py, X(x0), Y(y0), X(x1), Y(y1), S(bulge)); });
    };
    body(X, Y, S, seg, disc, oval, box, lens);
}

// The picture of an item in a 32 x 32 cell (scaled to other cells): what the item is, in its colour.
void draw_item(Pen& pen, const Rect& r, const std::string& k, Rgb c) {
    in_cell_units(r, [&](auto X, auto Y, auto S, auto seg, auto disc, auto oval, auto box, auto lens) {
        auto poly = [&](std::vector<std::pair<float, float>> pts) {
            for (auto& [u, v] : pts) u = X(u), v = Y(v);
            return SdfFn([pts](float px, float py) { return poly_sdf(px, py, pts); });
        };
        auto shaded = [&](const SdfFn& d, Rgb col, float edge = 1.0f) {
            bordered(pen, d, [&](float, float py) { return vertical(lighter(col, 0.35f), darker(col, 0.15f), r, py); }, darker(col, 0.6f), S(edge));
        };
        const Rgb steel{196, 202, 214}, gold{226, 184, 64}, wood{132, 88, 50}, leather{150, 100, 60}, paper{236, 222, 184};

        if (k == "sword" || k == "dagger") {
            const float tip = k == "sword" ? 5.5f : 11.0f;
            shaded(seg(10, 22, 32 - tip, tip, 2.1f), steel);
            pen.fill(seg(11, 21, 31 - tip, tip + 1, 0.5f), kWhite, 0.7f);
            shaded(seg(7, 18, 14, 25, 1.5f), gold);
            shaded(seg(5, 27, 9.5f, 22.5f, 1.6f), wood, 0.8f);
            shaded(disc(4.8f, 27.2f, 1.9f), gold, 0.8f);
        } else if (k == "broadsword") {
            // A longer, broader blade of dark iron with a straight cross guard and a fuller down its middle.
            const Rgb iron{150, 156, 170};
            shaded(seg(10.5f, 21.5f, 28, 4, 2.9f), iron);
            pen.fill(seg(12, 20, 27, 5, 0.55f), darker(iron, 0.35f), 0.9f);
            pen.fill(seg(11, 22.5f, 27.5f, 6, 0.45f), kWhite, 0.6f);
            shaded(seg(6, 16, 16, 26, 1.6f), darker(iron, 0.2f));
            shaded(seg(4.5f, 27.5f, 9, 23, 1.7f), leather, 0.8f);
            shaded(disc(3.8f, 28.2f, 2.2f), darker(iron, 0.2f), 0.8f);
        } else if (k == "bronze_sword" || k == "runeblade") {
            // The short sword's shape: a bronze blade, or a steel one carved with glowing runes (`c`).
            const bool bronze = k == "bronze_sword";
            const Rgb blade = bronze ? Rgb{214, 150, 78} : steel;
            shaded(seg(10, 22, 26.5f, 5.5f, 2.1f), blade);
            pen.fill(seg(11, 21, 25.5f, 6.5f, 0.5f), bronze ? lighter(blade, 0.5f) : kWhite, 0.7f);
            if (!bronze) {
                for (float t : {0.25f, 0.5f, 0.75f}) {
                    const float u = 10 + 16.5f * t, v = 22 - 16.5f * t;
                    pen.fill(disc(u, v, 2.4f), lighter(c, 0.4f), 0.35f);
                    pen.fill(disc(u, v, 1.1f), c);
                }
            }
            shaded(seg(7, 18, 14, 25, 1.5f), bronze ? darker(blade, 0.25f) : Rgb{70, 60, 90});
            shaded(seg(5, 27, 9.5f, 22.5f, 1.6f), wood, 0.8f);
            shaded(disc(4.8f, 27.2f, 1.9f), bronze ? darker(blade, 0.25f) : c, 0.8f);
        } else if (k == "longbow") {
            // A tall bow of dark wood with a green grip, an arrow on the string.
            const Rgb dark_wood{100, 62, 34};
            shaded(SdfFn([&](float px, float py) {
                return std::max(std::fabs(circle_sdf(px, py, X(-2), Y(16), S(16.5f))) - S(1.5f), X(3) - px);
            }), dark_wood);
            pen.fill(seg(3.2f, 1.6f, 3.2f, 30.4f, 0.45f), Rgb{240, 236, 220});
            shaded(box(12.6f, 12.5f, 2.8f, 7, 0.8f), c, 0.6f);
            shaded(seg(4, 16, 27, 16, 0.7f), Rgb{170, 140, 100}, 0.5f);
            pen.fill(poly({{26, 13.5f}, {30.5f, 16}, {26, 18.5f}}), steel);
            pen.fill(poly({{5, 14}, {8, 16}, {5, 18}, {4, 16}}), Rgb{60, 140, 70});
        } else if (k == "mail") {
            // The armour's cut in iron rings: rows of small rings, a leather collar and belt.
            const Rgb iron{170, 176, 190};
            const SdfFn body = [&](float px, float py) {
                const float d = std::min({box(8.5f, 8, 15, 20, 3)(px, py), disc(8, 11, 4.2f)(px, py), disc(24, 11, 4.2f)(px, py)});
                return std::max(d, -oval(16, 7, 4.5f, 3.5f)(px, py));
            };
            shaded(body, iron);
            for (int row = 0; row < 5; ++row) {
                for (int col = 0; col < 5; ++col) {
                    const float u = 9.5f + 3.2f * col + (row % 2 == 1 ? 1.6f : 0), v = 11 + 3.4f * row;
                    if (u > 23) continue;
                    pen.fill([&, u, v](float px, float py) { return std::max(body(px, py), std::fabs(disc(u, v, 1.2f)(px, py)) - S(0.35f)); },
                             darker(iron, 0.45f), 0.9f);
                }
            }
            pen.fill([&](float px, float py) { return std::fabs(oval(16, 7, 4.5f, 3.5f)(px, py)) - S(0.9f); }, leather);
            pen.fill(box(8.5f, 24, 15, 2, 0.5f), leather);
        } else if (k == "greathelm") {
            // A steel helmet that closes over the face: eye slit, breathing holes and a plume (`c`).
            const Rgb bright{214, 220, 232};
            shaded(lens(16, 10, 16, 1.5f, 4), c, 0.7f);
            shaded(SdfFn([&](float px, float py) { return std::min(disc(16, 15, 10)(px, py), box(6, 15, 20, 13, 2)(px, py)); }), bright);
            pen.fill(box(8, 15, 16, 2.2f, 1), Rgb{30, 30, 40});
            pen.fill(box(15, 15, 2, 11, 0.5f), darker(bright, 0.3f));
            for (float v : {20.5f, 23.5f}) {
                pen.fill(disc(11, v, 0.9f), Rgb{40, 40, 52});
                pen.fill(disc(21, v, 0.9f), Rgb{40, 40, 52});
            }
            pen.fill(oval(11, 10, 2.5f, 2.5f), kWhite, 0.5f);
        } else if (k == "kite") {
            // A tall kite shield in its colour with a light band down and across.
            const std::vector<std::pair<float, float>> kite = {{16, 2}, {27, 6}, {25, 18}, {16, 30.5f}, {7, 18}, {5, 6}};
            const SdfFn outline = poly(kite);
            shaded(outline, c, 1.3f);
            pen.fill(SdfFn([&](float px, float py) { return std::max(outline(px, py) + S(1.5f), std::min(seg(16, 3, 16, 29, 1.8f)(px, py), seg(5, 10.5f, 27, 10.5f, 1.8f)(px, py))); }),
                     Rgb{236, 230, 214});
            shaded(disc(16, 10.5f, 2.2f), gold, 0.6f);
        } else if (k == "bow") {
            shaded(SdfFn([&](float px, float py) {
                return std::max(std::fabs(circle_sdf(px, py, X(4), Y(16), S(13))) - S(1.7f), X(5) - px);
            }), wood);
            pen.fill(seg(5.5f, 3.6f, 5.5f, 28.4f, 0.5f), Rgb{240, 236, 220});
            shaded(seg(7, 16, 25, 16, 0.8f), Rgb{170, 140, 100}, 0.5f);
            pen.fill(poly({{25, 13.5f}, {29.5f, 16}, {25, 18.5f}}), steel);
            pen.fill(poly({{6, 14}, {9, 16}, {6, 18}, {5, 16}}), Rgb{200, 60, 50});
        } else if (k == "staff" || k == "rod") {
            const bool staff = k == "staff";
            shaded(seg(8, 28, staff ? 21 : 20, staff ? 9 : 11, staff ? 1.7f : 1.3f), wood);
            if (staff) {
                pen.fill(disc(22.5f, 7.5f, 6), lighter(c, 0.4f), 0.35f);
                shaded(disc(22.5f, 7.5f, 4), c);
                pen.fill(disc(21.2f, 6.2f, 1.3f), kWhite, 0.85f);
            } else {
                shaded(poly({{21, 5}, {25, 9}, {21, 14}, {17, 9}}), c);
                shaded(seg(16, 13, 24, 13, 1), gold, 0.6f);
            }
        } else if (k == "spear") {
            shaded(seg(5, 28, 21, 11, 1.2f), wood);
            shaded(poly({{27.5f, 4.5f}, {24, 14}, {21.5f, 12}, {18, 10.5f}}), steel);
            shaded(seg(19.5f, 10, 22.5f, 13.5f, 1.2f), gold, 0.6f);
        } else if (k == "helm") {
            shaded(SdfFn([&](float px, float py) { return std::max(disc(16, 18, 11)(px, py), py - Y(20)); }), steel);
            shaded(box(4, 18, 24, 5, 1.5f), darker(steel, 0.15f));
            pen.fill(box(9, 14, 14, 2.2f, 1), Rgb{40, 40, 52});
            shaded(box(15, 6, 2, 14, 1), gold, 0.5f);
            pen.fill(oval(11, 11, 2.5f, 3), kWhite, 0.5f);
        } else if (k == "cap") {
            shaded(SdfFn([&](float px, float py) { return std::max(oval(16, 20, 11, 12)(px, py), py - Y(21)); }), c);
            shaded(oval(16, 21.5f, 13, 3), darker(c, 0.2f));
            pen.fill(seg(16, 9, 16, 20, 0.6f), darker(c, 0.4f), 0.8f);
        } else if (k == "armour") {
            const SdfFn body = [&](float px, float py) {
                const float d = std::min({box(8.5f, 8, 15, 20, 3)(px, py), disc(8, 11, 4.2f)(px, py), disc(24, 11, 4.2f)(px, py)});
                return std::max(d, -oval(16, 7, 4.5f, 3.5f)(px, py));
            };
            shaded(body, c);
            pen.fill(seg(16, 11, 16, 27, 0.6f), darker(c, 0.45f));
            pen.fill(box(9, 19, 14, 2, 0.5f), darker(c, 0.4f));
            pen.fill(disc(16, 20, 1.3f), gold);
        } else if (k == "shield") {
            shaded(poly({{6, 5}, {26, 5}, {26, 16}, {16, 29}, {6, 16}}), c, 1.3f);
            shaded(poly({{9.5f, 8}, {22.5f, 8}, {22.5f, 15.5f}, {16, 24.5f}, {9.5f, 15.5f}}), lighter(c, 0.2f), 0.6f);
            pen.fill(seg(16, 9, 16, 23, 1.2f), gold);
            pen.fill(seg(10.5f, 13.5f, 21.5f, 13.5f, 1.2f), gold);
        } else if (k == "potion") {
            const SdfFn bottle = [&](float px, float py) { return std::min(disc(16, 20, 8)(px, py), box(12.5f, 7, 7, 8, 1.5f)(px, py)); };
            pen.fill(bottle, darker(c, 0.7f));
            pen.fill([&](float px, float py) { return bottle(px, py) + S(1); }, Rgb{214, 230, 236}, 0.55f);
            pen.fill([&](float px, float py) { return std::max(disc(16, 20, 7)(px, py), Y(16.5f) - py); },
                     [&](float, float py) { return vertical(lighter(c, 0.3f), darker(c, 0.2f), r, py); });
            pen.fill(oval(12.5f, 19, 1.4f, 3), kWhite, 0.8f);
            shaded(box(12, 4, 8, 4, 1), Rgb{150, 110, 70}, 0.7f);
        } else if (k == "bag" || k == "pack") {
            if (k == "bag") {
                shaded(SdfFn([&](float px, float py) { return std::min(disc(16, 20, 9)(px, py), poly({{11, 8}, {21, 8}, {19, 14}, {13, 14}})(px, py)); }), leather);
                pen.fill(seg(11, 13, 21, 13, 1.1f), darker(leather, 0.5f));
                shaded(disc(16, 22, 2.5f), gold, 0.6f);
            } else {
                shaded(box(5, 9, 22, 18, 2), Rgb{176, 126, 70});
                pen.fill(seg(5, 14, 27, 14, 0.6f), darker(Rgb{176, 126, 70}, 0.5f));
                shaded(box(14, 8, 4, 20, 0.5f), Rgb{180, 50, 50}, 0.6f);
            }
        } else if (k == "coin") {
            for (int i = 0; i < 3; ++i) {
                const float cy = 23 - 3.5f * static_cast<float>(i);
                shaded(oval(15 + (i == 1 ? 1.5f : 0), cy, 9, 4.2f), gold, 0.8f);
            }
            shaded(disc(21, 10, 6.5f), gold);
            pen.fill([&](float px, float py) { return std::fabs(disc(21, 10, 4)(px, py)) - S(0.5f); }, darker(gold, 0.35f));
        } else if (k == "feather") {
            shaded(lens(9, 27, 25, 5, 5), lighter(c, 0.3f), 0.7f);
            pen.fill(seg(7, 29, 24, 6, 0.6f), darker(c, 0.3f));
        } else if (k == "herb") {
            pen.fill(seg(16, 28, 16, 13, 0.8f), Rgb{70, 120, 50});
            shaded(lens(16, 18, 7, 8, 3.5f), Rgb{80, 170, 70}, 0.7f);
            shaded(lens(16, 15, 25, 6, 3.5f), Rgb{90, 180, 80}, 0.7f);
            shaded(lens(16, 22, 25, 17, 2.6f), Rgb{70, 150, 60}, 0.7f);
        } else if (k == "ether" || k == "gem") {
            if (k == "ether") pen.fill(disc(16, 16, 13), lighter(c, 0.4f), 0.3f);
            const std::vector<std::pair<float, float>> cut = {{10, 6}, {22, 6}, {28, 13}, {16, 28}, {4, 13}};
            shaded(poly(cut), c);
            pen.fill(poly({{10, 6}, {16, 6}, {13, 13}, {4, 13}}), lighter(c, 0.5f), 0.7f);
            pen.fill(poly({{13, 13}, {19, 13}, {16, 28}}), lighter(c, 0.2f), 0.6f);
        } else if (k == "scroll" || k == "seal") {
            shaded(box(8, 8, 16, 17, 1), paper, 0.7f);
            for (int i = 0; i < 3; ++i) pen.fill(seg(11, 12.5f + 3.5f * i, 21, 12.5f + 3.5f * i, 0.5f), darker(paper, 0.45f), 0.8f);
            shaded(box(6, 5, 20, 4.5f, 2.2f), darker(paper, 0.1f), 0.7f);
            shaded(box(6, 23.5f, 20, 4.5f, 2.2f), darker(paper, 0.1f), 0.7f);
            if (k == "seal") shaded(disc(21, 22, 4.5f), c, 0.8f);
            else pen.fill(box(13, 23.5f, 6, 4.5f, 0.5f), c, 0.9f);
        } else if (k == "book") {
            shaded(box(7, 5, 19, 23, 1.5f), c);
            pen.fill(box(24, 7, 2.5f, 19, 0.5f), paper);
            pen.fill(box(7, 5, 3, 23, 1), darker(c, 0.35f));
            shaded(poly({{17, 10}, {21, 15}, {17, 20}, {13, 15}}), gold, 0.6f);
        } else if (k == "hammer") {
            shaded(seg(9, 28, 18, 12, 1.5f), wood);
            shaded(poly({{10, 4}, {26, 12.5f}, {22, 20}, {6, 11.5f}}), Rgb{150, 154, 166});
        } else if (k == "ore") {
            shaded(poly({{9, 9}, {20, 6}, {27, 14}, {24, 26}, {10, 27}, {5, 18}}), Rgb{124, 118, 112});
            for (auto [u, v] : std::vector<std::pair<float, float>>{{12, 13}, {19, 18}, {14, 22}, {21, 11}}) shaded(disc(u, v, 1.8f), c, 0.5f);
        } else if (k == "fang") {
            shaded(poly({{9, 6}, {23, 6}, {20, 17}, {14, 28}}), Rgb{240, 234, 214});
            pen.fill(box(9, 5, 14, 4, 1.5f), Rgb{200, 120, 110});
        } else if (k == "token") {
            pen.fill(seg(16, 2, 16, 8, 0.8f), Rgb{120, 90, 60});
            shaded(disc(16, 18, 10), Rgb{200, 204, 214});
            pen.fill([&](float px, float py) { return std::fabs(disc(16, 18, 7)(px, py)) - S(0.6f); }, darker(Rgb{200, 204, 214}, 0.35f));
            shaded(poly({{16, 13}, {20, 18}, {16, 23}, {12, 18}}), c, 0.5f);
        } else if (k == "horn") {
            shaded(poly({{3, 26}, {22, 4}, {29, 13}}), Rgb{226, 206, 160});
            shaded(oval(25.5f, 8.5f, 3.5f, 5.5f), Rgb{180, 150, 100});
            pen.fill(seg(12, 16, 15, 21, 0.9f), gold);
            pen.fill(seg(18, 12, 21, 17, 0.9f), gold);
        } else if (k == "key") {
            pen.fill([&](float px, float py) { return std::fabs(disc(10, 11, 5)(px, py)) - S(1.8f); }, gold);
            shaded(seg(13.5f, 14.5f, 26, 27, 1.6f), gold, 0.6f);
            shaded(seg(22, 23, 19, 26, 1.3f), gold, 0.6f);
            shaded(seg(25, 26, 22, 29, 1.3f), gold, 0.6f);
        } else if (k == "dice") {
            shaded(box(6, 6, 20, 20, 4), c);
            for (auto [u, v] : std::vector<std::pair<float, float>>{{11, 11}, {16, 16}, {21, 21}, {21, 11}, {11, 21}}) pen.fill(disc(u, v, 1.8f), Rgb{60, 40, 30});
        } else if (k == "ring") {
            pen.fill([&](float px, float py) { return std::fabs(oval(16, 19, 8.5f, 8)(px, py)) - S(2); }, darker(gold, 0.5f));
            pen.fill([&](float px, float py) { return std::fabs(oval(16, 19, 8.5f, 8)(px, py)) - S(1.3f); }, gold);
            shaded(poly({{16, 5}, {21, 10}, {16, 15}, {11, 10}}), c, 0.7f);
        } else if (k == "glove") {
            const SdfFn hand = [&](float px, float py) {
                return std::min({box(9, 13, 13, 11, 3)(px, py), seg(10.5f, 13, 10.5f, 7, 1.6f)(px, py), seg(14, 12, 14, 4.5f, 1.6f)(px, py),
                                 seg(17.5f, 12, 17.5f, 5, 1.6f)(px, py), seg(21, 13, 21, 7.5f, 1.5f)(px, py),
                                 seg(10, 19, 5.5f, 14, 1.8f)(px, py), box(9.5f, 23, 12, 6, 1)(px, py)});
            };
            shaded(hand, leather);
            pen.fill(box(9.5f, 22, 12, 2, 0.5f), darker(leather, 0.45f));
        } else if (k == "boots") {
            const SdfFn boot = [&](float px, float py) {
                return std::min({box(9, 4, 9, 18, 1.5f)(px, py), box(9, 18, 17, 8, 3)(px, py)});
            };
            shaded(boot, leather);
            pen.fill(box(8, 26, 19, 2.5f, 1), darker(leather, 0.5f));
            pen.fill(box(8.5f, 4, 10, 3, 1), darker(leather, 0.3f));
        } else if (k == "amulet") {
            pen.fill([&](float px, float py) { return std::max(std::fabs(oval(16, 10, 10, 8)(px, py)) - S(0.8f), Y(10) - py); }, gold);
            shaded(disc(16, 22, 6), gold);
            shaded(disc(16, 22, 3.8f), c, 0.6f);
        } else {
            shaded(box(6, 6, 20, 20, 3), c);
        }
    });
}

// The item a cell shows when the source names none: a neutral sack, so no cell is left bare.
const char* kDefaultItem = "bag";

Rgb default_item_colour(const std::string& k) {
    if (k == "potion") return Rgb{208, 48, 48};
    if (k == "runeblade") return Rgb{120, 200, 255};
    if (k == "longbow") return Rgb{70, 130, 60};
    if (k == "greathelm" || k == "kite") return Rgb{190, 44, 44};
    if (k == "armour") return Rgb{150, 104, 64};
    if (k == "cap") return Rgb{120, 90, 60};
    if (k == "shield") return Rgb{70, 96, 160};
    if (k == "staff") return Rgb{80, 150, 230};
    if (k == "rod") return Rgb{210, 60, 60};
    if (k == "feather") return Rgb{236, 236, 240};
    if (k == "ether" || k == "gem") return Rgb{90, 200, 220};
    if (k == "seal" || k == "scroll") return Rgb{190, 40, 40};
    if (k == "book") return Rgb{110, 60, 140};
    if (k == "ore") return Rgb{120, 190, 220};
    if (k == "token") return Rgb{90, 150, 220};
    if (k == "dice") return Rgb{236, 230, 214};
    if (k == "ring" || k == "amulet") return Rgb{200, 50, 70};
    return Rgb{150, 110, 70};
}

// The distance to an arc of a circle centred on (cx, cy) from angle a0 to a1 (degrees, clockwise on
// screen from the right), as a stroke of half width hw.
float arc_sdf(float px, float py, float cx, float cy, float radius, float a0, float a1, float hw) {
    constexpr float kRad = 3.14159265f / 180.0f;
    float a = std::atan2(py - cy, px - cx) / kRad;
    while (a < a0) a += 360;
    if (a <= a1) return std::fabs(std::hypot(px - cx, py - cy) - radius) - hw;
    const float e0 = std::hypot(px - (cx + radius * std::cos(a0 * kRad)), py - (cy + radius * std::sin(a0 * kRad)));
    const float e1 = std::hypot(px - (cx + radius * std::cos(a1 * kRad)), py - (cy + radius * std::sin(a1 * kRad)));
    return std::min(e0, e1) - hw;
}

// What a skill does, drawn light on a skill cell's dark tile in a 32 x 32 square (scaled to the cell):
// the weapon in motion for a blow, arrows for the bow's skills, a horn and its call for a war cry, a
// wolf's head for a summoning, a cross for healing, a funnel for a whirlwind... `tint` is the tile's
// colour, lightened for the parts that carry it. `corner` adds a small sign in the top right corner:
// "up" (a passive skill that raises something), "plus" or "star" (mastery).
void draw_skill_sign(Pen& pen, const Rect& r, const std::string& k, Rgb tint, const std::string& corner) {
    in_cell_units(r, [&](auto X, auto Y, auto S, auto seg, auto disc, auto oval, auto box, auto lens) {
        // A convex polygon given in either order round it.
        auto poly = [&](std::vector<std::pair<float, float>> pts) {
            float area = 0;
            for (std::size_t i = 0; i < pts.size(); ++i) {
                const auto [x0, y0] = pts[i];
                const auto [x1, y1] = pts[(i + 1) % pts.size()];
                area += x0 * y1 - x1 * y0;
            }
            if (area < 0) std::reverse(pts.begin(), pts.end());
            for (auto& [u, v] : pts) u = X(u), v = Y(v);
            return SdfFn([pts](float px, float py) { return poly_sdf(px, py, pts); });
        };
        auto arc = [&](float cx, float cy, float rad, float a0, float a1, float hw) {
            return SdfFn([=](float px, float py) { return arc_sdf(px, py, X(cx), Y(cy), S(rad), a0, a1, S(hw)); });
        };
        auto any = [](std::vector<SdfFn> parts) {
            return SdfFn([parts](float px, float py) {
                float d = 1e9f;
                for (const SdfFn& p : parts) d = std::min(d, p(px, py));
                return d;
            });
        };
        auto cut = [](SdfFn a, SdfFn b) { return SdfFn([a, b](float px, float py) { return std::max(a(px, py), -b(px, py)); }); };
        const Rgb ink{22, 18, 26};
        // A light shape with a dark outline, so it stands on the tile and the tile's rim alike.
        auto shape = [&](const SdfFn& d, Rgb col, float edge = 0.9f) {
            bordered(pen, d, [&](float, float py) { return vertical(lighter(col, 0.3f), col, r, py); }, ink, S(edge));
        };
        auto stroke = [&](const SdfFn& d, Rgb col, float alpha = 1.0f) { pen.fill(d, col, alpha); };
        const Rgb light{250, 244, 226}, steel{206, 212, 226}, gold{240, 196, 70}, wood{214, 164, 104}, fire{255, 140, 40},
            flame_in{255, 226, 110}, green{120, 220, 90}, blue{110, 190, 255}, red{236, 70, 70}, violet{196, 140, 255};
        const Rgb glow = lighter(tint, 0.6f);

        // A sword from the hilt at (x0, y0) to the point at (x1, y1).
        auto sword = [&](float x0, float y0, float x1, float y1, float len_guard = 4.5f) {
            const float dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy), ux = dx / l, uy = dy / l;
            const float gx = x0 + ux * 5, gy = y0 + uy * 5;
            shape(seg(gx, gy, x1, y1, 1.9f), steel);
            shape(seg(gx - uy * len_guard, gy + ux * len_guard, gx + uy * len_guard, gy - ux * len_guard, 1.3f), gold, 0.8f);
            shape(seg(x0, y0, gx, gy, 1.3f), wood, 0.8f);
        };
        // An arrow from its fletching at (x0, y0) to its head at (x1, y1).
        auto arrow = [&](float x0, float y0, float x1, float y1, Rgb head = Rgb{206, 212, 226}) {
            const float dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy), ux = dx / l, uy = dy / l;
            const float bx = x1 - ux * 6, by = y1 - uy * 6;
            shape(seg(x0, y0, bx, by, 0.9f), wood, 0.7f);
            shape(poly({{x1, y1}, {bx - uy * 3.2f, by + ux * 3.2f}, {bx - ux * 0.8f, by - uy * 0.8f}, {bx + uy * 3.2f, by - ux * 3.2f}}), head, 0.7f);
            // The feathers run back from the shaft, a V opening to the tail.
            stroke(seg(x0 + ux * 4, y0 + uy * 4, x0 - uy * 2.5f, y0 + ux * 2.5f, 0.8f), red);
            stroke(seg(x0 + ux * 4, y0 + uy * 4, x0 + uy * 2.5f, y0 - ux * 2.5f, 0.8f), red);
        };
        auto spear = [&](float x0, float y0, float x1, float y1) {
            const float dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy), ux = dx / l, uy = dy / l;
            const float bx = x1 - ux * 8, by = y1 - uy * 8;
            shape(seg(x0, y0, bx, by, 1.1f), wood, 0.7f);
            shape(poly({{x1, y1}, {bx + uy * 3, by - ux * 3}, {bx - ux * 1.5f, by - uy * 1.5f}, {bx - uy * 3, by + ux * 3}}), steel, 0.8f);
        };
        auto flame = [&](float cx, float by, float h, Rgb outer, Rgb inner) {
            const float w = h * 0.42f;
            shape(any({disc(cx, by - w, w), poly({{cx, by - h}, {cx + w * 0.95f, by - w * 1.2f}, {cx - w * 0.95f, by - w * 1.2f}})}), outer);
            pen.fill(any({disc(cx, by - w * 0.8f, w * 0.5f), poly({{cx, by - h * 0.62f}, {cx + w * 0.48f, by - w}, {cx - w * 0.48f, by - w}})}), inner);
        };
        auto heart = [&](float cx, float cy, float s, Rgb col) {
            shape(any({disc(cx - s * 0.5f, cy - s * 0.2f, s * 0.55f), disc(cx + s * 0.5f, cy - s * 0.2f, s * 0.55f),
                       poly({{cx - s * 1.02f, cy - s * 0.02f}, {cx + s * 1.02f, cy - s * 0.02f}, {cx, cy + s * 1.05f}})}), col);
        };
        auto eye = [&](float cx, float cy, float w, Rgb iris) {
            shape(lens(cx - w, cy, cx + w, cy, w * 0.55f), light);
            pen.fill(disc(cx, cy, w * 0.42f), iris);
            pen.fill(disc(cx, cy, w * 0.18f), ink);
            pen.fill(disc(cx - w * 0.15f, cy - w * 0.15f, w * 0.09f), kWhite);
        };
        auto speed = [&](float x0, float y0, float x1, float y1, float gap) {  // three lines across the motion
            const float dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy), nx = -dy / l, ny = dx / l;
            for (int i = -1; i <= 1; ++i) stroke(seg(x0 + nx * gap * i - dx * 0.2f * std::abs(i), y0 + ny * gap * i - dy * 0.2f * std::abs(i), x1 + nx * gap * i, y1 + ny * gap * i, 0.8f), glow, 0.9f);
        };
        auto star = [&](float cx, float cy, float ro, float ri, Rgb col, int points = 5) {
            std::vector<std::pair<float, float>> pts;
            for (int i = 0; i < points * 2; ++i) {
                const float a = (-90.0f + 180.0f * i / points) * 3.14159265f / 180.0f, rr = i % 2 == 0 ? ro : ri;
                pts.emplace_back(X(cx + rr * std::cos(a)), Y(cy + rr * std::sin(a)));
            }
            // A star is not convex: the union of the triangles from its middle.
            const SdfFn d = [pts, cx = X(cx), cy = Y(cy)](float px, float py) {
                float best = 1e9f;
                for (std::size_t i = 0; i < pts.size(); i += 2) {
                    const auto a = pts[(i + pts.size() - 1) % pts.size()], b = pts[i], c = pts[(i + 1) % pts.size()];
                    best = std::min(best, poly_sdf(px, py, {{cx, cy}, a, b, c}));
                }
                return best;
            };
            shape(d, col, 0.8f);
        };
        auto burst = [&](float cx, float cy, float ri, float ro, int n, Rgb col, float hw = 0.9f) {
            for (int i = 0; i < n; ++i) {
                const float a = (360.0f * i / n - 90) * 3.14159265f / 180.0f;
                stroke(seg(cx + ri * std::cos(a), cy + ri * std::sin(a), cx + ro * std::cos(a), cy + ro * std::sin(a), hw), col);
            }
        };
        auto drop = [&](float cx, float cy, float s, Rgb col) {
            shape(any({disc(cx, cy + s * 0.35f, s * 0.65f), poly({{cx, cy - s}, {cx + s * 0.6f, cy + s * 0.2f}, {cx - s * 0.6f, cy + s * 0.2f}})}), col);
            pen.fill(disc(cx - s * 0.25f, cy + s * 0.25f, s * 0.16f), kWhite, 0.8f);
        };
        auto shield = [&](float x, float y, float w, float h, Rgb col) {
            shape(poly({{x, y}, {x + w, y}, {x + w, y + h * 0.5f}, {x + w / 2, y + h}, {x, y + h * 0.5f}}), col, 1.0f);
            stroke(seg(x + w / 2, y + 2.5f, x + w / 2, y + h - 3, 0.9f), gold);
            stroke(seg(x + 2.5f, y + h * 0.36f, x + w - 2.5f, y + h * 0.36f, 0.9f), gold);
        };
        auto wolf = [&](Rgb fur) {  // a wolf's head in profile, howling up to the right
            shape(any({poly({{8, 17}, {16, 20}, {15, 30}, {3, 30}}), oval(13, 16, 7, 6), poly({{14, 11}, {27, 4}, {29.5f, 8}, {19, 19}, {13, 20}}),
                       poly({{7, 13}, {9, 2.5f}, {14, 11}})}), fur);
            pen.fill(poly({{9.5f, 11.5f}, {10.2f, 6.5f}, {12.5f, 11}}), darker(fur, 0.2f));
            pen.fill(poly({{14, 13.5f}, {18.5f, 11.5f}, {17, 14.5f}}), Rgb{255, 220, 60});
            pen.fill(disc(28.2f, 6.2f, 1.6f), ink);
            stroke(seg(20, 16.5f, 27.5f, 10, 0.5f), darker(fur, 0.5f));
        };
        auto figure = [&](float cx, float by, float h, Rgb col) {  // a standing person, feet at by
            shape(any({disc(cx, by - h * 0.85f, h * 0.15f), box(cx - h * 0.17f, by - h * 0.68f, h * 0.34f, h * 0.4f, h * 0.08f),
                       seg(cx - h * 0.1f, by - h * 0.3f, cx - h * 0.14f, by, h * 0.07f), seg(cx + h * 0.1f, by - h * 0.3f, cx + h * 0.14f, by, h * 0.07f)}), col, 0.8f);
        };
        auto hood = [&](float cx, float cy, float s, Rgb col, std::optional<Rgb> rim = std::nullopt) {  // a cloaked, hooded shape
            const SdfFn cloak = any({oval(cx, cy - s * 0.35f, s * 0.55f, s * 0.6f), poly({{cx - s * 0.5f, cy - s * 0.3f}, {cx + s * 0.5f, cy - s * 0.3f}, {cx + s, cy + s}, {cx - s, cy + s}})});
            shape(cloak, col);
            // A rim of light round a dark cloak, so the figure reads as a shadow, darker than its ground.
            if (rim) stroke([=](float px, float py) { return std::fabs(cloak(px, py) + S(0.9f)) - S(0.5f); }, *rim, 0.9f);
            pen.fill(oval(cx, cy - s * 0.25f, s * 0.3f, s * 0.32f), ink);
            pen.fill(disc(cx - s * 0.12f, cy - s * 0.25f, s * 0.06f), Rgb{255, 90, 90});
            pen.fill(disc(cx + s * 0.12f, cy - s * 0.25f, s * 0.06f), Rgb{255, 90, 90});
        };
        auto dome = [&](Rgb col) {
            pen.fill(cut(disc(16, 20, 12), box(0, 20, 32, 12, 0)), col, 0.35f);
            stroke(arc(16, 20, 12, 180, 360, 1.3f), lighter(col, 0.3f));
            stroke(seg(4, 20.5f, 28, 20.5f, 1.2f), lighter(col, 0.3f));
        };

        if (k == "strike" || k == "slash") {  // a sword swung down, the arc of its blow behind it
            stroke(arc(8, 26, 20, 255, 345, 1.6f), glow, 0.9f);
            stroke(arc(8, 26, 15.5f, 265, 330, 1.0f), glow, 0.6f);
            sword(7, 26, 24, 9);
            if (k == "strike") burst(25, 8, 3, 6.5f, 6, Rgb{255, 236, 120}, 0.8f);
        } else if (k == "twin") {  // two blades crossed, each with its cut
            stroke(arc(16, 30, 22, 235, 305, 1.0f), glow, 0.8f);
            sword(6, 27, 25, 7, 3.5f);
            sword(26, 27, 7, 7, 3.5f);
        } else if (k == "dash") {  // a blade driven forward with speed lines behind it
            speed(3, 16, 10, 16, 5);
            sword(9, 16, 29, 16);
        } else if (k == "spin") {  // a blade in the middle of a circling arrow
            stroke(arc(16, 16, 12, -30, 250, 1.5f), glow);
            shape(poly({{4, 10}, {11, 6}, {9.5f, 13.5f}}), glow, 0.6f);
            sword(9, 23, 23, 9, 3.5f);
        } else if (k == "whirlwind") {  // a funnel of wind
            for (int i = 0; i < 5; ++i) {
                const float y = 6 + i * 5.0f, w = 12 - i * 2.2f;
                stroke(arc(16 + (i % 2 == 0 ? 1.0f : -1.0f) * i * 0.6f, y, w, 200, 340, 1.2f), i % 2 == 0 ? light : glow);
            }
        } else if (k == "momentum") {  // a rolling weight gathering speed
            speed(2, 21, 10, 21, 4.5f);
            stroke(arc(20, 20, 11, 200, 300, 1.1f), glow);
            shape(poly({{24, 7}, {28.5f, 11}, {22.5f, 12.5f}}), glow, 0.4f);
            shape(disc(20, 20, 7), steel);
            stroke(arc(20, 20, 4, 100, 190, 0.8f), kWhite, 0.8f);
        } else if (k == "bash") {  // a shield driven into a blow
            burst(24, 14, 5, 10, 7, Rgb{255, 236, 120});
            shield(4, 5, 17, 22, Rgb{90, 130, 210});
        } else if (k == "charge" || k == "rush") {  // chevrons running forward
            const float n = k == "charge" ? 3 : 2;
            for (int i = 0; i < n; ++i) {
                const float x = 5 + i * (k == "charge" ? 7.5f : 9.5f);
                shape(any({poly({{x, 7}, {x + 4.5f, 7}, {x + 12.5f, 16}, {x + 8, 16}}), poly({{x + 8, 16}, {x + 12.5f, 16}, {x + 4.5f, 25}, {x, 25}})}),
                      i == n - 1 ? light : glow);
            }
        } else if (k == "warcry") {  // a war horn and its call
            for (int i = 0; i < 3; ++i) stroke(arc(18, 16, 6.0f + i * 4, -45, 45, 1.1f), i == 0 ? light : glow);
            shape(poly({{2, 21}, {17, 8}, {21, 15}}), Rgb{236, 214, 168});
            shape(oval(19.5f, 11.5f, 2.6f, 4.2f), Rgb{196, 160, 104}, 0.7f);
            stroke(seg(8, 15, 11, 19, 0.8f), gold);
        } else if (k == "taunt") {  // a shout: a mark in a speech balloon
            shape(any({oval(16, 14, 12, 9.5f), poly({{8, 20}, {14, 22}, {6, 28}})}), light);
            pen.fill(box(14.3f, 7.5f, 3.4f, 9, 1.6f), red);
            pen.fill(disc(16, 19.8f, 1.8f), red);
        } else if (k == "quake") {  // a hammer struck into the ground, the ground cracked
            shape(box(2, 24, 28, 5, 1), Rgb{150, 110, 80});
            stroke(any({seg(16, 24, 13, 27, 0.7f), seg(13, 27, 16, 29.5f, 0.7f), seg(16, 24, 21, 28, 0.7f)}), ink);
            burst(16, 24, 4, 8, 8, Rgb{255, 230, 120});
            shape(seg(23, 4, 17, 16, 1.4f), wood, 0.7f);
            shape(poly({{12, 12}, {22, 18}, {19, 23}, {9, 17}}), steel);
        } else if (k == "heart") {
            heart(16, 15, 9.5f, red);
        } else if (k == "heart_plus") {  // more life
            heart(14, 16, 9, red);
            stroke(seg(14, 11, 14, 21, 1.3f), kWhite);
            stroke(seg(9, 16, 19, 16, 1.3f), kWhite);
        } else if (k == "heart_time") {  // life that lasts
            heart(13, 17, 8.5f, red);
            shape(disc(23, 9, 6), light, 0.8f);
            stroke(seg(23, 9, 23, 5.5f, 0.7f), ink);
            stroke(seg(23, 9, 25.5f, 10.5f, 0.7f), ink);
        } else if (k == "plate") {  // skin turned to iron: a riveted plate
            shape(poly({{5, 6}, {27, 6}, {27, 17}, {16, 28}, {5, 17}}), Rgb{150, 156, 170}, 1.1f);
            for (auto [u, v] : std::vector<std::pair<float, float>>{{9, 10}, {23, 10}, {9, 17}, {23, 17}, {16, 23}}) pen.fill(disc(u, v, 1.4f), ink);
            stroke(seg(10, 9, 15, 9, 0.7f), kWhite, 0.7f);
        } else if (k == "counter") {  // a fist and the blow turned back
            stroke(arc(16, 16, 11, 200, 340, 1.3f), glow);
            shape(poly({{26, 8}, {28.5f, 13}, {23, 12.5f}}), glow, 0.5f);
            shape(any({box(8, 14, 14, 11, 3), box(8, 11, 4, 6, 2), box(12, 11, 4, 6, 2), box(16, 11, 4, 6, 2), box(5, 16, 6, 5, 2)}), Rgb{236, 196, 150});
            stroke(seg(12, 12, 12, 16, 0.5f), ink, 0.7f);
            stroke(seg(16, 12, 16, 16, 0.5f), ink, 0.7f);
        } else if (k == "fist") {  // quick hands
            speed(3, 22, 9, 10, 3.5f);
            shape(any({box(11, 12, 14, 12, 3), box(11, 9, 4, 6, 2), box(15, 9, 4, 6, 2), box(19, 9, 4, 6, 2)}), Rgb{236, 196, 150});
        } else if (k == "stance") {  // feet planted on firm ground
            shape(box(3, 25, 26, 4, 1), Rgb{150, 110, 80});
            figure(16, 25, 20, light);
            stroke(seg(5, 12, 5, 22, 0.9f), glow);
            stroke(seg(27, 12, 27, 22, 0.9f), glow);
        } else if (k == "fury" || k == "flame") {
            flame(16, 29, 24, fire, flame_in);
            if (k == "fury") {
                pen.fill(poly({{11, 17}, {15, 19}, {11, 20}}), ink);
                pen.fill(poly({{21, 17}, {17, 19}, {21, 20}}), ink);
            }
        } else if (k == "inferno") {  // flames everywhere
            flame(8, 28, 15, fire, flame_in);
            flame(24, 28, 15, fire, flame_in);
            flame(16, 29, 24, fire, flame_in);
        } else if (k == "firebolt") {  // a ball of fire with its trail
            speed(4, 27, 12, 19, 3.5f);
            shape(disc(19, 13, 7.5f), fire);
            pen.fill(disc(20, 12, 4), flame_in);
        } else if (k == "aim" || k == "arrow") {  // one arrow flying at a mark
            pen.fill([&](float px, float py) { return std::fabs(circle_sdf(px, py, X(23), Y(9), S(6))) - S(1.2f); }, red);
            pen.fill(disc(23, 9, 2), red);
            arrow(4, 28, 22, 10);
        } else if (k == "double_shot") {
            arrow(3, 20, 28, 9);
            arrow(4, 29, 29, 18);
        } else if (k == "multi_shot") {  // arrows fanned out
            arrow(4, 27, 28, 6);
            arrow(4, 27, 29, 17);
            arrow(4, 27, 18, 3);
        } else if (k == "arrow_rain" || k == "volley") {  // arrows falling on a place
            const bool rain = k == "arrow_rain";
            if (!rain) stroke(arc(16, 30, 14, 200, 340, 0.9f), glow, 0.8f);
            for (auto [u, v] : std::vector<std::pair<float, float>>{{8, 17}, {16, 23}, {24, 17}}) {
                if (rain) arrow(u, v - 14, u, v + 6);
                else arrow(u - 5, v - 12, u + 3, v + 4);
            }
        } else if (k == "pierce") {  // an arrow through a ring
            pen.fill([&](float px, float py) { return std::fabs(oval(16, 16, 4, 10)(px, py)) - S(1.4f); }, glow);
            arrow(2, 16, 30, 16);
        } else if (k == "fire_arrow") {
            flame(22, 13, 11, fire, flame_in);
            arrow(3, 29, 23, 9, Rgb{255, 200, 80});
        } else if (k == "snare") {  // a loop of rope round a foot-trap
            pen.fill([&](float px, float py) { return std::fabs(oval(16, 19, 11, 7)(px, py)) - S(1.6f); }, Rgb{206, 170, 110});
            stroke(seg(16, 12, 22, 3, 1.4f), Rgb{206, 170, 110});
            for (int i = 0; i < 6; ++i) shape(poly({{6.0f + i * 4, 20}, {8.0f + i * 4, 14}, {10.0f + i * 4, 20}}), steel, 0.5f);
        } else if (k == "eye") {
            eye(16, 16, 12, Rgb{90, 170, 230});
        } else if (k == "eagle_eye") {  // a keen eye reaching far
            eye(12, 16, 9, Rgb{220, 170, 60});
            for (int i = 0; i < 3; ++i) stroke(seg(22.0f + i * 3, 12, 24.0f + i * 3, 16, 0.7f), glow);
            for (int i = 0; i < 3; ++i) stroke(seg(22.0f + i * 3, 20, 24.0f + i * 3, 16, 0.7f), glow);
        } else if (k == "crit_eye") {  // an eye on a cross-hair
            eye(16, 16, 11, red);
            stroke(seg(16, 2, 16, 8, 0.9f), glow);
            stroke(seg(16, 24, 16, 30, 0.9f), glow);
            stroke(seg(2, 16, 4, 16, 0.9f), glow);
            stroke(seg(28, 16, 30, 16, 0.9f), glow);
        } else if (k == "target") {  // a mark hit in its middle
            for (int i = 3; i >= 1; --i) shape(disc(16, 16, 4.0f * i), i % 2 == 1 ? red : light, 0.7f);
            arrow(29, 3, 17, 15);
        } else if (k == "paw") {  // a track
            shape(oval(16, 20, 6.5f, 5.5f), light);
            for (auto [u, v] : std::vector<std::pair<float, float>>{{8, 12}, {13, 8}, {19, 8}, {24, 12}}) shape(oval(u, v, 2.6f, 3.2f), light, 0.7f);
        } else if (k == "wolf") {  // a spirit wolf called up, howling
            wolf(Rgb{180, 210, 245});
            pen.fill(cut(disc(24.5f, 23.5f, 5), disc(27, 21.5f, 4.3f)), Rgb{255, 236, 150});  // the moon it howls to
        } else if (k == "bite") {  // jaws closing
            shape(poly({{4, 8}, {28, 8}, {28, 13}, {4, 13}}), Rgb{200, 80, 90});
            shape(poly({{4, 20}, {28, 20}, {28, 25}, {4, 25}}), Rgb{200, 80, 90});
            for (int i = 0; i < 4; ++i) {
                shape(poly({{6.0f + i * 6, 13}, {11.0f + i * 6, 13}, {8.5f + i * 6, 18.5f}}), light, 0.5f);
                shape(poly({{9.0f + i * 5.5f, 20}, {13.5f + i * 5.5f, 20}, {11.2f + i * 5.5f, 15}}), light, 0.5f);
            }
        } else if (k == "spirit_burst") {  // a spirit breaking into a blast
            burst(16, 16, 8, 14, 10, Rgb{255, 236, 120}, 1.1f);
            shape(any({disc(16, 13, 6), poly({{10, 13}, {22, 13}, {22, 23}, {19, 21}, {16, 24}, {13, 21}, {10, 23}})}), Rgb{200, 230, 255});
            pen.fill(disc(14, 13, 1.2f), ink);
            pen.fill(disc(18, 13, 1.2f), ink);
        } else if (k == "wing") {  // a light step: a wing
            for (int i = 0; i < 4; ++i) shape(lens(6, 24 - i * 1.5f, 27 - i * 3.0f, 7 + i * 4.5f, 2.6f), i % 2 == 0 ? light : glow, 0.6f);
        } else if (k == "wind_step") {
            speed(3, 12, 12, 12, 4);
            shape(any({box(14, 8, 6, 14, 2), box(14, 17, 13, 6, 2.5f)}), Rgb{180, 220, 255});
            shape(lens(14, 12, 6, 5, 2), light, 0.6f);
        } else if (k == "dodge") {  // a figure leaning aside from an arrow
            stroke(seg(2, 9, 30, 9, 0.8f), glow);
            shape(poly({{30, 9}, {26, 6.5f}, {26, 11.5f}}), glow, 0.4f);
            figure(20, 29, 18, light);
            speed(6, 20, 12, 20, 3);
        } else if (k == "hawk") {  // a hawk diving
            shape(any({poly({{16, 10}, {3, 6}, {9, 14}, {14, 17}}), poly({{16, 10}, {29, 6}, {23, 14}, {18, 17}}), oval(16, 16, 3.2f, 7),
                       poly({{13, 21}, {19, 21}, {16, 27}})}), Rgb{200, 150, 90});
            pen.fill(poly({{14.5f, 9}, {17.5f, 9}, {16, 12}}), gold);
        } else if (k == "shadow_strike") {  // a hooded figure and its blade
            hood(12, 16, 10, Rgb{30, 22, 44}, violet);
            sword(17, 26, 29, 8, 3);
        } else if (k == "veil") {
            hood(16, 16, 11, Rgb{110, 100, 140});
            stroke(arc(16, 16, 14, 150, 390, 1.0f), glow, 0.6f);
        } else if (k == "ambush") {  // eyes in the dark and a blade
            shape(oval(16, 13, 13, 9), Rgb{50, 44, 66});
            pen.fill(lens(8, 12, 13, 12, 1.6f), Rgb{255, 230, 80});
            pen.fill(lens(19, 12, 24, 12, 1.6f), Rgb{255, 230, 80});
            sword(5, 29, 26, 22, 3);
        } else if (k == "shadow_step") {  // a runner leaving fading shadows of itself behind
            for (int i = 0; i < 2; ++i) {
                const float u = 8 + i * 5.0f, h = 20;
                pen.fill(any({disc(u, 27 - h * 0.85f, h * 0.15f), box(u - h * 0.17f, 27 - h * 0.68f, h * 0.34f, h * 0.4f, h * 0.08f),
                              seg(u - h * 0.1f, 27 - h * 0.3f, u - h * 0.2f, 27, h * 0.07f), seg(u + h * 0.1f, 27 - h * 0.3f, u + h * 0.2f, 27, h * 0.07f)}),
                         glow, 0.35f + 0.25f * i);
            }
            figure(20, 27, 20, light);
        } else if (k == "drop" || k == "venom") {
            drop(16, 15, 11, k == "venom" ? green : blue);
        } else if (k == "venom_spread") {  // poison splashed round
            drop(16, 13, 8, green);
            drop(6.5f, 23, 4.5f, green);
            drop(25.5f, 23, 4.5f, green);
        } else if (k == "skull") {  // a deadly blow
            shape(any({disc(16, 13, 9), box(11, 17, 10, 8, 2)}), light);
            pen.fill(disc(12.5f, 13, 2.6f), ink);
            pen.fill(disc(19.5f, 13, 2.6f), ink);
            for (int i = 0; i < 3; ++i) stroke(seg(13.0f + i * 3, 21, 13.0f + i * 3, 25, 0.5f), ink);
        } else if (k == "poison_kill") {
            shape(any({disc(14, 12, 8), box(9.5f, 15, 9, 7, 2)}), light);
            pen.fill(disc(11, 12, 2.3f), ink);
            pen.fill(disc(17, 12, 2.3f), ink);
            drop(24, 21, 6.5f, green);
        } else if (k == "cripple") {  // a broken bone
            shape(any({seg(5, 25, 13, 17, 2), disc(4, 24, 2.3f), disc(6, 27, 2.3f)}), light);
            shape(any({seg(19, 15, 27, 7, 2), disc(26, 5, 2.3f), disc(28, 8, 2.3f)}), light);
            stroke(any({seg(13, 14, 16, 18, 0.7f), seg(16, 18, 17, 12, 0.7f), seg(17, 12, 20, 17, 0.7f)}), Rgb{255, 230, 120});
        } else if (k == "assassinate") {  // a blade through a skull's mark
            shape(any({disc(12, 14, 8), box(8, 17, 8, 7, 2)}), light);
            pen.fill(disc(9.5f, 14, 2.2f), ink);
            pen.fill(disc(14.5f, 14, 2.2f), ink);
            sword(12, 29, 29, 4, 3);
            pen.fill(disc(27, 8, 1.8f), red);
        } else if (k == "coin_hand") {  // a hand taking a coin
            shape(any({box(5, 16, 15, 10, 3), box(5, 12, 3.5f, 7, 1.7f), box(9, 11, 3.5f, 7, 1.7f), box(13, 11, 3.5f, 7, 1.7f), box(18, 18, 7, 4, 2)}), Rgb{236, 196, 150});
            shape(disc(22, 10, 6), gold);
            stroke([&](float px, float py) { return std::fabs(circle_sdf(px, py, X(22), Y(10), S(3.6f))) - S(0.5f); }, darker(gold, 0.4f));
        } else if (k == "bolt") {  // lightning
            shape(any({seg(21, 3, 11, 17, 2.4f), seg(11, 17, 21, 15, 2.4f), seg(21, 15, 11, 29, 2.4f)}), Rgb{255, 236, 90});
        } else if (k == "overcharge") {  // power bursting out
            burst(16, 16, 10, 14.5f, 12, glow);
            shape(any({seg(20, 5, 12, 16, 2.2f), seg(12, 16, 20, 15, 2.2f), seg(20, 15, 12, 27, 2.2f)}), Rgb{255, 236, 90});
        } else if (k == "meteor") {  // a burning stone falling
            for (int i = -1; i <= 1; ++i) stroke(seg(4.0f + i * 3, 4.0f - i * 3, 15.0f + i * 2, 15.0f - i * 2, 1.6f - std::abs(i) * 0.5f), fire, 0.8f);
            shape(disc(19, 19, 8), Rgb{150, 110, 90});
            pen.fill(disc(17, 17, 2), Rgb{90, 60, 50});
            pen.fill(disc(22, 22, 1.6f), Rgb{90, 60, 50});
            stroke(arc(19, 19, 8, 180, 270, 1.1f), flame_in);
        } else if (k == "missiles") {  // bolts of light falling in a row
            for (int i = 0; i < 3; ++i) {
                const float u = 8 + i * 8.5f, v = 12 + (i % 2) * 9.0f;
                stroke(seg(u - 5, v - 9, u, v, 1.6f), glow, 0.7f);
                pen.fill(disc(u + 0.5f, v + 1, 4.2f), Rgb{190, 150, 255}, 0.6f);
                pen.fill(disc(u + 0.5f, v + 1, 2.6f), Rgb{246, 236, 255});
            }
        } else if (k == "frost") {  // a snowflake
            for (int i = 0; i < 3; ++i) {
                const float a = (i * 60 + 90) * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
                shape(seg(16 - 13 * c, 16 - 13 * s, 16 + 13 * c, 16 + 13 * s, 1.3f), Rgb{200, 240, 255}, 0.6f);
            }
            for (int i = 0; i < 6; ++i) {
                const float a = (i * 60 + 90) * 3.14159265f / 180, c = std::cos(a), s = std::sin(a), u = 16 + 8 * c, v = 16 + 8 * s;
                for (float side : {-1.0f, 1.0f}) {
                    const float b = a + side * 0.8f;
                    stroke(seg(u, v, u + 4 * std::cos(b), v + 4 * std::sin(b), 0.8f), Rgb{200, 240, 255});
                }
            }
        } else if (k == "mana_shield" || k == "sanctuary" || k == "divine_shield" || k == "holy_ward") {
            if (k == "mana_shield") {
                dome(Rgb{110, 170, 255});
                figure(16, 20, 13, light);
            } else if (k == "sanctuary") {
                dome(Rgb{255, 230, 130});
                shape(box(13, 10, 6, 10, 1), light, 0.6f);
                shape(box(10, 13, 12, 3.5f, 1), light, 0.6f);
            } else if (k == "divine_shield") {
                burst(16, 16, 11, 15, 12, Rgb{255, 230, 130});
                shield(7, 5, 18, 23, Rgb{250, 236, 190});
            } else {
                stroke(arc(16, 16, 13, 180, 360, 1.4f), Rgb{255, 230, 130});
                shape(SdfFn([&](float px, float py) { return std::max(disc(16, 18, 9)(px, py), py - Y(19)); }), steel);
                shape(box(6, 18, 20, 4, 1.2f), steel);
                pen.fill(box(10, 14.5f, 12, 2, 0.8f), ink);
            }
        } else if (k == "teleport") {  // vanishing here, standing there
            pen.fill([&](float px, float py) { return std::fabs(oval(22, 25, 7, 2.5f)(px, py)) - S(1); }, glow);
            figure(22, 25, 17, light);
            for (int i = 0; i < 3; ++i) pen.fill(disc(6, 10.0f + i * 6, 1.6f - i * 0.3f), glow, 0.9f);
            star(9, 6, 3.5f, 1.5f, Rgb{255, 240, 150}, 4);
        } else if (k == "tome" || k == "lore") {  // an open book
            shape(any({poly({{3, 9}, {16, 11}, {16, 27}, {3, 25}}), poly({{16, 11}, {29, 9}, {29, 25}, {16, 27}})}), light);
            stroke(seg(16, 11, 16, 27, 0.6f), ink);
            if (k == "tome") {
                for (int i = 0; i < 3; ++i) {
                    stroke(seg(6, 14.0f + i * 3.5f, 13, 15.0f + i * 3.5f, 0.5f), Rgb{120, 110, 130});
                    stroke(seg(19, 15.0f + i * 3.5f, 26, 14.0f + i * 3.5f, 0.5f), Rgb{120, 110, 130});
                }
                star(16, 5, 3.6f, 1.6f, gold, 4);
            } else {
                pen.fill(disc(9, 15, 2.2f), fire);
                pen.fill(disc(9, 21, 2.2f), blue);
                pen.fill(disc(23, 15, 2.2f), green);
                pen.fill(disc(23, 21, 2.2f), Rgb{200, 170, 110});
            }
        } else if (k == "faith") {  // hands pressed together, light above
            burst(16, 8, 3, 6.5f, 8, Rgb{255, 230, 130});
            shape(any({lens(16, 11, 12, 28, 2.8f), lens(16, 11, 20, 28, 2.8f)}), Rgb{236, 200, 160});
            stroke(seg(16, 12, 16, 27, 0.5f), ink);
        } else if (k == "mana_flow") {  // mana running round
            drop(16, 16, 8, blue);
            stroke(arc(16, 16, 12, 200, 320, 1.1f), glow);
            stroke(arc(16, 16, 12, 20, 140, 1.1f), glow);
            shape(poly({{28.5f, 9}, {29, 15}, {24, 12}}), glow, 0.4f);
            shape(poly({{3.5f, 23}, {3, 17}, {8, 20}}), glow, 0.4f);
        } else if (k == "focus") {  // power drawn in to one bright point
            for (int i = 0; i < 4; ++i) {
                const float a = (45 + i * 90) * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
                stroke(seg(16 + 14.5f * c, 16 + 14.5f * s, 16 + 9 * c, 16 + 9 * s, 1.1f), light);
                stroke(poly({{16 + 6.5f * c, 16 + 6.5f * s}, {16 + 10.5f * c - 3 * s, 16 + 10.5f * s + 3 * c}, {16 + 10.5f * c + 3 * s, 16 + 10.5f * s - 3 * c}}), light);
            }
            pen.fill(disc(16, 16, 5.5f), Rgb{190, 150, 255}, 0.6f);
            pen.fill(disc(16, 16, 3.5f), Rgb{250, 244, 255});
        } else if (k == "clarity") {  // a clear crystal shining
            burst(16, 16, 11, 14.5f, 8, glow);
            shape(poly({{16, 4}, {24, 16}, {16, 28}, {8, 16}}), Rgb{200, 240, 255});
            pen.fill(poly({{16, 6.5f}, {16, 16}, {10.5f, 16}}), kWhite, 0.8f);
        } else if (k == "spark") {  // a bright, quick mind
            star(16, 16, 13, 4, violet, 4);
            star(6, 6, 3.4f, 1.3f, light, 4);
            star(26, 25, 3, 1.2f, light, 4);
        } else if (k == "holy_light") {  // a bright sun
            burst(16, 16, 8, 14, 12, Rgb{255, 236, 140}, 1.2f);
            shape(disc(16, 16, 6.5f), Rgb{255, 244, 190});
        } else if (k == "smite") {  // a beam of light struck down
            shape(poly({{12, 2}, {20, 2}, {19, 22}, {13, 22}}), Rgb{255, 240, 160}, 0.7f);
            burst(16, 25, 3, 7, 7, Rgb{255, 236, 120});
            shape(box(3, 26, 26, 3, 1), Rgb{150, 110, 80}, 0.6f);
        } else if (k == "cross" || k == "heal" || k == "mend") {  // healing: a cross (mend: on a heart)
            if (k == "mend") heart(16, 15, 11, Rgb{250, 150, 170});
            const Rgb c2 = k == "cross" ? light : k == "heal" ? Rgb{140, 240, 140} : kWhite;
            const float s = k == "mend" ? 6.5f : 11;
            shape(any({box(16 - s * 0.33f, 16 - s, s * 0.66f, 2 * s, 1), box(16 - s, 16 - s * 0.33f, 2 * s, s * 0.66f, 1)}), c2);
            if (k == "heal") {
                star(5, 6, 2.6f, 1, light, 4);
                star(27, 26, 2.6f, 1, light, 4);
            }
        } else if (k == "blessing") {  // wings spread under a light
            shape(lens(15, 18, 3, 8, 3.2f), light, 0.7f);
            shape(lens(17, 18, 29, 8, 3.2f), light, 0.7f);
            pen.fill([&](float px, float py) { return std::fabs(oval(16, 7, 5, 2)(px, py)) - S(0.9f); }, Rgb{255, 220, 90});
            shape(disc(16, 21, 4), Rgb{255, 236, 150});
        } else if (k == "purify") {  // a drop shining clean
            drop(16, 17, 10, Rgb{210, 240, 255});
            star(25, 7, 4, 1.5f, kWhite, 4);
            star(7, 9, 2.6f, 1, kWhite, 4);
        } else if (k == "revive") {  // rising again
            shape(box(4, 25, 24, 4, 1), Rgb{150, 110, 80}, 0.6f);
            shape(any({poly({{16, 3}, {25, 13}, {7, 13}}), box(12.5f, 12, 7, 12, 0.5f)}), Rgb{255, 240, 160});
        } else if (k == "candle") {  // meditation: a quiet flame
            shape(box(12, 17, 8, 12, 1), light);
            flame(16, 16, 12, Rgb{255, 180, 60}, flame_in);
            stroke(arc(16, 12, 11, 200, 340, 0.8f), glow, 0.7f);
        } else if (k == "grace") {  // a falling feather of light
            shape(lens(8, 27, 25, 4, 4), light);
            stroke(seg(8, 27, 24, 6, 0.6f), Rgb{170, 160, 150});
            star(25, 22, 3.5f, 1.4f, Rgb{255, 230, 120}, 4);
        } else if (k == "benediction") {  // a hand raised in blessing, rays round it
            burst(16, 14, 10, 14, 7, Rgb{255, 230, 130});
            shape(any({box(10, 13, 12, 13, 3), box(10, 6, 3, 9, 1.5f), box(13.5f, 4.5f, 3, 10, 1.5f), box(17, 5, 3, 10, 1.5f), box(20.5f, 8, 2.6f, 8, 1.3f)}), Rgb{236, 200, 160});
        } else if (k == "devotion") {  // a heart under a halo
            heart(16, 18, 9, Rgb{250, 150, 170});
            pen.fill([&](float px, float py) { return std::fabs(oval(16, 5.5f, 7, 2.4f)(px, py)) - S(1); }, Rgb{255, 220, 90});
        } else if (k == "mercy") {  // a heart held out in two hands
            heart(16, 12, 7.5f, red);
            shape(any({lens(3, 22, 15, 27, 2.5f), lens(29, 22, 17, 27, 2.5f)}), Rgb{236, 200, 160});
        } else if (k == "sweep") {  // a wide arc of the spear
            stroke(arc(16, 28, 14, 190, 350, 1.6f), glow);
            stroke(arc(16, 28, 10, 200, 340, 0.9f), glow, 0.7f);
            spear(5, 29, 26, 10);
        } else if (k == "leap") {  // a jump's arc
            stroke(arc(16, 26, 12, 190, 330, 1.0f), glow);
            shape(poly({{27.5f, 18}, {30, 24}, {24, 22}}), glow, 0.4f);
            figure(16, 17, 13, light);
            shape(box(2, 26, 28, 3, 1), Rgb{150, 110, 80}, 0.6f);
        } else if (k == "impale") {  // a spear driven down
            spear(16, 2, 16, 26);
            burst(16, 26, 3, 6, 6, red);
        } else if (k == "spear_wall") {  // spears side by side
            for (int i = 0; i < 4; ++i) spear(5.0f + i * 7.3f, 29, 5.0f + i * 7.3f, 3);
            shape(box(2, 20, 28, 4, 1), Rgb{150, 110, 80}, 0.6f);
        } else if (k == "lunge" || k == "thrust") {  // a spear driven forward
            speed(3, 16, 11, 16, 5);
            spear(8, k == "lunge" ? 20 : 24, 30, k == "lunge" ? 12 : 8);
            if (k == "lunge") burst(28, 12, 3, 5.5f, 5, Rgb{255, 236, 120});
        } else if (k == "skewer") {  // a spear through two foes
            shape(disc(11, 16, 5.5f), Rgb{200, 90, 90});
            shape(disc(21, 16, 5.5f), Rgb{200, 90, 90});
            spear(1, 16, 31, 16);
        } else if (k == "dragon_dive") {  // a dive from above in a burst of fire
            flame(9, 29, 12, fire, flame_in);
            flame(23, 29, 12, fire, flame_in);
            spear(20, 2, 14, 28);
        } else if (k == "reach") {  // farther: an arrow both ways
            spear(4, 24, 29, 5);
            shape(poly({{2, 28}, {3, 21}, {8, 26}}), glow, 0.4f);
        } else if (k == "brace" || k == "fortitude") {  // a wall to stand behind / a tower
            if (k == "brace") {
                shield(6, 4, 20, 25, Rgb{160, 120, 80});
            } else {
                shape(any({box(7, 10, 18, 18, 1), box(6, 5, 5, 7, 0.5f), box(13.5f, 5, 5, 7, 0.5f), box(21, 5, 5, 7, 0.5f)}), Rgb{190, 186, 176});
                shape(box(13, 19, 6, 9, 3), Rgb{90, 70, 60}, 0.5f);
            }
        } else if (k == "valor") {  // a medal on its ribbon
            shape(poly({{10, 2}, {15, 2}, {18, 14}, {13, 14}}), Rgb{200, 60, 70}, 0.6f);
            shape(poly({{17, 2}, {22, 2}, {19, 14}, {14, 14}}), Rgb{70, 100, 200}, 0.6f);
            shape(disc(16, 21, 8), gold);
            star(16, 21, 5, 2, Rgb{255, 240, 180});
        } else if (k == "diamond" || k == "crest" || k == "circle") {  // plain signs for cells no line names
            if (k == "diamond") shape(poly({{16, 4}, {26, 16}, {16, 28}, {6, 16}}), light);
            else if (k == "crest") shape(poly({{6, 6}, {26, 6}, {26, 16}, {16, 28}, {6, 16}}), light);
            else pen.fill([&](float px, float py) { return std::fabs(circle_sdf(px, py, X(16), Y(16), S(9))) - S(2); }, light);
        } else if (!k.empty()) {
            star(16, 16, 11, 4.5f, light);
        }

        if (corner == "up") {
            shape(any({poly({{26, 1.5f}, {31.5f, 8}, {20.5f, 8}}), box(23.8f, 7, 4.4f, 5.5f, 0.3f)}), Rgb{120, 240, 120}, 0.7f);
        } else if (corner == "plus") {
            shape(any({box(24.5f, 2, 3, 10, 0.5f), box(21, 5.5f, 10, 3, 0.5f)}), Rgb{120, 240, 120}, 0.7f);
        } else if (corner == "star") {
            star(26, 6.5f, 5, 2.1f, gold);
        }
    });
}

void draw_grid(Image& image, const AtlasGrid& g) {
    for (int i = 0; i < g.count; ++i) {
        const Rect r = g.cell(i);
        const int n = g.first + i;
        Pen pen(image, r);
        const float x = static_cast<float>(r.x), y = static_cast<float>(r.y), w = static_cast<float>(r.w),
                    h = static_cast<float>(r.h);
        Rgb c = hue(n * 47, 0.55f, 0.8f);
        if (g.dim) c = mix(Rgb{110, 110, 110}, c, 0.25f);
        if (g.art == "item_icon") {
            // The whole cell is opaque, so an icon always fills its 32 x 32 square: a dark slot, then the item.
            pen.fill([](float, float) { return -1.0f; }, Rgb{30, 28, 36});
            pen.fill([&](float px, float py) { return box_sdf(px, py, x + 1, y + 1, w - 2, h - 2, 3); },
                     [&](float, float py) { return vertical(Rgb{78, 74, 90}, Rgb{46, 42, 56}, r, py); });
            const auto found = g.icons.find(n);
            const std::string kind = found == g.icons.end() ? kDefaultItem : found->second.art;
            const Rgb colour = found != g.icons.end() && found->second.colour != 0 ? rgb(found->second.colour) : default_item_colour(kind);
            draw_item(pen, r, kind, colour);
            if (found != g.icons.end() && found->second.broken) {
                grey_out(image, Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2}, 0.8f, 0.25f);
                const float s = w / 32;
                pen.fill([&](float px, float py) {
                    return std::min({segment_sdf(px, py, x + 20 * s, y + 4 * s, x + 15 * s, y + 13 * s, 1.1f * s),
                                     segment_sdf(px, py, x + 15 * s, y + 13 * s, x + 19 * s, y + 18 * s, 1.1f * s),
                                     segment_sdf(px, py, x + 19 * s, y + 18 * s, x + 12 * s, y + 28 * s, 1.1f * s)});
                }, Rgb{24, 20, 24});
            }
        } else if (g.art == "skill_icon") {
            // A dark tile of the skill's colour inside a light rim of it, so the icon keeps its edge on a
            // light slot and on a dark one, holding a picture of what the skill does (or the weapon it is
            // done with), as its cell's line says; a cell without a line shows a sign picked by its number.
            const auto found = g.icons.find(n);
            if (found != g.icons.end() && found->second.colour != 0) c = rgb(found->second.colour);
            pen.fill([](float, float) { return -1.0f; }, lighter(c, 0.35f));
            pen.fill([&](float px, float py) { return box_sdf(px, py, x + 1.5f, y + 1.5f, w - 3, h - 3, 4); },
                     [&](float, float py) { return vertical(darker(c, 0.42f), darker(c, 0.68f), r, py); });
            const int inset = std::max(1, (r.w - 32) / 2);
            const Rect inner{r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
            const auto& signs = skill_mark_kinds();
            const std::string art = found != g.icons.end() ? found->second.art : signs[static_cast<std::size_t>(n) % signs.size()];
            const std::string corner = found != g.icons.end() ? found->second.corner : "";
            if (std::find(signs.begin(), signs.end(), art) != signs.end()) {
                draw_skill_sign(pen, inner, art, c, corner);
            } else {
                const int pad = std::max(2, r.w / 10);
                const Rect item{r.x + pad, r.y + pad, r.w - 2 * pad, r.h - 2 * pad};
                Pen item_pen(image, item);
                draw_item(item_pen, item, art, default_item_colour(art));
                draw_skill_sign(pen, inner, "", c, corner);
            }
        } else if (g.art == "class_icon") {
            // The character's face, framed; the dim set greyed.
            draw_portrait(pen, Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2}, n, mix(look_of(n).cloth, Rgb{200, 190, 170}, 0.6f), true);
            if (g.dim) grey_out(image, r, 0.85f, 0.35f);
        } else {
            // A buff or state icon: a dark rim round a strong colour and a white mark, so even a
            // 9 x 9 cell reads as a sign: a plus, a diamond, a falling or a rising arrow.
            pen.fill([](float, float) { return -1.0f; }, darker(c, 0.6f));
            pen.fill([&](float px, float py) { return box_sdf(px, py, x + 1, y + 1, w - 2, h - 2, 1); },
                     [&](float, float py) { return vertical(c, darker(c, 0.3f), r, py); });
            const float cx = x + w / 2, cy = y + h / 2, a = w / 2 - 1.5f;
            switch (n % 4) {
            case 0:
                pen.fill([&](float px, float py) {
                    return std::min(segment_sdf(px, py, cx - a, cy, cx + a, cy, 0.7f), segment_sdf(px, py, cx, cy - a, cx, cy + a, 0.7f));
                }, kWhite);
                break;
            case 1:
                pen.fill([&](float px, float py) { return poly_sdf(px, py, {{cx, cy - a}, {cx + a, cy}, {cx, cy + a}, {cx - a, cy}}); }, kWhite);
                break;
            default: {
                const float d = n % 4 == 2 ? 1.0f : -1.0f;  // 2 points down, 3 up
                pen.fill([&](float px, float py) {
                    return std::min(segment_sdf(px, py, cx, cy - d * a, cx, cy + d * a, 0.7f),
                                    std::min(segment_sdf(px, py, cx - a, cy, cx, cy + d * a, 0.7f),
                                             segment_sdf(px, py, cx + a, cy, cx, cy + d * a, 0.7f)));
                }, kWhite);
                break;
            }
            }
        }
    }
}

Image render_atlas(const AtlasSource& a) {
    Image image(a.width, a.height);
    for (const AtlasGrid& g : a.grids) draw_grid(image, g);
    for (const AtlasExtra& e : a.extras) draw_art(image, e.rect, e.art);
    for (const AtlasPart& p : a.parts) draw_art(image, p.rect, p.art);
    return image;
}

namespace {

// A small deterministic noise in 0 .. 1 for a pixel, so the map's paper and grass are not flat.
float grain(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 1023u) / 1023.0f;
}

// A pen limited to a box around a shape (and to the picture), so small shapes cost little.
Pen near(Image& image, float x, float y, float w, float h) {
    const int x0 = std::max(0, static_cast<int>(std::floor(x)) - 2), y0 = std::max(0, static_cast<int>(std::floor(y)) - 2);
    const int x1 = std::min(image.width, static_cast<int>(std::ceil(x + w)) + 2);
    const int y1 = std::min(image.height, static_cast<int>(std::ceil(y + h)) + 2);
    return Pen(image, Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
}

void map_tree(Image& image, float cx, float by, float size, Rgb leaf) {
    Pen pen = near(image, cx - size, by - size * 2, size * 2, size * 2.2f);
    pen.fill([&](float px, float py) { return box_sdf(px, py, cx - size * 0.12f, by - size * 0.5f, size * 0.24f, size * 0.5f, 0); }, Rgb{96, 64, 36});
    bordered(pen, [&](float px, float py) { return circle_sdf(px, py, cx, by - size * 1.05f, size * 0.7f); },
             [&](float px, float py) { return px + py < cx + by - size * 1.3f ? lighter(leaf, 0.2f) : leaf; }, darker(leaf, 0.55f), 1);
}

void map_pine(Image& image, float cx, float by, float size, Rgb leaf) {
    Pen pen = near(image, cx - size, by - size * 2, size * 2, size * 2.2f);
    pen.fill([&](float px, float py) { return box_sdf(px, py, cx - size * 0.1f, by - size * 0.35f, size * 0.2f, size * 0.35f, 0); }, Rgb{90, 60, 34});
    bordered(pen, [&](float px, float py) { return poly_sdf(px, py, {{cx, by - size * 1.9f}, {cx + size * 0.6f, by - size * 0.3f}, {cx - size * 0.6f, by - size * 0.3f}}); },
             [&](float px, float) { return px < cx ? lighter(leaf, 0.15f) : leaf; }, darker(leaf, 0.55f), 1);
}

void map_mountain(Image& image, float cx, float by, float w, float h, Rgb rock, bool snow) {
    Pen pen = near(image, cx - w / 2, by - h, w, h);
    const std::vector<std::pair<float, float>> pts = {{cx, by - h}, {cx + w / 2, by}, {cx - w / 2, by}};
    bordered(pen, [&](float px, float py) { return poly_sdf(px, py, pts); },
             [&](float px, float py) {
                 const Rgb side = px < cx + (py - (by - h)) * 0.15f ? lighter(rock, 0.25f) : darker(rock, 0.2f);
                 return snow && py < by - h * 0.62f ? (px < cx ? Rgb{250, 250, 255} : Rgb{214, 222, 236}) : side;
             }, darker(rock, 0.6f), 1.2f);
}

void map_house(Image& image, float x, float y, float w, float h, Rgb roof) {
    Pen pen = near(image, x - 2, y - h * 0.7f, w + 4, h * 1.7f);
    bordered(pen, [&](float px, float py) { return box_sdf(px, py, x, y, w, h, 0); }, [](float, float) { return Rgb{240, 226, 196}; },
             Rgb{92, 70, 50}, 1);
    pen.fill([&](float px, float py) { return box_sdf(px, py, x + w * 0.4f, y + h * 0.45f, w * 0.22f, h * 0.55f, 0); }, Rgb{110, 74, 44});
    bordered(pen, [&](float px, float py) { return poly_sdf(px, py, {{x + w / 2, y - h * 0.65f}, {x + w + 1.5f, y + 0.5f}, {x - 1.5f, y + 0.5f}}); },
             [&](float px, float) { return px < x + w / 2 ? lighter(roof, 0.15f) : roof; }, darker(roof, 0.55f), 1);
}

// One area of the world map drawn as what it is, inside its rectangle.
void draw_land(Image& image, const Rect& r, const std::string& land) {
    const float x = static_cast<float>(r.x), y = static_cast<float>(r.y), w = static_cast<float>(r.w), h = static_cast<float>(r.h);
    const Rgb leaf{70, 128, 62}, rock{140, 124, 108};
    if (land == "town") {
        // Houses inside a low wall, round a square with a well.
        Pen pen = near(image, x, y, w, h);
        pen.fill([&](float px, float py) { return std::fabs(box_sdf(px, py, x + 6, y + 8, w - 12, h - 14, 10)) - 1.2f; }, Rgb{150, 130, 110});
        pen.fill([&](float px, float py) { return box_sdf(px, py, x + w * 0.38f, y + h * 0.42f, w * 0.24f, h * 0.22f, 3); }, Rgb{214, 196, 160});
        pen.fill([&](float px, float py) { return circle_sdf(px, py, x + w * 0.5f, y + h * 0.53f, 2.5f); }, Rgb{80, 120, 170});
        const float hw = w * 0.16f, hh = h * 0.16f;
        const std::pair<float, float> at[] = {{0.14f, 0.28f}, {0.42f, 0.2f}, {0.68f, 0.3f}, {0.16f, 0.62f}, {0.68f, 0.66f}, {0.42f, 0.74f}};
        const Rgb roofs[] = {{190, 70, 56}, {170, 90, 50}, {150, 60, 60}, {180, 96, 60}, {196, 80, 64}, {160, 72, 52}};
        for (int i = 0; i < 6; ++i) map_house(image, x + w * at[i].first, y + h * at[i].second, hw, hh, roofs[i]);
    } else if (land == "field") {
        // Fields in strips of wheat and green, a hedge and a few trees.
        Pen pen = near(image, x, y, w, h);
        const float cx = x + w / 2, cy = y + h / 2;
        pen.fill([&](float px, float py) { return box_sdf(px, py, x + 8, y + 10, w - 16, h - 20, 8); },
                 [&](float px, float py) {
                     const int band = static_cast<int>((px - py * 0.5f - x) / 9);
                     const Rgb c = (band & 1) ? Rgb{214, 190, 104} : Rgb{150, 184, 92};
                     return static_cast<int>(px - py * 0.5f) % 9 < 1 ? darker(c, 0.2f) : c;
                 });
        pen.fill([&](float px, float py) { return std::fabs(box_sdf(px, py, x + 8, y + 10, w - 16, h - 20, 8)) - 1.2f; }, Rgb{64, 110, 54});
        (void)cx;
        (void)cy;
        map_tree(image, x + w * 0.2f, y + h * 0.98f, 6, leaf);
        map_tree(image, x + w * 0.85f, y + h * 0.3f, 6, leaf);
        map_tree(image, x + w * 0.75f, y + h * 0.95f, 5, leaf);
    } else if (land == "cave") {
        // A wooded hill with a dark cave mouth.
        for (int i = 0; i < 7; ++i) map_pine(image, x + w * (0.1f + 0.13f * i), y + h * (0.4f + 0.08f * (i % 2)), 8, darker(leaf, 0.15f));
        map_mountain(image, x + w * 0.5f, y + h * 0.92f, w * 0.7f, h * 0.62f, Rgb{118, 112, 96}, false);
        Pen pen = near(image, x, y, w, h);
        const float mx = x + w * 0.5f, my = y + h * 0.92f;
        pen.fill([&](float px, float py) { return std::max(circle_sdf(px, py, mx, my, h * 0.2f), py - my); }, Rgb{24, 20, 24});
        for (int i = 0; i < 4; ++i) map_pine(image, x + w * (0.06f + 0.29f * i), y + h * 1.0f, 7, leaf);
    } else if (land == "mine") {
        // Rocky mountains with a timbered mine entrance and a cart track.
        map_mountain(image, x + w * 0.3f, y + h * 0.78f, w * 0.55f, h * 0.7f, rock, true);
        map_mountain(image, x + w * 0.68f, y + h * 0.85f, w * 0.6f, h * 0.8f, rock, true);
        Pen pen = near(image, x, y, w, h);
        const float ex = x + w * 0.52f, ey = y + h * 0.9f, ew = w * 0.2f, eh = h * 0.24f;
        pen.fill([&](float px, float py) { return box_sdf(px, py, ex - ew / 2 - 2, ey - eh - 2, ew + 4, eh + 2, 0); }, Rgb{120, 84, 48});
        pen.fill([&](float px, float py) { return box_sdf(px, py, ex - ew / 2 + 1, ey - eh + 1, ew - 2, eh - 1, 0); }, Rgb{26, 22, 20});
        pen.fill([&](float px, float py) { return segment_sdf(px, py, ex, ey, ex + w * 0.3f, y + h + 2, 0.8f); }, Rgb{90, 70, 56});
    } else if (land == "harbour") {
        // Houses on the shore, a pier and a boat.
        Pen pen = near(image, x, y, w, h);
        pen.fill([&](float px, float py) { return box_sdf(px, py, x + w * 0.55f, y + h * 0.45f, w * 0.08f, h * 0.5f, 0); }, Rgb{130, 96, 60});
        map_house(image, x + w * 0.1f, y + h * 0.3f, w * 0.2f, h * 0.18f, Rgb{70, 110, 170});
        map_house(image, x + w * 0.32f, y + h * 0.22f, w * 0.2f, h * 0.18f, Rgb{180, 80, 60});
        const float bx = x + w * 0.78f, by = y + h * 0.75f;
        pen.fill([&](float px, float py) { return poly_sdf(px, py, {{bx - 9, by}, {bx + 9, by}, {bx + 6, by + 4}, {bx - 6, by + 4}}); }, Rgb{110, 70, 40});
        pen.fill([&](float px, float py) { return poly_sdf(px, py, {{bx, by - 14}, {bx + 8, by - 2}, {bx, by - 2}}); }, Rgb{246, 240, 226});
    } else if (land == "peak") {
        map_mountain(image, x + w * 0.32f, y + h * 0.95f, w * 0.6f, h * 0.85f, Rgb{130, 130, 140}, true);
        map_mountain(image, x + w * 0.66f, y + h * 0.98f, w * 0.62f, h, Rgb{124, 122, 136}, true);
    }
}

// The land's outline: a soft-edged island round the areas, by distance to their rectangles.
float island_sdf(float px, float py, const std::vector<Rect>& areas) {
    // Areas melt into one land (a smooth union) rather than lying as separate islands.
    float d = 1e9f;
    const float k = 24.0f;
    for (const Rect& a : areas) {
        const float b = box_sdf(px, py, static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.w), static_cast<float>(a.h), 24) - 26;
        const float hmix = std::clamp(0.5f + 0.5f * (b - d) / k, 0.0f, 1.0f);
        d = d >= 1e8f ? b : b * (1 - hmix) + d * hmix - k * hmix * (1 - hmix);
    }
    // A wavy coast.
    return d + 3.0f * std::sin(px * 0.09f) * std::cos(py * 0.11f);
}

}  // namespace

Image render_picture(const AtlasSource& a) {
    Image image(a.picture.w, a.picture.h);
    const Rect all{0, 0, a.picture.w, a.picture.h};
    Pen pen(image, all);
    Fonts::get();
    std::vector<Rect> areas;
    std::vector<std::string> lands;
    for (std::size_t i = 0; i < a.parts.size(); ++i) {
        const AtlasPart& p = a.parts[i];
        areas.push_back(Rect{p.ox, p.oy, p.rect.w, p.rect.h});
        lands.push_back(i < a.picture.lands.size() ? a.picture.lands[i] : "field");
    }
    // The land reaches a harbour's western half: its pier and boat stand in the sea.
    std::vector<Rect> shore = areas;
    for (std::size_t i = 0; i < shore.size(); ++i) {
        if (lands[i] == "harbour") shore[i].w /= 2;
    }
    // The sea with wave marks, the island with its beach and grass.
    const Rgb sea{104, 160, 196}, deep{72, 124, 170}, sand{226, 206, 150}, grass{132, 172, 96};
    for (int y = 0; y < all.h; ++y) {
        for (int x = 0; x < all.w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f, d = island_sdf(px, py, shore);
            Rgb c;
            if (d > 0) {
                c = mix(sea, deep, std::clamp(d / 90.0f, 0.0f, 1.0f));
                const bool wave = (static_cast<int>(px + 7 * std::sin(py * 0.3f)) % 38 < 6) && (y % 14 == 0) && d > 10;
                if (wave) c = lighter(c, 0.35f);
                if (d < 5) c = lighter(c, 0.3f * (1 - d / 5));  // the surf
            } else if (d > -5) {
                c = d > -1.2f ? Rgb{96, 84, 60} : sand;
            } else {
                c = mix(grass, darker(grass, 0.2f), grain(x / 3, y / 3) * 0.6f);
            }
            pen.blend(x, y, c, 1.0f);
        }
    }
    // Roads between areas: dashed and brown, from middle to middle.
    for (const auto& [from, to] : a.picture.roads) {
        const Rect& f = areas[static_cast<std::size_t>(from)];
        const Rect& t = areas[static_cast<std::size_t>(to)];
        const float x0 = f.x + f.w / 2.0f, y0 = f.y + f.h / 2.0f, x1 = t.x + t.w / 2.0f, y1 = t.y + t.h / 2.0f;
        const float len = std::hypot(x1 - x0, y1 - y0);
        Pen road = near(image, std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
        road.fill([&](float px, float py) {
            const float along = ((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / std::max(1.0f, len);
            const float dash = std::fmod(std::max(0.0f, along), 8.0f) < 5 ? 0.0f : 9.0f;
            return segment_sdf(px, py, x0, y0, x1, y1, 1.3f) + dash;
        }, Rgb{150, 110, 70});
    }
    // Scattered trees on the open land, away from the areas.
    for (int i = 0; i < 90; ++i) {
        const float tx = 8 + grain(i, 11) * (all.w - 16), ty = 14 + grain(i, 29) * (all.h - 20);
        if (island_sdf(tx, ty, shore) > -10) continue;
        bool clear = true;
        for (const Rect& r : areas) clear = clear && !Rect{r.x - 8, r.y - 6, r.w + 16, r.h + 20}.overlaps(Rect{static_cast<int>(tx) - 4, static_cast<int>(ty) - 12, 8, 12});
        if (clear) map_tree(image, tx, ty, 4.5f, Rgb{74, 126, 64});
    }
    for (std::size_t i = 0; i < areas.size(); ++i) draw_land(image, areas[i], lands[i]);
    // A compass rose and the title on a scroll, at the bottom left.
    const float cx = 44, cy = static_cast<float>(all.h) - 70;
    pen.fill([&](float px, float py) { return circle_sdf(px, py, cx, cy, 16); }, Rgb{244, 232, 200}, 0.85f);
    pen.fill([&](float px, float py) { return std::fabs(circle_sdf(px, py, cx, cy, 16)) - 0.8f; }, Rgb{110, 84, 56});
    pen.fill([&](float px, float py) { return poly_sdf(px, py, {{cx, cy - 15}, {cx + 4, cy}, {cx - 4, cy}}); }, Rgb{170, 50, 40});
    pen.fill([&](float px, float py) { return poly_sdf(px, py, {{cx - 4, cy}, {cx + 4, cy}, {cx, cy + 15}}); }, Rgb{60, 50, 44});
    pen.fill([&](float px, float py) { return poly_sdf(px, py, {{cx, cy - 4}, {cx + 15, cy}, {cx, cy + 4}}); }, Rgb{90, 76, 64});
    pen.fill([&](float px, float py) { return poly_sdf(px, py, {{cx - 15, cy}, {cx, cy - 4}, {cx, cy + 4}}); }, Rgb{90, 76, 64});
    if (!a.picture.title.empty()) {
        const Rect scroll{8, all.h - 34, 150, 26};
        bordered(pen, [&](float px, float py) { return box_sdf(px, py, scroll.x, scroll.y, scroll.w, scroll.h, 5); },
                 [&](float, float py) { return vertical(Rgb{246, 234, 204}, Rgb{222, 202, 160}, scroll, py); }, Rgb{120, 90, 60}, 1.5f);
        label(pen, Rect{scroll.x + 4, scroll.y + 2, scroll.w - 8, scroll.h - 4}, a.picture.title, 16, Rgb{84, 56, 36}, false);
    }
    if (a.picture.plate.w > 0) {
        const Rect& pl = a.picture.plate;
        const float px0 = static_cast<float>(pl.x), py0 = static_cast<float>(pl.y), pw = static_cast<float>(pl.w), ph = static_cast<float>(pl.h);
        bordered(pen, [&](float px, float py) { return box_sdf(px, py, px0, py0, pw, ph, std::min(6.0f, ph / 2)); },
                 [&](float, float py) { return vertical(Rgb{244, 232, 200}, Rgb{220, 200, 160}, pl, py); }, Rgb{120, 90, 60}, 1.5f, 0.92f);
    }
    // The map's frame.
    pen.fill([&](float px, float py) { return std::fabs(box_sdf(px, py, 2, 2, all.w - 4.0f, all.h - 4.0f, 0)) - 1.5f; }, Rgb{92, 66, 42});
    pen.fill([&](float px, float py) { return std::fabs(box_sdf(px, py, 6, 6, all.w - 12.0f, all.h - 12.0f, 0)) - 0.5f; }, Rgb{92, 66, 42}, 0.7f);
    return image;
}

}  // namespace bundle
