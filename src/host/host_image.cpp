#include "host/host_image.h"

#include <cmath>

namespace host {

Image::Image(int32_t w, int32_t h, uint32_t fill) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}

ImageContext::ImageContext(int32_t width, int32_t height) : canvas_(width, height, 0) {}

// Each operation M is applied to user coordinates first: new = old * M.
void ImageContext::translate(double tx, double ty) {
    tx_ += a_ * tx + c_ * ty;
    ty_ += b_ * tx + d_ * ty;
}

void ImageContext::scale(double sx, double sy) {
    a_ *= sx;
    b_ *= sx;
    c_ *= sy;
    d_ *= sy;
}

void ImageContext::rotate(double radians) {
    double cs = std::cos(radians), sn = std::sin(radians);
    double na = a_ * cs + c_ * sn, nb = b_ * cs + d_ * sn;
    double nc = -a_ * sn + c_ * cs, nd = -b_ * sn + d_ * cs;
    a_ = na;
    b_ = nb;
    c_ = nc;
    d_ = nd;
}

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
    if (image.empty() || canvas_.empty() || !(w > 0) || !(h > 0)) return;
    double det = a_ * d_ - b_ * c_;
    if (det == 0 || !std::isfinite(det)) return;
    // canvas -> user
    double ia = d_ / det, ib = -b_ / det, ic = -c_ / det, id = a_ / det;
    for (int32_t cy = 0; cy < canvas_.height; ++cy) {
        for (int32_t cx = 0; cx < canvas_.width; ++cx) {
            double px = cx + 0.5 - tx_, py = cy + 0.5 - ty_;
            double ux = ia * px + ic * py;
            double uy = ib * px + id * py;
            double fx = (ux - x) / w, fy = (uy - y) / h;
            if (!(fx >= 0 && fx < 1 && fy >= 0 && fy < 1)) continue;
            int32_t sx = static_cast<int32_t>(fx * image.width);
            int32_t sy = static_cast<int32_t>(fy * image.height);
            if (sx >= image.width) sx = image.width - 1;
            if (sy >= image.height) sy = image.height - 1;
            if (first_row_far) sy = image.height - 1 - sy;
            canvas_.at(cx, cy) = image.at(sx, sy);
        }
    }
}

}  // namespace host
