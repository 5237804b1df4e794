// Asynchronous HTTP: requests run on a worker thread (libcurl) and their completions come back
// as tasks of the main run loop. All requests share one cookie store. For tests, host names can
// be sent to another address (usually a fake server on 127.0.0.1).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";   // GET, POST, PUT, DELETE, HEAD...
    std::string url;               // http:// or https://
    HttpHeaders headers;           // sent as given, after the cookies of the store
    std::string body;              // sent when not empty, or always for POST and PUT
    double timeout = 60.0;         // seconds for the whole exchange; 0 or less: no limit
    bool follow_redirects = true;
    bool use_cookies = true;       // send the store's cookies and keep the ones set in the answer
    size_t max_body = 0;           // a longer answer body fails the request; 0: the stand-in's own limit
    // Seconds on the main run loop's clock (virtual in tests) after which a timer of the loop
    // cancels the transfer and the answer is a time-out (code kHttpCodeTimedOut); 0: no such
    // timer. Unlike timeout, it follows the loop's clock rather than the wall clock.
    double loop_timeout = 0;
    // The platform's cache policy of the request (0 the protocol's default, 1 reload ignoring
    // local data, 2 local data else load, 3 local data only...); only the URL cache reads it.
    int cache_policy = 0;
    // Whether the process's URL cache (http_set_url_cache) is asked before the load and told of
    // its answer after it. A cache's own downloads turn it off.
    bool use_url_cache = true;
};

// The platform's failure codes of an exchange, carried with their description text.
enum HttpFailureCode {
    kHttpCodeNone = 0,
    kHttpCodeUnknown = -1,
    kHttpCodeCancelled = -999,
    kHttpCodeBadURL = -1000,
    kHttpCodeTimedOut = -1001,
    kHttpCodeUnsupportedURL = -1002,
    kHttpCodeCannotFindHost = -1003,
    kHttpCodeCannotConnectToHost = -1004,
    kHttpCodeNetworkConnectionLost = -1005,
    kHttpCodeBadServerResponse = -1011,
    kHttpCodeDataLengthExceedsMaximum = -1103,
    kHttpCodeSecureConnectionFailed = -1200,
    kHttpCodeServerCertificateUntrusted = -1202,
};
// The description text of a failure code ("" for kHttpCodeNone).
const char* http_code_description(int code);

enum HttpError {
    HTTP_OK = 0,             // an answer came (whatever its status)
    HTTP_ERR_TIMEOUT = 1,    // the time-out passed first
    HTTP_ERR_CONNECT = 2,    // the host could not be resolved or reached
    HTTP_ERR_TLS = 3,        // the secure connection or its peer check failed
    HTTP_ERR_BAD_URL = 4,    // the URL or method is not usable
    HTTP_ERR_FAILED = 5,     // any other failure of the exchange
};

struct HttpResponse {
    int error = HTTP_OK;
    std::string error_text;  // empty when error is HTTP_OK
    long status = 0;         // HTTP status of the last answer (0 without one)
    HttpHeaders headers;     // of the last answer, names as sent by the server
    std::string body;
    std::string url;         // the URL that answered (after redirects)
    int code = kHttpCodeNone;  // the platform's failure code (HttpFailureCode), 0 with an answer
    std::string description;   // http_code_description(code)

    // The first header of that name (case-insensitive), or "".
    std::string header(const std::string& name) const;
};

using HttpCallback = std::function<void(const HttpResponse& response)>;

// Starts a request; the callback runs once, later, on the main run loop (never inside this call).
// Returns the request's id (never 0).
uint64_t http_start(HttpRequest request, HttpCallback callback);
// One blocking exchange on the calling thread, bounded by the request's time-out; it never waits
// on the main run loop, so the main thread may call it. Same cookies, mappings and certificates
// as http_start.
HttpResponse http_exchange(const HttpRequest& request);
// Stops a request; its callback will not run. Unknown or finished ids are ignored.
void http_cancel(uint64_t id);
// Requests started whose callbacks have not run yet.
int http_pending();

// ---- The process-wide URL cache ----
// Every load of the process (http_start, http_exchange and the web view's loads through them)
// asks the cache first; an answer replaces the load. A load that completes with a 2xx answer is
// then offered to the cache. Both calls come from any thread, possibly at once.
class HttpUrlCache {
public:
    virtual ~HttpUrlCache() = default;
    // The stored answer for the request, or nothing to load it from the network.
    virtual std::optional<HttpResponse> cached_response(const HttpRequest& request) = 0;
    // A completed load's answer, offered for storage.
    virtual void store_cached_response(const HttpResponse& response, const HttpRequest& request) = 0;
};
// The cache in place (none at start: nothing is looked up or stored).
std::shared_ptr<HttpUrlCache> http_url_cache();
// Makes the cache the process-wide one (none removes it).
void http_set_url_cache(std::shared_ptr<HttpUrlCache> cache);

// ---- The shared cookie store ----
struct HttpCookie {
    std::string domain;      // host, or ".example.com" for a domain cookie
    std::string path = "/";
    bool secure = false;
    int64_t expires = 0;     // seconds since 1970; 0: ends with the session
    std::string name;
    std::string value;
    bool http_only = false;  // set by an answer's "HttpOnly"
};
std::vector<HttpCookie> http_cookies();
// Adds or replaces a cookie (same domain, path and name).
void http_set_cookie(const HttpCookie& cookie);
// Removes every cookie of that name (and domain, when given); the others stay as they are.
void http_remove_cookie(const std::string& name, const std::string& domain = "");
void http_clear_cookies();

// ---- URL coding ----
// Percent coding of a query value or form field: every byte but ASCII letters, digits and
// "-._~" as "%XX" (upper-case hex).
std::string url_encode(const std::string& text);

// ---- Settings ----
// Sends every request for host (any port) to to_host:to_port instead; the URL and the Host
// header stay as they are. An empty to_host removes the mapping.
void http_remap_host(const std::string& host, const std::string& to_host, int to_port);
// A file of trusted certificates for https peers; empty: the file of the setting "ca_file", or
// the system's when that is empty too.
void http_set_ca_file(const std::string& path);

// Cancels everything, stops the worker, empties the cookie store and drops the mappings and the
// URL cache (tests).
void http_reset();

}  // namespace host
