/*
 * Bridges the engine to the host shell. It reads device facts from the host's device profile,
 * version texts and string tables from the bundle, and link targets from host settings. It also
 * runs the busy indicator in the application window, the local clock, the notice request (its
 * reply reaches g_AppDelegate) and the engine's sleep and wake events. State lives in file-level
 * globals: the cached language, the busy indicator and two text caches, which Extend_Reset
 * empties. Copies into fixed buffers go through CutLength, so a UTF-8 character is never split.
 */
#include "shell/w_Extend.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/i_memorytext.h"
#include "engine/i_sound.h"
#include "engine/main.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "account/ActiveUserModuleManager.h"
#include "host/host_alert.h"
#include "host/host_bundle.h"
#include "host/host_device.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "host/host_strings.h"
#include "host/host_window.h"
#include "online/hub_glue.h"
#include "online/sns_buttons.h"
#include "platform/RZ_kernel.h"
#include "platform/RZ_statistics.h"
#include "shell/HTTPRequest.h"
#include "shell/velmargl2AppDelegate.h"

namespace {

// -1 means not yet worked out. Extend_GetConfigLanguage fills it on its first call and
// Extend_Reset sets it back, so the device language is read again after a reset.
int32_t g_nConfigLanguage = -1;  // -1 until decided
// Only InitMusicLibrarySupport writes it, and it always writes false.
bool g_musicLibraySupport = false;
std::shared_ptr<host::ActivityIndicatorView> gActivity;  // the busy indicator shown, or none
// The texts handed out as C strings, by table, key and index; they live until the reset.
std::map<std::string, std::string>* g_plistTexts = new std::map<std::string, std::string>();
// The missing tables, keys and indexes already logged.
std::set<std::string>* g_plistMissing = new std::set<std::string>();

// Language codes of the notice request, by game language.
const char gLangStr[6][4] = {{'e', 'n', 'g', 0}, {'k', 'o', 'r', 0}, {'j', 'p', 'n', 0},
                             {'f', 'r', 'a', 0}, {'z', 'h', '-', 't'}, {'z', 'h', '-', 's'}};

// Appended to the notice server setting. The query string (sid, ver, lang, udid, appid) follows
// it.
const char kNoticePath[] = "/game/velmar3/notice.php";

// Each log line carries this file's name, the calling function and the line number the caller
// passes in.
void Log(const char* function, int line, const std::string& text) {
    RZ_knlPrintk("[%s %s:%d] %s\n", "w_Extend", function, line, text.c_str());
}

// The first preferred language as the shell stores it: at most 63 characters, and a region
// suffix in capitals cut off ("en-US" becomes "en"; "zh-Hans" and "zh-Hant" stay whole).
std::string preferred_language_code() {
    std::string code = host::device_profile().preferred_language.substr(0, 63);
    const size_t n = code.size();
    // Among letters, bit 0x20 is clear only in capitals, while digits and '-' have it set, so
    // "es-419" stays whole. The cut removes the two capitals and the separator before them:
    // "pt-BR" (5 bytes) becomes "pt".
    if (n > 3 && (code[n - 1] & 0x20) == 0 && (code[n - 2] & 0x20) == 0) code.resize(n - 3);
    return code;
}

// At most max bytes of text, not cutting a UTF-8 sequence in two.
size_t CutLength(const char* text, size_t length, size_t max) {
    if (length <= max) return length;
    // Example: max 4 on "ab" followed by a three-byte character (5 bytes). Index 4 and index 3 are
    // continuation bytes, so n steps back to 2 and only "ab" is kept.
    size_t n = max;
    // Step back over continuation bytes to the start of the sequence the cut falls in.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

// The three numbers of a "a.b.c" version text; a missing or non-numeric part gives 0.
void VersionNumbers(const std::string& text, int32_t* out) {
    char work[32];
    // Text longer than 31 bytes is cut first, so any part beyond that is lost.
    const size_t n = CutLength(text.c_str(), text.size(), sizeof work - 1);
    std::memcpy(work, text.data(), n);
    work[n] = '\0';
    char* part = work;
    for (int i = 0; i < 3; ++i) {
        out[i] = 0;
        if (part == nullptr) continue;
        char* dot = std::strchr(part, '.');
        if (dot != nullptr) *dot = '\0';
        // A number too large for 32 bits is no number either.
        errno = 0;
        const long n = std::strtol(part, nullptr, 10);
        out[i] = errno == 0 && n >= INT32_MIN && n <= INT32_MAX ? static_cast<int32_t>(n) : 0;
        part = dot != nullptr ? dot + 1 : nullptr;
    }
}

// Opens a page of the maker's redirect service in the system browser; nothing without a host.
void OpenRedirect(int32_t code) {
    // The code goes into the query as c. An empty setting means no browser is opened.
    const std::string& server = host::setting(host::kSettingRedirectServer);
    if (server.empty()) return;
    host::open_url(server + "/r?c=" + std::to_string(code));
}

// Shows a page of one of the maker's servers inside the game; nothing without a host.
void ShowInGame(const char* setting, const char* path) {
    const std::string& server = host::setting(setting);
    if (server.empty()) return;
    const std::string url = server + path;
    // The full URL is handed over together with the view from SGL_GetView.
    RZ_UserAgreeShowTermsUIEx(SGL_GetView(), url.c_str());
}

// The outcome of the install statistics matters to nobody.
void STTCallback(int32_t) {}

}  // namespace

uint32_t Extend_GetConfigLanguage() {
    // Both two-letter and three-letter codes are checked, and a bare "zh" counts as traditional.
    // Any other code, including an empty one, gives 0.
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
    // Returns the larger side whatever the orientation: a 768 by 1024 screen gives 1024.
    return dev.screen_width > dev.screen_height ? dev.screen_width : dev.screen_height;
}

bool isEqualToIPad() { return host::device_profile().is_pad(); }
// rfind starting at position 0 can only match at the start, so this is a prefix test.
int32_t isIPod() { return host::device_profile().model.rfind("iPod", 0) == 0 ? 1 : 0; }
int32_t isIPhone() { return host::device_profile().model.rfind("iPhone", 0) == 0 ? 1 : 0; }

void GetDeviceName(char* dest) {
    if (dest == nullptr) return;
    // For a model that matches none of the three names, nothing is written, so the caller's
    // earlier contents of dest stay.
    if (isIPod()) std::strcpy(dest, "iPod");
    else if (isIPhone()) std::strcpy(dest, "iPhone");
    else if (isEqualToIPad()) std::strcpy(dest, "iPad");
}

void Extend_DownloadCheck() { RZ_hlpDownloadCheck("1062", 0, STTCallback); }

void GetApplicationVersion(char* dest, size_t size) {
    if (dest == nullptr || size == 0) return;
    const std::string version = host::bundle_info("CFBundleVersion").value_or("");
    // size - 1 leaves room for the terminator. A size of 1 writes only the terminator.
    const size_t n = CutLength(version.c_str(), version.size(), size - 1);
    std::memcpy(dest, version.data(), n);
    dest[n] = '\0';
}

void GerApplicationVersion(int32_t* out) {
    if (out == nullptr) return;
    VersionNumbers(host::bundle_info("CFBundleVersion").value_or(""), out);
}

void OpenActivity() {
    // Closing first means a second call replaces the indicator rather than stacking a second one.
    CloseActivity();
    host::View& window = host::app_window();
    const float w = window.frame.width, h = window.frame.height;
    // The indicator is one eighth of the window on each side and centred: a 480 by 320 window
    // gives a 60 by 40 indicator at (210, 140).
    gActivity = std::make_shared<host::ActivityIndicatorView>(host::Rect{0, 0, w / 8, h / 8});
    gActivity->frame.x = w / 2 - w / 16;
    gActivity->frame.y = h / 2 - h / 16;
    window.add_subview(gActivity);
    gActivity->start_animating();
}

void CloseActivity() {
    if (!gActivity) return;
    gActivity->stop_animating();
    gActivity->remove_from_superview();
    gActivity.reset();
}

bool Extend_ActivityShown() { return gActivity != nullptr; }

std::string GetStringFromPlist(const char* table, const char* key, int32_t index) {
    const std::string t = table != nullptr ? table : "", k = key != nullptr ? key : "";
    std::optional<std::string> text = host::bundle_string(t, k, index);
    if (text) return *text;
    const std::string what = t + "/" + k + "/" + std::to_string(index);
    // insert().second is true only on the first insertion, so each missing table/key/index is
    // logged once until Extend_Reset clears the set.
    if (g_plistMissing->insert(what).second) Log("GetStringFromPlist", __LINE__, "no bundle string " + what);
    return "";
}

const char* GetCharStringFromPlist(const char* table, const char* key, int32_t index) {
    const std::string t = table != nullptr ? table : "", k = key != nullptr ? key : "";
    // The key joins the three parts with newlines. Nodes of a std::map do not move when other keys
    // are inserted, so pointers returned for other texts stay where they are.
    std::string& kept = (*g_plistTexts)[t + '\n' + k + '\n' + std::to_string(index)];
    kept = GetStringFromPlist(table, key, index);
    return kept.c_str();
}

void GetVersionFromClause(uint8_t* version) {
    if (version == nullptr) return;
    int32_t numbers[3];
    VersionNumbers(host::bundle_plain_string("Clause", "Version").value_or(""), numbers);
    // Each number is cut to 8 bits: a part of 300 becomes 44.
    for (int i = 0; i < 3; ++i) version[i] = static_cast<uint8_t>(numbers[i]);
}

int32_t SplitStringFromChar(const char* text, char* head, char* tail) {
    if (text == nullptr || head == nullptr || tail == nullptr) return 0;
    // The work copy holds at most 255 bytes, cut on a character boundary.
    char work[256];
    const size_t n = CutLength(text, std::strlen(text), sizeof work - 1);
    std::memcpy(work, text, n);
    work[n] = '\0';
    char* p = work;
    while (*p == '+') ++p;
    if (*p == '\0') return 0;
    char* first = p;
    char* plus = std::strchr(first, '+');
    // Without a '+' the function returns 0 and head and tail stay untouched.
    if (plus == nullptr) return 0;
    *plus = '\0';
    char* second = plus + 1;
    while (*second == '+') ++second;
    // Only '+' after the first part also gives 0, with neither buffer written.
    if (*second == '\0') return 0;
    char* end = std::strchr(second, '+');
    if (end != nullptr) *end = '\0';
    std::strcpy(head, first);
    tail[0] = '+';
    std::strcpy(tail + 1, second);  // at most 253 bytes: "+" and the rest fit in 256
    return 1;
}

void GotoReview() { OpenRedirect(8125); }
void GotoBackup() { OpenRedirect(8127); }
void GoToUpdataFullVersion(int32_t) { OpenRedirect(8124); }
void GotoOst(int32_t n) {
    // n selects one of the consecutive codes 8139 to 8141.
    if (n < 0 || n > 2) return;
    OpenRedirect(8139 + n);
}
void GotoShowMoreGames() { onHubMoreGames(); }
void GotoRightCancelView() { ShowInGame(host::kSettingTermsServer, "/terms/policy/view/M31"); }
void GotoProbabilityView() { ShowInGame(host::kSettingImageServer, "/markup/img/2015/tf/velmar3_1.html"); }

std::string Extend_NoticeLanguage(uint32_t language) {
    // An out-of-range language uses row 0. The last two rows fill all four bytes with no
    // terminator, so strnlen caps the copy at 4.
    const char* code = gLangStr[language < 6 ? language : 0];
    return std::string(code, strnlen(code, 4));
}

int32_t Extend_RequestNotice() {
    const std::string& server = host::setting(host::kSettingNoticeServer);
    if (server.empty()) return 0;
    auto request = std::make_shared<HTTPRequest>();
    char sid[12];
    // The sid sent is always "0".
    std::snprintf(sid, sizeof sid, "%d", 0);
    const std::string url = server + kNoticePath + "?sid=" + sid +
                            "&ver=" + host::bundle_info("CFBundleVersion").value_or("") +
                            "&lang=" + Extend_NoticeLanguage(GetConfigLanguage()) + "&udid=none" +
                            "&appid=" + host::bundle_info("CFBundleIdentifier").value_or("");
    // The callback captures nothing and looks up the delegate when the reply arrives, so a reply
    // that comes while no delegate is stored is dropped.
    request->setDelegate([](const std::string& reply) {
        if (g_AppDelegate != nullptr) g_AppDelegate->didHttpNoticeReceiveFinished(reply);
    });
    return request->requestUrl(url, nullptr, "GET") ? 1 : 0;
}

void Extend_AlertNotice() {
    // The notice is cleared right after the alert, so each received notice is shown only once.
    if (g_Notice.flag != 1) return;
    host::alert_show(g_Notice.title, g_Notice.message, {"OK"});
    g_Notice.flag = 0;
    g_Notice.title.clear();
    g_Notice.message.clear();
    StopAutoRotate();
}

void Extend_Reset() {
    g_nConfigLanguage = -1;
    CloseActivity();
    // Every pointer returned by GetCharStringFromPlist becomes invalid here.
    g_plistTexts->clear();
    g_plistMissing->clear();
    host::bundle_strings_reset();
}

void InitMusicLibrarySupport() { g_musicLibraySupport = false; }
bool GetMusicLibrarySupport() { return g_musicLibraySupport; }

// The local time in seconds since 1970: the host clock shifted by the zone's offset.
uint64_t GetCurrentGMT() {
    const int64_t us = host::clock_now_us();
    const std::time_t now = static_cast<std::time_t>(us / 1000000);
    std::tm local{};
    int64_t offset = 0;
    // tm_gmtoff is the zone's offset east of UTC in seconds, so UTC+9 adds 32400. If localtime_r
    // fails, the offset stays 0 and the result is plain UTC.
    if (localtime_r(&now, &local) != nullptr) offset = local.tm_gmtoff;
    const int64_t seconds = static_cast<int64_t>(now) + offset;
    // A result below zero is clamped to 0.
    return seconds > 0 ? static_cast<uint64_t>(seconds) : 0;
}

namespace {

void Sleep() {
    gAppSleepInfo = 1;
    gAppSleepInfoTouch = 1;
}

void Wake() {
    gAppSleepInfo = 0;
    gAppSleepInfoTouch = 0;
}

}  // namespace

void Extend_handleEvent(uint32_t event, intptr_t param) { Extend_HandleSystem(event, param); }

// The parameter is ignored. Sleep and Wake set or clear both flags together, while events 4 and 6
// touch only gAppSleepInfo.
void Extend_HandleSystem(uint32_t event, intptr_t) {
    switch (event) {
    case 1: Sleep(); break;
    case 2: Wake(); break;
    case 3:
        // Event 3 updates the social state and calls Catched before waking.
        SetSNSState(16);
        Catched();
        Wake();
        break;
    case 4:
        gAppSleepInfo = 1;
        OpenMp3List();
        break;
    case 5:
        // Marks the user's music as playing and silences every engine sound so the two do not
        // overlap.
        Set_MP3Play(1);
        SOUNDSYSTEM_StopAll();
        break;
    case 6:
        CloseMp3List();
        gAppSleepInfo = 0;
        break;
    case 7: case 12: case 14: case 18: case 21: case 23: case 25: case 27: case 29: case 31:
    case 33: case 34: case 35: case 37: case 39: case 41:
        Sleep();
        break;
    case 8: case 11: case 15: case 16: case 17: case 19: case 20: case 22: case 24: case 26:
    case 28: case 30: case 32: case 36: case 38: case 40: case 42:
        Wake();
        break;
    default: break;
    }
}
