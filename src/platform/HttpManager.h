// The HTTP manager: a single-request HTTP client. It checks that the host is reachable,
// prepares a request (method, body, header fields, time-out), runs it asynchronously, collects
// the body and the header fields of the answer, and reports completion to a plain callback on
// the main run loop.
#pragma once
#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace host {
struct LoopTimer;
}

// The callback: (handle of the manager, 0 when the body is complete or -1 on failure, parameter).
typedef void (*tat_HttpConnectCB)(int64_t fd, int32_t result, void* param);
struct tat_HttpConnectPtr {
    tat_HttpConnectCB connectCB;
    void* param;
};

// States of a manager.
enum {
    HTTP_STATE_CREATED = 0,
    HTTP_STATE_PREPARED = 1,   // the only state in which the request may change and start
    HTTP_STATE_CONNECTING = 2,
    HTTP_STATE_RESPONDED = 3,
    HTTP_STATE_DONE = 4,       // finished or failed: the results may be read
    HTTP_STATE_CANCELLED = 5,
};

// The request being prepared.
struct HttpUrlRequest {
    std::string url;
    std::string method = "GET";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double timeout = 60.0;
    int32_t cachePolicy = 0;
};

// The answer's head.
struct HttpUrlResponse {
    int32_t statusCode = 0;
    int64_t expectedContentLength = -1;  // -1 when the answer does not tell
    std::vector<std::pair<std::string, std::string>> headers;
};

class HttpManager {
public:
    // A manager for the URL (given "http://" in front unless it starts with "http://" or
    // "https://"), its request prepared with a time-out of 30 seconds; null when the URL's host
    // is not reachable.
    static HttpManager* initWithURL(const char* url);
    // Cancels a running request; its callback does not run afterwards.
    ~HttpManager();
    HttpManager(const HttpManager&) = delete;
    HttpManager& operator=(const HttpManager&) = delete;

    // Fills an IPv4 socket address from dotted text; 1, or 0 for a null, empty or invalid text.
    static int32_t addressFromString(const char* text, sockaddr_in* address);
    // The first IPv4 address of a host name as dotted text, or "" when it does not resolve.
    static std::string getIPAddressForHost(const char* host);
    // 1 when the name resolves to an IPv4 address that the network can reach.
    static int32_t hostAvailable(const char* host);

    // A new request for the URL, with the manager's time-out; the body so far is dropped. State 1.
    void createRequest();
    // The same with a cache policy and a time-out of its own (the manager's stays). State 1.
    void createRequestWithCachePolicy(int32_t cachePolicy, double timeoutInterval);
    // These change the request in state 1 only; else errorMsg -1.
    void setRequestMethod(const char* method, int64_t* errorMsg);
    void setRequestMethodMsg(const char* body, int64_t* errorMsg);
    void setRequestProperty(const char* value, const char* key, int64_t* errorMsg);
    void setTimeoutInterval(double seconds, int64_t* errorMsg);
    // These answer in every state; errorMsg 0 in state 1, else -1.
    std::string getRequestMethod(int64_t* errorMsg);
    std::string getRequestProperty(const char* key, int64_t* errorMsg);
    double getTimeoutInterval(int64_t* errorMsg);

    // Starts the request (state 1 to 2); errorMsg 0, -1 in states 0, 4 and 5, -7 while a request
    // runs. The callback runs once the body is complete (0) or the request failed (-1); below
    // system version 6.0 a POST also reports -1 when its time-out passes before it ends, and
    // goes on.
    void connecting(void* unused, tat_HttpConnectCB callback, void* callbackParam, int64_t* errorMsg);

    // A header field of the answer in state 4; else null and errorMsg -1.
    const char* getHeaderField(const char* key, int64_t* errorMsg);
    // The answer's status code, its text and the body's length; errorMsg 0 in state 4, else -1.
    int32_t getResponseCode(int64_t* errorMsg);
    std::string getResponseMessage(int64_t* errorMsg);
    uint32_t getContentSize(int64_t* errorMsg);
    // The body received; once complete it ends with one extra zero byte.
    const std::vector<uint8_t>& getReadData() const { return data_; }
    // Stops the request; state 5.
    void cancel();

    const std::string& url() const { return url_; }
    const std::vector<uint8_t>& data() const { return data_; }
    uint32_t size() const { return size_; }
    uint32_t totalSize() const { return totalSize_; }
    int32_t managerState() const { return managerState_; }
    void setManagerState(int32_t state) { managerState_ = state; }

    // The connection's events.
    void connectionDidReceiveResponse(const HttpUrlResponse& response);
    void connectionDidReceiveData(const uint8_t* bytes, size_t length);
    void connectionDidFinishLoading();
    void connectionDidFailWithError();
    static void post_TimeoutCallback(host::LoopTimer* timer, void* manager);

private:
    HttpManager() = default;
    bool startConnection();
    void releaseConnection();
    // Stops the old-system POST's time-out timer, when one is set.
    void cancelPostTimer();

    std::string url_;
    uint64_t connection_ = 0;       // the running request, 0 for none
    std::vector<uint8_t> data_;
    HttpUrlRequest request_;
    HttpUrlResponse response_;
    std::vector<std::pair<std::string, std::string>> headDictionary_;
    int64_t fd_ = 0;
    tat_HttpConnectPtr connectFunc_{nullptr, nullptr};
    int32_t managerState_ = HTTP_STATE_CREATED;
    double timeoutinterval_ = 30.0;
    uint32_t size_ = 0;
    uint32_t totalSize_ = 0;
    host::LoopTimer* postTimer_ = nullptr;
};
