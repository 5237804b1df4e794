// The game's view: fills the start-up records and starts the platform layer, the resolution
// setting and the 2D library on itself; turns every touch into engine events; pauses, resumes
// and destroys the applet for the application delegate. MyViewController is the window's root
// view controller (landscape, status bar hidden).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shell/EAGLView.h"
#include "shell/startup_records.h"

class MyEAGLView : public EAGLView {
public:
    // The view as the interface file makes it: suspend and resume pause the applet, multiple
    // touch on; it observes rotations a second time.
    MyEAGLView(host::Display* display, float widthPoints, float heightPoints);

    // Fills the start-up records and starts the platform layer with them; InitializeAppEx's
    // result.
    int iOS_WrapperInit();
    // The start sequence: the platform layer, the main window, the resolution setting and the 2D
    // library. False, with the failing step named in *error, when the platform layer or the 2D
    // library cannot start; a resolution setting that could not be saved only adds a line to
    // *warning.
    bool start(void* window, int argc, char** argv, std::string* error, std::string* warning = nullptr);
    void start(void* window, int argc, char** argv) override { start(window, argc, argv, nullptr, nullptr); }
    void suspend();
    void resume();
    // Virtual keys, the applet, the platform layer.
    void destroy();

    bool _enableSuspendResumeAtDoubleClick() const { return enableSuspendResumeAtDoubleClick_; }
    void set_enableSuspendResumeAtDoubleClick(bool on) { enableSuspendResumeAtDoubleClick_ = on; }
    bool _stateBackGound() const { return stateBackGound_; }
    void set_stateBackGound(bool on) { stateBackGound_ = on; }
    bool multipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool on) { multipleTouch_ = on; }
    // The records the last iOS_WrapperInit filled.
    const StartupRecords& records() const { return records_; }

    void touchesBegan(const std::vector<ViewTouch>& touches, int32_t allTouches) override;
    void touchesMoved(const std::vector<ViewTouch>& touches, int32_t allTouches) override;
    void touchesEnded(const std::vector<ViewTouch>& touches, int32_t allTouches) override;
    void touchesCancelled(const std::vector<ViewTouch>& touches, int32_t allTouches) override;

    // A point in view points as device pixels: times the scale, toward zero.
    int32_t pixelX(float x) const { return static_cast<int32_t>(x * static_cast<float>(scaleFactor_)); }
    int32_t pixelY(float y) const { return static_cast<int32_t>(y * static_cast<float>(scaleFactor_)); }

private:
    void sendEnded(const ViewTouch& touch);

    bool enableSuspendResumeAtDoubleClick_ = true;
    bool stateBackGound_ = false;
    bool multipleTouch_ = false;
    StartupRecords records_{};
};

// The root view controller: landscape only, status bar hidden.
struct MyViewController {
    static bool shouldAutorotate() { return true; }
    static uint32_t supportedInterfaceOrientations() { return 24; }  // landscape left and right
    static bool prefersStatusBarHidden() { return true; }
};
