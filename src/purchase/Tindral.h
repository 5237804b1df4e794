// The promotion module's controller: a host asks it whether the promotion server has an event,
// notice or custom promotion to show, and hears through callbacks when the pages open and close;
// it keeps the "new" badges of promotion buttons and asks whether to show the review pop-up.
// Nothing in the game calls it but its class load hook, which installs the promotion image
// cache, and the version probe. Main thread only.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/host_http.h"
#include "purchase/ReviewPopupController.h"
#include "purchase/TindralNetwork.h"
#include "purchase/TindralWebViewController.h"

class Tindral : public TindralWebViewControllerDelegate,
                public ReviewPopupDelegate,
                public TindralNetworkDelegate,
                public std::enable_shared_from_this<Tindral> {
public:
    using Text = std::optional<std::string>;
    // The host's event and badge callback, and its callback of a custom view information request
    // (a code and a JSON text, or none).
    using Callback = std::function<void(int32_t code)>;
    using DataCallback = std::function<void(int32_t code, const Text& json)>;

    static constexpr const char* kBadgeInfoArrayKey = "BadgeInfoArray";
    static constexpr const char* kBadgeRequestTimeKey = "BadgeInfoArraryRequestTime";
    // Badge values.
    enum : int64_t { kBadgeInit = -20, kBadgeButton = -21, kBadgeNotice = -22, kBadgeNone = -23, kBadgeNew = -25 };

    // Installs the promotion image cache as the process's URL cache; called once at start-up,
    // before the application object starts.
    static void load();
    // The one controller, made on first use (its making prunes the hidden-promotion list).
    static std::shared_ptr<Tindral> getInstance();
    static std::string getVersion();
    // Drops the controller (tests).
    static void reset();

    // ---- Show requests (the outcome comes through the callbacks) ----
    void requestShowForEventWith(const Text& uid, const Text& info);             // -11
    void requestShowForNoticeExWith(const Text& uid, const Text& info);          // -12
    void requestShowForEventExWith(const Text& uid, const Text& info);           // -13
    void requestForcedShowForNoticeWith(const Text& uid, const Text& info);      // -14
    void requestForcedShowForEventWith(const Text& uid, const Text& info);       // -15
    void requestShowForNoticeOnlyWith(const Text& uid, const Text& info);        // -16
    void requestForcedShowForNoticeOnlyWith(const Text& uid, const Text& info);  // -16 as well
    void requestShowforCustom(const Text& uid, int64_t type, const Text& info);
    void tindralShowEx(const Text& uid, int64_t type, const Text& info, Callback completion);
    // 0 when started, -1 when refused. A started request's callback runs exactly once, later.
    int32_t requestCustomViewInfo(const Text& uid, int64_t viewID, DataCallback callback);

    // ---- Badges ----
    void getBadge(int64_t badge);
    void getBadge(int64_t badge, Callback callback);
    int64_t getBadgeType(int64_t badge);
    static int64_t showTypeToBadge(int64_t type);
    static int64_t actToBadge(const Text& act, int64_t type);

    // ---- Review ----
    int32_t requestShowAppReviewPopup(const Text& uid, const Text& vid, const Text& did);
    // Whether a review reply asks for the pop-up: a 2xx JSON object with "error" 0, "url" and
    // "label" present and not null, and "show" 1.
    static bool reviewReplyShows(const host::HttpResponse& response);
    void handleReviewReply(const host::HttpResponse& response, const Text& uid, const Text& vid, const Text& did);

    // ---- Views and callbacks ----
    void closeAllTindralView();
    void sendTindralCallback(int32_t code);
    void sendTindralOpenCallback();
    void sendTindralCloseCallback();
    void tindralWebViewDidAppear() override;
    void tindralWebViewDidDisappear() override;
    void reviewPopupDidOpen() override;
    void reviewPopupDidCloseWithTitle(const std::string& title) override;
    void tindralNetworkDidFinishLoading(json_t* reply) override;
    void tindralNetworkDidFail(const std::optional<TindralError>& error) override;

    // ---- Steps ----
    void setRequestData(const Text& uid, const Text& info, const Text& act, const Text& type);
    void setDIDWithHandler(std::function<void(bool ok, const Text& did)> handler);
    void requestNetworkForShowtype(int64_t type);
    void handleCustomViewInfo(const json_t* reply, const DataCallback& completion);
    void handleBadgeInfo(const json_t* entries, int64_t badge, const Callback& callback);

    bool isUsingStagingURL = false;
    Callback tindralCB;
    DataCallback tindralCBWithData;
    Text userid;
    Text didString;
    Text vid;
    Text additionalInfo;
    Text type;
    int64_t showType = 0;
    Text action;
    Callback blockCallback;
    std::shared_ptr<TindralNetwork> network;
    std::shared_ptr<TindralWebViewController> webViewController;
    std::shared_ptr<ReviewPopupController> reviewPopup;

private:
    Tindral() = default;
    // Ends a pending custom view information request with the failure answer, on the next pass.
    void failCustomViewInfo();
};
