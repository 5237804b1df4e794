/*
 * Strokes a rounded outline of the view's bounds in its own line colour and width.
 */
#include "account/RoundRectCornerView.h"

void RoundRectCornerView::drawRect(const host::Rect&) {
    host::GraphicsContext* context = host::current_graphics_context();
    if (context == nullptr) return;
    context->set_stroke_color(host::Color{lineColor.red, lineColor.green, lineColor.blue, lineColor.alpha});
    context->set_line_width(lineWidth);
    drawRoundedRect(host::Rect{0, 0, frame.width, frame.height}, radius, *context);
    context->stroke_path();  // the path was drawn above: nothing is left to stroke
}

// The path starts at the middle of the left edge. Each arc rounds one corner and ends mid-way
// along the next edge, going top-left, top-right, bottom-right, bottom-left, and then closes back
// at the start. Saving and restoring the state keeps the path drawing from changing the caller's
// context.
void RoundRectCornerView::drawRoundedRect(const host::Rect& rect, float radius, host::GraphicsContext& context) {
    const float minX = rect.x, maxX = rect.x + rect.width, midX = rect.x + rect.width / 2;
    const float minY = rect.y, maxY = rect.y + rect.height, midY = rect.y + rect.height / 2;
    context.save_gstate();
    context.move_to(host::Point{minX, midY});
    context.add_arc_to_point(host::Point{minX, minY}, host::Point{midX, minY}, radius);
    context.add_arc_to_point(host::Point{maxX, minY}, host::Point{maxX, midY}, radius);
    context.add_arc_to_point(host::Point{maxX, maxY}, host::Point{midX, maxY}, radius);
    context.add_arc_to_point(host::Point{minX, maxY}, host::Point{minX, midY}, radius);
    context.close_path();
    context.draw_path_fill_stroke();
    context.restore_gstate();
}
