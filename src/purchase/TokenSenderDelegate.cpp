/*
 * Keeps the device's push registration and the push agreement in step with the push server. Token
 * bodies are built from the common dictionary, given the device id once ActiveUser reports it, and
 * posted through a network module. The body the server accepted is saved wrapped in a small JSON
 * archive; later calls read it back to skip unchanged VID updates and repeated confirms. Each
 * accepted save is followed by reading the agreement flags, which are kept in user defaults under
 * keys chosen by the server state. The module's state is held by one shared instance.
 */
#include "purchase/TokenSenderDelegate.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "account/ActiveUser.h"
#include "host/host_defaults.h"
#include "host/host_file.h"
#include "host/host_log.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"

namespace {

std::shared_ptr<TokenSenderDelegate>& shared() {
    // The holder is allocated and never freed, so it still exists while static objects are
    // destroyed at exit.
    static auto* instance = new std::shared_ptr<TokenSenderDelegate>();
    return *instance;
}

// The module's log lines name what happened, never a token, a body, a digest or an id.
void logLine(const char* function, int line, const char* message) {
    char text[256];
    const int n = std::snprintf(text, sizeof text, "[%s %s:%d] %s\n", "TokenSenderDelegate", function, line, message);
    // snprintf returns the untruncated length, so a 300-character line is cut to 255 bytes,
    // leaving room for the terminator.
    if (n > 0) host::log_write(text, static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1);
}

struct JsonFree {
    void operator()(json_t* j) const { json_decref(j); }
};
using Json = std::unique_ptr<json_t, JsonFree>;

std::string dump(const json_t* value, size_t flags) {
    // JSON_ENCODE_ANY lets a bare value such as a string or number be dumped, not only objects and
    // arrays; a failed dump gives an empty string.
    char* text = json_dumps(value, flags | JSON_ENCODE_ANY);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// A value's text form, the way a number or text describes itself.
std::string textForm(const json_t* v) {
    if (json_is_string(v)) return std::string(json_string_value(v), json_string_length(v));
    if (json_is_integer(v)) return std::to_string(json_integer_value(v));
    if (json_is_real(v)) {
        char buf[64];
        // %.17g keeps every digit a double holds: 3.0 gives "3", 12.5 gives "12.5", so
        // leadingInteger later reads 12.
        std::snprintf(buf, sizeof buf, "%.17g", json_real_value(v));
        return buf;
    }
    // Null, arrays, objects and a missing value all give an empty text, which leadingInteger reads
    // as 0.
    if (json_is_true(v)) return "1";
    if (json_is_false(v)) return "0";
    return "";
}

// The integer at the start of a text: blanks, an optional sign and digits; 0 without digits;
// held at the ends of the range instead of wrapping.
long long leadingInteger(const std::string& text, long long low, long long high) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // The test is value*10+digit > high rearranged so nothing overflows; once held at high,
        // every further digit keeps it there. With INT32 bounds, "99999999999" gives 2147483647
        // and " -12x" gives -12.
        if (!negative) value = value > (high - digit) / 10 ? high : value * 10 + digit;
        else value = value < (low + digit) / 10 ? low : value * 10 - digit;
    }
    return value;
}

// A value read as a boolean: true, a non-zero number, or a text starting (after blanks, a sign
// and zeros) with Y, y, T, t or a digit 1 to 9.
bool boolValue(const json_t* v) {
    if (json_is_true(v)) return true;
    if (json_is_integer(v)) return json_integer_value(v) != 0;
    if (json_is_real(v)) return json_real_value(v) != 0.0;
    if (!json_is_string(v)) return false;
    const std::string s(json_string_value(v), json_string_length(v));
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    // The sign is skipped, not applied, so "  -007" reaches '7' and counts as true, while "0",
    // "-0" and "no" give false.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    if (i >= s.size()) return false;
    const char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// A reply body as JSON (fragments allowed), or null when it is not JSON or too long.
Json parseReply(const std::string& body, size_t limit) {
    // A body longer than the limit is rejected before parsing; JSON_DECODE_ANY also lets a bare
    // fragment such as 5 through, which errnoIsZero then turns down as it is not an object.
    if (body.size() > limit) return nullptr;
    return Json(json_loadb(body.data(), body.size(), JSON_DECODE_ANY, nullptr));
}

bool errnoIsZero(const json_t* reply) {
    if (!json_is_object(reply)) return false;
    const json_t* code = json_object_get(reply, "errno");
    // Only a numeric zero counts; the text "0" or a missing errno makes the reply a failure.
    return (json_is_integer(code) && json_integer_value(code) == 0) || (json_is_real(code) && json_real_value(code) == 0.0);
}

// Copies the common dictionary's value under from to the body under to, when there is one.
void copyCommon(json_t* body, const json_t* common, const char* to, const char* from) {
    json_t* v = json_object_get(common, from);
    // json_object_set adds a reference instead of taking one, so the value stays valid in the body
    // after the common dictionary is released; a key missing from common is left out of the body.
    if (v != nullptr) json_object_set(body, to, v);
}

}  // namespace

void RZ_hlpPushSendPromoCodeEx(const json_t* payload) {
    int32_t pushID = 0, type = 0;
    // A payload without an "nrv" object sends nothing; a missing or unreadable "id" or "t" becomes
    // 0 and is still sent.
    if (!TokenSenderDelegate::promoCodeOf(payload, &pushID, &type)) return;
    TokenSenderDelegate::sharedInstance()->sendConfirm(pushID, type);
}

bool TokenSenderDelegate::promoCodeOf(const json_t* payload, int32_t* pushID, int32_t* type) {
    const json_t* nrv = json_object_get(payload, "nrv");
    if (!json_is_object(nrv)) return false;
    *pushID = static_cast<int32_t>(leadingInteger(textForm(json_object_get(nrv, "id")), INT32_MIN, INT32_MAX));
    *type = static_cast<int32_t>(leadingInteger(textForm(json_object_get(nrv, "t")), INT32_MIN, INT32_MAX));
    return true;
}

const char* TokenSenderDelegate::statusType_toString(int status) {
    switch (status) {
    case kStatusRegister: return "register";
    case kStatusUnregister: return "unregister";
    case kStatusLogin: return "login";
    case kStatusLogout: return "logout";
    // An unknown status yields an empty vidstatus text in the body.
    default: return "";
    }
}

TokenSenderDelegate::TokenSenderDelegate() : localPush(std::make_unique<NRVPushLocalModule>()) {}

// aps may still be null here; json_decref accepts null.
TokenSenderDelegate::~TokenSenderDelegate() { json_decref(aps); }

std::shared_ptr<TokenSenderDelegate> TokenSenderDelegate::sharedInstance() {
    auto& instance = shared();
    if (!instance) {
        instance = std::shared_ptr<TokenSenderDelegate>(new TokenSenderDelegate());
        // Only the first call builds the instance and hands it to NRVCommonData as its delegate;
        // later calls return the same one until reset.
        NRVCommonData::sharedInstance().delegate = instance;
    }
    return instance;
}

bool TokenSenderDelegate::setVID(const std::optional<std::string>& vid) {
    // Unlike sharedInstance, this never creates the instance: before one exists the call returns
    // false and nothing is sent.
    auto instance = shared();
    if (!instance) return false;
    return instance->setVID(vid, vid ? kStatusLogin : kStatusLogout);
}

// Pending callbacks hold their own shared_ptr to the old instance, so it lives until they have
// run; the next sharedInstance builds a fresh one.
void TokenSenderDelegate::reset() { shared().reset(); }

// ---- Token requests ----

json_t* TokenSenderDelegate::tokenBody(const std::string& token, const json_t* vid, int status) {
    // The body is returned new and owned by the caller, which hands it to
    // sendDataToServerURLStrinng to be freed. Its "appver" is read from the common key
    // "appversion"; every other copied key keeps its name.
    Json common(NRVCommonData::getNRVCommonDictionary());
    json_t* body = json_object();
    json_object_set_new(body, "os", json_string("I"));
    copyCommon(body, common.get(), "appid", "appid");
    copyCommon(body, common.get(), "mac", "mac");
    copyCommon(body, common.get(), "device", "device");
    json_object_set_new(body, "apns_token", json_stringn(token.data(), token.size()));
    copyCommon(body, common.get(), "country", "country");
    copyCommon(body, common.get(), "language", "language");
    copyCommon(body, common.get(), "appver", "appversion");
    json_object_set_new(body, "libver", json_string(getVersion().c_str()));
    copyCommon(body, common.get(), "mcc", "mcc");
    copyCommon(body, common.get(), "mnc", "mnc");
    // A missing VID is sent as JSON null instead of leaving the key out.
    json_object_set_new(body, "vid", vid != nullptr ? json_deep_copy(vid) : json_null());
    json_object_set_new(body, "vidstatus", json_string(statusType_toString(status)));
    return body;
}

bool TokenSenderDelegate::updatePushInfoInServer(const std::string& token) {
    if (token.empty()) return false;
    // The same types stand for the user's notification settings and the remote types.
    if (host::notification_enabled_types() & host::kNotificationTypeAlert) sendRegister(token);
    else sendUnregister(token);
    return true;
}

void TokenSenderDelegate::sendRegister(const std::string& token) {
    Json vid(getVIDFromFile());
    sendDataToServerURLStrinng("/api/token_reg.php", tokenBody(token, vid.get(), kStatusRegister));
}

void TokenSenderDelegate::sendUnregister(const std::string& token) {
    Json vid(getVIDFromFile());
    json_t* body = tokenBody(token, vid.get(), kStatusUnregister);
    // The unregister body carries no token, so once it is saved as accepted, setVID finds no token
    // and refuses later VID changes until a register is saved again.
    json_object_del(body, "apns_token");
    sendDataToServerURLStrinng("/api/token_unreg.php", body);
}

void TokenSenderDelegate::withDeviceID(std::function<void(const std::string& did)> then) {
    auto self = shared_from_this();
    ActiveUser::shared().getDIDWithCompletionHandler(
        [self, then = std::move(then)](const std::string& did, int code, const std::string&) {
            // The handler is moved onto the main loop before didString is stored, so the module's
            // fields are only touched there; a non-zero code drops the step that was waiting for
            // the id.
            host::post([self, then, did, code] {
                if (code != 0) return;  // no device id: nothing is sent
                self->didString = did;
                then(did);
            });
        });
}

void TokenSenderDelegate::sendDataToServerURLStrinng(const std::string& path, json_t* dictionary) {
    Json body(dictionary);
    if (!body) return;
    // The body moves into a shared_ptr because the std::function holding this lambda must be
    // copyable; it is freed when the last copy goes, whether or not a request starts.
    withDeviceID([self = shared_from_this(), path, body = std::shared_ptr<json_t>(body.release(), JsonFree())](
                     const std::string& did) {
        json_object_set_new(body.get(), "did", json_stringn(did.data(), did.size()));
        const std::string text = dump(body.get(), JSON_COMPACT);
        if (text.empty()) return;
        // This latest text is what gets saved when a finished report carries no module.
        self->networkJsonString = text;
        const auto url = self->urlFor(path);
        if (!url) return;  // no push server set
        auto module = NRVPushNetworkModule::create();
        // The module only gets a weak reference; the shared instance keeps this object alive.
        module->delegate = std::weak_ptr<NRVPushNetworkModuleDelegate>(self);
        module->request(*url, text);
    });
}

bool TokenSenderDelegate::setVID(const std::optional<std::string>& vid, int status) {
    // Only statuses 0 to 3 are accepted, and a VID change needs a saved accepted body with a
    // non-empty token to reuse.
    if (status < 0 || status >= 4) return false;
    const auto saved = loadPushData();
    if (!saved) return false;
    Json body(json_loadb(saved->data(), saved->size(), 0, nullptr));
    if (!json_is_object(body.get())) return false;
    const json_t* token = json_object_get(body.get(), "apns_token");
    if (!json_is_string(token) || json_string_length(token) == 0) return false;

    const std::string newID = vid.value_or("");
    const json_t* savedVID = json_object_get(body.get(), "vid");
    const json_t* savedStatus = json_object_get(body.get(), "vidstatus");
    // A change is skipped only when the saved VID is text equal to the new one and the saved
    // status matches: a saved numeric 123 against "123" matches as text but is not a string, so it
    // is sent again.
    if (savedVID != nullptr && !json_is_null(savedVID) && textForm(savedVID) == newID && json_is_string(savedVID) &&
        json_is_string(savedStatus) && std::string(json_string_value(savedStatus)) == statusType_toString(status))
        return false;  // nothing changed

    Json newVID(newID.empty() ? json_null() : json_stringn(newID.data(), newID.size()));
    // The VID is kept so that later agreement bodies carry it.
    vidString = newID.empty() ? std::optional<std::string>() : std::optional<std::string>(newID);
    sendDataToServerURLStrinng("/api/token_reg.php",
                               tokenBody(std::string(json_string_value(token), json_string_length(token)),
                                         newVID.get(), status));
    return true;
}

void TokenSenderDelegate::sendConfirm(int32_t pushID, int32_t type) {
    Json common(NRVCommonData::getNRVCommonDictionary());
    // The whole common dictionary is copied, then platform, type and id are added on top,
    // replacing any common keys of those names.
    auto body = std::shared_ptr<json_t>(common ? json_deep_copy(common.get()) : json_object(), JsonFree());
    if (!body) return;
    json_object_set_new(body.get(), "platform", json_string("apns"));
    json_object_set_new(body.get(), "type", json_integer(type));
    json_object_set_new(body.get(), "id", json_integer(pushID));
    withDeviceID([self = shared_from_this(), body](const std::string& did) {
        json_object_set_new(body.get(), "did", json_stringn(did.data(), did.size()));
        const std::string text = dump(body.get(), JSON_COMPACT);
        // A text equal to the saved accepted body is not sent again.
        if (text.empty() || self->isEqualData(text)) return;
        const auto url = self->urlFor("/api/confirm.php");
        if (!url) return;
        NRVPushNetworkModule::create()->request(*url, text);  // no delegate: nothing is saved
    });
}

void TokenSenderDelegate::NRVPushNetworkModuleFinished(NRVPushNetworkModule* module) {
    // What the server accepted is the module's own body: another request may have been sent
    // since, and it is not accepted yet.
    savePushData(module != nullptr ? module->sentJSON() : networkJsonString);
    // Every accepted token request is followed by a fresh read of the agreement flags.
    loadPushAgreementFromServer();
}

// ---- The saved body ----

std::string TokenSenderDelegate::encodeDataFile(const std::string& text) {
    Json archive(json_object());
    // The saved text is wrapped as {"root": text}; decodeDataFile accepts only that exact shape.
    json_object_set_new(archive.get(), "root", json_stringn(text.data(), text.size()));
    return dump(archive.get(), JSON_COMPACT);
}

std::optional<std::string> TokenSenderDelegate::decodeDataFile(const std::string& bytes) {
    if (bytes.size() > kMaxDataFileBytes) return std::nullopt;
    Json archive(json_loadb(bytes.data(), bytes.size(), 0, nullptr));
    const json_t* root = json_object_get(archive.get(), "root");
    // An archive with any extra member, a non-string root or text that is not JSON reads as
    // nothing saved.
    if (!json_is_object(archive.get()) || json_object_size(archive.get()) != 1 || !json_is_string(root))
        return std::nullopt;
    return std::string(json_string_value(root), json_string_length(root));
}

std::string TokenSenderDelegate::pathForDataFile() {
    const std::string& documents = host::app_paths().documents;
    // Without a documents directory the path is empty, so saving fails and loading finds nothing.
    return documents.empty() ? "" : documents + "/" + kDataFileName;
}

bool TokenSenderDelegate::savePushData(const std::string& text) {
    const std::string path = pathForDataFile();
    const std::string bytes = encodeDataFile(text);
    if (path.empty() || bytes.empty() || bytes.size() > kMaxDataFileBytes ||
        !host::file_replace_private(path, bytes.data(), bytes.size())) {
        logLine(__func__, __LINE__, "the accepted token request could not be saved");
        return false;
    }
    return true;
}

std::optional<std::string> TokenSenderDelegate::loadPushData() {
    const std::string path = pathForDataFile();
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // One byte beyond the limit is read so that an oversized file still looks oversized and
    // decodeDataFile rejects it instead of parsing a cut-off prefix.
    std::string bytes(kMaxDataFileBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return decodeDataFile(bytes);
}

bool TokenSenderDelegate::isEqualData(const std::string& text) {
    const auto saved = loadPushData();
    return saved && *saved == text;
}

json_t* TokenSenderDelegate::getVIDFromFile() {
    const auto saved = loadPushData();
    // The caller owns the returned value: a copy of the saved "vid" of any type, or JSON null when
    // there is no readable body or no VID.
    if (!saved) return json_null();
    Json body(json_loadb(saved->data(), saved->size(), 0, nullptr));
    const json_t* vid = json_object_get(body.get(), "vid");
    if (!json_is_object(body.get()) || vid == nullptr) return json_null();
    return json_deep_copy(vid);
}

// ---- Servers and keys ----

int64_t TokenSenderDelegate::getServerState() {
    // The server state is asked for once and cached until serverStateDidSet stores a new value.
    if (serverState == NRVServerStateUnset) serverState = NRVCommonData::getServerState();
    return serverState;
}

std::string TokenSenderDelegate::keyWithServerState(const std::string& key) {
    // Sandbox takes priority over the test flag: "NOTIFICATION_NOTICE" becomes
    // "NOTIFICATION_NOTICE_SANDBOX" in sandbox, otherwise "_STAGING" or "_LIVE".
    const char* word = getServerState() == NRVServerStateSandbox ? "SANDBOX" : blnUsePushTestServer ? "STAGING" : "LIVE";
    return key + "_" + word;
}

std::optional<std::string> TokenSenderDelegate::urlFor(const std::string& path) {
    const char* setting;
    const char* scheme = "https://";
    if (getServerState() == NRVServerStateSandbox) setting = host::kSettingPushHostSandbox;
    else if (blnUsePushTestServer) {
        setting = host::kSettingPushHostTest;
        scheme = "http://";
    } else setting = host::kSettingPushHostLive;
    const std::string& hostPort = host::setting(setting);
    if (hostPort.empty()) return std::nullopt;
    // The address is scheme, the setting's host and port text, then the path; with an empty
    // setting no request is built.
    return scheme + hostPort + path;
}

// ---- Agreement ----

int TokenSenderDelegate::getPushAgreementFromLocal() {
    int flags = 0;
    if (host::defaults_bool(keyWithServerState("NOTIFICATION_NOTICE").c_str())) flags |= kAgreeAdPush;
    if (host::defaults_bool(keyWithServerState("NOTIFICATION_NIGHT").c_str())) flags |= kAgreeNightPush;
    return flags;
}

void TokenSenderDelegate::setPushAgreementToLocal(int flags) {
    host::defaults_set_bool(keyWithServerState("NOTIFICATION_NOTICE").c_str(), (flags & kAgreeAdPush) != 0);
    host::defaults_set_bool(keyWithServerState("NOTIFICATION_NIGHT").c_str(), (flags & kAgreeNightPush) != 0);
    if (!host::defaults_synchronize()) logLine(__func__, __LINE__, "the push agreement could not be written");
}

json_t* TokenSenderDelegate::agreementBody(bool withFlags, int flags) {
    json_t* body = json_object();
    // The device id is sent as a number read from its leading digits; before any id has arrived
    // didString is empty and 0 is sent.
    json_object_set_new(body, "did", json_integer(leadingInteger(didString, LLONG_MIN, LLONG_MAX)));
    Json common(NRVCommonData::getNRVCommonDictionary());
    copyCommon(body, common.get(), "appid", "appid");
    if (vidString) {
        const auto& vid = *vidString;
        json_object_set_new(body, "vid", vid ? json_stringn(vid->data(), vid->size()) : json_null());
    }
    if (withFlags) {
        // Each flag is sent as 1 or 0, never left out.
        json_object_set_new(body, "ad_push", json_integer((flags & kAgreeAdPush) ? 1 : 0));
        json_object_set_new(body, "night_push", json_integer((flags & kAgreeNightPush) ? 1 : 0));
    }
    return body;
}

bool TokenSenderDelegate::agreementSetAccepted(const host::HttpResponse& response) {
    if (response.error != host::HTTP_OK) return false;
    Json reply = parseReply(response.body, kMaxReplyBytes);
    // A bare JSON null is refused here before the errno check.
    return reply && !json_is_null(reply.get()) && errnoIsZero(reply.get());
}

std::optional<int> TokenSenderDelegate::agreementFromReply(const host::HttpResponse& response) {
    if (response.error != host::HTTP_OK) return std::nullopt;
    Json reply = parseReply(response.body, kMaxReplyBytes);
    if (!reply || !errnoIsZero(reply.get())) return std::nullopt;
    const json_t* agreement = json_object_get(reply.get(), "agreement");
    // Without a truthy "agreement" the reply changes nothing locally. For
    // {"errno":0,"agreement":"Y","ad_push":1,"night_push":"0"} the result holds only kAgreeAdPush.
    if (agreement == nullptr || !boolValue(agreement)) return std::nullopt;
    int flags = 0;
    if (boolValue(json_object_get(reply.get(), "ad_push"))) flags |= kAgreeAdPush;
    if (boolValue(json_object_get(reply.get(), "night_push"))) flags |= kAgreeNightPush;
    return flags;
}

void TokenSenderDelegate::requestPushAgreement(const json_t* dictionary, const std::string& path,
                                               std::function<void(const host::HttpResponse&)> completion) {
    const auto url = urlFor(path);
    if (!url) {
        // The completion still runs, later on the main loop, with a bad-URL error, which both
        // agreement handlers treat as a failure.
        host::post([completion] {
            host::HttpResponse none;
            none.error = host::HTTP_ERR_BAD_URL;
            none.error_text = "no push server";
            completion(none);
        });
        return;
    }
    host::HttpRequest r;
    r.method = "POST";
    r.url = *url;
    // The body is dumped before this returns, so the caller may free the dictionary as soon as the
    // call ends.
    r.body = dump(dictionary, JSON_INDENT(2));
    r.headers = {{"Content-Type", "text/html"}};
    r.timeout = 15.0;
    r.max_body = kMaxReplyBytes;
    host::http_start(std::move(r), [completion](const host::HttpResponse& response) { completion(response); });
}

void TokenSenderDelegate::postPushAgreementToServer(int flags) {
    // Flags equal to the stored ones send nothing; stored flags change only after the server
    // accepts the set request.
    if (flags == getPushAgreementFromLocal()) return;
    withDeviceID([self = shared_from_this(), flags](const std::string&) {
        Json body(self->agreementBody(true, flags));
        self->requestPushAgreement(body.get(), "/api/agree/v1/set.php", [self, flags](const host::HttpResponse& r) {
            if (agreementSetAccepted(r)) self->setPushAgreementToLocal(flags & 3);
        });
    });
}

void TokenSenderDelegate::loadPushAgreementFromServer() {
    withDeviceID([self = shared_from_this()](const std::string&) {
        Json body(self->agreementBody(false, 0));
        self->requestPushAgreement(body.get(), "/api/agree/v1/get.php", [self](const host::HttpResponse& r) {
            // A refused or failed reply leaves the stored flags as they were.
            if (const auto flags = agreementFromReply(r)) self->setPushAgreementToLocal(*flags);
        });
    });
}

// ---- Start-up ----

void TokenSenderDelegate::serverStateDidSet(int64_t state) {
    // Stored first, so that the key and address lookups below use the new state instead of a
    // cached one.
    serverState = state;
    auto self = sharedInstance();
    if (const auto saved = self->loadPushData()) {
        // The saved body refreshes the registration. One that cannot be read, or that removed
        // the token, has nothing to refresh; the steps below still run, or a device once
        // unregistered could never register again.
        Json body(json_loadb(saved->data(), saved->size(), 0, nullptr));
        const json_t* token = json_object_get(body.get(), "apns_token");
        if (json_is_object(body.get()) && json_is_string(token))
            self->updatePushInfoInServer(std::string(json_string_value(token), json_string_length(token)));
    }
    // Order: the saved token is refreshed, then a stored push payload's promo code is confirmed,
    // then the current device token is reported, which may send a second request for the same
    // token.
    if (self->aps != nullptr) RZ_hlpPushSendPromoCodeEx(self->aps);
    if (self->deviceTokenString) self->updatePushInfoInServer(*self->deviceTokenString);
}
