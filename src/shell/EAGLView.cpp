/*
 * Turns host touches, orientation notifications and native text-input calls into engine events. A
 * touch goes first to the virtual-key table: hitTestButton finds the key and area, and
 * touchedButton swaps the image and sends the key code. Only touches that no key claims are
 * scaled, aligned and sent as device events. Rotation state lives in file-level globals that every
 * view shares, so resetRotation and each delivery affect all views. Each text-input call looks up
 * the control's platform record again and reports begin, end, change and return as events 0, 1, 2
 * and 3.
 */
#include "shell/EAGLView.h"

#include <cstdlib>
#include <cstring>

#include "engine/main.h"
#include "host/host_camera.h"
#include "host/host_device.h"
#include "host/host_notify.h"
#include "host/host_textinput.h"
#include "platform/RZ_kernel.h"
#include "platform/RZ_uic.h"
#include "shell/grp_ogl.h"
#include "shell/grp_renderers.h"

namespace {

// When this is null, virtual-key codes go to handleCletEvent_Key; EAGLView_SetKeySink sets it.
EAGLView_KeySink g_keySink = nullptr;

// The rotation handler's state lives as long as the process.
bool g_rotateStarted = false;
// The last orientation acted on; each new one is compared with it, so repeats are dropped.
// g_deviceOrientation holds the latest posted orientation for didRotate to read.
int32_t g_lastOrientation = 0;
int32_t g_deviceOrientation = 0;

// The system version compares, as a number, not below 4.0.
bool SystemAtLeast4() { return std::strtod(host::device_profile().system_version.c_str(), nullptr) >= 4.0; }

// Characters of a UTF-8 text.
size_t Utf8Length(const std::string& text) {
    // Counts every byte that is not a continuation byte (10xxxxxx), so the two-byte "é" counts as
    // one character.
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void Callback(RZ_UicTextInput* r, int32_t event) {
    // The record's address serves as its 64-bit handle in the callback. A record without a
    // callback gets nothing.
    if (r->cb) r->cb(reinterpret_cast<uint64_t>(r), event, r->param);
}

}  // namespace

void EAGLView_SetKeySink(EAGLView_KeySink sink) { g_keySink = sink; }

EAGLView::EAGLView(host::Display* display, float widthPoints, float heightPoints)
    : host::GLView(display, widthPoints, heightPoints) {
    // strtod reads only the leading number, so "4.2.1" gives 4.2 and "3.1.3" gives 3.1. A version
    // with no leading number reads as 0, which keeps the scale at 1. The screen scale is truncated
    // to a whole number, and anything below 1 is raised to 1.
    scaleFactor_ = SystemAtLeast4() ? static_cast<int32_t>(host::screen_scale()) : 1;
    if (scaleFactor_ < 1) scaleFactor_ = 1;
    // The lambda holds this, so the destructor removes the observer before it tears down the keys.
    orientationObserver_ = host::notification_add_observer(host::kDeviceOrientationDidChangeNotification,
                                                           [this](const std::string&) {
                                                               deviceOrientationChanged(host::device_orientation());
                                                           });
}

EAGLView::~EAGLView() {
    host::notification_remove_observer(orientationObserver_);
    destroyAllVirtualKeys();
}

// argc and argv are not used.
void EAGLView::start(void* window, int, char**) { SetMainWindow(window); }

void EAGLView::setGyro(const int32_t* values) {
    // Copies exactly three values. A null pointer leaves the stored ones unchanged.
    if (values != nullptr) std::memcpy(gyro_, values, sizeof gyro_);
}

// ---- Rotation ----

void EAGLView::deviceOrientationChanged(int32_t orientation) {
    // didRotate reads the orientation from the global, not from an argument. With
    // rotationObservers_ at 2, one post runs didRotate twice. The second run acts only when the
    // first did not, for example when the first only marked the start.
    g_deviceOrientation = orientation;
    for (int32_t i = 0; i < rotationObservers_; ++i) didRotate();
}

void EAGLView::didRotate() {
    // The very first delivery is dropped without looking at the orientation, so the orientation at
    // start-up is never reported.
    if (!g_rotateStarted) {
        g_rotateStarted = true;
        return;
    }
    const int32_t o = g_deviceOrientation;
    if (o == g_lastOrientation) return;
    // Orientations 1 and 2 both pass 16, 3 passes 17 and 4 passes 19. Orientations 5 and 6 are
    // recorded without telling the renderer, so portrait, then face up, then portrait again sends
    // 16 a second time. Any other value changes nothing.
    switch (o) {
    case 1:
    case 2:
        g_lastOrientation = o;
        RZ_grpDeviceRotate(16);
        break;
    case 3:
        g_lastOrientation = o;
        RZ_grpDeviceRotate(17);
        break;
    case 4:
        g_lastOrientation = o;
        RZ_grpDeviceRotate(19);
        break;
    case 5:
    case 6:
        g_lastOrientation = o;
        break;
    default:
        break;
    }
}

int32_t EAGLView::lastOrientation() { return g_lastOrientation; }

void EAGLView::resetRotation() {
    g_rotateStarted = false;
    g_lastOrientation = 0;
    g_deviceOrientation = 0;
}

// ---- Virtual keys ----

namespace {
// A logical rectangle (x, y, w, h) as a view rectangle for the rotate view type.
ViewRect ToView(const int32_t* r, int64_t viewType) {
    // Types 1 and 3 swap width and height for a quarter turn on a view 320 wide and 480 high; type
    // 2 mirrors both axes. For example, (0,0,100,50) becomes (270,0,50,100) under type 1,
    // (220,430,100,50) under type 2 and (0,380,50,100) under type 3.
    const double x = r[0], y = r[1], w = r[2], h = r[3];
    switch (viewType) {
    case 1: return ViewRect{320 - y - h, x, h, w};
    case 2: return ViewRect{320 - x - w, 480 - y - h, w, h};
    case 3: return ViewRect{y, 480 - x - w, h, w};
    default: return ViewRect{x, y, w, h};
    }
}
}  // namespace

int32_t EAGLView::findFirstFreeVirtualKey() const {
    // Returns the lowest index whose eventCount is 0. A record counts as used once eventCount is
    // set.
    for (int32_t i = 0; i < VIRTUAL_KEY_COUNT; ++i)
        if (virtualKey_[i].eventCount == 0) return i;
    return -1;
}

int32_t EAGLView::registerVirtualKey(int32_t count, const int32_t* eventIDs, const int32_t* drawRect,
                                     const int32_t* eventRects, const char* imageFileNames, size_t nameLength) {
    // A full table answers -1: 0 is the first key's index.
    const int32_t index = findFirstFreeVirtualKey();
    // The free index is found before the arguments are checked. A rejected call writes nothing,
    // because the record is filled only after both checks pass.
    if (index < 0) return -1;
    if (count < 1 || eventIDs == nullptr || drawRect == nullptr || eventRects == nullptr) return -1;
    // Areas beyond 8 are dropped along with their codes, rectangles and pressed images.
    if (count > VIRTUAL_KEY_AREAS) count = VIRTUAL_KEY_AREAS;
    tagVIRTUAL_KEY& key = virtualKey_[index];
    // Clears whatever a freed record still held before it is filled.
    key = tagVIRTUAL_KEY{};
    key.eventCount = count;
    // A view type outside 0 to 3 is treated as 0, with no turn.
    const int64_t viewType = (__viewType >= 0 && __viewType <= 3) ? __viewType : 0;
    for (int32_t i = 0; i < count; ++i) {
        key.eventID[i] = eventIDs[i];
        key.eventRect[i] = ToView(eventRects + 4 * i, viewType);
    }
    // The names follow one another, each ending in a zero, within nameLength bytes; one cut by
    // the end of that length or missing is none.
    size_t at = 0;
    // Each call takes the next name and moves past its zero. For example, "a\0b\0" with nameLength
    // 4 and count 2 gives the normal image "a", area 0 "b", and area 1 "" because the bytes are
    // used up.
    auto next_name = [&]() -> std::string {
        if (imageFileNames == nullptr || at >= nameLength) return std::string();
        const void* end = std::memchr(imageFileNames + at, '\0', nameLength - at);
        if (end == nullptr) {
            at = nameLength;
            return std::string();
        }
        const size_t len = static_cast<size_t>(static_cast<const char*>(end) - (imageFileNames + at));
        std::string name(imageFileNames + at, len);
        at += len + 1;
        return name;
    };
    key.image = next_name();
    for (int32_t i = 0; i < count; ++i) key.eventImage[i] = next_name();
    // The view is owned through key.imageView and also listed in subviews_. destroyVirtualKey is
    // where it is deleted.
    auto* view = new VirtualKeyImageView();
    view->frame = ToView(drawRect, viewType);
    view->quarterTurns = static_cast<int32_t>(viewType);
    view->image = key.image;
    view->userInteraction = false;
    key.imageView = view;
    subviews_.push_back(view);
    return index;
}

void EAGLView::destroyVirtualKey(int32_t index) {
    // An out-of-range or free index does nothing, so destroying a key twice has no further effect.
    if (index < 0 || index >= VIRTUAL_KEY_COUNT || virtualKey_[index].eventCount == 0) return;
    tagVIRTUAL_KEY& key = virtualKey_[index];
    // The view leaves subviews_ before it is deleted, so the list never holds a deleted pointer.
    for (auto it = subviews_.begin(); it != subviews_.end(); ++it) {
        if (*it == key.imageView) {
            subviews_.erase(it);
            break;
        }
    }
    delete key.imageView;
    key = tagVIRTUAL_KEY{};
}

void EAGLView::destroyAllVirtualKeys() {
    for (int32_t i = 0; i < VIRTUAL_KEY_COUNT; ++i) destroyVirtualKey(i);
}

int32_t EAGLView::hitTestButton(ViewPoint point) const {
    // Keys and then areas are searched in index order, so where areas overlap, the lowest key and
    // area win. Since a key has at most 8 areas, key×256+area splits back with /256 and %256; for
    // example, key 2 area 3 gives 515.
    for (int32_t k = 0; k < VIRTUAL_KEY_COUNT; ++k) {
        const tagVIRTUAL_KEY& key = virtualKey_[k];
        for (int32_t a = 0; a < key.eventCount; ++a)
            if (key.eventRect[a].contains(point)) return k * 256 + a;
    }
    return -1;
}

void EAGLView::touchedButton(int32_t key, int32_t area, bool touched) {
    // The area check also rejects free records, whose count is 0.
    if (key < 0 || key >= VIRTUAL_KEY_COUNT || area < 0 || area >= virtualKey_[key].eventCount) return;
    tagVIRTUAL_KEY& k = virtualKey_[key];
    if (k.imageView) k.imageView->image = touched ? k.eventImage[area] : k.image;
    sendMessageToWipiKeyEvent(k.eventID[area], touched ? RZ_EVENT_KEY_PRESS : RZ_EVENT_KEY_RELEASE);
}

void EAGLView::sendMessageToWipiKeyEvent(int32_t keyCode, int32_t event) {
    if (g_keySink)
        g_keySink(static_cast<uint32_t>(event), keyCode);
    else
        handleCletEvent_Key(static_cast<uint32_t>(event), keyCode);
}

ViewPoint EAGLView::findFixed(ViewPoint p, ViewPoint a, ViewPoint b) {
    // Squared distances are truncated to whole numbers before comparing, and a tie returns a. For
    // example, with p (0,0), a (3,0) and b (0,4), 9 < 16, so the result is b.
    auto dist = [](ViewPoint u, ViewPoint v) {
        const double dx = u.x - v.x, dy = u.y - v.y;
        return static_cast<int64_t>(dx * dx + dy * dy);
    };
    return dist(p, a) < dist(p, b) ? b : a;
}

// ---- Touches ----

namespace {
// The adapter takes a touch's identity as a 32-bit value.
int32_t TouchIdentity(const ViewTouch& t) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(t.id)); }
}  // namespace

bool EAGLView::keyTouchBegan(const ViewTouch& t) {
    const int32_t hit = hitTestButton(t.location);
    if (hit < 0) return false;
    // Returning true tells touchesBegan to send no device events for this touch.
    touchedButton(hit / 256, hit % 256, true);
    return true;
}

void EAGLView::keyTouchMoved(const ViewTouch& t) {
    const int32_t was = hitTestButton(t.previous), is = hitTestButton(t.location);
    // Staying on the same key area, or off every key, sends nothing.
    if (was == is) return;
    if (was >= 0) touchedButton(was / 256, was % 256, false);
    if (is >= 0) touchedButton(is / 256, is % 256, true);
}

bool EAGLView::keyTouchEnded(const ViewTouch& t) {
    const int32_t is = hitTestButton(t.location), was = hitTestButton(t.previous);
    // The current point is tried first and then the previous one, so a finger that slid off a key
    // on its last move still releases that key. The release is sent with area index 0 of the key.
    const int32_t key = is >= 0 ? is : was;
    if (key < 0) return false;
    touchedButton(key / 256, 0, false);
    return true;
}

void EAGLView::keyTouchCancelled(const ViewTouch& t) {
    const int32_t is = hitTestButton(t.location);
    if (is >= 0) touchedButton(is / 256, 0, false);
}

void EAGLView::adjustForAlignment(int32_t* x, int32_t* y) {
    // Alignment 2 centres the display in the viewport and 3 puts it at the bottom; other values
    // leave the point alone. For example, with a viewport 480 high and a display 320 high,
    // alignment 2 adds 80 to y and alignment 3 adds 160.
    if (__SCREEN_ALIGNMENT == 2) {
        *x += static_cast<int32_t>((__VIEWPORT_WIDTH - DISPLAY_WIDTH) / 2);
        *y += static_cast<int32_t>((__VIEWPORT_HEIGHT - DISPLAY_HEIGHT) / 2);
    } else if (__SCREEN_ALIGNMENT == 3) {
        *y += static_cast<int32_t>(__VIEWPORT_HEIGHT - DISPLAY_HEIGHT);
    }
}

int32_t EAGLView::packedTouchPoint(int32_t x, int32_t y) {
    // Negative coordinates become 0. y keeps only its low 16 bits, and x moves into the high half.
    // For example, (100, 200) packs to 100×65536+200 = 6553800.
    const uint32_t px = static_cast<uint32_t>(x < 0 ? 0 : x), py = static_cast<uint32_t>(y < 0 ? 0 : y);
    return static_cast<int32_t>((px << 16) | (py & 0xFFFFu));
}

// Each coordinate is truncated before scaling, so 10.7 at scale 2 gives 20, not 21.
void EAGLView::devicePoint(ViewPoint p, int32_t* x, int32_t* y) const {
    *x = static_cast<int32_t>(p.x) * scaleFactor_;
    *y = static_cast<int32_t>(p.y) * scaleFactor_;
    adjustForAlignment(x, y);
}

void EAGLView::sendDeviceTouch(const ViewTouch& t, uint32_t pointEvent, uint32_t touchEvent) {
    int32_t x = 0, y = 0;
    devicePoint(t.location, &x, &y);
    // The point event carries x and y. The touch event carries the finger's identity, cut to 32
    // bits, and the packed point.
    handleCletEventOriginal2Device(pointEvent, x, y);
    handleCletEventOriginal2Device(touchEvent, TouchIdentity(t), packedTouchPoint(x, y));
}

void EAGLView::touchesBegan(const std::vector<ViewTouch>& touches, int32_t allTouches) {
    // touchNum_ is updated before any event is sent.
    touchNum_ = allTouches;
    for (const ViewTouch& t : touches) {
        if (keyTouchBegan(t)) continue;
        sendDeviceTouch(t, 0x80000001u, 0x80000004u);
    }
}

void EAGLView::touchesMoved(const std::vector<ViewTouch>& touches, int32_t allTouches) {
    // Key presses and releases for every moving finger come before any device event.
    for (const ViewTouch& t : touches) keyTouchMoved(t);
    touchNum_ = allTouches;
    // The single-point move event goes out only while exactly one finger is down in all. The
    // per-finger move events that follow go out for every moving touch, including those on keys.
    if (touchNum_ == 1 && !touches.empty()) {
        int32_t x = 0, y = 0;
        devicePoint(touches[0].location, &x, &y);
        handleCletEventOriginal2Device(0x80000002u, x, y);
    }
    for (const ViewTouch& t : touches) {
        int32_t x = 0, y = 0;
        devicePoint(t.location, &x, &y);
        handleCletEventOriginal2Device(0x80000005u, TouchIdentity(t), packedTouchPoint(x, y));
    }
}

void EAGLView::touchesEnded(const std::vector<ViewTouch>& touches, int32_t allTouches) {
    touchNum_ = allTouches;
    for (const ViewTouch& t : touches) {
        // A touch that ends on a key, or that came off one, sends no device events.
        if (keyTouchEnded(t)) continue;
        sendDeviceTouch(t, 0x80000003u, 0x80000006u);
    }
}

void EAGLView::touchesCancelled(const std::vector<ViewTouch>& touches, int32_t allTouches) {
    for (const ViewTouch& t : touches) keyTouchCancelled(t);
    // After the key release, the touches go through the ended path, which updates the count and
    // sends the device release events.
    touchesEnded(touches, allTouches);
}

// ---- Text delegation ----

bool EAGLView::textShouldBeginEditing(host::TextInputControl* control) {
    // The status bar turns only for a control that has a platform record, and only when the view
    // controller does not rotate the text input itself.
    if (findTextInputFromGlobalTextInputArrayByTextUI(control) != nullptr && !autoTextInputRotateByViewController_)
        host::set_status_bar_orientation(g_TextInputOrientation);
    return true;
}

void EAGLView::textDidBeginEditing(host::TextInputControl* control) {
    if (RZ_UicTextInput* r = findTextInputFromGlobalTextInputArrayByTextUI(control)) Callback(r, 0);
}

bool EAGLView::textShouldChange(host::TextInputControl* control) {
    RZ_UicTextInput* r = findTextInputFromGlobalTextInputArrayByTextUI(control);
    if (r == nullptr) return control != nullptr && control->kind() == host::TextInputControl::kField;
    // The previous-text string is made on a record's first change and reused after that.
    if (r->tempStr == nullptr) r->tempStr = new std::string();
    *r->tempStr = control->text;
    return true;
}

void EAGLView::textDidChange(host::TextInputControl* control) {
    RZ_UicTextInput* r = findTextInputFromGlobalTextInputArrayByTextUI(control);
    if (r == nullptr) return;
    // Characters are counted, not bytes, and a negative maximum counts as 0. For example, with a
    // maximum of 2 and the text "abc", the control gets back the text saved by textShouldChange,
    // and no change event (2) is sent.
    if (Utf8Length(control->text) > static_cast<size_t>(r->maxTextLength < 0 ? 0 : r->maxTextLength)) {
        control->text = r->tempStr != nullptr ? *r->tempStr : std::string();
        return;
    }
    Callback(r, 2);
}

void EAGLView::textDidEndEditing(host::TextInputControl* control) {
    if (RZ_UicTextInput* r = findTextInputFromGlobalTextInputArrayByTextUI(control)) Callback(r, 1);
}

bool EAGLView::textFieldShouldReturn(host::TextInputControl* control) {
    RZ_UicTextInput* r = findTextInputFromGlobalTextInputArrayByTextUI(control);
    if (r == nullptr) return true;
    Callback(r, 3);
    // The callback may have destroyed the record: look it up again.
    r = findTextInputFromGlobalTextInputArrayByTextUI(control);
    // The keyboard stays up only for a record marked keyboadAlwaysShow; the answer is YES either
    // way.
    if (r != nullptr && !r->keyboadAlwaysShow) control->resign_first_responder();
    return true;
}
