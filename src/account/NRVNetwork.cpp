/*
 * Implements the request helpers over host::http_exchange. Every path goes through load, which
 * turns one blocking exchange into an Outcome that holds either an error or a response with its
 * body. Blocking calls return the body directly. Asynchronous calls run load on a detached thread
 * and call the completion there, and the main-thread variants wrap the completion so that it is
 * posted to the host run loop instead. NRVSecuredURLConnection loads on a worker of its own and
 * waits on a condition variable, and each instance serves a single request.
 */
#include "account/NRVNetwork.h"

#include <memory>
#include <thread>

#include "account/NRVAESHelpers.h"
#include "host/host_runloop.h"

namespace {

// Either error is set, or response and data are; load never sets both.
struct Outcome {
    std::optional<NRVURLResponse> response;
    std::optional<std::string> data;
    std::optional<NRVError> error;
};

Outcome load(const host::HttpRequest& request) {
    const host::HttpResponse r = host::http_exchange(request);
    Outcome out;
    // A transport error leaves response and data empty, so the caller gets neither a status nor a
    // body.
    if (r.error != host::HTTP_OK) {
        out.error = NRVError{r.error, r.error_text};
        return out;
    }
    out.response = NRVURLResponse{r.status, r.headers, r.url};
    out.data = r.body;
    return out;
}

// Runs the send on a worker thread of its own, then the completion there.
void on_worker(std::function<Outcome()> send, NRVCompletion completion) {
    // The thread is detached, so the caller never waits and the thread outlives the call; it owns
    // the moved send and completion.
    std::thread([send = std::move(send), completion = std::move(completion)] {
        const Outcome o = send();
        if (completion) completion(o.response, o.data, o.error);
    }).detach();
}

// A completion that moves the call to the main run loop.
NRVCompletion on_main(NRVCompletion completion) {
    // An empty completion stays empty, so the worker skips the call and nothing is posted.
    if (!completion) return nullptr;
    return [completion](const std::optional<NRVURLResponse>& response, const std::optional<std::string>& data,
                        const std::optional<NRVError>& error) {
        // Copies the response, data and error into the posted task, because the references only
        // live for the duration of the worker's call.
        host::post([completion, response, data, error] { completion(response, data, error); });
    };
}

}  // namespace

std::optional<std::string> NSURLSessionSynchronous::synchronousDataTaskWithRequest(const host::HttpRequest& request,
                                                                                   NRVURLResponse* response, NRVError* error) {
    Outcome o = load(request);
    // Either out-pointer may be null. A given pointer is written only when its part exists, so on
    // an error the response keeps whatever it held before.
    if (response && o.response) *response = *o.response;
    if (error && o.error) *error = *o.error;
    return o.data;
}

std::optional<std::string> NSURLSessionSynchronous::synchronousDataTaskWithURL(const std::string& url, NRVURLResponse* response,
                                                                               NRVError* error) {
    host::HttpRequest request;
    request.url = url;
    return synchronousDataTaskWithRequest(request, response, error);
}

std::optional<std::string> NRVNetwork::sendSynchronousRequest(const host::HttpRequest& request, NRVURLResponse* response,
                                                              NRVError* error) {
    return NSURLSessionSynchronous::synchronousDataTaskWithRequest(request, response, error);
}

void NRVNetwork::sendAsynchronousRequest(const host::HttpRequest& request, NRVCompletion completion) {
    on_worker([request] { return load(request); }, std::move(completion));
}

void NRVNetwork::sendAsynchronousRequestOnMainThread(const host::HttpRequest& request, NRVCompletion completion) {
    sendAsynchronousRequest(request, on_main(std::move(completion)));
}

std::optional<std::string> NRVSecuredURLConnection::sendSynchronousRequestWith(const host::HttpRequest* request,
                                                                               NRVURLResponse* response, NRVError* error) {
    NRVSecuredURLConnection connection;
    return connection.sendSynchronousRequest(request, response, error);
}

std::optional<std::string> NRVSecuredURLConnection::sendSynchronousRequest(const host::HttpRequest* request,
                                                                           NRVURLResponse* response, NRVError* error) {
    // The null check comes before the connection is marked as started, so a call that throws here
    // leaves the connection usable.
    if (request == nullptr) throw NRVException("NSInternalInconsistencyException", "Invalid parameter not satisfying: request");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // started_ is set under the lock, so two threads cannot both start the same connection.
        if (started_) throw NRVException("NSInternalInconsistencyException", "This method may only be called once");
        started_ = true;
    }
    // The load runs on a worker of its own; the trust check is the transfer's own peer and
    // host-name verification, so an untrusted server ends the load with an error.
    std::thread worker([this, copy = *request] {
        Outcome o = load(copy);
        std::lock_guard<std::mutex> lock(mutex_);
        response_ = std::move(o.response);
        if (o.data) responseData_ = std::move(*o.data);
        error_ = std::move(o.error);
        connectionDidFinishLoading_ = true;
        condition_.notify_all();
    });
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers spurious wakeups and a notify that arrives before the wait begins.
        condition_.wait(lock, [this] { return connectionDidFinishLoading_; });
    }
    // The join comes before the members are read and before the call returns, because the worker
    // uses this and must end before the connection can be destroyed.
    worker.join();
    if (error_) {
        // On an error, the response is reset to an empty one rather than left untouched.
        if (response) *response = NRVURLResponse{};
        if (error) *error = *error_;
        return std::nullopt;
    }
    if (response && response_) *response = *response_;
    // Without an error, load always sets a body, so a successful call always returns a string,
    // possibly an empty one.
    return responseData_;
}

void NRVSecuredURLConnection::sendAsynchronousRequest(const host::HttpRequest& request, NRVCompletion completion) {
    on_worker(
        [request] {
            // Each asynchronous send uses a new connection, since one instance accepts only one
            // request.
            NRVSecuredURLConnection connection;
            Outcome o;
            NRVURLResponse response;
            NRVError error;
            o.data = connection.sendSynchronousRequest(&request, &response, &error);
            // The response is kept only on success; on failure the error goes to the completion
            // instead.
            if (o.data) o.response = response;
            else o.error = error;
            return o;
        },
        std::move(completion));
}

void NRVSecuredURLConnection::sendAsynchronousRequestOnMainThread(const host::HttpRequest& request, NRVCompletion completion) {
    // Posts the completion to the main run loop, like the NRVNetwork variant.
    sendAsynchronousRequest(request, on_main(std::move(completion)));
}
