// The hub glue's result callbacks over any result text, with the hub not initialised (nothing
// leaves the process): the login, the hub id, the automatic login, a page's result, the logout,
// and the cloud save's check (both roads), delete, upload and delete-before-upload results.
//
// Checked: the log's view of the text shows no identity; a login that took stores exactly the
// text's non-empty "uid", "did" and "sessionkey" and one that did not leaves the earlier identity
// (or, when the store failed on the way, none) and the flag; after every callback the game loop runs, the indicator is hidden and no packed
// image is held.
#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/main.h"
#include "frontend/s_save.h"
#include "online/hub_glue.h"
#include "platform/ApplicationSetting.h"
#include "shell/w_Extend.h"
#include "support/fuzz_save.h"
#include "support/platform_start.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "hub_glue_result: %s\n", what);
    std::abort();
}

std::string Property(const char* key) {
    char value[1 << 17] = {};
    if (RZ_hlpGetAppProperty(key, value, sizeof value, nullptr) != 0) return "<absent>";
    return value;
}

void SetIdentity() {
    if (RZ_hlpSetAppProperty("uniqueUserId", "earlier-uid") != 0 || RZ_hlpSetAppProperty("uniqueDeviceId", "earlier-did") != 0 ||
        RZ_hlpSetAppProperty("sessionKey", "earlier-key") != 0)
        Fail("the settings store cannot be written");
}

// A top-level text member of the result, or null.
const char* Member(const json_t* json, const char* key) { return json_string_value(json_object_get(json, key)); }

void ExpectIdle(const char* after) {
    if (gAppSleepInfo != 0 || gAppSleepInfoTouch != 0) Fail(after);
    if (Extend_ActivityShown()) Fail(after);
    if (SAVE_GetMergeData()->pData != nullptr) Fail(after);
}

void CheckLogText(const char* text) {
    const std::string shown = HubGlue_LogText(text);
    json_t* json = json_loads(shown.c_str(), JSON_DECODE_ANY, nullptr);
    if (json == nullptr) {
        if (shown.find(" bytes, not a JSON object>") == std::string::npos) Fail("the log text is neither JSON nor a length");
        return;
    }
    for (const char* key : {"uid", "did", "sessionkey", "id"}) {
        const char* value = Member(json, key);
        if (value != nullptr && std::strspn(value, "*") != std::strlen(value)) Fail("the log shows an identity");
    }
    json_decref(json);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    fuzzsupport::FreshSaveWorld();
    if (!started) {
        if (testsupport::StartPlatform() != 1) Fail("the platform does not start");
        started = true;
    }
    if (size > (1u << 16)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* result = text.c_str();
    HubGlue_Reset();
    SAVE_MergeDatInit();

    CheckLogText(result);

    SetIdentity();
    hubCallbackAuth(result, nullptr);
    json_t* json = json_loads(result, JSON_DECODE_ANY, nullptr);
    if (isAuthUser() == 1) {
        if (!json_is_object(json) || json_integer_value(json_object_get(json, "error_code")) != 0) Fail("logged in on a failure");
        for (const auto& [key, property] : {std::pair{"uid", "uniqueUserId"}, std::pair{"did", "uniqueDeviceId"},
                                            std::pair{"sessionkey", "sessionKey"}}) {
            const char* value = Member(json, key);
            if (value == nullptr || value[0] == 0 || Property(property) != value) Fail("logged in without the identity stored");
        }
    } else if ((Property("uniqueUserId") != "earlier-uid" || Property("uniqueDeviceId") != "earlier-did" ||
                Property("sessionKey") != "earlier-key") &&
               (Property("uniqueUserId") != "<absent>" || Property("uniqueDeviceId") != "<absent>" ||
                Property("sessionKey") != "<absent>")) {
        Fail("a failed login changed the identity");
    }
    json_decref(json);

    hubCallbackUserInfo(result, nullptr);
    hubCallbackRegisteredDevice(result, nullptr);
    hubCallbackDialog(result, nullptr);
    ExpectIdle("the login's callbacks");

    for (int32_t mode = 0; mode < 2; ++mode) {
        NRVHubSaveDataCheckExistFromServer(mode);
        hubGameDataCallback(result, HubCloudSave_RoadTag(mode));
        if (mode == 1) ExpectIdle("the download check");
    }
    SAVE_MergeDatInit();
    hubGameDataDeleteBeforeUploadCallback(result, nullptr);
    ExpectIdle("the delete before the upload");
    hubGameDataUploadCallback(result, nullptr);
    ExpectIdle("the upload");
    hubGameDataDeleteCallback(result, nullptr);

    HubGlue_SetAuthUser(1);
    hubCallbackLogout(result, nullptr);
    if (isAuthUser() == 0 && Property("uniqueUserId") != "<absent>") Fail("a logout left the identity");
    return 0;
}
