/*
 * Runs the launch-time device registration. It decides whether to report a download, fetch a DID
 * or update device details, sends one request and turns the reply into a stored DID and a posted
 * notification. The constructor builds compareDictionary_, a device snapshot that is saved as
 * compareData and compared on later runs. processDownloadCheck picks the step, and each step sets
 * its protocol flag, builds a request, merges and trims the common dictionary, and calls
 * sendDataToServer. That call gets the reply and hands it to takeReply, which reads the flags to
 * know which step it answers, fills the error and DID fields, saves to defaults on success and
 * posts the outcome, sometimes after a notice popup.
 */
#include "account/NRVDownloadCheck.h"

#include <cmath>

#include "account/ActiveUser.h"
#include "account/ActiveUserCollectVersion.h"
#include "account/ActiveUserEncryptNetwork.h"
#include "account/AgreementUtil.h"
#include "account/NRVAESHelpers.h"
#include "account/NRVCommonData.h"
#include "account/NRVEncryption.h"
#include "host/host_defaults.h"
#include "host/host_device.h"
#include "host/host_notify.h"
#include "host/host_settings.h"

namespace {

// Seconds given to the network call for every request.
constexpr double kRequestTimeout = 10.0;

// A text of the common device dictionary, or nothing.
std::optional<std::string> common_text(const char* key) {
    // Builds the whole dictionary and releases it once the one value is copied out.
    json_t* common = NRVCommonData::getNRVCommonDictionary();
    const char* v = json_string_value(json_object_get(common, key));
    std::optional<std::string> out = v ? std::optional<std::string>(v) : std::nullopt;
    json_decref(common);
    return out;
}

void set_text(json_t* object, const char* key, const std::string& text) {
    json_t* v = json_stringn(text.data(), text.size());
    // A string jansson refuses, such as invalid UTF-8, is skipped rather than stored.
    if (v != nullptr) json_object_set_new(object, key, v);
}

std::optional<std::string> text_of(const json_t* v) {
    if (!json_is_string(v)) return std::nullopt;
    // Uses the stored length, so embedded zero bytes are kept.
    return std::string(json_string_value(v), json_string_length(v));
}

// "errno" as a whole number, or nothing when it is not one.
std::optional<int64_t> whole_number(const json_t* v) {
    if (json_is_integer(v)) return static_cast<int64_t>(json_integer_value(v));
    if (json_is_real(v)) {
        const double d = json_real_value(v);
        // Accepts reals with no fraction inside the int64 range: 0.0 gives 0, and 2.5 gives
        // nothing.
        if (d == std::trunc(d) && d > -9.2e18 && d < 9.2e18) return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

const char* download_flag_key() {
    // Any state but live, unset included, uses the staging flag key.
    return NRVCommonData::getServerState() == NRVServerStateLive ? "downloadCheck" : "downloadCheckStaging";
}

}  // namespace

NRVDownloadCheck::NRVDownloadCheck(const std::optional<std::string>& tokenString, bool useTestServer)
    : isUseTestServer_(useTestServer), tokenString_(tokenString) {
    compareDictionary_ = json_object();
    const host::DeviceProfile& device = host::device_profile();
    // Only non-empty identifiers enter the snapshot, so a missing identifier and an empty one
    // compare the same.
    if (!device.advertising_id.empty()) set_text(compareDictionary_, "advertising_id", device.advertising_id);
    if (!device.vendor_id.empty()) set_text(compareDictionary_, "vendor_id", device.vendor_id);
    if (const auto mac = common_text("mac")) set_text(compareDictionary_, "mac", *mac);
    if (const auto os = common_text("osversion")) set_text(compareDictionary_, "osversion", *os);
    if (tokenString_) set_text(compareDictionary_, "device_token", *tokenString_);
    // test_server is always present, so switching between servers alone makes the device
    // information differ from what was saved.
    json_object_set_new(compareDictionary_, "test_server", json_integer(useTestServer ? 1 : 0));
}

NRVDownloadCheck::~NRVDownloadCheck() { json_decref(compareDictionary_); }

bool NRVDownloadCheck::isDid(const std::string& text) {
    // A DID is one or more ASCII digits; the empty string is refused.
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<std::string> NRVDownloadCheck::storedValueOfDid(const std::string& did) {
    // Stores the DID encrypted with the key from host settings; when this gives nothing,
    // saveDownloadChecked writes nothing.
    return NRVAES256EncryptWithKey(did, host::setting(host::kSettingDidKey));
}

std::optional<std::string> NRVDownloadCheck::didFromStoredValue(const std::string& stored) {
    // A stored value that fails to decrypt, or decrypts to anything but digits, counts as absent,
    // which sends processDownloadCheck to get_did.
    const std::optional<std::string> text = NRVAES256DecryptWithKey(stored, host::setting(host::kSettingDidKey));
    if (!text || !isDid(*text)) return std::nullopt;
    return text;
}

std::string NRVDownloadCheck::getDIDValueKey() {
    switch (NRVCommonData::getServerState()) {
    case NRVServerStateSandbox: return "did_value_SANDBOX";
    case NRVServerStateStaging: return "did_value_STAGING";
    case NRVServerStateLive:
        // On live, a value under did_value_LIVE is moved to did_value before use, so a DID stored
        // under that key is kept.
        if (json_t* old_value = host::defaults_object("did_value_LIVE")) {
            host::defaults_set("did_value", old_value);
            host::defaults_remove("did_value_LIVE");
            host::defaults_synchronize();
        }
        return "did_value";
    // The unset state shares the live key but skips the move.
    default: return "did_value";
    }
}

std::optional<std::string> NRVDownloadCheck::didStringFromPlist() {
    const std::optional<std::string> stored = host::defaults_string(getDIDValueKey().c_str());
    if (!stored) return std::nullopt;
    return didFromStoredValue(*stored);
}

bool NRVDownloadCheck::isDownloadChecked() { return host::defaults_bool(download_flag_key()); }

bool NRVDownloadCheck::isDeviceInformationChanged() const {
    json_t* stored = host::defaults_object("compareData");
    const bool changed = stored == nullptr || !json_equal(stored, compareDictionary_);
    json_decref(stored);
    return changed;
}

bool NRVDownloadCheck::isVersionUpdated() const {
    const std::optional<std::string> stored = host::defaults_string("appVersion");
    // Also true when a version was stored but the common dictionary has none, since an empty
    // optional compares unequal to a value.
    return !stored || stored != common_text("appversion");
}

void NRVDownloadCheck::processDownloadCheck() {
    // On first launch no flag is set, so the download log is sent; after the app version changes,
    // the stored appVersion differs and it is sent again.
    if (!isDownloadChecked() || isVersionUpdated()) {
        sendDownloadCheckLog();
        return;
    }
    const std::optional<std::string> stored = didStringFromPlist();
    // The download was reported but no readable DID is stored, so the server is asked for one.
    if (!stored) {
        getDidStringFromServer();
        return;
    }
    if (isDeviceInformationChanged()) {
        updateDeviceInformationToServer();
        saveDeviceInformationToPlist();  // whatever the outcome, so the next launch sends nothing
        return;
    }
    // Nothing changed since the last save, so the stored DID is reused without a request.
    didString_ = stored;
    errorCode_ = 0;
    errorString_ = "OK";
    if (ActiveUser::shared().isShowNoticePopup()) {
        ActiveUser::showNoticeUIwithCB([this](int result) {
            // Popup results 0 and 1 count as success, and any other result turns the outcome into
            // the fail notification.
            post(result == 0 || result == 1 ? kGetDIDSuccessNotification : kGetDIDFailNotification);
        });
    } else {
        post(kGetDIDSuccessNotification);
    }
}

void NRVDownloadCheck::addDeviceFields(json_t* request) const {
    // The identifiers come from the snapshot, so the request matches what is later saved as
    // compareData.
    if (tokenString_) set_text(request, "device_token", *tokenString_);
    for (const char* key : {"advertising_id", "vendor_id"})
        if (json_t* v = json_object_get(compareDictionary_, key)) json_object_set(request, key, v);
}

void NRVDownloadCheck::sendDownloadCheckLog() {
    isSendDownloadCheckProtocol_ = true;
    json_t* request = json_pack("{s:s, s:s}", "api", "download", "platform", "I");
    if (json_t* v = json_object_get(compareDictionary_, "advertising_id")) json_object_set(request, "advertising_id", v);
    if (json_t* v = json_object_get(compareDictionary_, "vendor_id")) json_object_set(request, "vendor_id", v);
    if (const auto did = didStringFromPlist()) set_text(request, "did", *did);
    if (tokenString_) set_text(request, "device_token", *tokenString_);
    json_object_set_new(request, "agreement", json_integer(AgreementUtil::checkAgreement() ? 1 : 0));
    ActiveUserCollectVersion collector;
    collector.startCollector();
    // versionsDic is read while collector is still alive, and json_object_set takes its own
    // reference to it.
    json_object_set(request, "versions", const_cast<json_t*>(collector.versionsDic()));
    json_t* full = NRVCommonData::appendNRVCommonDictionary(request);
    json_decref(request);
    // The download log drops only market from the merged common keys.
    json_object_del(full, "market");
    sendDataToServer(full);
    json_decref(full);
}

void NRVDownloadCheck::getDidStringFromServer() {
    isGetDIDProtocol_ = true;
    json_t* request = json_pack("{s:s, s:s}", "api", "get_did", "platform", "I");
    addDeviceFields(request);
    json_t* full = NRVCommonData::appendNRVCommonDictionary(request);
    json_decref(request);
    // get_did keeps only appid, device, osversion, mac, mcc and mnc of the common keys that were
    // present.
    for (const char* key : {"market", "appversion", "country", "language"}) json_object_del(full, key);
    sendDataToServer(full);
    json_decref(full);
}

void NRVDownloadCheck::updateDeviceInformationToServer() {
    isUpdateDeviceInfoProtocol_ = true;
    json_t* request = json_pack("{s:s, s:s}", "api", "update_did", "platform", "I");
    addDeviceFields(request);
    if (const auto did = didStringFromPlist()) set_text(request, "did", *did);
    json_t* full = NRVCommonData::appendNRVCommonDictionary(request);
    json_decref(request);
    // update_did trims the same common keys as get_did, and adds the stored DID when one can be
    // read.
    for (const char* key : {"market", "appversion", "country", "language"}) json_object_del(full, key);
    sendDataToServer(full);
    json_decref(full);
}

void NRVDownloadCheck::sendDataToServer(const json_t* request) {
    json_t* reply = nullptr;
    // A request that cannot be turned into text, or a call that returns null, reaches takeReply as
    // a null reply and ends in the fail notification.
    if (const auto text = ActiveUserEncryptNetwork::convertDictionaryToJsonString(request))
        reply = ActiveUserEncryptNetwork().getDataFromServerWithNSData(*text, kRequestTimeout);
    takeReply(reply);
    json_decref(reply);
}

void NRVDownloadCheck::takeReply(const json_t* reply) {
    const json_t* errno_value = json_object_get(reply, "errno");
    // json_object_get returns null for a null reply, so none of these lookups needs its own check.
    const std::optional<int64_t> code = whole_number(errno_value);
    const std::optional<std::string> error = text_of(json_object_get(reply, "error"));
    const char* chosen = kGetDIDFailNotification;
    if (reply == nullptr || errno_value == nullptr) {
        // No reply, or one without "errno": nothing to wait for, so the step fails.
        errorCode_ = kDIDErrorNoReply;
        errorString_.reset();
    } else if (!code) {
        errorCode_ = kDIDErrorNoReply;
        errorString_ = error;
    } else if (*code != 0) {
        errorCode_ = *code;
        errorString_ = error;
    } else if (isSendDownloadCheckProtocol_ || isGetDIDProtocol_) {
        const std::optional<std::string> did = text_of(json_object_get(reply, "did"));
        if (did && error && isDid(*did)) {
            errorCode_ = 0;
            errorString_ = error;
            didString_ = did;
            const json_t* config = json_object_get(reply, "config");
            const json_t* count = json_object_get(config, "session_max_num");
            const json_t* time = json_object_get(config, "session_max_time");
            // Session limits are saved only when both values are numbers.
            if (json_is_number(count) && json_is_number(time)) saveSessionConfigMaxCount(count, time);
            saveDownloadChecked();
            chosen = kGetDIDSuccessNotification;
        } else {
            errorCode_ = kDIDErrorServerData;
            errorString_ = "Server Data Error";
        }
    } else if (error) {  // "update_did"
        errorCode_ = 0;
        errorString_ = error;
        const std::optional<std::string> did = text_of(json_object_get(reply, "did"));
        didString_ = did && isDid(*did) ? did : std::nullopt;
        saveDeviceInformationToPlist();
        chosen = kGetDIDSuccessNotification;
    } else {
        errorCode_ = kDIDErrorServerData;
        errorString_ = "Server Data Error";
        chosen = kGetDIDSuccessNotification;  // the stored DID still stands
    }

    // The popup is offered only on the success path; failures post directly.
    if (ActiveUser::shared().isShowNoticePopup() && std::string(chosen) == kGetDIDSuccessNotification) {
        const std::string name = chosen;
        ActiveUser::showNoticeUIwithCB([this, name](int result) {
            post(result == 0 || result == 1 ? name : std::string(kGetDIDFailNotification));
        });
    } else {
        post(chosen);
    }
}

void NRVDownloadCheck::post(const std::string& name) {
    // Keeps the last posted name for callers to read.
    postNotificationNameString_ = name;
    host::notification_post(name);
}

void NRVDownloadCheck::saveDownloadChecked() {
    // Needs a DID that encrypts; without one nothing is written, not even compareData.
    if (!didString_) return;
    const std::optional<std::string> stored = storedValueOfDid(*didString_);
    if (!stored) return;
    // Removes any plain didString entry, so only the encrypted value is kept.
    host::defaults_remove("didString");
    if (const auto version = common_text("appversion")) host::defaults_set_string("appVersion", *version);
    else host::defaults_remove("appVersion");
    host::defaults_set_string(getDIDValueKey().c_str(), *stored);
    // Only the download-log step sets the downloaded flag; get_did just stores the DID.
    if (isSendDownloadCheckProtocol_) host::defaults_set_bool(download_flag_key(), true);
    // Saving the snapshot here means the next processDownloadCheck finds no device change.
    host::defaults_set("compareData", json_deep_copy(compareDictionary_));
    host::defaults_synchronize();
}

void NRVDownloadCheck::saveDeviceInformationToPlist() {
    host::defaults_set("compareData", json_deep_copy(compareDictionary_));
    host::defaults_synchronize();
}

void NRVDownloadCheck::saveSessionConfigMaxCount(const json_t* count, const json_t* time) {
    const double c = json_number_value(count);
    const double t = json_number_value(time);
    // Out-of-range limits are replaced: a time of 90000 seconds stores 0 and a count of 25 stores
    // 1, while values in range are stored as sent.
    host::defaults_set("sessionConfigMaxTime", t >= 0 && t <= 86400 ? json_deep_copy(time) : json_integer(0));
    host::defaults_set("sessionConfigMaxNumber", c >= 0 && c <= 20 ? json_deep_copy(count) : json_integer(1));
    host::defaults_synchronize();
}
