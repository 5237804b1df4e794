// velmar: starts the platform layer and the applet the way the application delegate does, and
// runs the main run loop in a window, or headless.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/i_appinfo.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "frontend/state_init.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "host/host_device.h"
#include "host/host_display.h"
#include "host/host_gl_view.h"
#include "host/host_paths.h"
#include "host/host_png.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "host/host_text.h"
#include "host/host_sound.h"
#include "platform/RZ_kernel.h"
#include "shell/CustomWrapper.h"
#include "shell/run_script.h"
#include "shell/startup_records.h"
#include "shell/velmargl2AppDelegate.h"

namespace {

volatile std::sig_atomic_t g_signalled = 0;
void on_signal(int) { g_signalled = 1; }

struct Options {
    std::string home = "home";
    std::string bundle;
    bool headless = false;
    bool force_window = false;
    long frames = 0;  // 0: until closed
    bool virtual_clock = false;
    std::string dump;
    long dump_every = 15;
    std::string script;
};

// The largest run script read.
constexpr std::streamsize kMaxScriptBytes = 4 << 20;

void usage() {
    std::printf(
        "usage: velmar [options]\n"
        "  --home DIR         the application's home folder (default: ./home)\n"
        "  --bundle DIR       the bundle folder (default: HOME/bundle)\n"
        "  --headless         run without a window (the default when no display exists)\n"
        "  --window           insist on a window\n"
        "  --frames N         stop after N frames\n"
        "  --virtual-clock    run on a virtual clock that jumps to the next timer\n"
        "  --dump DIR         write frames as PNG files into DIR\n"
        "  --dump-every N     write every Nth frame (default 15)\n"
        "  --script FILE      hand in the keys and touches of a run script at their frames\n");
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        auto number = [&](long& out) {
            std::string v;
            if (!value(v)) return false;
            char* end = nullptr;
            out = std::strtol(v.c_str(), &end, 10);
            return *end == 0 && out >= 0;
        };
        bool ok = true;
        if (a == "--home") ok = value(o.home);
        else if (a == "--bundle") ok = value(o.bundle);
        else if (a == "--headless") o.headless = true;
        else if (a == "--window") o.force_window = true;
        else if (a == "--frames") ok = number(o.frames);
        else if (a == "--virtual-clock") o.virtual_clock = true;
        else if (a == "--dump") ok = value(o.dump);
        else if (a == "--dump-every") ok = number(o.dump_every) && o.dump_every > 0;
        else if (a == "--script") ok = value(o.script);
        else if (a == "--help" || a == "-h") { usage(); std::exit(0); }
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "velmar: bad argument '%s'\n", a.c_str());
            usage();
            return false;
        }
    }
    return true;
}

// The GL view's touch handling: every touch reaches the engine through the touch adapter, in
// device pixels, in the order the view hands them on.
class Shell : public host::DisplayEvents {
public:
    bool quit = false;
    void on_touch(int event, int x, int y) override {
        int32_t point[2] = {x, y};
        const int64_t pointer = static_cast<int64_t>(reinterpret_cast<intptr_t>(point));
        const int64_t packed = Packed(x, y);
        switch (event) {
        case 23:
            handleCletEventOriginal2Device1(23, pointer, 0);
            handleCletEventOriginal2Device1(0x80000001u, x, y);
            handleCletEventOriginal2Device1(0x80000004u, kTouchId, packed);
            break;
        case 25:
            handleCletEventOriginal2Device1(0x80000002u, x, y);
            handleCletEventOriginal2Device1(25, pointer, 0);
            handleCletEventOriginal2Device1(0x80000005u, kTouchId, packed);
            break;
        case 24:
            handleCletEventOriginal2Device1(24, pointer, 0);
            handleCletEventOriginal2Device1(0x80000003u, x, y);
            handleCletEventOriginal2Device1(0x80000006u, kTouchId, packed);
            break;
        default:
            break;
        }
    }
    void on_key(int event, int code) override { handleCletEvent_Key(static_cast<uint32_t>(event), code); }
    void on_quit() override { quit = true; }
    void on_pause() override { pauseClet(); }
    void on_resume() override { resumeClet(); }

private:
    // The window has one pointer: one touch object.
    static constexpr int64_t kTouchId = 1;
    // x << 16 | (y & 0xFFFF), negative coordinates made 0 first.
    static int64_t Packed(int x, int y) {
        const uint32_t px = static_cast<uint32_t>(x < 0 ? 0 : x), py = static_cast<uint32_t>(y < 0 ? 0 : y);
        return static_cast<int32_t>((px << 16) | (py & 0xFFFFu));
    }
};

// Reads the run script; false with a message on standard error.
bool load_script(const std::string& path, std::vector<RunScriptEvent>* events) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "velmar: cannot read the run script '%s'\n", path.c_str());
        return false;
    }
    std::string text(static_cast<size_t>(kMaxScriptBytes) + 1, '\0');
    in.read(text.data(), kMaxScriptBytes + 1);
    if (in.gcount() > kMaxScriptBytes) {
        std::fprintf(stderr, "velmar: the run script '%s' is larger than 4 MiB\n", path.c_str());
        return false;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    std::string error;
    if (!RunScript_Parse(text, events, &error)) {
        std::fprintf(stderr, "velmar: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Hands the script's events that are due once frames frames have run to the shell, as the window
// would: touches in device pixels.
void play_script(const std::vector<RunScriptEvent>& events, size_t* next, uint32_t frames, Shell& shell,
                 int scale) {
    for (; *next < events.size() && events[*next].nFrame <= frames; ++*next) {
        const RunScriptEvent& e = events[*next];
        if (e.nEvent == RUNSCRIPT_KEY_PRESS || e.nEvent == RUNSCRIPT_KEY_RELEASE) {
            shell.on_key(e.nEvent, e.a);
        } else {
            shell.on_touch(e.nEvent, e.a * scale, e.b * scale);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) return 2;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    if (!opt.bundle.empty() && !std::filesystem::is_directory(opt.bundle)) {
        std::fprintf(stderr, "velmar: the bundle folder '%s' does not exist\n", opt.bundle.c_str());
        return 1;
    }
    if (!host::paths_init(opt.home, opt.bundle)) {
        std::fprintf(stderr, "velmar: cannot use the home folder '%s'\n", opt.home.c_str());
        return 1;
    }
    const std::string profile = host::app_paths().home + "/device.ini";
    std::string profile_error;
    if (!host::device_profile_load(profile, &profile_error)) {
        std::fprintf(stderr, "velmar: bad device profile: %s\n", profile_error.c_str());
        return 1;
    }
    const std::string settings = host::app_paths().home + "/settings.ini";
    std::string settings_error;
    if (!host::settings_load(settings, &settings_error)) {
        std::fprintf(stderr, "velmar: bad settings: %s\n", settings_error.c_str());
        return 1;
    }
    std::string font_error;
    if (!host::text_fonts_usable(&font_error)) {
        std::fprintf(stderr, "velmar: %s\n", font_error.c_str());
        return 1;
    }
    std::vector<RunScriptEvent> script;
    if (!opt.script.empty() && !load_script(opt.script, &script)) return 2;
    // The virtual clock starts at one fixed moment, so that a run (and the random seed the boot
    // takes from the clock) is the same every time.
    constexpr int64_t kVirtualClockStartUs = 1700000000000000LL;
    if (opt.virtual_clock) host::clock_set_virtual(true, kVirtualClockStartUs);

    bool headless = opt.headless || (!opt.force_window && !host::display_available());
    const host::DeviceProfile& dev = host::device_profile();
    // The screen's size in points, landscape.
    g_fDeviceWidth = static_cast<float>(std::max(dev.screen_width, dev.screen_height));
    g_fDeviceHeight = static_cast<float>(std::min(dev.screen_width, dev.screen_height));
    std::string error;
    auto display = host::display_open(headless, dev.pixel_width(), dev.pixel_height(), "Velmar", &error);
    if (!display) {
        std::fprintf(stderr, "velmar: cannot open the %s display: %s\n", headless ? "headless" : "window",
                     error.c_str());
        return 1;
    }
    if (!opt.dump.empty()) std::filesystem::create_directories(opt.dump);
    // The game's GL view covers the display: the screen's size in points.
    host::GLView view(display.get(), static_cast<float>(dev.screen_width), static_cast<float>(dev.screen_height));

    // The start-up records, filled the way the game view fills them.
    StartupRecords records = MakeStartupRecords(&view, static_cast<uint32_t>(dev.pixel_width()),
                                                static_cast<uint32_t>(dev.pixel_height()));
    // Sound plays through the audio device in a window and through SDL's dummy driver headless;
    // on the virtual clock it plays nowhere and keeps clock time.
    if (headless && !opt.virtual_clock) host::sound_output_set(host::SOUND_OUTPUT_DUMMY);
    if (!InitializeAppEx(nullptr, &records.graphic, &records.sound, &records.app)) {
        std::fflush(stdout);
        std::fprintf(stderr, "velmar: the platform layer could not start (the reason is printed above)\n");
        return 1;
    }
    // The resolution setting, then the 2D library on the GL view with the software frame buffer
    // of that size; it presents every frame from here on.
    if (!InitInfo_Initialize())
        std::fprintf(stderr, "velmar: the resolution setting could not be saved; using %ux%u\n",
                     OriginalDisplay_Info.nWidth, OriginalDisplay_Info.nHeight);
    SGL_grpInitialize(OriginalDisplay_Info.nWidth, OriginalDisplay_Info.nHeight, &view);
    if (g_pSGLFrameBuffer == nullptr) {
        std::fprintf(stderr, "velmar: the 2D library could not start on the display\n");
        UninitializeApp();
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    DelegateCall_startClet();

    Shell shell;
    uint32_t shown = g_nGlobalFrame;
    std::vector<uint8_t> pixels;
    size_t next_event = 0;
    while (!shell.quit && !g_signalled) {
        display->pump_events(shell);
        play_script(script, &next_event, g_nGlobalFrame, shell, dev.scale);
        host::run_once(0.005);
        if (g_nGlobalFrame != shown) {
            shown = g_nGlobalFrame;
            if (!opt.dump.empty() && shown % static_cast<uint32_t>(opt.dump_every) == 0 && display->read_pixels(pixels)) {
                char name[32];
                std::snprintf(name, sizeof name, "/frame%05u.png", shown);
                if (!host::png_write_rgba(opt.dump + name, pixels.data(), display->width(), display->height(), &error))
                    std::fprintf(stderr, "velmar: %s\n", error.c_str());
            }
            if (opt.frames > 0 && shown >= static_cast<uint32_t>(opt.frames)) break;
        }
    }

    // A run that ends on the loading error screen has failed, so that scripts notice.
    const bool failed = STATE_nState == STATE_INIT && INITSTATE_nState == INITSTATE_ERROR;
    destroyClet();
    UninitializeApp();
    std::printf("velmar: stopped after %u frames%s\n", g_nGlobalFrame, failed ? " on the loading error screen" : "");
    return failed ? 1 : 0;
}
