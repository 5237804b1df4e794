/*
 * Draws the title's underline in the button's drawing pass, placed from the title label's frame
 * and its font's descender.
 */
#include "account/UIUnderlineButton.h"

#include "host/host_text.h"

void UIUnderlineButton::drawRect(const host::Rect&) {
    host::GraphicsContext* context = host::current_graphics_context();
    if (context == nullptr) return;
    const host::Label& label = *title_label();
    float descender = 0;
    // The name "system" stands for the system font, matching the font descriptions used elsewhere
    // in the module.
    host::TextFont* font = label.font.name == "system" ? host::text_font_system(label.font.size)
                                                       : host::text_font_named(label.font.name.c_str(), label.font.size);
    // If no font is found, the descender stays 0 and the line sits one point below the label's
    // frame. Otherwise the font is released once it has been read.
    if (font != nullptr) {
        descender = host::text_font_descender(font);
        host::text_font_release(font);
    }
    context->set_stroke_color(label.text_color);
    const float y = label.frame.y + label.frame.height + descender + 1;
    context->move_to(host::Point{label.frame.x, y});
    context->add_line_to(host::Point{label.frame.x + label.frame.width, y});
    // Closing a two-point path adds only the segment back along the same line.
    context->close_path();
    context->stroke_path();
}
