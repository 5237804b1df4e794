/*
 * Runs HTTP requests through libcurl, either asynchronously on a single worker thread that drives
 * a multi handle, or blocking on the caller's thread with an easy handle. http_start builds a
 * Transfer under the shared mutex, marks its id live, queues it and wakes the worker, which
 * prepares and adds it, pumps the multi handle and hands finished transfers to finish. finish
 * fills in the answer, offers it to the URL cache, and posts the callback to the main loop, which
 * runs it only if the id is still live. Cancelling removes the id from the live set and queues it
 * so the worker drops the handle. Both paths and the cookie functions share one curl cookie store,
 * and an optional main-loop deadline wraps the callback so it runs at most once.
 */
#include "host/host_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "host/host_queue.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"

namespace host {
namespace {

// An answer larger than this is refused rather than held in memory.
constexpr size_t kMaxBody = 64u << 20;

// Owns its easy handle and both header lists and frees them on destruction. The curl callbacks
// hold a raw pointer to it, and keeping it behind a unique_ptr keeps that address stable while the
// handle is in use.
struct Transfer {
    uint64_t id = 0;
    HttpRequest request;
    HttpCallback callback;
    std::string connect_to;  // "host::to_host:to_port" or ""
    std::string ca_file;
    CURL* easy = nullptr;
    curl_slist* header_list = nullptr;
    curl_slist* connect_list = nullptr;
    HttpResponse response;
    std::shared_ptr<HttpUrlCache> cache;  // told of the answer; none when the request skips it
    // Set by on_body when the body limit is passed. conclude then replaces whatever error curl
    // reported.
    bool too_large = false;
    // Filled by curl through CURLOPT_ERRORBUFFER, and stays an empty string when curl wrote
    // nothing.
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(header_list);
        curl_slist_free_all(connect_list);
    }
};

// One process-wide instance, shared by the calling threads, the worker and the main loop.
struct Http {
    std::mutex mutex;  // guards everything below but the share locks
    std::thread worker;
    bool worker_running = false;
    bool stop_requested = false;
    CURLM* multi = nullptr;
    CURLSH* share = nullptr;
    std::deque<std::unique_ptr<Transfer>> incoming;
    // Ids the worker must drop. These can include ids still waiting in incoming, which the worker
    // then skips.
    std::vector<uint64_t> cancelled;
    // A posted callback runs only if it can still erase its id from here, so erasing an id is how
    // a cancel takes effect.
    std::set<uint64_t> live;  // started, callback not yet run, not cancelled
    // Keyed by the lower-case host taken from the URL. Each value holds the target host and the
    // target port.
    std::map<std::string, std::pair<std::string, int>> remaps;
    std::string ca_file;
    std::shared_ptr<HttpUrlCache> url_cache;
    uint64_t next_id = 1;
    // One mutex for each kind of curl lock data, indexed by the value curl passes to share_lock.
    std::mutex share_locks[CURL_LOCK_DATA_LAST];
};

Http& http() {
    static Http* h = new Http();  // never destroyed: the worker may outlive static destructors
    return *h;
}

// Declared here so global_init can register it; its definition follows http_pending.
bool transfers_waiting();

void global_init() {
    static std::once_flag once;
    // Runs once for the process, whichever of http_start, http_exchange or the cookie store's
    // creation comes first.
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // A virtual clock that waits for outside work waits for the transfers too.
        outside_work_probe(&transfers_waiting);
    });
}

std::string lower(std::string s) {
    // The cast to unsigned char is needed because tolower on a negative char value is undefined.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void share_lock(CURL*, curl_lock_data data, curl_lock_access, void*) {
    // The access mode is ignored, so shared and exclusive requests both take the mutex
    // exclusively.
    if (data >= 0 && data < CURL_LOCK_DATA_LAST) http().share_locks[data].lock();
}
void share_unlock(CURL*, curl_lock_data data, void*) {
    if (data >= 0 && data < CURL_LOCK_DATA_LAST) http().share_locks[data].unlock();
}

// The cookie store; made on first use. Call with the mutex held.
CURLSH* share_locked() {
    Http& h = http();
    if (h.share == nullptr) {
        global_init();
        h.share = curl_share_init();
        curl_share_setopt(h.share, CURLSHOPT_LOCKFUNC, share_lock);
        curl_share_setopt(h.share, CURLSHOPT_UNLOCKFUNC, share_unlock);
        // Only cookies are shared, so each easy handle keeps its own DNS and connection state.
        curl_share_setopt(h.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    return h.share;
}

// The host part of a URL, lower case, or "".
std::string url_host(const std::string& url) {
    // A URL that curl cannot parse, such as a relative one, gives "", and make_transfer_locked
    // then applies no remapping.
    std::string out;
    CURLU* u = curl_url();
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) out = lower(host);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return out;
}

size_t on_body(char* data, size_t size, size_t count, void* context) {
    Transfer* t = static_cast<Transfer*>(context);
    const size_t n = size * count;
    // For example, max_body 1000 gives a limit of 1000 bytes, while max_body 0 or 100 MiB gives
    // the 64 MiB cap.
    const size_t limit = t->request.max_body != 0 && t->request.max_body < kMaxBody ? t->request.max_body : kMaxBody;
    if (t->response.body.size() + n > limit) {
        t->too_large = true;
        // Curl aborts with a write error, which error_of maps to HTTP_ERR_FAILED; conclude then
        // replaces it with the size error.
        return 0;  // stops the transfer
    }
    t->response.body.append(data, n);
    return n;
}

// Strips the line ending, drops the headers gathered so far at each status line so only the last
// answer's headers remain, and skips lines that have no name before a colon, such as the blank
// line that ends the headers. The value loses its leading blanks but keeps any trailing ones, and
// names keep their case.
size_t on_header(char* data, size_t size, size_t count, void* context) {
    Transfer* t = static_cast<Transfer*>(context);
    const size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        t->response.headers.clear();  // a new answer (after a redirect or a 100 Continue)
        return n;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return n;
    std::string value = line.substr(colon + 1);
    const size_t b = value.find_first_not_of(" \t");
    value = b == std::string::npos ? "" : value.substr(b);
    t->response.headers.emplace_back(line.substr(0, colon), value);
    return n;
}

// The platform's failure code of a transfer's outcome.
int code_of(CURLcode code) {
    switch (code) {
    case CURLE_OK: return kHttpCodeNone;
    case CURLE_OPERATION_TIMEDOUT: return kHttpCodeTimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return kHttpCodeCannotFindHost;
    case CURLE_COULDNT_CONNECT: return kHttpCodeCannotConnectToHost;
    case CURLE_URL_MALFORMAT: return kHttpCodeBadURL;
    case CURLE_UNSUPPORTED_PROTOCOL: return kHttpCodeUnsupportedURL;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return kHttpCodeServerCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER: return kHttpCodeSecureConnectionFailed;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: return kHttpCodeNetworkConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY: return kHttpCodeBadServerResponse;
    default: return kHttpCodeUnknown;
    }
}

// A coarser grouping than code_of; for instance, failing to resolve and failing to connect both
// become HTTP_ERR_CONNECT.
int error_of(CURLcode code) {
    switch (code) {
    case CURLE_OK: return HTTP_OK;
    case CURLE_OPERATION_TIMEDOUT: return HTTP_ERR_TIMEOUT;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return HTTP_ERR_CONNECT;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return HTTP_ERR_BAD_URL;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return HTTP_ERR_TLS;
    default: return HTTP_ERR_FAILED;
    }
}

// Sets up the easy handle of a transfer; false when the request cannot be made.
bool prepare(Transfer& t, CURLSH* share) {
    const HttpRequest& r = t.request;
    t.easy = curl_easy_init();
    if (t.easy == nullptr) return false;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // Both the first request and any redirect target are limited to plain and secure HTTP.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Stops curl from using signals, which matters because transfers run on threads other than the
    // main one.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    // Lets the worker find the Transfer again from the easy handle of a finished message.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    // An empty string offers every encoding this curl supports and decodes the answer before
    // on_body sees it.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    if (r.timeout > 0) {
        // For example, 2.5 s becomes 2500 ms, 0.0001 s would round to 0 ms and is raised to 1 ms,
        // and 1e9 s is capped at 1e6 s. The same value also bounds the connect phase.
        const long ms = std::max(1L, static_cast<long>(std::min(r.timeout, 1e6) * 1000));  // at most 11 days
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
    }
    if (r.follow_redirects) {
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    }
    if (r.use_cookies) {
        // Without this the handle gets no cookie store at all, so it neither sends nor stores
        // cookies.
        curl_easy_setopt(e, CURLOPT_SHARE, share);
        curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");  // turns the cookie engine on
    }
    if (!t.ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, t.ca_file.c_str());
    if (!t.connect_to.empty()) {
        t.connect_list = curl_slist_append(nullptr, t.connect_to.c_str());
        curl_easy_setopt(e, CURLOPT_CONNECT_TO, t.connect_list);
    }

    // An empty method means GET. Any character that is not an upper-case letter makes the request
    // fail, so "get" and "M-SEARCH" are both refused.
    const std::string method = r.method.empty() ? "GET" : r.method;
    for (char c : method)
        if (!std::isupper(static_cast<unsigned char>(c))) return false;
    // POST and PUT always send a body, even an empty one, which then goes out with a length of 0.
    const bool has_body = !r.body.empty() || method == "POST" || method == "PUT";
    if (method == "GET" && r.body.empty()) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        // POST is curl's default once POSTFIELDS is set. A GET with a body reaches this branch and
        // goes out as a custom GET carrying that body.
        if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (has_body) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            // Curl does not copy POSTFIELDS, so the body must outlive the handle; both belong to
            // the same Transfer.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        }
    }
    // No "Expect: 100-continue" round trip; the caller's headers may still set one.
    t.header_list = curl_slist_append(t.header_list, "Expect:");
    // A name holding a colon or line break, or a value holding a line break, fails the whole
    // request, so that one entry cannot turn into several header lines.
    for (const auto& [name, value] : r.headers) {
        if (name.empty() || name.find_first_of(":\r\n") != std::string::npos ||
            value.find_first_of("\r\n") != std::string::npos)
            return false;
        // "Name;" sends a header with an empty value; "Name:" would remove it.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.header_list = curl_slist_append(t.header_list, line.c_str());
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.header_list);
    return true;
}

// Hands a finished transfer's answer to the main loop.
void deliver(std::unique_ptr<Transfer> t) {
    // The callback and response are moved out because the Transfer, together with its easy handle,
    // is destroyed when this function returns.
    const uint64_t id = t->id;
    HttpCallback callback = std::move(t->callback);
    HttpResponse response = std::move(t->response);
    post([id, callback = std::move(callback), response = std::move(response)] {
        {
            Http& h = http();
            std::lock_guard<std::mutex> lock(h.mutex);
            if (h.live.erase(id) == 0) return;  // cancelled meanwhile
        }
        if (callback) callback(response);
    });
}

// Fills the transfer's answer from its outcome.
void conclude(Transfer* t, CURLcode code) {
    // For example, an oversized body first maps to HTTP_ERR_FAILED with kHttpCodeUnknown, and the
    // too_large branch then sets the size code and text.
    HttpResponse& r = t->response;
    r.error = error_of(code);
    r.code = code_of(code);
    if (t->too_large) {
        r.error = HTTP_ERR_FAILED;
        r.error_text = "the answer is too large";
        r.code = kHttpCodeDataLengthExceedsMaximum;
    } else if (r.error != HTTP_OK) {
        r.error_text = t->error[0] ? t->error : curl_easy_strerror(code);
    }
    r.description = http_code_description(r.code);
    if (t->easy) {
        long status = 0;
        // The status stays 0 when no answer was received.
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = status;
        char* url = nullptr;
        if (curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) r.url = url;
    }
    // Partial data from a failed transfer is never passed on.
    if (r.error != HTTP_OK) r.body.clear();
}

// Offers a completed load's answer to the URL cache it was made with.
void offer_to_cache(const Transfer& t) {
    const HttpResponse& r = t.response;
    // Only error-free answers with a 2xx status are stored.
    if (t.cache && r.error == HTTP_OK && r.status >= 200 && r.status < 300) t.cache->store_cached_response(r, t.request);
}

// The cache to ask for a request, or none.
std::shared_ptr<HttpUrlCache> cache_for(const HttpRequest& request) {
    if (!request.use_url_cache) return nullptr;
    Http& h = http();
    std::lock_guard<std::mutex> lock(h.mutex);
    return h.url_cache;
}

void finish(std::unique_ptr<Transfer> t, CURLcode code) {
    // conclude must run first, since the cache check needs the status, and deliver must run last,
    // since it moves the response out.
    conclude(t.get(), code);
    offer_to_cache(*t);
    deliver(std::move(t));
}

// A transfer for the request with the current mappings and certificates. Call with the mutex held.
std::unique_ptr<Transfer> make_transfer_locked(HttpRequest request) {
    Http& h = http();
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    // A path set through http_set_ca_file takes precedence over the settings value.
    t->ca_file = !h.ca_file.empty() ? h.ca_file : setting(kSettingCaFile);
    const std::string host = url_host(t->request.url);
    auto remap = h.remaps.find(host);
    std::string to;
    int to_port = 0;
    // A mapping made through http_remap_host takes precedence over one from the settings.
    if (!host.empty() && remap != h.remaps.end()) {
        to = remap->second.first;
        to_port = remap->second.second;
    } else if (!host.empty()) {
        setting_host_remap(host, &to, &to_port);
    }
    if (!to.empty()) {
        const std::string target = to.find(':') != std::string::npos ? "[" + to + "]" : to;
        // For example, host "a.test" mapped to "::1" port 8443 gives "a.test::[::1]:8443". The
        // empty source port matches any port, and IPv6 targets need brackets.
        t->connect_to = host + "::" + target + ":" + std::to_string(to_port);
    }
    return t;
}

// Each pass takes the queued work under the mutex, drops cancelled transfers, prepares and adds
// new ones, lets curl make progress, finishes completed ones, then waits. Transfers live in the
// active map only while their handle is in the multi.
void worker_main() {
    Http& h = http();
    std::map<uint64_t, std::unique_ptr<Transfer>> active;
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> fresh;
        std::vector<uint64_t> cancelled;
        {
            std::lock_guard<std::mutex> lock(h.mutex);
            if (h.stop_requested) break;
            fresh.swap(h.incoming);
            cancelled.swap(h.cancelled);
        }
        for (uint64_t id : cancelled) {
            auto it = active.find(id);
            if (it == active.end()) continue;
            // The handle must leave the multi before the erase, because erasing destroys the
            // Transfer and cleans up its easy handle.
            curl_multi_remove_handle(h.multi, it->second->easy);
            active.erase(it);
        }
        for (auto& t : fresh) {
            // A request cancelled before the worker picked it up is dropped without ever being
            // prepared, and its callback never runs.
            if (std::find(cancelled.begin(), cancelled.end(), t->id) != cancelled.end()) continue;
            if (!prepare(*t, h.share)) {
                // A failure to create the handle is reported in the same way as a request that was
                // refused.
                finish(std::move(t), CURLE_URL_MALFORMAT);
                continue;
            }
            if (curl_multi_add_handle(h.multi, t->easy) != CURLM_OK) {
                finish(std::move(t), CURLE_FAILED_INIT);
                continue;
            }
            const uint64_t id = t->id;
            active[id] = std::move(t);
        }
        int running = 0;
        curl_multi_perform(h.multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(h.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            const CURLcode code = msg->data.result;
            curl_multi_remove_handle(h.multi, msg->easy_handle);
            // A handle with no Transfer attached, or one already dropped, is removed from the
            // multi and otherwise ignored.
            if (raw == nullptr) continue;
            auto it = active.find(raw->id);
            if (it == active.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            active.erase(it);
            finish(std::move(t), code);
        }
        // Waits up to one second, returning early on socket activity or a curl_multi_wakeup from
        // http_start, http_cancel or http_reset.
        curl_multi_poll(h.multi, nullptr, 0, 1000, nullptr);
    }
    // Transfers still running when a stop is requested are destroyed without their callbacks.
    for (auto& [id, t] : active) curl_multi_remove_handle(h.multi, t->easy);
    active.clear();
}

// Starts the worker when it is not running. Call with the mutex held.
void ensure_worker_locked() {
    Http& h = http();
    if (h.worker_running) return;
    // The cookie store exists before the worker starts, so prepare can use it for every transfer.
    share_locked();
    // A new multi handle is made on each start because http_reset cleans up the previous one.
    h.multi = curl_multi_init();
    h.stop_requested = false;
    h.worker = std::thread(worker_main);
    h.worker_running = true;
}

// A request's time-out on the main loop: its timer and the caller's callback, which runs once,
// either with the answer or with the time-out. Touched on the main loop's thread only.
struct Deadline {
    uint64_t id = 0;
    double seconds = 0;
    HttpCallback callback;
    bool done = false;
};

// The armed deadlines by request id (main loop's thread only).
std::map<uint64_t, std::shared_ptr<Deadline>>& deadlines() {
    static auto* m = new std::map<uint64_t, std::shared_ptr<Deadline>>();
    return *m;
}

void on_deadline(LoopTimer*, void* context) {
    // The request id is carried in the timer's context pointer instead of an allocated object.
    const uint64_t id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(context));
    auto it = deadlines().find(id);
    // A missing entry means the answer already arrived or the state was reset, so the timer does
    // nothing.
    if (it == deadlines().end()) return;
    std::shared_ptr<Deadline> d = it->second;
    deadlines().erase(it);
    if (d->done) return;
    d->done = true;
    // Cancelling first makes any answer posted later find its id gone and be dropped.
    http_cancel(id);
    HttpResponse r;
    r.error = HTTP_ERR_TIMEOUT;
    r.error_text = "the time-out passed";
    r.code = kHttpCodeTimedOut;
    r.description = http_code_description(r.code);
    HttpCallback callback = std::move(d->callback);
    if (callback) callback(r);
}

// Starts the deadline's timer unless the answer came first (main loop's thread).
void arm(const std::shared_ptr<Deadline>& d) {
    // The answer may arrive before a posted arm runs; in that case no timer is set.
    if (d->done) return;
    deadlines()[d->id] = d;
    // The deadline is absolute: the loop clock's current time plus the request's loop time-out.
    timer_create(clock_now_seconds() + d->seconds, 0, on_deadline,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(d->id)));
}

// A transient handle on the cookie store for reading or changing it.
struct CookieHandle {
    // Only fetching the store is done under the mutex; access to the cookies themselves is
    // serialized by the store's share locks. If the handle cannot be made, apply and the reads do
    // nothing.
    CURL* easy = nullptr;
    CookieHandle() {
        CURLSH* share;
        {
            std::lock_guard<std::mutex> lock(http().mutex);
            share = share_locked();
        }
        easy = curl_easy_init();
        if (easy) {
            curl_easy_setopt(easy, CURLOPT_SHARE, share);
            curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
        }
    }
    ~CookieHandle() {
        if (easy) curl_easy_cleanup(easy);
    }
    // CURLOPT_COOKIELIST takes either a cookie line in the store's tab-separated format or a
    // command such as "ALL".
    void apply(const std::string& line) {
        if (easy) curl_easy_setopt(easy, CURLOPT_COOKIELIST, line.c_str());
    }
};

// The store's line for a cookie; "#HttpOnly_" in front of the domain marks an HttpOnly one.
std::string netscape_line(const HttpCookie& c) {
    const bool domain_wide = !c.domain.empty() && c.domain[0] == '.';
    std::ostringstream s;
    // For example, domain ".a.test", an empty path, secure, expires 0, name "k" and value "v" give
    // ".a.test\tTRUE\t/\tTRUE\t0\tk\tv". An expiry of 0 marks a session cookie.
    s << (c.http_only ? "#HttpOnly_" : "") << c.domain << '\t' << (domain_wide ? "TRUE" : "FALSE") << '\t' << (c.path.empty() ? "/" : c.path) << '\t'
      << (c.secure ? "TRUE" : "FALSE") << '\t' << c.expires << '\t' << c.name << '\t' << c.value;
    return s.str();
}

// A tab would shift the cookie line's fields and a line break would split the line.
bool clean_field(const std::string& s) { return s.find_first_of("\t\r\n") == std::string::npos; }

}  // namespace

// Compares names without regard to case and returns the first match. A header that is absent and
// one with an empty value both give "".
std::string HttpResponse::header(const std::string& name) const {
    const std::string want = lower(name);
    for (const auto& [n, v] : headers)
        if (lower(n) == want) return v;
    return "";
}

const char* http_code_description(int code) {
    switch (code) {
    case kHttpCodeNone: return "";
    case kHttpCodeCancelled: return "cancelled";
    case kHttpCodeBadURL: return "bad URL";
    case kHttpCodeTimedOut: return "The request timed out.";
    case kHttpCodeUnsupportedURL: return "unsupported URL";
    case kHttpCodeCannotFindHost: return "A server with the specified hostname could not be found.";
    case kHttpCodeCannotConnectToHost: return "Could not connect to the server.";
    case kHttpCodeNetworkConnectionLost: return "The network connection was lost.";
    case kHttpCodeBadServerResponse: return "The server returned a bad response.";
    case kHttpCodeDataLengthExceedsMaximum: return "The resource exceeds the maximum size.";
    case kHttpCodeSecureConnectionFailed: return "A secure connection to the server could not be made.";
    case kHttpCodeServerCertificateUntrusted: return "The certificate for this server is invalid.";
    default: return "An unknown error occurred.";
    }
}

// Cache hits skip the worker but are still posted, counted as live and cancellable. With a loop
// time-out, the caller's callback is wrapped so that the answer and the deadline race and
// whichever comes first wins.
uint64_t http_start(HttpRequest request, HttpCallback callback) {
    global_init();
    std::shared_ptr<Deadline> deadline;
    if (request.loop_timeout > 0) {
        deadline = std::make_shared<Deadline>();
        deadline->seconds = std::min(request.loop_timeout, 1e6);
        deadline->callback = std::move(callback);
        // The wrapper runs only from posted main-loop work, the same thread as on_deadline, so the
        // done flag needs no lock.
        callback = [deadline](const HttpResponse& response) {
            if (deadline->done) return;
            deadline->done = true;
            // The timer stays until its date and then finds nothing to do: the loop may have
            // been reset meanwhile, so it is not touched here.
            deadlines().erase(deadline->id);
            HttpCallback cb = std::move(deadline->callback);
            if (cb) cb(response);
        };
    }
    std::shared_ptr<HttpUrlCache> cache = cache_for(request);
    std::optional<HttpResponse> stored;
    // The cache is consulted outside the mutex.
    if (cache) stored = cache->cached_response(request);
    Http& h = http();
    uint64_t id;
    if (stored) {
        // The cache's answer replaces the load and comes back on the loop like any other.
        {
            std::lock_guard<std::mutex> lock(h.mutex);
            id = h.next_id++;
            h.live.insert(id);
        }
        post([id, callback = std::move(callback), response = std::move(*stored)] {
            {
                Http& hh = http();
                std::lock_guard<std::mutex> lock(hh.mutex);
                if (hh.live.erase(id) == 0) return;  // cancelled meanwhile
            }
            if (callback) callback(response);
        });
    } else {
        std::lock_guard<std::mutex> lock(h.mutex);
        std::unique_ptr<Transfer> t = make_transfer_locked(std::move(request));
        t->cache = std::move(cache);
        t->callback = std::move(callback);
        t->id = h.next_id++;
        id = t->id;
        h.live.insert(id);
        ensure_worker_locked();
        h.incoming.push_back(std::move(t));
        // Wakes the worker so it does not wait out its one-second poll before taking the request.
        curl_multi_wakeup(h.multi);
    }
    if (deadline) {
        // The id is known only now. This is early enough, because the wrapper runs later from the
        // main loop, and arm checks done in case the answer was posted first.
        deadline->id = id;
        // The loop's timers belong to its thread.
        if (is_main_thread()) arm(deadline);
        else post([deadline] { arm(deadline); });
    }
    return id;
}

// Blocks on the calling thread without the worker or a live id, so it cannot be cancelled and
// ignores loop_timeout; only request.timeout limits it. It still uses the shared cookie store,
// remaps and CA file.
HttpResponse http_exchange(const HttpRequest& request) {
    global_init();
    std::shared_ptr<HttpUrlCache> cache = cache_for(request);
    if (cache)
        if (std::optional<HttpResponse> stored = cache->cached_response(request)) return std::move(*stored);
    std::unique_ptr<Transfer> t;
    CURLSH* share;
    {
        std::lock_guard<std::mutex> lock(http().mutex);
        share = share_locked();
        t = make_transfer_locked(request);
    }
    CURLcode code = CURLE_URL_MALFORMAT;
    // A request that prepare refuses is reported as a malformed URL without any network traffic.
    if (prepare(*t, share)) code = curl_easy_perform(t->easy);
    conclude(t.get(), code);
    t->cache = std::move(cache);
    offer_to_cache(*t);
    return std::move(t->response);
}

void http_cancel(uint64_t id) {
    Http& h = http();
    std::lock_guard<std::mutex> lock(h.mutex);
    // Unknown, finished and already-cancelled ids are ignored.
    if (h.live.erase(id) == 0) return;
    h.cancelled.push_back(id);
    if (h.multi) curl_multi_wakeup(h.multi);
}

namespace {
bool transfers_waiting() { return http_pending() > 0; }
}  // namespace

// Counts live ids, including cache hits whose answer has not yet been delivered.
int http_pending() {
    Http& h = http();
    std::lock_guard<std::mutex> lock(h.mutex);
    return static_cast<int>(h.live.size());
}

std::vector<HttpCookie> http_cookies() {
    std::vector<HttpCookie> out;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    CookieHandle handle;
    if (handle.easy == nullptr) return out;
    curl_slist* list = nullptr;
    if (curl_easy_getinfo(handle.easy, CURLINFO_COOKIELIST, &list) != CURLE_OK) return out;
    // Each entry is one tab-separated line with domain, subdomain flag, path, secure flag, expiry,
    // name and value.
    for (curl_slist* i = list; i; i = i->next) {
        std::vector<std::string> f;
        std::string line = i->data;
        size_t start = 0;
        for (;;) {
            const size_t tab = line.find('\t', start);
            f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        // Lines with fewer than seven fields are skipped.
        if (f.size() < 7) continue;
        HttpCookie c;
        c.domain = f[0];
        const std::string http_only = "#HttpOnly_";
        if (c.domain.rfind(http_only, 0) == 0) {
            c.domain = c.domain.substr(http_only.size());
            c.http_only = true;
        }
        // A set subdomain flag is shown as a leading dot, so "#HttpOnly_a.test\tTRUE\t..." yields
        // domain ".a.test" with http_only set.
        if (f[1] == "TRUE" && !c.domain.empty() && c.domain[0] != '.') c.domain = "." + c.domain;
        c.path = f[2];
        c.secure = f[3] == "TRUE";
        // An expiry that does not parse becomes 0 and is listed as a session cookie.
        c.expires = std::strtoll(f[4].c_str(), nullptr, 10);
        c.name = f[5];
        c.value = f[6];
        // A removed cookie lingers in the store, expired, until the store next changes.
        if (c.expires != 0 && c.expires <= now) continue;
        out.push_back(c);
    }
    curl_slist_free_all(list);
    return out;
}

void http_set_cookie(const HttpCookie& cookie) {
    // A cookie with no name or domain, or with a tab or line break in any text field, is silently
    // ignored. The expiry is passed through as given.
    if (cookie.name.empty() || cookie.domain.empty()) return;
    if (!clean_field(cookie.domain) || !clean_field(cookie.path) || !clean_field(cookie.name) ||
        !clean_field(cookie.value))
        return;
    CookieHandle handle;
    handle.apply(netscape_line(cookie));
}

void http_remove_cookie(const std::string& name, const std::string& domain) {
    // For example, "a.test" matches stored "a.test" or ".a.test", and ".a.test" matches stored
    // "a.test". An empty domain matches every domain, and names are compared case-sensitively.
    const std::string want = lower(domain);
    CookieHandle handle;
    for (HttpCookie c : http_cookies()) {
        const bool match = c.name == name && (want.empty() || lower(c.domain) == want ||
                                              lower(c.domain) == "." + want || "." + lower(c.domain) == want);
        if (!match) continue;
        // The same cookie, expired, takes its place and is never sent; the store drops it on
        // its next change. Every other cookie stays untouched.
        c.expires = 1;
        handle.apply(netscape_line(c));
    }
}

void http_clear_cookies() {
    CookieHandle handle;
    // "ALL" empties the whole shared store, so later transfers start with no cookies.
    handle.apply("ALL");
}

void http_remap_host(const std::string& host, const std::string& to_host, int to_port) {
    Http& h = http();
    std::lock_guard<std::mutex> lock(h.mutex);
    // Hosts are lower-cased to match url_host; the target host is stored as given. The change
    // applies only to transfers made afterwards.
    if (to_host.empty()) h.remaps.erase(lower(host));
    else h.remaps[lower(host)] = {to_host, to_port};
}

std::shared_ptr<HttpUrlCache> http_url_cache() {
    Http& h = http();
    std::lock_guard<std::mutex> lock(h.mutex);
    return h.url_cache;
}

// Transfers already made keep the cache they were given.
void http_set_url_cache(std::shared_ptr<HttpUrlCache> cache) {
    Http& h = http();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.url_cache = std::move(cache);
}

void http_set_ca_file(const std::string& path) {
    Http& h = http();
    std::lock_guard<std::mutex> lock(h.mutex);
    // An empty path falls back to the settings value for transfers made afterwards.
    h.ca_file = path;
}

void http_reset() {
    Http& h = http();
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        if (h.worker_running) {
            // The flag is set and the worker woken under the mutex, but the join happens outside
            // it, because the worker needs the mutex to see the flag.
            h.stop_requested = true;
            curl_multi_wakeup(h.multi);
            worker = std::move(h.worker);
        }
    }
    if (worker.joinable()) worker.join();
    std::lock_guard<std::mutex> lock(h.mutex);
    if (h.multi) curl_multi_cleanup(h.multi);
    h.multi = nullptr;
    h.worker_running = false;
    h.stop_requested = false;
    // Queued transfers are freed without callbacks. Answers already posted to the loop find the
    // live set empty and are dropped.
    h.incoming.clear();
    h.cancelled.clear();
    h.live.clear();
    h.remaps.clear();
    h.ca_file.clear();
    h.url_cache.reset();
    // Timers already set stay on the loop and find no entry when they fire.
    deadlines().clear();
    if (h.share) curl_share_cleanup(h.share);
    h.share = nullptr;
}

// Keeps letters, digits and "-._~" and writes every other byte as % with two upper-case hex
// digits, so "a b/é" in UTF-8 becomes "a%20b%2F%C3%A9". A space becomes %20, never "+".
std::string url_encode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace host
