/*
 * Talks to the agreement server and keeps the agreement flags in user defaults, with every key
 * split by server state. Requests are built as JSON, merged with the common device dictionary by
 * send and posted with a 5-second time-out. Replies come back either as new references or as a
 * {status: n} object, where 4 marks a missing or unusable reply. getAgreement and getConfig pass
 * their replies to configDataSave, which writes the agreement file and maps the reply to a status.
 * Each flag writer synchronizes the defaults at once.
 */
#include "account/AgreementUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "account/ActiveUser.h"
#include "account/ActiveUserEncryptNetwork.h"
#include "account/AgreementData.h"
#include "account/NRVCommonData.h"
#include "account/NRVDownloadCheck.h"
#include "host/host_alert.h"
#include "host/host_defaults.h"
#include "host/host_device.h"
#include "host/host_queue.h"
#include "host/host_runloop.h"
#include "host/host_textinput.h"

namespace {

// Five seconds per server request, shorter than the terms page's 30.
constexpr double kRequestTimeout = 5.0;

// The key of a flag family: plain (live), "Staging" (staging) or "Sandbox" (any other state).
std::string flag_key(const char* live, const char* staging, const char* sandbox) {
    // Staging keys get their own family; sandbox and any unknown state share the sandbox keys.
    switch (NRVCommonData::getServerState()) {
    case NRVServerStateLive: return live;
    case NRVServerStateStaging: return staging;
    default: return sandbox;
    }
}
std::string agreed_key() { return flag_key("agreement", "agreementStaging", "agreementSandbox"); }
std::string send_key() { return flag_key("agreeSend", "agreeSendStaging", "agreeSendSandbox"); }
std::string version_key() {
    return flag_key("agreement_version", "agreement_version_staging", "agreement_version_sandbox");
}

// A new object; it is the failure result wherever a path returns status 4.
json_t* status(int value) { return json_pack("{s:i}", "status", value); }

// Rounded to the nearest whole number, halves away from zero.
json_int_t rounded(double v) { return static_cast<json_int_t>(std::round(v)); }

// Compares as a double, so an errno of 2 and one of 2.0 both match; a missing or non-numeric errno
// never matches.
bool errno_is(const json_t* reply, double value) {
    const json_t* e = json_object_get(reply, "errno");
    return json_is_number(e) && json_number_value(e) == value;
}

void alert_if_invalid_app(const json_t* reply) {
    // Only errno 2 raises the invalid-app alert; the reply itself is left to the caller.
    if (!errno_is(reply, 2)) return;
    // The alert model lives on the main thread: a request made elsewhere posts it there.
    auto show = [] { host::alert_show("", AgreementUtil::kInvalidAppIDMessage, {"OK"}); };
    if (host::is_main_thread()) show();
    else host::post(show);
}

// Merges the device dictionary in and sends: the reply (new reference) or null.
json_t* send(const json_t* request) {
    json_t* full = NRVCommonData::appendNRVCommonDictionary(request);
    // The merged dictionary is released once it has been turned into text; a failed conversion
    // returns null, which every caller here turns into status 4.
    const auto text = ActiveUserEncryptNetwork::convertDictionaryToJsonString(full);
    json_decref(full);
    if (!text) return nullptr;
    return ActiveUserEncryptNetwork().getDataFromServerWithNSData(*text, kRequestTimeout);
}

// The request of "get_agreement" and "get_config".
json_t* agreement_request(const char* api) {
    json_t* request = json_pack("{s:s, s:s}", "api", api, "platform", "I");
    json_t* version = AgreementUtil::getAgreementVersion();
    // Without a stored version, the request carries 0.
    json_object_set_new(request, "agreement_version", version != nullptr ? version : json_integer(0));
    // The timestamp is local wall-clock seconds, the UTC seconds plus the zone offset, rounded;
    // for example, 1000.6 UTC at offset 32400 gives 33401.
    json_object_set_new(request, "timestamp", json_integer(rounded(AgreementUtil::getLocalDate())));
    json_object_set_new(request, "timezone_offset", json_integer(rounded(AgreementUtil::getLocalOffset())));
    const auto server_id = host::defaults_string("server_id");
    // The agreement requests read server_id from user defaults, while getNotice uses the active
    // user's server id and leaves the field out when there is none.
    json_object_set_new(request, "server_id", json_string(server_id ? server_id->c_str() : ""));
    if (const auto did = NRVDownloadCheck::didStringFromPlist()) json_object_set_new(request, "did", json_string(did->c_str()));
    return request;
}

// The integer value of "show" as the reply gives it: a number, a boolean or a text with a
// leading integer; nothing for a value that has none (an object or an array).
std::optional<long long> integer_value(const json_t* v) {
    // A missing or null value counts as 0, which configDataSave treats as not showing.
    if (v == nullptr || json_is_null(v)) return 0;
    if (json_is_integer(v)) return json_integer_value(v);
    if (json_is_real(v)) {
        const double d = json_real_value(v);
        // Reals are truncated toward zero (1.9 gives 1); values beyond about ±9.2e18 give 0 rather
        // than overflowing.
        return (d > -9.2e18 && d < 9.2e18) ? static_cast<long long>(d) : 0;
    }
    if (json_is_boolean(v)) return json_is_true(v) ? 1 : 0;
    // strtoll reads a leading integer: "3abc" gives 3, and text with no leading digits gives 0.
    if (json_is_string(v)) return std::strtoll(json_string_value(v), nullptr, 10);
    return std::nullopt;
}

}  // namespace

double AgreementUtil::getLocalOffset() {
    const time_t now = static_cast<time_t>(std::floor(host::clock_now_seconds()));
    struct tm local {};
    // tm_gmtoff is in seconds east of UTC, for example 32400 at UTC+9; a failed conversion reports
    // an offset of 0.
    if (localtime_r(&now, &local) == nullptr) return 0;
    return static_cast<double>(local.tm_gmtoff);
}

double AgreementUtil::getLocalDate() { return host::clock_now_seconds() + getLocalOffset(); }

json_t* AgreementUtil::getNotice() {
    json_t* request = json_pack("{s:s, s:s}", "api", "get_notice", "platform", "I");
    json_object_set_new(request, "timestamp", json_integer(rounded(getLocalDate())));
    json_object_set_new(request, "timezone_offset", json_integer(rounded(getLocalOffset())));
    if (const auto server_id = ActiveUser::shared().serverid())
        json_object_set_new(request, "server_id", json_stringn(server_id->data(), server_id->size()));
    if (const auto did = NRVDownloadCheck::didStringFromPlist()) json_object_set_new(request, "did", json_string(did->c_str()));
    json_t* reply = send(request);
    json_decref(request);
    if (reply == nullptr) return status(4);
    // For errno 2 the raw reply is returned after the alert, so the caller sees the errno rather
    // than a status.
    if (errno_is(reply, 2)) {
        alert_if_invalid_app(reply);
        return reply;
    }
    const json_t* e = json_object_get(reply, "errno");
    // Any other non-zero errno becomes status 4; a reply without a numeric errno passes through
    // unchanged.
    if (json_is_number(e) && json_number_value(e) != 0) {
        json_decref(reply);
        return status(4);
    }
    return reply;
}

json_t* AgreementUtil::getAgreement() {
    json_t* request = agreement_request("get_agreement");
    json_t* reply = send(request);
    json_decref(request);
    if (reply == nullptr) return status(4);
    alert_if_invalid_app(reply);
    json_t* result = configDataSave(reply);
    json_decref(reply);
    return result;
}

json_t* AgreementUtil::getConfig() {
    json_t* request = agreement_request("get_config");
    json_t* reply = send(request);
    json_decref(request);
    if (reply == nullptr) return status(4);
    alert_if_invalid_app(reply);
    const json_t* notice = json_object_get(reply, "notice");
    // A notice cuts the path short: the agreement file is not touched, and json_pack's o takes
    // over the reply's reference, so the reply is not released here.
    if (notice != nullptr && !json_is_null(notice)) return json_pack("{s:i, s:o}", "status", 2, "contents", reply);
    json_t* result = configDataSave(reply);
    json_decref(reply);
    return result;
}

json_t* AgreementUtil::configDataSave(const json_t* reply) {
    const json_t* agreement = json_object_get(reply, "agreement");
    // Status 4 when the reply has no agreement dictionary, or when its show has no integer value
    // (an array, for example).
    if (agreement == nullptr || json_is_null(agreement) || !json_is_object(agreement)) return status(4);
    const std::optional<long long> show = integer_value(json_object_get(agreement, "show"));
    if (!show) return status(4);
    // Any non-zero show saves the whole cleaned reply and reports 1, whether or not the write
    // succeeds.
    if (*show != 0) {
        AgreementData::saveAgreementData(reply);  // a reply that cannot be written leaves the file
        return status(1);
    }
    const json_t* review_url = json_object_get(agreement, "review_url");
    // With show 0, only review_url is merged into the saved agreement, and the file's other fields
    // stay. A JSON null review_url passes this check but is dropped by the cleaning on save.
    if (review_url == nullptr) return status(4);
    json_t* data = AgreementData::loadAgreementData();
    if (data == nullptr) data = json_object();
    const json_t* saved = json_object_get(data, "agreement");
    json_t* patched = json_is_object(saved) ? json_deep_copy(saved) : json_object();
    json_object_set_new(patched, "review_url", json_deep_copy(review_url));
    json_object_set_new(data, "agreement", patched);
    const json_t* extra = json_object_get(reply, "agreement_ex");
    // 3 when the reply carries a non-null agreement_ex, else 0.
    const int result = (extra != nullptr && !json_is_null(extra)) ? 3 : 0;
    AgreementData::saveAgreementData(data);
    json_decref(data);
    return status(result);
}

json_t* AgreementUtil::requestDataToServerWithDictionary(const json_t* request) {
    // The request stays owned by the caller; only the reply is handed back.
    if (!json_is_object(request)) return status(4);
    json_t* reply = send(request);
    if (reply == nullptr) return status(4);
    alert_if_invalid_app(reply);
    return reply;
}

AgreementUtil::Rect AgreementUtil::getScreenBounds() {
    const host::DeviceProfile& device = host::device_profile();
    Rect r{0, 0, static_cast<double>(device.screen_width), static_cast<double>(device.screen_height)};
    // strtod reads the leading number of the version, so "7.1.2" reads as 7.1. From 8.0 on, the
    // reported size already follows the orientation.
    if (std::strtod(device.system_version.c_str(), nullptr) >= 8.0) return r;
    const double small = std::min(r.width, r.height), large = std::max(r.width, r.height);
    const int orientation = host::status_bar_orientation();
    const bool portrait = orientation == 1 || orientation == 2;
    // Below 8.0 the sides are swapped by orientation: 320 by 568 in landscape (3) becomes 568 by
    // 320.
    r.width = portrait ? small : large;
    r.height = portrait ? large : small;
    return r;
}

bool AgreementUtil::checkAgreement() { return host::defaults_bool(agreed_key().c_str()); }

void AgreementUtil::saveAgreementUIConfirm() {
    host::defaults_set_bool(agreed_key().c_str(), true);
    host::defaults_synchronize();
}

void AgreementUtil::saveAgreementVersion(const json_t* version) {
    // Saving a version also marks the agreement as confirmed; a non-numeric version keeps the one
    // stored before.
    host::defaults_set_bool(agreed_key().c_str(), true);
    if (json_is_number(version)) host::defaults_set(version_key().c_str(), json_deep_copy(version));
    host::defaults_synchronize();
}

void AgreementUtil::removeAgreementUIConfirm() {
    host::defaults_set_bool(agreed_key().c_str(), false);
    // Removing the confirmation also forgets the version, so the next agreement request sends 0.
    host::defaults_remove(version_key().c_str());
    host::defaults_synchronize();
}

json_t* AgreementUtil::getAgreementVersion() { return host::defaults_object(version_key().c_str()); }

bool AgreementUtil::isSendAgreement() { return host::defaults_bool(send_key().c_str()); }

void AgreementUtil::saveAgreementSend() {
    json_t* common = NRVCommonData::getNRVCommonDictionary();
    const char* mac = json_string_value(json_object_get(common, "mac"));
    const std::string text = mac ? mac : "";
    json_decref(common);
    // The user id is std::hash of the mac text from the common dictionary, masked to its low 63
    // bits so it stays non-negative as a signed 64-bit value.
    host::defaults_set_integer("ActiveUserID", static_cast<int64_t>(std::hash<std::string>{}(text) & 0x7fffffffffffffffULL));
    host::defaults_set_bool(send_key().c_str(), true);
    host::defaults_synchronize();
}

void AgreementUtil::removeAgreementSend() {
    host::defaults_remove(send_key().c_str());
    host::defaults_synchronize();
}

void AgreementUtil::saveAgreementScheme(const std::optional<std::string>& scheme) {
    const std::string key = getKeyWithServerState("agreement_scheme_data");
    // With no scheme, the key is deleted rather than given an empty value.
    if (scheme) host::defaults_set_string(key.c_str(), *scheme);
    else host::defaults_remove(key.c_str());
    host::defaults_synchronize();
}

void AgreementUtil::saveAgreementSchemeEx(const std::optional<std::string>& scheme) {
    const std::string key = getKeyWithServerState("agreement_ex_scheme_data");
    if (scheme) host::defaults_set_string(key.c_str(), *scheme);
    else host::defaults_remove(key.c_str());
    host::defaults_synchronize();
}

std::optional<std::string> AgreementUtil::getAgreementScheme() {
    return host::defaults_string(getKeyWithServerState("agreement_scheme_data").c_str());
}

std::optional<std::string> AgreementUtil::getAgreementSchemeEx() {
    return host::defaults_string(getKeyWithServerState("agreement_ex_scheme_data").c_str());
}

void AgreementUtil::saveAgreementLogSend(bool sent) {
    host::defaults_set_bool(getKeyWithServerState("agreeement_log_property").c_str(), sent);
    host::defaults_synchronize();
}

bool AgreementUtil::isSendAgreementLog() {
    return host::defaults_bool(getKeyWithServerState("agreeement_log_property").c_str());
}

void AgreementUtil::removeAgreementLogSend() {
    host::defaults_set_bool(getKeyWithServerState("agreeement_log_property").c_str(), false);
    // Resetting the log flag also drops both saved schemes.
    host::defaults_remove(getKeyWithServerState("agreement_scheme_data").c_str());
    host::defaults_remove(getKeyWithServerState("agreement_ex_scheme_data").c_str());
    host::defaults_synchronize();
}

void AgreementUtil::removeDownloadChecked() {
    // Staging and sandbox share the one non-live key.
    host::defaults_remove(NRVCommonData::getServerState() == NRVServerStateLive ? "downloadCheck" : "downloadCheckStaging");
    host::defaults_synchronize();
}

std::string AgreementUtil::getKeyWithServerState(const std::string& base) {
    switch (NRVCommonData::getServerState()) {
    case NRVServerStateSandbox: return base + "_SANDBOX";
    case NRVServerStateStaging: return base + "_STAGING";
    // Live keys are the plain base. A value left under base_LIVE is moved there on the first read
    // and the old key removed; for example, agreement_scheme_data_LIVE becomes
    // agreement_scheme_data.
    case NRVServerStateLive: {
        const std::string old_key = base + "_LIVE";
        if (json_t* old_value = host::defaults_object(old_key.c_str())) {
            host::defaults_set(base.c_str(), old_value);
            host::defaults_remove(old_key.c_str());
            host::defaults_synchronize();
        }
        return base;
    }
    // Unknown states also use the plain base, but without the move.
    default: return base;
    }
}
