// A frame of play: tests/scripts/party_fight.txt played headless on the virtual clock over the
// sample bundle, started as velmar starts it, and its frames 400 to 900 timed one by one (the
// processor time of the whole process, so the GL driver's threads count too). Besides the time,
// the counters give per frame: the GL draw calls, the pixels they fill (each draw's area on the
// screen after the viewport and the scissor box cut it), that fill as a multiple of the screen's
// pixels, the texture uploads with their bytes, and the textures made.
//
// The counts come from this program's own glDrawArrays, glTexImage2D, glTexSubImage2D and
// glGenTextures, which stand in front of the GL library's: the game itself has no counting code.
// With VELMAR_FRAME_SITES set, the log also lists the fill of each place that draws, by the
// return addresses leading to the draw (for addr2line).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/main.h"
#include "host/host_device.h"
#include "host/host_display.h"
#include "host/host_gles.h"
#include "host/host_log.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "host/host_view_controller.h"
#include "purchase/Tindral.h"
#include "shell/MyEAGLView.h"
#include "shell/run_script.h"
#include "shell/velmargl2AppDelegate.h"

namespace glcount {

// What the GL calls of the counted stretch did.
struct Counts {
    // Counted for every glDrawArrays while counting is on, including draws of lines or points,
    // whose area is 0.
    double draws = 0;
    // Sum of DrawArea over the draws; overlapping draws each add their own area, so the total can
    // exceed the screen's pixel count.
    double fill = 0;         // pixels
    // glTexImage2D calls that carry pixels plus every glTexSubImage2D call.
    double uploads = 0;
    // Width times height times BytesPerPixel, with no allowance for row padding.
    double uploadBytes = 0;
    double texturesMade = 0;
};

// Gates all counting; BM_PartyFightFrame sets it only for the timed frames, so the start-up's
// loads and uploads stay out of the totals.
bool g_on = false;
bool g_sites = false;
// Kept as doubles so the benchmark counters can average them per frame directly.
Counts g_counts;

struct Site {
    double draws = 0, fill = 0;
};
// Keyed by up to six return addresses above the hook; unused slots stay null, and draws with the
// same stack share one entry.
std::map<std::array<void*, 6>, Site> g_siteFill;

template <class F>
F Next(const char* name) {
    // RTLD_NEXT looks up the next definition after this program, i.e. the GL library's own
    // function that the hooks below forward to.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// A point of the vertex array in window coordinates.
struct Point {
    double x, y;
};

// Reads component i of a vertex at p; GL_FIXED is 16.16, so 65536 reads as 1.0, and any type not
// listed reads as 0.
double Component(const uint8_t* p, GLenum type, int i) {
    switch (type) {
    case GL_FLOAT: return reinterpret_cast<const float*>(p)[i];
    case GL_FIXED: return reinterpret_cast<const int32_t*>(p)[i] / 65536.0;
    case GL_SHORT: return reinterpret_cast<const int16_t*>(p)[i];
    case GL_BYTE: return reinterpret_cast<const int8_t*>(p)[i];
    default: return 0;
    }
}

// Float and fixed components are both 4 bytes.
int TypeSize(GLenum type) { return type == GL_SHORT ? 2 : type == GL_BYTE ? 1 : 4; }

// The area of the triangle a, b, c within the rectangle [x0, x1] x [y0, y1].
double ClippedArea(Point a, Point b, Point c, double x0, double y0, double x1, double y1) {
    // Clips the triangle against each edge of the rectangle in turn, then takes the area of what
    // remains.
    std::vector<Point> poly{a, b, c}, out;
    // Keeps each vertex on the inside of one edge and, where a side crosses that edge, adds the
    // crossing point; out then becomes the polygon for the next pass.
    auto clip = [&](auto inside, auto cross) {
        out.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const Point p = poly[i], q = poly[(i + 1) % poly.size()];
            const bool pin = inside(p), qin = inside(q);
            if (pin) out.push_back(p);
            // pin != qin puts p and q on opposite sides of the edge, so the interpolation in atX
            // or atY never divides by zero.
            if (pin != qin) out.push_back(cross(p, q));
        }
        poly.swap(out);
    };
    auto atX = [](double x) {
        return [x](Point p, Point q) { return Point{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)}; };
    };
    auto atY = [](double y) {
        return [y](Point p, Point q) { return Point{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y}; };
    };
    // Each pass can add at most one vertex, so at most seven remain; a triangle wholly outside
    // leaves an empty polygon and an area of 0.
    clip([&](Point p) { return p.x >= x0; }, atX(x0));
    clip([&](Point p) { return p.x <= x1; }, atX(x1));
    clip([&](Point p) { return p.y >= y0; }, atY(y0));
    clip([&](Point p) { return p.y <= y1; }, atY(y1));
    // Shoelace formula, halved and made positive so winding does not matter; e.g.
    // (0,0),(4,0),(0,4) clipped to x <= 2 leaves (0,0),(2,0),(2,2),(0,4), giving (0 + 4 + 8 + 0) /
    // 2 = 6.
    double area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point p = poly[i], q = poly[(i + 1) % poly.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return std::abs(area) / 2;
}

// The pixels a draw of count vertices from first covers, cut to the viewport and the scissor box.
double DrawArea(GLenum mode, GLint first, GLsizei count) {
    // Only filled triangle modes cover pixels.
    if (mode != GL_TRIANGLE_STRIP && mode != GL_TRIANGLE_FAN && mode != GL_TRIANGLES) return 0;
    void* pointer = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    GLint size = 0, type = 0, stride = 0, buffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_SIZE, &size);
    glGetIntegerv(GL_VERTEX_ARRAY_TYPE, &type);
    glGetIntegerv(GL_VERTEX_ARRAY_STRIDE, &stride);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    // Only client-side arrays can be read here: with a buffer bound the pointer is an offset into
    // that buffer, so such draws count 0 fill.
    if (pointer == nullptr || buffer != 0 || size < 2) return 0;
    float mv[16], pr[16];
    // Fixed-function matrices come back column-major, hence element r of column k sits at 4 * k +
    // r below.
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glGetFloatv(GL_PROJECTION_MATRIX, pr);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    double x0 = vp[0], y0 = vp[1], x1 = vp[0] + vp[2], y1 = vp[1] + vp[3];
    // The effective rectangle is the viewport intersected with the scissor box when scissoring is
    // on.
    if (glIsEnabled(GL_SCISSOR_TEST)) {
        GLint s[4];
        glGetIntegerv(GL_SCISSOR_BOX, s);
        x0 = std::max<double>(x0, s[0]), y0 = std::max<double>(y0, s[1]);
        x1 = std::min<double>(x1, s[0] + s[2]), y1 = std::min<double>(y1, s[1] + s[3]);
    }
    if (x1 <= x0 || y1 <= y0) return 0;
    // A stride of 0 means tightly packed vertices.
    const int step = stride != 0 ? stride : size * TypeSize(static_cast<GLenum>(type));
    std::vector<Point> pts(static_cast<size_t>(count));
    for (GLsizei i = 0; i < count; ++i) {
        const uint8_t* p = static_cast<const uint8_t*>(pointer) + static_cast<size_t>(first + i) * step;
        // Missing z defaults to 0 and missing w to 1, as GL fills them.
        double v[4] = {Component(p, type, 0), Component(p, type, 1), size > 2 ? Component(p, type, 2) : 0,
                       size > 3 ? Component(p, type, 3) : 1};
        double e[4], c[4];
        // Eye coordinates are the modelview times the vertex; clip coordinates are the projection
        // times those.
        for (int r = 0; r < 4; ++r) e[r] = mv[r] * v[0] + mv[4 + r] * v[1] + mv[8 + r] * v[2] + mv[12 + r] * v[3];
        for (int r = 0; r < 4; ++r) c[r] = pr[r] * e[0] + pr[4 + r] * e[1] + pr[8 + r] * e[2] + pr[12 + r] * e[3];
        // A clip w of 0 is divided as 1.
        const double w = c[3] != 0 ? c[3] : 1;
        // Normalized device x from -1 to 1 maps across the viewport; e.g. x = 0 in a viewport of
        // 0, 0, 960, 640 lands at 480.
        pts[i] = {vp[0] + (c[0] / w + 1) / 2 * vp[2], vp[1] + (c[1] / w + 1) / 2 * vp[3]};
    }
    double area = 0;
    // Separate triangles take vertices three at a time, with leftovers ignored; a strip of 5
    // vertices gives triangles 0-1-2, 1-2-3, 2-3-4, and a fan pins vertex 0 to each pair.
    if (mode == GL_TRIANGLES) {
        for (GLsizei i = 0; i + 2 < count; i += 3) area += ClippedArea(pts[i], pts[i + 1], pts[i + 2], x0, y0, x1, y1);
    } else {
        for (GLsizei i = 0; i + 2 < count; ++i) {
            const Point a = mode == GL_TRIANGLE_FAN ? pts[0] : pts[i];
            area += ClippedArea(a, pts[i + 1], pts[i + 2], x0, y0, x1, y1);
        }
    }
    return area;
}

int BytesPerPixel(GLenum format, GLenum type) {
    // The packed 16-bit types are 2 bytes whatever the format; otherwise one byte per channel of
    // the format.
    if (type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1)
        return 2;
    switch (format) {
    case GL_RGBA: return 4;
    case GL_RGB: return 3;
    case GL_LUMINANCE_ALPHA: return 2;
    default: return 1;
    }
}

void NoteUpload(GLsizei w, GLsizei h, GLenum format, GLenum type) {
    g_counts.uploads += 1;
    g_counts.uploadBytes += static_cast<double>(w) * h * BytesPerPixel(format, type);
}

}  // namespace glcount

extern "C" {

// Defining this symbol in the program puts it ahead of the GL library's, so the game's draws land
// here; the area is read from the GL state before the real draw uses it.
GL_API void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    using Fn = void (*)(GLenum, GLint, GLsizei);
    static const Fn real = glcount::Next<Fn>("glDrawArrays");
    if (glcount::g_on) {
        const double area = glcount::DrawArea(mode, first, count);
        glcount::g_counts.draws += 1;
        glcount::g_counts.fill += area;
        if (glcount::g_sites) {
            void* frames[8] = {};
            // Frame 0 is this hook, so frames 1 to 6 form the key.
            const int n = backtrace(frames, 8);
            std::array<void*, 6> key{};
            for (int i = 1; i < n && i < 7; ++i) key[static_cast<size_t>(i - 1)] = frames[i];
            glcount::Site& s = glcount::g_siteFill[key];
            s.draws += 1;
            s.fill += area;
        }
    }
    // The real draw runs whether or not counting is on.
    real(mode, first, count);
}

GL_API void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                                     GLint border, GLenum format, GLenum type, const void* pixels) {
    using Fn = void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    static const Fn real = glcount::Next<Fn>("glTexImage2D");
    // A null pixels pointer only allocates storage, so it is not an upload.
    if (glcount::g_on && pixels != nullptr) glcount::NoteUpload(width, height, format, type);
    real(target, level, internalformat, width, height, border, format, type, pixels);
}

GL_API void GL_APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                        GLsizei height, GLenum format, GLenum type, const void* pixels) {
    using Fn = void (*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);
    static const Fn real = glcount::Next<Fn>("glTexSubImage2D");
    if (glcount::g_on) glcount::NoteUpload(width, height, format, type);
    real(target, level, xoffset, yoffset, width, height, format, type, pixels);
}

GL_API void GL_APIENTRY glGenTextures(GLsizei n, GLuint* textures) {
    using Fn = void (*)(GLsizei, GLuint*);
    static const Fn real = glcount::Next<Fn>("glGenTextures");
    // Adds the number of names requested, not the number created.
    if (glcount::g_on) glcount::g_counts.texturesMade += n;
    real(n, textures);
}

}  // extern "C"

namespace {

namespace fs = std::filesystem;

// Frames before this run uncounted and untimed; the iteration count below makes the timed loop
// cover 400 to 899.
constexpr uint32_t kFirstFrame = 400;
constexpr uint32_t kLastFrame = 900;

// The game as velmar starts it headless on the virtual clock, from an empty home.
struct Game {
    // Members are destroyed in reverse order, so the delegate goes before the view and the display
    // it was given.
    std::unique_ptr<host::Display> display;
    std::unique_ptr<MyEAGLView> view;
    MyViewController rootViewController;
    UIWindowModel window;
    std::shared_ptr<host::Window> appWindow;
    UIApplicationModel application;
    std::unique_ptr<velmargl2AppDelegate> delegate;
    std::vector<RunScriptEvent> script;
    // Index of the first script event not yet handed in.
    size_t next = 0;
    std::string error;

    // Wipes the home folder and starts the game as velmar does, step by step; any failing step
    // returns false, with error describing it where the failing call or Fail set one.
    bool Start(const std::string& home) {
        fs::remove_all(home);
        fs::create_directories(home);
        std::ifstream in(std::string(VELMAR_SOURCE_DIR) + "/tests/scripts/party_fight.txt");
        std::stringstream text;
        text << in.rdbuf();
        if (!RunScript_Parse(text.str(), &script, &error)) return false;
        if (!host::paths_init(home, VELMAR_BUNDLE_DIR)) return Fail("no home folder");
        host::log_open(host::app_paths().library + "/Logs/velmar.log", &error);
        // The virtual clock starts at a fixed value, so every run sees the same times.
        host::clock_set_virtual(true, 1700000000000000LL);
        const host::DeviceProfile& dev = host::device_profile();
        AppMain_Prepare();
        display = host::display_open(true, dev.pixel_width(), dev.pixel_height(), "bench", &error);
        if (!display) return false;
        view = std::make_unique<MyEAGLView>(display.get(), static_cast<float>(dev.screen_width),
                                            static_cast<float>(dev.screen_height));
        appWindow = host::Window::make();
        appWindow->set_root_view_controller(std::make_shared<host::ViewController>());
        appWindow->make_key_and_visible();
        window.rootViewController = &rootViewController;
        Tindral::load();
        delegate = std::make_unique<velmargl2AppDelegate>(&application, &window, view.get());
        std::string warning;
        // A warning from the launch is accepted and dropped.
        if (!delegate->applicationDidFinishLaunching(&error, &warning)) return false;
        return true;
    }
    bool Fail(const char* why) {
        error = why;
        return false;
    }

    // Hands in the events due and runs the loop until the next frame has run.
    void NextFrame() {
        // Runs the loop until the global frame counter moves; before each pass it hands in every
        // event due by the current frame, sending events that RunScript_HandGameEvent does not
        // take as key events.
        const uint32_t frame = g_nGlobalFrame;
        while (g_nGlobalFrame == frame) {
            for (; next < script.size() && script[next].nFrame <= g_nGlobalFrame; ++next) {
                const RunScriptEvent& e = script[next];
                if (RunScript_HandGameEvent(e)) continue;
                handleCletEvent_Key(static_cast<uint32_t>(e.nEvent), e.a);
            }
            host::run_once(0.005);
        }
    }
};

void BM_PartyFightFrame(benchmark::State& state) {
    const std::string home = fs::temp_directory_path().string() + "/velmar-bench-frame";
    // The game starts once per process; a later run of this benchmark resumes at the frame
    // reached, and past frame 900 it stops with an error.
    static Game game;
    static bool started = false;
    if (!started) {
        started = true;
        if (!game.Start(home)) {
            state.SkipWithError(("the game did not start: " + game.error).c_str());
            return;
        }
    }
    while (g_nGlobalFrame < kFirstFrame) game.NextFrame();
    const double screenPixels = static_cast<double>(game.display->width()) * game.display->height();
    glcount::g_counts = {};
    glcount::g_sites = std::getenv("VELMAR_FRAME_SITES") != nullptr;
    // Counting begins only after the totals are cleared and the site option read.
    glcount::g_on = true;
    for (auto _ : state) {
        if (g_nGlobalFrame >= kLastFrame) {
            state.SkipWithError("past the last frame of play");
            break;
        }
        game.NextFrame();
    }
    glcount::g_on = false;
    // kAvgIterations divides each total by the iteration count, turning totals into per-frame
    // figures.
    const auto average = benchmark::Counter::kAvgIterations;
    const glcount::Counts& c = glcount::g_counts;
    state.counters["draws"] = benchmark::Counter(c.draws, average);
    state.counters["fill_px"] = benchmark::Counter(c.fill, average);
    state.counters["fill_x_screen"] = benchmark::Counter(c.fill / screenPixels, average);
    state.counters["uploads"] = benchmark::Counter(c.uploads, average);
    state.counters["upload_bytes"] = benchmark::Counter(c.uploadBytes, average);
    state.counters["textures_made"] = benchmark::Counter(c.texturesMade, average);
    if (glcount::g_sites) {
        std::vector<std::pair<glcount::Site, std::array<void*, 6>>> sites;
        for (const auto& [key, site] : glcount::g_siteFill) sites.emplace_back(site, key);
        // Places that fill the most come first.
        std::sort(sites.begin(), sites.end(), [](const auto& a, const auto& b) { return a.first.fill > b.first.fill; });
        for (const auto& [site, key] : sites) {
            std::fprintf(stderr, "fill %.3f draws %.2f per frame at", site.fill / screenPixels / state.iterations(),
                         site.draws / static_cast<double>(state.iterations()));
            for (void* a : key) {
                Dl_info info{};
                // Each address is printed as an offset from the base of the loaded object holding
                // it; addresses outside any object, and null slots, are skipped.
                if (a != nullptr && dladdr(a, &info) != 0)
                    std::fprintf(stderr, " %#lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(a) -
                                                                           reinterpret_cast<uintptr_t>(info.dli_fbase)));
            }
            std::fprintf(stderr, "\n");
        }
    }
}
// Process CPU time includes the GL driver's threads; the fixed iteration count is one iteration
// per frame of the counted stretch.
BENCHMARK(BM_PartyFightFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(kLastFrame - kFirstFrame);

}  // namespace
