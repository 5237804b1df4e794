/*
 * Sets up the hub dialog bench: a virtual clock, the hub settings, the hub host mapped to a dead
 * local port, and a social requester that fails every request. It then creates the window and the
 * dialog and hands the web view a finished 200 page, so the page shows without any network. Every
 * OpenHubDialog needs a matching CloseHubDialog. That call drains the virtual loop, closes the
 * dialog, resets the host recorders and clears the requester.
 */
#include "support/fuzz_hub_dialog.h"

#include <cstdlib>

#include "host/host_alert.h"
#include "host/host_http.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "host/host_window.h"
#include "hub/QuorSocialURLGenerator.h"
#include "support/fuzz_home.h"

namespace fuzzsupport {
namespace {

const char* const kHubPage = "http://hub.hub.test/home";

// request calls the completion right away, with a null result and a SocialDomain error of code 5.
class FailingSocialService : public QuorExternalSocialService {
public:
    explicit FailingSocialService(Completion completion) : completion_(std::move(completion)) {}
    void request() override {
        const QuorSocialError e = QuorSocialError::make("SocialDomain", 5, {{QuorLocalizedDescriptionKey, "no"}});
        completion_(nullptr, &e);
    }

private:
    Completion completion_;
};

}  // namespace

HubDialogBench OpenHubDialog() {
    UseFuzzHome();
    // A fixed virtual start makes time-dependent behaviour repeat the same way on every input.
    host::clock_set_virtual(true, 1700000000LL * 1000000);
    host::settings_set(host::kSettingHubDomain, "hub.test");
    host::settings_set(host::kSettingHubProtocolType, "0");
    QuorSocialURLConfiguration::resetSharedInstance();
    QuorSocialURLConfiguration::sharedInstance().setProtocolType(0);
    // Nothing listens there: a load that got away fails at once.
    host::http_remap_host("hub.hub.test", "127.0.0.1", 9);
    QuorSocialDialog::setSocialRequester([](int64_t, int64_t, const json_t*, QuorExternalSocialService::Completion done) {
        return std::make_shared<FailingSocialService>(std::move(done));
    });
    HubDialogBench bench;
    bench.window = host::Window::make();
    bench.window->set_root_view_controller(std::make_shared<host::ViewController>());
    bench.dialog = QuorSocialDialog::dialog("http://hub.hub.test/", "home", true, nullptr);
    host::WebView* web = bench.dialog->webView();
    // The load is stopped and its answer handed in directly, so no real fetch completes.
    web->load_request(kHubPage);
    web->stop_loading();
    host::HttpResponse page;
    page.status = 200;
    page.body = "<html></html>";
    web->did_receive(page);
    if (web->url() != kHubPage) std::abort();
    return bench;
}

void CloseHubDialog(HubDialogBench& bench) {
    // Work due now runs before the close. The extra virtual second lets timers set by the close
    // fire before the dialog and window are dropped.
    host::run_virtual_until(host::clock_now_us());
    bench.dialog->_onClose();
    host::run_virtual_until(host::clock_now_us() + 1000000);
    bench.dialog.reset();
    bench.window.reset();
    host::windows_reset();
    host::app_window_reset();
    host::alerts_reset();
    host::http_reset();
    host::loop_reset();
    QuorSocialDialog::setSocialRequester({});
}

}  // namespace fuzzsupport
