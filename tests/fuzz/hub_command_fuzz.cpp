// The hub dialog's page commands over arbitrary addresses from the hub's own page, with the
// system's recorders. Checked: the call refuses the navigation; nothing but what the system can
// open (http and https here) is handed to it; an address of another scheme never leaves the web
// view loading (commands may load web pages of their own).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/host_window.h"
#include "support/fuzz_hub_dialog.h"

namespace {

bool web_address(const std::string& url) {
    const std::string scheme = host::url_scheme(url);
    return scheme == "http" || scheme == "https";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::HubDialogBench bench = fuzzsupport::OpenHubDialog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (bench.dialog->_shouldStartQuorSocialScheme(text)) std::abort();
    // Through the web view's policy too, as a page would navigate.
    bench.dialog->webView()->navigate(text);
    host::WebView* web = bench.dialog->webView();
    if (web->loading() && !web_address(text) && text.rfind("nrvhub", 0) != 0) std::abort();
    for (const std::string& opened : host::opened_urls())
        if (!web_address(opened)) std::abort();
    fuzzsupport::CloseHubDialog(bench);
    return 0;
}
