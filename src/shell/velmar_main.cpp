// velmar: starts the platform layer and the applet the way the application delegate does, and
// runs the main run loop in a window, or headless.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/main.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "graphics/w_Graphic.h"
#include "host/host_device.h"
#include "host/host_display.h"
#include "host/host_gl_view.h"
#include "host/host_paths.h"
#include "host/host_png.h"
#include "host/host_runloop.h"
#include "platform/RZ_kernel.h"
#include "shell/CustomWrapper.h"

namespace {

volatile std::sig_atomic_t g_signalled = 0;
// The software frame buffer of the default resolution setting.
const int32_t kFrameBufferWidth = 384;
const int32_t kFrameBufferHeight = 256;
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
};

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
        "  --dump-every N     write every Nth frame (default 15)\n");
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

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) return 2;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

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
    if (opt.virtual_clock) host::clock_set_virtual(true);

    bool headless = opt.headless || (!opt.force_window && !host::display_available());
    const host::DeviceProfile& dev = host::device_profile();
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
    RZ_GraphicConf graphic{};
    graphic.size = sizeof graphic;
    graphic.rendererType = 6;
    graphic.view = &view;
    graphic.displayOrientation = 1;
    graphic.sw = static_cast<uint32_t>(dev.pixel_width());
    graphic.sh = static_cast<uint32_t>(dev.pixel_height());
    graphic.fw = 480;
    graphic.fh = 320;
    graphic.bpp = 16;
    static const RZ_SoundGroup groups[2] = {{"SE", 0}, {"BGM", 1}};
    RZ_SoundConf sound{};
    sound.size = sizeof sound;
    sound.type = 3;
    sound.view = &view;
    sound.effectPlayerCount = 8;
    sound.bgmPlayerCount = 2;
    sound.maxChannels = 32;
    std::strncpy(sound.eventFile, "Velmar_Dresk.fev", sizeof sound.eventFile - 1);
    sound.groupCount = 2;
    sound.groups = groups;
    RZ_AppConf app{};
    app.size = sizeof app;
    app.version1 = 0x1020003;
    if (!InitializeAppEx(nullptr, &graphic, &sound, &app)) {
        std::fprintf(stderr, "velmar: the platform layer could not start\n");
        return 1;
    }
    // The 2D library on the GL view, with the software frame buffer of the default resolution
    // setting; it presents every frame from here on.
    SGL_grpInitialize(kFrameBufferWidth, kFrameBufferHeight, &view);
    if (g_pSGLFrameBuffer == nullptr) {
        std::fprintf(stderr, "velmar: the 2D library could not start on the display\n");
        UninitializeApp();
        return 1;
    }
    // The extended graphics: clip off and the game's fonts. The staged loader's fourth frame
    // does this once it drives start-up.
    GRPX_Init();

    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    DelegateCall_startClet();

    Shell shell;
    uint32_t shown = g_nGlobalFrame;
    std::vector<uint8_t> pixels;
    while (!shell.quit && !g_signalled) {
        display->pump_events(shell);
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

    destroyClet();
    UninitializeApp();
    std::printf("velmar: stopped after %u frames\n", g_nGlobalFrame);
    return 0;
}
