/*
 * Opens the engine's display in one of two forms behind the Display interface: a surfaceless EGL
 * pbuffer with an OpenGL ES 1.1 context for headless runs, or an SDL window with an ES 1.1
 * context. display_open picks the form; the window form first readies SDL's video through
 * video_prepare and video_start, which set the driver hint and send SDL's and Wayland's messages
 * to the engine's log, then creates its window and context. A window either swaps directly or,
 * through present_renderbuffer, copies a renderbuffer via a second shared context. pump_events
 * turns SDL events into touches, logical keys and lifecycle steps, the last filtered through
 * WindowLifecycle so each step is reported once.
 */
#include "host/host_display.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include "host/host_gles.h"
#include "host/host_log.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

// True only when the variable exists and is non-empty, so an empty DISPLAY counts as unset.
bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0;
}

// SDL's log lines (its warnings and errors) go into the engine's log.
void sdl_log_to_engine_log(void*, int, SDL_LogPriority, const char* message) {
    std::string line = "SDL: ";
    line.append(message != nullptr ? message : "").append("\n");
    log_write(line.data(), line.size());
}

// The Wayland library's complaints (a missing XDG_RUNTIME_DIR, a server that does not answer) go
// into the engine's log as well.
void wayland_log_to_engine_log(const char* format, va_list args) {
    // Longer messages are cut to fit the 512-byte buffer.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    std::string line = "Wayland: ";
    line.append(text);
    log_write(line.data(), line.size());
}

// The Wayland library, which SDL loads at run time, told to log through the engine's log: it is
// loaded first and kept loaded, so that SDL finds it with its log set. Nothing when it is missing.
void wayland_log_into_engine_log() {
    // The function-local static runs the lambda once per process, so repeated video starts do not
    // reload the library or reinstall the handler; the handle is never closed.
    static const bool done = [] {
        void* wayland = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (wayland == nullptr) return false;
        using SetHandler = void (*)(void (*)(const char*, va_list));
        // When the library lacks this symbol it still counts as done; its messages then keep their
        // default destination.
        auto set_handler = reinterpret_cast<SetHandler>(dlsym(wayland, "wl_log_set_handler_client"));
        if (set_handler != nullptr) set_handler(wayland_log_to_engine_log);
        return true;
    }();
    (void)done;
}

// Readies SDL's video: its log and the Wayland library's into the engine's log, and the video
// driver of the display server named, unless SDL_VIDEODRIVER chooses one. Left to itself, SDL
// tries every driver in turn: the Wayland library, tried where only DISPLAY names a server,
// complains on standard error, and SDL's last resort, the off-screen driver, opens "windows"
// nobody sees. False with the reason when no display server is named.
bool video_prepare(std::string* why) {
    // Installed before SDL starts video, so messages from driver probing already reach the
    // engine's log.
    SDL_LogSetOutputFunction(sdl_log_to_engine_log, nullptr);
    wayland_log_into_engine_log();
    const bool x11 = env_set("DISPLAY"), wayland = env_set("WAYLAND_DISPLAY");
    if (!x11 && !wayland) {
        if (why != nullptr) *why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // A driver is pinned only when exactly one server is named; with both set SDL keeps its own
    // order, and a user's SDL_VIDEODRIVER always wins.
    if (!env_set("SDL_VIDEODRIVER") && x11 != wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "wayland");
    return true;
}

// Starts SDL's video on a display server; false with the reason otherwise.
bool video_start(std::string* why) {
    if (!video_prepare(why)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (why != nullptr) {
            // The reason lists each server variable that is set, with its value, e.g. "no display
            // server answers at DISPLAY=:0 (SDL: ...)".
            why->assign("no display server answers at");
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
                if (env_set(name)) why->append(" ").append(name).append("=").append(std::getenv(name));
            why->append(" (SDL: ").append(SDL_GetError()).append(")");
        }
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // Only when the user chose no driver: a driver other than x11 or wayland means no real server
    // was reached, so video is shut down again and the start fails.
    if (!env_set("SDL_VIDEODRIVER") && driver != nullptr && std::strcmp(driver, "x11") != 0 &&
        std::strcmp(driver, "wayland") != 0) {
        if (why != nullptr) *why = std::string("SDL found no display server, only its '") + driver + "' video driver";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

}  // namespace

bool Display::read_pixels(std::vector<uint8_t>& rgba) {
    int w = width(), h = height();
    // The output is zero-filled first, so a failed read leaves it all zeros.
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    std::vector<uint8_t> raw(rgba.size());
    // Rows are read tightly packed, matching the w * 4 stride used in the copy below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL returns the bottom row first; output row y takes read row h - 1 - y, e.g. with h = 640
    // the top output row is read row 639.
    for (int y = 0; y < h; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * w * 4], &raw[static_cast<size_t>(h - 1 - y) * w * 4],
                    static_cast<size_t>(w) * 4);
    return true;
}

bool Display::present_renderbuffer(unsigned renderbuffer, int width, int height) {
    // Only the arguments are checked and GL finished; the frame stays in the renderbuffer for
    // read_pixels.
    if (renderbuffer == 0 || width < 1 || height < 1) return false;
    glFinish();
    return true;
}

namespace {

class HeadlessDisplay : public Display {
public:
    // The context is unbound before it and the surface are destroyed; nothing happens when open
    // never got a display.
    ~HeadlessDisplay() override {
        if (dpy_ != EGL_NO_DISPLAY) {
            eglMakeCurrent(dpy_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (ctx_ != EGL_NO_CONTEXT) eglDestroyContext(dpy_, ctx_);
            if (surface_ != EGL_NO_SURFACE) eglDestroySurface(dpy_, surface_);
            eglTerminate(dpy_);
        }
    }

    bool open(int w, int h, std::string* error) {
        w_ = w;
        h_ = h;
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // Without the extension entry point dpy_ stays EGL_NO_DISPLAY and open fails on the next
        // line.
        if (getPlatformDisplay)
            dpy_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (dpy_ == EGL_NO_DISPLAY) return fail(error, "no surfaceless EGL display");
        EGLint major, minor;
        if (!eglInitialize(dpy_, &major, &minor)) {
            // Reset so the destructor does not call eglTerminate on a display that failed to
            // initialise.
            dpy_ = EGL_NO_DISPLAY;
            return fail(error, "eglInitialize failed");
        }
        // Failures from here on leave dpy_ set, so the destructor releases whatever was made.
        if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(error, "OpenGL ES is not available");
        // Asks for pbuffer-capable ES 1 configs with at least 8 bits each of red, green and blue;
        // only the first match is taken.
        const EGLint cfgAttrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                   EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
        EGLConfig cfg;
        EGLint n = 0;
        if (!eglChooseConfig(dpy_, cfgAttrs, &cfg, 1, &n) || n < 1) return fail(error, "no pbuffer config");
        // The pbuffer has exactly the requested device pixels, so width() and height() match what
        // read_pixels reads.
        const EGLint surfAttrs[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
        surface_ = eglCreatePbufferSurface(dpy_, cfg, surfAttrs);
        if (surface_ == EGL_NO_SURFACE) return fail(error, "eglCreatePbufferSurface failed");
        // Client version 1 asks for an OpenGL ES 1.x context.
        const EGLint ctxAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
        ctx_ = eglCreateContext(dpy_, cfg, EGL_NO_CONTEXT, ctxAttrs);
        if (ctx_ == EGL_NO_CONTEXT) return fail(error, "no OpenGL ES 1.1 context");
        if (!make_current()) return fail(error, "eglMakeCurrent failed");
        return true;
    }

    bool headless() const override { return true; }
    int width() const override { return w_; }
    int height() const override { return h_; }
    // The pbuffer serves as both draw and read surface.
    bool make_current() override { return eglMakeCurrent(dpy_, surface_, surface_, ctx_) == EGL_TRUE; }
    void present() override { glFinish(); }
    void pump_events(DisplayEvents&) override {}

private:
    bool fail(std::string* error, const char* what) {
        if (error) *error = what;
        return false;
    }
    EGLDisplay dpy_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext ctx_ = EGL_NO_CONTEXT;
    int w_ = 0, h_ = 0;
};

class WindowDisplay : public Display {
public:
    ~WindowDisplay() override {
        // Released in reverse order of creation: both contexts before the window, and SDL's video
        // last, only when this object started it.
        if (presenter_) SDL_GL_DeleteContext(presenter_);
        if (ctx_) SDL_GL_DeleteContext(ctx_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(int w, int h, const std::string& title, std::string* error) {
        w_ = w;
        h_ = h;
        // Failing here leaves video_ false, so the destructor does not quit a subsystem it never
        // started.
        if (!video_start(error)) return false;
        video_ = true;
        // Attributes must be set before the window and context exist; they ask SDL for an ES 1.1
        // context.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!window_) return fail(error);
        ctx_ = SDL_GL_CreateContext(window_);
        if (!ctx_) return fail(error);
        // The open succeeds only when the new context can be made current on the window.
        return make_current();
    }

    bool headless() const override { return false; }
    int width() const override { return w_; }
    int height() const override { return h_; }
    bool make_current() override { return SDL_GL_MakeCurrent(window_, ctx_) == 0; }
    void present() override { SDL_GL_SwapWindow(window_); }

    // The renderbuffer belongs to the drawing context; a second context sharing its objects
    // copies it into a texture and draws that over the window, so the drawing context's state
    // is never touched.
    bool present_renderbuffer(unsigned renderbuffer, int width, int height) override {
        if (renderbuffer == 0 || width < 1 || height < 1) return false;
        // Flushes so the drawing context's commands reach the shared renderbuffer before the
        // presenting context reads it.
        glFlush();
        if (!presenter_) {
            // The new context shares objects with the drawing context, which is current at this
            // point; the attribute is cleared at once so contexts made later do not share.
            SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
            presenter_ = SDL_GL_CreateContext(window_);
            SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
            if (!presenter_) {
                // On each failure the drawing context is made current again before returning, as
                // callers draw on afterwards.
                make_current();
                return false;
            }
        } else if (SDL_GL_MakeCurrent(window_, presenter_) != 0) {
            make_current();
            return false;
        }
        bool ok = copy_to_window(renderbuffer, width, height);
        if (ok) SDL_GL_SwapWindow(window_);
        // Swaps only after a good copy; the result is false when either the copy or restoring the
        // drawing context fails.
        return make_current() && ok;
    }

    void pump_events(DisplayEvents& sink) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                sink.on_quit();
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Only the left button acts as a finger; pressed_ gates the rest, so motion with
                // the button up is dropped and a release is reported only after a reported press.
                if (e.button.button == SDL_BUTTON_LEFT) {
                    pressed_ = true;
                    sink.on_touch(23, e.button.x, e.button.y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && pressed_) {
                    pressed_ = false;
                    sink.on_touch(24, e.button.x, e.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (pressed_) sink.on_touch(25, e.motion.x, e.motion.y);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Key repeats are ignored so each physical press gives one press and one release.
                if (e.key.repeat) break;
                int code = display_key_code(e.key.keysym.sym);
                // Keys without a logical code (0) are dropped.
                if (code != 0) sink.on_key(e.type == SDL_KEYDOWN ? 2 : 3, code);
                break;
            }
            case SDL_WINDOWEVENT: {
                const int event = display_window_lifecycle_event(e.window.event);
                // Window events outside the lifecycle map to -1 and are skipped.
                if (event >= 0) lifecycle_.handle(static_cast<WindowLifecycle::Event>(event), sink);
                break;
            }
            default:
                break;
            }
        }
    }

private:
    bool fail(std::string* error) {
        if (error) *error = SDL_GetError();
        return false;
    }

    // Smallest power of two not below n, e.g. 960 gives 1024 and 640 gives 1024; n of 1 or less
    // gives 1.
    static int pow2(int n) {
        int p = 1;
        while (p < n) p <<= 1;
        return p;
    }

    // Runs in the presenting context.
    bool copy_to_window(unsigned renderbuffer, int width, int height) {
        // The read framebuffer and texture are made on first use and reused every frame.
        if (read_fb_ == 0) glGenFramebuffersOES(1, &read_fb_);
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, read_fb_);
        // The attachment relies on the presenter sharing objects with the drawing context; when
        // the framebuffer is incomplete nothing is drawn and the frame is not swapped.
        glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, renderbuffer);
        if (glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES) {
            glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
            return false;
        }
        // OpenGL ES 1.1 textures need power-of-two sides, so the texture is rounded up and only
        // its lower-left width x height part is filled.
        int tw = pow2(width), th = pow2(height);
        if (texture_ == 0) glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // Storage is reallocated only when the rounded size changes; otherwise the same texture is
        // overwritten.
        if (tw != tex_w_ || th != tex_h_) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, tw, th, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            tex_w_ = tw;
            tex_h_ = th;
        }
        // Copies from the bound read framebuffer's lower-left corner into the texture's lower-left
        // corner.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);

        int dw = 0, dh = 0;
        // The drawable size is in pixels, which can differ from the window's size on high-density
        // screens.
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        glViewport(0, 0, dw, dh);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // A unit-square projection lets the quad below cover the whole viewport whatever its size.
        glOrthof(0, 1, 0, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        // Texture coordinates stop at the filled part: 960 in a 1024 texture gives s = 0.9375, so
        // the frame stretches over the window without the unused margin.
        const GLfloat s = static_cast<GLfloat>(width) / tw, t = static_cast<GLfloat>(height) / th;
        const GLfloat vertices[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        const GLfloat coords[8] = {0, 0, s, 0, 0, t, s, t};
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glTexCoordPointer(2, GL_FLOAT, 0, coords);
        // Four vertices as a strip make two triangles covering the unit square.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        return true;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext ctx_ = nullptr;
    SDL_GLContext presenter_ = nullptr;
    GLuint read_fb_ = 0;
    GLuint texture_ = 0;
    int tex_w_ = 0, tex_h_ = 0;
    int w_ = 0, h_ = 0;
    bool pressed_ = false;
    bool video_ = false;  // SDL's video started
    WindowLifecycle lifecycle_;
};

}  // namespace

// Example: focus lost, minimised, restored, focus gained gives resign, enter background, become
// active; the last focus gain finds active_ already true and reports nothing.
void WindowLifecycle::handle(Event event, DisplayEvents& sink) {
    switch (event) {
    case kFocusLost:
        if (!active_) return;
        active_ = false;
        sink.on_resign_active();
        return;
    case kMinimized:
        if (active_) {
            active_ = false;
            sink.on_resign_active();
        }
        if (!background_) {
            background_ = true;
            sink.on_enter_background();
        }
        return;
    case kRestored:
        // Restoring a window that was not minimised (from maximised) changes nothing.
        if (!background_) return;
        background_ = false;
        break;
    case kFocusGained:
        // Focus gained clears the background whether or not a restore came first, then falls
        // through to becoming active.
        background_ = false;
        break;
    }
    if (active_) return;
    active_ = true;
    sink.on_become_active();
}

// The enum values run from 0 to 3, so -1 is free to mark a non-lifecycle event.
int display_window_lifecycle_event(int sdl_window_event) {
    switch (sdl_window_event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: return WindowLifecycle::kFocusLost;
    case SDL_WINDOWEVENT_FOCUS_GAINED: return WindowLifecycle::kFocusGained;
    case SDL_WINDOWEVENT_MINIMIZED: return WindowLifecycle::kMinimized;
    case SDL_WINDOWEVENT_RESTORED: return WindowLifecycle::kRestored;
    default: return -1;
    }
}

int display_key_code(int sym) {
    switch (sym) {
    case SDLK_UP: return -1;
    case SDLK_DOWN: return -2;
    case SDLK_LEFT: return -3;
    case SDLK_RIGHT: return -4;
    case SDLK_RETURN: case SDLK_SPACE: case SDLK_KP_ENTER: return -5;
    case SDLK_ESCAPE: case SDLK_BACKSPACE: return -16;
    case SDLK_ASTERISK: case SDLK_KP_MULTIPLY: return 42;
    case SDLK_HASH: return 35;
    default: break;
    }
    // Digit keys give their character codes, e.g. SDLK_7 gives 55; keypad 1 to 9 give the same
    // codes as the main row, so keypad 3 gives 49 + 2 = 51.
    if (sym >= SDLK_0 && sym <= SDLK_9) return 48 + (sym - SDLK_0);
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return 49 + (sym - SDLK_KP_1);
    // SDL numbers keypad 0 after keypad 9, so it is checked on its own.
    if (sym == SDLK_KP_0) return 48;
    return 0;
}

bool display_available(std::string* why) {
    // Probes with a full video start, then shuts video down again so nothing stays open after the
    // check.
    if (!video_start(why)) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

std::unique_ptr<Display> display_open(bool headless, int width, int height, const std::string& title,
                                      std::string* error) {
    // Either form is returned only when fully opened; on failure the object is destroyed here and
    // its destructor releases what open had made.
    if (headless) {
        auto d = std::make_unique<HeadlessDisplay>();
        if (!d->open(width, height, error)) return nullptr;
        return d;
    }
    auto d = std::make_unique<WindowDisplay>();
    if (!d->open(width, height, title, error)) return nullptr;
    return d;
}

}  // namespace host
