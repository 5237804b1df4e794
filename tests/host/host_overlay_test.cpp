// Frames written to files show the system's screens over the game's picture: a presented web
// page with its words on white (or in the few styles a page may give itself), an open alert as
// a light box on the dimmed screen, and nothing at all while no screen or alert is up.
#include "host/host_overlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/host_alert.h"
#include "host/host_device.h"
#include "host/host_runloop.h"
#include "host/host_view_controller.h"
#include "host/host_window.h"

namespace {

constexpr int kScale = 2, kW = 480 * kScale, kH = 320 * kScale;
constexpr uint8_t kGame = 60;  // the game's grey picture

class SystemOverlay : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        web.reset();
        window.reset();
        Reset();
    }
    static void Reset() {
        host::alerts_reset();
        host::windows_reset();
        host::app_window_reset();
        host::loop_reset();
    }
    static std::vector<uint8_t> Screen() { return std::vector<uint8_t>(static_cast<size_t>(kW) * kH * 4, kGame); }
    static const uint8_t* At(const std::vector<uint8_t>& rgba, int x, int y) {
        return &rgba[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
    }
    // A web view at (40, 30), 400 by 260 points, on a screen presented over the key window's
    // root, showing the page once it has loaded.
    void ShowPage(const std::string& html) {
        window = host::Window::make();
        auto root = std::make_shared<host::ViewController>();
        window->set_root_view_controller(root);
        window->make_key_and_visible();
        auto page = std::make_shared<host::ViewController>();
        root->present(page, false, nullptr);
        web = std::make_shared<host::WebView>(host::Rect{40, 30, 400, 260});
        page->view()->add_subview(web);
        web->load_html_string(html);
        host::run_once(0);
    }
    std::shared_ptr<host::Window> window;
    std::shared_ptr<host::WebView> web;
    // Pixels of the rectangle (in points) darker than mid grey: the drawn letters.
    static int Dark(const std::vector<uint8_t>& rgba, int x, int y, int w, int h) {
        int n = 0;
        for (int py = y * kScale; py < (y + h) * kScale; ++py)
            for (int px = x * kScale; px < (x + w) * kScale; ++px) n += At(rgba, px, py)[0] < 128 ? 1 : 0;
        return n;
    }
};

TEST_F(SystemOverlay, NothingShownLeavesTheGamesPicture) {
    auto window = host::Window::make();
    window->set_root_view_controller(std::make_shared<host::ViewController>());
    window->make_key_and_visible();
    std::vector<uint8_t> rgba = Screen();
    host::overlay_system_views(rgba, kW, kH, kScale);
    EXPECT_EQ(rgba, Screen()) << "a root controller's plain view is clear";
    std::vector<uint8_t> other(16, kGame);
    host::alert_show("T", "M", {"OK"});
    host::overlay_system_views(other, 2, 2, kScale);
    EXPECT_EQ(other, std::vector<uint8_t>(16, kGame)) << "a picture of another size is left alone";
}

TEST_F(SystemOverlay, APresentedPageShowsItsWordsOnWhite) {
    ShowPage("<html><head><title>hidden</title><script>var x = 1;</script></head>"
                          "<body><h1>Sign in</h1><p>Welcome &amp; good luck</p></body></html>");
    ASSERT_FALSE(web->loading());

    std::vector<uint8_t> rgba = Screen();
    host::overlay_system_views(rgba, kW, kH, kScale);
    EXPECT_EQ(At(rgba, 10, 10)[0], kGame) << "the game shows around the page";
    EXPECT_EQ(At(rgba, 435 * kScale, 285 * kScale)[0], 255) << "the page's white";
    EXPECT_GT(Dark(rgba, 48, 38, 200, 20), 100) << "the first line's words";
    EXPECT_GT(Dark(rgba, 48, 56, 200, 20), 100) << "the paragraph on a line of its own";
    EXPECT_EQ(Dark(rgba, 48, 110, 380, 170), 0) << "no script or title text below";
}

TEST_F(SystemOverlay, AStyledPageShowsItsColoursBandAndButtons) {
    ShowPage("<html><body style=\"background:#203040; color:#f0f0f0\">"
                          "<h1 style=\"background: #c04020;text-align:center\">Hub</h1><p>Back up your saves.</p>"
                          "<a style=\"background-color:#e0b030;color:#000\" href=\"nrvhub://a\">First</a> "
                          "<a style=\"background:#e0b030;color:#000\" href=\"nrvhub://b\">Second</a>"
                          "<p>plain <a href=\"nrvhub://c\">link</a></p></body></html>");
    ASSERT_FALSE(web->loading());

    std::vector<uint8_t> rgba = Screen();
    host::overlay_system_views(rgba, kW, kH, kScale);
    const auto is = [&](int x, int y, int r, int g, int b) {
        const uint8_t* p = At(rgba, x * kScale, y * kScale);
        return std::abs(p[0] - r) < 3 && std::abs(p[1] - g) < 3 && std::abs(p[2] - b) < 3;
    };
    EXPECT_EQ(At(rgba, 10, 10)[0], kGame) << "the game shows around the page";
    EXPECT_TRUE(is(435, 285, 0x20, 0x30, 0x40)) << "the body's background";
    EXPECT_TRUE(is(42, 32, 0xc0, 0x40, 0x20)) << "the heading's band from the page's top";
    EXPECT_TRUE(is(437, 40, 0xc0, 0x40, 0x20)) << "across the page";
    // The band's words: light letters, centred.
    int light = 0, left = 0;
    for (int y = 32; y < 62; ++y)
        for (int x = 42; x < 438; ++x)
            if (At(rgba, x * kScale, y * kScale)[2] > 0x80) ++light, left += x < 200 ? 1 : 0;
    EXPECT_GT(light, 20) << "the heading's words";
    EXPECT_EQ(left, 0) << "centred";
    // Two buttons side by side below the paragraph: their colour on one row, with gaps.
    int row = -1;
    for (int y = 60; y < 200 && row < 0; ++y)
        if (is(50, y, 0xe0, 0xb0, 0x30)) row = y;
    ASSERT_GE(row, 0) << "the first button";
    int runs = 0;
    bool in = false;
    for (int x = 40; x < 440; ++x) {
        const bool on = is(x, row + 3, 0xe0, 0xb0, 0x30);
        runs += on && !in ? 1 : 0;
        in = on;
    }
    EXPECT_EQ(runs, 2) << "the second button beside the first";
    EXPECT_GT(Dark(rgba, 48, row + 2, 120, 18), 20) << "a button's dark words";
    // A link without a background stays words of its paragraph, in the body's colour.
    int plain = 0;
    for (int y = row + 30; y < row + 60; ++y)
        for (int x = 48; x < 200; ++x) plain += At(rgba, x * kScale, y * kScale)[2] > 0xa0 ? 1 : 0;
    EXPECT_GT(plain, 20);
    EXPECT_FALSE(is(60, row + 40, 0xe0, 0xb0, 0x30)) << "no button for it";
}

TEST_F(SystemOverlay, AnOpenAlertIsABoxOnTheDimmedScreen) {
    host::alert_show("Purchase complete", "Your gems were added.", {"OK"});
    std::vector<uint8_t> rgba = Screen();
    host::overlay_system_views(rgba, kW, kH, kScale);
    EXPECT_LT(At(rgba, 5, 5)[0], kGame) << "dimmed";
    const int box_left = (480 - 270) / 2 * kScale;
    EXPECT_GT(At(rgba, box_left + 6, kH / 2)[0], 200) << "the light box";
    EXPECT_GT(Dark(rgba, 105, 120, 270, 80), 150) << "its title, message and button";
    host::alert_answer(0);
    std::vector<uint8_t> after = Screen();
    host::overlay_system_views(after, kW, kH, kScale);
    EXPECT_EQ(after, Screen()) << "gone once answered";
}

}  // namespace
