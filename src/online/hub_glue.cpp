/*
 * Connects the game to the hub platform: it starts the hub, logs in automatically through
 * "device/registered" or through the login page, keeps the login's identity in the app property
 * store, and removes it on logout. It also keeps the first-login flag in a file and opens the
 * hub's pages. Calls go out through the RZ_hub functions, and their results come back as JSON text
 * to the callbacks. Each callback parses the text with HubGlue_ParseResult, reads "error_code",
 * and logs through HubGlue_LogText so identities and save data appear masked. g_isAuthUser is the
 * shared login state: a complete, stored login sets it; logout, a registered-device result or
 * HubGlue_Reset clears it.
 */
#include "online/hub_glue.h"

#include <jansson.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/i_file.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "frontend/w_HubSave.h"
#include "hub/QuorSocialDefines.h"
#include "online/Network.h"
#include "online/hub_cloud_save.h"
#include "platform/ApplicationSetting.h"
#include "platform/RZ_fs.h"
#include "platform/RZ_kernel.h"
#include "purchase/StoreObserver.h"
#include "shell/w_Extend.h"
#include "ui/s_ui_popupmsg.h"

void Store_AppFinalize() { IapUninitialize(); }

// Shuts the purchase module down first, so each call after a login starts it afresh with s_pids
// and IapResultFunc. The result is only logged: a failed start changes nothing here.
void IapInitialize() {
    IapUninitialize();
    const int32_t result = RZ_IapInitialize(s_pids, IapResultFunc);
    RZ_knlPrintk("call initializeEX result : %d\n", static_cast<int>(result));
}

namespace {

// The first-login flag file: NRV_HubLoadFirstLogin reads its first byte, NRV_HubSaveFirstLogin
// replaces it whole.
constexpr const char* kFirstLoginFile = "hublogin";
constexpr const char* kGameIndex = "1062";
// The identity keys in the app property store: hubCallbackAuth writes the first three,
// hubCallbackUserInfo the hub id, and hubCallbackLogout removes all four.
constexpr const char* kUserIdProperty = "uniqueUserId";
constexpr const char* kDeviceIdProperty = "uniqueDeviceId";
constexpr const char* kSessionKeyProperty = "sessionKey";
constexpr const char* kHubIdProperty = "userHubID";

// Read by NRV_HubMain to choose between the home page and the login page, and by NRV_HubIsLogin
// and isAuthUser.
bool g_isAuthUser = false;
// Only the in-memory copy: NRV_HubLoadFirstLogin reads the file and leaves this value as it was.
uint32_t g_firstLoginState = 0;

void Log(const char* function, int line, const char* text) {
    RZ_knlPrintk("[%s %s:%d] %s\n", "hub_glue", function, line, text);
}

// A hub call that did not start: the player sees nothing and no callback follows.
void LogRefused(const char* label, int32_t code) { RZ_knlPrintk("\nHub Message - type:%s, error:%d", label, code); }

// Null when the key is missing or its value is not a string, and also when json itself is null.
const char* Text(const json_t* json, const char* key) { return json_string_value(json_object_get(json, key)); }

// The player asked for the hub and it could not be reached (no server named in the settings, no
// connection, no answer): they are told, rather than left wondering whether the button worked. A
// page the player closed (QuorSocialErrorDialogClosed) is told nothing.
void TellIfUnreachable(int64_t error) {
    if (error != QuorSocialErrorRequestFailed) return;
    POPUPMSG_CreateOK(GetCharStringFromPlist("config", "HUB_UNREACHABLE", static_cast<int32_t>(GetConfigLanguage())),
                      0, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
}

// A result that carries an error: its type and code, as for a call that did not start.
void LogResultError(const json_t* json, int64_t error) {
    const char* type = Text(json, "type");
    LogRefused(type != nullptr ? type : "(null)", static_cast<int32_t>(error));
}

// Null and "" both count as empty, so a login result with "uid": "" fails the identity check.
bool NonEmpty(const char* text) { return text != nullptr && text[0] != 0; }

// Hides the secrets of a JSON value in place.
void HideSecrets(json_t* value) {
    // Arrays and nested objects are walked recursively. Only string values are replaced, so an
    // object under "data" is walked into, not hidden. For example, {"data":"QUJD","uid":"abc"}
    // becomes {"data":"<4 characters>","uid":"***"}: a masked text keeps its length.
    if (json_is_array(value)) {
        size_t i;
        json_t* item;
        json_array_foreach(value, i, item) HideSecrets(item);
        return;
    }
    if (!json_is_object(value)) return;
    const char* key;
    json_t* item;
    json_object_foreach(value, key, item) {
        const char* text = json_string_value(item);
        if (text != nullptr && std::strcmp(key, "data") == 0) {
            json_object_set_new(value, key, json_sprintf("<%zu characters>", json_string_length(item)));
        } else if (text != nullptr && (std::strcmp(key, "uid") == 0 || std::strcmp(key, "did") == 0 ||
                                       std::strcmp(key, "sessionkey") == 0 || std::strcmp(key, "id") == 0)) {
            const std::string masked(json_string_length(item), '*');
            json_object_set_new(value, key, json_stringn(masked.data(), masked.size()));
        } else {
            HideSecrets(item);
        }
    }
}

// The page's result goes to hubCallbackDialog. A refused call is only logged, and no callback
// follows it.
void onHubShow() {
    const int32_t code = RZ_hubShowDialog("home", hubCallbackDialog, nullptr);
    if (code != 0) LogRefused("show dialog", code);
}

void onHubAuth() {
    const int32_t code = RZ_hubAuth(hubCallbackAuth, nullptr);
    if (code != 0) LogRefused("hub auth", code);
}

void onHubRegisteredDevice() {
    const int32_t code = RZ_hubAsyncRequest("device/registered", nullptr, hubCallbackRegisteredDevice, nullptr);
    if (code != 0) LogRefused("hub request 'Registered Device?'", code);
}

void onHubUserInfo() {
    const int32_t code = RZ_hubAsyncRequest("user/me", nullptr, hubCallbackUserInfo, nullptr);
    if (code != 0) LogRefused("hub request 'user Info'", code);
}

}  // namespace

// JSON_DECODE_ANY lets a bare number or string parse, so anything but an object is dropped here. A
// null result gives null. The caller owns the returned reference and must json_decref it.
json_t* HubGlue_ParseResult(const char* result) {
    json_t* json = result != nullptr ? json_loads(result, JSON_DECODE_ANY, nullptr) : nullptr;
    if (json_is_object(json)) return json;
    json_decref(json);
    RZ_knlPrintk("\nInvalid json object.\n");
    return nullptr;
}

// json_integer_value gives 0 for a missing key or a non-integer value, so such a result reads as a
// success.
int64_t HubGlue_ErrorCode(const json_t* json) { return json_integer_value(json_object_get(json, "error_code")); }

void HubGlue_PrintResult(const char* function, const char* result) {
    RZ_knlPrintk("%s: json = %s\n", function, HubGlue_LogText(result).c_str());
}

// Parses a copy of its own, because HideSecrets edits the value in place. For example, the text
// "abc" gives "<3 bytes, not a JSON object>". A dump that fails gives "".
std::string HubGlue_LogText(const char* result) {
    if (result == nullptr) return "(null)";
    json_t* json = json_loads(result, JSON_DECODE_ANY, nullptr);
    if (!json_is_object(json)) {
        json_decref(json);
        std::string text = "<";
        text.append(std::to_string(std::strlen(result))).append(" bytes, not a JSON object>");
        return text;
    }
    HideSecrets(json);
    char* text = json_dumps(json, JSON_ENCODE_ANY);
    json_decref(json);
    std::string out = text != nullptr ? text : "";
    std::free(text);
    return out;
}

// The pending cloud restore is unpacked before the hub goes down.
int32_t NRV_HubUninitialize() {
    HubCloudSave_Shutdown();
    return RZ_hubUninitialize();
}

// Only byte 0 is read. The value 1, saved as 01 00 00 00, reads back as 1. A missing, unopenable
// or empty file gives 0.
uint32_t NRV_HubLoadFirstLogin() {
    if (!FILE_IsExist(kFirstLoginFile)) return 0;
    const intptr_t h = FILE_Open(kFirstLoginFile, RZ_FS_READ, 1);
    if (FILE_IsError(h)) return 0;
    uint8_t first = 0;
    const int32_t n = FILE_Read(h, &first, 1);
    FILE_Close(h);
    return n == 1 ? first : 0;
}

// The bytes are little-endian, low byte first. The in-memory copy is set even when the file was
// not written.
void NRV_HubSaveFirstLogin(uint32_t value) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    // Replaced whole, so that a crash leaves the old flag or the new one.
    if (!FILE_Replace(kFirstLoginFile, bytes, sizeof bytes)) Log(__func__, __LINE__, "hublogin not written");
    SetHubFirstLoginState(value);
}

void SetHubFirstLoginState(uint32_t value) { g_firstLoginState = value; }
uint32_t GetHubFirstLoginState() { return g_firstLoginState; }

// A missing application id leaves appId as "". The hub's 0 (accepted) becomes 1.
int32_t NRV_HubInit() {
    char appId[256] = {};
    RZ_hlpGetAppProperty("APPLICATIONID", appId, sizeof appId, "");
    return RZ_hubInitialize(appId, kGameIndex, 0) == 0 ? 1 : 0;
}

void NRV_HubAutoLogin() { onHubRegisteredDevice(); }

// Chooses the home page or the login page from g_isAuthUser alone.
void NRV_HubMain() {
    if (g_isAuthUser) onHubShow();
    else onHubAuth();
}

int32_t NRV_HubIsLogin() { return isAuthUser(); }

void onHubMoreGames() {
    const int32_t code = RZ_hubShowDialog("game", hubCallbackDialog, nullptr);
    if (code != 0) LogRefused("show dialog", code);
}

int32_t NRV_HubGetInstance() { return 0; }

int32_t isAuthUser() { return g_isAuthUser ? 1 : 0; }

void onHubLogout(uint64_t) {
    const int32_t code = RZ_hubLogout(hubCallbackLogout, nullptr);
    if (code != 0) LogRefused("hub logout", code);
}

void NRV_HubAlertPopup() {}

// A result with a nonzero error skips all three branches and reaches only TellIfUnreachable. A
// success takes the first branch when any identity text is missing or empty, the second when
// storing one fails, and the third otherwise.
void hubCallbackAuth(const char* result, void*) {
    HubGlue_PrintResult(__func__, result);
    json_t* json = HubGlue_ParseResult(result);
    if (json == nullptr) return;
    const int64_t error = HubGlue_ErrorCode(json);
    const char* uid = Text(json, "uid");
    const char* did = Text(json, "did");
    const char* sessionKey = Text(json, "sessionkey");
    if (error == 0 && !(NonEmpty(uid) && NonEmpty(did) && NonEmpty(sessionKey))) {
        // Without the whole identity a key left from an earlier account would name the saves and
        // the shop's user: the login counts as failed.
        Log(__func__, __LINE__, "login result without a complete identity: not logged in");
    } else if (error == 0 && (RZ_hlpSetAppProperty(kUserIdProperty, uid) != 0 ||
                              RZ_hlpSetAppProperty(kDeviceIdProperty, did) != 0 ||
                              RZ_hlpSetAppProperty(kSessionKeyProperty, sessionKey) != 0)) {
        // No identity of two accounts may stay mixed: what was stored goes again.
        RZ_hlpRemoveAppProperty(kUserIdProperty);
        RZ_hlpRemoveAppProperty(kDeviceIdProperty);
        RZ_hlpRemoveAppProperty(kSessionKeyProperty);
        Log(__func__, __LINE__, "the login's identity could not be stored: not logged in");
    } else if (error == 0) {
        // Sends the user info request, restarts the purchase module, sets the login flag, then
        // hands the login to HubSave_ProcessLogin, in that order.
        onHubUserInfo();
        IapInitialize();
        g_isAuthUser = true;
        HubSave_ProcessLogin();
        // Runs only while the flag file does not hold 1, so later logins skip the write and
        // NRV_HubAlertPopup.
        if (NRV_HubLoadFirstLogin() != 1) {
            NRV_HubSaveFirstLogin(1);
            NRV_HubAlertPopup();
        }
    }
    // A hub out of reach is told; 2001 (the page was closed) and every other code change nothing.
    TellIfUnreachable(error);
    json_decref(json);
}

// A failed or missing "id" leaves the property as it was. The logged value is read back from the
// store, so it shows what is stored, not what this result carried.
void hubCallbackUserInfo(const char* result, void*) {
    HubGlue_PrintResult(__func__, result);
    json_t* json = HubGlue_ParseResult(result);
    if (json == nullptr) return;
    if (HubGlue_ErrorCode(json) == 0) {
        const char* id = Text(json, "id");
        if (id == nullptr || RZ_hlpSetAppProperty(kHubIdProperty, id) != 0)
            Log(__func__, __LINE__, "the hub id was not stored");
    }
    json_decref(json);
    // Read back from the store and passed through UTIL_Mask before it is printed.
    char stored[256] = {};
    RZ_hlpGetAppProperty(kHubIdProperty, stored, sizeof stored, "");
    char hidden[256];
    UTIL_Mask(stored, hidden, sizeof hidden);
    RZ_knlPrintk("User ID :::: %s\n", hidden);
}

// An error is logged with the result's "type". A registered device clears the login flag and opens
// the login page. An unregistered one changes nothing.
void hubCallbackRegisteredDevice(const char* result, void*) {
    HubGlue_PrintResult(__func__, result);
    json_t* json = HubGlue_ParseResult(result);
    if (json == nullptr) return;
    const int64_t error = HubGlue_ErrorCode(json);
    if (error != 0) {
        LogResultError(json, error);
    } else if (json_is_true(json_object_get(json, "is_registered"))) {
        g_isAuthUser = false;
        onHubAuth();
    }
    json_decref(json);
}

// Only a hub out of reach is told to the player; the user data is printed as a pointer.
void hubCallbackDialog(const char* result, void* userData) {
    RZ_knlPrintk("HubCallbackAuth :%s \nparam :%p\n", HubGlue_LogText(result).c_str(), userData);
    json_t* json = HubGlue_ParseResult(result);
    if (json == nullptr) return;
    TellIfUnreachable(HubGlue_ErrorCode(json));
    json_decref(json);
}

// An error keeps the stored identity and the login flag. On success each of the four keys is
// removed on its own: a failed removal is logged and the rest still go. The flag is then cleared
// and the logout is told.
void hubCallbackLogout(const char* result, void*) {
    HubGlue_PrintResult(__func__, result);
    json_t* json = HubGlue_ParseResult(result);
    if (json == nullptr) return;
    const int64_t error = HubGlue_ErrorCode(json);
    if (error != 0) {
        LogResultError(json, error);
        json_decref(json);
        return;
    }
    json_decref(json);
    if (RZ_hlpRemoveAppProperty(kUserIdProperty) != 0) RZ_knlPrintk("\nHun Message!!\nFailed to remove uid.");
    if (RZ_hlpRemoveAppProperty(kDeviceIdProperty) != 0) RZ_knlPrintk("\nHun Message!!\nFailed to remove did.");
    if (RZ_hlpRemoveAppProperty(kSessionKeyProperty) != 0)
        RZ_knlPrintk("\nHun Message!!\nFailed to remove sessionkey.");
    if (RZ_hlpRemoveAppProperty(kHubIdProperty) != 0) RZ_knlPrintk("\nHun Message!!\nFailed to remove stringID.");
    g_isAuthUser = false;
    POPUPMSG_CreateOK(GetCharStringFromPlist("config", "OK_LOGOUT", static_cast<int32_t>(GetConfigLanguage())), 0,
                      POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
}

void HubGlue_SetAuthUser(int32_t loggedIn) { g_isAuthUser = loggedIn != 0; }

// Also resets the cloud save's requests, restore status and held download.
void HubGlue_Reset() {
    g_isAuthUser = false;
    g_firstLoginState = 0;
    HubCloudSave_Reset();
}
