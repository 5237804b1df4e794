/*
 * Makes a blurred, tinted copy of a picture at the same point size.
 */
#include "account/UIImageBlurEffect.h"

std::shared_ptr<const host::ViewImage> UIImageBlurEffect::applyBlurEffectWithValue(const host::ViewImage* image,
                                                                                 double radius) {
    if (image == nullptr) return nullptr;
    static constexpr float kTint[4] = {0.2f, 0.2f, 0.2f, 0.3f};
    static constexpr double kSaturation = 1.8;
    auto out = std::make_shared<host::ViewImage>();
    out->path = image->path;
    out->scale = image->scale;
    // The radius is in points, so radius 10 on a scale-2 picture blurs by 20 pixels. Path and
    // scale are copied so the copy measures the same.
    out->bitmap = host::image_effects_blur(image->bitmap, radius * static_cast<double>(image->scale), kTint, kSaturation);
    return out;
}
