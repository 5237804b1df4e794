#include "hub/QuorSocial.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "host/host_notify.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "hub/QuorSocialCookie.h"
#include "hub/QuorSocialLocalUser.h"
#include "hub/QuorSocialResources.h"
#include "hub/QuorSocialURLGenerator.h"
#include "social/QuorExternalSocialManager.h"

namespace {

std::mutex g_sharedMutex;
std::shared_ptr<QuorSocial> g_shared;

// The user information of the server change being posted on this thread.
thread_local const QuorSocial::ServerChangeInfo* t_serverChange = nullptr;

void setShared(std::shared_ptr<QuorSocial> instance) {
    std::shared_ptr<QuorSocial> old;
    {
        std::lock_guard<std::mutex> lock(g_sharedMutex);
        old = std::move(g_shared);
        g_shared = std::move(instance);
    }
    // old goes here, outside the lock.
}

// A request's delegate that reaches the facade only while it still exists.
class FacadeRelay : public QuorSocialRequestDelegate {
public:
    explicit FacadeRelay(std::weak_ptr<QuorSocial> quor) : quor_(std::move(quor)) {}
    void requestDidReceive(QuorSocialRequest* request, const json_t* result, const std::string& data) override {
        if (std::shared_ptr<QuorSocial> q = quor_.lock()) q->requestDidReceive(request, result, data);
    }
    void requestDidFail(QuorSocialRequest* request, const json_t* result, const QuorSocialError& error) override {
        if (std::shared_ptr<QuorSocial> q = quor_.lock()) q->requestDidFail(request, result, error);
    }

private:
    std::weak_ptr<QuorSocial> quor_;
};

using JsonRef = std::shared_ptr<json_t>;
JsonRef keep(json_t* value) {
    return JsonRef(value, [](json_t* v) { json_decref(v); });
}

// A parameters text: nothing for none or the empty text, the value for a JSON object (or array
// when allowed), else an error.
bool parseParams(const std::optional<std::string>& text, bool allowArray, JsonRef* out) {
    if (!text || text->empty()) return true;
    json_t* v = json_loadb(text->data(), text->size(), 0, nullptr);
    if (!json_is_object(v) && !(allowArray && json_is_array(v))) {
        json_decref(v);
        return false;
    }
    *out = keep(v);
    return true;
}

bool isMissing(const std::optional<std::string>& text) { return !text || text->empty(); }

constexpr const char* kJSONReadErrorText = "The data couldn't be read because it isn't in the correct format.";

}  // namespace

// ---- Values ----

int64_t QuorSocialIntegerValue(const json_t* value) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    if (json_is_integer(value)) return static_cast<int64_t>(json_integer_value(value));
    if (json_is_true(value)) return 1;
    if (json_is_real(value)) {
        const double d = json_real_value(value);
        if (std::isnan(d)) return 0;
        if (d >= 9223372036854775808.0) return kMax;
        if (d <= -9223372036854775808.0) return kMin;
        return static_cast<int64_t>(d);
    }
    if (!json_is_string(value)) return 0;
    const char* s = json_string_value(value);
    const char* end = s + json_string_length(value);
    while (s < end && (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r')) ++s;
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-')) negative = *s++ == '-';
    // Accumulated as a negative number, which reaches the lower bound; held at the bounds.
    int64_t n = 0;
    for (; s < end && *s >= '0' && *s <= '9'; ++s) {
        const int digit = *s - '0';
        if (n < (kMin + digit) / 10) {
            n = kMin;
            continue;
        }
        n = n * 10 - digit;
    }
    if (negative) return n;
    return n == kMin ? kMax : -n;
}

bool QuorSocialBoolValue(const json_t* value) {
    if (json_is_boolean(value)) return json_is_true(value);
    if (json_is_integer(value)) return json_integer_value(value) != 0;
    if (json_is_real(value)) return json_real_value(value) != 0;
    if (!json_is_string(value)) return false;
    const char* s = json_string_value(value);
    const char* end = s + json_string_length(value);
    while (s < end && (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r')) ++s;
    if (s < end && (*s == '+' || *s == '-')) ++s;
    while (s < end && *s == '0') ++s;
    if (s >= end) return false;
    return *s == 'Y' || *s == 'y' || *s == 'T' || *s == 't' || (*s >= '1' && *s <= '9');
}

json_t* QuorSocialParseReply(const std::string& data, json_error_t* error) {
    json_error_t local;
    if (error == nullptr) error = &local;
    json_t* v = json_loadb(data.data(), data.size(), 0, error);
    if (v == nullptr && json_error_code(error) == json_error_numeric_overflow)
        v = json_loadb(data.data(), data.size(), JSON_DECODE_INT_AS_REAL, error);
    return v;
}

// ---- The shared instance ----

std::shared_ptr<QuorSocial> QuorSocial::sharedInstance() {
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    return g_shared;
}

QuorSocial::QuorSocial(std::string appId, std::optional<std::string> gameIndex, bool isTestServer)
    : isTestServer_(isTestServer), appId_(std::move(appId)), gameIndex_(std::move(gameIndex)) {}

QuorSocial::~QuorSocial() {
    if (observer_) host::notification_remove_observer(observer_);
    if (quorDialog_) quorDialog_->setDelegate(nullptr);
}

void QuorSocial::procInitialize() {
    forgetDialog();
    localUser_.reset();
    QuorSDKLog("You are using Quor iOS SDK version " + getSDKVersion());
    if (observer_ == 0) {
        std::weak_ptr<QuorSocial> weak = weak_from_this();
        observer_ = host::notification_add_observer(kQuorServerChangeNotificationName, [weak](const std::string&) {
            std::shared_ptr<QuorSocial> q = weak.lock();
            if (q) q->updateQuorServerSetting(t_serverChange ? *t_serverChange : ServerChangeInfo{});
        });
    }
}

int32_t QuorSocial::initializeAppId(const std::optional<std::string>& appId, const std::optional<std::string>& gameIndex,
                                    bool isTestServer) {
    QuorSocialResources::bundleValidation();
    if (sharedInstance()) return kQuorResultOK;
    if (isMissing(appId) || isMissing(gameIndex)) return kQuorResultInvalidArgument;
    auto q = std::make_shared<QuorSocial>(*appId, gameIndex, isTestServer);
    QuorSocialURLConfiguration& config = QuorSocialURLConfiguration::sharedInstance();
    // https unless the settings ask for plain http: the pages, the API and the cookies carry the
    // login cookie, the session key and the contacts' numbers.
    config.setProtocolType(host::setting(host::kSettingHubProtocolType) == "0" ? 0 : 1);
    config.setServerType(isTestServer ? 2 : 0);
    q->procInitialize();
    q->disableDismiss_ = false;
    setShared(q);
    QuorSocialCookie::setQuorCookieWithURLString(config.cookieURL());
    return sharedInstance() ? kQuorResultOK : kQuorResultNotMade;
}

int32_t QuorSocial::initializeAppIdServerType(const std::optional<std::string>& appId, int64_t serverType) {
    if (sharedInstance()) return kQuorResultOK;
    if (isMissing(appId) || serverType < 0 || serverType > 3) return kQuorResultInvalidArgument;
    auto q = std::make_shared<QuorSocial>(*appId, std::nullopt, false);
    QuorSocialURLConfiguration& config = QuorSocialURLConfiguration::sharedInstance();
    config.setServerType(serverType);
    q->procInitialize();
    q->disableDismiss_ = false;
    setShared(q);
    QuorSocialCookie::setQuorCookieWithURLString(config.cookieURL());
    return sharedInstance() ? kQuorResultOK : kQuorResultNotMade;
}

int32_t QuorSocial::unInitialize() {
    std::shared_ptr<QuorSocial> q = sharedInstance();
    if (!q) return kQuorResultOK;
    if (q->quorDialog_) return kQuorResultDialogOpen;
    q->forgetDialog();
    if (q->observer_) host::notification_remove_observer(q->observer_);
    q->observer_ = 0;
    setShared(nullptr);
    return kQuorResultOK;
}

void QuorSocial::reset() {
    if (std::shared_ptr<QuorSocial> q = sharedInstance()) q->forgetDialog();
    setShared(nullptr);
}

void QuorSocial::setQuorDialog(std::shared_ptr<QuorSocialDialog> dialog) { quorDialog_ = std::move(dialog); }

void QuorSocial::forgetDialog() {
    // A forgotten dialog reports to nobody: its report must not take a later dialog's place.
    if (quorDialog_) quorDialog_->setDelegate(nullptr);
    quorDialog_.reset();
}

// ---- Server change ----

void QuorSocialPostServerChange(const QuorSocial::ServerChangeInfo& userInfo) {
    const QuorSocial::ServerChangeInfo* outer = t_serverChange;
    t_serverChange = &userInfo;
    host::notification_post(kQuorServerChangeNotificationName);
    t_serverChange = outer;
}

void QuorSocial::updateQuorServerSetting(const ServerChangeInfo& userInfo) {
    QuorSocialURLConfiguration& config = QuorSocialURLConfiguration::sharedInstance();
    if (!config.applyServerChange(userInfo)) return;
    forgetDialog();
    localUser_.reset();
    QuorSocialCookie::setQuorCookieWithURLString(config.cookieURL());
}

// ---- Pages ----

int32_t QuorSocial::auth(Completion completion) {
    std::shared_ptr<QuorSocial> q = sharedInstance();
    if (!q) return kQuorResultNotInitialized;
    if (q->quorDialog_) return kQuorResultDialogOpen;
    return q->showDialogPath(QuorAuthPath, false, std::move(completion)) ? kQuorResultOK : kQuorResultNotMade;
}

int32_t QuorSocial::logout(Completion completion) {
    std::shared_ptr<QuorSocial> q = sharedInstance();
    if (!q) return kQuorResultNotInitialized;
    if (q->quorDialog_) return kQuorResultDialogOpen;
    return q->showDialogPath(QuorLogoutPath, false, std::move(completion)) ? kQuorResultOK : kQuorResultNotMade;
}

int32_t QuorSocial::showDialog(const std::optional<std::string>& path, Completion completion) {
    return showDialog(path, true, std::move(completion));
}

int32_t QuorSocial::showDialog(const std::optional<std::string>& path, bool isViewVisibleMode, Completion completion) {
    std::shared_ptr<QuorSocial> q = sharedInstance();
    if (!q) return kQuorResultNotInitialized;
    if (isMissing(path)) return kQuorResultInvalidArgument;
    if (q->quorDialog_) return kQuorResultDialogOpen;
    return q->showDialogPath(*path, isViewVisibleMode, std::move(completion)) ? kQuorResultOK : kQuorResultNotMade;
}

bool QuorSocial::showDialogPath(const std::string& path, bool isViewVisibleMode, Completion completion) {
    QuorSocialURLGenerator generator;
    generator.setConfiguration(&QuorSocialURLConfiguration::sharedInstance());
    std::shared_ptr<QuorSocialDialog> dialog =
        QuorSocialDialog::dialog(generator.generateWebPath(path), path, isViewVisibleMode, std::move(completion));
    if (!dialog) return false;
    quorDialog_ = dialog;
    dialog->setDelegate(this);
    dialog->show();
    return true;
}

void QuorSocial::dialogDidLoginSuccess(QuorSocialDialog*, const std::shared_ptr<QuorSocialLocalUser>& user) {
    localUser_ = user;
    QuorSocialCookie::saveAuthCookieWithURL(QuorSocialURLConfiguration::sharedInstance().cookieURL());
    if (!user) return;
    std::weak_ptr<QuorSocial> weak = weak_from_this();
    user->requestAddressbookSyncCount([weak](bool success, int64_t count) {
        std::shared_ptr<QuorSocial> q = weak.lock();
        if (!success || !q || !q->localUser_) return;
        if (q->localUser_->loginCount() >= count) q->localUser_->sendAddressbookSync([](bool) {});
    });
}

void QuorSocial::didLogoutDialog(QuorSocialDialog*) {
    QuorSocialCookie::removeAuthCookie();
    QuorExternalSocialManager::closeAllSession();
    localUser_.reset();
}

void QuorSocial::dialogDidDismiss(QuorSocialDialog* dialog, const json_t* result, const QuorSocialError* error) {
    std::weak_ptr<QuorSocial> weak = weak_from_this();
    std::weak_ptr<QuorSocialDialog> reporter = dialog ? dialog->weak_from_this() : std::weak_ptr<QuorSocialDialog>();
    JsonRef copy = keep(result ? json_deep_copy(result) : nullptr);
    std::optional<QuorSocialError> e = error ? std::optional<QuorSocialError>(*error) : std::nullopt;
    host::post([weak, reporter, copy, e] {
        std::shared_ptr<QuorSocial> q = weak.lock();
        std::shared_ptr<QuorSocialDialog> d = reporter.lock();
        if (!q || !d || q->quorDialog_ != d) return;
        Completion completion = d->completion();
        q->forgetDialog();
        if (completion) completion(copy.get(), e ? &*e : nullptr);
    });
}

// ---- Requests ----

int32_t QuorSocial::asyncRequest(const std::optional<std::string>& path, const std::optional<std::string>& params,
                                 Completion completion) {
    std::shared_ptr<QuorSocial> q = sharedInstance();
    if (!q) return kQuorResultNotInitialized;
    if (isMissing(path)) return kQuorResultInvalidArgument;
    JsonRef p;
    if (!parseParams(params, true, &p)) return kQuorResultInvalidParams;
    return q->sendRequestPath(*path, p.get(), std::move(completion)) ? kQuorResultOK : kQuorResultNotMade;
}

int32_t QuorSocial::asyncRequestParamDictionary(const std::optional<std::string>& path, const json_t* params,
                                                Completion completion) {
    std::shared_ptr<QuorSocial> q = sharedInstance();
    if (!q) return kQuorResultNotInitialized;
    if (isMissing(path)) return kQuorResultInvalidArgument;
    return q->sendRequestPath(*path, params, std::move(completion)) ? kQuorResultOK : kQuorResultNotMade;
}

bool QuorSocial::sendRequestPath(const std::string& path, const json_t* params, Completion completion) {
    QuorSocialURLGenerator generator;
    generator.setConfiguration(&QuorSocialURLConfiguration::sharedInstance());
    auto request = QuorSocialRequest::request(generator.generateRequestPath(path), path, params, std::move(completion));
    if (!request) return false;
    request->setDelegateHolder(std::make_shared<FacadeRelay>(weak_from_this()));
    request->connect();
    return true;
}

void QuorSocial::requestDidReceive(QuorSocialRequest* request, const json_t* result, const std::string& data) {
    if (!request->completion()) return;
    JsonRef copy = keep(json_is_object(result) ? json_deep_copy(result) : json_object());
    json_error_t parseError;
    JsonRef reply = keep(QuorSocialParseReply(data, &parseError));
    if (!reply) {
        std::string description = kJSONReadErrorText;
        if (parseError.line > 0)
            description += " (line " + std::to_string(parseError.line) + ", column " + std::to_string(parseError.column) + ")";
        const QuorSocialError e = QuorSocialError::make(QuorJSONErrorDomain, QuorSocialErrorRequestFailed,
                                                        {{QuorLocalizedDescriptionKey, description}});
        request->completion()(copy.get(), &e);
        return;
    }
    const json_t* code = json_object_get(reply.get(), kQuorSocialFieldErrorCode);
    if (json_is_object(reply.get()) && !json_is_object(code) && !json_is_array(code)) {
        json_object_update(copy.get(), reply.get());
        request->completion()(copy.get(), nullptr);
        return;
    }
    const QuorSocialError e = QuorSocialError::make(QuorSocialSDKDomain, QuorSocialErrorRequestFailed,
                                                    {{QuorLocalizedDescriptionKey, QuorInvalidJSONFormat}});
    request->completion()(copy.get(), &e);
}

void QuorSocial::requestDidFail(QuorSocialRequest* request, const json_t* result, const QuorSocialError& error) {
    if (request->completion()) request->completion()(result, &error);
}

// ---- Social actions ----

int32_t QuorSocial::socialRequest(const std::optional<std::string>& service, const std::optional<std::string>& action,
                                  const std::optional<std::string>& params, Completion completion) {
    std::shared_ptr<QuorSocial> q = sharedInstance();
    if (!q) return kQuorResultNotInitialized;
    const int64_t serviceType = QuorExternalSocialManager::getExternalSocialServiceTypeByName(service.value_or(""));
    const int64_t actionType = QuorExternalSocialManager::getExternalSocialActionTypeByName(action.value_or(""));
    if (serviceType == 0 || actionType == 0) return kQuorResultInvalidArgument;
    if (!QuorExternalSocialManager::isSupportSocialServiceByType(serviceType) ||
        !QuorExternalSocialManager::isSupportSocialAction(actionType, serviceType))
        return kQuorResultNotSupported;
    // The adapters read a dictionary: an array is refused with the same code as bad text.
    JsonRef p;
    if (!parseParams(params, false, &p)) return kQuorResultInvalidParams;
    return q->sendSocialRequest(serviceType, actionType, p.get(), std::move(completion)) ? kQuorResultOK
                                                                                       : kQuorResultNotMade;
}

bool QuorSocial::sendSocialRequest(int64_t service, int64_t action, const json_t* params, Completion completion) {
    std::shared_ptr<QuorExternalSocialService> adapter =
        QuorExternalSocialManager::request(service, action, params, std::move(completion));
    if (!adapter) return false;
    adapter->request();
    return true;
}

// ---- Options and application events ----

int32_t QuorSocial::setOption(const std::optional<std::string>& key, const std::optional<std::string>& value) {
    if (isMissing(key)) return kQuorResultInvalidArgument;
    if (*key != kQuorOptionLoginCenterVid && *key != kQuorOptionQuorApp) return kQuorResultNotInitialized;
    const std::string v = value.value_or("");
    if (*key == kQuorOptionQuorApp) {
        if (v == kQuorOptionValueDisableDismiss)
            if (std::shared_ptr<QuorSocial> q = sharedInstance()) q->disableDismiss_ = true;
    } else {
        QuorSocialCookie::updateCookie(QuorSocialURLConfiguration::sharedInstance().cookieURL(), kQuorOptionLoginCenterVid, v);
    }
    return kQuorResultOK;
}

void QuorSocial::applicationDidBecomeActive() { QuorExternalSocialManager::applicationDidBecomeActive(); }

bool QuorSocial::applicationHandleOpenURL(const std::string& url, const std::string& sourceApplication,
                                          const void* annotation) {
    return QuorExternalSocialManager::applicationHandleOpenURL(url, sourceApplication, annotation);
}

// ---- The result JSON ----

std::string QuorSocial::parseResponse(const json_t* result, const QuorSocialError* error) {
    JsonRef d = keep(json_is_object(result) ? json_deep_copy(result) : json_object());
    const json_t* code = json_object_get(d.get(), kQuorSocialFieldErrorCode);
    int64_t value;
    if (code == nullptr || json_is_null(code)) value = error ? static_cast<int64_t>(error->code) : 0;
    else if (json_is_object(code) || json_is_array(code)) value = QuorSocialErrorRequestFailed;
    else value = QuorSocialIntegerValue(code);
    json_object_set_new(d.get(), kQuorSocialFieldErrorCode, json_integer(value));
    if (json_object_get(d.get(), kQuorSocialFieldErrorMsg) == nullptr && value != 0 && error) {
        std::string msg = error->domain + "(";
        for (const auto& [k, v] : error->userInfo) msg += k + "=" + v;
        msg += ")";
        if (json_t* text = json_stringn(msg.data(), msg.size())) json_object_set_new(d.get(), kQuorSocialFieldErrorMsg, text);
    }
    char* text = json_dumps(d.get(), JSON_COMPACT);
    std::string out = text ? text : "{}";
    free(text);
    return out;
}
