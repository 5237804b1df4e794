/*
 * Drives the promotion pop-ups through one shared instance made under a mutex. Each show request
 * stores its words (user id, extra info, act, type), fetches the device id, and sends an
 * initialise packet to the init server through a TindralNetwork whose delegate is this object. The
 * reply opens a TindralWebViewController, answers a pending custom view information request, or
 * ends in a close callback. Badge arrays from replies are cached in the user defaults with their
 * time, and getBadge answers from that cache while it is fresh. Open and close events reach either
 * the one-shot block callback or the general callback, with codes derived from the show type and
 * act.
 */
#include "purchase/Tindral.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "account/ActiveUser.h"
#include "host/host_defaults.h"
#include "host/host_runloop.h"
#include "host/host_view.h"
#include "purchase/EVURLCache.h"
#include "purchase/PacketInitialize.h"
#include "purchase/TindralURLManager.h"
#include "purchase/TindralUtility.h"

namespace {

// Heap-allocated and never deleted, so the slot and its mutex are not destroyed at exit while
// other code may still reach them.
std::shared_ptr<Tindral>& instance() {
    static auto* p = new std::shared_ptr<Tindral>();
    return *p;
}

std::mutex& instance_mutex() {
    static auto* m = new std::mutex();
    return *m;
}

// Owns one jansson reference and drops it at scope end; jansson's json_decref ignores null.
struct Json {
    json_t* p;
    explicit Json(json_t* v) : p(v) {}
    ~Json() { json_decref(p); }
    Json(const Json&) = delete;
    Json& operator=(const Json&) = delete;
};

// A whole number of a reply; any other type counts as missing.
std::optional<int64_t> number(const json_t* object, const char* key) {
    // Reals are truncated toward zero (1.9 gives 1), and only finite ones below 9e18 in size are
    // taken, so the cast stays in range; a string "5" counts as missing.
    const json_t* v = json_object_get(object, key);
    if (json_is_integer(v)) return static_cast<int64_t>(json_integer_value(v));
    if (json_is_real(v) && std::isfinite(json_real_value(v)) && std::fabs(json_real_value(v)) < 9e18)
        return static_cast<int64_t>(json_real_value(v));
    return std::nullopt;
}

Tindral::Text text(const json_t* object, const char* key) {
    const json_t* v = json_object_get(object, key);
    if (!json_is_string(v)) return std::nullopt;
    // The length comes from jansson, so bytes after an embedded NUL are kept.
    return std::string(json_string_value(v), json_string_length(v));
}

// The user-default key of a badge value ("%d").
std::string badge_key(int64_t badge) {
    char key[32];
    // The badge is narrowed to int before formatting; 300001 gives "300001".
    std::snprintf(key, sizeof key, "%d", static_cast<int>(badge));
    return key;
}

std::optional<double> stored_date(const std::string& key) { return host::defaults_number(key.c_str()); }

void store_now(const std::string& key) { host::defaults_set_real(key.c_str(), host::clock_now_seconds()); }

// The failure answer of a custom view information request.
std::string disconnected_text() { return "{\"customviewinfo\":{\"error\":16,\"errormsg\":\"Network disconnected.\"}}"; }

// Stores a received badge array and its time.
void store_badges(const json_t* badges) {
    store_now(Tindral::kBadgeRequestTimeKey);
    host::defaults_set(Tindral::kBadgeInfoArrayKey, json_deep_copy(badges));
    host::defaults_synchronize();
}

}  // namespace

void Tindral::load() { EVURLCache::activate(); }

std::shared_ptr<Tindral> Tindral::getInstance() {
    std::lock_guard<std::mutex> lock(instance_mutex());
    std::shared_ptr<Tindral>& p = instance();
    // Expired PIDs are deleted once for each instance created.
    if (!p) {
        p = std::shared_ptr<Tindral>(new Tindral());
        TindralUtility::deleteExpiredPID();
    }
    return p;
}

std::string Tindral::getVersion() { return "2.10.6"; }

void Tindral::reset() {
    // gone is declared before the lock, so the lock is released before the old instance is
    // destroyed and its destructor runs without holding the mutex.
    std::shared_ptr<Tindral> gone;
    std::lock_guard<std::mutex> lock(instance_mutex());
    gone = std::move(instance());
}

// ---- Show requests ----

void Tindral::requestShowForEventWith(const Text& uid, const Text& info) {
    // Each show request sets its act and type word, then sends its negative show type; here -11
    // with "init" and "event".
    setRequestData(uid, info, "init", "event");
    requestNetworkForShowtype(-11);
}

void Tindral::requestShowForNoticeExWith(const Text& uid, const Text& info) {
    setRequestData(uid, info, "button", "notice");
    requestNetworkForShowtype(-12);
}

void Tindral::requestShowForEventExWith(const Text& uid, const Text& info) {
    setRequestData(uid, info, "button", "event");
    requestNetworkForShowtype(-13);
}

void Tindral::requestForcedShowForNoticeWith(const Text& uid, const Text& info) {
    setRequestData(uid, info, "button", "notice");
    requestNetworkForShowtype(-14);
}

void Tindral::requestForcedShowForEventWith(const Text& uid, const Text& info) {
    setRequestData(uid, info, "button", "event");
    requestNetworkForShowtype(-15);
}

void Tindral::requestShowForNoticeOnlyWith(const Text& uid, const Text& info) {
    setRequestData(uid, info, "notice", "notice");
    requestNetworkForShowtype(-16);
}

// No show type of its own: the request goes out as -16.
void Tindral::requestForcedShowForNoticeOnlyWith(const Text& uid, const Text& info) { requestShowForNoticeOnlyWith(uid, info); }

void Tindral::requestShowforCustom(const Text& uid, int64_t customType, const Text& info) {
    const char* act = nullptr;
    // 100000 to 299999 is "custom" and 300000 to 499999 "custom_view"; any other value sends
    // nothing and only a close callback for the words left by the earlier request.
    if (customType >= 100000 && customType < 300000) act = "custom";
    else if (customType >= 300000 && customType < 500000) act = "custom_view";
    if (act == nullptr) {
        sendTindralCloseCallback();  // the code of the earlier request's words
        return;
    }
    setRequestData(uid, info, act, "custom");
    requestNetworkForShowtype(customType);
}

void Tindral::tindralShowEx(const Text& uid, int64_t showTypeValue, const Text& info, Callback completion) {
    // A null completion keeps the block set by an earlier call.
    if (completion) blockCallback = std::move(completion);
    switch (showTypeValue) {
    case -17: requestForcedShowForNoticeOnlyWith(uid, info); break;
    case -16: requestShowForNoticeOnlyWith(uid, info); break;
    case -15: requestForcedShowForEventWith(uid, info); break;
    case -14: requestForcedShowForNoticeWith(uid, info); break;
    case -13: requestShowForEventExWith(uid, info); break;
    case -12: requestShowForNoticeExWith(uid, info); break;
    case -11: requestShowForEventWith(uid, info); break;
    default: requestShowforCustom(uid, showTypeValue, info); break;
    }
}

int32_t Tindral::requestCustomViewInfo(const Text& uid, int64_t viewID, DataCallback callback) {
    // Only one information request may wait: a second one, or an unknown view id, returns -1
    // without asking the server.
    if (tindralCBWithData) return -1;
    const char* act;
    if (viewID == -17 || viewID == -16) act = "notice";
    else if (viewID >= -15 && viewID <= -12) act = "button";
    else if (viewID == -11) act = "init";
    else if (viewID >= 100000 && viewID < 300000) act = "custom";
    else if (viewID >= 300000 && viewID < 500000) act = "custom_view";
    else return -1;
    tindralCBWithData = std::move(callback);
    // Every information request uses the type word "notice" and an empty, not missing, extra info.
    setRequestData(uid, std::string(), act, "notice");
    requestNetworkForShowtype(viewID);
    return 0;
}

void Tindral::failCustomViewInfo() {
    if (!tindralCBWithData) return;
    // Moved out and cleared before posting, so the callback may start a new request.
    DataCallback callback = std::move(tindralCBWithData);
    tindralCBWithData = nullptr;
    // The caller was told the request started: its answer comes later, never inside the call.
    host::post([callback] { callback(-1, disconnected_text()); });
}

void Tindral::setRequestData(const Text& uid, const Text& info, const Text& act, const Text& typeWord) {
    userid = uid;
    additionalInfo = info;
    action = act;
    type = typeWord;
}

void Tindral::setDIDWithHandler(std::function<void(bool ok, const Text& did)> handler) {
    std::weak_ptr<Tindral> weak = weak_from_this();
    ActiveUser::shared().getDIDWithCompletionHandler([weak, handler](const std::string& did, int code, const std::string&) {
        // Handed to the main thread before anything is stored.
        host::post([weak, handler, did, code] {
            std::shared_ptr<Tindral> self = weak.lock();
            if (!self) return;
            // An empty device id counts as a failure, like a non-zero code.
            if (code == 0 && !did.empty()) {
                self->didString = did;
                handler(true, did);
            } else {
                handler(false, std::nullopt);
            }
        });
    });
}

void Tindral::requestNetworkForShowtype(int64_t typeValue) {
    // While a promotion is on screen nothing is sent.
    if (webViewController) {
        // A promotion is on screen: no callback for the show request; a pending custom view
        // information request still hears that it failed.
        failCustomViewInfo();
        return;
    }
    // network marks a request in flight until a reply or failure clears it; a new request then
    // ends at once with a close callback.
    if (network) {
        sendTindralCloseCallback();
        failCustomViewInfo();
        return;
    }
    // The show type is stored now, but the packet reads the other words when the device id
    // arrives.
    showType = typeValue;
    std::weak_ptr<Tindral> weak = weak_from_this();
    setDIDWithHandler([weak](bool ok, const Text& did) {
        std::shared_ptr<Tindral> self = weak.lock();
        if (!self) return;
        if (!ok) {
            self->failCustomViewInfo();
            return;
        }
        PacketInitialize packet;
        packet.action = self->action;
        packet.showType = self->showType;
        packet.uid = self->userid;
        packet.did = did;
        packet.vid = self->vid;
        packet.additionalInfo = self->additionalInfo;
        self->network = TindralNetwork::create();
        self->network->requestInitialize(&packet, TindralURLManager::getInitServerURL(self->isUsingStagingURL),
                                         std::weak_ptr<TindralNetworkDelegate>(self));
    });
}

// ---- Replies ----

void Tindral::tindralNetworkDidFinishLoading(json_t* reply) {
    // Holds the instance for the whole method, since callbacks run inside it may drop the shared
    // slot.
    std::shared_ptr<Tindral> keep = shared_from_this();
    // A pending information request takes the reply; the web view branch is then skipped even when
    // the reply has a webview key.
    if (tindralCBWithData) {
        DataCallback callback = std::move(tindralCBWithData);
        tindralCBWithData = nullptr;
        handleCustomViewInfo(reply, callback);
    } else if (json_object_get(reply, "webview") != nullptr) {
        // A missing or non-numeric error counts as 0.
        const int64_t error = number(reply, "error").value_or(0);
        if (error == 0) {
            webViewController = TindralWebViewController::initWithWebViewData(reply);
            if (webViewController) {
                webViewController->delegate = std::weak_ptr<TindralWebViewControllerDelegate>(keep);
                webViewController->openFirstWebView();
            }
        }
        if (error != 0 || !webViewController) sendTindralCloseCallback();
        // The show time is stored under the badge key even when nothing opened; handleBadgeInfo
        // then hides badges that started before it. Show type -12 stores under kBadgeButton's key.
        store_now(badge_key(showTypeToBadge(showType)));
        host::defaults_synchronize();
    }
    // Badges of every reply, information replies included, are cached; with badge 0 each
    // qualifying one is reported.
    const json_t* badges = json_object_get(reply, "badge");
    if (json_is_array(badges)) {
        store_badges(badges);
        if (tindralCB) handleBadgeInfo(badges, 0, tindralCB);
    }
    network = nullptr;
}

void Tindral::tindralNetworkDidFail(const std::optional<TindralError>&) {
    std::shared_ptr<Tindral> keep = shared_from_this();
    // Code 16 is not among the closing codes, so a block callback stays set.
    sendTindralCallback(16);
    if (tindralCBWithData) {
        DataCallback callback = std::move(tindralCBWithData);
        tindralCBWithData = nullptr;
        callback(-1, disconnected_text());
    }
    network = nullptr;
}

void Tindral::handleCustomViewInfo(const json_t* reply, const DataCallback& completion) {
    // Builds {"customviewinfo": ...}, which is encoded and passed to the completion.
    Json answer(json_object());
    int32_t code;
    const int64_t error = number(reply, "error").value_or(0);
    if (error != 0) {
        json_t* info = json_object();
        // The reply's error value is shared, not copied.
        json_object_set(info, "error", json_object_get(reply, "error"));
        if (const Text message = text(reply, "errormsg")) json_object_set_new(info, "errormsg", json_string(message->c_str()));
        json_object_set_new(answer.p, "customviewinfo", info);
        code = -1;
    } else {
        // The badge is the last entry whose show type matches, without its "act"; {} when none
        // matches.
        json_t* badgeEntry = json_object();
        const json_t* badges = json_object_get(reply, "badge");
        for (size_t i = 0; json_is_array(badges) && i < json_array_size(badges); ++i) {
            const json_t* entry = json_array_get(badges, i);
            const std::optional<int64_t> st = number(entry, "showtype");
            // The walk stops at the first entry without a show type, even if later ones match.
            if (!st) break;  // an entry without a show type ends the walk
            if (*st != showType) continue;
            json_decref(badgeEntry);
            badgeEntry = json_deep_copy(entry);
            json_object_del(badgeEntry, "act");
        }
        bool matched = false;
        Text url;
        const json_t* pages = json_object_get(reply, "webview");
        for (size_t i = 0; json_is_array(pages) && i < json_array_size(pages); ++i) {
            const json_t* entry = json_array_get(pages, i);
            const std::optional<int64_t> st = number(entry, "showtype");
            if (!st) break;
            if (*st != showType) continue;
            matched = true;
            url = text(entry, "url");
        }
        // With no matching page the url is empty and the answer succeeds; only a matching page
        // without a string url gives the failure below.
        if (!matched) url = std::string();
        json_t* info = json_object();
        json_object_set_new(info, "badge", badgeEntry);
        // origin holds a reference to the whole reply.
        json_object_set(info, "origin", const_cast<json_t*>(reply));
        if (url) {
            json_object_set_new(info, "url", json_stringn(url->data(), url->size()));
            TindralNetwork::syncCookie();
            json_object_set_new(answer.p, "customviewinfo", info);
            code = 0;
        } else {
            json_t* failure = json_object();
            json_object_set_new(failure, "error", json_integer(-1));
            json_object_set_new(failure, "errormsg", json_string("Missing url. Checked origin data."));
            json_object_set_new(failure, "errordict", info);
            json_object_set_new(answer.p, "customviewinfo", failure);
            code = -1;
        }
    }
    const Text encoded = TindralUtility::dictionaryToJsonString(answer.p);
    // A failed encoding gives code -1 and no text.
    if (!encoded) code = -1;
    completion(code, encoded);
}

// ---- Callbacks ----

void Tindral::sendTindralCallback(int32_t code) {
    if (blockCallback) {
        Callback block = blockCallback;
        // The block is copied and, for closing codes 2, 4, 6, 8 and 10, cleared before it runs, so
        // the block may set a new one; the general callback hears only what no block took.
        if (code == 2 || code == 4 || code == 6 || code == 8 || code == 10) blockCallback = nullptr;
        block(code);
        return;
    }
    if (tindralCB) tindralCB(code);
}

namespace {

// The open code of the request's words (the close code is one more); 0 for none.
int32_t open_code(int64_t showType, const Tindral::Text& action) {
    // The show type is checked before the act: -11 to -13 give 1/2, -14 and -15 give 3/4, -16 and
    // -17 give 5/6, then act "custom" 7/8 and "custom_view" 9/10.
    if (showType >= -13 && showType <= -11) return 1;
    if (showType == -15 || showType == -14) return 3;
    if (showType == -17 || showType == -16) return 5;
    if (action == "custom") return 7;
    if (action == "custom_view") return 9;
    return 0;
}

}  // namespace

void Tindral::sendTindralOpenCallback() {
    if (const int32_t code = open_code(showType, action)) sendTindralCallback(code);
}

void Tindral::sendTindralCloseCallback() {
    if (const int32_t code = open_code(showType, action)) sendTindralCallback(code + 1);
}

void Tindral::closeAllTindralView() {
    if (webViewController) webViewController->closeAllWebView();
}

void Tindral::tindralWebViewDidAppear() { sendTindralOpenCallback(); }

void Tindral::tindralWebViewDidDisappear() {
    // The close callback is sent before the controller is dropped; keep holds the instance through
    // both.
    std::shared_ptr<Tindral> keep = shared_from_this();
    sendTindralCloseCallback();
    webViewController = nullptr;
}

// Review pop-up opening and closing are reported as 11 and 12.
void Tindral::reviewPopupDidOpen() { sendTindralCallback(11); }

void Tindral::reviewPopupDidCloseWithTitle(const std::string&) { sendTindralCallback(12); }

// ---- Badges ----

int64_t Tindral::showTypeToBadge(int64_t typeValue) {
    // Custom types 100000 to 499999 are their own badge; unknown types give 0.
    if (typeValue == -17 || typeValue == -16) return kBadgeNotice;
    if (typeValue >= -15 && typeValue <= -12) return kBadgeButton;
    if (typeValue == -11) return kBadgeInit;
    if (typeValue >= 100000 && typeValue < 500000) return typeValue;
    return 0;
}

int64_t Tindral::actToBadge(const Text& act, int64_t typeValue) {
    // The act decides before the show type; other acts use the show type as it is.
    if (act == "init") return kBadgeInit;
    if (act == "button") return kBadgeButton;
    if (act == "notice") return kBadgeNotice;
    return typeValue;
}

void Tindral::getBadge(int64_t badge) {
    // Without a general callback nothing is looked up.
    if (tindralCB) getBadge(badge, tindralCB);
}

void Tindral::getBadge(int64_t badge, Callback callback) {
    // The first cached entry of this badge decides: with term 30 it answers for 1800 s after the
    // stored request time; a stale one stops the search and the server is asked.
    if (const std::optional<double> requested = host::defaults_number(kBadgeRequestTimeKey)) {
        Json badges(host::defaults_object(kBadgeInfoArrayKey));
        for (size_t i = 0; json_is_array(badges.p) && i < json_array_size(badges.p); ++i) {
            const json_t* entry = json_array_get(badges.p, i);
            const std::optional<int64_t> st = number(entry, "showtype");
            if (showTypeToBadge(st.value_or(0)) != badge) continue;
            const double term = static_cast<double>(number(entry, "term").value_or(0));
            if (host::clock_now_seconds() - *requested < term * 60) {
                Json one(json_array());
                // The entry gains a reference held by the one-entry array, which releases it at
                // scope end.
                json_array_append(one.p, const_cast<json_t*>(entry));
                handleBadgeInfo(one.p, badge, callback);
                return;
            }
            break;
        }
    }
    std::weak_ptr<Tindral> weak = weak_from_this();
    setDIDWithHandler([weak, badge, callback](bool ok, const Text& did) {
        std::shared_ptr<Tindral> self = weak.lock();
        if (!self) return;
        if (!ok) {
            if (callback) callback(kBadgeNone);
            return;
        }
        PacketInitialize packet;
        packet.action = self->action;
        // The packet uses the words of the last show request, with the badge as its show type.
        packet.showType = badge;
        packet.uid = self->userid;
        packet.did = did;
        packet.vid = self->vid;
        packet.additionalInfo = self->additionalInfo;
        TindralNetwork::create()->requestInitialize(
            &packet, TindralURLManager::getBadgeServerURL(self->isUsingStagingURL),
            TindralNetwork::Completion([weak, badge, callback](json_t* reply, const std::optional<TindralError>& error) {
                // A failure answers kBadgeNone; a reply without a badge array answers nothing.
                if (error || reply == nullptr) {
                    if (callback) callback(kBadgeNone);
                    return;
                }
                const json_t* badges = json_object_get(reply, "badge");
                if (!json_is_array(badges)) return;
                // The badges are cached even when the instance is gone.
                store_badges(badges);
                if (std::shared_ptr<Tindral> s = weak.lock()) s->handleBadgeInfo(badges, badge, callback);
            }));
    });
}

void Tindral::handleBadgeInfo(const json_t* entries, int64_t badge, const Callback& callback) {
    bool called = false;
    for (size_t i = 0; json_is_array(entries) && i < json_array_size(entries); ++i) {
        const json_t* entry = json_array_get(entries, i);
        if (!json_is_object(entry)) continue;
        const int64_t b = actToBadge(text(entry, "act"), number(entry, "showtype").value_or(0));
        const double start = static_cast<double>(number(entry, "startdate").value_or(0));
        const std::optional<double> shown = stored_date(badge_key(b));
        // Reported when never shown or shown no later than its start date: shown at 1000 s with
        // startdate 1200 is reported, with startdate 900 not. badge 0 reports every qualifying
        // entry.
        if ((b == badge || badge == 0) && (!shown || *shown <= start)) {
            if (callback) callback(static_cast<int32_t>(b));
            called = true;
        }
    }
    // A specific badge with no qualifying entry answers kBadgeNone.
    if (badge != 0 && !called && callback) callback(kBadgeNone);
}

int64_t Tindral::getBadgeType(int64_t badge) {
    Json badges(host::defaults_object(kBadgeInfoArrayKey));
    for (size_t i = 0; json_is_array(badges.p) && i < json_array_size(badges.p); ++i) {
        const json_t* entry = json_array_get(badges.p, i);
        if (showTypeToBadge(number(entry, "showtype").value_or(0)) != badge) continue;
        // The first entry of this badge decides; only badgetype "new" gives kBadgeNew.
        return text(entry, "badgetype") == "new" ? kBadgeNew : kBadgeNone;
    }
    return kBadgeNone;
}

// ---- Review ----

int32_t Tindral::requestShowAppReviewPopup(const Text& uid, const Text& vidValue, const Text& did) {
    std::weak_ptr<Tindral> weak = weak_from_this();
    return ReviewPopupController::requestShowReviewPopup(
        uid, vidValue, did, isUsingStagingURL, [weak, uid, vidValue, did](const host::HttpResponse& response) {
            if (std::shared_ptr<Tindral> self = weak.lock()) self->handleReviewReply(response, uid, vidValue, did);
        });
}

bool Tindral::reviewReplyShows(const host::HttpResponse& response) {
    // A show needs HTTP_OK, a 2xx status, a zero or missing error, a url and a label that are
    // present and not null, and show exactly 1.
    if (response.error != host::HTTP_OK || response.status < 200 || response.status > 299) return false;
    Json reply(TindralNetwork::parseReply(response.body));
    if (!reply.p) return false;
    const json_t* url = json_object_get(reply.p, "url");
    const json_t* label = json_object_get(reply.p, "label");
    return number(reply.p, "error").value_or(0) == 0 && url != nullptr && !json_is_null(url) && label != nullptr &&
           !json_is_null(label) && number(reply.p, "show") == 1;
}

void Tindral::handleReviewReply(const host::HttpResponse& response, const Text& uid, const Text& vidValue, const Text& did) {
    if (!reviewReplyShows(response)) return;
    const char* nib = host::user_interface_idiom() == host::kIdiomPhone ? "ReviewPopupiPhone" : "ReviewPopupiPad";
    // The body is parsed again here; the controller keeps that reference.
    auto popup = std::make_shared<ReviewPopupController>(TindralNetwork::parseReply(response.body), nib,
                                                         host::ResourceBundle::main_bundle().path + "/TindralResource.bundle");
    popup->delegate = std::weak_ptr<ReviewPopupDelegate>(shared_from_this());
    popup->setDid(did);
    popup->setUid(uid);
    popup->setVid(vidValue);
    popup->setIsStaging(isUsingStagingURL);
    // The controller is held here while it is on screen.
    reviewPopup = popup;
    // Without a top-most controller the pop-up is never presented.
    if (host::ViewController* top = TindralUtility::getTopMostViewController()) top->present(popup, false, nullptr);
}
