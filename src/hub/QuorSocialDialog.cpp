// Least form until the hub's web dialog lands.
#include "hub/QuorSocialDialog.h"

#include <mutex>

#include "hub/QuorSocialLocalUser.h"

namespace {

std::mutex g_mutex;
std::vector<std::shared_ptr<QuorSocialDialog>>& shown() {
    static auto* list = new std::vector<std::shared_ptr<QuorSocialDialog>>();
    return *list;
}

}  // namespace

std::shared_ptr<QuorSocialDialog> QuorSocialDialog::dialog(const std::string& serverBaseURL, const std::string& subPath,
                                                           bool isViewVisibleMode, Completion completion) {
    auto d = std::make_shared<QuorSocialDialog>();
    d->serverBaseURL_ = serverBaseURL;
    d->subPath_ = subPath;
    d->requestURL_ = serverBaseURL + subPath;
    d->isViewVisibleMode_ = isViewVisibleMode;
    d->completion_ = std::move(completion);
    return d;
}

void QuorSocialDialog::show() {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const auto& d : shown())
        if (d.get() == this) return;
    // The list keeps the dialog for the test that reports through it.
    shown().push_back(shared_from_this());
}

void QuorSocialDialog::testReportLogin(const json_t* arguments) {
    std::shared_ptr<QuorSocialLocalUser> user = QuorSocialLocalUser::localUserWithDictionary(arguments);
    if (user && delegate_) delegate_->dialogDidLoginSuccess(this, user);
    json_t* result = json_is_object(arguments) ? json_deep_copy(arguments) : json_object();
    json_object_set_new(result, kQuorSocialFieldType, json_string("auth"));
    testReportDismiss(result, nullptr);
    json_decref(result);
}

void QuorSocialDialog::testReportLogout() {
    if (delegate_) delegate_->didLogoutDialog(this);
    json_t* result = json_pack("{ss}", kQuorSocialFieldType, "logout");
    testReportDismiss(result, nullptr);
    json_decref(result);
}

void QuorSocialDialog::testReportClose() {
    json_t* result = json_pack("{ss}", kQuorSocialFieldType, subPath_ == "auth" ? "auth" : "dialog");
    const QuorSocialError e =
        QuorSocialError::make(QuorSocialSDKDomain, QuorSocialErrorDialogClosed, {{QuorDialogReasonKey, QuorDialogClose}});
    testReportDismiss(result, &e);
    json_decref(result);
}

void QuorSocialDialog::testReportDismiss(const json_t* result, const QuorSocialError* error) {
    if (delegate_) delegate_->dialogDidDismiss(this, result, error);
}

std::vector<std::shared_ptr<QuorSocialDialog>> QuorSocialDialog::shownDialogs() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return shown();
}

void QuorSocialDialog::resetShownDialogs() {
    std::lock_guard<std::mutex> lock(g_mutex);
    shown().clear();
}
