// The framework's view for a game that draws with OpenGL ES, over the host's GL view: touches
// turned into engine events, a table of on-screen virtual keys (image views over the game
// picture, kept as view models), device rotations reported to the renderer, and the delegate of
// the platform's native text inputs. The game's own view (MyEAGLView) derives from it and
// replaces its touch handling.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_gl_view.h"

namespace host {
class TextInputControl;
}

struct ViewPoint {
    float x = 0, y = 0;  // view points
};

struct ViewRect {
    double x = 0, y = 0, width = 0, height = 0;  // view points
    // Edges included: a point on the edge two keys share belongs to both.
    bool contains(ViewPoint p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
};

// One finger of a touch event: its identity, where it is and where it was.
struct ViewTouch {
    const void* id = nullptr;
    ViewPoint location;
    ViewPoint previous;
};

// A virtual key's image view: what it would show over the game picture (not drawn).
struct VirtualKeyImageView {
    ViewRect frame;
    int32_t quarterTurns = 0;  // the transform: 0 none, 1 a quarter turn, 2 a half turn, 3 a quarter turn back
    std::string image;         // the image shown
    bool userInteraction = false;
};

enum { VIRTUAL_KEY_COUNT = 64, VIRTUAL_KEY_AREAS = 8 };

struct tagVIRTUAL_KEY {
    int32_t eventCount = 0;  // touch areas 1 to 8; 0 = free record
    int32_t eventID[VIRTUAL_KEY_AREAS] = {};
    ViewRect eventRect[VIRTUAL_KEY_AREAS];
    std::string image;                          // normal image
    std::string eventImage[VIRTUAL_KEY_AREAS];  // pressed image of each area
    VirtualKeyImageView* imageView = nullptr;   // owned; in the view's subviews
};

class EAGLView : public host::GLView {
public:
    // A view of width x height points on the display; the scale is the screen's (1 on a system
    // older than 4.0); the view observes device rotations.
    EAGLView(host::Display* display, float widthPoints, float heightPoints);
    virtual ~EAGLView();
    EAGLView(const EAGLView&) = delete;
    EAGLView& operator=(const EAGLView&) = delete;

    // Makes the window the framework's main window.
    virtual void start(void* window, int argc, char** argv);

    // ---- Rotation ----
    // The view observes the device's orientation notification from its making to its end, each
    // post handled as deviceOrientationChanged with the device's orientation.
    // The device turned to orientation (1 portrait, 2 upside down, 3 landscape left, 4
    // landscape right, 5 face up, 6 face down): every observer of the view is told.
    void deviceOrientationChanged(int32_t orientation);
    // One delivery of the rotation notification: the first after start only marks the handler
    // as started; later ones record a change and report it to the renderer.
    virtual void didRotate();
    // The orientation the handler last recorded (0 none).
    static int32_t lastOrientation();
    // Forgets the handler's start and orientation, as at process start (tests).
    static void resetRotation();

    // ---- Virtual keys ----
    // Registers a key of count areas (8 kept at most) with its codes, its draw rectangle and area
    // rectangles (x, y, width, height on the 480 x 320 logical screen) and its images: names
    // holds nameLength bytes of zero-terminated names, the normal image first, then one pressed
    // image per area; a name missing within that length is none. The key's index, or -1 when
    // the table is full or the arguments are missing.
    int32_t registerVirtualKey(int32_t count, const int32_t* eventIDs, const int32_t* drawRect,
                               const int32_t* eventRects, const char* imageFileNames, size_t nameLength);
    void destroyVirtualKey(int32_t index);
    void destroyAllVirtualKeys();
    int32_t findFirstFreeVirtualKey() const;
    // key x 256 + area of the first area that holds the point, or -1.
    int32_t hitTestButton(ViewPoint point) const;
    // Shows the area's pressed or normal image and sends the area's key code, pressed (2) or
    // released (3).
    void touchedButton(int32_t key, int32_t area, bool touched);
    void sendMessageToWipiKeyEvent(int32_t keyCode, int32_t event);
    const tagVIRTUAL_KEY& virtualKey(int32_t index) const { return virtualKey_[index]; }
    // The key image views over the game picture, in the order they were added.
    const std::vector<VirtualKeyImageView*>& subviews() const { return subviews_; }
    // b when p is nearer to a than to b (squared distances, whole), else a.
    static ViewPoint findFixed(ViewPoint p, ViewPoint a, ViewPoint b);

    // ---- Touches (the game view replaces these) ----
    // Touches on a virtual key press and release the key; the others go to the GL back end's
    // adapter as device events (0x80000001 to 0x80000006) at whole points times the scale,
    // shifted by the screen alignment.
    virtual void touchesBegan(const std::vector<ViewTouch>& touches, int32_t allTouches);
    virtual void touchesMoved(const std::vector<ViewTouch>& touches, int32_t allTouches);
    virtual void touchesEnded(const std::vector<ViewTouch>& touches, int32_t allTouches);
    virtual void touchesCancelled(const std::vector<ViewTouch>& touches, int32_t allTouches);

    // ---- Text delegation (field or text view) ----
    bool textShouldBeginEditing(host::TextInputControl* control);
    void textDidBeginEditing(host::TextInputControl* control);
    // Keeps the control's text as the previous text; YES for a field of no record, NO for a
    // text view of none.
    bool textShouldChange(host::TextInputControl* control);
    // Text longer than the record's maximum is put back to the previous text, without an event.
    void textDidChange(host::TextInputControl* control);
    void textDidEndEditing(host::TextInputControl* control);
    bool textFieldShouldReturn(host::TextInputControl* control);

    int32_t touchNum() const { return touchNum_; }
    int32_t scaleFactor() const { return scaleFactor_; }
    bool autoTextInputRotateByViewController() const { return autoTextInputRotateByViewController_; }
    void setAutoTextInputRotateByViewController(bool on) { autoTextInputRotateByViewController_ = on; }
    int32_t* gyro() { return gyro_; }
    void setGyro(const int32_t* values);

protected:
    // The virtual-key side of a touch: a touch beginning on a key presses it (true: the touch is
    // the key's); a moving touch releases the key it left and presses the one it reached; an
    // ending touch on a key, or that came from one, releases it (true: the touch was the key's);
    // a cancelled touch on a key releases it.
    bool keyTouchBegan(const ViewTouch& touch);
    void keyTouchMoved(const ViewTouch& touch);
    bool keyTouchEnded(const ViewTouch& touch);
    void keyTouchCancelled(const ViewTouch& touch);
    // Shifts a touch point by the screen alignment of the platform renderer (none with type 6).
    static void adjustForAlignment(int32_t* x, int32_t* y);
    // x in bits 16 to 31, y in bits 0 to 15, each made 0 first when negative.
    static int32_t packedTouchPoint(int32_t x, int32_t y);
    // A view point in device pixels as this class sends it: whole points times the scale,
    // shifted by the screen alignment.
    void devicePoint(ViewPoint p, int32_t* x, int32_t* y) const;

    // Rotation deliveries per notification: one per registration.
    int32_t rotationObservers_ = 1;
    int orientationObserver_ = 0;
    int32_t touchNum_ = 0;
    int32_t scaleFactor_ = 1;

private:
    // A touch that is not on a key: its point event (press or release) and its touch event.
    void sendDeviceTouch(const ViewTouch& touch, uint32_t pointEvent, uint32_t touchEvent);

    int32_t gyro_[3] = {};
    tagVIRTUAL_KEY virtualKey_[VIRTUAL_KEY_COUNT];
    std::vector<VirtualKeyImageView*> subviews_;
    bool autoTextInputRotateByViewController_ = false;
};

// The engine's key entry the virtual keys send to; handleCletEvent_Key unless a test puts a
// recorder in its place (null puts it back).
typedef void (*EAGLView_KeySink)(uint32_t event, int32_t code);
void EAGLView_SetKeySink(EAGLView_KeySink sink);
