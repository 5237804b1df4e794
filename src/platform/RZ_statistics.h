// Install statistics: one form POST to the statistics server's "/app/boot/" on early launches,
// until the server accepts a report; the one-byte marker file "statisic" in the Documents folder
// records the type of the accepted report.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/host_http.h"

// Called once on the main loop: 1 accepted, -1 refused (or not status 200), -2 no connection.
typedef void (*RZ_DownloadCheckCallback)(int32_t result);

// 0 when the report was started or is not needed; -3 a game index that is null, empty or 32
// characters or more; -4 a type above 1; -5 no application version; -6 no memory.
int32_t RZ_hlpDownloadCheck(const char* gameIndex, uint32_t type, RZ_DownloadCheckCallback callback);

// 1 when the marker is valid (one byte long); otherwise 0, and a marker of another length is deleted.
int32_t DownloadCheck_FileCheck();
// The marker's byte.
uint8_t DownloadCheck_FileLoad();
// Writes the marker with the type as its one byte; true on success.
bool DownloadCheck_FileSave(uint8_t type);
// Replaces each space by "%20".
void DownloadCheck_SpaceCheck(std::string& text);

// The fields of one report, in the order of the body.
struct DownloadCheckReport {
    std::string gameindex, udid, appid, apptype, targetmarket, ostype, osversion, appversion, handset, location,
        datelocal, dategmt;
};
// The form body of a report: "gameindex=...&udid=...", spaces as "%20" and the characters that
// would break the form ('%', '&', '=', '+') escaped the same way.
std::string DownloadCheck_Body(const DownloadCheckReport& report);
// Builds the request and hands it to a new delegate.
void DownloadCheck_FileSend(const DownloadCheckReport& report, uint32_t type, RZ_DownloadCheckCallback callback);

// The receiver of one report's answer; it lives until the answer or the failure has been handled.
class StatisticDelegate : public std::enable_shared_from_this<StatisticDelegate> {
public:
    StatisticDelegate() = default;
    // Starts the request; the type and callback are kept for the answer.
    void Request(const host::HttpRequest& request, uint32_t type, RZ_DownloadCheckCallback callback);
    void connectionDidReceiveResponse(long status) { statusCode_ = status; }
    void connectionDidReceiveData(const std::string& data) { responseRet_ = data == "1"; }
    void connectionDidFinishLoading();
    void connectionDidFailWithError();
    // Delivers a whole answer (or failure) of the stand-in to the methods above.
    void complete(const host::HttpResponse& response);

private:
    bool responseRet_ = false;
    int64_t statusCode_ = 0;
    RZ_DownloadCheckCallback cb_ = nullptr;
    uint32_t type_ = 0;
};
