// A view that draws a rounded-rectangle outline of its bounds with its own radius, line width and
// line colour. Nothing in the game makes one.
#pragma once
#include <memory>

#include "host/host_view.h"

class RoundRectCornerView : public host::View {
public:
    // Radius 1, line width 1, a black line.
    explicit RoundRectCornerView(const host::Rect& frame = {}) : host::View(frame) {}
    static std::shared_ptr<RoundRectCornerView> initWithFrame(const host::Rect& frame) {
        return std::make_shared<RoundRectCornerView>(frame);
    }
    // Draws into the current graphics context (nothing without one): the stroke colour and line
    // width of the view, then the rounded rectangle of the bounds.
    void drawRect(const host::Rect& rect);
    // The rectangle with its corners rounded by the radius, filled (with the context's fill
    // colour) and stroked, inside a saved and restored context state.
    static void drawRoundedRect(const host::Rect& rect, float radius, host::GraphicsContext& context);

    float radius = 1.0f;
    float lineWidth = 1.0f;
    host::Color lineColor{0, 0, 0, 1};
};
