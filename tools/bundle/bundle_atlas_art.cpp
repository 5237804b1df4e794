#include "bundle/bundle_atlas_art.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <functional>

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
                if (dx != 0 || dy != 0) f.draw(pen, cps, x + dx, baseline + dy, px, kInk, 0.8f);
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

void draw_arrow(Pen& pen, const Rect& r, const std::string& dir, Rgb c) {
    const float x0 = r.x + 1, y0 = r.y + 1, x1 = r.x + r.w - 1.0f, y1 = r.y + r.h - 1.0f;
    const float mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    std::vector<std::pair<float, float>> pts;
    if (dir == "up") pts = {{mx, y0}, {x1, y1}, {x0, y1}};
    else if (dir == "down") pts = {{x0, y0}, {x1, y0}, {mx, y1}};
    else if (dir == "left") pts = {{x0, my}, {x1, y0}, {x1, y1}};
    else pts = {{x0, y0}, {x1, my}, {x0, y1}};
    const float b = std::max(1.0f, std::min(r.w, r.h) / 10.0f);
    bordered(pen, [&](float x, float y) { return poly_sdf(x, y, pts); },
             [&](float, float y) { return vertical(lighter(c), c, r, y); }, darker(c), b);
}

void draw_face(Pen& pen, const Rect& r, const std::string& mood, Rgb c) {
    const float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f, rad = std::min(r.w, r.h) / 2.0f - 1;
    pen.fill([&](float x, float y) { return circle_sdf(x, y, cx, cy, rad); }, Rgb{250, 214, 180}, 0.85f);
    const float ex = rad * 0.4f, ey = cy - rad * 0.2f, er = std::max(1.2f, rad * 0.12f);
    for (float sx : {cx - ex, cx + ex}) {
        const float h = mood == "surprise" ? er * 1.6f : er;
        pen.fill([&](float x, float y) { return box_sdf(x, y, sx - er, ey - h, 2 * er, 2 * h, er); }, kInk);
    }
    const float mw = rad * 0.45f, my = cy + rad * 0.45f, t = std::max(1.0f, rad * 0.08f);
    if (mood == "surprise") {
        pen.fill([&](float x, float y) { return circle_sdf(x, y, cx, my, rad * 0.16f); }, darker(c, 0.3f));
    } else {
        const float bend = mood == "frown" ? -rad * 0.18f : rad * 0.18f;
        pen.fill([&](float x, float y) {
            return std::min(segment_sdf(x, y, cx - mw, my - bend, cx, my, t), segment_sdf(x, y, cx, my, cx + mw, my - bend, t));
        }, darker(c, 0.3f));
    }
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

void draw_art(Image& image, const Rect& r, const ArtSpec& art) {
    Pen pen(image, r);
    const Rgb c = rgb(art.colour);
    const float x = static_cast<float>(r.x), y = static_cast<float>(r.y), w = static_cast<float>(r.w),
                h = static_cast<float>(r.h);
    const float small = std::min(w, h);
    const std::string& k = art.kind;
    const int text_px = static_cast<int>(std::min(22.0f, h * 0.6f));

    if (k == "panel") {
        const float radius = std::min(8.0f, small / 4), border = std::clamp(small / 20, 1.0f, 3.0f);
        bordered(pen, [&](float px, float py) { return box_sdf(px, py, x, y, w, h, radius); },
                 [&](float, float py) { return vertical(lighter(c, 0.25f), darker(c, 0.25f), r, py); }, darker(c, 0.6f),
                 border);
        if (small >= 12) {
            pen.fill([&](float px, float py) { return std::fabs(box_sdf(px, py, x + border + 2, y + border + 2, w - 2 * border - 4, h - 2 * border - 4, radius)) - 0.5f; },
                     lighter(c, 0.5f), 0.6f);
        }
        const int lh = h > 48 ? std::min(20, r.h / 4) : r.h;
        label(pen, Rect{r.x + 3, r.y + (h > 48 ? 4 : 0), r.w - 6, lh}, art.text, 18);
    } else if (k == "button") {
        const float radius = std::min(10.0f, small / 3);
        const Rgb top = art.pressed ? darker(c, 0.35f) : lighter(c, 0.4f), bottom = art.pressed ? darker(c, 0.1f) : c;
        bordered(pen, [&](float px, float py) { return box_sdf(px, py, x, y, w, h, radius); },
                 [&](float, float py) { return vertical(top, bottom, r, py); }, darker(c, 0.65f), std::clamp(small / 16, 1.0f, 3.0f));
        const int d = art.pressed ? 1 : 0;
        label(pen, Rect{r.x + 2 + d, r.y + 1 + d, r.w - 4, r.h - 2}, art.text, text_px, art.pressed ? Rgb{255, 236, 160} : kWhite);
    } else if (k == "frame") {
        const float t = std::clamp(small / 8, 1.0f, 3.0f), radius = std::min(6.0f, small / 4);
        pen.fill([&](float px, float py) {
            const float d = box_sdf(px, py, x, y, w, h, radius);
            return std::max(d, -d - t);
        }, lighter(c, 0.35f));
    } else if (k == "icon" || k == "coin") {
        const float cx = x + w / 2, cy = y + h / 2, rad = small / 2 - 0.5f;
        bordered(pen, [&](float px, float py) { return circle_sdf(px, py, cx, cy, rad); },
                 [&](float, float py) { return vertical(lighter(c, 0.4f), c, r, py); }, darker(c, 0.6f), std::max(1.0f, small / 14));
        if (k == "coin") {
            pen.fill([&](float px, float py) { return std::fabs(circle_sdf(px, py, cx, cy, rad * 0.62f)) - 0.5f; }, darker(c, 0.3f));
        }
        const int side = static_cast<int>(rad * 1.45f);
        label(pen, Rect{static_cast<int>(cx) - side / 2, static_cast<int>(cy) - side / 2, side, side}, art.text, text_px);
    } else if (k == "arrow") {
        draw_arrow(pen, r, art.dir, c);
    } else if (k == "bar") {
        pen.fill([&](float, float) { return -1.0f; }, [&](float, float py) { return vertical(lighter(c, 0.3f), c, r, py); });
    } else if (k == "label") {
        label(pen, r, art.text, text_px + 2, c);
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
        // The top edge of a speech bubble (drawn turned for the other sides): an outline row over the fill.
        const Rgb line = darker(c, 0.75f);
        pen.fill([](float, float) { return -1.0f; }, [&](float, float py) { return py < y + 1 ? line : c; });
    } else if (k == "bubble_corner") {
        // A quarter disc whose centre is the part's corner that touches the bubble's body.
        const std::string& d = art.dir;
        const float ccx = (d == "tl" || d == "bl") ? x + w : x, ccy = (d == "tl" || d == "tr") ? y + h : y;
        const Rgb line = darker(c, 0.75f);
        pen.fill([&](float px, float py) { return circle_sdf(px, py, ccx, ccy, small); },
                 [&](float px, float py) { return circle_sdf(px, py, ccx, ccy, small) > -1.0f ? line : c; });
    } else if (k == "picture") {
        const Rgb sky = lighter(c, 0.55f), ground = darker(c, 0.35f);
        pen.fill([&](float, float) { return -1.0f; }, [&](float, float py) { return vertical(sky, ground, r, py); });
        for (int i = 0; i < 3; ++i) {
            const float hx = x + w * (0.2f + 0.3f * i), hy = y + h * 1.05f, hr = h * (0.35f + 0.08f * i);
            pen.fill([&](float px, float py) { return circle_sdf(px, py, hx, hy, hr); }, mix(ground, c, 0.3f * i), 0.8f);
        }
        pen.fill([&](float px, float py) { return std::fabs(box_sdf(px, py, x + 1, y + 1, w - 2, h - 2, 0)) - 1; }, darker(c, 0.6f));
        label(pen, Rect{r.x + 4, r.y + r.h / 3, r.w - 8, std::min(40, r.h / 3)}, art.text, 36);
    } else if (k == "wedge") {
        bordered(pen, [&](float px, float py) { return poly_sdf(px, py, {{x + w / 2, y + h}, {x + 0.5f, y + 0.5f}, {x + w - 0.5f, y + 0.5f}}); },
                 [&](float, float) { return c; }, darker(c, 0.5f), 1, 0.85f);
    } else if (k == "figure") {
        draw_figure(pen, r, art, c);
    } else if (k == "face") {
        draw_face(pen, r, art.dir, c);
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
        const float radius = std::min(10.0f, small / 4);
        pen.fill([&](float px, float py) { return box_sdf(px, py, x, y, w, h, radius); }, lighter(c, 0.3f), 0.4f);
        pen.fill([&](float px, float py) {
            const float d = box_sdf(px, py, x, y, w, h, radius);
            return std::max(d, -d - 2);
        }, lighter(c, 0.6f));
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
        // A row of dots along a band, or a dotted pattern over a large strip.
        const float step = h <= 40 ? std::max(8.0f, h * 2) : 16.0f, dot = std::clamp(h / 6, 1.0f, 3.0f);
        const float first_y = h <= 40 ? y + h / 2 : y + 8;
        pen.fill([&](float px, float py) {
            const float gx = x + step / 2 + std::floor((px - x) / step) * step;
            const float gy = h <= 40 ? first_y : first_y + std::floor((py - y) / step) * step;
            return circle_sdf(px, py, gx, gy, dot);
        }, lighter(c, 0.6f), 0.8f);
        label(pen, r, art.text, text_px);
    }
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
            // The whole cell is opaque, so an icon always fills its 32 x 32 square.
            pen.fill([](float, float) { return -1.0f; }, darker(c, 0.55f));
            pen.fill([&](float px, float py) { return box_sdf(px, py, x + 1, y + 1, w - 2, h - 2, 3); },
                     [&](float, float py) { return vertical(lighter(c, 0.2f), darker(c, 0.2f), r, py); });
            const float cx = x + w / 2, cy = y + h * 0.42f, s = w * 0.3f;
            const Rgb mark = lighter(c, 0.7f);
            switch (n % 5) {
                case 0: pen.fill([&](float px, float py) { return segment_sdf(px, py, cx - s, cy + s, cx + s, cy - s, 2); }, mark); break;
                case 1: pen.fill([&](float px, float py) { return box_sdf(px, py, cx - s * 0.8f, cy - s, s * 1.6f, s * 1.8f, s * 0.6f); }, mark); break;
                case 2: pen.fill([&](float px, float py) { return circle_sdf(px, py, cx, cy + 2, s * 0.8f); }, mark); break;
                case 3: pen.fill([&](float px, float py) { return std::fabs(circle_sdf(px, py, cx, cy, s * 0.75f)) - 1.5f; }, mark); break;
                default: pen.fill([&](float px, float py) { return poly_sdf(px, py, {{cx, cy - s}, {cx + s, cy}, {cx, cy + s}, {cx - s, cy}}); }, mark); break;
            }
            label(pen, Rect{r.x + 1, r.y + r.h - 12, r.w - 2, 11}, std::to_string(n), 10);
        } else if (g.art == "skill_icon") {
            pen.fill([](float, float) { return -1.0f; }, darker(c, 0.5f));
            pen.fill([&](float px, float py) { return box_sdf(px, py, x + 2, y + 2, w - 4, h - 4, 4); },
                     [&](float, float py) { return vertical(lighter(c, 0.3f), c, r, py); });
            pen.fill([&](float px, float py) { return std::fabs(circle_sdf(px, py, x + w / 2, y + h / 2, w * 0.3f)) - 1.5f; }, lighter(c, 0.7f));
            label(pen, Rect{r.x + 4, r.y + 10, r.w - 8, r.h - 20}, std::to_string(n), 13);
        } else if (g.art == "class_icon") {
            const std::vector<std::pair<float, float>> shield = {{x + 2, y + 2}, {x + w - 2, y + 2}, {x + w - 2, y + h * 0.6f},
                                                                 {x + w / 2, y + h - 2}, {x + 2, y + h * 0.6f}};
            bordered(pen, [&](float px, float py) { return poly_sdf(px, py, shield); },
                     [&](float, float py) { return vertical(lighter(c, 0.3f), darker(c, 0.2f), r, py); }, darker(c, 0.6f), 2);
            label(pen, Rect{r.x + 4, r.y + 8, r.w - 8, r.h / 2}, "C" + std::to_string(n), 14);
        } else {
            pen.fill([](float, float) { return -1.0f; }, darker(c, 0.3f));
            pen.fill([&](float px, float py) { return box_sdf(px, py, x + 1, y + 1, w - 2, h - 2, 1); }, lighter(c, 0.3f));
            if (n % 2 == 0) pen.fill([&](float px, float py) { return circle_sdf(px, py, x + w / 2, y + h / 2, 1.2f); }, kWhite);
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

Image render_picture(const AtlasSource& a) {
    Image image(a.picture.w, a.picture.h);
    const Rect all{0, 0, a.picture.w, a.picture.h};
    ArtSpec land;
    land.kind = "picture";
    land.colour = a.colour;
    land.text = "";
    draw_art(image, all, land);
    Pen pen(image, all);
    Fonts::get();
    label(pen, Rect{8, all.h - 30, all.w / 2 - 16, 24}, a.picture.title, 20);
    for (const AtlasPart& p : a.parts) {
        const Rect area{p.ox, p.oy, p.rect.w, p.rect.h};
        ArtSpec field;
        field.kind = "panel";
        field.colour = p.art.colour;
        field.text = p.name;
        Rect clipped = area;
        clipped.x = std::max(0, area.x);
        clipped.y = std::max(0, area.y);
        clipped.w = std::min(area.x + area.w, all.w) - clipped.x;
        clipped.h = std::min(area.y + area.h, all.h) - clipped.y;
        if (clipped.w > 0 && clipped.h > 0) draw_art(image, clipped, field);
    }
    return image;
}

}  // namespace bundle
