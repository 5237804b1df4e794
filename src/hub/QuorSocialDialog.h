// Least form of the hub's web dialog until its pages land: it keeps what the facade gives it,
// records show, and reports to its delegate only when a test says so.
#pragma once
#include <jansson.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hub/QuorSocialDefines.h"

class QuorSocialDialog;
class QuorSocialLocalUser;

inline constexpr const char* QuorDialogReasonKey = "DialogReasonKey";
inline constexpr const char* QuorDialogClose = "DialogClose";

// The receiver of a dialog's reports; every operation is optional (does nothing by default).
class QuorSocialDialogDelegate {
public:
    virtual ~QuorSocialDialogDelegate() = default;
    virtual void dialogDidLoginSuccess(QuorSocialDialog*, const std::shared_ptr<QuorSocialLocalUser>&) {}
    virtual void didLogoutDialog(QuorSocialDialog*) {}
    // result borrowed; error null when there is none.
    virtual void dialogDidDismiss(QuorSocialDialog*, const json_t*, const QuorSocialError*) {}
};

class QuorSocialDialog : public std::enable_shared_from_this<QuorSocialDialog> {
public:
    using Completion = std::function<void(const json_t* result, const QuorSocialError* error)>;

    // dialog:subPath:isViewVisibleMode:completion:
    static std::shared_ptr<QuorSocialDialog> dialog(const std::string& serverBaseURL, const std::string& subPath,
                                                    bool isViewVisibleMode, Completion completion);

    // Not owned: the owner clears it before it goes.
    QuorSocialDialogDelegate* delegate() const { return delegate_; }
    void setDelegate(QuorSocialDialogDelegate* delegate) { delegate_ = delegate; }
    const Completion& completion() const { return completion_; }
    const std::string& serverBaseURL() const { return serverBaseURL_; }
    const std::string& subPath() const { return subPath_; }
    const std::string& requestURL() const { return requestURL_; }
    bool isViewVisibleMode() const { return isViewVisibleMode_; }

    // Least form: records the dialog as shown.
    void show();

    // ---- What a test makes the dialog report ----
    // A login page's answer: a local user from the arguments (when they make one) to the
    // delegate's login report, then the final report with {"type": "auth", the arguments}.
    void testReportLogin(const json_t* arguments);
    // A logout page's answer: the logout report, then the final report {"type": "logout"}.
    void testReportLogout();
    // Closed without a result: 2001 for the kind.
    void testReportClose();
    // Any final report.
    void testReportDismiss(const json_t* result, const QuorSocialError* error);

    // The dialogs shown since the last reset, oldest first (tests).
    static std::vector<std::shared_ptr<QuorSocialDialog>> shownDialogs();
    static void resetShownDialogs();

private:
    QuorSocialDialogDelegate* delegate_ = nullptr;
    Completion completion_;
    std::string serverBaseURL_;
    std::string subPath_;
    std::string requestURL_;
    bool isViewVisibleMode_ = false;
};
