// What the developer screens share: the view built in code on a background that takes taps (a tap
// on it takes the keyboard from every text field), no turning with the device, numbers written
// with "%d" and read by the leading-integer rule, and the picker rows drawn as left-aligned bold
// labels.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host_view.h"
#include "host/host_view_controller.h"

class DeveloperViewController : public host::ViewController {
public:
    bool should_autorotate() override { return false; }
    bool should_autorotate_to_interface_orientation(int orientation) override { return false; }
    // Every text field of the screen gives up the keyboard.
    void backgroundTap(host::Control* sender);

protected:
    // The screen's text fields, for backgroundTap.
    virtual std::vector<host::TextField*> textFields() const = 0;
    // The screen's view: a background control of the screen's bounds whose tap is backgroundTap.
    std::shared_ptr<host::Control> makeBackground();
    // Controls placed on the background.
    static std::shared_ptr<host::TextField> addField(host::View& on, host::Rect frame);
    static std::shared_ptr<host::Label> addLabel(host::View& on, host::Rect frame);
    static std::shared_ptr<host::Button> addButton(host::View& on, host::Rect frame, const std::string& title,
                                                   std::function<void()> action);
};

// The number at the start of a text: leading spaces skipped, an optional sign, then decimal
// digits up to the first other character; 0 without digits. Held inside 32 bits.
int32_t DeveloperScreen_Number(const std::string& text);
// The u16 text id at the offset of a table's row, as the current language's text ("" for a row
// outside the table or a missing text).
std::string DeveloperScreen_RowName(int32_t table, int32_t row, int32_t offset);
// A number written with "%d".
std::string DeveloperScreen_Format(int64_t number);
// The picker's row view: the offered view when it is a label, else a new label of the
// component's row size less 6 points, clear, bold system font of 14, left aligned, black, any
// number of lines; its text is the title.
std::shared_ptr<host::View> DeveloperScreen_RowLabel(host::PickerView* picker, int component, const std::string& title,
                                                     const std::shared_ptr<host::View>& reusing);
