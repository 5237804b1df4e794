// The account module's core: a process-wide object that runs the module's start sequence for the
// game (the terms check, the agreement page when one is due, the user-agreement callback, the
// device id (DID) on its own serial queue and the DID callback), keeps the play-session log going
// through the application's lifecycle, hands the DID to the other modules of the application and
// opens the notice, maintenance, update and block pop-ups and the terms screens.
//
// Threads: everything runs on the main thread except the DID work, which runs on the serial
// queue "com.malvik.activeuser.downloadcheck". The DID fields are written there and read from any
// thread, always under the object's lock.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/host_queue.h"

class ActiveUserRootViewController;
class ActiveUserSession;
namespace host {
struct LoopTimer;
class WebView;
class View;
class Label;
class GestureRecognizer;
struct ViewImage;
}

// The game's DID callback: 0 obtained (on the main queue), 1 failed (on the DID queue).
typedef void (*ActiveUserDIDCallback)(int32_t result);

class ActiveUser {
public:
    inline static constexpr const char* kDownloadQueueLabel = "com.malvik.activeuser.downloadcheck";
    // The refresh period of the session log, seconds.
    inline static constexpr double kRefreshInterval = 30.0;
    // The agreement log's time-out, seconds.
    inline static constexpr double kAgreementLogTimeout = 5.0;
    // Codes of getDIDWithCompletionHandler when no DID is known.
    inline static constexpr int kDIDNeedStartSession = -105;
    inline static constexpr int kDIDError = -1;
    // What the block pop-up's "go on" button hands control to.
    using BlockCallback = void (*)();

    // The one object, made on first use (getInstance, sharedObject and shared are the same).
    static ActiveUser& shared();
    static ActiveUser& getInstance() { return shared(); }
    static ActiveUser& sharedObject() { return shared(); }
    // The module's version text.
    static std::string getVersion() { return "2.7.0"; }

    // ---- Class operations the function interface uses ----
    // The start sequence: the terms check (synchronous; the user-agreement callback may run
    // before this returns), and the first time the session log.
    static void startSessionClass() { shared().startSession(); }
    static void activeUserCB(ActiveUserDIDCallback callback);
    // The DID for the game: the one obtained, else the stored one, else "0".
    static std::string getDIDString();
    static void setParentView(void* parent);
    // The terms screen of the address over the top-most controller (nothing without one).
    static void showAgreeTermsUIWithURL(const std::string& url);

    // ---- Class operations nothing in the game calls ----
    // The DID requests and the session log go to the test servers from now on.
    static void useTestServer();
    // The agreement check runs even while the notice is shown before the DID.
    static void showAgreeUI();
    // The terms screen of the saved review address.
    static void showAgreeTermsUI() { shared().showTermsUI(); }
    // The maintenance or update pop-up of a notice reply, with no block.
    static void showNoticeUIEx(const json_t* reply) { showNoticeView(reply, nullptr); }
    // The notice reply (a new reference), as getNoticeData.
    static json_t* getNoticeInfo() { return shared().getNoticeData(); }
    static void showBlockUI(const json_t* dictionary) { showBlockView(dictionary); }
    static void setBlockCallBack(BlockCallback callback) { shared().setBlockCB(callback); }
    // Forgets every agreement: the sent and confirmed marks, the log mark and the saved data.
    static void userAgreeReset();
    // Whether the user has agreed under the current server state.
    static bool checkAgreement();
    // Posts "showMessageBox" (no object).
    static void showMessageBox();
    // The view drawn into a new picture of its bounds' size: transparent where nothing is drawn,
    // scale 1.
    static std::shared_ptr<const host::ViewImage> captureWithView(const host::View& view);

    // ---- The start sequence ----
    void startSession();
    void agreeDatacheck();
    // Requests the configuration and decides on it; nothing in the game calls it.
    void configDataCheck();
    // The decision on an agreement or configuration result ("status", "contents").
    void showAgreementUI(const json_t* result);
    // Opens the agreement page of the type ("agreement", "agreement_ex"), from the local page
    // of that name when one is given, or reloads the open one.
    void showActiveUserWebView(const std::string& type, const std::optional<std::string>& localFileName);
    void agreementVersionCheckforShow();
    void checkHaveOtherUrl() { Post_UserAgreeCB(); }
    // What follows the terms step: the game's callback with 0, the agreed version and the DID.
    void Post_UserAgreeCB();
    // Queues the DID step on the DID queue.
    void sendDataToServer();
    // Sends the agreement log once (until the next agreement page); on the DID queue.
    void sendAgreementLog();
    void postGetDIDSuccessNotification();
    void postGetDIDFailNotification();

    // The DID for the other modules: the handler gets (id, code, message) exactly once, on the
    // DID queue, never on the caller's thread; callers use the id only with code 0. A stored
    // DID gives code 0; before the start sequence "0", -105, "Need StartSession"; a request
    // that got no answer "0", -1, "Get DID Error"; a refusal "0" with the server's code.
    using DIDHandler = std::function<void(const std::string& did, int code, const std::string& message)>;
    void getDIDWithCompletionHandler(DIDHandler handler);
    // The DID last obtained (a copy; nothing when none).
    std::optional<std::string> getDID() const;
    // The outcome of the last DID request: its code (nothing before one) and text.
    std::optional<int64_t> downErrorCode() const;
    std::optional<std::string> downErrorString() const;

    // ---- Notices and pop-ups ----
    // Whether the notice is shown before the DID is reported (never in this system).
    bool isShowNoticePopup() const;
    void setIsNoticePopup(int on);
    // Requests the notice and shows it; the callback hears -1 for no reply.
    static void showNoticeUIwithCB(const std::function<void(int)>& callback);
    void noticeDataCheckwithCB(const std::function<void(int)>& callback);
    // The maintenance or update pop-up of a notice reply over the top-most controller: a reply
    // whose "errno" is not 0 gives the callback -1, one without a "notice" object gives 1;
    // otherwise the pop-up is presented on the main queue and answers 0 when it closes.
    static void showNoticeView(const json_t* reply, const std::function<void(int)>& callback);
    // The block pop-up of the block object over the top-most controller; nothing for none.
    static void showBlockView(const json_t* dictionary);
    // Goes on with the saved configuration after the maintenance pop-up closed without a block.
    void doNextInitAfterPopupClosed();
    // The notice request's reply (a new reference).
    json_t* getNoticeData();
    // The terms screen of the saved agreement data's "agreement" -> "review_url"; nothing without
    // one.
    void showTermsUI();
    // Opens the agreement page of the resource bundle (the alert when the bundle is missing).
    void showUserAgreement();

    // ---- The in-view update pop-up ----
    // What its button does: 1 open noticeURLString, 2 end the process, 3 close the pop-up.
    inline static constexpr uint64_t kForcedUpdateOpenURL = 1, kForcedUpdateExit = 2, kForcedUpdateClose = 3;
    // Tags of the in-view pop-up's dimmed back and its box among the top-most view's subviews.
    inline static constexpr int kUpdatePopupBackTag = 1300002, kUpdatePopupBoxTag = 1300001;
    inline static constexpr double kUpdatePopupCloseSeconds = 0.1;
    uint64_t forcedUpdateAction() const;
    void setForcedUpdateAction(uint64_t action);
    std::optional<std::string> noticeURLString() const;
    void setNoticeURLString(const std::optional<std::string>& url);
    // The button: by forcedUpdateAction; 3 removes the back at once, shrinks the box to 0.4 of
    // its size while it fades out over 0.1 s, removes it and goes on as after the pop-up closed.
    void updatePopupButtonAction(host::View* sender);

    // ---- Small helpers of the module's screens ----
    // Sets the label's height to what its text needs in its font at its width and answers it.
    static double setHeightOfString(const std::string& text, host::Label& label);
    // False for a touch on a control (the control takes it), else true.
    static bool gestureRecognizerShouldReceiveTouch(const host::GestureRecognizer* recognizer, const host::View* touched);

    // ---- The session log's timer and the lifecycle ----
    void registerTimer();
    void stopTimer();
    void refreshSessionData();
    void WillEnterForegroundNotification();
    void enterBackgrond();
    void willResignActive() {}
    void terminate();
    ActiveUserSession& session();

    // ---- Fields the neighbours read ----
    // The hub user id the session log sends; unset until someone sets it.
    std::optional<std::string> vid() const;
    void setVid(const std::optional<std::string>& vid);
    // The game server id of the notice request; unset.
    std::optional<std::string> serverid() const;
    void setServerid(const std::string& serverid);
    // What the block pop-up's "go on" button hands control to; null when none is set.
    BlockCallback blockCB() const;
    void setBlockCB(BlockCallback callback);
    static void setDeviceTokenString(const std::string& token);
    static std::optional<std::string> deviceTokenString();
    bool isStartSession() const;
    bool isUseTestServer() const;
    void* parentView() const;
    const std::shared_ptr<ActiveUserRootViewController>& activeUserRootViewController() const {
        return activeUserRootViewController_;
    }
    // Drops the closed agreement pages kept since the game went on, and those opened without the
    // core keeping them (showUserAgreement), once their views left the window.
    void releaseRetired();
    // Whether the refresh timer is armed (tests).
    bool hasRefreshTimer() const { return refreshTimer_ != nullptr; }
    host::SerialQueue& downloadQueue() { return download_queue_; }

    // ---- The local terms table ("au_terms_meta.json" of the application-information bundle) ----
    struct TermsEntry {
        std::vector<int64_t> mcc;
        std::vector<std::string> country;
        int64_t version = 0;
        std::string file;
    };
    // The entries of the table's JSON text, in order; entries that are not objects or lack a
    // whole "version" or a plain "file" name are left out. Empty for text that is not an array.
    static std::vector<TermsEntry> readLocalTermsTable(const std::string& text);
    // The table of the application-information bundle; empty when the bundle, the file or the
    // array is missing.
    static std::vector<TermsEntry> localTermsTable();
    // Whether the entry is for the device: its MCC list holds the mobile country code, or its
    // country list the region code (both compared without case).
    static bool termsEntryMatches(const TermsEntry& entry, const std::string& mcc, const std::string& region);

    // Back to the state after creation: fields, callbacks and observers (tests). The refresh
    // timer is dropped without being touched (the tests reset the run loop with it).
    static void reset();

private:
    ActiveUser();
    void registerObservers();
    void showTermsUIWithURL(const std::string& url);
    // The local terms table's decision when the server gave no usable answer.
    void localTermsFallback();
    // Keeps the open agreement page until its view has left the window.
    void retireController();
    void keepUntilClosed(std::shared_ptr<ActiveUserRootViewController> controller);
    inline static constexpr double kRetireCheckInterval = 0.5;
    void storeDIDOutcome(const std::optional<std::string>& did, const std::optional<int64_t>& code,
                         const std::optional<std::string>& text);

    mutable std::mutex mutex_;
    host::SerialQueue download_queue_{kDownloadQueueLabel};
    bool isUseTestServer_ = false;
    bool isShowNoticePopup_ = false;
    bool isShowUI_ = true;
    bool isStartSession_ = false;
    std::optional<std::string> vid_;
    std::optional<std::string> serverid_;
    BlockCallback blockCB_ = nullptr;
    ActiveUserDIDCallback auCB_ = nullptr;
    void* parentView_ = nullptr;
    host::LoopTimer* refreshTimer_ = nullptr;
    std::unique_ptr<ActiveUserSession> session_;
    std::optional<std::string> didString_;
    std::optional<std::string> downErrorString_;
    std::optional<int64_t> downErrorCode_;
    json_t* configDictionary_ = nullptr;
    std::shared_ptr<ActiveUserRootViewController> activeUserRootViewController_;
    std::vector<std::shared_ptr<ActiveUserRootViewController>> retiring_;
    host::LoopTimer* retireTimer_ = nullptr;
    std::vector<int> observers_;
    uint64_t forcedUpdateAction_ = 0;
    std::optional<std::string> noticeURLString_;
};
