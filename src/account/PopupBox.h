// The layout the server pop-ups share (maintenance, update and block): the screen dimmed, a white
// box centred on it with the title on top, the message below it, an optional line of its own
// above the button (the maintenance countdown) and the one button centred at the bottom.
#pragma once
#include <memory>

#include "host/host_view.h"

struct PopupBoxMetrics {
    float width, height;  // the box
    float margin;         // around the texts
    float title_height;
    float line_height;    // the line above the button; 0: the box has none
    float title_size, message_size, line_size, button_size;
    float button_width, button_height;
};

struct PopupBox {
    std::shared_ptr<host::View> root;  // the dimmed screen
    std::shared_ptr<host::View> box;
    std::shared_ptr<host::Label> title;
    std::shared_ptr<host::TextView> message;
    std::shared_ptr<host::Label> line;  // null when the metrics have no line
    std::shared_ptr<host::Button> button;
};

// Builds the box over the screen's bounds. With show_line false the line is made hidden and the
// message reaches down to the button.
PopupBox MakePopupBox(const PopupBoxMetrics& metrics, bool show_line);
