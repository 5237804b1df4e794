// The account gateway: one enciphered JSON exchange with the account server. A request is
// POSTed as Base64 of its AES-128 cipher text under a key made from the request's timestamp,
// with the timestamp and the MD5 of the plain text in headers; the reply comes back the same way
// and is accepted only when its digest header matches the deciphered text.
#pragma once
#include <jansson.h>

#include <optional>
#include <string>

#include "account/NRVEncryption.h"
#include "host/host_http.h"

// Local error code: the endpoint answered 404.
inline constexpr int kActiveUserErrnoBadServerURL = -104;

class ActiveUserEncryptNetwork {
public:
    // Picks the endpoint of the current server state: sandbox (2) over HTTPS, staging (1) over
    // plain HTTP, live (0 and every other value) over HTTPS. Empty when that gateway has no host.
    ActiveUserEncryptNetwork();

    // One synchronous exchange of the request's UTF-8 JSON bytes on the calling thread: the
    // reply object (new reference), the local error object {"errno": -104, ...} for a 404, or
    // null for no reply, a refused reply or a reply that is not a JSON object.
    json_t* getDataFromServerWithNSData(const std::string& request, double timeout) const;
    // The same with a time-out of 10 seconds.
    json_t* getDataFromServerWithNSData(const std::string& request) const;

    // The result of an exchange from the server's answer: null for a transport failure, the
    // local error object for a 404, else the checked and deciphered reply object or null.
    json_t* replyFromResponse(const host::HttpResponse& response) const;

    struct Encrypted {
        std::string intervalString;         // the timestamp T
        std::string encryptedBase64String;  // the body
    };
    // The timestamp, key and cipher text of one request; nothing when the request is not UTF-8
    // or the cipher fails.
    std::optional<Encrypted> encrypt(const std::string& request) const;
    // The header check, deciphering and digest check of one reply (decrypt:withOptions:):
    // the deciphering result, or nothing when the reply is refused.
    std::optional<NRVDecryptionResult> decrypt(const std::string& body, const host::HttpHeaders& headers) const;

    // MD5 of the text's bytes as 32 lower-case hex digits.
    static std::string md5(const std::string& text);
    // md5 of the current timestamp text.
    std::string getUnixTimeStamp() const;
    // Compact JSON text of the object, or nothing when it cannot be written.
    static std::optional<std::string> convertDictionaryToJsonString(const json_t* dictionary);

    const std::string& serverURL() const { return serverURL_; }
    void setServerURL(const std::string& url) { serverURL_ = url; }

private:
    std::string serverURL_;
};
