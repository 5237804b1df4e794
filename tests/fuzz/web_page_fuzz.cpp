// A web page as the host's web view draws it over the game's picture: the text is any page a
// server may send (the hub's, the sign-in services', the terms), loaded into a web view that a
// presented screen holds, and the screens are laid over a grey picture.
//
// Input: the page's HTML (anything: tags left open or never closed, attributes without values,
// styles with odd colours, long words, no text at all).
//
// Checked: the page loads; drawing it touches no pixel outside the web view's rectangle.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/host_overlay.h"
#include "host/host_runloop.h"
#include "host/host_view.h"
#include "host/host_view_controller.h"
#include "host/host_window.h"
#include "support/fuzz_home.h"

namespace {

constexpr int kW = 480, kH = 320;
constexpr uint8_t kGame = 60;
constexpr int kLeft = 40, kTop = 30, kRight = 440, kBottom = 290;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "web_page: %s\n", what);
        std::abort();
    }
}

void Reset() {
    host::windows_reset();
    host::app_window_reset();
    host::loop_reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::UseFuzzHome();
    Reset();
    {
        auto window = host::Window::make();
        auto root = std::make_shared<host::ViewController>();
        window->set_root_view_controller(root);
        window->make_key_and_visible();
        auto page = std::make_shared<host::ViewController>();
        root->present(page, false, nullptr);
        auto web = std::make_shared<host::WebView>(host::Rect{kLeft, kTop, kRight - kLeft, kBottom - kTop});
        page->view()->add_subview(web);
        web->load_html_string(std::string(reinterpret_cast<const char*>(data), size));
        host::run_once(0);
        Check(!web->loading(), "the page loads");

        std::vector<uint8_t> rgba(static_cast<size_t>(kW) * kH * 4, kGame);
        host::overlay_system_views(rgba, kW, kH, 1);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                if (x >= kLeft && x < kRight && y >= kTop && y < kBottom) continue;
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
                Check(p[0] == kGame && p[1] == kGame && p[2] == kGame, "nothing drawn outside the web view");
            }
    }
    Reset();
    return 0;
}
