/*
 * Keeps the text-input overlays: a list of records, each wrapping a host control, with the
 * record's address as the engine's handle. Property calls translate between the platform's numeric
 * codes and the control's settings. A frame is kept in frame-buffer pixels and converted to view
 * points by LayOut for the current view orientation. An orientation change re-lays every overlay
 * at once and then runs a timer sequence. After 50 ms it checks whether the orientation really
 * changed; if so it takes the focus away and disables all overlays, and 500 ms later re-enables
 * them and gives the focus back. initializeTextInput must run first, or every handle is rejected.
 */
#include "platform/RZ_uic.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "host/host_gl_view.h"
#include "host/host_text.h"
#include "host/host_textinput.h"

// Null before initializeTextInput and after uninitializeTextInput; lookups then fail, so the
// property calls answer RZ_ERR_BAD_PARAM.
std::vector<RZ_UicTextInput*>* g_RZTextInput = nullptr;
RZ_KnlTimer g_TextInputTimer;
// Shared by both timer phases: kind says which phase runs next, and record is the overlay that
// should get the focus back.
RZ_TextInputTimerMessage g_TextInputTimerMessage;
// The orientation the timer last acted on; the overlays are laid out with
// g_TextInputOrientationView instead, which changes at once.
int32_t g_TextInputOrientation = 1;
int32_t g_TextInputOrientationView = 1;
// True while a timer sequence is pending, so further direction changes only re-lay the overlays
// and start no second timer.
bool s_TextInputBlocked = false;

namespace {

const double kPi = 3.14159265358979323846;

// A handle is accepted only while its record is in the list, because lookups compare it against
// the listed addresses.
uint64_t HandleOf(const RZ_UicTextInput* r) { return reinterpret_cast<uint64_t>(r); }

// Number of characters (code points) of UTF-8 text.
int64_t CharacterCount(const std::string& text) {
    int64_t n = 0;
    // Counts every byte that is not a continuation byte: "héllo" has 6 bytes and 5 characters.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// Copies text into dest of size bytes with its terminator, cut before a character that would not
// fit whole.
void CopyText(const std::string& text, void* dest, uint64_t size) {
    if (size == 0) return;
    // With size 3 and "aé" (a, 0xC3, 0xA9), n is 2; text[2] is a continuation byte, so n drops to
    // 1 and dest gets "a" and its terminator.
    size_t n = std::min<uint64_t>(text.size(), size - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(dest, text.data(), n);
    static_cast<char*>(dest)[n] = 0;
}

// The UTF-8 text at an address; invalid text counts as empty.
std::string TextAt(uint64_t address) {
    // The value is an address passed as an integer; text that fails the UTF-8 check is replaced by
    // an empty string.
    const char* text = reinterpret_cast<const char*>(address);
    return host::text_utf8_valid(text) ? std::string(text) : std::string();
}

void Put64(void* dest, int64_t value) { std::memcpy(dest, &value, sizeof value); }
void Put32(void* dest, uint32_t value) { std::memcpy(dest, &value, sizeof value); }

// The view the overlays lie on.
void ViewSize(float* width, float* height) {
    // Without a main view both sizes are 0, which makes every scale in
    // AdjustTextInputFrameAndFontSize 0.
    auto* view = static_cast<host::GLView*>(GetMainView());
    *width = view ? view->layer()->bounds_width : 0;
    *height = view ? view->layer()->bounds_height : 0;
}

// Works from the frame's centre so that rotation turns the control about its middle.
void LayOut(RZ_UicTextInput* r) {
    float cx = r->x + r->w / 2.0f;
    float cy = r->y + r->h / 2.0f;
    float w = static_cast<float>(r->w);
    float h = static_cast<float>(r->h);
    float fontSize = static_cast<float>(r->fontSize);
    AdjustTextInputFrameAndFontSize(&cx, &cy, &w, &h, &fontSize);
    double angle = 0;
    // View orientation 3 turns the control +90 degrees, 2 turns it half a turn, and 4 turns it -90
    // degrees; 1 and any other value leave it upright.
    switch (g_TextInputOrientationView) {
    case 3: angle = kPi / 2; break;
    case 2: angle = -kPi; break;
    case 4: angle = -kPi / 2; break;
    default: break;
    }
    host::TextInputControl* c = r->textInput;
    // The transform is reset before the frame is set, so the size applies to the unrotated
    // control; rotation and centre follow.
    c->reset_transform();
    c->set_frame(0, 0, w, h);
    c->rotation = static_cast<float>(angle);
    c->center_x = cx;
    c->center_y = cy;
    c->font_name = "system";
    c->font_size = fontSize;
}

void SetEnabledAll(bool enabled) {
    if (g_RZTextInput == nullptr) return;
    for (RZ_UicTextInput* r : *g_RZTextInput) r->textInput->enabled = enabled;
}

// The keyboard and return-key types by the platform's codes (the index). The last keyboard type
// (code 4) is the one a secure field asks for: it is reported but cannot be set.
constexpr int kKeyboardTypes[] = {host::kKeyboardDefault, host::kKeyboardURL, host::kKeyboardEmailAddress,
                                  host::kKeyboardNumberPad, host::kKeyboardASCIICapable};
// Set accepts codes 0 to 3 only; code 4 and any other number give the default keyboard.
constexpr int64_t kSettableKeyboardTypes = 4;
constexpr int kReturnKeys[] = {host::kReturnKeyGo, host::kReturnKeyDone, host::kReturnKeyJoin, host::kReturnKeySend,
                               host::kReturnKeyNext};

// Writes the platform's code of a type (its index in the table); nothing for a type without one.
template <size_t N>
void PutCode(void* dest, const int (&table)[N], int type) {
    // When the control's type is not in the table nothing is written, and dest keeps its earlier
    // bytes.
    const auto* it = std::find(std::begin(table), std::end(table), type);
    if (it != std::end(table)) Put32(dest, static_cast<uint32_t>(it - std::begin(table)));
}

// 64-bit and 32-bit results need at least this many bytes of destination.
int32_t NeedRoom(uint64_t destSize, uint64_t need) { return destSize < need ? RZ_ERR_BUFFER_TOO_SMALL : 0; }

}  // namespace

void initializeTextInput() {
    // The timer gets its callback here; later calls only set, unset and re-arm it.
    g_RZTextInput = new std::vector<RZ_UicTextInput*>();
    RZ_knlDefTimer(&g_TextInputTimer, ChangeAllTextInputTimerCallBack);
    g_TextInputTimerMessage = RZ_TextInputTimerMessage{nullptr, 0};
    g_TextInputOrientation = 1;
    g_TextInputOrientationView = 1;
    s_TextInputBlocked = false;
}

void uninitializeTextInput() {
    if (g_RZTextInput == nullptr) return;
    while (!g_RZTextInput->empty()) RZ_uicDestroyTextInput(HandleOf(g_RZTextInput->back()));
    RZ_knlUnsetTimer(&g_TextInputTimer);
    delete g_RZTextInput;
    g_RZTextInput = nullptr;
    g_TextInputTimerMessage = RZ_TextInputTimerMessage{nullptr, 0};
    s_TextInputBlocked = false;
}

RZ_UicTextInput* findTextInputFromGlobalTextInputArrayByHandle(uint64_t handle) {
    if (handle == 0 || g_RZTextInput == nullptr) return nullptr;
    for (RZ_UicTextInput* r : *g_RZTextInput)
        if (HandleOf(r) == handle) return r;
    return nullptr;
}

RZ_UicTextInput* findTextInputFromGlobalTextInputArrayByTextUI(const host::TextInputControl* control) {
    if (control == nullptr || g_RZTextInput == nullptr) return nullptr;
    for (RZ_UicTextInput* r : *g_RZTextInput)
        if (r->textInput == control) return r;
    return nullptr;
}

// The control is taken off its view before deletion, and the record leaves the list before it is
// freed.
int32_t RZ_uicDestroyTextInput(uint64_t handle) {
    RZ_UicTextInput* r = findTextInputFromGlobalTextInputArrayByHandle(handle);
    if (r == nullptr) return RZ_ERR_BAD_PARAM;
    if (r->textInput) {
        r->textInput->remove_from_superview();
        delete r->textInput;
        r->textInput = nullptr;
    }
    r->cb = nullptr;
    delete r->tempStr;
    r->tempStr = nullptr;
    g_RZTextInput->erase(std::find(g_RZTextInput->begin(), g_RZTextInput->end(), r));
    // A pending re-enable must not give the focus to a freed overlay.
    if (g_TextInputTimerMessage.record == r) g_TextInputTimerMessage.record = nullptr;
    delete r;
    return 0;
}

// Results are raw bytes in dest. Most keys ask for 8 bytes even when they write only 4, and
// KEYBOARD_ALWAYS asks for 4.
int32_t RZ_uicGetTextInputProperty(uint64_t handle, int32_t key, void* dest, uint64_t destSize) {
    RZ_UicTextInput* r = findTextInputFromGlobalTextInputArrayByHandle(handle);
    if (r == nullptr || dest == nullptr) return RZ_ERR_BAD_PARAM;
    host::TextInputControl* c = r->textInput;
    const bool field = c->kind() == host::TextInputControl::kField;
    int32_t room = 0;
    switch (key) {
    case RZ_TEXTINPUT_TEXT:
        CopyText(c->text, dest, destSize);
        return 0;
    case RZ_TEXTINPUT_LENGTH:
        if ((room = NeedRoom(destSize, 8))) return room;
        Put64(dest, CharacterCount(c->text));
        return 0;
    case RZ_TEXTINPUT_BYTES:
        if ((room = NeedRoom(destSize, 8))) return room;
        Put64(dest, static_cast<int64_t>(c->text.size()));
        return 0;
    case RZ_TEXTINPUT_MAX_LENGTH:
        if ((room = NeedRoom(destSize, 8))) return room;
        Put64(dest, r->maxTextLength);
        return 0;
    case RZ_TEXTINPUT_ALIGNMENT: {
        if ((room = NeedRoom(destSize, 8))) return room;
        // Alignment codes are 3 left, 2 centre and 4 right; any other alignment writes nothing.
        int64_t code = c->alignment == host::kTextAlignLeft     ? 3
                       : c->alignment == host::kTextAlignCenter ? 2
                       : c->alignment == host::kTextAlignRight  ? 4
                                                                     : -1;
        if (code >= 0) Put64(dest, code);
        return 0;
    }
    case RZ_TEXTINPUT_FRAME: {
        // The frame is four 64-bit values, x, y, width and height, in frame-buffer pixels as
        // stored in the record.
        if ((room = NeedRoom(destSize, 32))) return room;
        int64_t frame[4] = {r->x, r->y, r->w, r->h};
        std::memcpy(dest, frame, sizeof frame);
        return 0;
    }
    case RZ_TEXTINPUT_TEXT_COLOR:
    case RZ_TEXTINPUT_BACK_COLOR:
        if ((room = NeedRoom(destSize, 8))) return room;
        Put32(dest, key == RZ_TEXTINPUT_TEXT_COLOR ? r->colorText : r->colorBack);
        return 0;
    case RZ_TEXTINPUT_KEYBOARD:
        if ((room = NeedRoom(destSize, 8))) return room;
        PutCode(dest, kKeyboardTypes, c->keyboard_type);
        return 0;
    case RZ_TEXTINPUT_RETURN_KEY:
        if ((room = NeedRoom(destSize, 8))) return room;
        PutCode(dest, kReturnKeys, c->return_key_type);
        return 0;
    case RZ_TEXTINPUT_SECURE:
        if (!field) return RZ_ERR_NOT_SUPPORTED;
        if ((room = NeedRoom(destSize, 8))) return room;
        Put32(dest, c->secure ? 1 : 0);
        return 0;
    case RZ_TEXTINPUT_FOCUS:
        if ((room = NeedRoom(destSize, 8))) return room;
        Put32(dest, c->is_first_responder() ? 1 : 0);
        return 0;
    case RZ_TEXTINPUT_FONT_SIZE:
        if ((room = NeedRoom(destSize, 8))) return room;
        Put64(dest, r->fontSize);
        return 0;
    case RZ_TEXTINPUT_CAPITALIZATION:
        if ((room = NeedRoom(destSize, 8))) return room;
        // Code 1 means no capitals and 0 means sentences; any other setting writes nothing.
        if (c->autocapitalization == host::kAutocapitalizationNone) Put32(dest, 1);
        else if (c->autocapitalization == host::kAutocapitalizationSentences) Put32(dest, 0);
        return 0;
    case RZ_TEXTINPUT_PLACEHOLDER:
        if (!field) return RZ_ERR_NOT_SUPPORTED;
        CopyText(c->placeholder, dest, destSize);
        return 0;
    case RZ_TEXTINPUT_KEYBOARD_ALWAYS:
        if ((room = NeedRoom(destSize, 4))) return room;
        Put32(dest, r->keyboadAlwaysShow ? 1 : 0);
        return 0;
    default:
        return RZ_ERR_NOT_SUPPORTED;
    }
}

// Depending on the key, value is either a plain number or the address of the data.
int32_t RZ_uicSetTextInputProperty(uint64_t handle, int32_t key, uint64_t value) {
    RZ_UicTextInput* r = findTextInputFromGlobalTextInputArrayByHandle(handle);
    if (r == nullptr) return RZ_ERR_BAD_PARAM;
    host::TextInputControl* c = r->textInput;
    const bool field = c->kind() == host::TextInputControl::kField;
    const int64_t number = static_cast<int64_t>(value);
    switch (key) {
    case RZ_TEXTINPUT_TEXT:
        if (value == 0) return RZ_ERR_BAD_PARAM;
        c->text = TextAt(value);
        return 0;
    case RZ_TEXTINPUT_MAX_LENGTH:
        // Values above 9000 are stored as 9000; smaller ones, including negatives, are kept as
        // given.
        r->maxTextLength = static_cast<int32_t>(std::min<int64_t>(number, 9000));
        return 0;
    case RZ_TEXTINPUT_ALIGNMENT:
        // Codes 2, 3 and 4 map to centre, left and right; any other number is stored as the
        // control's alignment unchanged.
        c->alignment = number == 2   ? host::kTextAlignCenter
                       : number == 3 ? host::kTextAlignLeft
                       : number == 4 ? host::kTextAlignRight
                                     : static_cast<int>(number);
        return 0;
    case RZ_TEXTINPUT_FRAME: {
        if (value == 0) return RZ_ERR_BAD_PARAM;
        int64_t frame[4];
        // Reads four 64-bit values at the address and keeps them as 32-bit fields, then converts
        // them to view space through LayOut.
        std::memcpy(frame, reinterpret_cast<const void*>(value), sizeof frame);
        r->x = static_cast<int32_t>(frame[0]);
        r->y = static_cast<int32_t>(frame[1]);
        r->w = static_cast<int32_t>(frame[2]);
        r->h = static_cast<int32_t>(frame[3]);
        LayOut(r);
        return 0;
    }
    case RZ_TEXTINPUT_TEXT_COLOR:
        r->colorText = static_cast<uint32_t>(value);
        c->text_color = r->colorText;
        return 0;
    case RZ_TEXTINPUT_BACK_COLOR:
        r->colorBack = static_cast<uint32_t>(value);
        c->background_color = r->colorBack;
        return 0;
    case RZ_TEXTINPUT_KEYBOARD:
        // A secure field answers 0 without changing its keyboard.
        if (field && c->secure) return 0;
        c->keyboard_type = number >= 0 && number < kSettableKeyboardTypes ? kKeyboardTypes[number]
                                                                          : host::kKeyboardDefault;
        return 0;
    case RZ_TEXTINPUT_RETURN_KEY:
        // Numbers outside the table are stored unchanged as the return-key type.
        c->return_key_type = number >= 0 && number < std::ssize(kReturnKeys) ? kReturnKeys[number]
                                                                             : static_cast<int>(number);
        return 0;
    case RZ_TEXTINPUT_SECURE:
        if (!field) return RZ_ERR_NOT_SUPPORTED;
        // Turning it on also asks for keyboard code 4, which a secure field does not take.
        c->secure = number == 1;
        return 0;
    case RZ_TEXTINPUT_FOCUS:
        // Any value other than 1 takes the focus away, except while keyboadAlwaysShow is set.
        if (number == 1) c->become_first_responder();
        else if (!r->keyboadAlwaysShow) c->resign_first_responder();
        return 0;
    case RZ_TEXTINPUT_FONT_SIZE: {
        int64_t size = number;
        // Values up to 254 are the size itself; a larger value is read as the address of a 64-bit
        // size. For example, 18 sets 18.
        if (value > 254) {
            std::memcpy(&size, reinterpret_cast<const void*>(value), sizeof size);
        }
        r->fontSize = static_cast<int32_t>(size);
        LayOut(r);
        return 0;
    }
    case RZ_TEXTINPUT_CAPITALIZATION:
        if (number == 1) c->autocapitalization = host::kAutocapitalizationNone;
        else if (number == 0) c->autocapitalization = host::kAutocapitalizationSentences;
        else return RZ_ERR_NOT_SUPPORTED;
        return 0;
    case RZ_TEXTINPUT_PLACEHOLDER:
        if (!field) return RZ_ERR_NOT_SUPPORTED;
        if (value == 0) return RZ_ERR_BAD_PARAM;
        c->placeholder = TextAt(value);
        return 0;
    case RZ_TEXTINPUT_KEYBOARD_ALWAYS:
        r->keyboadAlwaysShow = number == 1;
        return 0;
    default:
        return RZ_ERR_NOT_SUPPORTED;
    }
}

// Scales frame-buffer coordinates to view points. Width and height swap when the default
// orientation lies across the current one. Example: orientation 1, default 0, a 640x960 frame
// buffer and a 320x480 view give sx = sy = 0.5, so x 100 becomes 50; at orientation 2 it becomes
// (640 - 100) * 0.5 = 270.
void AdjustTextInputFrameAndFontSize(float* cx, float* cy, float* w, float* h, float* fontSize) {
    float W = static_cast<float>(GetFrameBufferWidth());
    float H = static_cast<float>(GetFrameBufferHeight());
    float viewWidth, viewHeight;
    ViewSize(&viewWidth, &viewHeight);
    const int32_t o = g_TextInputOrientationView;
    const int32_t def = GetDefaultDisplayOrientation();
    float sx = 0, sy = 0;
    if (o == 1 || o == 2) {
        if (def == 1 || def == 4) std::swap(W, H);
        if (W > 0 && H > 0) {
            sx = viewWidth / W;
            sy = viewHeight / H;
        }
    } else if (o == 3 || o == 4) {
        if (def == 0 || def == 2) std::swap(W, H);
        if (W > 0 && H > 0) {
            sx = viewHeight / W;
            sy = viewWidth / H;
        }
    }
    *fontSize *= sy;
    const float x = *cx, y = *cy;
    switch (o) {
    case 2: *cx = (W - x) * sx; *cy = (H - y) * sy; break;
    case 4: *cx = y * sy; *cy = (W - x) * sx; break;
    case 3: *cx = (H - y) * sy; *cy = x * sx; break;
    default: *cx = x * sx; *cy = y * sy; break;
    }
    *w *= sx;
    *h *= sy;
}

void changeAllTextInputDirectionInGlobalTextInputArray() {
    if (g_RZTextInput == nullptr) return;
    for (RZ_UicTextInput* r : *g_RZTextInput) {
        int64_t frame[4];
        // Reads each stored frame and writes it back; the frame is unchanged, but LayOut runs
        // again with the new orientation.
        if (RZ_uicGetTextInputProperty(HandleOf(r), RZ_TEXTINPUT_FRAME, frame, sizeof frame) == 0)
            RZ_uicSetTextInputProperty(HandleOf(r), RZ_TEXTINPUT_FRAME, reinterpret_cast<uint64_t>(frame));
    }
}

void preChangeAllTextInputDirectionInGlobalTextInputArray() {
    // Cleared first, so no focus is restored when nothing had it; if several overlays had the
    // focus, the last one in the list wins.
    g_TextInputTimerMessage.record = nullptr;
    if (g_RZTextInput == nullptr) return;
    for (RZ_UicTextInput* r : *g_RZTextInput) {
        if (r->textInput->is_first_responder()) {
            g_TextInputTimerMessage.record = r;
            RZ_uicSetTextInputProperty(HandleOf(r), RZ_TEXTINPUT_FOCUS, 0);
        }
    }
    // Overlays stay disabled until the second timer phase re-enables them.
    SetEnabledAll(false);
}

void setTextInputDirection(int32_t direction) {
    switch (direction) {
    // Direction 0 maps to orientation 1, 1 to 3, 2 to 2 and 3 to 4; any other direction keeps the
    // orientation but still re-lays the overlays.
    case 0: g_TextInputOrientationView = 1; break;
    case 1: g_TextInputOrientationView = 3; break;
    case 2: g_TextInputOrientationView = 2; break;
    case 3: g_TextInputOrientationView = 4; break;
    default: break;
    }
    changeAllTextInputDirectionInGlobalTextInputArray();
    if (s_TextInputBlocked) return;
    // The timer is stopped before it is re-armed, so only one 50 ms check is pending.
    RZ_knlUnsetTimer(&g_TextInputTimer);
    g_TextInputTimerMessage.kind = 1;
    RZ_knlSetTimer(&g_TextInputTimer, 50, &g_TextInputTimerMessage);
    s_TextInputBlocked = true;
}

void ChangeAllTextInputTimerCallBack(RZ_KnlTimer* timer, void* param) {
    // Stopped first because each phase re-arms the timer itself when it needs another run.
    RZ_knlUnsetTimer(timer);
    auto* message = static_cast<RZ_TextInputTimerMessage*>(param);
    if (message->kind == 1) {
        // A direction that ends where it began releases the block without touching the focus.
        if (g_TextInputOrientation != g_TextInputOrientationView) {
            g_TextInputOrientation = g_TextInputOrientationView;
            preChangeAllTextInputDirectionInGlobalTextInputArray();
            message->kind = 0;
            RZ_knlSetTimer(timer, 500, message);
        } else {
            s_TextInputBlocked = false;
        }
        return;
    }
    SetEnabledAll(true);
    // The record is null when no overlay had the focus or it was destroyed meanwhile; the status
    // bar then keeps its orientation.
    if (message->record) {
        host::set_status_bar_orientation(g_TextInputOrientation);
        RZ_uicSetTextInputProperty(HandleOf(message->record), RZ_TEXTINPUT_FOCUS, 1);
    }
    s_TextInputBlocked = false;
}
