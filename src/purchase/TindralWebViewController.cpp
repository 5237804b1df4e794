// Least form until the promotion pages land.
#include "purchase/TindralWebViewController.h"

std::shared_ptr<TindralWebViewController> TindralWebViewController::initWithWebViewData(const json_t* reply) {
    const json_t* pages = json_object_get(reply, "webview");
    if (!json_is_array(pages) || json_array_size(pages) == 0) return nullptr;
    return std::make_shared<TindralWebViewController>();
}

void TindralWebViewController::openFirstWebView() { calls.push_back("openFirstWebView"); }
void TindralWebViewController::closeAllWebView() { calls.push_back("closeAllWebView"); }
