#include "host/host_window.h"

#include "host/host_device.h"

namespace host {
namespace {

struct WindowState {
    std::shared_ptr<View> window;
    std::vector<std::string> urls;
};

WindowState& state() {
    static WindowState* s = new WindowState();
    return *s;
}

}  // namespace

View& app_window() {
    WindowState& s = state();
    if (!s.window) {
        const DeviceProfile& dev = device_profile();
        const int w = dev.screen_width > dev.screen_height ? dev.screen_width : dev.screen_height;
        const int h = dev.screen_width > dev.screen_height ? dev.screen_height : dev.screen_width;
        s.window = std::make_shared<View>(Rect{0, 0, static_cast<float>(w), static_cast<float>(h)});
    }
    return *s.window;
}

void open_url(const std::string& url) { state().urls.push_back(url); }

const std::vector<std::string>& opened_urls() { return state().urls; }

void app_window_reset() {
    state().window.reset();
    state().urls.clear();
}

}  // namespace host
