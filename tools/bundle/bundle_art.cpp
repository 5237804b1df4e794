/*
 * Rasterises small palette-indexed pictures and turns character and effect plans into lists of
 * sprites, layered frames and animations. A Canvas holds one byte per pixel, with 0 meaning empty,
 * and its clipping primitives (rects, ellipses, arcs, lines, polygons) are combined by one draw
 * function per figure. Each draw function ends with outline(), so the edge colour hugs whatever
 * was painted. draw_figure looks a figure name up in a fixed table, which also gives the palette
 * roles that each per-figure colour enum follows in order. expand_character and expand_effect
 * paint nothing of their own apart from one validating weapon draw; they emit FigureParams for
 * sprites, ArtFrames whose layers name those sprites, and ArtAnimations that step through frame
 * names.
 */
#include "bundle/bundle_art.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "bundle/bundle_error.h"

namespace bundle {

// ---------------------------------------------------------------------------------------------
// Canvas

Canvas::Canvas(int width, int height) : w_(width), h_(height) {
    // Each side must be 1..255, so a width or height always fits in one byte, and a zero-sized
    // canvas is rejected rather than left as an empty buffer.
    if (width < 1 || height < 1 || width > 255 || height > 255) {
        throw BundleError("picture size " + std::to_string(width) + "x" + std::to_string(height) + " outside 1..255");
    }
    // Pixels are stored row-major at index y * width + x, and every pixel starts as 0, the value
    // outline() treats as unpainted.
    px_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

std::uint8_t Canvas::at(int x, int y) const {
    // Reads outside the canvas return 0, so neighbours off the edge count as empty.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    return px_[static_cast<std::size_t>(y) * w_ + x];
}

void Canvas::set(int x, int y, std::uint8_t c) {
    // Writes outside the canvas are dropped. The shape primitives below all write through here,
    // which lets a shape's box run past the edges and simply clip (the bow's arc box starts at x
    // -3).
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    px_[static_cast<std::size_t>(y) * w_ + x] = c;
}

void Canvas::fill(std::uint8_t c) { std::fill(px_.begin(), px_.end(), c); }

void Canvas::rect(int x, int y, int w, int h, std::uint8_t c) {
    // A zero or negative width or height leaves the loops empty and draws nothing.
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) set(i, j, c);
    }
}

void Canvas::frame_rect(int x, int y, int w, int h, std::uint8_t c) {
    // Without this guard, w - 1 or h - 1 would place the far edges before the near ones.
    if (w < 1 || h < 1) return;
    // Draws the top, bottom, left and right edges in turn; on a box one pixel high the top and
    // bottom rows coincide, which only repaints the same pixels.
    rect(x, y, w, 1, c);
    rect(x, y + h - 1, w, 1, c);
    rect(x, y, 1, h, c);
    rect(x + w - 1, y, 1, h, c);
}

namespace {

// Whether the centre of pixel (px, py) lies inside the ellipse inscribed in the box (exact integers).
bool in_ellipse(int px, int py, int x, int y, int w, int h) {
    if (w < 1 || h < 1) return false;
    // dx and dy are twice the offset of the pixel centre from the box centre, doubled so they stay
    // integers. In a 10-wide box the leftmost column gives dx = 0 + 1 - 10 = -9, which is -4.5
    // pixels.
    const long long dx = 2LL * (px - x) + 1 - w, dy = 2LL * (py - y) + 1 - h;
    const long long ww = static_cast<long long>(w) * w, hh = static_cast<long long>(h) * h;
    // This is the ellipse test (dx/w)^2 + (dy/h)^2 <= 1 multiplied through by w^2 h^2. In a 10 x 6
    // box, pixel (0, 2) gives 81*36 + 1*100 = 3016 <= 3600, so it is inside; pixel (0, 0) gives
    // 81*36 + 25*100 = 5416, so it is outside and the corners round off.
    return dx * dx * hh + dy * dy * ww <= ww * hh;
}

}  // namespace

void Canvas::ellipse(int x, int y, int w, int h, std::uint8_t c) {
    // Only the bounding box is scanned; clipping to the canvas happens in set().
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            if (in_ellipse(i, j, x, y, w, h)) set(i, j, c);
        }
    }
}

void Canvas::ring(int x, int y, int w, int h, int thickness, std::uint8_t c) {
    // A 0..360 span counts as whole, so arc() skips the angle test entirely.
    arc(x, y, w, h, thickness, 0, 360, c);
}

void Canvas::arc(int x, int y, int w, int h, int thickness, int from_deg, int to_deg, std::uint8_t c) {
    // The box centre in pixel units, compared below against pixel centres at i + 0.5, j + 0.5.
    const double cx = x + w / 2.0, cy = y + h / 2.0;
    // Any span of 360 degrees or more draws the full band.
    const bool whole = to_deg - from_deg >= 360;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            // A pixel is kept only if it lies inside the outer ellipse but outside the one inset
            // by thickness on every side. When the inset box drops below one pixel, in_ellipse
            // returns false and the band becomes a filled ellipse.
            if (!in_ellipse(i, j, x, y, w, h)) continue;
            if (in_ellipse(i, j, x + thickness, y + thickness, w - 2 * thickness, h - 2 * thickness)) continue;
            if (!whole) {
                // Screen y grows downward, so angles run clockwise from +x: -90 is straight up and
                // 90 straight down, and atan2 gives values in -180..180.
                double a = std::atan2(j + 0.5 - cy, i + 0.5 - cx) * 180.0 / 3.14159265358979323846;
                while (a < from_deg) a += 360.0;
                // The angle is raised by whole turns until it is not below from_deg, then rejected
                // if it passes to_deg. For the bow's -90..90, a pixel left of centre (180) is
                // skipped and one up-right (-45) is kept. For a slash span of -70..-35, a pixel at
                // -170 becomes 190 and is skipped.
                if (a > to_deg) continue;
            }
            set(i, j, c);
        }
    }
}

void Canvas::line(int x0, int y0, int x1, int y1, std::uint8_t c) {
    // Integer Bresenham for all octants: dy is kept negative so that err = dx + dy balances the x
    // and y steps. Both endpoints are plotted.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        // The loop stops only after the end point is plotted, so a zero-length line plots one
        // pixel.
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        // The line steps in x unless the doubled error has fallen below dy, and in y unless it has
        // risen above dx. On a diagonal step both happen in the same pass.
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::polygon(const std::vector<int>& xy, std::uint8_t c) {
    // xy holds flat x, y pairs. A trailing odd value is ignored, and fewer than three vertices
    // draw nothing.
    const std::size_t n = xy.size() / 2;
    if (n < 3) return;
    // Unlike the other shapes, this scans the whole canvas, since no bounding box is worked out.
    for (int j = 0; j < h_; ++j) {
        const double py = j + 0.5;
        for (int i = 0; i < w_; ++i) {
            const double px = i + 0.5;
            bool inside = false;
            // Even-odd ray casting from each pixel centre. b trails a, so every edge is tested
            // once, including the closing edge from the last vertex back to the first.
            for (std::size_t a = 0, b = n - 1; a < n; b = a++) {
                const double ax = xy[2 * a], ay = xy[2 * a + 1], bx = xy[2 * b], by = xy[2 * b + 1];
                // An edge counts only if it straddles the centre's row. Horizontal edges fail that
                // test, so the division by by - ay never sees zero. Each crossing to the right of
                // px flips inside.
                if ((ay > py) != (by > py) && px < (bx - ax) * (py - ay) / (by - ay) + ax) inside = !inside;
            }
            if (inside) set(i, j, c);
        }
    }
}

void Canvas::speckle(std::uint8_t c, int count, std::uint32_t seed, int w, int h, int x, int y, int aw, int ah) {
    // The seed is spread by a multiplication and an added constant, then a 32-bit xorshift
    // produces the sequence, so the same seed always gives the same speckles.
    std::uint32_t s = seed * 2654435761u + 0x9E3779B9u;
    auto next = [&s]() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    };
    // An empty area is rejected before any draw, so the modulo below never divides by zero.
    if (aw < 1 || ah < 1) return;
    for (int k = 0; k < count; ++k) {
        // Each speckle takes two numbers, x then y, as offsets inside the aw x ah area that starts
        // at (x, y). The w x h rectangle can run past that area and is clipped only by the canvas.
        const int px = x + static_cast<int>(next() % static_cast<std::uint32_t>(aw));
        const int py = y + static_cast<int>(next() % static_cast<std::uint32_t>(ah));
        rect(px, py, w, h, c);
    }
}

void Canvas::outline(std::uint8_t c) {
    // A snapshot taken before any edging, so pixels added in this pass never count as painted and
    // the border stays one pixel thick.
    const std::vector<std::uint8_t> before = px_;
    auto drawn = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w_ && y < h_ && before[static_cast<std::size_t>(y) * w_ + x] != 0;
    };
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            if (before[static_cast<std::size_t>(y) * w_ + x] != 0) continue;
            // Only the four side neighbours are tested, so an empty pixel that touches paint only
            // diagonally stays empty and outline corners are not filled. Painted pixels are never
            // changed.
            if (drawn(x - 1, y) || drawn(x + 1, y) || drawn(x, y - 1) || drawn(x, y + 1)) set(x, y, c);
        }
    }
}

const char* facing_name(Facing f) {
    switch (f) {
        case Facing::Down: return "down";
        case Facing::Side: return "side";
        case Facing::Up: return "up";
    }
    // Reached only for a value outside the three named facings.
    return "?";
}

// ---------------------------------------------------------------------------------------------
// Palette roles

namespace {

// The default colour of each role a figure's palette can name. Order matters, because the matching
// colour enum below numbers the same roles from 1.
const std::vector<ColourRole> kPersonRoles = {
    {"outline", "#181818"}, {"skin", "#f0c090"},  {"hair", "#5a3214"},        {"tunic", "#3c64c8"},
    {"tunic_dark", "#283c80"}, {"legs", "#504030"}, {"boots", "#302018"},    {"belt", "#a07828"},
    {"hat", "#783c8c"},     {"metal", "#a0a8b4"}, {"metal_light", "#e8ecf0"}, {"wood", "#8c5a28"},
    {"gem", "#40d0f0"},
};
const std::vector<ColourRole> kSlimeRoles = {
    {"outline", "#102010"}, {"body", "#40b840"}, {"body_light", "#a0f0a0"}, {"body_dark", "#207820"},
    {"eye_white", "#f8f8f8"}, {"eye", "#101010"},
};
const std::vector<ColourRole> kBeastRoles = {
    {"outline", "#141010"}, {"fur", "#807868"}, {"fur_dark", "#504840"}, {"belly", "#d0c8b0"},
    {"eye", "#f0d020"},     {"teeth", "#f8f8f0"},
};
const std::vector<ColourRole> kEffectRoles = {
    {"outline", "#202020"}, {"dark", "#a04010"}, {"main", "#f08020"}, {"light", "#f8d060"}, {"white", "#ffffff"},
};
// Returned by figure_roles for an unknown figure.
const std::vector<ColourRole> kNoRoles = {};

// Pixel values used by the person pictures, in the same order as kPersonRoles (13 entries each).
// Starting at 1 keeps 0 for the empty pixel.
enum PersonColour : std::uint8_t {
    P_OUTLINE = 1, P_SKIN, P_HAIR, P_TUNIC, P_TUNIC_DARK, P_LEGS, P_BOOTS, P_BELT, P_HAT, P_METAL, P_METAL_LIGHT,
    P_WOOD, P_GEM
};
// The slime, beast and effect enums likewise match their role tables entry for entry.
enum SlimeColour : std::uint8_t { S_OUTLINE = 1, S_BODY, S_LIGHT, S_DARK, S_EYE_WHITE, S_EYE };
enum BeastColour : std::uint8_t { B_OUTLINE = 1, B_FUR, B_FUR_DARK, B_BELLY, B_EYE, B_TEETH };
enum EffectColour : std::uint8_t { E_OUTLINE = 1, E_DARK, E_MAIN, E_LIGHT, E_WHITE };

// A pose's position in this list is the index used by every per-pose table below: 0 is stand0 and
// 5 is attack1.
const std::vector<std::string> kPoses = {"stand0", "stand1", "walk0", "walk1", "attack0", "attack1"};

// Unknown pose names throw, so an index returned from here always stays within the six-entry
// tables.
int pose_index(const std::string& pose) {
    for (std::size_t i = 0; i < kPoses.size(); ++i) {
        if (kPoses[i] == pose) return static_cast<int>(i);
    }
    throw BundleError("unknown pose '" + pose + "' (stand0, stand1, walk0, walk1, attack0, attack1)");
}

// ---------------------------------------------------------------------------------------------
// People: a 20 x 32 picture with the feet's bottom row at y 29.

constexpr int kPersonW = 20, kPersonH = 32, kPersonOriginX = 10, kPersonOriginY = 29;

struct Point {
    int x, y;
};

// The hand holding the weapon (main) and the other hand, in picture coordinates, by facing and pose.
Point person_hand(Facing f, int pose, bool main) {
    // stand0, stand1, walk0, walk1, attack0, attack1
    static const Point down_main[6] = {{5, 21}, {5, 22}, {5, 22}, {5, 20}, {5, 9}, {5, 23}};
    // There is no side off-hand table, because only one arm is drawn from the side.
    static const Point down_off[6] = {{15, 21}, {15, 22}, {15, 20}, {15, 22}, {15, 21}, {15, 21}};
    static const Point side_main[6] = {{10, 21}, {10, 22}, {12, 21}, {8, 21}, {8, 9}, {16, 16}};
    static const Point up_main[6] = {{15, 21}, {15, 22}, {15, 22}, {15, 20}, {15, 9}, {15, 12}};
    static const Point up_off[6] = {{5, 21}, {5, 22}, {5, 20}, {5, 22}, {5, 21}, {5, 21}};
    // pose must be 0..5, as pose_index returns; nothing here checks the range.
    switch (f) {
        case Facing::Down: return main ? down_main[pose] : down_off[pose];
        // The main flag is ignored for the side view, which always gives the weapon hand.
        case Facing::Side: return side_main[pose];
        case Facing::Up: return main ? up_main[pose] : up_off[pose];
    }
    return {0, 0};
}

// Only stand1 lowers the upper body by one row, giving the two-frame breathing stand.
int person_bob(int pose) { return pose == 1 ? 1 : 0; }

// Two one-pixel lines side by side, the second one column to the right, make a stroke two pixels
// wide.
void thick_line(Canvas& c, Point a, Point b, std::uint8_t colour) {
    c.line(a.x, a.y, b.x, b.y, colour);
    c.line(a.x + 1, a.y, b.x + 1, b.y, colour);
}

// The sleeve is drawn first and the 2 x 2 hand after it, so the hand sits on top of the sleeve's
// end.
void draw_arm(Canvas& c, Point shoulder, Point hand) {
    thick_line(c, shoulder, hand, P_TUNIC_DARK);
    c.rect(hand.x, hand.y, 2, 2, P_SKIN);
}

void draw_hat(Canvas& c, const std::string& hat, Facing f, int hb) {
    if (hat.empty()) return;
    // Side views shift hats one pixel right to follow the profile head.
    const int sx = f == Facing::Side ? 1 : 0;
    if (hat == "cap") {
        c.ellipse(5 + sx, 4 + hb, 10, 6, P_HAT);
        if (f == Facing::Side) {
            c.rect(11, 8 + hb, 5, 1, P_HAT);
        } else if (f == Facing::Down) {
            c.rect(5, 8 + hb, 10, 1, P_HAT);
        }
    } else if (hat == "pointed") {
        // A triangle rises from the brim to a tip on the top row, with the tip pulled three pixels
        // back in profile; a band and a trim go under it.
        c.polygon({3 + sx, 9 + hb, 17 + sx, 9 + hb, 10 + sx + (f == Facing::Side ? -3 : 0), 0 + hb}, P_HAT);
        c.rect(3 + sx, 8 + hb, 14, 2, P_HAT);
        c.rect(5 + sx, 7 + hb, 10, 1, P_BELT);
    } else if (hat == "hood") {
        // From behind, the hood is one solid ellipse. Otherwise a face opening is painted back in
        // skin colour and the eyes are set again, because the hood covers the ones draw_person
        // drew.
        if (f == Facing::Up) {
            c.ellipse(4, 4 + hb, 12, 12, P_HAT);
        } else {
            c.ellipse(4 + sx, 4 + hb, 12, 12, P_HAT);
            const int fx = f == Facing::Side ? 10 : 6;
            c.ellipse(fx, 8 + hb, f == Facing::Side ? 6 : 8, 7, P_SKIN);
            if (f == Facing::Down) {
                c.set(8, 11 + hb, P_OUTLINE);
                c.set(11, 11 + hb, P_OUTLINE);
            } else {
                c.set(13, 11 + hb, P_OUTLINE);
            }
        }
    } else if (hat == "spiky") {
        // Short hair standing up in tufts over the crown.
        const int x0 = 4 + sx;
        c.ellipse(x0 + 1, 4 + hb, 10, 5, P_HAT);
        for (int i = 0; i < 4; ++i) {
            const int tx = x0 + 1 + i * 3;
            // Four tufts three pixels apart, each a triangle leaning one pixel back in profile.
            c.polygon({tx, 6 + hb, tx + 3, 6 + hb, tx + 1 + (f == Facing::Side ? -1 : 0), 1 + hb}, P_HAT);
        }
        if (f != Facing::Up) {
            c.rect(x0 + 1, 7 + hb, 1, 3, P_HAT);
            if (f == Facing::Down) c.rect(x0 + 10, 7 + hb, 1, 3, P_HAT);
        } else {
            c.ellipse(5, 6 + hb, 10, 9, P_HAT);
        }
    } else {
        // An unknown hat throws after the body is already partly drawn; the picture is discarded
        // along with the exception.
        throw BundleError("unknown hat '" + hat + "' (cap, pointed, hood, spiky)");
    }
}

void draw_legs(Canvas& c, Facing f, int pose, bool robe) {
    if (f == Facing::Side) {
        Point back_hip{8, 22}, front_hip{10, 22}, back_foot{8, 26}, front_foot{10, 26};
        // Side walk poses spread the feet apart: walk0 by 2 each way, walk1 by 1.
        if (pose == 2) {
            back_foot = {6, 26};
            front_foot = {12, 26};
        } else if (pose == 3) {
            back_foot = {7, 26};
            front_foot = {11, 26};
        }
        if (robe) {
            // A robe is one quadrilateral widening from the hips to just past the feet, drawn in
            // place of the two leg strokes.
            c.polygon({7, 22, 13, 22, front_foot.x + 4, 27, back_foot.x - 1, 27}, P_TUNIC_DARK);
        } else {
            thick_line(c, back_hip, back_foot, P_LEGS);
            thick_line(c, front_hip, front_foot, P_LEGS);
        }
        // Boots go on last, over the legs or robe; the front boot is one pixel longer.
        c.rect(back_foot.x, 27, 3, 3, P_BOOTS);
        c.rect(front_foot.x, 27, 4, 3, P_BOOTS);
        return;
    }
    // Front and back views lift a foot by a row instead: walk0 lifts the left one on screen and
    // walk1 the right.
    int left_lift = 0, right_lift = 0;
    if (pose == 2) left_lift = 1;
    if (pose == 3) right_lift = 1;
    // From behind, the two lifts trade sides on screen.
    if (f == Facing::Up) std::swap(left_lift, right_lift);
    if (robe) {
        c.rect(5, 22, 10, 5, P_TUNIC_DARK);
        c.rect(4, 25, 12, 2, P_TUNIC_DARK);
    } else {
        // A lifted leg is drawn one row shorter, and its boot sits one row higher.
        c.rect(7, 22, 2, 5 - left_lift, P_LEGS);
        c.rect(11, 22, 2, 5 - right_lift, P_LEGS);
    }
    c.rect(6, 27 - left_lift, 3, 3, P_BOOTS);
    c.rect(11, 27 - right_lift, 3, 3, P_BOOTS);
}

FigureImage draw_person(const FigureParams& s) {
    // An unknown pose throws here, before the canvas exists.
    const int pose = pose_index(s.pose);
    const int hb = person_bob(pose);
    // The picture is 20 x 32 with the foot point at (10, 29).
    FigureImage img{Canvas(kPersonW, kPersonH), kPersonOriginX, kPersonOriginY};
    Canvas& c = img.canvas;
    const Point main = person_hand(s.facing, pose, true);
    // Drawing order decides what overlaps: legs, torso, arms, head, hat, then shield, each
    // painting over the one before.
    switch (s.facing) {
        case Facing::Down:
        case Facing::Up: {
            const bool down = s.facing == Facing::Down;
            draw_legs(c, s.facing, pose, s.robe);
            c.rect(6, 15 + hb, 8, 7, P_TUNIC);
            c.rect(6, 20 + hb, 8, 1, P_BELT);
            c.rect(6, 21 + hb, 8, 1, P_TUNIC_DARK);
            const Point off = person_hand(s.facing, pose, false);
            // From the front the off arm hangs from the right shoulder (x 14) and the weapon arm
            // from the left; from behind they swap. The off arm is drawn first, so the weapon arm
            // lies over it.
            draw_arm(c, {down ? 14 : 4, 15 + hb}, off);
            draw_arm(c, {down ? 4 : 14, 15 + hb}, main);
            if (down) {
                c.ellipse(5, 6 + hb, 10, 9, P_SKIN);
                // The hair is a shorter ellipse one row higher than the face, plus a lock on each
                // side.
                c.ellipse(5, 5 + hb, 10, 6, P_HAIR);
                c.rect(5, 8 + hb, 1, 4, P_HAIR);
                c.rect(14, 8 + hb, 1, 4, P_HAIR);
                c.set(8, 11 + hb, P_OUTLINE);
                c.set(11, 11 + hb, P_OUTLINE);
            } else {
                // From behind, the head is all hair, with a strip of neck below it.
                c.ellipse(5, 6 + hb, 10, 9, P_HAIR);
                c.rect(8, 14 + hb, 4, 1, P_SKIN);
            }
            draw_hat(c, s.hat, s.facing, hb);
            if (s.shield) {
                // From the front the shield goes at x 14 in wood with a light stud; from behind it
                // goes at x 1 in plain metal.
                const int x = down ? 14 : 1;
                c.rect(x, 16 + hb, 5, 7, down ? P_WOOD : P_METAL);
                c.frame_rect(x, 16 + hb, 5, 7, P_METAL);
                if (down) c.set(x + 2, 19 + hb, P_METAL_LIGHT);
            }
            break;
        }
        case Facing::Side: {
            draw_legs(c, s.facing, pose, s.robe);
            c.rect(7, 15 + hb, 6, 7, P_TUNIC);
            c.rect(7, 20 + hb, 6, 1, P_BELT);
            c.rect(7, 21 + hb, 6, 1, P_TUNIC_DARK);
            c.ellipse(6, 6 + hb, 9, 9, P_SKIN);
            c.ellipse(5, 5 + hb, 9, 6, P_HAIR);
            c.rect(5, 7 + hb, 3, 5, P_HAIR);
            c.set(12, 10 + hb, P_OUTLINE);
            draw_hat(c, s.hat, s.facing, hb);
            // In profile the single arm is drawn after the head and hat, so it stays in front of
            // them.
            draw_arm(c, {9, 15 + hb}, main);
            break;
        }
    }
    // Edges everything painted so far; it must come last, or later parts would get no border.
    c.outline(P_OUTLINE);
    return img;
}

// Weapons point up from the grip, which is the origin.
FigureImage draw_weapon(const FigureParams& s) {
    // Each style sets its own canvas and an origin at the grip, and draws the weapon upright.
    FigureImage img;
    if (s.style == "sword") {
        // The sword is 7 x 17, with the origin (3, 14) on the handle below the crossguard at row
        // 12.
        img = {Canvas(7, 17), 3, 14};
        Canvas& c = img.canvas;
        c.rect(2, 1, 3, 11, P_METAL);
        c.rect(3, 2, 1, 9, P_METAL_LIGHT);
        c.rect(0, 12, 7, 1, P_BELT);
        c.rect(3, 13, 1, 3, P_WOOD);
    } else if (s.style == "dagger") {
        img = {Canvas(5, 11), 2, 8};
        Canvas& c = img.canvas;
        c.rect(1, 1, 3, 5, P_METAL);
        c.set(2, 2, P_METAL_LIGHT);
        c.rect(0, 6, 5, 1, P_BELT);
        c.rect(2, 7, 1, 3, P_WOOD);
    } else if (s.style == "bow") {
        img = {Canvas(9, 21), 4, 10};
        Canvas& c = img.canvas;
        // The right half (-90..90 degrees) of a 14 x 19 band, two pixels thick. Its box starts at
        // x -3 and reaches past the right edge, so clipping trims it; a straight string runs at x
        // 3.
        c.arc(-3, 1, 14, 19, 2, -90, 90, P_WOOD);
        c.line(3, 2, 3, 18, P_METAL_LIGHT);
        c.rect(4, 9, 2, 3, P_BELT);
    } else if (s.style == "staff") {
        img = {Canvas(7, 25), 3, 17};
        Canvas& c = img.canvas;
        c.rect(3, 5, 1, 19, P_WOOD);
        c.ellipse(1, 1, 5, 5, P_GEM);
        c.set(2, 2, P_METAL_LIGHT);
    } else if (s.style == "spear") {
        img = {Canvas(7, 27), 3, 19};
        Canvas& c = img.canvas;
        c.rect(3, 6, 1, 20, P_WOOD);
        c.polygon({1, 7, 6, 7, 3, 0}, P_METAL);
        c.set(3, 3, P_METAL_LIGHT);
    } else {
        throw BundleError("unknown weapon '" + s.style + "' (sword, dagger, bow, staff, spear)");
    }
    img.canvas.outline(P_OUTLINE);
    return img;
}

// Head gear drawn over a person's head; the origin sits where the head's centre line meets its top
// row plus six, so a layer at (0, -17) covers the head of a standing person.
FigureImage draw_helmet(const FigureParams& s) {
    // A 14 x 10 canvas with origin (7, 7); a layer placed at (0, -17) from a person's foot point
    // lands on the head.
    FigureImage img{Canvas(14, 10), 7, 7};
    Canvas& c = img.canvas;
    const int sx = s.facing == Facing::Side ? 1 : 0;
    if (s.style == "iron") {
        c.ellipse(2 + sx, 1, 10, 10, P_METAL);
        // Writing 0 erases the lower part of the dome, leaving it empty so outline() edges the
        // cut; the brim is then drawn across it.
        c.rect(1, 6, 12, 4, 0);
        c.rect(1 + sx, 5, 12, 2, P_METAL_LIGHT);
        if (s.facing == Facing::Down) c.rect(6, 1, 2, 6, P_METAL_LIGHT);
        // In profile a guard is added at the front.
        if (s.facing == Facing::Side) c.rect(10, 5, 3, 3, P_METAL);
    } else if (s.style == "cap") {
        c.ellipse(2 + sx, 1, 10, 9, P_BELT);
        c.rect(1, 6, 12, 4, 0);
        c.rect(2 + sx, 5, 10, 1, P_WOOD);
        c.set(7, 2, P_METAL_LIGHT);
    } else {
        throw BundleError("unknown helmet '" + s.style + "' (iron, cap)");
    }
    c.outline(P_OUTLINE);
    return img;
}

// ---------------------------------------------------------------------------------------------
// Monsters

FigureImage draw_slime(const FigureParams& s) {
    const int pose = pose_index(s.pose);
    FigureImage img{Canvas(22, 18), 11, 15};
    Canvas& c = img.canvas;
    struct Box {
        int x, y, w, h;
    };
    // A body box for each pose. Every box but walk0's ends on row 15, the foot row; walk0's ends
    // at row 12, lifting the body three rows. stand1 and attack0 are wider and flatter, and
    // attack1 is narrow and 16 rows tall.
    static const Box body[6] = {{3, 5, 16, 11}, {2, 6, 18, 10}, {4, 1, 14, 12}, {2, 7, 18, 9}, {1, 8, 20, 8}, {5, 0, 12, 16}};
    const Box b = body[pose];
    c.ellipse(b.x, b.y, b.w, b.h, S_BODY);
    // Three layers: the body, a darker lower half, then the body colour again inset, so only a
    // dark crescent stays along the bottom. For pose 0 the dark ellipse is (4, 10, 14, 5) and the
    // inset one (5, 6, 12, 8).
    c.ellipse(b.x + 1, b.y + b.h / 2, b.w - 2, b.h / 2, S_DARK);
    c.ellipse(b.x + 2, b.y + 1, b.w - 4, b.h - 3, S_BODY);
    // The eyes sit a third of the way down, around the box's centre column. Pose 0 gives ey = 5 +
    // 3 = 8 and cx = 3 + 8 = 11.
    const int ey = b.y + b.h / 3;
    const int cx = b.x + b.w / 2;
    if (s.facing == Facing::Down) {
        c.rect(cx - 4, ey, 3, 3, S_EYE_WHITE);
        c.rect(cx + 1, ey, 3, 3, S_EYE_WHITE);
        c.set(cx - 3, ey + 1, S_EYE);
        c.set(cx + 2, ey + 1, S_EYE);
        // attack1 opens a mouth in the outline colour.
        if (pose == 5) c.rect(cx - 2, ey + 5, 4, 3, S_OUTLINE);
        c.ellipse(b.x + 2, b.y + 1, 4, 3, S_LIGHT);
    } else if (s.facing == Facing::Side) {
        c.rect(cx + 2, ey, 3, 3, S_EYE_WHITE);
        c.set(cx + 4, ey + 1, S_EYE);
        if (pose == 5) c.rect(cx + 4, ey + 5, 3, 2, S_OUTLINE);
        c.ellipse(b.x + 2, b.y + 1, 4, 3, S_LIGHT);
    } else {
        // From behind there is no face, only a highlight near the top.
        c.ellipse(cx - 3, b.y + 1, 6, 3, S_LIGHT);
    }
    c.outline(S_OUTLINE);
    return img;
}

FigureImage draw_beast(const FigureParams& s) {
    const int pose = pose_index(s.pose);
    FigureImage img{Canvas(30, 24), 15, 21};
    Canvas& c = img.canvas;
    const int bob = pose == 1 ? 1 : 0;
    if (s.facing == Facing::Side) {
        // The head carried low, at the shoulder, as a wolf on the prowl.
        int hx = 18, hy = 7 + bob;
        if (pose == 4) {
            hx = 17;
            hy = 6;
        } else if (pose == 5) {
            hx = 20;
            hy = 9;
        }
        // The tail is a thick stroke from the rump up and back, drawn first so the body covers its
        // base.
        thick_line(c, {7, 11}, {2, 6}, B_FUR_DARK);
        // The left column of each leg. walk0 moves each pair apart and walk1 draws them together;
        // the shades alternate from leg to leg.
        int legs[4] = {8, 11, 16, 19};
        if (pose == 2) {
            legs[0] = 7; legs[1] = 12; legs[2] = 15; legs[3] = 20;
        } else if (pose == 3) {
            legs[0] = 9; legs[1] = 10; legs[2] = 17; legs[3] = 18;
        }
        for (int i = 0; i < 4; ++i) c.rect(legs[i], 15, 2, 7, i % 2 == 0 ? B_FUR_DARK : B_FUR);
        // The body is drawn after the legs, so it covers their tops. The head follows the body,
        // with the ear first so the skull covers the ear's base.
        c.ellipse(6, 8, 16, 9, B_FUR);
        c.ellipse(9, 13, 11, 3, B_BELLY);
        c.polygon({hx + 1, hy + 2, hx + 3, hy - 3, hx + 5, hy + 2}, B_FUR_DARK);
        c.ellipse(hx, hy, 9, 8, B_FUR);
        c.rect(hx + 6, hy + 4, 4, 3, B_FUR);
        c.set(hx + 9, hy + 4, B_OUTLINE);
        c.set(hx + 5, hy + 2, B_EYE);
        if (pose == 5) {
            c.rect(hx + 6, hy + 7, 4, 2, B_OUTLINE);
            c.set(hx + 7, hy + 7, B_TEETH);
            c.set(hx + 9, hy + 7, B_TEETH);
        }
    } else if (s.facing == Facing::Down) {
        int feet_l = 0, feet_r = 0;
        if (pose == 2) feet_l = 1;
        if (pose == 3) feet_r = 1;
        // The head's top row is 3 normally, 2 for attack0 and 5 for attack1, plus the stand1 bob.
        const int hy = (pose == 5 ? 5 : pose == 4 ? 2 : 3) + bob;
        c.ellipse(9, 9, 12, 9, B_FUR_DARK);
        c.rect(10, 15, 3, 7 - feet_l, B_FUR);
        c.rect(17, 15, 3, 7 - feet_r, B_FUR);
        c.polygon({9, hy + 3, 10, hy - 3, 13, hy + 1}, B_FUR_DARK);
        c.polygon({17, hy + 1, 20, hy - 3, 21, hy + 3}, B_FUR_DARK);
        c.ellipse(9, hy, 12, 10, B_FUR);
        c.ellipse(12, hy + 5, 6, 5, B_BELLY);
        c.set(12, hy + 4, B_EYE);
        c.set(17, hy + 4, B_EYE);
        c.rect(14, hy + 6, 2, 1, B_OUTLINE);
        if (pose == 5) {
            c.rect(13, hy + 8, 4, 2, B_OUTLINE);
            c.set(13, hy + 8, B_TEETH);
            c.set(16, hy + 8, B_TEETH);
        }
    } else {
        int feet_l = 0, feet_r = 0;
        if (pose == 2) feet_r = 1;
        if (pose == 3) feet_l = 1;
        // Seen from behind the body is foreshortened and the head held low: no higher than a cell
        // above its feet, so one biting from just below another stays clear of the other's feet.
        const int hy = (pose == 5 ? 5 : 7) + bob;
        c.rect(10, 16, 3, 6 - feet_l, B_FUR_DARK);
        c.rect(17, 16, 3, 6 - feet_r, B_FUR_DARK);
        c.ellipse(8, 9, 14, 10, B_FUR);
        c.ellipse(11, 11, 8, 5, B_FUR_DARK);
        // The tail hangs one row lower in attack0.
        thick_line(c, {14, 15}, {14, pose == 4 ? 20 : 19}, B_FUR_DARK);
        c.polygon({10, hy + 3, 11, hy - 2, 14, hy + 1}, B_FUR_DARK);
        c.polygon({16, hy + 1, 19, hy - 2, 20, hy + 3}, B_FUR_DARK);
        c.ellipse(10, hy, 10, 6, B_FUR);
    }
    c.outline(B_OUTLINE);
    return img;
}

// A troll: a hunched, heavy biped on short legs with long arms and big fists, pointed ears and
// tusks, a loincloth (belly colour) round its hips; seen from the side it carries a club (belly
// colour too). Same canvas and foot point as the beast.
FigureImage draw_troll(const FigureParams& s) {
    const int pose = pose_index(s.pose);
    FigureImage img{Canvas(30, 24), 15, 21};
    Canvas& c = img.canvas;
    const int bob = pose == 1 ? 1 : 0;
    int step_l = 0, step_r = 0;
    if (pose == 2) step_l = 1;
    if (pose == 3) step_r = 1;
    if (s.facing == Facing::Side) {
        // Seen from its right: standing upright, the head in profile with a heavy brow, a big nose
        // and an under-jaw tusk, the far arm hanging behind and the near one gripping a club.
        const int hy = (pose == 5 ? 2 : pose == 4 ? 0 : 1) + bob;
        c.rect(10 + step_r, 16, 4, 6, B_FUR_DARK);  // the far leg
        c.rect(15 - step_l, 16, 4, 6, B_FUR);
        thick_line(c, {11, 9 + bob}, {pose == 5 ? 8 : 10, 16}, B_FUR_DARK);  // the far arm
        c.ellipse(pose == 5 ? 6 : 8, 15, 4, 4, B_FUR_DARK);
        c.ellipse(9, 6 + bob, 11, 12, B_FUR);
        c.ellipse(8, 6 + bob, 6, 9, B_FUR_DARK);  // the hunched shoulders and back
        c.ellipse(14, 9 + bob, 6, 7, B_BELLY);     // the belly
        c.rect(9, 15, 11, 2, B_BELLY);             // the loincloth
        c.line(9, 14, 19, 14, B_OUTLINE);
        // The head: the skull, the ear pointing back, the brow over the eye, the nose and the jaw.
        c.ellipse(12, hy, 9, 8, B_FUR);
        c.polygon({14, hy + 2, 9, hy, 14, hy + 5}, B_FUR_DARK);
        c.rect(16, hy + 2, 6, 1, B_FUR_DARK);
        c.set(19, hy + 3, B_EYE);
        c.rect(21, hy + 3, 2, 3, B_FUR);
        c.set(23, hy + 4, B_FUR_DARK);
        c.rect(16, hy + 6, 6, 2, B_FUR);
        c.line(18, hy + 7, 21, hy + 7, B_OUTLINE);  // the mouth
        c.set(21, hy + 6, B_TEETH);                  // the tusk
        if (pose == 5) c.rect(19, hy + 7, 3, 2, B_OUTLINE);
        // The near arm and its club: hanging at rest, raised over the head for the wind-up, swung
        // out and down for the blow.
        Point shoulder{15, 8 + bob}, hand{18, 16 + bob}, club{24, 21};
        if (pose == 4) {
            hand = {18, 4};
            club = {10, 0};
        } else if (pose == 5) {
            hand = {24, 11};
            club = {27, 19};
        }
        // Each piece is edged in the outline colour where it crosses the body.
        const auto edged = [&c](Point from, Point to, std::uint8_t colour) {
            // d takes the values -1 and 2, drawing outline lines one column left of the stroke and
            // one column right of its second column. The two-wide stroke ends up inside a
            // four-wide edged band.
            for (int d = -1; d <= 2; d += 3) c.line(from.x + d, from.y, to.x + d, to.y, B_OUTLINE);
            thick_line(c, from, to, colour);
        };
        edged(shoulder, hand, B_FUR);
        // The club's outline disc is drawn before the hand-to-club stroke and its fill after, so
        // the stroke runs into the club head without its edge lines crossing the fill.
        c.ellipse(club.x - 3, club.y - 3, 7, 7, B_OUTLINE);
        edged(hand, club, B_BELLY);
        c.ellipse(club.x - 2, club.y - 2, 5, 5, B_BELLY);
        c.set(club.x, club.y - 1, B_FUR_DARK);  // a knot in the wood
        // The fist goes on last, over both strokes.
        c.ellipse(hand.x - 3, hand.y - 3, 7, 7, B_OUTLINE);
        c.ellipse(hand.x - 2, hand.y - 2, 5, 5, B_FUR);
        c.set(hand.x + 1, hand.y - 1, B_FUR_DARK);
    } else {
        const bool down = s.facing == Facing::Down;
        const int hy = (pose == 5 ? 4 : pose == 4 ? 1 : 2) + bob;
        c.rect(10, 16, 4, 6 - (down ? step_l : step_r), B_FUR_DARK);
        c.rect(16, 16, 4, 6 - (down ? step_r : step_l), B_FUR_DARK);
        c.ellipse(7, 7 + bob, 16, 11, B_FUR);
        c.rect(9, 15, 12, 2, B_BELLY);
        // Long arms to big fists: raised for the wind-up, down for the blow.
        const int fy = pose == 4 ? 1 : pose == 5 ? 18 : 16 + bob;
        // The front view draws the arms in the main fur colour, the back view in the darker one.
        thick_line(c, {7, 10 + bob}, {4, fy}, down ? B_FUR : B_FUR_DARK);
        thick_line(c, {21, 10 + bob}, {24, fy}, down ? B_FUR : B_FUR_DARK);
        c.ellipse(2, fy - 1, 5, 5, B_FUR_DARK);
        c.ellipse(23, fy - 1, 5, 5, B_FUR_DARK);
        c.polygon({9, hy + 4, 6, hy, 11, hy + 2}, B_FUR_DARK);    // ears
        c.polygon({21, hy + 4, 24, hy, 19, hy + 2}, B_FUR_DARK);
        if (down) {
            c.ellipse(11, 11 + bob, 8, 5, B_BELLY);
            c.ellipse(10, hy, 10, 8, B_FUR);
            c.set(13, hy + 3, B_EYE);
            c.set(16, hy + 3, B_EYE);
            c.rect(13, hy + 6, 4, 1, B_OUTLINE);
            c.set(12, hy + 5, B_TEETH);
            c.set(17, hy + 5, B_TEETH);
            if (pose == 5) c.rect(13, hy + 6, 4, 2, B_OUTLINE);
        } else {
            // From behind: the back of the head with its tuft of hair, the spine between the
            // shoulder blades and the loincloth's knot.
            c.ellipse(9, 8 + bob, 5, 5, B_FUR_DARK);
            c.ellipse(16, 8 + bob, 5, 5, B_FUR_DARK);
            c.rect(14, 9 + bob, 2, 6, B_FUR_DARK);
            c.ellipse(10, hy, 10, 8, B_FUR);
            c.polygon({12, hy + 1, 15, hy - 3, 18, hy + 1}, B_FUR_DARK);
            c.rect(12, hy + 6, 6, 1, B_FUR_DARK);  // the neck's shadow
            c.rect(14, 14, 2, 4, B_BELLY);
        }
    }
    c.outline(B_OUTLINE);
    return img;
}

// ---------------------------------------------------------------------------------------------
// Effects: t runs from 1/phases to 1 over the phases.

FigureImage effect_canvas(const FigureParams& s, bool bottom_origin) {
    // Size is clamped to 4..255, so the Canvas constructor never throws here. The origin is the
    // centre, or the bottom-centre pixel when bottom_origin is set (sparkle and column).
    const int n = std::clamp(s.size, 4, 255);
    return FigureImage{Canvas(n, n), n / 2, bottom_origin ? n - 1 : n / 2};
}

double effect_t(const FigureParams& s) {
    const int phases = std::max(1, s.phases);
    // The phase is clamped, so t always lies in (0, 1]. With 4 phases, phase 0 gives 0.25 and
    // phase 3 gives 1.0; a phases value below 1 counts as 1, giving t = 1.
    return (std::clamp(s.phase, 0, phases - 1) + 1.0) / phases;
}

FigureImage draw_burst(const FigureParams& s) {
    FigureImage img = effect_canvas(s, false);
    Canvas& c = img.canvas;
    const double t = effect_t(s);
    const int n = c.width(), m = n / 2;
    // The ray length grows with t, up to half the width less one.
    const double r = (n / 2.0 - 1.0) * t;
    for (int k = 0; k < 8; ++k) {
        // Eight rays 45 degrees apart; the odd ones are turned a further 0.2 radian and cut to 70%
        // length.
        const double a = k * 3.14159265358979323846 / 4.0 + (k % 2 == 0 ? 0.0 : 0.2);
        const double len = k % 2 == 0 ? r : r * 0.7;
        const int x1 = m + static_cast<int>(std::lround(std::cos(a) * len));
        const int y1 = m + static_cast<int>(std::lround(std::sin(a) * len));
        // Each ray starts 35% of the way out, leaving a gap around the core.
        const int x0 = m + static_cast<int>(std::lround(std::cos(a) * len * 0.35));
        const int y0 = m + static_cast<int>(std::lround(std::sin(a) * len * 0.35));
        c.line(x0, y0, x1, y1, E_MAIN);
        c.set(x1, y1, E_LIGHT);
    }
    // The core radius shrinks as t grows, and is never below 1. With n 16 and t 0.5: lround(5.33 *
    // 0.65) = 3.
    const int core = std::max(1, static_cast<int>(std::lround((n / 3.0) * (1.0 - t * 0.7))));
    // Only the final phase (t = 1) leaves out the core.
    if (t < 0.99) {
        c.ellipse(m - core, m - core, 2 * core, 2 * core, E_LIGHT);
        c.ellipse(m - core / 2, m - core / 2, std::max(1, core), std::max(1, core), E_WHITE);
    }
    c.outline(E_DARK);
    return img;
}

FigureImage draw_ring(const FigureParams& s) {
    FigureImage img = effect_canvas(s, false);
    Canvas& c = img.canvas;
    const double t = effect_t(s);
    const int n = c.width(), m = n / 2;
    // The ring radius grows with t and is never below 2.
    const int r = std::max(2, static_cast<int>(std::lround((n / 2.0 - 1.0) * t)));
    c.ring(m - r, m - r, 2 * r, 2 * r, 2, E_MAIN);
    // A thin light ring is added inside only once the radius exceeds 4, leaving room within the
    // two-pixel band.
    if (r > 4) c.ring(m - r + 2, m - r + 2, 2 * r - 4, 2 * r - 4, 1, E_LIGHT);
    for (int k = 0; k < 4; ++k) {
        // Four sparks at 60% of the radius, turned by t * 2 radians, so their angle changes from
        // phase to phase.
        const double a = k * 3.14159265358979323846 / 2.0 + t * 2.0;
        const int x = m + static_cast<int>(std::lround(std::cos(a) * r * 0.6));
        const int y = m + static_cast<int>(std::lround(std::sin(a) * r * 0.6));
        c.rect(x, y, 1, 1, E_WHITE);
        c.set(x - 1, y, E_LIGHT);
        c.set(x + 1, y, E_LIGHT);
        c.set(x, y - 1, E_LIGHT);
        c.set(x, y + 1, E_LIGHT);
    }
    c.outline(E_DARK);
    return img;
}

FigureImage draw_sparkle(const FigureParams& s) {
    FigureImage img = effect_canvas(s, true);
    Canvas& c = img.canvas;
    const double t = effect_t(s);
    const int n = c.width();
    static const int xs[5] = {2, 6, 4, 8, 5};     // tenths of the width
    static const int starts[5] = {9, 7, 10, 8, 6};  // tenths of the height at t = 0
    for (int k = 0; k < 5; ++k) {
        const int x = n * xs[k] / 10;
        // Each cross rises by half the canvas over the effect, and the odd ones sit one row
        // higher. With n 20, k 0 and t 1: x = 4, y = lround(18 - 10) = 8.
        const int y = static_cast<int>(std::lround(n * starts[k] / 10.0 - n * 0.5 * t)) - (k % 2);
        // The arm length is 2 or 1 depending on k plus the phase, so a different cross has long
        // arms in each phase.
        const int arm = (k + s.phase) % 3 == 0 ? 2 : 1;
        c.line(x - arm, y, x + arm, y, E_MAIN);
        c.line(x, y - arm, x, y + arm, E_MAIN);
        c.set(x, y, E_WHITE);
    }
    c.outline(E_DARK);
    return img;
}

FigureImage draw_slash(const FigureParams& s) {
    FigureImage img = effect_canvas(s, false);
    Canvas& c = img.canvas;
    const double t = effect_t(s);
    const int n = c.width();
    // The arc's end sweeps from -70 to 70 degrees as t goes to 1; with 4 phases, phase 0 gives to
    // = -35.
    const int to = -70 + static_cast<int>(std::lround(140 * t));
    // Once t passes 0.8 the start jumps to -10, so the arc's tail drops away in the final phases.
    const int from = t > 0.8 ? -10 : -70;
    // All three bands share the same outer ellipse, so each thinner one overwrites the outer edge
    // of the thicker: white on the outermost pixel, light inside it, main innermost.
    c.arc(1, 1, n - 2, n - 2, 4, from, to, E_MAIN);
    c.arc(1, 1, n - 2, n - 2, 2, from, to, E_LIGHT);
    c.arc(1, 1, n - 2, n - 2, 1, from, to, E_WHITE);
    c.outline(E_DARK);
    return img;
}

FigureImage draw_column(const FigureParams& s) {
    FigureImage img = effect_canvas(s, true);
    Canvas& c = img.canvas;
    const int n = c.width(), m = n / 2;
    static const int widths[6] = {2, 4, 6, 8, 6, 4};
    // The column width comes from the phase table, scaled by n/24 and capped at n - 2. With n 24
    // and phase 3: 8 + 1 = 9.
    const int w = std::min(n - 2, widths[s.phase % 6] * n / 24 + 1);
    // A splash ellipse across the bottom rows, then three nested vertical bars from row 1 down to
    // the base.
    c.ellipse(m - w, n - 5, 2 * w, 4, E_MAIN);
    c.rect(m - w / 2 - 1, 1, w + 2, n - 3, E_MAIN);
    c.rect(m - w / 2, 1, w, n - 3, E_LIGHT);
    c.rect(m - std::max(1, w / 4), 1, std::max(1, w / 2), n - 3, E_WHITE);
    c.outline(E_DARK);
    return img;
}

// A speech-bubble sign with "!", "?" or "..." on it.
FigureImage draw_glyph(const FigureParams& s) {
    // The origin (6, 15) is on the bottom row, at the tail of the bubble.
    FigureImage img{Canvas(13, 16), 6, 15};
    Canvas& c = img.canvas;
    c.ellipse(0, 0, 13, 13, E_MAIN);
    // The bubble's tail under the circle, pointing down toward the origin.
    c.polygon({4, 11, 9, 11, 6, 15}, E_MAIN);
    c.ellipse(1, 1, 11, 11, E_LIGHT);
    if (s.style == "!") {
        c.rect(5, 2, 3, 6, E_OUTLINE);
        c.rect(5, 9, 3, 2, E_OUTLINE);
    } else if (s.style == "?") {
        c.rect(4, 2, 5, 2, E_OUTLINE);
        c.rect(7, 3, 2, 3, E_OUTLINE);
        c.rect(5, 5, 3, 2, E_OUTLINE);
        c.rect(5, 9, 3, 2, E_OUTLINE);
    } else if (s.style == "...") {
        c.rect(2, 6, 2, 2, E_OUTLINE);
        c.rect(6, 6, 2, 2, E_OUTLINE);
        c.rect(10, 6, 2, 2, E_OUTLINE);
    } else {
        throw BundleError("unknown glyph '" + s.style + "' (!, ?, ...)");
    }
    c.outline(E_DARK);
    return img;
}

// An arrow pointing down, its tip at the origin.
FigureImage draw_arrow(const FigureParams& s) {
    FigureImage img{Canvas(13, 16), 6, 14};
    Canvas& c = img.canvas;
    c.rect(4, 1, 5, 7, E_MAIN);
    c.polygon({1, 7, 12, 7, 6, 14}, E_MAIN);
    c.rect(5, 2, 2, 6, E_LIGHT);
    c.outline(E_DARK);
    return img;
}

// Ties a figure name to its palette roles and its draw function; roles points at one of the static
// tables above.
struct FigureEntry {
    const char* name;
    const std::vector<ColourRole>* roles;
    FigureImage (*draw)(const FigureParams&);
};

// Table order is the order figure_names() reports. The humanoid, weapon and helmet share the
// person palette, and the troll shares the beast's.
const FigureEntry kFigures[] = {
    {"humanoid", &kPersonRoles, draw_person}, {"weapon", &kPersonRoles, draw_weapon},
    {"helmet", &kPersonRoles, draw_helmet},   {"slime", &kSlimeRoles, draw_slime},
    {"beast", &kBeastRoles, draw_beast},      {"troll", &kBeastRoles, draw_troll},
    {"burst", &kEffectRoles, draw_burst},
    {"ring", &kEffectRoles, draw_ring},       {"sparkle", &kEffectRoles, draw_sparkle},
    {"slash", &kEffectRoles, draw_slash},     {"column", &kEffectRoles, draw_column},
    {"glyph", &kEffectRoles, draw_glyph},     {"arrow", &kEffectRoles, draw_arrow},
};

// Linear search by name; returns nullptr when nothing matches.
const FigureEntry* find_figure(const std::string& name) {
    for (const FigureEntry& f : kFigures) {
        if (name == f.name) return &f;
    }
    return nullptr;
}

}  // namespace

const std::vector<std::string>& figure_names() {
    // Built once on the first call from kFigures, in table order; later calls return the same
    // vector.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const FigureEntry& f : kFigures) v.emplace_back(f.name);
        return v;
    }();
    return names;
}

const std::vector<ColourRole>& figure_roles(const std::string& figure) {
    const FigureEntry* f = find_figure(figure);
    // An unknown figure gets an empty role list rather than an error.
    return f != nullptr ? *f->roles : kNoRoles;
}

FigureImage draw_figure(const FigureParams& params) {
    const FigureEntry* f = find_figure(params.figure);
    if (f == nullptr) {
        std::string known;
        // Joins every known name with ", " for the error message.
        for (const std::string& n : figure_names()) known += (known.empty() ? "" : ", ") + n;
        throw BundleError("unknown figure '" + params.figure + "' (" + known + ")");
    }
    return f->draw(params);
}

// ---------------------------------------------------------------------------------------------
// Templates

namespace {

struct ActionPlan {
    const char* name;
    std::vector<int> frame_poses;  // pose of each frame
    std::vector<int> steps;        // frame of each step
};

const std::vector<ActionPlan>& action_plans() {
    // stand alternates stand0 and stand1 every four steps. walk plays walk0, stand0, walk1,
    // stand0, two steps each. attack holds each of three frames for two steps, with attack1 used
    // twice.
    static const std::vector<ActionPlan> plans = {
        {"stand", {0, 1}, {0, 0, 0, 0, 1, 1, 1, 1}},
        {"walk", {2, 0, 3}, {0, 0, 1, 1, 2, 2, 1, 1}},
        {"attack", {4, 5, 5}, {0, 0, 1, 1, 2, 2}},
        // Fallen: the standing picture laid on its side, one picture facing down only.
        {"lie", {0}, {0}},
    };
    return plans;
}

// Weapon turn in tens of degrees, by facing, for an action frame (attack frames 0..2; -1 otherwise).
int weapon_rotation(Facing f, int attack_frame) {
    // Rotations in tens of degrees (36 is a full turn), indexed by the facing's enum value; the
    // attack rows are attack frames 0..2.
    static const int idle[3] = {35, 3, 1};
    static const int attack[3][3] = {{0, 32, 0}, {20, 9, 0}, {23, 12, 3}};
    const int fi = static_cast<int>(f);
    // attack_frame must be -1 or 0..2; the attack plan has exactly three frames.
    return attack_frame < 0 ? idle[fi] : attack[attack_frame][fi];
}

// A layer of the standing picture facing down, turned a quarter clockwise about the feet: the
// figure lies on its side, its head to the right.
ArtLayer laid_down(ArtLayer l) {
    // The fallen figure is centred on the foot point and lies on the ground line.
    constexpr int kShiftX = -14, kShiftY = -4;
    // A quarter turn maps (x, y) to (-y, x), then shifts. The head layer at (0, -17) ends at (17 -
    // 14, 0 - 4) = (3, -4).
    const int x = l.x, y = l.y;
    l.x = -y + kShiftX;
    l.y = x + kShiftY;
    // Adds 9 tens of degrees, a quarter turn, wrapping at 36.
    l.rotation = (l.rotation + 9) % 36;
    return l;
}

// The fallen figure of a character: its body, head gear and what it holds, laid down.
ArtFrame lying_frame(const CharacterPlan& ch, const std::string& body, const std::string& weapon, bool two_weapons) {
    // The name matches the single step of the lie animation built in expand_character.
    const std::string name = ch.name + ".lie.down.0";
    ArtFrame frame{name, {}};
    ArtLayer b;
    b.sprite = body;
    frame.layers.push_back(laid_down(b));
    if (ch.figure == "humanoid" && ch.headgear_costume >= 0) {
        ArtLayer head;
        head.costume = ch.headgear_costume;
        head.costume_index = static_cast<int>(Facing::Down);
        // Head gear starts at (0, -17), the offset the helmet's origin is built for, before the
        // turn.
        head.y = -17;
        frame.layers.push_back(laid_down(head));
    }
    if (ch.figure == "humanoid" && !weapon.empty()) {
        const Point hand = person_hand(Facing::Down, 0, true);
        ArtLayer w;
        w.sprite = weapon;
        // The weapon origin sits one pixel right of and below the top-left of the stand0 down
        // hand, relative to the foot point: (5 + 1 - 10, 21 + 1 - 29) = (-4, -7).
        w.x = hand.x + 1 - kPersonOriginX;
        w.y = hand.y + 1 - kPersonOriginY;
        // Bows keep rotation 0; other weapons take the idle rotation for the down facing.
        w.rotation = ch.weapon == "bow" ? 0 : weapon_rotation(Facing::Down, -1);
        frame.layers.push_back(laid_down(w));
        if (two_weapons) {
            const Point off = person_hand(Facing::Down, 0, false);
            ArtLayer o = w;
            o.x = off.x + 1 - kPersonOriginX;
            o.y = off.y + 1 - kPersonOriginY;
            o.mirror_x = true;
            // The second dagger is mirrored and turned the other way, 36 minus the idle angle.
            o.rotation = (36 - weapon_rotation(Facing::Down, -1)) % 36;
            frame.layers.push_back(laid_down(o));
        }
    }
    return frame;
}

}  // namespace

const std::vector<std::string>& character_actions() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const ActionPlan& p : action_plans()) v.emplace_back(p.name);
        return v;
    }();
    return names;
}

ArtSet expand_character(const CharacterPlan& ch) {
    // Only these four figures can be characters.
    if (ch.figure != "humanoid" && ch.figure != "slime" && ch.figure != "beast" && ch.figure != "troll") {
        throw BundleError("character '" + ch.name + "': unknown figure '" + ch.figure + "' (humanoid, slime, beast, troll)");
    }
    const bool person = ch.figure == "humanoid";
    // Non-humanoid figures must leave every gear field unset; a headgear_costume below 0 means
    // none.
    if (!person && (!ch.weapon.empty() || ch.headgear_costume >= 0 || ch.robe || ch.shield || !ch.hat.empty())) {
        throw BundleError("character '" + ch.name + "': weapons, clothes and head gear are for the humanoid figure");
    }
    std::string weapon_style = ch.weapon;
    bool two_weapons = false;
    // "daggers" means one dagger sprite used in both hands.
    if (weapon_style == "daggers") {
        weapon_style = "dagger";
        two_weapons = true;
    }
    ArtSet set;
    // Records body sprite names already queued, so a pose and facing shared by several frames or
    // actions yields one sprite.
    std::map<std::string, bool> have_sprite;
    auto body_sprite = [&](int pose, Facing f) {
        const std::string name = ch.name + "." + kPoses[static_cast<std::size_t>(pose)] + "." + facing_name(f);
        // operator[] inserts false for a new name, so the first request queues the sprite and
        // later ones only return the name.
        if (!have_sprite[name]) {
            have_sprite[name] = true;
            FigureParams s;
            s.figure = ch.figure;
            s.facing = f;
            s.pose = kPoses[static_cast<std::size_t>(pose)];
            s.robe = ch.robe;
            s.shield = ch.shield;
            s.hat = ch.hat;
            set.sprites.push_back({name, s});
        }
        return name;
    };
    const std::string weapon_name = ch.name + ".weapon";
    if (!weapon_style.empty()) {
        FigureParams s;
        s.figure = "weapon";
        s.style = weapon_style;
        // The result is thrown away; the draw only makes an unknown style throw before any frame
        // is built.
        draw_figure(s);  // an unknown weapon fails here, naming it
        set.sprites.push_back({weapon_name, s});
    }
    // An action listed twice produces its frames and animations twice; only the sprites are
    // shared.
    for (const std::string& action : ch.actions) {
        const ActionPlan* plan = nullptr;
        for (const ActionPlan& p : action_plans()) {
            // There is no break, so the last plan with a matching name wins; the plan names are
            // all different.
            if (action == p.name) plan = &p;
        }
        if (plan == nullptr) {
            throw BundleError("character '" + ch.name + "': unknown action '" + action + "' (stand, walk, attack, lie)");
        }
        const bool attack = action == "attack";
        // Lying gets one frame and a one-step animation, facing down only, and reuses the stand0
        // down body sprite.
        if (action == "lie") {
            set.frames.push_back(lying_frame(ch, body_sprite(0, Facing::Down), weapon_style.empty() ? "" : weapon_name,
                                             two_weapons));
            const std::string base = ch.name + ".lie.down";
            set.animations.push_back(ArtAnimation{base, {{base + ".0", 0, 0, 0}}});
            continue;
        }
        // Every other action gets a frame set and an animation for each facing in kFacings.
        for (Facing f : kFacings) {
            const std::string base = ch.name + "." + action + "." + facing_name(f);
            for (std::size_t i = 0; i < plan->frame_poses.size(); ++i) {
                const int pose = plan->frame_poses[i];
                ArtFrame frame{base + "." + std::to_string(i), {}};
                ArtLayer body;
                body.sprite = body_sprite(pose, f);
                std::vector<ArtLayer> weapons;
                if (person && !weapon_style.empty()) {
                    // Bows never turn. Other weapons use the attack rotation for frame i of an
                    // attack and the idle rotation otherwise.
                    const int rot = weapon_style == "bow" ? 0 : weapon_rotation(f, attack ? static_cast<int>(i) : -1);
                    const Point hand = person_hand(f, pose, true);
                    ArtLayer w;
                    w.sprite = weapon_name;
                    w.x = hand.x + 1 - kPersonOriginX;
                    w.y = hand.y + 1 - kPersonOriginY;
                    w.rotation = rot;
                    weapons.push_back(w);
                    // The second dagger is added only for front and back views; from the side only
                    // one hand is drawn.
                    if (two_weapons && f != Facing::Side) {
                        const Point off = person_hand(f, pose, false);
                        ArtLayer o = w;
                        o.x = off.x + 1 - kPersonOriginX;
                        o.y = off.y + 1 - kPersonOriginY;
                        o.mirror_x = true;
                        o.rotation = (36 - weapon_rotation(f, -1)) % 36;
                        weapons.push_back(o);
                    }
                }
                ArtLayer head;
                const bool headgear = person && ch.headgear_costume >= 0;
                if (headgear) {
                    head.costume = ch.headgear_costume;
                    head.costume_index = static_cast<int>(f);
                    // The head gear follows the stand1 bob, so it moves with the head.
                    head.y = -17 + person_bob(pose);
                }
                // From behind, the weapons go under the body. Otherwise they go on top, after the
                // head gear.
                if (f == Facing::Up) frame.layers = weapons;
                frame.layers.push_back(body);
                if (headgear) frame.layers.push_back(head);
                if (f != Facing::Up) frame.layers.insert(frame.layers.end(), weapons.begin(), weapons.end());
                set.frames.push_back(std::move(frame));
            }
            ArtAnimation anim{base, {}};
            // One step for each entry in the plan's steps, each naming a frame of this facing.
            for (int step : plan->steps) anim.steps.push_back({base + "." + std::to_string(step), 0, 0, 0});
            set.animations.push_back(std::move(anim));
        }
    }
    return set;
}

ArtSet expand_effect(const EffectPlan& e) {
    // Zero or negative counts are rejected, so every animation gets at least one step.
    if (e.phases < 1 || e.hold < 1 || e.cycles < 1) {
        throw BundleError("effect '" + e.name + "': phases, hold and cycles must be at least 1");
    }
    if (e.facings != 1 && e.facings != 3) throw BundleError("effect '" + e.name + "': facings must be 1 or 3");
    ArtSet set;
    // One sprite per phase, shared by every facing.
    for (int p = 0; p < e.phases; ++p) {
        FigureParams s;
        s.figure = e.figure;
        s.style = e.style;
        s.size = e.size;
        s.phase = p;
        s.phases = e.phases;
        set.sprites.push_back({e.name + "." + std::to_string(p), s});
    }
    // A turn for each facing in tens of degrees, indexed by the facing's enum value; it is used
    // only when three facings are requested.
    static const int turn[3] = {9, 0, 27};
    for (int fi = 0; fi < e.facings; ++fi) {
        // With one facing the names carry no facing part; with three, each facing gets its own
        // frames and animation.
        const std::string base = e.facings == 1 ? e.name : e.name + "." + facing_name(static_cast<Facing>(fi));
        for (int p = 0; p < e.phases; ++p) {
            ArtLayer l;
            l.sprite = e.name + "." + std::to_string(p);
            l.rotation = e.facings == 1 ? 0 : turn[fi];
            l.filters = e.filters;
            // The fade alpha goes only on the last phase's frame, and only when there is more than
            // one phase.
            if (e.phases > 1 && p == e.phases - 1) l.alpha = e.fade;
            set.frames.push_back({base + "." + std::to_string(p), {l}});
        }
        ArtAnimation anim{base, {}};
        // The animation has cycles × phases × hold steps. For example, 3 phases, hold 2 and 1
        // cycle give .0, .0, .1, .1, .2, .2.
        for (int cycle = 0; cycle < e.cycles; ++cycle) {
            for (int p = 0; p < e.phases; ++p) {
                for (int h = 0; h < e.hold; ++h) {
                    ArtStep st{base + "." + std::to_string(p), 0, 0, 0};
                    // Bob offsets repeat by step count across the whole animation, not per phase;
                    // bob {0, -1} alternates y on every step.
                    if (!e.bob.empty()) st.y = e.bob[anim.steps.size() % e.bob.size()];
                    anim.steps.push_back(st);
                }
            }
        }
        set.animations.push_back(std::move(anim));
    }
    return set;
}

}  // namespace bundle
