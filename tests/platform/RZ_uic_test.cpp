/*
 * Tests the text-input overlays (single-line fields and multi-line text views) reached through the
 * RZ_uic calls. A handle is the address of a record in the g_RZTextInput registry, and properties
 * are set and read by key code. setTextInputDirection lays the overlays out for four orientations
 * and disables them around a real turn. The fixture resets the engine and starts the platform with
 * a 960 x 640 startup record over a 960 x 480 GL view. Make fills records as a creating operation
 * would. The tests cover the registry's life, property codes and widths, character-safe text cuts,
 * error codes, focus, frame mapping, and the 50 ms and 500 ms timers, which are driven by RunFor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "host/host_gl_view.h"
#include "host/host_textinput.h"
#include "platform/RZ_kernel.h"
#include "platform/RZ_uic.h"
#include "shell/startup_records.h"
#include "support/engine_reset.h"
#include "support/platform_start.h"

namespace {

// Handles, and pointer-valued properties such as the frame array, strings and a font-size pointer,
// are passed as this 64-bit address.
uint64_t Address(const void* p) { return reinterpret_cast<uint64_t>(p); }

class TextInput : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        StartupRecords r = MakeStartupRecords(&view_, 960, 640);
        r.graphic.displayOrientation = 0;  // the frame buffer's sides stay as they are when upright
        ASSERT_EQ(testsupport::StartPlatformWith(r), 1);
    }
    void TearDown() override { testsupport::ResetEngine(); }

    // Nothing in the system creates overlays; this fills a record the way a creating operation
    // would and adds it to the registry.
    uint64_t Make(int32_t type, int32_t x = 10, int32_t y = 20, int32_t w = 100, int32_t h = 40, int32_t font = 18) {
        auto* r = new RZ_UicTextInput();
        r->type = type;
        r->textInput = new host::TextInputControl(type == 0 ? host::TextInputControl::kField
                                                            : host::TextInputControl::kTextView);
        r->textInput->add_to_view(&view_);
        r->colorText = 0x000000FF;
        r->colorBack = 0xFFFFFFFF;
        // This is the cap: the property test sets 20000 and reads back 9000.
        r->maxTextLength = 9000;
        r->tempStr = new std::string();
        // Registered only after it is fully filled in. Its address becomes the handle, so any
        // other value, such as an address 8 bytes further, is unknown and gives -9.
        g_RZTextInput->push_back(r);
        uint64_t handle = Address(r);
        // The frame is passed as the address of four int64 values x, y, width and height, in
        // frame-buffer coordinates.
        int64_t frame[4] = {x, y, w, h};
        EXPECT_EQ(RZ_uicSetTextInputProperty(handle, RZ_TEXTINPUT_FONT_SIZE, static_cast<uint64_t>(font)), 0);
        EXPECT_EQ(RZ_uicSetTextInputProperty(handle, RZ_TEXTINPUT_FRAME, Address(frame)), 0);
        return handle;
    }

    // Only for handles still in the registry: the lookup's result is dereferenced directly.
    static host::TextInputControl* Control(uint64_t handle) {
        return findTextInputFromGlobalTextInputArrayByHandle(handle)->textInput;
    }

    // A view of 960 x 480 points over a 480 x 320 frame buffer: scaled 2 across and 1.5 down.
    host::GLView view_{nullptr, 960, 480};
};

// Startup makes an empty registry; UninitializeApp frees it, leaving the pointer null, and no
// control keeps focus.
TEST_F(TextInput, StartUpMakesAnEmptyRegistryAndShutdownDestroysTheOverlays) {
    ASSERT_NE(g_RZTextInput, nullptr);
    EXPECT_TRUE(g_RZTextInput->empty());
    uint64_t a = Make(0);
    Make(1);
    EXPECT_EQ(g_RZTextInput->size(), 2u);
    EXPECT_EQ(RZ_uicSetTextInputProperty(a, RZ_TEXTINPUT_FOCUS, 1), 0);
    EXPECT_EQ(host::first_responder(), Control(a));
    UninitializeApp();
    EXPECT_EQ(g_RZTextInput, nullptr);
    EXPECT_EQ(host::first_responder(), nullptr);
}

// Each key reads back what was set, or its clamped or mapped value. Width is the size of the read
// value: 8 bytes for length, alignment and font size, 4 for colours and flags. The font size
// accepts either the size itself or the address of an int64 holding it.
TEST_F(TextInput, PropertiesReadBackThroughTheirCodes) {
    uint64_t field = Make(0);
    int64_t fontAddress = 22;
    struct Case {
        int32_t key;
        uint64_t value;
        int64_t expected;
        int width;  // bytes written
    } cases[] = {
        {RZ_TEXTINPUT_MAX_LENGTH, 20000, 9000, 8},
        {RZ_TEXTINPUT_MAX_LENGTH, 15, 15, 8},
        {RZ_TEXTINPUT_ALIGNMENT, 2, 2, 8},
        {RZ_TEXTINPUT_ALIGNMENT, 3, 3, 8},
        {RZ_TEXTINPUT_ALIGNMENT, 4, 4, 8},
        {RZ_TEXTINPUT_ALIGNMENT, 0, 3, 8},  // passed on as the control's left
        {RZ_TEXTINPUT_TEXT_COLOR, 0x11223344, 0x11223344, 4},
        {RZ_TEXTINPUT_BACK_COLOR, 0xA0B0C0D0, 0xA0B0C0D0, 4},
        {RZ_TEXTINPUT_KEYBOARD, 0, 0, 4},
        {RZ_TEXTINPUT_KEYBOARD, 1, 1, 4},
        {RZ_TEXTINPUT_KEYBOARD, 2, 2, 4},
        {RZ_TEXTINPUT_KEYBOARD, 3, 3, 4},
        {RZ_TEXTINPUT_KEYBOARD, 9, 0, 4},
        {RZ_TEXTINPUT_RETURN_KEY, 0, 0, 4},
        {RZ_TEXTINPUT_RETURN_KEY, 1, 1, 4},
        {RZ_TEXTINPUT_RETURN_KEY, 2, 2, 4},
        {RZ_TEXTINPUT_RETURN_KEY, 3, 3, 4},
        {RZ_TEXTINPUT_RETURN_KEY, 4, 4, 4},
        {RZ_TEXTINPUT_SECURE, 1, 1, 4},
        {RZ_TEXTINPUT_SECURE, 2, 0, 4},
        {RZ_TEXTINPUT_FONT_SIZE, 18, 18, 8},
        {RZ_TEXTINPUT_FONT_SIZE, Address(&fontAddress), 22, 8},
        {RZ_TEXTINPUT_CAPITALIZATION, 1, 1, 4},
        {RZ_TEXTINPUT_CAPITALIZATION, 0, 0, 4},
        {RZ_TEXTINPUT_KEYBOARD_ALWAYS, 1, 1, 4},
        {RZ_TEXTINPUT_KEYBOARD_ALWAYS, 5, 0, 4},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(RZ_uicSetTextInputProperty(field, c.key, c.value), 0) << c.key;
        unsigned char out[8];
        // The 0xEE fill shows which bytes the read wrote.
        std::memset(out, 0xEE, sizeof out);
        ASSERT_EQ(RZ_uicGetTextInputProperty(field, c.key, out, sizeof out), 0) << c.key;
        int64_t got = 0;
        uint32_t narrow = 0;
        if (c.width == 8) {
            std::memcpy(&got, out, 8);
        } else {
            std::memcpy(&narrow, out, 4);
            got = narrow;
            EXPECT_EQ(out[4], 0xEE) << c.key;  // nothing past the 32-bit value
        }
        EXPECT_EQ(got, c.expected) << "key " << c.key << " value " << c.value;
    }
    // Other alignments and return keys pass to the control as they are; those without a code read
    // back as nothing.
    int64_t code = 77;
    // Centre, 1, reads back as 2, and 0 reads back as 3. For 7, which has no code, the read leaves
    // the destination untouched at 77.
    RZ_uicSetTextInputProperty(field, RZ_TEXTINPUT_ALIGNMENT, 1);  // the control's centre
    RZ_uicGetTextInputProperty(field, RZ_TEXTINPUT_ALIGNMENT, &code, 8);
    EXPECT_EQ(code, 2);
    code = 77;
    RZ_uicSetTextInputProperty(field, RZ_TEXTINPUT_ALIGNMENT, 7);
    EXPECT_EQ(RZ_uicGetTextInputProperty(field, RZ_TEXTINPUT_ALIGNMENT, &code, 8), 0);
    EXPECT_EQ(code, 77);
    RZ_uicSetTextInputProperty(field, RZ_TEXTINPUT_RETURN_KEY, 9);
    EXPECT_EQ(Control(field)->return_key_type, host::kReturnKeyDone);
    RZ_uicSetTextInputProperty(field, RZ_TEXTINPUT_RETURN_KEY, 6);
    EXPECT_EQ(RZ_uicGetTextInputProperty(field, RZ_TEXTINPUT_RETURN_KEY, &code, 8), 0);
    EXPECT_EQ(code, 77);
}

// LENGTH counts characters (5) and BYTES counts bytes (6). A copy is cut only between characters:
// three bytes cannot hold h, both bytes of é and the terminator, so only "h" is copied.
TEST_F(TextInput, TextLengthsAndCutsOnACharacterBoundary) {
    uint64_t field = Make(0);
    uint64_t view = Make(1);
    const char* text = "h\xC3\xA9llo";  // five characters, six bytes
    ASSERT_EQ(RZ_uicSetTextInputProperty(field, RZ_TEXTINPUT_TEXT, Address(text)), 0);
    int64_t n = 0;
    EXPECT_EQ(RZ_uicGetTextInputProperty(field, RZ_TEXTINPUT_LENGTH, &n, 8), 0);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(RZ_uicGetTextInputProperty(field, RZ_TEXTINPUT_BYTES, &n, 8), 0);
    EXPECT_EQ(n, 6);
    char whole[16];
    EXPECT_EQ(RZ_uicGetTextInputProperty(field, RZ_TEXTINPUT_TEXT, whole, sizeof whole), 0);
    EXPECT_STREQ(whole, text);
    char small[3] = {'x', 'x', 'x'};  // room for "h" and half of the next character
    EXPECT_EQ(RZ_uicGetTextInputProperty(field, RZ_TEXTINPUT_TEXT, small, sizeof small), 0);
    EXPECT_STREQ(small, "h");
    // Four bytes hold h, both bytes of é and the terminator.
    char four[4];
    EXPECT_EQ(RZ_uicGetTextInputProperty(field, RZ_TEXTINPUT_TEXT, four, sizeof four), 0);
    EXPECT_STREQ(four, "h\xC3\xA9");

    ASSERT_EQ(RZ_uicSetTextInputProperty(field, RZ_TEXTINPUT_PLACEHOLDER, Address("name")), 0);
    EXPECT_EQ(RZ_uicGetTextInputProperty(field, RZ_TEXTINPUT_PLACEHOLDER, whole, sizeof whole), 0);
    EXPECT_STREQ(whole, "name");
    // Text views have no placeholder and no secure entry.
    EXPECT_EQ(RZ_uicSetTextInputProperty(view, RZ_TEXTINPUT_PLACEHOLDER, Address("name")), -16);
    EXPECT_EQ(RZ_uicGetTextInputProperty(view, RZ_TEXTINPUT_PLACEHOLDER, whole, sizeof whole), -16);
    EXPECT_EQ(RZ_uicSetTextInputProperty(view, RZ_TEXTINPUT_SECURE, 1), -16);
    EXPECT_EQ(RZ_uicGetTextInputProperty(view, RZ_TEXTINPUT_SECURE, &n, 8), -16);
    // A text view keeps the newline.
    EXPECT_EQ(RZ_uicSetTextInputProperty(view, RZ_TEXTINPUT_TEXT, Address("multi\nline")), 0);
    EXPECT_EQ(RZ_uicGetTextInputProperty(view, RZ_TEXTINPUT_TEXT, whole, sizeof whole), 0);
    EXPECT_STREQ(whole, "multi\nline");
}

// -9 means no such record: a zero handle, an address that is not a record, a destroyed handle, or
// a null text pointer. -16 means an unknown key, a read-only key such as LENGTH or BYTES, or a
// capitalization of 2. -18 means too little room to read into.
TEST_F(TextInput, ErrorCodes) {
    uint64_t field = Make(0);
    int64_t out[4];
    char seven[7];
    EXPECT_EQ(RZ_uicGetTextInputProperty(0, RZ_TEXTINPUT_TEXT, out, 8), -9);
    EXPECT_EQ(RZ_uicSetTextInputProperty(field + 8, RZ_TEXTINPUT_TEXT, Address("x")), -9);
    EXPECT_EQ(RZ_uicDestroyTextInput(0), -9);
    for (int32_t key : {5, 6, 18, -1}) {
        EXPECT_EQ(RZ_uicSetTextInputProperty(field, key, 1), -16) << key;
        EXPECT_EQ(RZ_uicGetTextInputProperty(field, key, out, sizeof out), -16) << key;
    }
    EXPECT_EQ(RZ_uicSetTextInputProperty(field, RZ_TEXTINPUT_LENGTH, 1), -16);
    EXPECT_EQ(RZ_uicSetTextInputProperty(field, RZ_TEXTINPUT_BYTES, 1), -16);
    EXPECT_EQ(RZ_uicSetTextInputProperty(field, RZ_TEXTINPUT_CAPITALIZATION, 2), -16);
    EXPECT_EQ(RZ_uicGetTextInputProperty(field, RZ_TEXTINPUT_TEXT_COLOR, seven, sizeof seven), -18);
    EXPECT_EQ(RZ_uicGetTextInputProperty(field, RZ_TEXTINPUT_LENGTH, seven, sizeof seven), -18);
    // A destination smaller than the value is refused for every number, not written past.
    EXPECT_EQ(RZ_uicGetTextInputProperty(field, RZ_TEXTINPUT_FRAME, out, 31), -18);
    EXPECT_EQ(RZ_uicGetTextInputProperty(field, RZ_TEXTINPUT_KEYBOARD_ALWAYS, seven, 3), -18);
    EXPECT_EQ(RZ_uicSetTextInputProperty(field, RZ_TEXTINPUT_TEXT, 0), -9);

    // Destroy succeeds once; after that the handle is unknown to every call.
    EXPECT_EQ(RZ_uicDestroyTextInput(field), 0);
    EXPECT_EQ(RZ_uicDestroyTextInput(field), -9);
    EXPECT_EQ(RZ_uicGetTextInputProperty(field, RZ_TEXTINPUT_TEXT, out, 8), -9);
}

// Focusing b takes focus from a. With KEYBOARD_ALWAYS on, an unfocus leaves b first responder;
// with it off, the unfocus takes effect. Once secure entry is on, a later keyboard change is
// ignored and the number pad set before it stays.
TEST_F(TextInput, FocusAndTheKeyboardThatStaysUp) {
    uint64_t a = Make(0);
    uint64_t b = Make(0);
    uint32_t focused = 9;
    RZ_uicSetTextInputProperty(a, RZ_TEXTINPUT_FOCUS, 1);
    EXPECT_EQ(RZ_uicGetTextInputProperty(a, RZ_TEXTINPUT_FOCUS, &focused, 8), 0);
    EXPECT_EQ(focused, 1u);
    RZ_uicSetTextInputProperty(b, RZ_TEXTINPUT_FOCUS, 1);
    RZ_uicGetTextInputProperty(a, RZ_TEXTINPUT_FOCUS, &focused, 8);
    EXPECT_EQ(focused, 0u);
    RZ_uicSetTextInputProperty(b, RZ_TEXTINPUT_KEYBOARD_ALWAYS, 1);
    RZ_uicSetTextInputProperty(b, RZ_TEXTINPUT_FOCUS, 0);
    EXPECT_TRUE(Control(b)->is_first_responder());
    RZ_uicSetTextInputProperty(b, RZ_TEXTINPUT_KEYBOARD_ALWAYS, 0);
    RZ_uicSetTextInputProperty(b, RZ_TEXTINPUT_FOCUS, 0);
    EXPECT_FALSE(Control(b)->is_first_responder());
    // A secure field keeps its keyboard.
    RZ_uicSetTextInputProperty(a, RZ_TEXTINPUT_KEYBOARD, 3);
    RZ_uicSetTextInputProperty(a, RZ_TEXTINPUT_SECURE, 1);
    RZ_uicSetTextInputProperty(a, RZ_TEXTINPUT_KEYBOARD, 1);
    EXPECT_EQ(Control(a)->keyboard_type, host::kKeyboardNumberPad);
}

// The frame reads back exactly as given. The layout maps a 480 x 320 frame buffer onto a 960 x 480
// view. Upright, the centre (60, 40) becomes (120, 60), the size 100 x 40 becomes 200 x 60, and
// the font 18 x 1.5 becomes 27.
TEST_F(TextInput, FramesMapToTheViewForEachOrientation) {
    uint64_t field = Make(0, 10, 20, 100, 40, 18);
    int64_t frame[4] = {};
    ASSERT_EQ(RZ_uicGetTextInputProperty(field, RZ_TEXTINPUT_FRAME, frame, sizeof frame), 0);
    EXPECT_EQ(frame[0], 10);
    EXPECT_EQ(frame[1], 20);
    EXPECT_EQ(frame[2], 100);
    EXPECT_EQ(frame[3], 40);
    int64_t font = 0;
    RZ_uicGetTextInputProperty(field, RZ_TEXTINPUT_FONT_SIZE, &font, 8);
    EXPECT_EQ(font, 18);
    // The centre (60, 40) in a 480 x 320 frame buffer; turned sideways the frame buffer's sides
    // swap and the view's height scales across.
    struct Case {
        int32_t direction;
        float cx, cy, w, h, font, rotation;
    } cases[] = {
        {0, 120, 60, 200, 60, 27, 0},
        {1, 880, 90, 150, 80, 36, static_cast<float>(M_PI / 2)},
        {2, 840, 420, 200, 60, 27, static_cast<float>(-M_PI)},
        {3, 80, 390, 150, 80, 36, static_cast<float>(-M_PI / 2)},
    };
    // Sideways (direction 1), frame-buffer x scales by 1.5 down and y by 2 across: the centre
    // becomes (960 - 40*2, 60*1.5) = (880, 90), the size 150 x 80 and the font 36. Directions 2
    // and 3 mirror 0 and 1 within the view.
    for (const Case& c : cases) {
        setTextInputDirection(c.direction);
        const host::TextInputControl* t = Control(field);
        EXPECT_FLOAT_EQ(t->center_x, c.cx) << c.direction;
        EXPECT_FLOAT_EQ(t->center_y, c.cy) << c.direction;
        EXPECT_FLOAT_EQ(t->width, c.w) << c.direction;
        EXPECT_FLOAT_EQ(t->height, c.h) << c.direction;
        EXPECT_FLOAT_EQ(t->font_size, c.font) << c.direction;
        EXPECT_FLOAT_EQ(t->rotation, c.rotation) << c.direction;
        EXPECT_EQ(t->font_name, "system");
    }
}

// The first turn blocks input and arms one check 50 ms later. Turns before the check only change
// the view orientation and the layout. At the check the direction is 0 again, so nothing is
// disabled and the block lifts.
TEST_F(TextInput, TurnsWithin50msArmOneCheckAndTurningBackLeavesThemEnabled) {
    uint64_t field = Make(0);
    setTextInputDirection(1);
    EXPECT_TRUE(s_TextInputBlocked);
    testsupport::RunFor(20);
    setTextInputDirection(3);  // still pending: only the view orientation and the layout change
    EXPECT_EQ(g_TextInputOrientationView, 4);
    testsupport::RunFor(29);
    EXPECT_TRUE(s_TextInputBlocked);
    setTextInputDirection(0);  // back to the settled orientation before the check
    testsupport::RunFor(1);    // 50 ms after the first turn
    EXPECT_FALSE(s_TextInputBlocked);
    EXPECT_EQ(g_TextInputOrientation, 1);
    EXPECT_TRUE(Control(field)->enabled);
    testsupport::RunFor(1000);
    EXPECT_TRUE(Control(field)->enabled);
}

// After the 50 ms check confirms a turn, every overlay is disabled and focus dropped, and the
// focused record is kept in the timer message. After 500 ms more, all are enabled, that record
// gets focus back, the status bar follows the orientation, and the block lifts.
TEST_F(TextInput, ARealTurnDisablesForHalfASecondAndGivesTheFocusBack) {
    uint64_t a = Make(0);
    uint64_t b = Make(1);
    RZ_uicSetTextInputProperty(b, RZ_TEXTINPUT_FOCUS, 1);
    setTextInputDirection(1);
    testsupport::RunFor(50);
    EXPECT_EQ(g_TextInputOrientation, 3);
    EXPECT_TRUE(s_TextInputBlocked);
    EXPECT_FALSE(Control(a)->enabled);
    EXPECT_FALSE(Control(b)->enabled);
    EXPECT_EQ(host::first_responder(), nullptr);
    EXPECT_EQ(g_TextInputTimerMessage.record, findTextInputFromGlobalTextInputArrayByHandle(b));
    setTextInputDirection(3);  // while disabled: only the layout follows
    // 499 ms and then 1 ms pin the re-enable to exactly 500 ms after the check.
    testsupport::RunFor(499);
    EXPECT_FALSE(Control(a)->enabled);
    testsupport::RunFor(1);
    EXPECT_TRUE(Control(a)->enabled);
    EXPECT_TRUE(Control(b)->enabled);
    EXPECT_EQ(host::first_responder(), Control(b));
    EXPECT_EQ(host::status_bar_orientation(), 3);
    EXPECT_FALSE(s_TextInputBlocked);
    // Looking a record up by its control finds the same record as looking it up by its handle.
    EXPECT_EQ(findTextInputFromGlobalTextInputArrayByTextUI(Control(a)), findTextInputFromGlobalTextInputArrayByHandle(a));
}

// Destroying the remembered record during the disabled time means no overlay is given focus when
// the 500 ms end.
TEST_F(TextInput, AnOverlayDestroyedWhileDisabledIsNotFocusedAgain) {
    uint64_t a = Make(0);
    RZ_uicSetTextInputProperty(a, RZ_TEXTINPUT_FOCUS, 1);
    setTextInputDirection(3);
    testsupport::RunFor(50);
    ASSERT_NE(g_TextInputTimerMessage.record, nullptr);
    EXPECT_EQ(RZ_uicDestroyTextInput(a), 0);
    testsupport::RunFor(500);
    EXPECT_FALSE(s_TextInputBlocked);
    EXPECT_EQ(host::first_responder(), nullptr);
}

}  // namespace
