// velmar: the host's part of the application: arguments, display, run loop, frame dumps and the
// run script. The game starts through the application delegate's launch and the game view.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/main.h"
#include "host/host_device.h"
#include "host/host_display.h"
#include "host/host_gl_view.h"
#include "host/host_log.h"
#include "host/host_overlay.h"
#include "host/host_camera.h"
#include "host/host_notify.h"
#include "host/host_photos.h"
#include "host/host_paths.h"
#include "host/host_png.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "host/host_text.h"
#include "host/host_view_controller.h"
#include "host/host_sound.h"
#include "purchase/Tindral.h"
#include "shell/MyEAGLView.h"
#include "shell/run_script.h"
#include "shell/velmargl2AppDelegate.h"

#if defined(__SANITIZE_ADDRESS__)
// A sanitized velmar runs with the options the tests run with (Makefile, tests/lsan.supp): the
// leak check does not follow the dynamic TLS of libraries loaded at run time (Mesa's), and what
// the system's GL, audio, bus and font libraries keep until exit is theirs. Options in
// ASAN_OPTIONS and LSAN_OPTIONS still apply over these.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
// The leaks suppressed are not listed at exit: a run prints only its own lines.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return "print_suppressions=0";
}
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libSDL2\n"
           "leak:libEGL_mesa\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libglapi\n"
           "leak:libfontconfig\n";
}
#endif

namespace {

// The GL driver that the display loads is unloaded again when the display closes; the leak check
// at exit could then no longer tell that the blocks it keeps are the driver's, and would blame
// them on no library. A sanitized velmar keeps the driver loaded to the end.
void keep_gl_driver_loaded() {
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr)
                static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    // Opening a loaded object again with RTLD_NODELETE keeps it; the handle stays open on purpose.
    for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace

namespace {

volatile std::sig_atomic_t g_signalled = 0;
void on_signal(int) { g_signalled = 1; }

struct Options {
    std::string home = "home";
    std::string bundle;  // empty: HOME/bundle
    bool headless = false;
    bool force_window = false;
    long frames = 0;  // 0: until closed
    bool virtual_clock = false;
    std::string dump;
    long dump_every = 15;
    std::string script;
    bool verbose = false;
};

// The largest run script read.
constexpr std::streamsize kMaxScriptBytes = 4 << 20;
// The largest frame count and dump interval: a frame number fits a 32-bit int.
constexpr long kMaxFrames = 0x7FFFFFFF;

void usage() {
    std::printf(
        "usage: velmar [options]\n"
        "  --home DIR         the application's home folder (default: ./home)\n"
        "  --bundle DIR       the bundle folder (default: HOME/bundle)\n"
        "  --headless         run without a window (the default when no display exists)\n"
        "  --window           insist on a window\n"
        "  --frames N         stop after N frames, 1 to 2147483647 (default: run until closed)\n"
        "  --virtual-clock    run on a virtual clock that jumps to the next timer\n"
        "  --dump DIR         write frames as PNG files into DIR\n"
        "  --dump-every N     write every Nth frame, 1 to 2147483647 (default 15)\n"
        "  --script FILE      hand in the keys and touches of a run script at their frames\n"
        "  --verbose          copy the engine's log (HOME/Library/Logs/velmar.log) to standard error\n");
}

// A quoted argument or path as it may stand in a message.
std::string shown_arg(const std::string& text) {
    const std::string printable = host::log_printable(text);
    std::string shown;
    shown.reserve(printable.size() + 2);
    shown.append("'").append(printable).append("'");
    return shown;
}

// A plain whole number (decimal digits only) from 1 to kMaxFrames.
bool whole_number(const std::string& text, long* out) {
    if (text.empty()) return false;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > kMaxFrames) return false;
    }
    if (v < 1) return false;
    *out = v;
    return true;
}

// Reads the arguments; false with a message on standard error for one it cannot take.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "velmar: %s needs a value\n", a.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto number = [&](long& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "velmar: %s needs a value\n", a.c_str());
                return false;
            }
            const std::string v = argv[++i];
            if (whole_number(v, &out)) return true;
            std::fprintf(stderr, "velmar: %s takes a whole number from 1 to %ld, not %s\n", a.c_str(), kMaxFrames,
                         shown_arg(v).c_str());
            return false;
        };
        bool ok = true;
        if (a == "--home") ok = value(o.home);
        else if (a == "--bundle") ok = value(o.bundle);
        else if (a == "--headless") o.headless = true;
        else if (a == "--window") o.force_window = true;
        else if (a == "--frames") ok = number(o.frames);
        else if (a == "--virtual-clock") o.virtual_clock = true;
        else if (a == "--dump") ok = value(o.dump);
        else if (a == "--dump-every") ok = number(o.dump_every);
        else if (a == "--script") ok = value(o.script);
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--help" || a == "-h") { usage(); std::exit(0); }
        else {
            std::fprintf(stderr, "velmar: unknown argument %s (velmar --help lists the options)\n", shown_arg(a).c_str());
            ok = false;
        }
        if (!ok) return false;
    }
    if (o.headless && o.force_window) {
        std::fprintf(stderr, "velmar: --headless and --window cannot be used together\n");
        return false;
    }
    return true;
}

// What to do about a bundle folder that holds no bundle.
constexpr const char* kBundleHint =
    "name a built bundle with --bundle (make build makes build/bundle), or play with make run";

// The bundle folder (--bundle, else HOME/bundle) must be a folder the program may read that holds
// a game bundle; false with a message on standard error otherwise. A folder that holds neither the
// game data nor the sound project holds no bundle at all; one that lacks only some of the
// bundle's files is a damaged bundle, which the loading names on its error screen.
bool check_bundle(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (st.type() == std::filesystem::file_type::not_found) {
        std::fprintf(stderr, "velmar: the bundle folder %s does not exist: %s\n", shown_arg(path).c_str(), kBundleHint);
        return false;
    }
    if (ec) {
        std::fprintf(stderr, "velmar: cannot read the bundle folder %s: %s\n", shown_arg(path).c_str(), ec.message().c_str());
        return false;
    }
    if (st.type() != std::filesystem::file_type::directory) {
        std::fprintf(stderr, "velmar: the bundle folder %s is not a folder\n", shown_arg(path).c_str());
        return false;
    }
    if (::access(path.c_str(), R_OK | X_OK) != 0) {
        std::fprintf(stderr, "velmar: cannot read the bundle folder %s: %s\n", shown_arg(path).c_str(), std::strerror(errno));
        return false;
    }
    const auto holds = [&path](const char* name) {
        std::error_code missing;
        return std::filesystem::symlink_status(path + "/" + name, missing).type() != std::filesystem::file_type::not_found;
    };
    if (!holds("game.dat") && !holds("Velmar_Dresk.fev")) {
        std::fprintf(stderr, "velmar: the bundle folder %s holds no game bundle (neither game.dat nor Velmar_Dresk.fev): %s\n",
                     shown_arg(path).c_str(), kBundleHint);
        return false;
    }
    return true;
}

// Makes the frame folder of --dump (when missing) and checks that frames can be written into it
// by making a file there (a permission test passes for root where no file can be made, as in
// /proc); false with a message on standard error otherwise.
bool make_dump_folder(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (ec && st.type() != std::filesystem::file_type::not_found) {
        std::fprintf(stderr, "velmar: cannot use %s for frames (--dump): %s\n", shown_arg(path).c_str(), ec.message().c_str());
        return false;
    }
    if (st.type() != std::filesystem::file_type::not_found && st.type() != std::filesystem::file_type::directory) {
        std::fprintf(stderr, "velmar: cannot use %s for frames (--dump): it is not a folder\n", shown_arg(path).c_str());
        return false;
    }
    ec.clear();
    std::filesystem::create_directories(path, ec);
    if (ec) {
        std::fprintf(stderr, "velmar: cannot make the frame folder %s (--dump): %s\n", shown_arg(path).c_str(),
                     ec.message().c_str());
        return false;
    }
    const std::string probe = path + "/.velmar-probe-" + std::to_string(::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "velmar: cannot make a file in the frame folder %s (--dump): %s\n", shown_arg(path).c_str(),
                     std::strerror(errno));
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// The application's lifecycle as the delegate hears it, told to the rest of the application
// through the notification centre as well (the account module keeps its session log by it). A
// return from the background enters the foreground before it becomes active.
bool g_inBackground = false;
void AppWillResignActive(velmargl2AppDelegate& delegate) {
    delegate.applicationWillResignActive();
    host::notification_post("UIApplicationWillResignActiveNotification");
}
void AppDidEnterBackground(velmargl2AppDelegate& delegate) {
    delegate.applicationDidEnterBackground();
    g_inBackground = true;
    host::notification_post("UIApplicationDidEnterBackgroundNotification");
}
void AppDidBecomeActive(velmargl2AppDelegate& delegate) {
    if (g_inBackground) {
        g_inBackground = false;
        host::notification_post("UIApplicationWillEnterForegroundNotification");
    }
    delegate.applicationDidBecomeActive();
    host::notification_post("UIApplicationDidBecomeActiveNotification");
}
void AppWillTerminate(velmargl2AppDelegate& delegate) {
    delegate.applicationWillTerminate();
    host::notification_post("UIApplicationWillTerminateNotification");
}

// What the window hands on: touches to the game view in points, keys to the engine, its focus,
// minimising and restoring to the application delegate. Once closed (the loading has failed),
// only closing the window is taken.
class Shell : public host::DisplayEvents {
public:
    Shell(MyEAGLView* view, velmargl2AppDelegate* delegate) : view_(view), delegate_(delegate) {}
    bool quit = false;
    bool closed = false;
    // A touch in device pixels, as the window gives it, or in points from the run script.
    void on_touch(int event, int x, int y) override {
        const float scale = static_cast<float>(view_->scaleFactor());
        touch_points(event, static_cast<float>(x) / scale, static_cast<float>(y) / scale);
    }
    void touch_points(int event, float x, float y) {
        if (closed) return;
        ViewTouch t;
        t.id = &touch_;
        t.location = ViewPoint{x, y};
        t.previous = event == RUNSCRIPT_TOUCH_DOWN ? t.location : last_;
        last_ = t.location;
        const std::vector<ViewTouch> touches{t};
        switch (event) {
        case RUNSCRIPT_TOUCH_DOWN: view_->touchesBegan(touches, 1); break;
        case RUNSCRIPT_TOUCH_MOVE: view_->touchesMoved(touches, 1); break;
        case RUNSCRIPT_TOUCH_UP: view_->touchesEnded(touches, 1); break;
        default: break;
        }
    }
    void on_key(int event, int code) override {
        if (!closed) handleCletEvent_Key(static_cast<uint32_t>(event), code);
    }
    void on_quit() override { quit = true; }
    // The window's focus and minimising, as the application's lifecycle.
    void on_resign_active() override {
        if (!closed) AppWillResignActive(*delegate_);
    }
    void on_enter_background() override {
        if (!closed) AppDidEnterBackground(*delegate_);
    }
    void on_become_active() override {
        if (!closed) AppDidBecomeActive(*delegate_);
    }

private:
    MyEAGLView* view_;
    velmargl2AppDelegate* delegate_;
    int touch_ = 0;  // the window has one pointer: one touch object
    ViewPoint last_;
};

// Reads the run script; false with a message on standard error.
bool load_script(const std::string& path, std::vector<RunScriptEvent>* events) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "velmar: the run script %s is a folder\n", shown_arg(path).c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "velmar: cannot read the run script %s\n", shown_arg(path).c_str());
        return false;
    }
    std::string text(static_cast<size_t>(kMaxScriptBytes) + 1, '\0');
    in.read(text.data(), kMaxScriptBytes + 1);
    if (in.bad()) {
        std::fprintf(stderr, "velmar: cannot read the run script %s\n", shown_arg(path).c_str());
        return false;
    }
    if (in.gcount() > kMaxScriptBytes) {
        std::fprintf(stderr, "velmar: the run script %s is larger than 4 MiB\n", shown_arg(path).c_str());
        return false;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    std::string error;
    if (!RunScript_Parse(text, events, &error)) {
        std::fprintf(stderr, "velmar: %s: %s\n", host::log_printable(path).c_str(), error.c_str());
        return false;
    }
    return true;
}

// The last line of a log text without its "[module function:line] " head; "" for none.
std::string last_line(const std::string& text) {
    const size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos) return "";
    const size_t newline = text.find_last_of('\n', end);
    const size_t start = newline == std::string::npos ? 0 : newline + 1;
    std::string line = text.substr(start, end + 1 - start);
    const size_t head = line.find("] ");
    if (line[0] == '[' && head != std::string::npos) line.erase(0, head + 2);
    return line;
}

// Hands the script's events that are due at script frame frame to the shell, as the window and
// the system would; once the shell is closed, only terminate.
void play_script(const std::vector<RunScriptEvent>& events, size_t* next, uint32_t frame, Shell& shell,
                 velmargl2AppDelegate& delegate) {
    for (; *next < events.size() && events[*next].nFrame <= frame && !shell.quit; ++*next) {
        const RunScriptEvent& e = events[*next];
        if (shell.closed && e.nEvent != RUNSCRIPT_TERMINATE) {
            RunScript_PassOver(e);
            continue;
        }
        switch (e.nEvent) {
        case RUNSCRIPT_KEY_PRESS:
        case RUNSCRIPT_KEY_RELEASE: shell.on_key(e.nEvent, e.a); break;
        case RUNSCRIPT_RESIGN: AppWillResignActive(delegate); break;
        case RUNSCRIPT_BACKGROUND: AppDidEnterBackground(delegate); break;
        case RUNSCRIPT_ACTIVE: AppDidBecomeActive(delegate); break;
        case RUNSCRIPT_TERMINATE: shell.quit = true; break;
        case RUNSCRIPT_ROTATE: host::device_turn(e.a); break;
        case RUNSCRIPT_OPEN_URL: delegate.applicationOpenURL(e.text); break;
        case RUNSCRIPT_ALERT:
        case RUNSCRIPT_NEW_GAME:
        case RUNSCRIPT_CONTINUE:
        case RUNSCRIPT_STORE:
        case RUNSCRIPT_WEB:
        case RUNSCRIPT_TAP:
        case RUNSCRIPT_ITEM: RunScript_HandGameEvent(e); break;
        default: shell.touch_points(e.nEvent, static_cast<float>(e.a), static_cast<float>(e.b)); break;
        }
    }
}

// The script's frames while the applet is suspended: one for every 66 ms of the clock.
constexpr int64_t kScriptFrameUs = 66000;

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) return 2;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    host::log_set_echo(opt.verbose);

    std::string bundle_dir = opt.bundle;
    if (bundle_dir.empty()) bundle_dir.append(opt.home).append("/bundle");
    if (!check_bundle(bundle_dir)) return 1;
    std::vector<RunScriptEvent> script;
    if (!opt.script.empty() && !load_script(opt.script, &script)) return 2;
    // A window where a display exists; --window insists on one.
    bool headless = opt.headless;
    std::string no_display;
    if (!headless && !host::display_available(&no_display)) {
        if (opt.force_window) {
            std::fprintf(stderr, "velmar: --window needs a display: %s\n", host::log_printable(no_display).c_str());
            return 1;
        }
        headless = true;
    }
    std::string home_error;
    if (!host::paths_init(opt.home, opt.bundle, &home_error)) {
        std::fprintf(stderr, "velmar: cannot use the home folder %s: %s\n", shown_arg(opt.home).c_str(), home_error.c_str());
        return 1;
    }
    // The engine's log: a fresh file at each start.
    const std::string log_path = host::app_paths().library + "/Logs/velmar.log";
    std::string log_error;
    if (!host::log_open(log_path, &log_error))
        std::fprintf(stderr, "velmar: warning: no log file: %s\n", host::log_printable(log_error).c_str());
    const std::string profile = host::app_paths().home + "/device.ini";
    std::string profile_error;
    if (!host::device_profile_load(profile, &profile_error)) {
        std::fprintf(stderr, "velmar: bad device profile: %s\n", host::log_printable(profile_error).c_str());
        return 1;
    }
    const std::string settings = host::app_paths().home + "/settings.ini";
    std::string settings_error;
    if (!host::settings_load(settings, &settings_error)) {
        std::fprintf(stderr, "velmar: bad settings: %s\n", host::log_printable(settings_error).c_str());
        return 1;
    }
    // A home without pictures gets the bundle's sample pictures, as a phone's library and camera.
    if (!host::photo_samples_install(host::app_paths().bundle + "/pictures"))
        std::fprintf(stderr, "velmar: warning: the sample pictures could not be copied into the home\n");
    std::string font_error;
    if (!host::text_fonts_usable(&font_error)) {
        std::fprintf(stderr, "velmar: %s\n", host::log_printable(font_error).c_str());
        return 1;
    }
    if (!opt.dump.empty() && !make_dump_folder(opt.dump)) return 2;
    // The virtual clock starts at one fixed moment, so that a run (and the random seed the boot
    // takes from the clock) is the same every time.
    constexpr int64_t kVirtualClockStartUs = 1700000000000000LL;
    if (opt.virtual_clock) host::clock_set_virtual(true, kVirtualClockStartUs);
    // Peers in other processes answer in real time: the clock stands while one is asked, so that
    // its answer comes at the same frame however long it takes; one that stays silent for longer
    // than the limit is said on standard error, and the clock goes on without it.
    if (opt.virtual_clock) host::clock_set_wait_for_outside(true);

    const host::DeviceProfile& dev = host::device_profile();
    // The device language and the screen's size in points, landscape.
    AppMain_Prepare();
    std::string error;
    auto display = host::display_open(headless, dev.pixel_width(), dev.pixel_height(), "Velmar", &error);
    if (!display) {
        std::fprintf(stderr, "velmar: cannot open the %s display: %s\n", headless ? "headless" : "window",
                     error.c_str());
        return 1;
    }
    keep_gl_driver_loaded();
    // The game's view covers the display: the screen's size in points.
    MyEAGLView view(display.get(), static_cast<float>(dev.screen_width), static_cast<float>(dev.screen_height));
    MyViewController rootViewController;
    UIWindowModel window;
    // The application window of the view kit, whose root controller the account module's pages
    // and screens are presented over.
    const std::shared_ptr<host::Window> appWindow = host::Window::make();
    appWindow->set_root_view_controller(std::make_shared<host::ViewController>());
    appWindow->make_key_and_visible();
    window.rootViewController = &rootViewController;
    // The promotion module's class load hook: its image cache stands before the application starts.
    Tindral::load();
    UIApplicationModel application;
    velmargl2AppDelegate delegate(&application, &window, &view);

    // Sound plays through the audio device in a window and through SDL's dummy driver headless;
    // on the virtual clock it plays nowhere and keeps clock time.
    if (headless && !opt.virtual_clock) host::sound_output_set(host::SOUND_OUTPUT_DUMMY);
    // The platform layer says why it cannot start in the log; that reason is repeated here.
    std::string said, warning;
    host::log_capture(&said);
    const bool launched = delegate.applicationDidFinishLaunching(&error, &warning);
    host::log_capture(nullptr);
    if (!warning.empty()) std::fprintf(stderr, "velmar: %s\n", warning.c_str());
    if (!launched) {
        const std::string why = host::log_printable(last_line(said));
        std::fprintf(stderr, "velmar: %s%s%s\n", error.c_str(), why.empty() ? "" : ": ", why.c_str());
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);

    Shell shell(&view, &delegate);
    uint32_t shown = g_nGlobalFrame;
    std::vector<uint8_t> pixels;
    size_t next_event = 0;
    // Script frames that passed while the applet was suspended, and since when it is.
    uint32_t idle_frames = 0;
    int64_t suspended_since = -1;
    // A run that has shown the loading error screen has failed, whatever the script does after;
    // from then on nothing but leaving the run is taken.
    bool failed = false;
    // The first frame that cannot be written ends the run.
    bool dump_failed = false;
    // The waits for a peer given up so far, each said once on standard error.
    int waits_given_up = 0;
    while (!shell.quit && !g_signalled) {
        display->pump_events(shell);
        uint32_t idle_now = 0;
        if (delegate.suspended()) {
            if (suspended_since < 0) suspended_since = host::clock_now_us();
            idle_now = static_cast<uint32_t>((host::clock_now_us() - suspended_since) / kScriptFrameUs);
        } else if (suspended_since >= 0) {
            idle_frames += static_cast<uint32_t>((host::clock_now_us() - suspended_since) / kScriptFrameUs);
            suspended_since = -1;
        }
        failed = failed || RunScript_LoadingFailed();
        shell.closed = failed;
        play_script(script, &next_event, g_nGlobalFrame + idle_frames + idle_now, shell, delegate);
        if (shell.quit) break;
        host::run_once(0.005);
        if (host::clock_outside_waits_given_up() != waits_given_up) {
            waits_given_up = host::clock_outside_waits_given_up();
            std::fprintf(stderr,
                         "velmar: warning: a peer did not answer within %g s at frame %u; the virtual clock goes on "
                         "without it\n",
                         host::kOutsideWaitLimitSeconds, g_nGlobalFrame);
        }
        failed = failed || RunScript_LoadingFailed();
        shell.closed = failed;
        if (g_nGlobalFrame != shown) {
            shown = g_nGlobalFrame;
            if (!opt.dump.empty() && shown % static_cast<uint32_t>(opt.dump_every) == 0 && display->read_pixels(pixels)) {
                // The frame as the player sees it: the system's screens and alerts over the game.
                host::overlay_system_views(pixels, display->width(), display->height(),
                                           static_cast<float>(display->width()) / static_cast<float>(dev.screen_width));
                char name[32];
                std::snprintf(name, sizeof name, "/frame%05u.png", shown);
                if (!host::png_write_rgba(opt.dump + name, pixels.data(), display->width(), display->height(), &error)) {
                    std::fprintf(stderr, "velmar: the run stops at frame %u: %s\n", shown,
                                 host::log_printable(error).c_str());
                    dump_failed = true;
                    break;
                }
            }
            if (opt.frames > 0 && shown >= static_cast<uint32_t>(opt.frames)) break;
        }
    }

    // A run that showed the loading error screen has failed, so that scripts notice.
    failed = failed || RunScript_LoadingFailed();
    AppWillTerminate(delegate);
    if (!dump_failed)
        std::printf("velmar: stopped after %u frames%s\n", g_nGlobalFrame, failed ? " on the loading error screen" : "");
    host::log_close();
    return failed || dump_failed ? 1 : 0;
}
