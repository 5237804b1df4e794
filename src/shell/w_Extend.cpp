#include "shell/w_Extend.h"

#include <ctime>
#include <string>

#include "host/host_device.h"
#include "host/host_runloop.h"
#include "platform/RZ_statistics.h"

namespace {

int32_t g_nConfigLanguage = -1;  // -1 until decided

// The first preferred language as the shell stores it: at most 63 characters, and a region
// suffix in capitals cut off ("en-US" becomes "en"; "zh-Hans" and "zh-Hant" stay whole).
std::string preferred_language_code() {
    std::string code = host::device_profile().preferred_language.substr(0, 63);
    const size_t n = code.size();
    if (n > 3 && (code[n - 1] & 0x20) == 0 && (code[n - 2] & 0x20) == 0) code.resize(n - 3);
    return code;
}

}  // namespace

uint32_t Extend_GetConfigLanguage() {
    if (g_nConfigLanguage < 0) {
        const std::string code = preferred_language_code();
        if (code == "ko" || code == "kor") g_nConfigLanguage = 1;
        else if (code == "ja" || code == "jpn") g_nConfigLanguage = 2;
        else if (code == "zh" || code == "zh-Hant" || code == "chi") g_nConfigLanguage = 4;
        else if (code == "zh-Hans" || code == "zho") g_nConfigLanguage = 5;
        else if (code == "fr" || code == "fra") g_nConfigLanguage = 3;
        else g_nConfigLanguage = 0;
    }
    return static_cast<uint32_t>(g_nConfigLanguage);
}

int32_t GetDeviceWidth() {
    const host::DeviceProfile& dev = host::device_profile();
    return dev.screen_width > dev.screen_height ? dev.screen_width : dev.screen_height;
}

bool isEqualToIPad() { return host::device_profile().is_pad(); }
namespace {
// The outcome of the install statistics matters to nobody.
void STTCallback(int32_t) {}
}  // namespace

void Extend_DownloadCheck() { RZ_hlpDownloadCheck("1062", 0, STTCallback); }

// Least form until the terms' property list lands: version 1.0.0.
void GetVersionFromClause(uint8_t* version) {
    if (version == nullptr) return;
    version[0] = 1;
    version[1] = 0;
    version[2] = 0;
}

// Least form until the notice request lands.
int32_t Extend_RequestNotice() { return 0; }

void Extend_Reset() { g_nConfigLanguage = -1; }

// Least form until the music-library bridge lands: the music library is not supported.
void InitMusicLibrarySupport() {}
bool GetMusicLibrarySupport() { return false; }

// Least form until the review bridge lands.
void GotoReview() {}

// The local time in seconds since 1970: the host clock shifted by the zone's offset.
uint64_t GetCurrentGMT() {
    const int64_t us = host::clock_now_us();
    const std::time_t now = static_cast<std::time_t>(us / 1000000);
    std::tm local{};
    int64_t offset = 0;
    if (localtime_r(&now, &local) != nullptr) offset = local.tm_gmtoff;
    const int64_t seconds = static_cast<int64_t>(now) + offset;
    return seconds > 0 ? static_cast<uint64_t>(seconds) : 0;
}
