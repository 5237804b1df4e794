// Text input overlays: native text fields and text views laid over the game's view, kept in one
// registry and addressed by 64-bit handles; their properties are read and changed by number,
// and they are laid out again (and briefly disabled) when the display turns.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/RZ_kernel.h"

namespace host {
class TextInputControl;
}

// (handle, event, parameter); events: 0 editing began, 1 editing ended, 2 text changed, 3 the
// return key was pressed.
typedef void (*RZ_UicTextInputCallback)(uint64_t handle, int32_t event, void* param);

// One overlay.
class RZ_UicTextInput {
public:
    int32_t type = 0;                            // 0 single-line field, 1 multi-line text view
    host::TextInputControl* textInput = nullptr; // owned
    RZ_UicTextInputCallback cb = nullptr;
    void* param = nullptr;
    uint32_t colorText = 0;                      // 0xRRGGBBAA
    uint32_t colorBack = 0;                      // 0xRRGGBBAA
    int32_t x = 0, y = 0, w = 0, h = 0;          // frame in frame-buffer pixels, as last given
    int32_t fontSize = 0;                        // frame-buffer pixels, as last given
    int32_t maxTextLength = 0;                   // characters
    bool keyboadAlwaysShow = false;              // focus is kept when asked to give it up
    std::string* tempStr = nullptr;              // the text before the latest edit; owned
};

// What the rotation timer does next: with kind 1 check the orientation, with 0 enable again.
struct RZ_TextInputTimerMessage {
    RZ_UicTextInput* record;  // the overlay that had focus when the overlays were disabled
    uint32_t kind;
};

// Property keys.
enum {
    RZ_TEXTINPUT_TEXT = 0,
    RZ_TEXTINPUT_LENGTH = 1,
    RZ_TEXTINPUT_BYTES = 2,
    RZ_TEXTINPUT_MAX_LENGTH = 3,
    RZ_TEXTINPUT_ALIGNMENT = 4,
    RZ_TEXTINPUT_FRAME = 7,
    RZ_TEXTINPUT_TEXT_COLOR = 8,
    RZ_TEXTINPUT_BACK_COLOR = 9,
    RZ_TEXTINPUT_KEYBOARD = 10,
    RZ_TEXTINPUT_RETURN_KEY = 11,
    RZ_TEXTINPUT_SECURE = 12,
    RZ_TEXTINPUT_FOCUS = 13,
    RZ_TEXTINPUT_FONT_SIZE = 14,
    RZ_TEXTINPUT_CAPITALIZATION = 15,
    RZ_TEXTINPUT_PLACEHOLDER = 16,
    RZ_TEXTINPUT_KEYBOARD_ALWAYS = 17,
};

// The registry (null outside initializeTextInput .. uninitializeTextInput).
extern std::vector<RZ_UicTextInput*>* g_RZTextInput;
extern RZ_KnlTimer g_TextInputTimer;
extern RZ_TextInputTimerMessage g_TextInputTimerMessage;
// Orientations: 1 portrait, 2 portrait upside down, 3 landscape right, 4 landscape left.
extern int32_t g_TextInputOrientation;      // the settled orientation
extern int32_t g_TextInputOrientationView;  // the view's current orientation
extern bool s_TextInputBlocked;             // a rotation check is pending

// Creates the empty registry and prepares the rotation timer (platform start-up).
void initializeTextInput();
// Destroys every overlay, stops the timer and drops the registry (platform shutdown).
void uninitializeTextInput();
// Removes and frees an overlay; 0, or -9 for a handle not in the registry.
int32_t RZ_uicDestroyTextInput(uint64_t handle);
// Reads property key into dest of destSize bytes; 0, -9 unknown handle or no destination, -16
// key not supported (for this control), -18 destination too small. A text longer than the
// destination is cut on a character boundary and terminated.
int32_t RZ_uicGetTextInputProperty(uint64_t handle, int32_t key, void* dest, uint64_t destSize);
// Changes property key; value is an integer or the address of a text or a record, by key. 0,
// -9 unknown handle or a missing address, -16 key not supported (for this control).
int32_t RZ_uicSetTextInputProperty(uint64_t handle, int32_t key, uint64_t value);
// The display's direction changed (0 portrait, 1 landscape right, 2 upside down, 3 landscape
// left): lays every overlay out again and arms the settling check.
void setTextInputDirection(int32_t direction);

// The record of a handle, or null.
RZ_UicTextInput* findTextInputFromGlobalTextInputArrayByHandle(uint64_t handle);
// The record whose control is the given one, or null.
RZ_UicTextInput* findTextInputFromGlobalTextInputArrayByTextUI(const host::TextInputControl* control);
// An overlay's frame and font size mapped from frame-buffer pixels to the view for the current
// view orientation: centre, size and font size in, mapped values out.
void AdjustTextInputFrameAndFontSize(float* cx, float* cy, float* w, float* h, float* fontSize);
// Lays every overlay out again.
void changeAllTextInputDirectionInGlobalTextInputArray();
// Takes the focus from the overlay that has it (remembered in the timer message) and disables
// every overlay.
void preChangeAllTextInputDirectionInGlobalTextInputArray();
void ChangeAllTextInputTimerCallBack(RZ_KnlTimer* timer, void* param);
