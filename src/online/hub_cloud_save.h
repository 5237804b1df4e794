// The cloud save: the three save slots moved to the hub server as one merged image (Base64 with
// its MD5) and back. Each move deletes its source only once the other side holds the saves: an
// upload removes the local slot files after the server took the image, a download removes the
// server copy after every slot was written. The configuration screen starts both roads after its
// own questions; the roads run on the main thread between frames.
#pragma once
#include <cstdint>

// Asks "savedata/download" whether the server holds saves, before an upload (mode 0) or a
// download (mode 1): 1 when the request went out, 0 when the hub refused it or another road is
// under way (logged).
int32_t NRVHubSaveDataCheckExistFromServer(int32_t mode);
// Whether a road is under way: one of its requests waits for its reply or its question is shown.
// Both roads share the one merged image, so a second road starts only once the first has ended.
bool HubCloudSave_IsBusy();
// The user data a road's requests carry (mode 0 upload, 1 download; null for another mode): the
// reply goes to the road it names.
void* HubCloudSave_RoadTag(int32_t mode);
// Yes to replacing the server's saves: deletes them, then uploads.
void GameDataDelete_Before_UpLoad(uint64_t param);
// Uploads the merged image packed by the configuration screen.
void GameDataUpLoad_Confirm(uint64_t param);
// Unpacks the Base64 text of a merged image into the slot files; on success deletes the server
// copy. A text with anything but the Base64 alphabet and its final padding, an image shorter than
// its header or one whose slots do not check out changes no slot and keeps the server copy.
void GameDataDownload_Confirm(const char* data);
// Deletes the server copy after a download.
void onHubSaveDataDelete();

// The hub's results (each a result JSON text). The check's user data is its road's tag; a reply
// without one is logged and dropped.
void hubGameDataCallback(const char* result, void* userData);
void hubGameDataDeleteBeforeUploadCallback(const char* result, void* userData);
void hubGameDataUploadCallback(const char* result, void* userData);
void hubGameDataDeleteCallback(const char* result, void* userData);

// The restore status: 100 nothing pending, 101 the merged image still to be unpacked at shutdown.
void NRV_HubSetRestoreComplete(uint32_t status);
uint32_t NRV_HubCheckRestoreComplete();

// At shutdown: unpacks the merged image when a restore is pending.
void HubCloudSave_Shutdown();
// Forgets the requests under way, the restore status and a download waiting for its question (tests).
void HubCloudSave_Reset();
