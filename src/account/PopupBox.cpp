/*
 * Builds the view tree of a server pop-up from one set of metrics. A dimmed full-screen root holds
 * a centred white box, and the box holds the title, the message, the optional line and the button.
 * Vertical places are worked out upward from the button, so the message fills whatever height is
 * left.
 */
#include "account/PopupBox.h"

#include "account/AgreementUtil.h"

PopupBox MakePopupBox(const PopupBoxMetrics& l, bool show_line) {
    PopupBox p;
    const AgreementUtil::Rect screen = AgreementUtil::getScreenBounds();
    const float sw = static_cast<float>(screen.width), sh = static_cast<float>(screen.height);
    p.root = std::make_shared<host::View>(host::Rect{0, 0, sw, sh});
    p.root->background_color = host::Color{0, 0, 0, 0.5f};
    // Centres the box on the screen: a 320-point screen and a 280-point box give x = 20.
    p.box = std::make_shared<host::View>(host::Rect{(sw - l.width) / 2, (sh - l.height) / 2, l.width, l.height});
    p.box->background_color = host::Color{1, 1, 1, 1};
    p.box->layer().corner_radius = 8;
    p.title = std::make_shared<host::Label>(host::Rect{l.margin, l.margin, l.width - 2 * l.margin, l.title_height});
    p.title->font = host::FontDescription{"Helvetica-Bold", l.title_size};
    p.title->text_alignment = 1;

    // Worked example: height 200, margin 20 and button height 40 give button_top 140. A line
    // height of 20 then gives line_top 140 - 10 - 20 = 110, and a title height of 30 gives
    // message_top 20 + 30 + 10 = 60.
    const float button_top = l.height - l.margin - l.button_height;
    const float line_top = button_top - l.margin / 2 - l.line_height;
    const float message_top = l.margin + l.title_height + l.margin / 2;
    const bool line_shown = l.line_height > 0 && show_line;
    // With the line shown, the message ends at 100 (40 high). Without it, the message ends at 130
    // (70 high), so it takes the line's room.
    const float message_bottom = line_shown ? line_top - l.margin / 2 : button_top - l.margin / 2;
    p.message = std::make_shared<host::TextView>(
        host::Rect{l.margin, message_top, l.width - 2 * l.margin, message_bottom - message_top});
    p.message->font = host::FontDescription{"system", l.message_size};
    p.message->editable = false;
    // The label exists whenever the metrics have a line, even when hidden, so p.line is null only
    // for line_height 0.
    if (l.line_height > 0) {
        p.line = std::make_shared<host::Label>(host::Rect{l.margin, line_top, l.width - 2 * l.margin, l.line_height});
        p.line->font = host::FontDescription{"Helvetica-Bold", l.line_size};
        p.line->text_alignment = 1;
        p.line->hidden = !show_line;
    }
    p.button = std::make_shared<host::Button>(
        host::Rect{(l.width - l.button_width) / 2, button_top, l.button_width, l.button_height}, host::kButtonTypeSystem);
    p.button->title_label()->font = host::FontDescription{"Helvetica-Bold", l.button_size};

    p.root->add_subview(p.box);
    p.box->add_subview(p.title);
    p.box->add_subview(p.message);
    if (p.line) p.box->add_subview(p.line);
    p.box->add_subview(p.button);
    return p;
}
