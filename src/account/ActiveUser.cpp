/*
 * The shared ActiveUser runs the terms-agreement start sequence and the lookup of the device ID
 * (DID). startSession either checks the agreement or goes on to checkHaveOtherUrl. showAgreementUI
 * turns the server status into an agreement web page, a notice pop-up, or a choice made from the
 * bundle's local terms table. Once the user agrees, Post_UserAgreeCB retires the page, saves the
 * agreement version and queues the download check that fetches the DID. Fields under mutex_ are
 * read both from download_queue_ work and from UI calls. App lifecycle notifications drive the
 * refresh timer and pause or resume the session log, and reset returns the shared instance to a
 * fresh state.
 */
#include "account/ActiveUser.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "account/ActiveUserEncryptNetwork.h"
#include "account/ActiveUserModuleManager.h"
#include "account/ActiveUserRootViewController.h"
#include "account/ActiveUserSession.h"
#include "account/ActiveUserUnderSixViewController.h"
#include "account/ActiveUserViewController.h"
#include "account/AgreementData.h"
#include "account/AgreementTermsUIALController.h"
#include "account/AgreementTermsUIController.h"
#include "account/AgreementUtil.h"
#include "account/BlockPopupViewController.h"
#include "account/MaintenancePopupViewController.h"
#include "account/NRVCommonData.h"
#include "account/NRVDownloadCheck.h"
#include "account/NRVResourceBundles.h"
#include "account/QuorPresent.h"
#include "host/host_alert.h"
#include "host/host_defaults.h"
#include "host/host_device.h"
#include "host/host_notify.h"
#include "host/host_runloop.h"
#include "host/host_text.h"
#include "host/host_textinput.h"
#include "host/host_view.h"
#include "host/host_view_controller.h"
#include "host/host_window.h"
#include "platform/RZ_kernel.h"

namespace {

// Resource name and type that localTermsTable looks up in the app-info bundle.
constexpr const char* kTermsTableName = "au_terms_meta";
constexpr const char* kTermsTableType = "json";
// The local terms table is a small file of the bundle; anything larger is not read.
constexpr std::streamsize kTermsTableMaxBytes = 64 * 1024;

// Lifecycle notification names that registerObservers maps to the handlers that resume, pause or
// end the session log.
constexpr const char* kWillEnterForeground = "UIApplicationWillEnterForegroundNotification";
constexpr const char* kDidEnterBackground = "UIApplicationDidEnterBackgroundNotification";
constexpr const char* kWillResignActive = "UIApplicationWillResignActiveNotification";
constexpr const char* kWillTerminate = "UIApplicationWillTerminateNotification";

// Set once by shared() and never replaced; reset() clears this same object rather than making a
// new one.
ActiveUser* g_instance = nullptr;

// Casts through unsigned char because std::toupper is undefined for negative char values other
// than EOF.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The whole value of a JSON number; nothing for other values or fractions.
std::optional<int64_t> whole(const json_t* v) {
    // Integers pass straight through. A real such as 3.0 gives 3, while 3.5, NaN or an infinity
    // gives nothing. The ±9e18 bound keeps the cast inside int64_t's range.
    if (json_is_integer(v)) return static_cast<int64_t>(json_integer_value(v));
    if (json_is_real(v)) {
        const double d = json_real_value(v);
        if (std::isfinite(d) && d == std::floor(d) && d > -9.0e18 && d < 9.0e18) return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

// The integer value of a stored version (a number, or text with a leading integer).
std::optional<int64_t> integer_of(const json_t* v) {
    // Unlike whole, this truncates any finite number in range toward zero, so 2.9 gives 2. Text is
    // parsed by strtoll from its start: "12abc" gives 12, and text with no leading digits gives 0
    // rather than nothing.
    if (json_is_number(v)) {
        const double d = json_number_value(v);
        if (std::isfinite(d) && d > -9.0e18 && d < 9.0e18) return static_cast<int64_t>(d);
        return std::nullopt;
    }
    if (json_is_string(v)) return std::strtoll(json_string_value(v), nullptr, 10);
    return std::nullopt;
}

// A plain page name: no folder separators and not empty.
bool plain_name(const std::string& s) {
    // Checks file names from the terms table before they are used as page names. It rejects
    // anything that could leave a single folder: separators, "." and "..", and a NUL kept in the
    // string because the JSON length was used.
    return !s.empty() && s.size() <= 255 && s.find('/') == std::string::npos && s.find('\0') == std::string::npos &&
           s != "." && s != "..";
}

std::optional<host::ResourceBundle> resourceBundle() { return NRVActiveUserResourceBundle(); }

// The major number of the system version.
int major_system_version() { return std::atoi(host::device_profile().system_version.c_str()); }
// Parses the leading number of the version text: "9.3.2" gives 9.3, while major_system_version
// gives 9. Text that is not a number gives 0 in both.
double system_version() { return std::strtod(host::device_profile().system_version.c_str(), nullptr); }

// The server pop-ups stand over the game: from system 8.0 on the pop-up covers the presenter's
// context and leaves it drawn beneath; earlier systems present in the presenter's context.
void setPopupPresentationStyle(host::ViewController& popup, host::ViewController& presenter) {
    // The style is set on the pop-up from 8.0 on, but on the presenter before 8.0, so callers must
    // pass both.
    if (system_version() >= 8.0) popup.modal_presentation_style = host::kModalPresentationOverCurrentContext;
    else presenter.modal_presentation_style = host::kModalPresentationCurrentContext;
}

// C-style timer callbacks whose context is the ActiveUser given to host::timer_create, so that
// object must outlive the timers.
void refresh_fired(host::LoopTimer*, void* context) { static_cast<ActiveUser*>(context)->refreshSessionData(); }
void retire_check_fired(host::LoopTimer*, void* context) { static_cast<ActiveUser*>(context)->releaseRetired(); }

}  // namespace

// ---- Creation ----

ActiveUser::ActiveUser() {
    // Starts with an empty config object, so reads of it before configDataCheck runs still find an
    // object.
    configDictionary_ = json_object();
    registerObservers();
    // Agreement keys of earlier module versions kept under a "_LIVE" suffix take their plain
    // names.
    bool moved = false;
    for (const char* key : {"agreement_scheme_data", "agreement_ex_scheme_data", "agreeement_log_property"}) {
        const std::string live = std::string(key) + "_LIVE";
        // Only keys that exist under the _LIVE name are moved. When both names exist, the _LIVE
        // value overwrites the plain one.
        if (json_t* value = host::defaults_object(live.c_str())) {
            host::defaults_set(key, value);
            host::defaults_remove(live.c_str());
            moved = true;
        }
    }
    // Writes the defaults once, and only if at least one key moved.
    if (moved) host::defaults_synchronize();
}

ActiveUser& ActiveUser::shared() {
    // call_once creates exactly one instance, whichever thread calls first; later calls and
    // reset() reuse it.
    static std::once_flag once;
    std::call_once(once, [] { g_instance = new ActiveUser(); });
    return *g_instance;
}

void ActiveUser::registerObservers() {
    // Drops the earlier registrations first, so calling this again from reset() leaves each name
    // with one observer, not two.
    for (int id : observers_) host::notification_remove_observer(id);
    observers_.clear();
    // Maps each notification name to the member it calls; the lambda captures this, so each
    // handler runs on the shared instance.
    const std::pair<const char*, void (ActiveUser::*)()> table[] = {
        {kWillEnterForeground, &ActiveUser::WillEnterForegroundNotification},
        {kDidEnterBackground, &ActiveUser::enterBackgrond},
        {kWillResignActive, &ActiveUser::willResignActive},
        {kWillTerminate, &ActiveUser::terminate},
        {kPostUserAgreeNotification, &ActiveUser::checkHaveOtherUrl},
        {kPostSmsAgreeNotification, &ActiveUser::Post_UserAgreeCB},
        {kGetDIDSuccessNotification, &ActiveUser::postGetDIDSuccessNotification},
        {kGetDIDFailNotification, &ActiveUser::postGetDIDFailNotification},
    };
    // The returned ids are kept so the next registration can remove these observers.
    for (const auto& [name, handler] : table)
        observers_.push_back(host::notification_add_observer(name, [this, handler = handler](const std::string&) {
            (this->*handler)();
        }));
}

void ActiveUser::reset() {
    if (g_instance == nullptr) return;
    ActiveUser& u = *g_instance;
    u.download_queue_.drain();
    u.session_.reset();
    {
        // Fields that download-queue work also reads are cleared under the lock. isShowUI_ goes
        // back to true while the other flags go to false.
        std::lock_guard<std::mutex> lock(u.mutex_);
        u.isUseTestServer_ = false;
        u.isShowNoticePopup_ = false;
        u.isShowUI_ = true;
        u.isStartSession_ = false;
        u.vid_.reset();
        u.serverid_.reset();
        u.blockCB_ = nullptr;
        u.auCB_ = nullptr;
        u.parentView_ = nullptr;
        u.didString_.reset();
        u.downErrorString_.reset();
        u.downErrorCode_.reset();
    }
    u.refreshTimer_ = nullptr;
    u.retireTimer_ = nullptr;
    u.retiring_.clear();
    // Releases the old config object and starts a new empty one, as the constructor does.
    json_decref(u.configDictionary_);
    u.configDictionary_ = json_object();
    u.activeUserRootViewController_.reset();
    u.forcedUpdateAction_ = 0;
    u.noticeURLString_.reset();
    // Re-registers every observer, replacing those listed in observers_.
    u.registerObservers();
}

// ---- Class operations ----

void ActiveUser::activeUserCB(ActiveUserDIDCallback callback) {
    // The static setters go through shared(), so a setter called first creates the instance.
    ActiveUser& u = shared();
    std::lock_guard<std::mutex> lock(u.mutex_);
    u.auCB_ = callback;
}

std::string ActiveUser::getDIDString() {
    ActiveUser& u = shared();
    std::lock_guard<std::mutex> lock(u.mutex_);
    // The first time, falls back to the DID saved on the device and caches it. With neither, the
    // text "0" is returned.
    if (!u.didString_) {
        if (auto stored = NRVDownloadCheck::didStringFromPlist()) u.didString_ = stored;
    }
    return u.didString_ ? *u.didString_ : "0";
}

void ActiveUser::setParentView(void* parent) {
    ActiveUser& u = shared();
    std::lock_guard<std::mutex> lock(u.mutex_);
    u.parentView_ = parent;
}

void ActiveUser::showAgreeTermsUIWithURL(const std::string& url) { shared().showTermsUIWithURL(url); }

// ---- The start sequence ----

void ActiveUser::startSession() {
    bool check;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // check is false only when a notice pop-up was asked for and isShowUI_ is off. For
        // example, isShowNoticePopup_ true with isShowUI_ false skips agreeDatacheck and goes to
        // checkHaveOtherUrl.
        check = !isShowNoticePopup_ || isShowUI_;
    }
    if (check) agreeDatacheck();
    else checkHaveOtherUrl();

    bool startLog = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The flag is tested and set under one lock, so only the first call starts the session log
        // and the timer, even if two callers race.
        if (!isStartSession_) {
            isStartSession_ = true;
            startLog = true;
        }
    }
    if (startLog) {
        // A refresh timer already made by a foreground notification is kept rather than remade.
        if (refreshTimer_ == nullptr) registerTimer();
        session().startResume();
    }
}

void ActiveUser::agreeDatacheck() {
    // The result is a reference this method owns; it is released once showAgreementUI has read it.
    json_t* result = AgreementUtil::getAgreement();
    showAgreementUI(result);
    json_decref(result);
}

void ActiveUser::configDataCheck() {
    json_t* result = AgreementUtil::getConfig();
    json_decref(configDictionary_);
    // Keeps a deep copy, so doNextInitAfterPopupClosed can still read its contents after the reply
    // is released. A null reply leaves an empty object.
    configDictionary_ = result != nullptr ? json_deep_copy(result) : json_object();
    showAgreementUI(result);
    json_decref(result);
}

void ActiveUser::showAgreementUI(const json_t* result) {
    const json_t* status = json_object_get(result, "status");
    // A missing or non-numeric status gives -1 and so the local fallback. A fractional status such
    // as 1.5 is truncated to 1 by integer_of.
    const std::optional<int64_t> code = json_is_number(status) ? integer_of(status) : std::nullopt;
    // Status 0 goes straight on to checkHaveOtherUrl. Statuses 1 and 3 open the "agreement" and
    // "agreement_ex" pages, and 2 shows the notice held under contents.
    switch (code.value_or(-1)) {
    case 0: checkHaveOtherUrl(); break;
    case 1: showActiveUserWebView("agreement", std::nullopt); break;
    case 2: showNoticeView(json_object_get(result, "contents"), nullptr); break;
    case 3: showActiveUserWebView("agreement_ex", std::nullopt); break;
    default: localTermsFallback(); break;
    }
}

void ActiveUser::localTermsFallback() {
    // If an agreement is already stored, the game goes on at once without any page.
    if (AgreementUtil::checkAgreement()) {
        Post_UserAgreeCB();
        return;
    }
    const std::string mcc = NRVCommonData::getMobileCountryCode();
    const std::string region = host::device_profile().country;
    std::optional<int64_t> working;
    // Walks the bundle's terms table in order; an entry matches by mobile country code first and
    // otherwise by device region.
    for (const TermsEntry& entry : localTermsTable()) {
        if (termsEntryMatches(entry, mcc, "")) working = entry.version;
        if (!working && termsEntryMatches(entry, "", region)) working = entry.version;
        if (!working) continue;
        // The stored version is read again for each matching entry and released right after it is
        // parsed.
        json_t* stored = AgreementUtil::getAgreementVersion();
        const std::optional<int64_t> storedVersion = integer_of(stored);
        json_decref(stored);
        // A page opens when no stored version parses or the matched version is newer. For example,
        // 3 over a stored 2 shows entry.file, while a stored 3 moves on to the next entry.
        if (!storedVersion || *working > *storedVersion) {
            showActiveUserWebView("agreement", entry.file);
            return;
        }
    }
    // Nothing matched, or the stored version is already up to date: nothing to show, so the game
    // goes on rather than waiting for a page that never opens.
    Post_UserAgreeCB();
}

void ActiveUser::showActiveUserWebView(const std::string& type, const std::optional<std::string>& localFileName) {
    const std::optional<host::ResourceBundle> bundle = resourceBundle();
    // Without the resource bundle no page can be built; an alert is shown and this step of the
    // start sequence ends here.
    if (!bundle) {
        host::alert_show("BUNDLE ERROR!!", "NRVActiveUserResources.bundle NOT FOUND!!!!!", {});
        return;
    }
    AgreementUtil::removeAgreementLogSend();
    const int orientation = host::status_bar_orientation();
    // Orientations 3 and 4 count as landscape; any other value picks a portrait layout.
    const bool landscape = orientation == 3 || orientation == 4;
    const bool pad = host::user_interface_idiom() == host::kIdiomPad;
    const char* nib = landscape ? (pad ? "AgreementLandscapeiPad" : "AgreementLandscapeiPhone")
                                : (pad ? "AgreementPortraitiPad" : "AgreementPortraitiPhone");
    // An open page is reused and reloaded with the address for type. A local file name passed in
    // is not applied on this path.
    if (activeUserRootViewController_) {
        activeUserRootViewController_->setReloadCall(true);
        activeUserRootViewController_->setWebURL(activeUserRootViewController_->getLoadURL(type));
        activeUserRootViewController_->reloadWebViewWithMainBundle(bundle);
        return;
    }
    std::shared_ptr<ActiveUserRootViewController> controller;
    // The layout name is used only by the controller for systems before 6; later systems build
    // ActiveUserViewController without one.
    if (major_system_version() < 6) controller = ActiveUserUnderSixViewController::initWithNibName(nib, bundle);
    else controller = ActiveUserViewController::init();
    // Stored before the page is shown, so a second call while it is open takes the reload path
    // above.
    activeUserRootViewController_ = controller;
    // A file from the local terms table replaces the server address for type.
    if (localFileName) controller->setHtmlFileNameString(localFileName);
    else controller->setWebURL(controller->getLoadURL(type));
    controller->setReloadCall(false);
    controller->showWebViewWithMainBundle(bundle);
}

void ActiveUser::agreementVersionCheckforShow() {
    json_t* data = AgreementData::loadAgreementData();
    // Any non-object result is replaced by an empty object, so the lookups below always read an
    // object.
    if (!json_is_object(data)) {
        json_decref(data);
        data = json_object();
    }
    json_t* agreement = json_object_get(data, "agreement");
    const json_t* version = json_is_object(agreement) ? json_object_get(agreement, "version") : nullptr;
    json_t* stored = AgreementUtil::getAgreementVersion();
    // With a stored version, the data and version are saved only when the data carries a version
    // that differs. For example, stored 2 with data version 3 saves both, while data with no
    // version, or with 2, writes nothing.
    if (stored != nullptr) {
        const std::optional<int64_t> have = integer_of(stored);
        const std::optional<int64_t> given = integer_of(version);
        if (version != nullptr && given && given != have) {
            AgreementData::saveAgreementData(data);
            json_t* number = json_integer(*given);
            AgreementUtil::saveAgreementVersion(number);
            json_decref(number);
        }
        json_decref(stored);
        json_decref(data);
        return;
    }
    // With no stored version, the local terms table supplies the first one; without the app-info
    // bundle there is no table and nothing is saved.
    if (!NRVAppInfoResourceBundle()) {
        json_decref(data);
        return;
    }
    const std::string mcc = NRVCommonData::getMobileCountryCode();
    const std::string region = host::device_profile().country;
    for (const TermsEntry& entry : localTermsTable()) {
        // Both code and region are passed, so an entry matching either one counts; only the first
        // matching entry is used.
        if (!termsEntryMatches(entry, mcc, region)) continue;
        // If the data has no agreement object, one holding the entry's version is added, so the
        // saved data and the saved version agree.
        if (!json_is_object(agreement)) {
            json_t* fresh = json_pack("{s:I}", "version", static_cast<json_int_t>(entry.version));
            json_object_set_new(data, "agreement", fresh);
            agreement = fresh;
        }
        AgreementData::saveAgreementData(data);
        const std::optional<int64_t> v = integer_of(json_object_get(agreement, "version"));
        // A version already in the data wins over the entry's; the entry's version is used only
        // when the data's will not parse.
        json_t* number = json_integer(v.value_or(entry.version));
        AgreementUtil::saveAgreementVersion(number);
        json_decref(number);
        break;
    }
    json_decref(data);
}

void ActiveUser::retireController() {
    if (!activeUserRootViewController_) return;
    // The page usually reports the agreement from inside its own navigation handler and then
    // plays its closing animation: it is kept until its view has left the window.
    std::shared_ptr<ActiveUserRootViewController> page = std::move(activeUserRootViewController_);
    activeUserRootViewController_.reset();
    keepUntilClosed(std::move(page));
}

void ActiveUser::keepUntilClosed(std::shared_ptr<ActiveUserRootViewController> controller) {
    // One retire timer serves the whole list. It is made when the first controller is added, and
    // releaseRetired ends it once the list is empty.
    retiring_.push_back(std::move(controller));
    if (retireTimer_ == nullptr)
        retireTimer_ = host::timer_create(host::clock_now_seconds() + kRetireCheckInterval, kRetireCheckInterval,
                                          retire_check_fired, this);
}

void ActiveUser::releaseRetired() {
    // A controller is released once its view was never loaded or no longer has a superview.
    std::erase_if(retiring_, [](const std::shared_ptr<ActiveUserRootViewController>& c) {
        return !c->is_view_loaded() || c->view()->superview() == nullptr;
    });
    if (retiring_.empty() && retireTimer_ != nullptr) {
        host::timer_invalidate(retireTimer_);
        retireTimer_ = nullptr;
    }
}

void ActiveUser::Post_UserAgreeCB() {
    // The order is: retire the page, report 0 to _uacb if it is set, save the agreement version,
    // and queue the download check that fetches the DID last.
    retireController();
    if (_uacb != nullptr) _uacb(0);
    agreementVersionCheckforShow();
    sendDataToServer();
}

// ---- The DID ----

void ActiveUser::storeDIDOutcome(const std::optional<std::string>& did, const std::optional<int64_t>& code,
                                 const std::optional<std::string>& text) {
    // All three results are written under one lock, so a reader never sees the DID of one request
    // with the error of another.
    std::lock_guard<std::mutex> lock(mutex_);
    didString_ = did;
    downErrorCode_ = code;
    downErrorString_ = text;
}

void ActiveUser::sendDataToServer() {
    bool testServer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The flag is copied under the lock, so the queued work uses its value at the time of this
        // call.
        testServer = isUseTestServer_;
    }
    // The check runs as work on download_queue_ and stores its DID and error when it ends; the
    // device token is read inside that work.
    download_queue_.async([this, testServer] {
        NRVDownloadCheck check(deviceTokenString(), testServer);
        check.processDownloadCheck();
        storeDIDOutcome(check.didString(), check.errorCode(), check.errorString());
    });
}

void ActiveUser::postGetDIDSuccessNotification() {
    ActiveUserDIDCallback callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The callback is copied under the lock and called outside it, so a callback that calls
        // back into ActiveUser cannot deadlock on the non-recursive mutex_.
        callback = auCB_;
    }
    // Success reports 0 through host::post, while the failure handler below calls with 1 directly.
    if (callback != nullptr) host::post([callback] { callback(0); });
    sendAgreementLog();
}

void ActiveUser::postGetDIDFailNotification() {
    ActiveUserDIDCallback callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        callback = auCB_;
    }
    if (callback != nullptr) callback(1);
}

void ActiveUser::sendAgreementLog() {
    // Sends at most once: if the log-sent mark is set, nothing happens.
    if (AgreementUtil::isSendAgreementLog()) return;
    json_t* request = json_pack("{s:s, s:s}", "api", "agreement", "platform", "I");
    if (const auto did = NRVDownloadCheck::didStringFromPlist())
        json_object_set_new(request, "did", json_stringn(did->data(), did->size()));
    const std::optional<std::string> scheme = AgreementUtil::getAgreementScheme();
    // Without a saved scheme there is nothing to log, but the mark is still set so later calls do
    // not try again.
    if (!scheme) {
        AgreementUtil::saveAgreementLogSend(true);
        json_decref(request);
        return;
    }
    json_object_set_new(request, "agreement", json_stringn(scheme->data(), scheme->size()));
    if (const auto extra = AgreementUtil::getAgreementSchemeEx())
        json_object_set_new(request, "agreement_ex", json_stringn(extra->data(), extra->size()));
    // The common fields come back in a new object; the request is released now, and full is
    // released after the send.
    json_t* full = NRVCommonData::appendNRVCommonDictionary(request);
    json_decref(request);
    if (const auto text = ActiveUserEncryptNetwork::convertDictionaryToJsonString(full)) {
        json_t* reply = ActiveUserEncryptNetwork().getDataFromServerWithNSData(*text, kAgreementLogTimeout);
        json_decref(reply);  // the reply is not examined
    }
    json_decref(full);
    // The mark is set whether or not the conversion succeeded or the server answered.
    AgreementUtil::saveAgreementLogSend(true);
}

void ActiveUser::getDIDWithCompletionHandler(DIDHandler handler) {
    // Everything below runs as download_queue_ work, and the handler is called from that work.
    download_queue_.async([this, handler = std::move(handler)] {
        std::optional<std::string> did;
        std::string text;
        bool started, testServer;
        {
            // Takes a snapshot of the shared fields under one lock and then works unlocked, so the
            // server call below holds no lock.
            std::lock_guard<std::mutex> lock(mutex_);
            did = didString_;
            text = downErrorString_.value_or("");
            started = isStartSession_;
            testServer = isUseTestServer_;
        }
        if (!did) {
            did = NRVDownloadCheck::didStringFromPlist();
            if (did) {
                std::lock_guard<std::mutex> lock(mutex_);
                // Fills didString_ only if nothing set it in the meantime.
                if (!didString_) didString_ = did;
            }
        }
        // A known DID is answered with code 0 and the last stored error text, without asking the
        // server.
        if (did) {
            if (handler) handler(*did, 0, text);
            return;
        }
        if (!started) {
            // Before the start sequence the terms are not settled: nothing is asked of the server.
            if (handler) handler("0", kDIDNeedStartSession, "Need StartSession");
            return;
        }
        NRVDownloadCheck check(deviceTokenString(), testServer);
        check.getDidStringFromServer();
        const std::optional<int64_t> code = check.errorCode();
        // Success needs both a DID and error code 0; only then are all three results stored
        // together.
        if (check.didString() && code == 0) {
            storeDIDOutcome(check.didString(), code, check.errorString());
            if (handler) handler(*check.didString(), 0, check.errorString().value_or(""));
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // On failure the stored DID is left as it was; only the error code and text are
            // recorded.
            downErrorCode_ = code;
            downErrorString_ = check.errorString();
        }
        if (!handler) return;
        // A request that reached no server has no answer code of its own.
        if (!code || *code == kDIDErrorNoReply) handler("0", kDIDError, "Get DID Error");
        else handler("0", static_cast<int>(*code), check.errorString().value_or(""));
    });
}

std::optional<std::string> ActiveUser::getDID() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return didString_;
}

std::optional<int64_t> ActiveUser::downErrorCode() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return downErrorCode_;
}

std::optional<std::string> ActiveUser::downErrorString() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return downErrorString_;
}

// ---- Notices, pop-ups and terms screens ----

bool ActiveUser::isShowNoticePopup() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return isShowNoticePopup_;
}

void ActiveUser::setIsNoticePopup(int on) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Any nonzero value turns the flag on.
    isShowNoticePopup_ = on != 0;
}

void ActiveUser::showNoticeUIwithCB(const std::function<void(int)>& callback) {
    shared().noticeDataCheckwithCB(callback);
}

void ActiveUser::noticeDataCheckwithCB(const std::function<void(int)>& callback) {
    json_t* reply = AgreementUtil::getNotice();
    const json_t* status = json_object_get(reply, "status");
    // Status 4 ends the check with -1 and shows no pop-up.
    if (json_is_number(status) && json_number_value(status) == 4) {
        if (callback) callback(-1);
    } else {
        showNoticeView(reply, callback);
    }
    json_decref(reply);
}

void ActiveUser::showNoticeView(const json_t* reply, const std::function<void(int)>& callback) {
    const json_t* code = json_object_get(reply, "errno");
    // A nonzero errno gives -1, and a reply without a notice object gives 1; in both cases nothing
    // is shown.
    if (json_is_number(code) && json_number_value(code) != 0) {
        if (callback) callback(-1);
        return;
    }
    const json_t* notice = json_object_get(reply, "notice");
    if (!json_is_object(notice)) {
        if (callback) callback(1);
        return;
    }
    const bool pad = host::user_interface_idiom() == host::kIdiomPad;
    // The presence of remaining_time, whatever its value, picks the maintenance layout over the
    // update layout.
    const bool maintenance = json_object_get(notice, "remaining_time") != nullptr;
    const char* nib = maintenance ? (pad ? kMaintenancePopupPadLayout : kMaintenancePopupPhoneLayout)
                                  : (pad ? kUpdatePopupPadLayout : kUpdatePopupPhoneLayout);
    auto popup = MaintenancePopupViewController::initWithNibName(nib, resourceBundle(), notice);
    popup->setUpdateNoticeInfoCallback(callback);
    host::ViewController* top = GetTopMostViewController();
    // With no view controller on screen, the pop-up is built but never shown, and the callback is
    // not called here.
    if (top == nullptr) return;
    setPopupPresentationStyle(*popup, *top);
    // The presenter is held weakly and presenting is posted for later, so a controller that is
    // gone by then is skipped instead of being kept alive.
    std::weak_ptr<host::ViewController> presenter = top->weak_from_this();
    host::post([presenter, popup] {
        if (auto p = presenter.lock()) p->present(popup, false, nullptr);
    });
}

void ActiveUser::showBlockView(const json_t* dictionary) {
    if (dictionary == nullptr) return;
    const char* nib = host::user_interface_idiom() == host::kIdiomPad ? kBlockPopupPadLayout : kBlockPopupPhoneLayout;
    auto popup = BlockPopupViewController::initWithNibName(nib, resourceBundle(), dictionary);
    host::ViewController* top = GetTopMostViewController();
    if (top == nullptr) return;
    setPopupPresentationStyle(*popup, *top);
    // Unlike the notice pop-up, the block pop-up is presented at once rather than posted.
    top->present(popup, false, nullptr);
}

void ActiveUser::doNextInitAfterPopupClosed() {
    // Passes the contents kept by configDataCheck through configDataSave and shows whatever the
    // result asks for.
    json_t* result = AgreementUtil::configDataSave(json_object_get(configDictionary_, "contents"));
    showAgreementUI(result);
    json_decref(result);
}

void ActiveUser::showTermsUIWithURL(const std::string& url) {
    const std::optional<host::ResourceBundle> bundle = resourceBundle();
    std::shared_ptr<host::ViewController> screen;
    // Systems from 6.0 on get the AL controller and earlier ones the plain one; both load the same
    // address.
    if (system_version() >= 6.0) {
        auto al = AgreementTermsUIALController::initWithNibName(kAgreementTermsUIALLayout, bundle);
        al->setWebViewURL(url);
        screen = al;
    } else {
        auto plain = AgreementTermsUIController::initWithNibName(kAgreementTermsUILayout, bundle);
        plain->setWebViewURL(url);
        screen = plain;
    }
    if (host::ViewController* top = GetTopMostViewController())
        UIViewControllerQuorPresent::quor_presentViewController(top, screen, true, nullptr);
}

json_t* ActiveUser::getNoticeData() { return AgreementUtil::getNotice(); }

void ActiveUser::showTermsUI() {
    json_t* data = AgreementData::loadAgreementData();
    const json_t* url = json_object_get(json_object_get(data, "agreement"), "review_url");
    // Only a string review_url counts, and its length is taken from the JSON value rather than
    // from a terminating NUL.
    const std::optional<std::string> address =
        json_is_string(url) ? std::optional<std::string>(std::string(json_string_value(url), json_string_length(url)))
                            : std::nullopt;
    json_decref(data);
    // Without a saved address there is no page to show.
    if (address) showTermsUIWithURL(*address);
}

void ActiveUser::showUserAgreement() {
    const std::optional<host::ResourceBundle> bundle = resourceBundle();
    if (!bundle) {
        host::alert_show("BUNDLE ERROR!!", "NRVActiveUserResources.bundle NOT FOUND!!!!!", {});
        return;
    }
    const int orientation = host::status_bar_orientation();
    const bool landscape = orientation == 3 || orientation == 4;
    const bool pad = host::user_interface_idiom() == host::kIdiomPad;
    const char* nib = landscape ? (pad ? "AgreementLandscapeiPad" : "AgreementLandscapeiPhone")
                                : (pad ? "AgreementPortraitiPad" : "AgreementPortraitiPhone");
    std::shared_ptr<ActiveUserRootViewController> controller;
    // Uses the full version here, where showActiveUserWebView uses the major number; both split
    // 5.x from 6.0 the same way.
    if (system_version() < 6.0) controller = ActiveUserUnderSixViewController::initWithNibName(nib, bundle);
    else controller = ActiveUserViewController::init();
    controller->showWebViewWithMainBundle(bundle);
    // The page is not the core's open agreement page; it is only kept while its view shows.
    keepUntilClosed(std::move(controller));
}

void ActiveUser::useTestServer() {
    ActiveUser& u = shared();
    std::lock_guard<std::mutex> lock(u.mutex_);
    u.isUseTestServer_ = true;
}

void ActiveUser::showAgreeUI() {
    ActiveUser& u = shared();
    std::lock_guard<std::mutex> lock(u.mutex_);
    u.isShowUI_ = true;
}

void ActiveUser::userAgreeReset() {
    // Called only so that the shared instance exists before the stored agreement state is cleared.
    shared();
    AgreementUtil::removeAgreementSend();
    AgreementUtil::removeAgreementUIConfirm();
    AgreementUtil::removeAgreementLogSend();
    AgreementData::resetAgreementData();
}

bool ActiveUser::checkAgreement() {
    shared();
    return AgreementUtil::checkAgreement();
}

void ActiveUser::showMessageBox() {
    shared();
    host::notification_post("showMessageBox");
}

std::shared_ptr<const host::ViewImage> ActiveUser::captureWithView(const host::View& view) {
    shared();
    auto picture = std::make_shared<host::ViewImage>();
    // The scale is fixed at 1 whatever the screen's scale.
    picture->scale = 1;
    picture->bitmap = host::render_view(view);
    return picture;
}

uint64_t ActiveUser::forcedUpdateAction() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return forcedUpdateAction_;
}

void ActiveUser::setForcedUpdateAction(uint64_t action) {
    std::lock_guard<std::mutex> lock(mutex_);
    forcedUpdateAction_ = action;
}

std::optional<std::string> ActiveUser::noticeURLString() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return noticeURLString_;
}

void ActiveUser::setNoticeURLString(const std::optional<std::string>& url) {
    std::lock_guard<std::mutex> lock(mutex_);
    noticeURLString_ = url;
}

void ActiveUser::updatePopupButtonAction(host::View*) {
    // The open-URL action opens the notice address only if it has at least two characters; the
    // exit action ends the process through RZ_knlExit.
    switch (forcedUpdateAction()) {
    case kForcedUpdateOpenURL: {
        const std::optional<std::string> url = noticeURLString();
        if (url && url->size() >= 2) host::open_url(*url);
        break;
    }
    case kForcedUpdateExit: RZ_knlExit(0);
    case kForcedUpdateClose: {
        host::ViewController* top = GetTopMostViewController();
        if (top == nullptr) break;
        std::shared_ptr<host::View> back, box;
        for (const std::shared_ptr<host::View>& v : top->view()->subviews()) {
            // Takes the first subview with each tag on the top controller's view.
            if (v->tag == kUpdatePopupBackTag && !back) back = v;
            if (v->tag == kUpdatePopupBoxTag && !box) box = v;
        }
        if (back) back->remove_from_superview();
        if (!box) break;
        const host::Rect f = box->frame;
        // The box shrinks to 40% around its own centre as it fades. For example, a 300x200 box at
        // (10,20) ends as 120x80 at (100,80).
        const float w = f.width * 0.4f, h = f.height * 0.4f;
        host::view_animate(
            kUpdatePopupCloseSeconds, 0, host::kAnimationCurveEaseInOut,
            [box, f, w, h] {
                box->set_frame(host::Rect{f.x + (f.width - w) / 2, f.y + (f.height - h) / 2, w, h});
                box->alpha = 0;
            },
            [this, box](bool) {
                box->remove_from_superview();
                doNextInitAfterPopupClosed();
            });
        break;
    }
    default: break;
    }
}

double ActiveUser::setHeightOfString(const std::string& text, host::Label& label) {
    // The name "system" picks the system font, and an unknown name falls back to it. With no font
    // at all, the label's height is returned unchanged.
    host::TextFont* font = label.font.name == "system" ? host::text_font_system(label.font.size)
                                                       : host::text_font_named(label.font.name.c_str(), label.font.size);
    if (font == nullptr) font = host::text_font_system(label.font.size);
    if (font == nullptr) return label.frame.height;
    const int wrap = label.line_break_mode == host::kLineBreakCharWrap ? host::kTextCharacterWrap : host::kTextWordWrap;
    // Measures at the label's width with an effectively unlimited height, then stores the measured
    // height in the label's frame.
    const host::TextSize size = host::text_measure_wrapped(font, text, label.frame.width, 1e9f, wrap);
    host::text_font_release(font);
    label.frame.height = size.height;
    return size.height;
}

bool ActiveUser::gestureRecognizerShouldReceiveTouch(const host::GestureRecognizer*, const host::View* touched) {
    // A touch on a control goes to the control; touches anywhere else go to the recognizer.
    return dynamic_cast<const host::Control*>(touched) == nullptr;
}

// ---- Timer and lifecycle ----

void ActiveUser::registerTimer() {
    // Stops any running refresh timer first, so repeated starts leave only one timer firing.
    stopTimer();
    refreshTimer_ = host::timer_create(host::clock_now_seconds() + kRefreshInterval, kRefreshInterval, refresh_fired, this);
}

void ActiveUser::stopTimer() {
    if (refreshTimer_ != nullptr) host::timer_invalidate(refreshTimer_);
    refreshTimer_ = nullptr;
}

void ActiveUser::refreshSessionData() {
    // Ticks before the session starts, or before session() has made the log, do nothing; this path
    // never creates the session.
    if (!isStartSession() || !session_) return;
    session_->refresh();
}

void ActiveUser::WillEnterForegroundNotification() {
    // The refresh timer is remade on each return to the foreground, but the log resumes only once
    // startSession has run.
    registerTimer();
    if (isStartSession()) session().startResume();
}

void ActiveUser::enterBackgrond() {
    stopTimer();
    // The pause runs to its end on the session's queue; nothing cuts it short.
    if (isStartSession()) session().pause();
}

void ActiveUser::terminate() {
    // A session log that never started has nothing to pause: pausing it would record play time
    // that never was.
    if (isStartSession()) session().pauseAndWait();
}

// Made on first use; the test-server flag is copied to the session only when it is created here.
ActiveUserSession& ActiveUser::session() {
    if (!session_) {
        session_ = std::make_unique<ActiveUserSession>();
        session_->setIsUseTestServer(isUseTestServer());
    }
    return *session_;
}

// ---- Plain fields ----

std::optional<std::string> ActiveUser::vid() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return vid_;
}

void ActiveUser::setVid(const std::optional<std::string>& vid) {
    std::lock_guard<std::mutex> lock(mutex_);
    vid_ = vid;
}

std::optional<std::string> ActiveUser::serverid() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return serverid_;
}

void ActiveUser::setServerid(const std::string& serverid) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        serverid_ = serverid;
    }
    // The server id is also saved to the defaults and written at once.
    host::defaults_set_string("server_id", serverid);
    host::defaults_synchronize();
}

ActiveUser::BlockCallback ActiveUser::blockCB() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return blockCB_;
}

void ActiveUser::setBlockCB(BlockCallback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    blockCB_ = callback;
}

void ActiveUser::setDeviceTokenString(const std::string& token) {
    host::defaults_set_string("deviceToken", token);
    host::defaults_synchronize();
}

// Read from the defaults on each call; the object does not cache it.
std::optional<std::string> ActiveUser::deviceTokenString() { return host::defaults_string("deviceToken"); }

bool ActiveUser::isStartSession() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return isStartSession_;
}

bool ActiveUser::isUseTestServer() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return isUseTestServer_;
}

void* ActiveUser::parentView() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return parentView_;
}

// ---- The local terms table ----

std::vector<ActiveUser::TermsEntry> ActiveUser::readLocalTermsTable(const std::string& text) {
    std::vector<TermsEntry> out;
    // Duplicate keys make the whole table unreadable, and any root other than an array gives an
    // empty table.
    json_t* root = json_loadb(text.data(), text.size(), JSON_REJECT_DUPLICATES, nullptr);
    if (!json_is_array(root)) {
        json_decref(root);
        return out;
    }
    size_t i;
    const json_t* item;
    json_array_foreach(root, i, item) {
        // Entries without a whole version or a string file are skipped, as are files that are not
        // plain names.
        if (!json_is_object(item)) continue;
        const std::optional<int64_t> version = whole(json_object_get(item, "version"));
        const json_t* file = json_object_get(item, "file");
        if (!version || !json_is_string(file)) continue;
        TermsEntry entry;
        entry.version = *version;
        entry.file.assign(json_string_value(file), json_string_length(file));
        if (!plain_name(entry.file)) continue;
        size_t j;
        const json_t* v;
        // Non-whole mcc values and non-string countries are dropped one at a time without losing
        // the entry; a missing list adds none.
        json_array_foreach(json_object_get(item, "mcc"), j, v) {
            if (const auto n = whole(v)) entry.mcc.push_back(*n);
        }
        json_array_foreach(json_object_get(item, "country"), j, v) {
            if (json_is_string(v)) entry.country.emplace_back(json_string_value(v), json_string_length(v));
        }
        out.push_back(std::move(entry));
    }
    json_decref(root);
    return out;
}

std::vector<ActiveUser::TermsEntry> ActiveUser::localTermsTable() {
    const std::optional<host::ResourceBundle> bundle = NRVAppInfoResourceBundle();
    if (!bundle) return {};
    const std::optional<std::string> path = bundle->path_for_resource(kTermsTableName, kTermsTableType);
    if (!path) return {};
    std::ifstream in(*path, std::ios::binary);
    if (!in) return {};
    // Reads one byte past the limit to tell a file of exactly 64 KiB from a larger one; getting
    // 65537 bytes rejects the file.
    std::string text(static_cast<size_t>(kTermsTableMaxBytes) + 1, '\0');
    in.read(text.data(), kTermsTableMaxBytes + 1);
    if (in.gcount() > kTermsTableMaxBytes) return {};
    // Trims the buffer down to the bytes actually read.
    text.resize(static_cast<size_t>(in.gcount()));
    return readLocalTermsTable(text);
}

bool ActiveUser::termsEntryMatches(const TermsEntry& entry, const std::string& mcc, const std::string& region) {
    if (!mcc.empty()) {
        char* end = nullptr;
        // Parses the code from the start of the text: "310" matches an entry listing 310, while
        // text with no leading digits skips the code test.
        const long long code = std::strtoll(mcc.c_str(), &end, 10);
        if (end != mcc.c_str()) {
            for (int64_t m : entry.mcc)
                if (m == code) return true;
        }
    }
    if (region.empty()) return false;
    // The region comparison ignores case, so "kr" matches "KR".
    const std::string wanted = upper(region);
    for (const std::string& c : entry.country)
        if (upper(c) == wanted) return true;
    return false;
}
