// The push module: keeps the push server told about this installation's push token (registered
// while the user allows alerts, removed otherwise), the hub user's login and logout, received
// pushes, and the user's push agreement (advertising and night pushes). The last token request
// the server accepted is kept in Documents/NRVPush.dat and drives later logins, logouts and the
// refresh at start-up. The host hands in the device token and the last push payload.
// Main thread only; device ids arrive on the account module's queue and are handed to it.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/NRVCommonData.h"
#include "host/host_http.h"
#include "purchase/NRVPushLocalModule.h"
#include "purchase/NRVPushNetworkModule.h"

// Turns a received push payload into a confirmation: its "nrv" entry's "id" and "t", read through
// their text forms as integers, are confirmed by the shared module. Nothing without "nrv".
void RZ_hlpPushSendPromoCodeEx(const json_t* payload);

class TokenSenderDelegate : public NRVPushNetworkModuleDelegate,
                            public NRVCommonDataDelegate,
                            public std::enable_shared_from_this<TokenSenderDelegate> {
public:
    // The status words of a token request.
    enum VIDStatus : int { kStatusRegister = 0, kStatusUnregister = 1, kStatusLogin = 2, kStatusLogout = 3 };
    // Agreement flags.
    enum : int { kAgreeAdPush = 1, kAgreeNightPush = 2 };

    static constexpr const char* kDataFileName = "NRVPush.dat";
    // A saved file longer than this is not read.
    static constexpr size_t kMaxDataFileBytes = 64 * 1024;
    // An agreement reply longer than this is not read.
    static constexpr size_t kMaxReplyBytes = 64 * 1024;

    // The one instance, made on first use: the common data's delegate from then on.
    static std::shared_ptr<TokenSenderDelegate> sharedInstance();
    static std::string getVersion() { return "3.2.5"; }
    // The hub user's login (an id) or logout (none); false before the shared instance exists.
    static bool setVID(const std::optional<std::string>& vid);
    // Drops the shared instance (tests).
    static void reset();

    // Registers the token while the user allows alerts, removes it otherwise; false for no token.
    bool updatePushInfoInServer(const std::string& token);
    void sendRegister(const std::string& token);
    void sendUnregister(const std::string& token);
    // Tells the server of a login or logout; false when nothing is sent (no accepted registration,
    // or nothing changed).
    bool setVID(const std::optional<std::string>& vid, int status);
    void sendConfirm(int32_t pushID, int32_t type);

    void postPushAgreementToServer(int flags);
    void loadPushAgreementFromServer();
    int getPushAgreementFromLocal();
    void setPushAgreementToLocal(int flags);

    // Adds the device id to the body and sends it to the push server's path with a token module.
    void sendDataToServerURLStrinng(const std::string& path, json_t* dictionary);
    // POSTs the body (pretty-printed) to the push server's path; the completion runs on the main
    // loop (with HTTP_ERR_BAD_URL at once, on the next pass, when no push server is set).
    void requestPushAgreement(const json_t* dictionary, const std::string& path,
                              std::function<void(const host::HttpResponse&)> completion);

    // The saved body: written whole and owner-only; false when it cannot be.
    bool savePushData(const std::string& text);
    std::optional<std::string> loadPushData();
    bool isEqualData(const std::string& text);
    std::string pathForDataFile();
    // The saved body's "vid" (new reference), or JSON null without a readable body.
    json_t* getVIDFromFile();

    int64_t getServerState();
    std::string keyWithServerState(const std::string& key);
    // The full URL of a push server path, or none when the chosen server is not set.
    std::optional<std::string> urlFor(const std::string& path);

    void serverStateDidSet(int64_t state) override;
    void NRVPushNetworkModuleFinished(NRVPushNetworkModule* module) override;

    // The form of the saved file: the body text, and back (none for anything else).
    static std::string encodeDataFile(const std::string& text);
    static std::optional<std::string> decodeDataFile(const std::string& bytes);
    // A reply of the agreement setting that confirms it.
    static bool agreementSetAccepted(const host::HttpResponse& response);
    // The flags an agreement reading confirms, or none when it changes nothing.
    static std::optional<int> agreementFromReply(const host::HttpResponse& response);
    // The "id" and "t" of a push payload's "nrv" entry; false without one.
    static bool promoCodeOf(const json_t* payload, int32_t* pushID, int32_t* type);
    static const char* statusType_toString(int status);

    bool blnUsePushTestServer = false;
    // The last push payload (owned), handed in by the host.
    json_t* aps = nullptr;
    std::optional<std::string> deviceTokenString;
    std::unique_ptr<NRVPushLocalModule> localPush;
    std::string networkJsonString;
    std::string didString;
    // The hub user id last sent: unset, a text, or the null object (inner none).
    std::optional<std::optional<std::string>> vidString;
    int64_t serverState = NRVServerStateUnset;

    ~TokenSenderDelegate() override;

private:
    TokenSenderDelegate();
    // The token request body for the token, the hub user id (a text or JSON null) and the status.
    json_t* tokenBody(const std::string& token, const json_t* vid, int status);
    json_t* agreementBody(bool withFlags, int flags);
    // Asks the account module for the device id and runs then on the main loop with it, only
    // when the answer's code is 0.
    void withDeviceID(std::function<void(const std::string& did)> then);
};
