// Least form until the review pop-up lands.
#include "purchase/ReviewPopupController.h"

#include <utility>

std::vector<ReviewPopupController::RecordedRequest>& ReviewPopupController::requests() {
    static auto* list = new std::vector<RecordedRequest>();
    return *list;
}

void ReviewPopupController::reset() { requests().clear(); }

int ReviewPopupController::requestShowReviewPopup(const std::optional<std::string>& uid, const std::optional<std::string>& vid,
                                                  const std::optional<std::string>& did, bool staging, Completion completion) {
    requests().push_back(RecordedRequest{uid, vid, did, staging, std::move(completion)});
    return 0;
}

ReviewPopupController::ReviewPopupController(json_t* reply, std::string nib, std::string bundle)
    : jsonData(reply), nibName(std::move(nib)), bundlePath(std::move(bundle)) {}

ReviewPopupController::~ReviewPopupController() { json_decref(jsonData); }
