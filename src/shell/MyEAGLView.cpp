/*
 * The game's drawing view. start runs the launch in a fixed order: the platform layer, the base
 * view, the resolution setting and then the 2D library. A failure in the first or last step stops
 * the launch, and a failed 2D library also uninitialises the platform layer. Each touch that no
 * virtual key takes is sent to the engine as three events: one with a pointer to an {x, y} pixel
 * array, one with the bare coordinates, and one with the touch's identity and a packed point.
 * Suspend and resume pause and restart the applet according to two flags.
 */
#include "shell/MyEAGLView.h"

#include <cstdio>

#include "engine/i_appinfo.h"
#include "engine/main.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "host/host_device.h"
#include "host/host_textinput.h"
#include "platform/RZ_kernel.h"
#include "shell/CustomWrapper.h"
#include "shell/grp_renderers.h"

namespace {

// Prints as "[MyEAGLView function:line] text" through the kernel print routine.
void Log(const char* function, int line, const char* text) {
    RZ_knlPrintk("[%s %s:%d] %s\n", "MyEAGLView", function, line, text);
}

// Turns the touch's id pointer into an integer so it can be passed as an event argument.
int64_t Identity(const ViewTouch& t) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(t.id)); }

// The pointer it converts is to a two-element array on the caller's stack, valid only until that
// touch handler returns.
int64_t PointArg(int32_t* point) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(point)); }

}  // namespace

MyEAGLView::MyEAGLView(host::Display* display, float widthPoints, float heightPoints)
    : EAGLView(display, widthPoints, heightPoints) {
    // The game view observes rotations itself as well as through its base.
    rotationObservers_ = 2;
    enableSuspendResumeAtDoubleClick_ = true;
    host::set_status_bar_orientation(3);
    multipleTouch_ = true;
}

int MyEAGLView::iOS_WrapperInit() {
    // The screen in pixels: the screen's bounds in points times the view's scale.
    const host::DeviceProfile& dev = host::device_profile();
    // The version string is read as a number, so "8.1" gives 8.1. Example: on version 8 or later,
    // a screen width of 375 at scale 2 gives 750 pixels; below 8, the layer's bounds are used as
    // they are.
    const bool atLeast8 = std::strtod(dev.system_version.c_str(), nullptr) >= 8.0;
    const float w = atLeast8 ? static_cast<float>(dev.screen_width) * static_cast<float>(scaleFactor_)
                             : layer()->bounds_width;
    const float h = atLeast8 ? static_cast<float>(dev.screen_height) * static_cast<float>(scaleFactor_)
                             : layer()->bounds_height;
    // The records are stored in the member, so the pointers passed to InitializeAppEx refer to
    // storage that lives as long as the view.
    records_ = MakeStartupRecords(static_cast<host::GLView*>(this), static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    char line[160];
    std::snprintf(line, sizeof line, "displayOrientation %u sw %u sh %u fw %u fh %u", records_.graphic.displayOrientation,
                  records_.graphic.sw, records_.graphic.sh, records_.graphic.fw, records_.graphic.fh);
    Log("iOS_WrapperInit", __LINE__, line);
    // start treats a zero result as failure.
    return InitializeAppEx(nullptr, &records_.graphic, &records_.sound, &records_.app);
}

bool MyEAGLView::start(void* window, int argc, char** argv, std::string* error, std::string* warning) {
    // Without the platform layer no manager exists: the launch stops here.
    if (!iOS_WrapperInit()) {
        if (error) *error = "the platform layer could not start";
        return false;
    }
    // The base start runs only after the platform layer is up.
    EAGLView::start(window, argc, argv);
    stateBackGound_ = false;
    // A setting that could not be saved leaves the default in place: the launch goes on.
    if (!InitInfo_Initialize() && warning) {
        char text[96];
        std::snprintf(text, sizeof text, "the resolution setting could not be saved; using %ux%u",
                      OriginalDisplay_Info.nWidth, OriginalDisplay_Info.nHeight);
        *warning = text;
    }
    char line[64];
    std::snprintf(line, sizeof line, "resolution %u x %u", OriginalDisplay_Info.nWidth, OriginalDisplay_Info.nHeight);
    Log("start", __LINE__, line);
    // The resolution handed to the 2D library is the one InitInfo_Initialize left, or the default.
    // Success is judged only by g_pSGLFrameBuffer being set afterwards.
    SGL_grpInitialize(static_cast<int32_t>(OriginalDisplay_Info.nWidth), static_cast<int32_t>(OriginalDisplay_Info.nHeight),
                      static_cast<host::GLView*>(this));
    if (g_pSGLFrameBuffer == nullptr) {
        if (error) *error = "the 2D library could not start on the display";
        // Undoes iOS_WrapperInit, so a failed launch does not leave the platform layer running.
        UninitializeApp();
        return false;
    }
    return true;
}

void MyEAGLView::suspend() {
    // When the flag is off, suspend does nothing at all.
    if (!enableSuspendResumeAtDoubleClick_) return;
    // The colour renderbuffer is the 2D library's; its storage stays with this view's layer.
    pauseClet();
}

void MyEAGLView::resume() {
    // Resume restarts the applet when the flag is on or the view is coming back from the
    // background. The background flag is cleared in either case.
    if (enableSuspendResumeAtDoubleClick_ || stateBackGound_) resumeClet();
    stateBackGound_ = false;
}

void MyEAGLView::destroy() {
    // The virtual keys go first, then the applet, and the platform layer last.
    destroyAllVirtualKeys();
    destroyClet();
    UninitializeApp();
}

// ---- Touches ----

void MyEAGLView::touchesBegan(const std::vector<ViewTouch>& touches, int32_t allTouches) {
    // The total touch count is recorded before any event is sent.
    touchNum_ = allTouches;
    for (const ViewTouch& t : touches) {
        // A touch that a virtual key takes produces no engine events.
        if (keyTouchBegan(t)) continue;
        int32_t point[2] = {pixelX(t.location.x), pixelY(t.location.y)};
        const int32_t x = point[0], y = point[1];
        // The point event receives the array's address; the array is valid only during this call.
        handleCletEventOriginal2Device1(23, PointArg(point), 0);
        handleCletEventOriginal2Device1(0x80000001u, x, y);
        handleCletEventOriginal2Device1(0x80000004u, Identity(t), packedTouchPoint(x, y));
    }
}

void MyEAGLView::touchesMoved(const std::vector<ViewTouch>& touches, int32_t allTouches) {
    for (const ViewTouch& t : touches) keyTouchMoved(t);
    touchNum_ = allTouches;
    // The point-array and coordinate move events are sent only while exactly one finger is down,
    // and they use aligned coordinates. Touch-down and touch-up coordinates are sent without that
    // alignment.
    if (touchNum_ == 1 && !touches.empty()) {
        int32_t point[2] = {pixelX(touches[0].location.x), pixelY(touches[0].location.y)};
        adjustForAlignment(&point[0], &point[1]);
        handleCletEventOriginal2Device1(0x80000002u, point[0], point[1]);
        handleCletEventOriginal2Device1(25, PointArg(point), 0);
    }
    // Every moving touch, however many there are, gets its own identity event with aligned
    // coordinates.
    for (const ViewTouch& t : touches) {
        int32_t x = pixelX(t.location.x), y = pixelY(t.location.y);
        adjustForAlignment(&x, &y);
        handleCletEventOriginal2Device1(0x80000005u, Identity(t), packedTouchPoint(x, y));
    }
}

void MyEAGLView::sendEnded(const ViewTouch& t) {
    // A touch that a virtual key ends is not reported to the engine.
    if (keyTouchEnded(t)) return;
    int32_t point[2] = {pixelX(t.location.x), pixelY(t.location.y)};
    const int32_t x = point[0], y = point[1];
    handleCletEventOriginal2Device1(24, PointArg(point), 0);
    handleCletEventOriginal2Device1(0x80000003u, x, y);
    handleCletEventOriginal2Device1(0x80000006u, Identity(t), packedTouchPoint(x, y));
}

void MyEAGLView::touchesEnded(const std::vector<ViewTouch>& touches, int32_t allTouches) {
    touchNum_ = allTouches;
    for (const ViewTouch& t : touches) sendEnded(t);
}

void MyEAGLView::touchesCancelled(const std::vector<ViewTouch>& touches, int32_t allTouches) {
    // The keys are cancelled first; each touch is then sent through the ended path, so the engine
    // sees a cancel as an end.
    for (const ViewTouch& t : touches) keyTouchCancelled(t);
    touchesEnded(touches, allTouches);
}
