/*
 * Renders the system's views and lays them over a frame of the game's GL picture, so that a saved
 * frame shows what the device shows. overlay_system_views first checks that the frame is the whole
 * screen in landscape. It then lays out each visible application window, the application window
 * and, when one is open, the alert, renders each at the frame's scale, and blends each result over
 * the frame in turn with lay_over, so later pictures cover earlier ones. The alert has no view of
 * its own: alert_view builds one from labels and plain views, sized with text_height.
 */
#include "host/host_overlay.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "host/host_alert.h"
#include "host/host_text.h"
#include "host/host_view.h"
#include "host/host_view_controller.h"
#include "host/host_window.h"

namespace host {

namespace {

// The picture (of the screen's size in pixels) laid over the screen, source over.
void lay_over(std::vector<uint8_t>& rgba, int width, int height, const Image& picture) {
    // A picture of another size would index outside the frame, so it is skipped whole.
    if (picture.width != width || picture.height != height) return;
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint32_t p = picture.pixels[i];
        // Alpha is the top byte; colour channel c sits at bits 8c and lands in frame byte c.
        const uint32_t a = p >> 24;
        if (a == 0) continue;
        uint8_t* d = &rgba[i * 4];
        for (int c = 0; c < 3; ++c) {
            const uint32_t s = (p >> (8 * c)) & 0xFF;
            // Rounded source-over blend: s 200, a 128, d 100 gives (25600 + 12700 + 127) / 255 =
            // 150.
            d[c] = static_cast<uint8_t>((s * a + d[c] * (255 - a) + 127) / 255);
        }
        d[3] = 255;
    }
}

std::shared_ptr<Label> label(const std::string& text, float size, Color colour, float x, float y, float w, float h) {
    auto l = std::make_shared<Label>(Rect{x, y, w, h});
    l->text = text;
    l->font.size = size;
    l->text_color = colour;
    l->text_alignment = kTextAlignCenter;
    l->number_of_lines = 0;
    return l;
}

float text_height(const std::string& text, float size, float width) {
    if (text.empty()) return 0;
    TextFont* font = text_font_system(size);
    // Without a font the height falls back to 1.3 times the size, and wrapping is ignored.
    if (font == nullptr) return size * 1.3f;
    const float h = text_measure_wrapped(font, text, width, 1000, kTextWordWrap).height;
    text_font_release(font);
    return std::ceil(h);
}

// The alert as the system draws it: a light rounded box in the middle of the dimmed screen, the
// title in bold above the message, and the buttons in a row below a thin line (more than two, one
// under the other).
std::shared_ptr<View> alert_view(const Alert& alert, float screen_w, float screen_h) {
    auto dim = std::make_shared<View>(Rect{0, 0, screen_w, screen_h});
    dim->background_color = Color{0, 0, 0, 0.4f};
    const float box_w = 270, inner = box_w - 32, button_h = 44;
    const float title_h = text_height(alert.title, 17, inner), message_h = text_height(alert.message, 13, inner);
    const size_t n = alert.buttons.size();
    // One or two buttons share a single row 44 high; three or more stack at 44 each, so three take
    // 132.
    const float buttons_h = n == 0 ? 0 : n <= 2 ? button_h : button_h * static_cast<float>(n);
    const float text_h = 20 + title_h + (title_h > 0 && message_h > 0 ? 4 : 0) + message_h + 20;
    // The box is capped at the screen height less 16. With a title of 21, a message of 32 and two
    // buttons it is 20 + 21 + 4 + 32 + 20 + 44 = 141.
    const float box_h = std::min(text_h + buttons_h, screen_h - 16);
    auto box = std::make_shared<View>(Rect{(screen_w - box_w) / 2, (screen_h - box_h) / 2, box_w, box_h});
    box->background_color = Color{0.96f, 0.96f, 0.96f, 0.98f};
    dim->add_subview(box);
    float y = 20;
    if (title_h > 0) {
        box->add_subview(label(alert.title, 17, Color{0, 0, 0, 1}, 16, y, inner, title_h));
        y += title_h + 4;
    }
    if (message_h > 0)
        box->add_subview(label(alert.message, 13, Color{0, 0, 0, 1}, 16, y, inner, std::max(box_h - buttons_h - y - 8, 0.0f)));
    const Color blue{0.0f, 0.48f, 1.0f, 1};
    for (size_t i = 0; i < n; ++i) {
        const bool row = n <= 2;
        const float bw = row ? box_w / static_cast<float>(n) : box_w;
        const float bx = row ? bw * static_cast<float>(i) : 0;
        // In a row, the buttons share the bottom band at 135 wide each; stacked, button i is full
        // width and sits 44·i lower.
        const float by = box_h - buttons_h + (row ? 0 : button_h * static_cast<float>(i));
        auto line = std::make_shared<View>(Rect{bx, by, bw, 1});
        line->background_color = Color{0.75f, 0.75f, 0.78f, 1};
        box->add_subview(line);
        if (row && i > 0) {
            auto bar = std::make_shared<View>(Rect{bx, by, 1, button_h});
            bar->background_color = line->background_color;
            box->add_subview(bar);
        }
        box->add_subview(label(alert.buttons[i], 17, blue, bx + 4, by + 1, bw - 8, button_h - 1));
    }
    return dim;
}

}  // namespace

void overlay_system_views(std::vector<uint8_t>& rgba, int width, int height, float scale) {
    if (!(scale > 0) || width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return;
    // Only a picture of the whole screen, landscape.
    const Rect screen = screen_bounds();
    const float long_side = std::max(screen.width, screen.height), short_side = std::min(screen.width, screen.height);
    // The long side must give the width and the short side the height: a 320 by 568 screen at
    // scale 2 needs a 1136 by 640 frame.
    if (std::lround(long_side * scale) != width || std::lround(short_side * scale) != height) return;
    // The system lays its views out before it shows them: views placed by constraints alone
    // (the photo grid's pictures) have their frames then.
    for (const std::shared_ptr<Window>& w : application_windows())
        if (!w->hidden) {
            w->layout_if_needed();
            lay_over(rgba, width, height, render_view(*w, scale));
        }
    // The application window is drawn after the listed windows, with no hidden check.
    app_window().layout_if_needed();
    lay_over(rgba, width, height, render_view(app_window(), scale));
    if (const Alert* alert = alert_open()) {
        // The alert is built at the frame's size in points, so its dim covers the whole frame.
        const float sw = static_cast<float>(width) / scale, sh = static_cast<float>(height) / scale;
        lay_over(rgba, width, height, render_view(*alert_view(*alert, sw, sh), scale));
    }
}

}  // namespace host
