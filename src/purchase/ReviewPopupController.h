// Least form until the review pop-up lands: the controller the promotion controller presents for
// a review reply, and its request, which records the ids it is given and answers 0.
#pragma once
#include <jansson.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_http.h"
#include "host/host_view_controller.h"

class ReviewPopupDelegate {
public:
    virtual ~ReviewPopupDelegate() = default;
    virtual void reviewPopupDidOpen() = 0;
    virtual void reviewPopupDidCloseWithTitle(const std::string& title) = 0;
};

class ReviewPopupController : public host::ViewController {
public:
    using Completion = std::function<void(const host::HttpResponse& response)>;
    struct RecordedRequest {
        std::optional<std::string> uid, vid, did;
        bool staging = false;
        Completion completion;
    };

    static int requestShowReviewPopup(const std::optional<std::string>& uid, const std::optional<std::string>& vid,
                                      const std::optional<std::string>& did, bool staging, Completion completion);
    // The requests made so far (tests) and their reset.
    static std::vector<RecordedRequest>& requests();
    static void reset();

    // Keeps the reply (new reference taken); the nib is named by the interface idiom.
    ReviewPopupController(json_t* reply, std::string nibName, std::string bundlePath);
    ~ReviewPopupController() override;
    void setDid(const std::optional<std::string>& value) { did = value; }
    void setUid(const std::optional<std::string>& value) { uid = value; }
    void setVid(const std::optional<std::string>& value) { vid = value; }
    void setIsStaging(bool value) { isStaging = value; }

    json_t* jsonData = nullptr;
    std::string nibName;
    std::string bundlePath;
    std::optional<std::string> did, uid, vid;
    bool isStaging = false;
    std::weak_ptr<ReviewPopupDelegate> delegate;
};
