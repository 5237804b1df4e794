// Native text controls laid over a view, as headless models: a single-line field or a
// multi-line text view keeps what it would show (text, traits, colours, geometry, font) and
// which control has the keyboard focus. The values of the traits are the phone's own.
#pragma once
#include <cstdint>
#include <string>

#include "host/host_text.h"

namespace host {

class GLView;

enum KeyboardType {
    kKeyboardDefault = 0,
    kKeyboardASCIICapable = 1,
    kKeyboardNumbersAndPunctuation = 2,
    kKeyboardURL = 3,
    kKeyboardNumberPad = 4,
    kKeyboardPhonePad = 5,
    kKeyboardNamePhonePad = 6,
    kKeyboardEmailAddress = 7,
};

enum ReturnKeyType {
    kReturnKeyDefault = 0,
    kReturnKeyGo = 1,
    kReturnKeyGoogle = 2,
    kReturnKeyJoin = 3,
    kReturnKeyNext = 4,
    kReturnKeyRoute = 5,
    kReturnKeySearch = 6,
    kReturnKeySend = 7,
    kReturnKeyYahoo = 8,
    kReturnKeyDone = 9,
    kReturnKeyEmergencyCall = 10,
};

enum Autocapitalization {
    kAutocapitalizationNone = 0,
    kAutocapitalizationWords = 1,
    kAutocapitalizationSentences = 2,
    kAutocapitalizationAllCharacters = 3,
};

class TextInputControl {
public:
    enum Kind { kField = 0, kTextView = 1 };
    explicit TextInputControl(Kind kind) : kind_(kind) {}
    // Leaves its view and gives up the focus.
    ~TextInputControl();
    TextInputControl(const TextInputControl&) = delete;
    TextInputControl& operator=(const TextInputControl&) = delete;
    Kind kind() const { return kind_; }

    std::string text;
    std::string placeholder;  // fields only
    int alignment = kTextAlignLeft;  // a TextAlignment, or another value as given
    int keyboard_type = kKeyboardDefault;
    int return_key_type = kReturnKeyDefault;
    int autocapitalization = kAutocapitalizationSentences;
    bool secure = false;        // fields only
    bool enabled = true;        // a field's enabled or a text view's editable flag
    uint32_t text_color = 0x000000FF;        // 0xRRGGBBAA
    uint32_t background_color = 0xFFFFFFFF;  // 0xRRGGBBAA
    std::string font_name = "system";
    float font_size = 17;

    // Geometry in the parent view's points: the bounds size, the centre and a rotation (radians)
    // about the centre.
    float width = 0, height = 0, center_x = 0, center_y = 0, rotation = 0;
    // Resets the transform to none.
    void reset_transform() { rotation = 0; }
    // The frame without a transform: its size and its centre.
    void set_frame(float x, float y, float w, float h);

    void add_to_view(GLView* view) { superview_ = view; }
    void remove_from_superview();
    GLView* superview() const { return superview_; }

    // Takes the keyboard focus from whichever control has it; false while disabled or when not in
    // a view.
    bool become_first_responder();
    bool resign_first_responder();
    bool is_first_responder() const;

private:
    Kind kind_;
    GLView* superview_ = nullptr;
};

// The control that has the keyboard focus, or null.
TextInputControl* first_responder();

// The application's status-bar orientation (1 portrait, 2 upside down, 3 landscape right, 4
// landscape left).
int status_bar_orientation();
void set_status_bar_orientation(int orientation);
// Whether the status bar is hidden (the game hides it; true at start).
bool status_bar_hidden();
void set_status_bar_hidden(bool hidden);
// The status bar's style (0 default, 2 black opaque).
enum StatusBarStyle { kStatusBarStyleDefault = 0, kStatusBarStyleBlackOpaque = 2 };
int status_bar_style();
void set_status_bar_style(int style);

}  // namespace host
