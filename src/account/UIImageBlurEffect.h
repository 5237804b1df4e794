// The image addition of the module's interface kit: a blurred, tinted copy of a picture. Nothing
// in the game calls it.
#pragma once
#include <memory>

#include "host/host_view.h"

struct UIImageBlurEffect {
    // The picture blurred with the radius (points; the picture's scale turns it into pixels),
    // tinted white 0.2 at alpha 0.3 and its saturation raised by 1.8. Null for no picture.
    static std::shared_ptr<const host::ViewImage> applyBlurEffectWithValue(const host::ViewImage* image, double radius);
};
