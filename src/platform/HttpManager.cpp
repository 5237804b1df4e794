/*
 * Sends one HTTP request at a time through the host's HTTP, name-lookup, reachability and run-loop
 * timer services and reports its end to a caller's callback. initWithURL makes a manager only when
 * the URL's host resolves to an IPv4 address that is reachable, and leaves it in the PREPARED
 * state, where method, body, headers and time-out may be set. connecting starts the host request;
 * the host's completion closure feeds the head, the body in pieces and the finish into the
 * connectionDid methods, which fill response_, headDictionary_ and data_, move the state to DONE
 * and call back with the manager's address as handle, 0 for success and -1 for failure. Response
 * getters report -1 through errorMsg until DONE, cancel silences later completions and timer
 * fires, and createRequest returns a used manager to PREPARED.
 */
#include "platform/HttpManager.h"

#include <arpa/inet.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/host_device.h"
#include "host/host_http.h"
#include "host/host_net.h"
#include "host/host_runloop.h"
#include "platform/RZ_kernel.h"
#include "shell/ApplicationHelper.h"

namespace {

// Bodies reach the manager in pieces of at most this many bytes, as a connection hands them on.
const size_t kPieceBytes = 16384;
// Below system version 6.0 a POST's time-out is never shorter than this (seconds).
const double kOldSystemPostTimeout = 240.0;

// rfind from position 0 can only match at the start, so this tests a prefix without scanning the
// whole text.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The host of a URL: between "://" and the path, without user and port.
std::string HostOfUrl(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    const size_t start = scheme + 3;
    // With no path, find_first_of gives npos, and substr then takes the rest of the text.
    std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
    // rfind takes the last '@', so a user part that itself holds '@' is dropped whole.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);
    if (!authority.empty() && authority[0] == '[') return authority.substr(1, authority.find(']') - 1);
    return authority.substr(0, authority.find(':'));
}

// Compares version texts number by number ("5.1.1" < "6.0" < "10.2"); true when a is below b.
bool VersionBelow(const std::string& a, const std::string& b) {
    const char* p = a.c_str();
    const char* q = b.c_str();
    // Missing parts read as 0, so "6.0" and "6.0.0" compare equal and the result is false.
    while (*p || *q) {
        char* endP;
        char* endQ;
        const long x = std::strtol(p, &endP, 10);
        const long y = std::strtol(q, &endQ, 10);
        if (x != y) return x < y;
        // Anything other than '.' after a number ends that text, so "6.0b" compares as "6.0".
        p = *endP == '.' ? endP + 1 : endP + std::strlen(endP);
        q = *endQ == '.' ? endQ + 1 : endQ + std::strlen(endQ);
    }
    return false;
}

std::string OsVersion() {
    // Prefers the OS version stored in the application's version object and reads the device
    // profile only when there is no application.
    return theApp ? theApp->applicationVersion()->getOsVersion() : host::device_profile().system_version;
}

// A POST on a system below 6.0, which keeps time-outs of its own.
bool OldSystemPost(const HttpUrlRequest& request) { return request.method == "POST" && VersionBelow(OsVersion(), "6.0"); }

// The system's text for a status code.
std::string StatusText(int32_t code) {
    static const std::pair<int32_t, const char*> kTexts[] = {
        {100, "continue"},
        {101, "switching protocols"},
        {200, "no error"},
        {201, "created"},
        {202, "accepted"},
        {203, "non-authoritative information"},
        {204, "no content"},
        {205, "reset content"},
        {206, "partial content"},
        {300, "multiple choices"},
        {301, "moved permanently"},
        {302, "found"},
        {303, "see other"},
        {304, "not modified"},
        {305, "needs proxy"},
        {307, "redirected"},
        {400, "bad request"},
        {401, "unauthorized"},
        {402, "payment required"},
        {403, "forbidden"},
        {404, "not found"},
        {405, "method not allowed"},
        {406, "unacceptable"},
        {407, "proxy authentication required"},
        {408, "request timed out"},
        {409, "conflict"},
        {410, "no longer exists"},
        {411, "length required"},
        {412, "precondition failed"},
        {413, "request too large"},
        {414, "requested URL too long"},
        {415, "unsupported media type"},
        {416, "requested range not satisfiable"},
        {417, "expectation failed"},
        {500, "internal server error"},
        {501, "unimplemented"},
        {502, "bad gateway"},
        {503, "service unavailable"},
        {504, "gateway timed out"},
        {505, "unsupported version"},
    };
    for (const auto& [c, text] : kTexts)
        if (c == code) return text;
    // Codes missing from the table fall back to their hundreds: 306 gives "redirected", 418
    // "client error", and 0 or 600 "server error".
    switch (code / 100) {
    case 1: return "informational";
    case 2: return "success";
    case 3: return "redirected";
    case 4: return "client error";
    default: return "server error";
    }
}

// Callers may pass a null errorMsg; the value is then dropped.
void SetError(int64_t* errorMsg, int64_t value) {
    if (errorMsg) *errorMsg = value;
}

}  // namespace

HttpManager* HttpManager::initWithURL(const char* url) {
    if (url == nullptr) return nullptr;
    std::string text = url;
    if (text.size() < 8 || !(StartsWith(text, "http://") || StartsWith(text, "https://"))) text = "http://" + text;
    // The host is resolved and tested for reachability before anything is made; an unknown or
    // unreachable host gives nullptr.
    if (!hostAvailable(HostOfUrl(text).c_str())) return nullptr;
    auto* m = new HttpManager();
    m->url_ = text;
    m->timeoutinterval_ = 30.0;
    // The manager's own address serves as the handle given back to the callback.
    m->fd_ = reinterpret_cast<int64_t>(m);
    m->createRequest();
    return m;
}

// The timer goes first so a later fire cannot reach a freed manager, then the host request whose
// closure captured this.
HttpManager::~HttpManager() {
    cancelPostTimer();
    releaseConnection();
}

void HttpManager::cancelPostTimer() {
    if (postTimer_) host::timer_invalidate(postTimer_);
    postTimer_ = nullptr;
}

int32_t HttpManager::addressFromString(const char* text, sockaddr_in* address) {
    if (text == nullptr || text[0] == 0 || address == nullptr) return 0;
    in_addr a{};
    // Only dotted IPv4 text is accepted; on failure address is left untouched.
    if (inet_pton(AF_INET, text, &a) != 1) return 0;
    *address = sockaddr_in{};
    address->sin_family = AF_INET;
    address->sin_addr = a;
    return 1;
}

std::string HttpManager::getIPAddressForHost(const char* host) {
    std::vector<uint32_t> addresses;
    // Only the first resolved address is used; any failure gives "", which addressFromString then
    // rejects.
    if (host == nullptr || host[0] == 0 || !host::resolve_host(host, &addresses) || addresses.empty()) return "";
    char text[INET_ADDRSTRLEN];
    in_addr a{};
    a.s_addr = addresses[0];
    return inet_ntop(AF_INET, &a, text, sizeof text) ? text : "";
}

int32_t HttpManager::hostAvailable(const char* host) {
    sockaddr_in address{};
    if (!addressFromString(getIPAddressForHost(host).c_str(), &address)) return 0;
    uint32_t flags = 0;
    if (!host::reachability_flags(address.sin_addr.s_addr, &flags)) return 0;
    return (flags & host::kReachReachable) ? 1 : 0;
}

// The time-out set on the last request carries over into the new one.
void HttpManager::createRequest() { createRequestWithCachePolicy(HttpUrlRequest{}.cachePolicy, timeoutinterval_); }

// Method, headers and body start empty again; only the URL is kept.
void HttpManager::createRequestWithCachePolicy(int32_t cachePolicy, double timeoutInterval) {
    request_ = HttpUrlRequest{};
    request_.url = url_;
    request_.timeout = timeoutInterval;
    request_.cachePolicy = cachePolicy;
    data_.clear();
    cancelPostTimer();  // the last request's time-out is no concern of the new one
    managerState_ = HTTP_STATE_PREPARED;
}

// The setters act only before connecting; in any other state they report -1 and change nothing.
void HttpManager::setRequestMethod(const char* method, int64_t* errorMsg) {
    if (managerState_ != HTTP_STATE_PREPARED) return SetError(errorMsg, -1);
    request_.method = method ? method : "";
    SetError(errorMsg, 0);
}

void HttpManager::setRequestMethodMsg(const char* body, int64_t* errorMsg) {
    if (managerState_ != HTTP_STATE_PREPARED) return SetError(errorMsg, -1);
    request_.body = body ? body : "";
    SetError(errorMsg, 0);
}

void HttpManager::setRequestProperty(const char* value, const char* key, int64_t* errorMsg) {
    if (managerState_ != HTTP_STATE_PREPARED) return SetError(errorMsg, -1);
    if (key != nullptr) {
        auto& headers = request_.headers;
        // Every header of that name is removed, ignoring case, so "content-type" replaces
        // "Content-Type" and at most one remains; a null value only removes.
        headers.erase(std::remove_if(headers.begin(), headers.end(),
                                     [&](const auto& h) { return strcasecmp(h.first.c_str(), key) == 0; }),
                      headers.end());
        if (value != nullptr) headers.emplace_back(key, value);
    }
    SetError(errorMsg, 0);
}

void HttpManager::setTimeoutInterval(double seconds, int64_t* errorMsg) {
    if (managerState_ != HTTP_STATE_PREPARED) return SetError(errorMsg, -1);
    // timeoutinterval_ is kept too, for later requests and for the old-system POST timer.
    timeoutinterval_ = seconds;
    request_.timeout = seconds;
    SetError(errorMsg, 0);
}

std::string HttpManager::getRequestMethod(int64_t* errorMsg) {
    SetError(errorMsg, managerState_ == HTTP_STATE_PREPARED ? 0 : -1);
    // The value is returned even when errorMsg reports -1.
    return request_.method;
}

std::string HttpManager::getRequestProperty(const char* key, int64_t* errorMsg) {
    SetError(errorMsg, managerState_ == HTTP_STATE_PREPARED ? 0 : -1);
    if (key == nullptr) return "";
    for (const auto& [name, value] : request_.headers)
        if (strcasecmp(name.c_str(), key) == 0) return value;
    return "";
}

double HttpManager::getTimeoutInterval(int64_t* errorMsg) {
    SetError(errorMsg, managerState_ == HTTP_STATE_PREPARED ? 0 : -1);
    return timeoutinterval_;
}

void HttpManager::connecting(void*, tat_HttpConnectCB callback, void* callbackParam, int64_t* errorMsg) {
    SetError(errorMsg, -1);
    // A finished, cancelled or newly created manager refuses quietly with -1; a manager already
    // connecting or answered gives -7.
    if (managerState_ == HTTP_STATE_DONE || managerState_ == HTTP_STATE_CANCELLED ||
        managerState_ == HTTP_STATE_CREATED)
        return;
    if (managerState_ != HTTP_STATE_PREPARED) return SetError(errorMsg, -7);
    releaseConnection();
    data_.clear();
    response_ = HttpUrlResponse{};
    headDictionary_.clear();
    cancelPostTimer();
    const bool started = startConnection();
    if (OldSystemPost(request_)) {
        // The timer runs on timeoutinterval_ itself, not on the 240-second floor the host gets: a
        // 30-second POST is reported as timed out after 30 seconds while the host keeps waiting.
        postTimer_ = host::timer_create(host::clock_now_seconds() + timeoutinterval_, 0, post_TimeoutCallback, this);
    }
    connectFunc_ = tat_HttpConnectPtr{callback, callbackParam};
    managerState_ = HTTP_STATE_CONNECTING;
    // A request the host did not start still leaves the state CONNECTING, with -14.
    SetError(errorMsg, started ? 0 : -14);
}

bool HttpManager::startConnection() {
    host::HttpRequest r;
    r.method = request_.method;
    r.url = request_.url;
    r.headers = request_.headers;
    r.body = request_.body;
    r.timeout = request_.timeout;
    // Older systems do not take a POST's time-out below four minutes.
    if (OldSystemPost(request_)) r.timeout = std::max(r.timeout, kOldSystemPostTimeout);
    const uint64_t id = host::http_start(std::move(r), [this](const host::HttpResponse& answer) {
        // Cleared first, so a later releaseConnection does not cancel a request that has already
        // ended.
        connection_ = 0;
        if (answer.error != host::HTTP_OK) {
            connectionDidFailWithError();
            return;
        }
        HttpUrlResponse head;
        head.statusCode = static_cast<int32_t>(answer.status);
        head.headers = answer.headers;
        const std::string length = answer.header("Content-Length");
        char* end = nullptr;
        const long long n = length.empty() ? -1 : std::strtoll(length.c_str(), &end, 10);
        // "1234" gives 1234; an absent, negative or partly numeric length such as "12a" gives -1.
        head.expectedContentLength = (end && *end == 0 && n >= 0) ? n : -1;
        connectionDidReceiveResponse(head);
        // A 40000-byte body arrives as pieces of 16384, 16384 and 7232 bytes.
        for (size_t at = 0; at < answer.body.size(); at += kPieceBytes)
            connectionDidReceiveData(reinterpret_cast<const uint8_t*>(answer.body.data()) + at,
                                     std::min(kPieceBytes, answer.body.size() - at));
        connectionDidFinishLoading();
    });
    connection_ = id;
    // A zero id means the host did not start the request.
    return connection_ != 0;
}

void HttpManager::releaseConnection() {
    if (connection_) host::http_cancel(connection_);
    connection_ = 0;
}

// The pointer points into headDictionary_ and is valid only until the next response or connecting
// replaces it.
const char* HttpManager::getHeaderField(const char* key, int64_t* errorMsg) {
    if (managerState_ != HTTP_STATE_DONE) {
        SetError(errorMsg, -1);
        return nullptr;
    }
    SetError(errorMsg, 0);
    if (key == nullptr) return nullptr;
    for (const auto& [name, value] : headDictionary_)
        if (strcasecmp(name.c_str(), key) == 0) return value.c_str();
    return nullptr;
}

int32_t HttpManager::getResponseCode(int64_t* errorMsg) {
    SetError(errorMsg, managerState_ == HTTP_STATE_DONE ? 0 : -1);
    return response_.statusCode;
}

std::string HttpManager::getResponseMessage(int64_t* errorMsg) {
    SetError(errorMsg, managerState_ == HTTP_STATE_DONE ? 0 : -1);
    return StatusText(response_.statusCode);
}

uint32_t HttpManager::getContentSize(int64_t* errorMsg) {
    SetError(errorMsg, managerState_ == HTTP_STATE_DONE ? 0 : -1);
    // Before the finish this is the Content-Length cast to 32 bits, so an unknown length reads as
    // 4294967295; after it, the bytes received.
    return totalSize_;
}

void HttpManager::cancel() {
    cancelPostTimer();
    releaseConnection();
    // connecting then refuses quietly until createRequest prepares the manager again.
    managerState_ = HTTP_STATE_CANCELLED;
}

void HttpManager::connectionDidReceiveResponse(const HttpUrlResponse& response) {
    size_ = 0;
    data_.clear();
    totalSize_ = static_cast<uint32_t>(response.expectedContentLength);
    response_ = response;
    headDictionary_ = response.headers;
    managerState_ = HTTP_STATE_RESPONDED;
}

// A null piece is skipped; size_ counts the body bytes received so far.
void HttpManager::connectionDidReceiveData(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr) return;
    data_.insert(data_.end(), bytes, bytes + length);
    size_ += static_cast<uint32_t>(length);
}

void HttpManager::connectionDidFinishLoading() {
    // A cancelled manager neither changes state nor calls back.
    if (managerState_ == HTTP_STATE_CANCELLED) return;
    cancelPostTimer();  // answered: its time-out cannot pass any more
    managerState_ = HTTP_STATE_DONE;
    totalSize_ = static_cast<uint32_t>(data_.size());
    // The zero is appended after totalSize_ is taken, so data_ can be read as C text: a 5-byte
    // body gives totalSize_ 5 and a 6-byte data_.
    data_.push_back(0);
    if (connectFunc_.connectCB) connectFunc_.connectCB(fd_, 0, connectFunc_.param);
}

void HttpManager::connectionDidFailWithError() {
    if (managerState_ == HTTP_STATE_CANCELLED) return;
    cancelPostTimer();
    managerState_ = HTTP_STATE_DONE;
    // The state still becomes DONE, so the response getters report 0 through errorMsg after a
    // failure.
    if (connectFunc_.connectCB) connectFunc_.connectCB(fd_, -1, connectFunc_.param);
}

void HttpManager::post_TimeoutCallback(host::LoopTimer*, void* manager) {
    auto* m = static_cast<HttpManager*>(manager);
    m->postTimer_ = nullptr;  // a one-shot timer is gone once it fired
    if (m->managerState_ == HTTP_STATE_CANCELLED) return;
    // The time-out only calls back with -1; the state and the host request are left as they are.
    if (m->connectFunc_.connectCB) m->connectFunc_.connectCB(m->fd_, -1, m->connectFunc_.param);
}
