// The common base of the agreement web-view controllers. Terms pages report agreement by going
// to an address of the module's own scheme ("nrv", host "activeuser") instead of loading a page:
// the controller catches those addresses, stores what the page reported, tells the core through
// a notification and marks the web view for closing. It also finds the page addresses in the
// saved agreement data.
#pragma once
#include <jansson.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/host_view.h"
#include "host/host_view_controller.h"
#include "host/host_webview.h"

inline constexpr const char* kPostUserAgreeNotification = "postUserAgreeNotification";
inline constexpr const char* kPostSmsAgreeNotification = "postSmsAgreeNotification";

class ActiveUserRootViewController : public host::ViewController, public host::WebViewDelegate {
public:
    static std::shared_ptr<ActiveUserRootViewController> initWithNibName(const std::string& nibName,
                                                                         const std::optional<host::ResourceBundle>& bundle);
    ActiveUserRootViewController() = default;

    void view_did_load() override;
    void viewDidLoad() { view_did_load(); }

    // The scheme handler: other schemes load; "nrv" addresses never do. Host "activeuser" with
    // "agreement" stores the address as the agreement scheme, posts "postUserAgreeNotification"
    // and marks the web view for closing when the saved data has no "agreement_ex"; with
    // "agreement_ex" it stores the additional scheme, marks it and posts
    // "postSmsAgreeNotification"; parameters in query order; the user defaults are written.
    bool webViewShouldStartLoadWithRequest(host::WebView* webView, const std::string& url, int navigationType) override;
    // The saved agreement data's "url" of the page type ("agreement" or "agreement_ex"), or nothing.
    std::optional<std::string> getLoadURL(const std::string& type) const;
    // The subclasses give these their work.
    virtual void showWebViewWithMainBundle(const std::optional<host::ResourceBundle>& bundle) {}
    virtual void reloadWebViewWithMainBundle(const std::optional<host::ResourceBundle>& bundle) {}
    void webViewDidFinishLoad(host::WebView* webView) override {}
    // An earlier scheme handler that nothing calls: the "agreement" value is percent-escaped
    // Base64 of JSON; each is logged to the gateway as "agreement" (it parsed; the web view is
    // marked for closing) or "agreement_error"; then "postUserAgreeNotification" once.
    bool old_webViewShouldStartLoadWithRequest(host::WebView* webView, const std::string& url, int navigationType);
    void didReceiveMemoryWarning() {}

    bool isReloadCall() const { return reloadCall_; }
    void setReloadCall(bool on) { reloadCall_ = on; }
    bool isWebViewClose() const { return webViewClose_; }
    void setWebViewClose(bool on) { webViewClose_ = on; }
    const std::optional<std::string>& webURL() const { return webURL_; }
    void setWebURL(const std::optional<std::string>& url) { webURL_ = url; }
    const std::optional<std::string>& htmlFileNameString() const { return htmlFileNameString_; }
    void setHtmlFileNameString(const std::optional<std::string>& name) { htmlFileNameString_ = name; }

    // ---- The address pieces both handlers read ----
    struct Address {
        std::string scheme;
        std::string host;  // without user, port, path
        std::optional<std::string> query;  // nothing without a "?"
    };
    static Address parseAddress(const std::string& url);
    // The query split at "&", each part at "=": the first piece is the name and the last the value
    // (a part without "=" is both).
    static std::vector<std::pair<std::string, std::string>> queryParameters(const std::string& query);
    // The text with its percent escapes undone; nothing for a broken escape or a result that is
    // not UTF-8.
    static std::optional<std::string> percentDecoded(const std::string& text);
    // The JSON (new reference; an object or an array) of percent-escaped Base64, or null.
    static json_t* agreementJSON(const std::string& value);

private:
    bool reloadCall_ = false;
    bool webViewClose_ = false;
    std::optional<std::string> webURL_;
    std::optional<std::string> htmlFileNameString_;
    std::string nibName_;
};
