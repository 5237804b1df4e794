// The common module's request helpers: blocking and asynchronous sends over the HTTP stand-in,
// and a secured connection that accepts a server only when its certificate and name verify.
// Nothing in the game calls them; they belong to the module as games receive it.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "host/host_http.h"

// What came back of a request.
struct NRVURLResponse {
    long statusCode = 0;
    host::HttpHeaders headers;
    std::string url;
};
// Why a request failed (an HttpError code and its text).
struct NRVError {
    int code = host::HTTP_ERR_FAILED;
    std::string text;
};

// Takes (response, data, error); the data is missing on failure.
using NRVCompletion =
    std::function<void(const std::optional<NRVURLResponse>&, const std::optional<std::string>&, const std::optional<NRVError>&)>;

// Blocking sends of the shared session.
struct NSURLSessionSynchronous {
    // The body, or nothing; the response and the error go to the places given, when present.
    static std::optional<std::string> synchronousDataTaskWithRequest(const host::HttpRequest& request, NRVURLResponse* response,
                                                                     NRVError* error);
    static std::optional<std::string> synchronousDataTaskWithURL(const std::string& url, NRVURLResponse* response, NRVError* error);
};

class NRVNetwork {
public:
    static std::optional<std::string> sendSynchronousRequest(const host::HttpRequest& request, NRVURLResponse* response,
                                                             NRVError* error);
    // Sends at once; the completion, when given, runs on a worker thread.
    static void sendAsynchronousRequest(const host::HttpRequest& request, NRVCompletion completion);
    // The same with the completion on the main run loop.
    static void sendAsynchronousRequestOnMainThread(const host::HttpRequest& request, NRVCompletion completion);
};

// A connection for one request that accepts the server only when the peer's certificate and
// host name verify against the trusted authorities.
class NRVSecuredURLConnection {
public:
    NRVSecuredURLConnection() = default;
    NRVSecuredURLConnection(const NRVSecuredURLConnection&) = delete;
    NRVSecuredURLConnection& operator=(const NRVSecuredURLConnection&) = delete;

    // A new connection's send.
    static std::optional<std::string> sendSynchronousRequestWith(const host::HttpRequest* request, NRVURLResponse* response,
                                                                 NRVError* error);
    // Loads the request on a worker and waits for its end: the body, or nothing with the error.
    // Raises NRVException for a missing request and for a second use of the same connection.
    std::optional<std::string> sendSynchronousRequest(const host::HttpRequest* request, NRVURLResponse* response,
                                                      NRVError* error);
    // The send on a worker thread; the completion, when given, runs there.
    static void sendAsynchronousRequest(const host::HttpRequest& request, NRVCompletion completion);
    // The same with the completion on the main run loop (skipped when none is given).
    static void sendAsynchronousRequestOnMainThread(const host::HttpRequest& request, NRVCompletion completion);

private:
    bool connectionDidFinishLoading_ = false;
    bool started_ = false;
    std::optional<NRVURLResponse> response_;
    std::string responseData_;
    std::mutex mutex_;
    std::condition_variable condition_;
    std::optional<NRVError> error_;
};
