/*
 * Implements the RGBA image, a canvas with an affine user-to-canvas transform, and the effects
 * blur. translate, scale and rotate each right-multiply the six coefficients, so each new
 * operation acts on user coordinates before the earlier ones. draw inverts the 2x2 part, walks
 * every canvas pixel, maps its centre back into user space and copies the nearest source pixel.
 * The blur works on premultiplied floats through three row-and-column box passes, then applies a
 * saturation matrix and lays the tint over each pixel before packing back to 0xAABBGGRR bytes.
 */
#include "host/host_image.h"

#include <algorithm>
#include <cmath>

namespace host {

// Negative sizes clamp to 0 so the size_t product cannot wrap; a 0 by N image has no pixels and
// counts as empty.
Image::Image(int32_t w, int32_t h, uint32_t fill) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}

// Fill 0 has alpha byte 0, so the canvas starts fully transparent.
ImageContext::ImageContext(int32_t width, int32_t height) : canvas_(width, height, 0) {}

// Each operation M is applied to user coordinates first: new = old * M.
void ImageContext::translate(double tx, double ty) {
    // The offset runs through the current linear part, so it moves in user units: after scale(2,
    // 2), translate(3, 0) shifts the canvas origin by 6 pixels.
    tx_ += a_ * tx + c_ * ty;
    ty_ += b_ * tx + d_ * ty;
}

// Scaling x multiplies the column (a, b) that user x feeds and scaling y the column (c, d); the
// offset is untouched, so scaling is about the current user origin.
void ImageContext::scale(double sx, double sy) {
    a_ *= sx;
    b_ *= sx;
    c_ *= sy;
    d_ *= sy;
}

// From the identity with pi/2 this gives a=0, b=1, c=-1, d=0, so user (1, 0) lands on canvas (0,
// 1): x turns towards y, which points down the canvas.
void ImageContext::rotate(double radians) {
    double cs = std::cos(radians), sn = std::sin(radians);
    double na = a_ * cs + c_ * sn, nb = b_ * cs + d_ * sn;
    double nc = -a_ * sn + c_ * cs, nd = -b_ * sn + d_ * cs;
    a_ = na;
    b_ = nb;
    c_ = nc;
    d_ = nd;
}

// Raw values replace the pixels, with no blending.
void ImageContext::fill(uint32_t color) {
    for (uint32_t& p : canvas_.pixels) p = color;
}

void ImageContext::draw_bitmap(const Image& image, double x, double y, double w, double h) {
    draw(image, x, y, w, h, true);
}

void ImageContext::draw_image(const Image& image, double x, double y, double w, double h) {
    draw(image, x, y, w, h, false);
}

// Nearest-neighbour sampling: every canvas pixel whose centre maps back into the rectangle
// takes the bitmap pixel under that point.
void ImageContext::draw(const Image& image, double x, double y, double w, double h, bool first_row_far) {
    // Non-positive or NaN sizes fail the negated comparisons, so nothing is drawn.
    if (image.empty() || canvas_.empty() || !(w > 0) || !(h > 0)) return;
    // A singular or non-finite transform has no inverse, so no canvas pixel can be mapped back.
    double det = a_ * d_ - b_ * c_;
    if (det == 0 || !std::isfinite(det)) return;
    // canvas -> user
    double ia = d_ / det, ib = -b_ / det, ic = -c_ / det, id = a_ / det;
    for (int32_t cy = 0; cy < canvas_.height; ++cy) {
        for (int32_t cx = 0; cx < canvas_.width; ++cx) {
            // Samples at the pixel centre after removing the offset; every canvas pixel is
            // visited, so the cost follows the canvas area, not the rectangle's.
            double px = cx + 0.5 - tx_, py = cy + 0.5 - ty_;
            double ux = ia * px + ic * py;
            double uy = ib * px + id * py;
            // Fractions across the rectangle: fx 0.5 on a 4-pixel-wide bitmap reads column 2.
            double fx = (ux - x) / w, fy = (uy - y) / h;
            // Half-open test: the far edges x + w and y + h fall outside, and NaN fails too.
            if (!(fx >= 0 && fx < 1 && fy >= 0 && fy < 1)) continue;
            int32_t sx = static_cast<int32_t>(fx * image.width);
            int32_t sy = static_cast<int32_t>(fy * image.height);
            // Rounding can make fx * width reach width when fx is just below 1; the clamp keeps
            // the index inside.
            if (sx >= image.width) sx = image.width - 1;
            if (sy >= image.height) sy = image.height - 1;
            // For draw_bitmap row 0 goes to the rectangle's y + h edge: sy 0 becomes height - 1.
            if (first_row_far) sy = image.height - 1 - sy;
            // The source pixel replaces the canvas pixel outright, alpha included.
            canvas_.at(cx, cy) = image.at(sx, sy);
        }
    }
}

}  // namespace host

namespace host {

namespace {

// One box blur of odd width `box` along rows (horizontal) or columns, edges extended, over
// premultiplied components.
void box_pass(std::vector<float>& px, int32_t w, int32_t h, int box, bool horizontal) {
    if (box <= 1) return;
    const int half = box / 2;
    const int32_t lines = horizontal ? h : w, length = horizontal ? w : h;
    std::vector<float> line(static_cast<size_t>(length) * 4);
    for (int32_t l = 0; l < lines; ++l) {
        // Clamping repeats the edge pixel for positions outside the line; a line is a row (l, c)
        // or a column (c, l), 4 floats per pixel.
        auto at = [&](int32_t i) -> float* {
            const int32_t c = std::clamp<int32_t>(i, 0, length - 1);
            const size_t index = horizontal ? static_cast<size_t>(l) * w + c : static_cast<size_t>(c) * w + l;
            return &px[index * 4];
        };
        // Primes the running sum with the window centred on position 0.
        double sum[4] = {0, 0, 0, 0};
        for (int i = -half; i <= half; ++i)
            for (int k = 0; k < 4; ++k) sum[k] += at(i)[k];
        for (int32_t i = 0; i < length; ++i) {
            // Results go to a separate buffer because the window ahead still needs the unblurred
            // values.
            for (int k = 0; k < 4; ++k) line[static_cast<size_t>(i) * 4 + k] = static_cast<float>(sum[k] / box);
            // Slides the window one step, dropping i - half and adding i + half + 1, so each step
            // costs the same whatever the box width.
            const float* out = at(i - half);
            const float* in = at(i + half + 1);
            for (int k = 0; k < 4; ++k) sum[k] += in[k] - out[k];
        }
        for (int32_t i = 0; i < length; ++i)
            for (int k = 0; k < 4; ++k) at(i)[k] = line[static_cast<size_t>(i) * 4 + k];
    }
}

}  // namespace

Image image_effects_blur(const Image& image, double radius_pixels, const float tint[4], double saturation) {
    Image out = image;
    if (image.empty()) return out;
    const int32_t w = image.width, h = image.height;
    std::vector<float> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint32_t p = image.pixels[i];
        // Each colour byte (red in bits 0-7, green 8-15, blue 16-23) is scaled by alpha, so
        // transparent pixels add no colour to the average.
        const float a = static_cast<float>(p >> 24) / 255.0f;
        px[i * 4 + 0] = static_cast<float>(p & 0xFF) / 255.0f * a;
        px[i * 4 + 1] = static_cast<float>((p >> 8) & 0xFF) / 255.0f * a;
        px[i * 4 + 2] = static_cast<float>((p >> 16) & 0xFF) / 255.0f * a;
        px[i * 4 + 3] = a;
    }
    if (radius_pixels > 0 && std::isfinite(radius_pixels)) {
        // Three box blurs of this width come close to a Gaussian of the radius.
        double d = std::floor(radius_pixels * 3.0 * std::sqrt(2.0 * 3.14159265358979323846) / 4.0 + 0.5);
        // Caps the box at twice the larger side plus one before the int cast.
        d = std::min(d, 2.0 * std::max(w, h) + 1.0);
        int box = static_cast<int>(d);
        if (box % 2 == 0) ++box;
        for (int pass = 0; pass < 3; ++pass) {
            box_pass(px, w, h, box, true);
            box_pass(px, w, h, box, false);
        }
    }
    // A non-finite saturation falls back to 1, where the matrix is the identity; at 0 every row is
    // the luminance weights, giving grey.
    const double s = std::isfinite(saturation) ? saturation : 1.0;
    // The saturation matrix over luminance weights (red 0.213, green 0.715, blue 0.072).
    const double m[3][3] = {{0.213 + 0.787 * s, 0.715 - 0.715 * s, 0.072 - 0.072 * s},
                            {0.213 - 0.213 * s, 0.715 + 0.285 * s, 0.072 - 0.072 * s},
                            {0.213 - 0.213 * s, 0.715 - 0.715 * s, 0.072 + 0.928 * s}};
    const double ta = std::clamp(static_cast<double>(tint[3]), 0.0, 1.0);
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        const double r = px[i * 4], g = px[i * 4 + 1], b = px[i * 4 + 2], a = px[i * 4 + 3];
        double c[3];
        // Clamping to 0..a keeps each premultiplied component within alpha, which a saturation
        // above 1 could exceed.
        for (int k = 0; k < 3; ++k) c[k] = std::clamp(m[k][0] * r + m[k][1] * g + m[k][2] * b, 0.0, a);
        // The tint over the pixel (premultiplied source over).
        const double oa = ta + a * (1 - ta);
        uint32_t p = 0;
        for (int k = 0; k < 3; ++k) {
            const double premul = std::clamp(static_cast<double>(tint[k]), 0.0, 1.0) * ta + c[k] * (1 - ta);
            // Back to straight alpha for storage; a result with alpha 0 stores colour 0.
            const double straight = oa > 0 ? premul / oa : 0;
            // Component k goes to byte k, the same layout the input was read from.
            p |= static_cast<uint32_t>(std::lround(std::clamp(straight, 0.0, 1.0) * 255.0)) << (8 * k);
        }
        p |= static_cast<uint32_t>(std::lround(std::clamp(oa, 0.0, 1.0) * 255.0)) << 24;
        out.pixels[i] = p;
    }
    return out;
}

}  // namespace host
