// The promotion pages' tests: the promotion fixture with the frame pictures of the resource
// bundle written as PNG files of distinct sizes, a window with a root controller on a screen of
// the size asked for, and the common data's device text.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_png.h"
#include "promo_fixture.h"

struct PromoPicture {
    const char* name;
    int width, height;
};

// The sizes the tests reckon with; every picture has a size of its own.
inline const std::vector<PromoPicture>& PromoPictures() {
    static const std::vector<PromoPicture> list = {
        {"0_length_outline.png", 246, 430}, {"0_wide_outline.png", 421, 255},   {"1_length_box_check_d.png", 120, 20},
        {"1_length_box_check_s.png", 120, 21}, {"1_wide_box_check_d.png", 200, 24}, {"1_wide_box_check_s.png", 200, 25},
        {"2_length_box_close.png", 60, 20},  {"2_wide_box_close.png", 80, 24},    {"btn_native_X.png", 30, 31},
    };
    return list;
}

class PromoPagesTest : public PromoTest {
protected:
    void SetUp() override {
        PromoTest::SetUp();
        WriteResources("2");
    }

    // The resource bundle with its version ("" for none) and every picture.
    void WriteResources(const std::string& version) {
        std::string plist = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
        if (!version.empty()) plist += "<key>CFBundleVersion</key><string>" + version + "</string>";
        plist += "</dict></plist>";
        home.write("bundle/TindralResource.bundle/Info.plist", plist);
        for (const PromoPicture& p : PromoPictures()) {
            std::vector<uint8_t> rgba(static_cast<size_t>(p.width) * p.height * 4, 0x80);
            ASSERT_TRUE(host::png_write_rgba(home.path() + "/bundle/TindralResource.bundle/" + p.name, rgba.data(), p.width,
                                             p.height));
        }
    }

    // A key window of the screen with a root controller; the screen is width x height points.
    host::ViewController* MakeWindow(int width, int height) {
        host::device_profile_mut().screen_width = width;
        host::device_profile_mut().screen_height = height;
        window = host::Window::make();
        root = std::make_shared<host::ViewController>();
        window->set_root_view_controller(root);
        window->make_key_and_visible();
        return root.get();
    }

    std::shared_ptr<host::Window> window;
    std::shared_ptr<host::ViewController> root;
};
