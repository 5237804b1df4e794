#include "online/hub_cloud_save.h"

#include <jansson.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "frontend/s_save.h"
#include "hub/NRVHub2.h"
#include "online/hub_glue.h"
#include "online/md5_base64.h"
#include "platform/RZ_kernel.h"
#include "shell/w_Extend.h"
#include "ui/s_ui_popupmsg.h"

namespace {

constexpr uint32_t kRestoreNone = 100, kRestorePending = 101;
constexpr int32_t kTextNoData = 211, kTextUploaded = 213, kTextDownloaded = 214, kTextServerError = 215,
                  kTextFailed = 217;
// Shell events: the game loop and touches stand still while an upload or a download waits.
constexpr uint32_t kEventUploadPause = 37, kEventUploadResume = 38, kEventDownloadPause = 39,
                   kEventDownloadResume = 40;

// The two roads. Each request carries its road as its user data, so that a reply goes to the road
// that asked; one road runs at a time, since both share the one merged image.
constexpr int32_t kUploadRoad = 0, kDownloadRoad = 1;
int32_t g_roadTags[2] = {kUploadRoad, kDownloadRoad};
int32_t g_requestsOut = 0;  // this module's requests still waiting for their reply
uint32_t g_restoreComplete = kRestoreNone;  // bRestoreComplete
std::string g_pendingData;  // the server's Base64 image while the load question is open

void Log(const char* function, int line, const char* text) {
    RZ_knlPrintk("[%s %s:%d] %s\n", "hub_cloud_save", function, line, text);
}

// Sends a request of the cloud save and counts it until its reply.
int32_t Request(const char* path, const char* params, RZ_hubCallback callback, void* road) {
    // Counted before it goes: a reply may come back inside the call.
    ++g_requestsOut;
    const int32_t code = RZ_hubAsyncRequest(path, params, callback, road);
    if (code != 0) --g_requestsOut;
    return code;
}

// A reply came: its request no longer waits.
void Replied() {
    if (g_requestsOut > 0) --g_requestsOut;
}

void LogRefused(const char* function, int32_t code) {
    RZ_knlPrintk("%s: RZ_hubAsyncRequest() return code = %d\n", function, code);
}

// The server took the request: "error_code" 0 and no "result_code".
bool Succeeded(const json_t* json) {
    return json != nullptr && HubGlue_ErrorCode(json) == 0 && json_object_get(json, "result_code") == nullptr;
}

int32_t Language() { return static_cast<int32_t>(GetConfigLanguage()); }

void ShowText(int32_t row) { POPUPMSG_CreateOKFromTextData(row, POPUPMSG_DISPLAY_PLAIN, nullptr, 0); }

void ShowConfigText(const char* key) {
    POPUPMSG_CreateOK(GetCharStringFromPlist("config", key, Language()), 0, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
}

bool IsBase64Letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The decoder stops silently at the first character outside the alphabet and would hand on a
// cut image: only the alphabet followed by at most two pads is taken.
bool IsWholeBase64(const char* text) {
    const char* p = text;
    while (IsBase64Letter(*p)) ++p;
    int pads = 0;
    while (*p == '=') {
        ++p;
        ++pads;
    }
    return *p == 0 && pads <= 2;
}

// The Yes and No of the load question: the held text is used or let go.
void DownloadYes(uint64_t) {
    const std::string data = std::move(g_pendingData);
    g_pendingData.clear();
    GameDataDownload_Confirm(data.c_str());
}

void DownloadNo(uint64_t) { g_pendingData.clear(); }

void UploadNo(uint64_t) { SAVE_MergeDataDelete(); }

void AskToLoad(const char* data) {
    g_pendingData = data;
    char device[16] = {};
    GetDeviceName(device);
    const UTIL_FORMATARG args[2] = {UTIL_TextArg(device), UTIL_TextArg(device)};
    char text[512];
    UTIL_FormatArgs(text, sizeof text, GetCharStringFromPlist("config", "ALERT_NEED_LOAD", Language()), args, 2);
    POPUPMSG_CreateYesNO(text, 1, POPUPMSG_DISPLAY_WIDE, DownloadYes, DownloadNo, 0);
}

// A road's question (replace the hub's saves, load the hub's saves) waits for its answer.
bool QuestionOpen() {
    return (POPUPMSG_bOn & 1) != 0 && (POPUPMSG_fpOK == GameDataDelete_Before_UpLoad || POPUPMSG_fpOK == DownloadYes);
}

// Ends the upload road: the image goes, the loop runs again, the indicator goes.
void EndUpload() {
    SAVE_MergeDataDelete();
    Extend_handleEvent(kEventUploadResume, 0);
    CloseActivity();
}

}  // namespace

bool HubCloudSave_IsBusy() { return g_requestsOut > 0 || QuestionOpen(); }

void* HubCloudSave_RoadTag(int32_t mode) { return mode == kUploadRoad || mode == kDownloadRoad ? &g_roadTags[mode] : nullptr; }

int32_t NRVHubSaveDataCheckExistFromServer(int32_t mode) {
    if (HubCloudSave_IsBusy()) {
        Log(__func__, __LINE__, "a cloud save is under way: this one waits for it to end");
        return 0;
    }
    void* road = HubCloudSave_RoadTag(mode);
    if (road == nullptr) return 0;
    const int32_t code = Request("savedata/download", nullptr, hubGameDataCallback, road);
    if (code != 0) {
        LogRefused(__func__, code);
        return 0;
    }
    return 1;
}

void hubGameDataCallback(const char* result, void* userData) {
    Replied();
    HubGlue_PrintResult(__func__, result);
    // The road that asked: its tag came back with the reply.
    const int32_t road = userData == &g_roadTags[kUploadRoad]     ? kUploadRoad
                         : userData == &g_roadTags[kDownloadRoad] ? kDownloadRoad
                                                                   : -1;
    if (road < 0) {
        Log(__func__, __LINE__, "a reply no road asked for");
        return;
    }
    json_t* json = HubGlue_ParseResult(result);
    if (json == nullptr) {
        if (road == kUploadRoad) SAVE_MergeDataDelete();
        return;
    }
    const json_t* data = json_object_get(json, "data");
    if (json_is_null(data)) data = nullptr;
    const bool retry = json_is_true(json_object_get(json, "retry_required"));
    if (HubGlue_ErrorCode(json) != 0) {
        if (road == kUploadRoad) SAVE_MergeDataDelete();
        ShowText(kTextServerError);
    } else if (road == kUploadRoad) {
        if (data != nullptr) {
            POPUPMSG_CreateYesNO(GetCharStringFromPlist("config", "ALERT_NEED_SAVE", Language()), 0,
                                 POPUPMSG_DISPLAY_WIDE, GameDataDelete_Before_UpLoad, UploadNo, 0);
        } else if (retry) {
            SAVE_MergeDataDelete();
            ShowConfigText("RETRY_LATER");
        } else {
            GameDataUpLoad_Confirm(0);
        }
    } else if (data != nullptr) {
        if (json_is_string(data)) {
            AskToLoad(json_string_value(data));
        } else {
            Log(__func__, __LINE__, "the server's data is not a text");
            ShowText(kTextFailed);
        }
    } else if (retry) {
        ShowConfigText("RETRY_LATER");
    } else {
        ShowText(kTextNoData);
    }
    json_decref(json);
}

void GameDataDelete_Before_UpLoad(uint64_t) {
    OpenActivity();
    const int32_t code = Request("savedata/delete", nullptr, hubGameDataDeleteBeforeUploadCallback, HubCloudSave_RoadTag(kUploadRoad));
    if (code != 0) {
        LogRefused(__func__, code);
        SAVE_MergeDataDelete();
        CloseActivity();
    }
}

void hubGameDataDeleteBeforeUploadCallback(const char* result, void*) {
    Replied();
    HubGlue_PrintResult(__func__, result);
    CloseActivity();
    json_t* json = HubGlue_ParseResult(result);
    // A failed delete stops the road: no upload follows, the packed saves go.
    if (Succeeded(json)) GameDataUpLoad_Confirm(0);
    else SAVE_MergeDataDelete();
    json_decref(json);
}

void GameDataUpLoad_Confirm(uint64_t) {
    const SAVEMERGEINFO* info = SAVE_GetMergeData();
    if (info->pData == nullptr || info->nTotal < SAVE_MERGE_HEADER) {
        Log(__func__, __LINE__, "no packed saves to upload");
        ShowText(kTextFailed);
        return;
    }
    const uint32_t size = info->nTotal;
    std::vector<char> base64(static_cast<size_t>(size / 3) * 4 + (size % 3 != 0 ? 4 : 0) + 1);
    Base64encode(base64.data(), info->pData, static_cast<int32_t>(size));
    const uint8_t* digest = md5(info->pData, size);
    char hash[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hash + 2 * i, 3, "%02x", digest[i]);
    json_t* body = json_pack("{s:s, s:s}", "data", base64.data(), "hash", hash);
    char* text = body != nullptr ? json_dumps(body, 0) : nullptr;
    json_decref(body);
    Extend_handleEvent(kEventUploadPause, 0);
    OpenActivity();
    const int32_t code =
        text != nullptr ? Request("savedata/upload", text, hubGameDataUploadCallback, HubCloudSave_RoadTag(kUploadRoad)) : -1;
    std::free(text);
    if (code != 0) {
        LogRefused(__func__, code);
        EndUpload();
        ShowText(kTextServerError);
    }
}

void hubGameDataUploadCallback(const char* result, void*) {
    Replied();
    HubGlue_PrintResult(__func__, result);
    json_t* json = HubGlue_ParseResult(result);
    // The local saves go only once the server holds them.
    if (Succeeded(json)) {
        ShowText(kTextUploaded);
        SAVE_FileDelete();
    } else {
        ShowText(kTextServerError);
    }
    json_decref(json);
    EndUpload();
}

void GameDataDownload_Confirm(const char* data) {
    Extend_handleEvent(kEventDownloadPause, 0);
    OpenActivity();
    const char* text = data != nullptr ? data : "";
    g_restoreComplete = kRestoreNone;
    bool restored = false;
    if (!IsWholeBase64(text)) {
        Log(__func__, __LINE__, "the server's image is not plain Base64");
    } else {
        std::vector<uint8_t> image(std::strlen(text) + 1);
        const int32_t n = Base64decode(image.data(), text);
        if (n < SAVE_MERGE_HEADER) {
            Log(__func__, __LINE__, "the server's image is shorter than its header");
        } else {
            // The pairs are checked against the decoded length before any slot changes.
            SAVE_MergeDatInit();
            SAVEMERGEINFO* info = SAVE_GetMergeData();
            for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
                info->nOffset[slot] = MEM_ReadUint32(image.data() + slot * 8);
                info->nSize[slot] = MEM_ReadUint32(image.data() + slot * 8 + 4);
            }
            info->nTotal = static_cast<uint32_t>(n);
            info->pData = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(n)));
            if (info->pData != nullptr) {
                std::memcpy(info->pData, image.data(), static_cast<size_t>(n));
                restored = SAVE_UnMerge() == 1;
            }
            if (!restored) Log(__func__, __LINE__, "the server's image does not unpack");
        }
    }
    if (restored) {
        ShowText(kTextDownloaded);
        onHubSaveDataDelete();
    } else {
        ShowText(kTextFailed);
    }
    SAVE_MergeDataDelete();
    Extend_handleEvent(kEventDownloadResume, 0);
    CloseActivity();
}

void onHubSaveDataDelete() {
    const int32_t code = Request("savedata/delete", nullptr, hubGameDataDeleteCallback, HubCloudSave_RoadTag(kDownloadRoad));
    if (code != 0) LogRefused(__func__, code);
}

void hubGameDataDeleteCallback(const char* result, void*) {
    Replied();
    HubGlue_PrintResult(__func__, result);
}

void NRV_HubSetRestoreComplete(uint32_t status) { g_restoreComplete = status; }
uint32_t NRV_HubCheckRestoreComplete() { return g_restoreComplete; }

void HubCloudSave_Shutdown() {
    if (g_restoreComplete != kRestorePending) return;
    if (SAVE_UnMerge() != 1) Log(__func__, __LINE__, "the pending restore did not unpack");
    g_restoreComplete = kRestoreNone;
}

void HubCloudSave_Reset() {
    g_requestsOut = 0;
    g_restoreComplete = kRestoreNone;
    g_pendingData.clear();
}
