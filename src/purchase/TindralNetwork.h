// The promotion module's requests: a packet goes out as one compact JSON object POSTed to an
// endpoint, and the reply is read as a JSON object. Also writes the module's cookies for its web
// pages. Main thread only; a request keeps its network object alive until it has reported.
#pragma once
#include <jansson.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_http.h"
#include "purchase/PacketInitialize.h"

// Why a request failed: the platform's failure code and its description.
struct TindralError {
    int code = host::kHttpCodeUnknown;
    std::string description;
};

class TindralNetwork;

class TindralNetworkDelegate {
public:
    virtual ~TindralNetworkDelegate() = default;
    // The reply object (borrowed for the call).
    virtual void tindralNetworkDidFinishLoading(json_t* reply) = 0;
    // A failed connection (with its error) or a reply that is not a JSON object (without).
    virtual void tindralNetworkDidFail(const std::optional<TindralError>& error) = 0;
};

class TindralNetwork : public std::enable_shared_from_this<TindralNetwork> {
public:
    static constexpr const char* kLibraryVersion = "2.10.6";
    // A longer reply is not read (the request fails).
    static constexpr size_t kMaxReplyBytes = 1024 * 1024;

    // The reply object (borrowed for the call) or none, and the error or none.
    using Completion = std::function<void(json_t* reply, const std::optional<TindralError>& error)>;

    static std::shared_ptr<TindralNetwork> create() { return std::shared_ptr<TindralNetwork>(new TindralNetwork()); }

    // Sends the packet and reports to the delegate; nothing without a packet or a delegate.
    void requestInitialize(const PacketInitialize* packet, const std::string& url, std::weak_ptr<TindralNetworkDelegate> delegate);
    // Sends the packet and reports to the completion on the main loop; nothing without either.
    void requestInitialize(const PacketInitialize* packet, const std::string& url, Completion completion);
    // The POST of the packet to the address, or nothing when its body cannot be encoded.
    std::optional<host::HttpRequest> makeURLRequest(const PacketInitialize& packet, const std::string& url) const;
    void handlerForRequestFailed(const std::optional<TindralError>& error);

    // The connection's events.
    void connectionDidReceiveData(const std::string& data);
    void connectionDidFailWithError(const TindralError& error);
    void connectionDidFinishLoading();

    // Makes the module's seventeen cookies for the controller's request, stores them in the shared
    // cookie store (when a cookie domain is set) and answers them.
    static std::vector<host::HttpCookie> syncCookie();
    // A reply body as a JSON object (new reference), or null when it is not one.
    static json_t* parseReply(const std::string& body);

    bool isNetworkBusy = false;
    double timeoutInterval = 15.0;
    std::weak_ptr<TindralNetworkDelegate> delegate;
    std::string receivedData;

private:
    TindralNetwork() = default;
};
