#include "host/host_window.h"

#include <cctype>

#include "host/host_device.h"
#include "host/host_settings.h"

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

std::string url_scheme(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string out;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        const bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok || c >= 0x80) return "";
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

bool can_open_url(const std::string& url) {
    const std::string scheme = url_scheme(url);
    if (scheme.empty()) return false;
    if (scheme == "http" || scheme == "https") return true;
    for (std::string item : setting_list(kSettingOpenUrlSchemes)) {
        for (char& c : item) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (item == scheme) return true;
    }
    return false;
}

void app_window_reset() {
    state().window.reset();
    state().urls.clear();
}

}  // namespace host
