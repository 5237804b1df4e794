// The adapter of service 2: one shared object for the process over the second sign-in client
// (host/host_account_signin). Its sign-in screens show over a transparent placeholder it puts
// over the game; it answers the token, logout, profile and "social/connect" actions (and the
// authorised, friends and activity handlers the hub's pages can reach). Requests wait their turn:
// each runs when the one before has answered, and each answer reaches its own caller under its
// own action.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "host/host_account_signin.h"
#include "host/host_view_controller.h"
#include "social/QuorExternalSocialService.h"

inline constexpr const char* QuorGoogleServiceInfoPlist = "GoogleService-Info.plist";

// The transparent controller the sign-in screens are shown over.
class QuorSignInPlaceholderController : public host::ViewController {
public:
    // The UI kit's modal presentation style: 0 full screen, 5 over full screen.
    int modalPresentationStyle = 0;
};

class QuorGoogleSignInService : public QuorExternalSocialService, public host::AccountSignInDelegate {
public:
    static std::shared_ptr<QuorGoogleSignInService> sharedInstance();
    // Usable when the bundle holds the configuration list.
    static bool isSupportService();
    static bool isSupportAction(int64_t actionType) {
        return actionType == 2 || actionType == 3 || actionType == 4 || actionType == 15;
    }
    static void request(int64_t actionType, const json_t* parameters, Completion completion);
    static void closeSession();
    static void applicationDidBecomeActive();
    static bool applicationHandleOpenURL(const std::string& url, const std::string& sourceApplication,
                                         const void* annotation);
    // Drops the shared adapter and the client's user (tests).
    static void resetSharedInstance();

    QuorGoogleSignInService();

    // Stages an action for the next request(): the manager's priming of the shared adapter.
    void prime(int64_t actionType, const json_t* parameters, Completion completion);

    std::string serviceName() const override { return kQuorExternalSocialServiceGooglePlus; }
    void openSession(SessionHandler handler) override;
    bool isOpenSession() override;
    void request() override;

    void didSignIn(const host::AccountUser* user, const host::SignInError* error) override;
    void presentSignInScreen(const std::shared_ptr<host::ViewController>& screen) override;
    void dismissSignInScreen(const std::shared_ptr<host::ViewController>& screen) override;

    void requestIsAuthorized() override;
    void requestUserToken() override;
    void requestLogout() override;
    void requestUserMe() override;
    void requestFriends() override;
    void requestShareAppActivity() override;
    void requestSocialConnect() override;

    json_t* responseUserMe(const json_t* answer) override;
    json_t* responseFriends(const json_t* answer) override;
    json_t* responseAppActivity(bool posted) override;

    const SessionHandler& handler() const { return handler_; }
    void setHandler(SessionHandler h) { handler_ = std::move(h); }
    const std::shared_ptr<QuorSignInPlaceholderController>& fakeViewController() const { return fakeViewController_; }

private:
    struct Primed {
        int64_t actionType = 0;
        std::shared_ptr<json_t> parameters;
        Completion completion;
    };
    void runNext();

    SessionHandler handler_;
    std::shared_ptr<QuorSignInPlaceholderController> fakeViewController_;
    Primed staged_;
    bool staged_set_ = false;
    std::deque<Primed> queue_;
    bool busy_ = false;
    uint64_t turn_ = 0;
};
