// One device-id step: reports the first launch of each application version ("download"), asks
// for a device id when none is stored ("get_did"), reports a changed device ("update_did"),
// stores the outcome, and ends by posting "getDIDSuccessNotification" or
// "getDIDFailNotification" on the calling thread. The device id (DID) is a non-empty text of the
// digits 0-9, kept enciphered in the user defaults apart for each server state.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <optional>
#include <string>

inline constexpr const char* kGetDIDSuccessNotification = "getDIDSuccessNotification";
inline constexpr const char* kGetDIDFailNotification = "getDIDFailNotification";

// Local outcome codes.
inline constexpr int kDIDErrorNoReply = -100;
inline constexpr int kDIDErrorServerData = -101;

class NRVDownloadCheck {
public:
    // Keeps the flag and the token and builds the device snapshot of this launch.
    NRVDownloadCheck(const std::optional<std::string>& tokenString, bool useTestServer);
    ~NRVDownloadCheck();
    NRVDownloadCheck(const NRVDownloadCheck&) = delete;
    NRVDownloadCheck& operator=(const NRVDownloadCheck&) = delete;

    // One step, synchronous; the notification is posted before it returns.
    void processDownloadCheck();
    void sendDownloadCheckLog();
    void getDidStringFromServer();
    void updateDeviceInformationToServer();
    // The exchange of one request and its outcome.
    void sendDataToServer(const json_t* request);
    // The outcome of the request's reply (null: none), what it stores and the notification.
    void takeReply(const json_t* reply);

    // The stored snapshot is absent or differs from this launch's.
    bool isDeviceInformationChanged() const;
    // The stored application version is absent or differs from the running one.
    bool isVersionUpdated() const;
    // Stores the DID enciphered, the version, the snapshot and (after "download") its flag.
    void saveDownloadChecked();
    void saveDeviceInformationToPlist();
    // Stores the session-log limits: a count outside 0..20 as 1, a time outside 0..86400 as 0.
    static void saveSessionConfigMaxCount(const json_t* count, const json_t* time);

    // The user-default key of the DID for the current server state.
    static std::string getDIDValueKey();
    // The stored DID, or nothing when none is stored or it does not decipher to digits.
    static std::optional<std::string> didStringFromPlist();
    // The "download" flag of the current server state.
    static bool isDownloadChecked();

    // The DID of a stored value (Base64 of the enciphered text), or nothing.
    static std::optional<std::string> didFromStoredValue(const std::string& stored);
    // The stored value of a DID, or nothing when it cannot be enciphered.
    static std::optional<std::string> storedValueOfDid(const std::string& did);
    // Whether the text is a DID: not empty, only the digits 0-9.
    static bool isDid(const std::string& text);

    bool isUseTestServer() const { return isUseTestServer_; }
    bool isSendDownloadCheckProtocol() const { return isSendDownloadCheckProtocol_; }
    bool isGetDIDProtocol() const { return isGetDIDProtocol_; }
    bool isUpdateDeviceInfoProtocol() const { return isUpdateDeviceInfoProtocol_; }
    const std::optional<std::string>& didString() const { return didString_; }
    const std::optional<int64_t>& errorCode() const { return errorCode_; }
    const std::optional<std::string>& errorString() const { return errorString_; }
    const json_t* compareDictionary() const { return compareDictionary_; }
    const std::optional<std::string>& tokenString() const { return tokenString_; }
    const std::optional<std::string>& postNotificationNameString() const { return postNotificationNameString_; }

protected:
    bool isSendDownloadCheckProtocol_ = false;
    bool isGetDIDProtocol_ = false;
    bool isUpdateDeviceInfoProtocol_ = false;

private:
    // The token and the two device ids of the snapshot, into a request.
    void addDeviceFields(json_t* request) const;
    void post(const std::string& name);

    bool isUseTestServer_;
    std::optional<std::string> didString_;
    std::optional<int64_t> errorCode_;
    std::optional<std::string> errorString_;
    json_t* compareDictionary_ = nullptr;
    std::optional<std::string> tokenString_;
    std::optional<std::string> postNotificationNameString_;
};
