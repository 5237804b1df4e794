// One token or confirmation request to the push server: the JSON text is POSTed with its SHA-1
// digest in the header "NRV_DATA_VERIFY", and the delegate hears of it when the server accepts
// it ("errno" 0). Main thread only; the module lives until its request ends.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/host_http.h"

class NRVPushNetworkModule;

class NRVPushNetworkModuleDelegate {
public:
    virtual ~NRVPushNetworkModuleDelegate() = default;
    virtual void NRVPushNetworkModuleFinished(NRVPushNetworkModule* module) = 0;
};

class NRVPushNetworkModule : public std::enable_shared_from_this<NRVPushNetworkModule> {
public:
    // A reply longer than this is not read.
    static constexpr size_t kMaxReplyBytes = 64 * 1024;

    static std::shared_ptr<NRVPushNetworkModule> create() { return std::shared_ptr<NRVPushNetworkModule>(new NRVPushNetworkModule()); }

    // Sends the text to the URL; the module keeps itself alive until the reply has been handled.
    void request(const std::string& url, const std::string& strJSON);
    // SHA-1 of the text's bytes as 40 lower-case hexadecimal digits.
    static std::string digest(const std::string& text);
    // Whether a reply body tells of acceptance: a JSON object whose "errno" is the number 0.
    static bool isAccepted(const std::string& body);

    // Handles the end of the exchange (the transport's completion).
    void didFinish(const host::HttpResponse& response);

    // The text the module sent.
    const std::string& sentJSON() const { return sentJSON_; }

    std::weak_ptr<NRVPushNetworkModuleDelegate> delegate;
    std::string receiveData;
    int64_t statusCode = 0;

private:
    NRVPushNetworkModule() = default;
    uint64_t urlConnection_ = 0;
    std::string sentJSON_;
};
