// The rate-this-app pop-up: a request asks the promotion server's review endpoint whether to show
// it and with which texts; the pop-up shows a title, a message and three answers (later, no
// thanks, go to the store); an answer is logged to the server, remembered in the user defaults
// and reported to the delegate, and "go" opens the store page. Its phone and pad layouts are
// built in code. Main thread only.
#pragma once
#include <jansson.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/host_http.h"
#include "host/host_view_controller.h"

class ReviewPopupController;

class ReviewPopupDelegate {
public:
    virtual ~ReviewPopupDelegate() = default;
    virtual void reviewPopupDidOpen() = 0;
    virtual void reviewPopupDidCloseWithTitle(const std::string& title) = 0;
};

class ReviewPopupController : public host::ViewController {
public:
    using Text = std::optional<std::string>;
    using Completion = std::function<void(const host::HttpResponse& response)>;

    // The layouts the promotion controller names by the interface idiom.
    static constexpr const char* kPhoneLayout = "ReviewPopupiPhone";
    static constexpr const char* kPadLayout = "ReviewPopupiPad";

    // POSTs the fields as compact JSON ("Content-Type" "text/xml", 15 s) and hands the answer to
    // the completion on the main loop; 0 when sent, -1 without fields or an address.
    static int sendAsynchronousRequest(const json_t* fields, const Text& url, Completion completion);
    // Asks whether to show the pop-up.
    static int requestShowReviewPopup(const Text& uid, const Text& vid, const Text& did, bool staging, Completion completion);
    // The request's fields: the ids and the common data in their order, ending at the first
    // missing value, then the last field (new reference).
    static json_t* requestFields(const Text& uid, const Text& vid, const Text& did, const char* lastKey,
                                 const std::string& lastValue);
    static std::string getReviewServerURL(bool staging);
    static std::string getLoggingServerURL(bool staging);
    // Nothing is kept between requests; kept for the tests' clean state.
    static void reset() {}

    // Keeps the reply (the reference is taken); the layout is named by the interface idiom.
    ReviewPopupController(json_t* reply, std::string nibName, std::string bundlePath);
    ~ReviewPopupController() override;
    void setDid(const Text& value) { did = value; }
    void setUid(const Text& value) { uid = value; }
    void setVid(const Text& value) { vid = value; }
    void setIsStaging(bool value) { isStaging = value; }

    void load_view() override;
    void view_did_load() override;

    // The action of the three answer buttons.
    void reviewPopupEventListener(host::Control* sender);
    void sendPopupResultLog(const std::string& answer, Completion completion);
    void sendPopupResultToServer(const std::string& answer);
    void saveReviewResult(const std::string& answer);
    void closeReviewPopup(const std::string& answer);
    static std::string getSavedKey(const std::string& answer);

    std::string getReviewPopupTitleString() const;
    std::string getReviewPopupSubTitleString() const;
    std::string getReviewPopupNextString() const;
    std::string getReviewPopupNoString() const;
    std::string getReviewPopupYesString() const;

    bool showReviewPopup();
    void showReviewPopupWith(const std::function<void(bool)>& block);

    json_t* jsonData = nullptr;
    std::string nibName;
    std::string bundlePath;
    Text did, uid, vid;
    bool isStaging = false;
    std::weak_ptr<ReviewPopupDelegate> delegate;
    std::shared_ptr<host::View> popupContainerView;
    Text redirectURL;
    Text popupTitle, popupSubTitle, nextButtonTitle, yesButtonTitle, noButtonTitle;
    Text language;
    bool isShowing = false;
    // The layout's outlets.
    std::weak_ptr<host::Label> titleLabel, contentsTextview;
    std::weak_ptr<host::Button> reviewNextBtn, reviewNoBtn, reviewYesBtn;
};
