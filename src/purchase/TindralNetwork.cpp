/*
 * Builds the promotion module's POST request and sends it through the host HTTP layer. It reports
 * the outcome either to a weak delegate or to a completion. makeURLRequest merges screen size, the
 * common device dictionary and the packet's fields into one JSON body. Each requestInitialize
 * captures a shared pointer to this object in the response handler, so the object outlives the
 * request. The delegate path buffers the body in receivedData and then parses it in
 * connectionDidFinishLoading. syncCookie reads the controller's current fields to build the
 * cookies for its web pages.
 */
#include "purchase/TindralNetwork.h"

#include <cstdlib>
#include <utility>

#include "account/NRVCommonData.h"
#include "host/host_runloop.h"
#include "host/host_textinput.h"
#include "host/host_view.h"
#include "purchase/Tindral.h"
#include "purchase/TindralURLManager.h"
#include "purchase/TindralUtility.h"

namespace {

// Owns one JSON reference and releases it when the scope ends; copying is deleted so the same
// reference is never released twice. A null pointer is allowed, since json_decref ignores it.
struct Json {
    json_t* p;
    explicit Json(json_t* v) : p(v) {}
    ~Json() { json_decref(p); }
    Json(const Json&) = delete;
    Json& operator=(const Json&) = delete;
};

bool landscape() {
    // Only status bar orientation values 3 and 4 count as landscape; every other value is treated
    // as portrait.
    const int o = host::status_bar_orientation();
    return o == 3 || o == 4;
}

// A value of the common device dictionary as JSON (new reference; null when missing).
json_t* common_value(const json_t* common, const char* key) {
    const json_t* v = json_object_get(common, key);
    // The deep copy is needed because json_object_set_new takes over the value it gets; handing it
    // the borrowed value would steal a reference from the common dictionary. A missing key still
    // appears in the body, as JSON null.
    return v ? json_deep_copy(v) : json_null();
}

std::string common_text(const json_t* common, const char* key) {
    const json_t* v = json_object_get(common, key);
    // A missing or non-string value gives empty text, so every cookie still gets a value.
    return json_is_string(v) ? json_string_value(v) : "";
}

json_t* text(const std::string& s) { return json_stringn(s.data(), s.size()); }

TindralError error_of(const host::HttpResponse& response) {
    // Falls back to kHttpCodeUnknown when the platform gave no code, and to error_text when the
    // description is empty.
    return TindralError{response.code != host::kHttpCodeNone ? response.code : host::kHttpCodeUnknown,
                        response.description.empty() ? response.error_text : response.description};
}

}  // namespace

json_t* TindralNetwork::parseReply(const std::string& body) {
    // Bodies over the limit are refused before parsing, the same limit that is set as max_body on
    // the request.
    if (body.size() > kMaxReplyBytes) return nullptr;
    // JSON_DECODE_ANY lets a bare scalar load, so the object check below can reject it explicitly.
    json_t* reply = json_loadb(body.data(), body.size(), JSON_DECODE_ANY, nullptr);
    if (!json_is_object(reply)) {
        // A reply that is JSON but not an object counts as one that is not JSON.
        json_decref(reply);
        return nullptr;
    }
    return reply;
}

std::optional<host::HttpRequest> TindralNetwork::makeURLRequest(const PacketInitialize& packet, const std::string& url) const {
    const host::Rect bounds = host::screen_bounds();
    int width = static_cast<int>(bounds.width);
    int height = static_cast<int>(bounds.height);
    // Swaps only when landscape bounds still read as portrait, so width is the longer side: 390 by
    // 844 in landscape becomes width 844, height 390.
    if (landscape() && height > width) std::swap(width, height);

    Json common(NRVCommonData::getNRVCommonDictionary());
    Json body(json_object());
    json_object_set_new(body.p, "appid", text(NRVCommonData::getAppID()));
    json_object_set_new(body.p, "lan", common_value(common.p, "language"));
    json_object_set_new(body.p, "con", common_value(common.p, "country"));
    json_object_set_new(body.p, "width", json_integer(width));
    json_object_set_new(body.p, "height", json_integer(height));
    json_object_set_new(body.p, "devicetype", common_value(common.p, "device"));
    json_object_set_new(body.p, "appver", common_value(common.p, "appversion"));
    json_object_set_new(body.p, "osver", common_value(common.p, "osversion"));
    json_object_set_new(body.p, "libver", json_string(kLibraryVersion));
    json_object_set_new(body.p, "mac", text(NRVCommonData::getMacAddress()));
    json_object_set_new(body.p, "mcc", text(NRVCommonData::getMobileCountryCode()));
    json_object_set_new(body.p, "mnc", text(NRVCommonData::getMobileNetworkCode()));
    json_object_set_new(body.p, "act", TindralUtility::validateObject(packet.action, json_null()));
    json_object_set_new(body.p, "additionalInfo", TindralUtility::validateObject(packet.additionalInfo, json_null()));
    json_object_set_new(body.p, "uid", TindralUtility::validateObject(packet.uid, json_null()));
    json_object_set_new(body.p, "vid", TindralUtility::validateObject(packet.vid, json_null()));
    json_object_set_new(body.p, "did", TindralUtility::validateObject(packet.did, json_null()));
    json_object_set_new(body.p, "showtype", json_integer(static_cast<json_int_t>(packet.showType)));
    const std::optional<std::string> encoded = TindralUtility::dictionaryToJsonString(body.p);
    // With no encoded body there is no request; both callers turn this into a failure report.
    if (!encoded) return std::nullopt;

    host::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = *encoded;
    request.headers = {{"Content-Type", "text/xml"}};
    request.timeout = timeoutInterval;
    request.max_body = kMaxReplyBytes;
    return request;
}

void TindralNetwork::requestInitialize(const PacketInitialize* packet, const std::string& url,
                                       std::weak_ptr<TindralNetworkDelegate> to) {
    // With no packet, or a delegate that is already gone, nothing is sent and no report is ever
    // made.
    if (packet == nullptr || to.expired()) return;
    // The delegate is stored before the request is built so that an encoding failure can reach it;
    // that failure is reported synchronously, unlike a network error.
    delegate = std::move(to);
    const std::optional<host::HttpRequest> request = makeURLRequest(*packet, url);
    if (!request) {
        handlerForRequestFailed(std::nullopt);
        return;
    }
    // Cleared before the start so bytes from an earlier reply do not prefix this one.
    receivedData.clear();
    auto self = shared_from_this();
    host::http_start(*request, [self](const host::HttpResponse& response) {
        if (response.error != host::HTTP_OK) {
            self->connectionDidFailWithError(error_of(response));
            return;
        }
        self->connectionDidReceiveData(response.body);
        self->connectionDidFinishLoading();
    });
}

void TindralNetwork::requestInitialize(const PacketInitialize* packet, const std::string& url, Completion completion) {
    if (packet == nullptr || !completion) return;
    const std::optional<host::HttpRequest> request = makeURLRequest(*packet, url);
    if (!request) {
        // The encoding failure is posted to the main loop, so the completion never runs before
        // this call returns. Its error is a default TindralError: kHttpCodeUnknown with an empty
        // description.
        host::post([completion] { completion(nullptr, TindralError{}); });
        return;
    }
    auto self = shared_from_this();
    host::http_start(*request, [self, completion](const host::HttpResponse& response) {
        if (response.error != host::HTTP_OK) {
            completion(nullptr, error_of(response));
            return;
        }
        // The reply is released when completion returns, so a completion that keeps it must take
        // its own reference. A null reply with no error means the body was not a JSON object.
        Json reply(parseReply(response.body));
        completion(reply.p, std::nullopt);
    });
}

void TindralNetwork::handlerForRequestFailed(const std::optional<TindralError>& error) {
    // If the delegate has been released, the failure is dropped without any report.
    if (auto d = delegate.lock()) d->tindralNetworkDidFail(error);
}

void TindralNetwork::connectionDidReceiveData(const std::string& data) { receivedData += data; }

void TindralNetwork::connectionDidFailWithError(const TindralError& error) { handlerForRequestFailed(error); }

void TindralNetwork::connectionDidFinishLoading() {
    Json reply(parseReply(receivedData));
    std::shared_ptr<TindralNetworkDelegate> d = delegate.lock();
    if (!d) return;
    // A body that is not a JSON object is reported as a failure with no error.
    if (reply.p) d->tindralNetworkDidFinishLoading(reply.p);
    else d->tindralNetworkDidFail(std::nullopt);
}

std::vector<host::HttpCookie> TindralNetwork::syncCookie() {
    const Tindral& t = *Tindral::getInstance();
    const TindralCookieOrigin origin = TindralURLManager::getCookieDomain(t.isUsingStagingURL);
    Json common(NRVCommonData::getNRVCommonDictionary());
    const int64_t st = t.showType;
    // Show types -14 and -15, the forced notice and forced event requests, count as forced, as
    // does -17. -16 is also used by non-forced notice-only requests, so it is never marked forced.
    const bool forced = st == -17 || st == -15 || st == -14;
    const std::pair<const char*, std::string> values[] = {
        {"mq_appid", NRVCommonData::getAppID()},
        {"mq_did", TindralUtility::validateObject(t.didString, std::string())},
        {"mq_mac", common_text(common.p, "mac")},
        {"mq_devicetype", common_text(common.p, "device")},
        {"mq_lan", common_text(common.p, "language")},
        {"mq_con", common_text(common.p, "country")},
        {"mq_osver", common_text(common.p, "osversion")},
        {"mq_appver", common_text(common.p, "appversion")},
        {"mq_libver", kLibraryVersion},
        {"mq_orient", landscape() ? "2" : "1"},
        {"mq_uid", TindralUtility::validateObject(t.userid, std::string())},
        {"mq_type", TindralUtility::validateObject(t.type, std::string())},
        {"mq_additionalInfo", TindralUtility::validateObject(t.additionalInfo, std::string())},
        {"mq_mcc", common_text(common.p, "mcc")},
        {"mq_mnc", common_text(common.p, "mnc")},
        {"mq_vid", TindralUtility::validateObject(t.vid, std::string())},
        {"mq_forced", forced ? "on" : "off"},
    };
    std::vector<host::HttpCookie> cookies;
    for (const auto& [name, value] : values) {
        // The origin's domain and path "/", and no other property.
        const host::HttpCookie c{origin.domain, std::string("/"), false, 0, std::string(name), value, false};
        cookies.push_back(c);
        // With an empty domain the cookies are still returned to the caller but are not stored.
        if (!origin.domain.empty()) host::http_set_cookie(c);
    }
    return cookies;
}
