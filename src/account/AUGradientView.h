// The agreement interface's two gradients: new layers running top to bottom.
#pragma once
#include <memory>

#include "host/host_view.h"

struct AUGradientView {
    // Grey 239, 239, 253 (of 255) at 0, 0.2 and 1.
    static std::shared_ptr<host::GradientLayer> whiteGradient();
    // (120, 135, 150) to (57, 79, 96) (of 255) at 0 and 1.
    static std::shared_ptr<host::GradientLayer> blackGradient();
};
