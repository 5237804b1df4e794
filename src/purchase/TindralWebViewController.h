// Least form until the promotion pages land: the page controller of a promotion reply. It is made
// for a reply with a non-empty "webview" array and records what the controller asks of it.
#pragma once
#include <jansson.h>

#include <memory>
#include <string>
#include <vector>

class TindralWebViewControllerDelegate {
public:
    virtual ~TindralWebViewControllerDelegate() = default;
    virtual void tindralWebViewDidAppear() = 0;
    virtual void tindralWebViewDidDisappear() = 0;
};

class TindralWebViewController {
public:
    // A controller for the reply, or none when its "webview" is not a non-empty array.
    static std::shared_ptr<TindralWebViewController> initWithWebViewData(const json_t* reply);
    void openFirstWebView();
    void closeAllWebView();

    std::weak_ptr<TindralWebViewControllerDelegate> delegate;
    std::vector<std::string> calls;  // "openFirstWebView", "closeAllWebView" in order
};
