/*
 * Sends an install report until the server accepts one. RZ_hlpDownloadCheck reads the one-byte
 * marker in the Documents area and fills a DownloadCheckReport from the bundle, the device profile
 * and the clock. DownloadCheck_FileSend posts the report's form body to the configured server. A
 * StatisticDelegate stays alive through the shared pointer its completion lambda holds, turns the
 * HTTP answer into the callback's result and, when the report is accepted, writes the report's
 * type into the marker.
 */
#include "platform/RZ_statistics.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <new>

#include "host/host_bundle.h"
#include "host/host_device.h"
#include "host/host_file.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "platform/RZ_helper.h"
#include "platform/RZ_kernel.h"
#include "platform/RZ_types.h"
#include "shell/ApplicationHelper.h"

namespace {

// The file name is used exactly as spelled here, so a marker written under this name is only found
// while the name stays the same.
constexpr const char* kMarker = "statisic";
constexpr const char* kPath = "/app/boot/";

// An empty result makes the file helpers report no marker and refuse to save one.
std::string marker_path() { return GetFullPathName(kMarker, RZ_AREA_DOCUMENTS); }

// At most n bytes of a value, never ending inside a UTF-8 sequence.
std::string clip(std::string v, size_t n) {
    // A value that already fits is returned unchanged, so the loop below only runs when v[n]
    // exists.
    if (v.size() <= n) return v;
    size_t end = n;
    while (end > 0 && (static_cast<unsigned char>(v[end]) & 0xC0) == 0x80) --end;
    // Backing up over continuation bytes (10xxxxxx) puts the cut at a character's first byte: for
    // "aéb" with n 2, v[2] is the second byte of é, so end becomes 1 and only "a" is kept.
    v.resize(end);
    return v;
}

// Maps each of the four form characters to its percent code, then spaces in the same result: "a
// b&c" becomes "a%20b%26c". Spaces go last so the '%' that SpaceCheck adds is not escaped again.
std::string form_value(std::string v) {
    std::string out;
    for (char c : v) {
        switch (c) {
        case '%': out += "%25"; break;
        case '&': out += "%26"; break;
        case '=': out += "%3D"; break;
        case '+': out += "%2B"; break;
        default: out += c;
        }
    }
    DownloadCheck_SpaceCheck(out);
    return out;
}

void call(RZ_DownloadCheckCallback cb, int32_t result) {
    if (cb) cb(result);
}

}  // namespace

// A missing path gives 0 without deleting anything, and a directory at the path is left alone.
int32_t DownloadCheck_FileCheck() {
    const std::string path = marker_path();
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
    if (S_ISREG(st.st_mode) && st.st_size == 1) return 1;
    if (S_ISREG(st.st_mode)) ::unlink(path.c_str());
    return 0;
}

// An unopened or empty file also reads as 0, the same as a stored byte of 0.
uint8_t DownloadCheck_FileLoad() {
    std::ifstream in(marker_path(), std::ios::binary);
    char b = 0;
    if (!in.get(b)) return 0;
    return static_cast<uint8_t>(b);
}

bool DownloadCheck_FileSave(uint8_t type) {
    const std::string path = marker_path();
    return !path.empty() && host::file_replace(path, &type, 1);
}

void DownloadCheck_SpaceCheck(std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ') out += "%20";
        else out += c;
    }
    text.swap(out);
}

// Every field is sent in this fixed order, even when empty, for example "udid=" when no address
// was found.
std::string DownloadCheck_Body(const DownloadCheckReport& r) {
    const std::pair<const char*, const std::string*> fields[] = {
        {"gameindex", &r.gameindex}, {"udid", &r.udid},           {"appid", &r.appid},
        {"apptype", &r.apptype},     {"targetmarket", &r.targetmarket}, {"ostype", &r.ostype},
        {"osversion", &r.osversion}, {"appversion", &r.appversion}, {"handset", &r.handset},
        {"location", &r.location},   {"datelocal", &r.datelocal},   {"dategmt", &r.dategmt},
    };
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += std::string(name) + "=" + form_value(*value);
    }
    return body;
}

// The type and callback are stored before the request starts, so complete() finds them.
// shared_from_this needs the object to be owned by a shared_ptr, as DownloadCheck_FileSend
// arranges.
void StatisticDelegate::Request(const host::HttpRequest& request, uint32_t type, RZ_DownloadCheckCallback callback) {
    type_ = type;
    cb_ = callback;
    std::shared_ptr<StatisticDelegate> self = shared_from_this();
    host::http_start(request, [self](const host::HttpResponse& response) { self->complete(response); });
}

void StatisticDelegate::complete(const host::HttpResponse& response) {
    // A transport error gives -2 only; the status and body are not looked at.
    if (response.error != host::HTTP_OK) {
        connectionDidFailWithError();
        return;
    }
    connectionDidReceiveResponse(response.status);
    if (!response.body.empty()) connectionDidReceiveData(response.body);
    connectionDidFinishLoading();
}

void StatisticDelegate::connectionDidFinishLoading() {
    // Acceptance needs status 200 and a body of exactly "1", so "1\n" or an empty body gives -1.
    // The marker is written before the callback runs.
    if (statusCode_ == 200 && responseRet_) {
        DownloadCheck_FileSave(static_cast<uint8_t>(type_));
        call(cb_, 1);
    } else {
        call(cb_, -1);
    }
}

void StatisticDelegate::connectionDidFailWithError() { call(cb_, -2); }

void DownloadCheck_FileSend(const DownloadCheckReport& report, uint32_t type, RZ_DownloadCheckCallback callback) {
    const std::string& server = host::setting(host::kSettingStatisticsServer);
    if (server.empty()) {
        // No server to report to: the same answer as a connection that failed, later on the loop.
        host::post([callback] { call(callback, -2); });
        return;
    }
    host::HttpRequest request;
    request.method = "POST";
    // The server setting is joined directly to "/app/boot/", so a setting ending in '/' gives a
    // doubled slash.
    request.url = server + kPath;
    request.body = DownloadCheck_Body(report);
    // The local pointer may go away here; the lambda's copy keeps the delegate alive until its
    // answer is handled.
    std::shared_ptr<StatisticDelegate> delegate = std::make_shared<StatisticDelegate>();
    delegate->Request(request, type, callback);
}

int32_t RZ_hlpDownloadCheck(const char* gameIndex, uint32_t type, RZ_DownloadCheckCallback callback) {
    if (gameIndex == nullptr) return RZ_ERR_MISSING;
    if (type > 1) return -4;
    // Marker byte 0 skips both types. Marker byte 1 skips only type 1, so a type-0 report still
    // goes out. This check comes before the index length check, so a skipped call answers 0 even
    // for an overlong index.
    if (DownloadCheck_FileCheck() && (type == 1 || DownloadCheck_FileLoad() == 0)) return 0;
    const size_t length = std::strlen(gameIndex);
    if (length == 0 || length >= 32) return RZ_ERR_MISSING;
    const std::optional<std::string> version = host::bundle_info("CFBundleVersion");
    if (!version) return -5;
    try {
        const host::DeviceProfile& dev = host::device_profile();
        DownloadCheckReport r;
        r.gameindex = gameIndex;
        char address[64] = {};
        // A failed look-up leaves udid empty instead of partial.
        if (GetMacAddress(address, sizeof address) != 0) address[0] = 0;
        r.udid = clip(address, 63);
        r.appid = clip(host::bundle_info("CFBundleIdentifier").value_or(""), 254);
        r.apptype = std::to_string(type);
        r.targetmarket = "APPLE_ITUNES";
        r.ostype = clip(dev.system_name, 31);
        const ApplicationVersion* app = theApp ? theApp->applicationVersion() : nullptr;
        // The application's OS version is used first, and the device profile only when there is no
        // app or version object.
        r.osversion = clip(app ? app->getOsVersion() : dev.system_version, 31);
        r.appversion = clip(*version, 31);
        r.handset = clip(dev.machine, 31);
        r.location = clip(dev.country, 15);
        r.datelocal = clip(CTime::getLocalTime(), 31);
        r.dategmt = clip(CTime::getGMTTime(), 31);
        DownloadCheck_FileSend(r, type, callback);
    } catch (const std::bad_alloc&) {
        return -6;
    }
    return 0;
}
