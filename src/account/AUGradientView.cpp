/*
 * Builds new gradient layers for the agreement screens; each call makes its own shared layer, so
 * changing one leaves the others alone.
 */
#include "account/AUGradientView.h"

namespace {

// Scales 0-255 channels to host::Color's 0-1 range and makes the colour opaque; 239 becomes about
// 0.937.
host::Color rgb(int r, int g, int b) { return host::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

}  // namespace

std::shared_ptr<host::GradientLayer> AUGradientView::whiteGradient() {
    auto layer = std::make_shared<host::GradientLayer>();
    layer->colors = {rgb(239, 239, 239), rgb(239, 239, 239), rgb(253, 253, 253)};
    layer->locations = {0.0f, 0.2f, 1.0f};
    return layer;
}

std::shared_ptr<host::GradientLayer> AUGradientView::blackGradient() {
    auto layer = std::make_shared<host::GradientLayer>();
    layer->colors = {rgb(120, 135, 150), rgb(57, 79, 96)};
    layer->locations = {0.0f, 1.0f};
    return layer;
}
