// The display: an SDL2 window with an OpenGL ES 1.1 context where a display exists, or an
// EGL surfaceless OpenGL ES 1.1 context on a pbuffer when headless. One interface, two back ends.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

// What the window hands on: touches in device pixels, logical keys, lifecycle.
class DisplayEvents {
public:
    virtual ~DisplayEvents() = default;
    virtual void on_touch(int event, int x, int y) = 0;   // 23 press, 24 release, 25 move
    virtual void on_key(int event, int code) = 0;         // 2 press, 3 release; logical key code
    virtual void on_quit() = 0;
    // The application's lifecycle as the window gives it (WindowLifecycle).
    virtual void on_resign_active() {}
    virtual void on_enter_background() {}
    virtual void on_become_active() {}
};

// The application's lifecycle from the window's state: the window losing the keyboard focus is
// the application resigning active; minimised it also enters the background; the focus coming
// back, or the window restored from minimised, makes it active again. Each step is told once:
// a focus loss before minimising resigns once, a restore followed by the focus becomes active
// once.
class WindowLifecycle {
public:
    enum Event { kFocusLost, kFocusGained, kMinimized, kRestored };
    void handle(Event event, DisplayEvents& sink);
    bool active() const { return active_; }
    bool background() const { return background_; }

private:
    bool active_ = true;
    bool background_ = false;
};

// The lifecycle event of an SDL window event id (SDL_WINDOWEVENT_FOCUS_LOST...), or -1 for one
// that is not part of the lifecycle.
int display_window_lifecycle_event(int sdl_window_event);

class Display {
public:
    virtual ~Display() = default;
    virtual bool headless() const = 0;
    virtual int width() const = 0;   // device pixels
    virtual int height() const = 0;
    virtual bool make_current() = 0;
    // Shows the frame drawn into the context (swaps the window; nothing when headless).
    virtual void present() = 0;
    // Shows a colour renderbuffer of the current context (width x height pixels) as the frame:
    // a window copies it into the window and swaps, afterwards the drawing context is current
    // again; headless (the default) finishes the frame, which stays in the renderbuffer to be
    // read back.
    virtual bool present_renderbuffer(unsigned renderbuffer, int width, int height);
    // Hands pending window events to the sink.
    virtual void pump_events(DisplayEvents& sink) = 0;
    // Reads the current frame as RGBA rows, top row first.
    bool read_pixels(std::vector<uint8_t>& rgba);
};

// True when a window can be opened (a display server answers); false with the reason in *why
// otherwise.
bool display_available(std::string* why = nullptr);
// Opens the display of the kind asked for, width x height device pixels; null and an error
// text on failure. A window needs a display server named by DISPLAY or WAYLAND_DISPLAY; SDL's
// own log lines go into the engine's log, never to standard error.
std::unique_ptr<Display> display_open(bool headless, int width, int height, const std::string& title,
                                      std::string* error);

// Logical key of an SDL key code, or 0 when the key has no role.
int display_key_code(int sdl_keycode);

}  // namespace host
