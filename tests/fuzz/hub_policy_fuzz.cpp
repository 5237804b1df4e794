// The hub dialog's navigation policy over arbitrary addresses. Checked: only http and https loads
// are allowed, and a download link is either loaded or handed to the system, never both; the
// origin test accepts only the hub's web host.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/host_window.h"
#include "support/fuzz_hub_dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::HubDialogBench bench = fuzzsupport::OpenHubDialog();
    const std::string url(reinterpret_cast<const char*>(data), size);
    const std::string scheme = host::url_scheme(url);
    const bool web = scheme == "http" || scheme == "https";
    const bool load =
        bench.dialog->webViewShouldStartLoadWithRequest(bench.dialog->webView(), url, host::kWebNavigationLinkClicked);
    if (load && !web) std::abort();
    if (load && !host::opened_urls().empty()) std::abort();
    for (const std::string& opened : host::opened_urls()) {
        const std::string s = host::url_scheme(opened);
        if (s != "http" && s != "https") std::abort();
    }
    if (QuorSocialDialog::isHubOrigin(url)) {
        if (scheme != "http") std::abort();
        const std::string rest = url.substr(7);
        std::string host;
        for (char c : rest) {
            if (c == '/' || c == '?' || c == '#' || c == '\\') break;
            host += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        const size_t at = host.rfind('@');
        if (at != std::string::npos) host.erase(0, at + 1);
        if (host != "hub.hub.test" && host != "hub.hub.test:80" && host.rfind("hub.hub.test:", 0) != 0) std::abort();
    }
    fuzzsupport::CloseHubDialog(bench);
    return 0;
}
