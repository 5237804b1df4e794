// velmar: starts the platform layer and the applet the way the application delegate does, and
// runs the main run loop in a window, or headless.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <GLES/gl.h>

#include "engine/main.h"
#include "host/host_device.h"
#include "host/host_display.h"
#include "host/host_paths.h"
#include "host/host_png.h"
#include "host/host_runloop.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_kernel.h"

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

class Shell : public host::DisplayEvents {
public:
    bool quit = false;
    void on_touch(int event, int x, int y) override {
        int32_t point[2] = {x, y};
        handleCletEvent(static_cast<uint32_t>(event), point, 0);
    }
    void on_key(int event, int code) override { handleCletEvent_Key(static_cast<uint32_t>(event), code); }
    void on_quit() override { quit = true; }
    void on_pause() override { pauseClet(); }
    void on_resume() override { resumeClet(); }
};

// Shows the software frame buffer's last frame stretched over the whole screen. This plain upload
// stands in until the 2D library presents frames by itself.
class FramePresenter {
public:
    void present(host::Display& display) {
        display.make_current();
        glViewport(0, 0, display.width(), display.height());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        RZ_CpuFrame frame = RZ_cpufbGetLastFrame();
        if (frame.pixels != nullptr && frame.width > 0 && frame.height > 0) draw(frame);
        display.present();
    }

private:
    static int pow2(int v) {
        int p = 1;
        while (p < v) p <<= 1;
        return p;
    }

    void draw(const RZ_CpuFrame& frame) {
        if (texture_ == 0) glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        int tw = pow2(frame.width), th = pow2(frame.height);
        if (tw != texW_ || th != texH_) {
            texW_ = tw;
            texH_ = th;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, tw, th, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width, frame.height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                        frame.pixels);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, 1, 1, 0, -1, 1);  // top-left origin
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const GLfloat u = static_cast<GLfloat>(frame.width) / tw, v = static_cast<GLfloat>(frame.height) / th;
        const GLfloat verts[] = {0, 0, 1, 0, 0, 1, 1, 1};
        const GLfloat uvs[] = {0, 0, u, 0, 0, v, u, v};
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glColor4f(1, 1, 1, 1);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, verts);
        glTexCoordPointer(2, GL_FLOAT, 0, uvs);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
    }

    GLuint texture_ = 0;
    int texW_ = 0, texH_ = 0;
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
    if (!host::device_profile_load(profile)) {
        std::fprintf(stderr, "velmar: bad device profile '%s'\n", profile.c_str());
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

    // The start-up records, filled the way the game view fills them.
    RZ_GraphicConf graphic{};
    graphic.size = sizeof graphic;
    graphic.rendererType = 6;
    graphic.view = display.get();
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
    sound.view = display.get();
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
    // The software renderer's screen until the 2D library provides it.
    RZ_cpufbInstall(RZ_CPUFB_DEFAULT_WIDTH, RZ_CPUFB_DEFAULT_HEIGHT);

    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    DelegateCall_startClet();

    Shell shell;
    FramePresenter presenter;
    uint32_t shown = g_nGlobalFrame;
    std::vector<uint8_t> pixels;
    while (!shell.quit && !g_signalled) {
        display->pump_events(shell);
        host::run_once(0.005);
        if (g_nGlobalFrame != shown) {
            shown = g_nGlobalFrame;
            presenter.present(*display);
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
