/*
 * Gives the developer screens their shared parts: a screen-sized background whose tap ends editing
 * in every field the subclass lists, and factories for number fields, labels and system buttons.
 * Helpers parse typed ids, read row names from the game text table and build picker row labels.
 */
#include "shell/DeveloperViewController.h"

#include <cctype>
#include <cstdint>

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"

void DeveloperViewController::backgroundTap(host::Control*) {
    for (host::TextField* field : textFields())
        if (field != nullptr) field->resign_first_responder();
}

std::shared_ptr<host::Control> DeveloperViewController::makeBackground() {
    auto background = std::make_shared<host::Control>(host::screen_bounds());
    // Captures this, so each tap reaches the controller's current textFields list.
    background->add_target(host::kControlEventTouchDown, [this](host::Control* sender) { backgroundTap(sender); });
    return background;
}

std::shared_ptr<host::TextField> DeveloperViewController::addField(host::View& on, host::Rect frame) {
    auto field = std::make_shared<host::TextField>(frame);
    field->keyboard_type = 2;  // numbers and punctuation
    on.add_subview(field);
    return field;
}

std::shared_ptr<host::Label> DeveloperViewController::addLabel(host::View& on, host::Rect frame) {
    auto label = std::make_shared<host::Label>(frame);
    on.add_subview(label);
    return label;
}

std::shared_ptr<host::Button> DeveloperViewController::addButton(host::View& on, host::Rect frame,
                                                                const std::string& title,
                                                                std::function<void()> action) {
    auto button = std::make_shared<host::Button>(frame, host::kButtonTypeSystem);
    button->set_title(title, host::kControlStateNormal);
    // The action is copied into the closure and runs on touch up inside.
    button->add_target(host::kControlEventTouchUpInside, [action](host::Control*) { action(); });
    on.add_subview(button);
    return button;
}

int32_t DeveloperScreen_Number(const std::string& text) {
    // Reads like atoi but clamps: "  -42x" gives -42, text with no digits gives 0, and
    // "99999999999" is held at 2147483648 in the loop and then cut to 2147483647; negated, it is
    // -2147483648, which fits.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX) value = int64_t{INT32_MAX} + 1;  // held past the largest, then cut below
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return static_cast<int32_t>(value);
}

std::string DeveloperScreen_RowName(int32_t table, int32_t row, int32_t offset) {
    // Asks for a row at least offset + 2 bytes long so the 16-bit text id at offset can be read; a
    // missing row or a missing text gives "".
    const uint8_t* record = EXCELDATA_GetRowSized(table, row, offset + 2);
    if (record == nullptr) return "";
    const char* text = MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(record + offset)));
    return text != nullptr ? text : "";
}

std::string DeveloperScreen_Format(int64_t number) { return std::to_string(number); }

std::shared_ptr<host::View> DeveloperScreen_RowLabel(host::PickerView* picker, int component, const std::string& title,
                                                     const std::shared_ptr<host::View>& reusing) {
    std::shared_ptr<host::Label> label = std::dynamic_pointer_cast<host::Label>(reusing);
    // A reused view that is a label keeps its look; only a new label is sized to the row, 6
    // narrower, and styled.
    if (!label) {
        const host::Rect size = picker->row_size_for_component(component);
        label = std::make_shared<host::Label>(host::Rect{0, 0, size.width - 6, size.height});
        label->background_color.reset();
        label->font = host::FontDescription{"boldSystem", 14};
        label->text_alignment = 0;
        label->text_color = host::Color{0, 0, 0, 1};
        label->number_of_lines = 0;
    }
    // Set on both paths so that a recycled label shows this row's title.
    label->text = title;
    return label;
}
