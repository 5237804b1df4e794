/*
 * Keeps one process-wide adapter that is made and configured on first use and runs its actions
 * strictly one at a time. A caller stages an action with prime, and request moves it into a queue.
 * runNext starts the head of the queue and wraps its completion so that only the current turn's
 * first answer is passed on; the next action then starts from the run loop. Sign-in shows a
 * transparent placeholder over the top-most view controller, and the client's screens are stacked
 * on that placeholder. didSignIn removes the placeholder before the session handler is called.
 */
#include "social/QuorGoogleSignInService.h"

#include <filesystem>
#include <mutex>

#include "host/host_device.h"
#include "host/host_paths.h"
#include "host/host_plist.h"
#include "host/host_runloop.h"
#include "hub/QuorSocialCookie.h"
#include "hub/QuorSocialUtility.h"

namespace {

using JsonRef = std::shared_ptr<json_t>;
// Takes over one reference to the value and drops it when the last JsonRef copy goes away.
JsonRef keep(json_t* value) {
    return JsonRef(value, [](json_t* v) { json_decref(v); });
}

std::mutex g_mutex;
std::shared_ptr<QuorGoogleSignInService> g_shared;

// An empty bundle path gives an empty result, so isSupportService reports false and sharedInstance
// loads no configuration.
std::string configurationPath() {
    const std::string& bundle = host::app_paths().bundle;
    return bundle.empty() ? std::string() : bundle + "/" + QuorGoogleServiceInfoPlist;
}

// Consumes value: the normalised form is stored under key and the original reference is released.
void setNormalised(json_t* result, const char* key, json_t* value) {
    json_object_set_new(result, key, QuorSocialUtility::resultValueParse(value));
    json_decref(value);
}

}  // namespace

// Only the first call creates and configures the adapter; later calls return the same object and
// leave the client untouched.
std::shared_ptr<QuorGoogleSignInService> QuorGoogleSignInService::sharedInstance() {
    std::shared_ptr<QuorGoogleSignInService> made;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_shared) return g_shared;
        g_shared = std::make_shared<QuorGoogleSignInService>();
        made = g_shared;
    }
    // The client is configured once, when the adapter is made.
    host::AccountSignIn& client = host::AccountSignIn::sharedInstance();
    client.should_fetch_basic_profile = true;
    // The id is cleared first, so a missing file or a non-string CLIENT_ID leaves it empty instead
    // of keeping an earlier value.
    client.client_id.clear();
    const std::string path = configurationPath();
    if (!path.empty()) {
        json_t* list = host::plist_load_file(path);
        const json_t* id = json_object_get(list, "CLIENT_ID");
        if (json_is_string(id)) client.client_id = json_string_value(id);
        json_decref(list);
    }
    client.scopes = {"profile", "email"};
    // The client holds a raw pointer; g_shared keeps the adapter alive until resetSharedInstance.
    client.delegate = made.get();
    return made;
}

// The instance is taken out under the lock and cleared outside it. Closures stored in the handler,
// completion, queue and staged action release the adapter, and then the client itself is reset.
void QuorGoogleSignInService::resetSharedInstance() {
    std::shared_ptr<QuorGoogleSignInService> old;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        old = std::move(g_shared);
    }
    // The stored handlers hold the adapter: let them go with it.
    if (old) {
        old->handler_ = nullptr;
        old->setCompletion(nullptr);
        old->queue_.clear();
        old->staged_ = Primed{};
        old->fakeViewController_.reset();
    }
    host::AccountSignIn::reset();
}

QuorGoogleSignInService::QuorGoogleSignInService() {
    setDelegate(this);
    setDataSource(this);
}

// The error_code overload turns filesystem failures into false instead of an exception.
bool QuorGoogleSignInService::isSupportService() {
    const std::string path = configurationPath();
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The two steps must come in this order: request with nothing staged does nothing.
void QuorGoogleSignInService::request(int64_t actionType, const json_t* parameters, Completion completion) {
    std::shared_ptr<QuorGoogleSignInService> adapter = sharedInstance();
    adapter->prime(actionType, parameters, std::move(completion));
    adapter->request();
}

void QuorGoogleSignInService::closeSession() {
    if (!isSupportService()) return;
    sharedInstance();
    host::AccountSignIn::sharedInstance().signOut();
}

void QuorGoogleSignInService::applicationDidBecomeActive() { sharedInstance(); }

bool QuorGoogleSignInService::applicationHandleOpenURL(const std::string& url, const std::string& sourceApplication,
                                                       const void* annotation) {
    sharedInstance();
    return host::AccountSignIn::sharedInstance().handleURL(url, sourceApplication, annotation);
}

// ---- Turns ----

void QuorGoogleSignInService::prime(int64_t actionType, const json_t* parameters, Completion completion) {
    staged_.actionType = actionType;
    // The deep copy lets the caller free its own parameters after this returns; null stays null.
    staged_.parameters = keep(parameters ? json_deep_copy(parameters) : nullptr);
    staged_.completion = std::move(completion);
    staged_set_ = true;
}

// A second request without a new prime is a no-op, because staged_set_ is cleared once the action
// is queued. When an action is already running, the new one waits in the queue.
void QuorGoogleSignInService::request() {
    if (!staged_set_) return;
    queue_.push_back(std::move(staged_));
    staged_ = Primed{};
    staged_set_ = false;
    if (!busy_) runNext();
}

// Actions outside 1 to 15 are dropped without their completion being called. For example, with
// queue [0, 3], action 0 is discarded and action 3 runs.
void QuorGoogleSignInService::runNext() {
    while (!queue_.empty()) {
        Primed next = std::move(queue_.front());
        queue_.pop_front();
        // An action without a handler would never answer: it ends here without one.
        if (next.actionType < 1 || next.actionType > 15) continue;
        busy_ = true;
        // Each run gets a new turn number. An answer arriving after a later turn has started sees
        // a different turn_ and is ignored. A second answer in the same turn finds busy_ already
        // false and is also ignored.
        const uint64_t turn = ++turn_;
        std::weak_ptr<QuorExternalSocialService> weak = weak_from_this();
        Completion own = next.completion;
        setActionType(next.actionType);
        setParameters(next.parameters.get());
        setCompletion([weak, turn, own](const json_t* result, const QuorSocialError* error) {
            auto self = std::static_pointer_cast<QuorGoogleSignInService>(weak.lock());
            if (!self || self->turn_ != turn || !self->busy_) return;
            self->busy_ = false;
            if (own) own(result, error);
            // The next request starts from the loop, after this answer has been handed on.
            host::post([weak] {
                if (auto s = std::static_pointer_cast<QuorGoogleSignInService>(weak.lock()))
                    if (!s->busy_) s->runNext();
            });
        });
        // Client errors become an authentication-failed error whose domain is the original error's
        // description, or empty when there is none.
        runPrimed([](const QuorSocialError* error) {
            const std::string domain = error ? error->localizedDescription() : std::string();
            return QuorSocialError::make(domain, kQuorExternalSocialErrorAuthenticationFailed,
                                         {{QuorExternalSocialServiceReasonKey,
                                           QuorExternalSocialServiceErrorAuthenticationFailed}});
        });
        // Only one action starts per call; the rest wait for the posted runNext.
        return;
    }
    // Reached only when the queue is empty, so the adapter goes idle.
    busy_ = false;
}

// ---- Session ----

void QuorGoogleSignInService::openSession(SessionHandler handler) {
    // Stored so that didSignIn and the no-window path can answer later.
    handler_ = std::move(handler);
    auto placeholder = std::make_shared<QuorSignInPlaceholderController>();
    placeholder->view()->background_color = host::Color{0, 0, 0, 0};
    placeholder->view()->opaque = false;
    // The presentation style depends on whether the system version compares at or above "8.0".
    placeholder->modalPresentationStyle =
        QuorCompareVersionNumeric(host::device_profile().system_version, "8.0") >= 0 ? 5 : 0;
    host::ViewController* top = QuorSocialUtility::getTopMostViewController();
    // The failure is posted, so the handler is never called from inside openSession. It is skipped
    // if a reset has cleared handler_ in the meantime.
    if (top == nullptr) {
        // Nothing to show the screens over: the sign-in cannot start.
        std::weak_ptr<QuorExternalSocialService> weak = weak_from_this();
        host::post([weak] {
            auto self = std::static_pointer_cast<QuorGoogleSignInService>(weak.lock());
            if (!self || !self->handler_) return;
            const QuorSocialError e = QuorSocialError::make(host::kAccountErrorDomain, 2,
                                                            {{QuorLocalizedDescriptionKey, "there is no window to sign in over"}});
            self->handler_(false, &e);
        });
        return;
    }
    // Sign-in starts only after the placeholder is on screen, because the client's screens are
    // presented over it.
    fakeViewController_ = placeholder;
    top->present(placeholder, false, [] { host::AccountSignIn::sharedInstance().signIn(); });
}

bool QuorGoogleSignInService::isOpenSession() { return host::AccountSignIn::sharedInstance().currentUser() != nullptr; }

void QuorGoogleSignInService::presentSignInScreen(const std::shared_ptr<host::ViewController>& screen) {
    // Without a placeholder the sign-in screen is not shown.
    if (fakeViewController_) fakeViewController_->present(screen, true, nullptr);
}

void QuorGoogleSignInService::dismissSignInScreen(const std::shared_ptr<host::ViewController>& screen) {
    std::weak_ptr<QuorExternalSocialService> weak = weak_from_this();
    // The placeholder is moved out before being dismissed, so a later didSignIn finds none and
    // does not dismiss it again.
    screen->dismiss(true, [weak] {
        auto self = std::static_pointer_cast<QuorGoogleSignInService>(weak.lock());
        if (!self || !self->fakeViewController_) return;
        std::shared_ptr<QuorSignInPlaceholderController> placeholder = std::move(self->fakeViewController_);
        placeholder->dismiss(false, nullptr);
    });
}

void QuorGoogleSignInService::didSignIn(const host::AccountUser*, const host::SignInError* error) {
    const bool success = error == nullptr;
    std::optional<QuorSocialError> e;
    if (error) e = QuorSocialError::make(error->domain, error->code, {{QuorLocalizedDescriptionKey, error->description}});
    // The handler is copied so the deferred call still has it after the placeholder goes. The call
    // runs once the dismissal ends, or at once when there is no placeholder.
    SessionHandler handler = handler_;
    auto call = [handler, success, e] {
        if (handler) handler(success, e ? &*e : nullptr);
    };
    if (fakeViewController_) {
        std::shared_ptr<QuorSignInPlaceholderController> placeholder = std::move(fakeViewController_);
        placeholder->dismiss(false, call);
        return;
    }
    call();
}

// ---- Handlers ----

void QuorGoogleSignInService::requestIsAuthorized() {
    // Without a completion there is nobody to answer, so nothing is built.
    if (!completion()) return;
    JsonRef result = keep(responseParseResult());
    json_object_set_new(result.get(), kQuorSocialFieldIsAuthorized, json_boolean(isOpenSession()));
    complete(result.get(), nullptr);
}

void QuorGoogleSignInService::requestUserToken() {
    if (!completion()) return;
    JsonRef result = keep(responseParseResult());
    const host::AccountUser* user = host::AccountSignIn::sharedInstance().currentUser();
    // A signed-in user without a token still succeeds, only without the token field.
    if (user) {
        if (user->access_token)
            json_object_set_new(result.get(), kQuorSocialFieldToken, json_string(user->access_token->c_str()));
        complete(result.get(), nullptr);
        return;
    }
    completeNotAuthorized(result.get());
}

void QuorGoogleSignInService::requestLogout() {
    // Captured before signing out, so completeLogout learns whether a session was actually closed.
    const bool open = host::AccountSignIn::sharedInstance().currentUser() != nullptr;
    if (open) closeSession();
    completeLogout(open);
}

void QuorGoogleSignInService::requestUserMe() {
    if (!completion()) return;
    JsonRef result = keep(dataSource()->responseUserMe(nullptr));
    complete(result.get(), nullptr);
}

void QuorGoogleSignInService::requestFriends() {
    JsonRef result = keep(dataSource()->responseFriends(nullptr));
    complete(result.get(), nullptr);
}

void QuorGoogleSignInService::requestShareAppActivity() {
    JsonRef result = keep(dataSource()->responseAppActivity(false));
    complete(result.get(), nullptr);
}

// The payload always names the service and adds the token only when the current user has one.
void QuorGoogleSignInService::requestSocialConnect() {
    json_t* params = json_object();
    json_object_set_new(params, kQuorSocialFieldServiceType, json_string(serviceName().c_str()));
    const host::AccountUser* user = host::AccountSignIn::sharedInstance().currentUser();
    if (user && user->access_token)
        json_object_set_new(params, kQuorSocialFieldToken, json_string(user->access_token->c_str()));
    sendSocialConnect(params);
}

// Uid, email and username are always set, normalised from null when no user is signed in. The
// token and the 300-size picture are added only when the user provides them.
json_t* QuorGoogleSignInService::responseUserMe(const json_t*) {
    json_t* result = responseParseResult();
    const host::AccountUser* user = host::AccountSignIn::sharedInstance().currentUser();
    setNormalised(result, kQuorSocialFieldUid, user ? json_string(user->user_id.c_str()) : nullptr);
    setNormalised(result, kQuorSocialFieldEmail, user ? json_string(user->email.c_str()) : nullptr);
    setNormalised(result, kQuorSocialFieldUsername, user ? json_string(user->name.c_str()) : nullptr);
    if (user && user->access_token) setNormalised(result, kQuorSocialFieldToken, json_string(user->access_token->c_str()));
    if (user) {
        if (std::optional<std::string> picture = user->image_url_for_size(300))
            json_object_set_new(result, kQuorSocialFieldPicture, json_string(picture->c_str()));
    }
    return result;
}

// This service has no friends or activity data, so both answers are the bare base result.
json_t* QuorGoogleSignInService::responseFriends(const json_t*) { return responseParseResult(); }

json_t* QuorGoogleSignInService::responseAppActivity(bool) { return responseParseResult(); }
