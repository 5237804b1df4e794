// A small RGBA image and a drawing context with an affine transform: what the platform's
// image objects and bitmap image contexts give the platform helpers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// Orientation tags of an image: how its bitmap must be turned to stand upright.
enum ImageOrientation {
    kImageUp = 0,
    kImageDown = 1,
    kImageLeft = 2,
    kImageRight = 3,
    kImageUpMirrored = 4,
    kImageDownMirrored = 5,
    kImageLeftMirrored = 6,
    kImageRightMirrored = 7,
};

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    int32_t orientation = kImageUp;
    std::vector<uint32_t> pixels;  // width x height, row 0 on top; 0xAABBGGRR

    Image() = default;
    // A width x height image filled with one colour (sizes below 0 count as 0).
    Image(int32_t w, int32_t h, uint32_t fill = 0);
    bool empty() const { return width <= 0 || height <= 0; }
    uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t& at(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The image effects' blur: the image blurred with a radius of radius_pixels (a Gaussian of that
// spread, made of three box blurs; 0 or less: no blur, edges extended), its colour saturation
// scaled by saturation (1: unchanged; 0: grey by luminance) and the tint colour (components 0 to
// 1, straight alpha) laid over every pixel. The result keeps the size and orientation.
Image image_effects_blur(const Image& image, double radius_pixels, const float tint[4], double saturation);

// A canvas of a fixed size with a current transform from user space to canvas pixels
// (origin top-left, y down). Operations compose onto the transform the way a graphics
// context's do: each new operation applies to user coordinates before the earlier ones.
class ImageContext {
public:
    // A transparent canvas (sizes below 0 count as 0).
    ImageContext(int32_t width, int32_t height);
    void translate(double tx, double ty);
    void scale(double sx, double sy);
    // Rotates user space by the angle in radians (x towards y for positive angles).
    void rotate(double radians);
    // Fills the whole canvas with a colour, ignoring the transform.
    void fill(uint32_t color);
    // Draws a bitmap into the user-space rectangle the way bitmap contexts draw images:
    // the bitmap's first row lies along the rectangle's edge at y + h.
    void draw_bitmap(const Image& image, double x, double y, double w, double h);
    // Draws an image into the user-space rectangle upright: its first row along the edge at y.
    void draw_image(const Image& image, double x, double y, double w, double h);
    // The canvas as an image (orientation up).
    const Image& image() const { return canvas_; }

private:
    void draw(const Image& image, double x, double y, double w, double h, bool first_row_far);
    Image canvas_;
    // user -> canvas: cx = a*ux + c*uy + tx, cy = b*ux + d*uy + ty
    double a_ = 1, b_ = 0, c_ = 0, d_ = 1, tx_ = 0, ty_ = 0;
};

}  // namespace host
