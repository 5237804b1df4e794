/*
 * Implements the account gateway exchange. The constructor picks the endpoint from the server
 * state and the settings. encrypt seals a request under a key taken from the MD5 of the current
 * second's timestamp text, and getDataFromServerWithNSData POSTs it with that timestamp and the
 * plain text's digest as headers. replyFromResponse passes the answer to decrypt, which derives
 * the key again from the reply's own timestamp header and checks the digest before the JSON is
 * parsed. Both directions share key_for, so a request and its reply use the same key rule.
 */
#include "account/ActiveUserEncryptNetwork.h"

#include <cctype>
#include <cmath>
#include <map>

#include "account/NRVCommonData.h"
#include "host/host_digest.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"

namespace {

constexpr const char* kGatewayPath = "/gateway.php";

// The current Unix time in whole seconds, as plain decimal text.
std::string timestamp_text() {
    // Integer division truncates, so 12999999 microseconds gives "12". This text is both the
    // REQ-TIMESTAMP header and the source of the key.
    const int64_t seconds = host::clock_now_us() / 1000000;
    return std::to_string(seconds);
}

// The cipher key of a message: the first 16 hex digits of the MD5 of its timestamp text.
std::string key_for(const std::string& timestamp) { return ActiveUserEncryptNetwork::md5(timestamp).substr(0, 16); }

// Lowering lets header names match in any case; the cast to unsigned char keeps tolower defined
// for bytes above 127.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Live over HTTPS is the default. Only sandbox and staging change the setting name, and staging
// alone switches to plain HTTP.
ActiveUserEncryptNetwork::ActiveUserEncryptNetwork() {
    const int64_t state = NRVCommonData::getServerState();
    const char* setting = host::kSettingGatewayLive;
    const char* scheme = "https://";
    if (state == NRVServerStateSandbox) {
        setting = host::kSettingGatewaySandbox;
    } else if (state == NRVServerStateStaging) {
        setting = host::kSettingGatewayStaging;
        scheme = "http://";
    }
    const std::string& host_port = host::setting(setting);
    // An empty setting leaves serverURL_ empty, which makes every exchange return null before
    // anything is enciphered.
    if (!host_port.empty()) serverURL_ = scheme + host_port + kGatewayPath;
}

std::string ActiveUserEncryptNetwork::md5(const std::string& text) { return host::md5_hex(text); }

// Returns the 32-hex-digit digest of the timestamp text, not the number itself.
std::string ActiveUserEncryptNetwork::getUnixTimeStamp() const { return md5(timestamp_text()); }

std::optional<std::string> ActiveUserEncryptNetwork::convertDictionaryToJsonString(const json_t* dictionary) {
    if (dictionary == nullptr) return std::nullopt;
    // JSON_ENCODE_ANY lets an array or scalar root be written as well. The buffer from json_dumps
    // is copied and then released with free.
    char* text = json_dumps(dictionary, JSON_COMPACT | JSON_ENCODE_ANY);
    if (text == nullptr) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

std::optional<ActiveUserEncryptNetwork::Encrypted> ActiveUserEncryptNetwork::encrypt(const std::string& request) const {
    if (!NRVIsUTF8(reinterpret_cast<const uint8_t*>(request.data()), request.size())) return std::nullopt;
    Encrypted out;
    // The timestamp is taken once and feeds both the key and the header, so a second boundary
    // between the two cannot make them disagree.
    out.intervalString = timestamp_text();
    auto sealed = NRVEncryptor::encryptor().encryptionObject(request, 1, key_for(out.intervalString));
    if (!sealed || !sealed->encryptedBase64String) return std::nullopt;
    out.encryptedBase64String = *sealed->encryptedBase64String;
    return out;
}

std::optional<NRVDecryptionResult> ActiveUserEncryptNetwork::decrypt(const std::string& body,
                                                                     const host::HttpHeaders& headers) const {
    std::map<std::string, std::string> fields;
    // Lowered names let "REQ-TIMESTAMP" and "req-timestamp" both match; emplace keeps the first
    // value and ignores a later duplicate.
    for (const auto& [name, value] : headers) fields.emplace(lower(name), value);  // the first of a name
    const auto timestamp = fields.find("req-timestamp");
    const auto authkey = fields.find("req-authkey");
    // Both headers are required, so a reply missing either one is refused before any deciphering.
    if (timestamp == fields.end() || authkey == fields.end()) return std::nullopt;
    if (!NRVIsUTF8(reinterpret_cast<const uint8_t*>(body.data()), body.size())) return std::nullopt;
    // The key comes from the reply's own timestamp header, not the local clock, so clock skew
    // between the two ends does not matter.
    auto opened = NRVDecryptor::decryptor().decryptionObject(body, 1, key_for(timestamp->second));
    if (!opened || !opened->decryptedString) return std::nullopt;
    if (md5(*opened->decryptedString) != authkey->second) return std::nullopt;  // exact, so case counts
    return opened;
}

json_t* ActiveUserEncryptNetwork::getDataFromServerWithNSData(const std::string& request) const {
    return getDataFromServerWithNSData(request, 10.0);
}

json_t* ActiveUserEncryptNetwork::getDataFromServerWithNSData(const std::string& request, double timeout) const {
    if (serverURL_.empty()) return nullptr;  // no gateway named: nothing leaves the machine
    const std::optional<Encrypted> sealed = encrypt(request);
    if (!sealed) return nullptr;
    host::HttpRequest r;
    r.method = "POST";
    r.url = serverURL_;
    r.body = sealed->encryptedBase64String;
    // Content-Length is the length of the Base64 body, while REQ-AUTHKEY digests the plain
    // request, so the receiver can check its own deciphering.
    r.headers = {
        {"Content-Type", "text/html"},
        {"Content-Length", std::to_string(r.body.size())},
        {"REQ-TIMESTAMP", sealed->intervalString},
        {"REQ-AUTHKEY", md5(request)},
    };
    r.timeout = timeout;
    // With redirects and cookies off, the POST goes only to serverURL_ and carries no stored
    // cookies.
    r.follow_redirects = false;
    r.use_cookies = false;
    return replyFromResponse(host::http_exchange(r));
}

json_t* ActiveUserEncryptNetwork::replyFromResponse(const host::HttpResponse& response) const {
    // A transport error or a status of 0 means there was no answer at all, and it is reported as
    // null rather than as an error object.
    if (response.error != host::HTTP_OK || response.status == 0) return nullptr;
    // 404 is the only status turned into a local error object. Every other status goes on to
    // deciphering and is refused there if its headers or digest do not fit.
    if (response.status == 404)
        return json_pack("{s:i, s:s}", "errno", kActiveUserErrnoBadServerURL, "error", "Module server URL is incorrect");
    const std::optional<NRVDecryptionResult> opened = decrypt(response.body, response.headers);
    if (!opened || !opened->deccryptedData) return nullptr;
    const NRVData& plain = *opened->deccryptedData;
    // The bytes are parsed with their length, so an embedded zero byte does not cut the text
    // short.
    json_t* reply = json_loadb(reinterpret_cast<const char*>(plain.data()), plain.size(), 0, nullptr);
    if (!json_is_object(reply)) {  // callers read fields of an object
        json_decref(reply);
        return nullptr;
    }
    return reply;
}
