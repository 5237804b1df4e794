/*
 * Implements the kernel services over the host layer: log output, allocation through malloc and
 * calloc wrappers, a millisecond clock, timers that run on the host run loop and call back through
 * their record, an exit path with a replaceable hook, device properties read from the host device
 * profile, bundle resources, application start-up and byte-order and address helpers. theApp is
 * the shared state: InitializeAppEx creates it and records the launch time and time-zone offset,
 * UninitializeApp releases it, and the window and screen getters answer null or 0 while it is
 * absent. A resource id from RZ_knlGetResourceID is spent by one call to RZ_knlGetResource, which
 * deletes it.
 */
#include "platform/RZ_kernel.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/host_device.h"
#include "host/host_log.h"
#include "host/host_net.h"
#include "host/host_runloop.h"
#include "platform/RZ_graphic.h"
#include "platform/RZ_helper.h"
#include "platform/RZ_net.h"
#include "shell/ApplicationHelper.h"

// The application singleton; null before InitializeAppEx succeeds and after UninitializeApp.
ApplicationHelper* theApp = nullptr;
int64_t g_launchedTime = 0;
int64_t g_GMTOffsetTime = 0;

namespace {
// Null means RZ_knlExit goes straight to std::exit.
RZ_KnlExitHook g_exitHook = nullptr;

// The run loop's callback for every platform timer.
void __delegateTimerEvent(host::LoopTimer*, void* context) {
    // The context is the record passed to timer_create, so the record must outlive its run-loop
    // timer; a record without a callback fires silently.
    RZ_KnlTimer* timer = static_cast<RZ_KnlTimer*>(context);
    if (timer->callback) timer->callback(timer, timer->param);
}

// Copies text and its terminator into buf when it fits.
int32_t copy_value(const std::string& value, char* buf, int32_t len) {
    // Needs room for the terminator too: "abc" fits only when len is at least 4.
    if (value.size() + 1 > static_cast<size_t>(len)) return RZ_ERR_BUFFER_TOO_SMALL;
    std::memcpy(buf, value.c_str(), value.size() + 1);
    return 0;
}

// atoi reads the leading digits, so "7.1" gives 7 and text without a leading number gives 0.
int os_major_version() { return std::atoi(host::device_profile().system_version.c_str()); }
}  // namespace

// ---- Memory and output ----

// The debug console is the system's log (a file under Library/Logs, standard error with
// --verbose): the text goes there whole, and the count is vprintf's.
int RZ_knlPrintk(const char* format, ...) {
    // Formats into the stack buffer first; only text of 512 characters or more is formatted a
    // second time into a heap buffer of n + 1 bytes, e.g. 600 characters take a 601-byte vector. A
    // negative n logs nothing and is returned as is.
    char small[512];
    va_list ap;
    va_start(ap, format);
    va_list again;
    // The second formatting needs its own va_list, because ap cannot be walked again once
    // vsnprintf has consumed it.
    va_copy(again, ap);
    const int n = std::vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
        host::log_write(small, static_cast<size_t>(n));
    } else if (n >= 0) {
        std::vector<char> large(static_cast<size_t>(n) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        host::log_write(large.data(), static_cast<size_t>(n));
    }
    va_end(again);
    return n;
}

int RZ_knlSprintk(char* buffer, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    // vsprintf writes without a limit, so the caller's buffer must hold the whole text and its
    // terminator.
    int n = std::vsprintf(buffer, format, ap);
    va_end(ap);
    return n;
}

void* WrapperAlloc(uint32_t size) { return std::malloc(size); }
void* WrapperCalloc(uint32_t count, uint32_t size) { return std::calloc(count, size); }
void WrapperFree(void* block) {
    if (block) std::free(block);
}
void* RZ_knlAlloc_Internal(uint32_t size) { return WrapperAlloc(size); }
// One zero-filled block of size bytes.
void* RZ_knlCalloc_Internal(uint32_t size) { return WrapperCalloc(1, size); }
void RZ_knlFree_Internal(void* block) { WrapperFree(block); }
void* RZ_knlAlloc(uint32_t size) { return RZ_knlAlloc_Internal(size); }
void* RZ_knlCalloc(uint32_t size) { return RZ_knlCalloc_Internal(size); }
void RZ_knlFree(void* block) { RZ_knlFree_Internal(block); }
void* RZ_GETDPTR(void* pointer) { return pointer; }

// ---- Time, timers and exit ----

int64_t RZ_knlCurrentTime() {
    int64_t us = host::clock_now_us();
    // Whole seconds become milliseconds and the rest is cut to milliseconds: 1,234,567,890 us
    // gives 1,234,000 + 567 = 1,234,567 ms.
    return (us / 1000000) * 1000 + (us % 1000000) / 1000;
}

int64_t RZ_knlCurrentTime2() { return RZ_knlCurrentTime(); }

void RZ_knlDefTimer(RZ_KnlTimer* timer, RZ_KnlTimerCallback callback) {
    timer->interval = 0;
    timer->handle = nullptr;
    timer->callback = callback;
}

int RZ_knlSetTimer(RZ_KnlTimer* timer, int64_t ms, void* param) {
    // The delay in seconds, e.g. 250 ms gives 0.25.
    double delay = static_cast<double>(static_cast<float>(ms) / 1000.0f);
    double fire = host::clock_now_seconds() + delay;
    // Only the first call on an idle record stores ms and param and creates the run-loop timer; a
    // later call on an armed record just moves its fire date, so the earlier param and interval
    // remain.
    if (timer->handle == nullptr) {
        timer->interval = ms;
        timer->param = param;
        timer->handle = host::timer_create(fire, static_cast<double>(0.001f), __delegateTimerEvent, timer);
    } else {
        host::timer_set_fire_date(static_cast<host::LoopTimer*>(timer->handle), fire);
    }
    return 0;
}

void RZ_knlUnsetTimer(RZ_KnlTimer* timer) {
    if (timer->handle == nullptr) return;
    // The run-loop timer is stopped before the record forgets it, so it can never call back
    // through a reused record.
    host::timer_invalidate(static_cast<host::LoopTimer*>(timer->handle));
    // The callback is kept across the reset, so the record can be armed again with RZ_knlSetTimer
    // without another RZ_knlDefTimer.
    RZ_KnlTimerCallback callback = timer->callback;
    timer->interval = 0;
    timer->param = nullptr;
    timer->handle = nullptr;
    timer->callback = callback;
}

void RZ_knlSetExitHook(RZ_KnlExitHook hook) { g_exitHook = hook; }

void RZ_knlExit(int32_t status) {
    // Buffered output is written before the hook runs, since a hook may throw instead of
    // returning.
    std::fflush(stdout);
    if (g_exitHook) g_exitHook(status);
    std::exit(status);
}

// ---- Device and resources ----

int32_t RZ_knlGetSystemProperty(const char* key, char* buf, int32_t len) {
    // buf is emptied before any other check, so every later failure leaves the caller an empty
    // string.
    if (buf == nullptr || len < 1) return RZ_ERR_BAD_PARAM;
    buf[0] = 0;
    if (key == nullptr) return RZ_ERR_BAD_PARAM;
    const host::DeviceProfile& dev = host::device_profile();
    std::string k(key);
    if (k == "UDID") return RZ_ERR_NOT_SUPPORTED;
    if (k == "PHONENUMBER") {
        if (!dev.phone_number.empty()) {
            // Same test as copy_value's: a number of len characters or more has no room for the
            // terminator.
            if (dev.phone_number.size() >= static_cast<size_t>(len)) return RZ_ERR_BUFFER_TOO_SMALL;
            return copy_value(dev.phone_number, buf, len);
        }
        // Without a phone number the MAC address is given in its place.
        return GetMacAddress(buf, len);
    }
    // At most 255 characters, which with the terminator fit a 256-byte buffer.
    if (k == "MODEL") return copy_value(dev.model.substr(0, 255), buf, len);
    if (k == "DEVICEVERSION") {
        // A machine name over 255 characters fails rather than being cut, unlike MODEL.
        if (dev.machine.size() + 1 > 256) return RZ_ERR_TOO_LONG;
        return copy_value(dev.machine, buf, len);
    }
    if (k == "SYSTEMVERSION") {
        // The application's own OS version is preferred; the device profile's is the fallback.
        const ApplicationVersion* version = theApp ? theApp->applicationVersion() : nullptr;
        std::string v = version ? version->getOsVersion() : dev.system_version;
        return copy_value(v.substr(0, 255), buf, len);
    }
    if (k == "MACADDRESS") return GetMacAddress(buf, len);
    if (k == "DEVICE_WIDTH" || k == "DEVICE_HEIGHT") {
        // The main screen's bounds: portrait before OS 8, then as the interface is turned.
        int major = os_major_version();
        int w = dev.screen_width, h = dev.screen_height;
        // Before OS 8 the sides are given portrait: a 1024 by 768 screen reports width 768 and
        // height 1024.
        if (major < 8 && w > h) std::swap(w, h);
        // Before OS 4 the sides stay in points; later they are multiplied by the scale, e.g. 320
        // at scale 2 gives 640.
        int scale = major < 4 ? 1 : dev.scale;
        int v = (k == "DEVICE_WIDTH" ? w : h) * scale;
        return copy_value(std::to_string(v), buf, len);
    }
    if (k == "VENDOR_ID" || k == "ADVERTISE_ID") {
        if (os_major_version() < 6) return RZ_ERR_NOT_SUPPORTED;
        return copy_value(k == "VENDOR_ID" ? dev.vendor_id : dev.advertising_id, buf, len);
    }
    // Any key not matched above is a bad parameter.
    return RZ_ERR_BAD_PARAM;
}

int32_t OEMC_knlGetPlatformVersion(char* buf, int32_t len) {
    // The version is always an empty string with success.
    if (buf && len > 0) std::memset(buf, 0, static_cast<size_t>(len));
    return 0;
}

intptr_t RZ_knlGetResourceID(const char* name, uint32_t* size) {
    if (name == nullptr) return RZ_ERR_NOT_FOUND;
    std::string path = GetExistFullPathName(name, RZ_AREA_BUNDLE);
    if (path.empty()) return RZ_ERR_NOT_FOUND;
    struct stat st;
    // Only a regular file counts; a directory of that name is not found.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return RZ_ERR_NOT_FOUND;
    if (size) *size = static_cast<uint32_t>(st.st_size);
    // The id is a heap copy of the full path; the caller owns it until RZ_knlGetResource deletes
    // it.
    return reinterpret_cast<intptr_t>(new std::string(path));
}

int32_t RZ_knlGetResource(intptr_t id, void* buf, int32_t len) {
    // 0 and RZ_ERR_NOT_FOUND are the failure answers of RZ_knlGetResourceID, never a path.
    if (id == 0 || id == RZ_ERR_NOT_FOUND) return RZ_ERR_BUFFER_TOO_SMALL;
    std::string* path = reinterpret_cast<std::string*>(id);
    // No buffer only gives the id back. A length of 0 is a read: an empty file reads whole.
    if (buf == nullptr || len < 0) {
        delete path;
        return RZ_ERR_BUFFER_TOO_SMALL;
    }
    std::ifstream in(*path, std::ios::binary);
    // The path is deleted as soon as the file is opened, so every call past the null check spends
    // the id.
    delete path;
    if (!in) return RZ_ERR_BUFFER_TOO_SMALL;
    // The whole file is read before the first len bytes are copied.
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return RZ_ERR_BUFFER_TOO_SMALL;
    // A file shorter than asked (cut since its size was taken) fails rather than leave the end
    // of the buffer unwritten.
    if (data.size() < static_cast<size_t>(len)) return RZ_ERR_BUFFER_TOO_SMALL;
    std::memcpy(buf, data.data(), static_cast<size_t>(len));
    return 0;
}

// ---- Platform start-up ----

int InitializeAppEx(void* instance, const RZ_GraphicConf* graphic, RZ_SoundConf* sound,
                    const RZ_AppConf* app) {
    // A second start-up first tears down the running application.
    if (theApp) UninitializeApp();
    if (graphic == nullptr || sound == nullptr) return 0;
    // The renderer functions are chosen before the application exists; a failure here leaves
    // theApp null.
    if (!InitializeRendererFunctions(graphic->rendererType)) return 0;
    theApp = ApplicationHelper::create();
    if (theApp == nullptr) return 0;
    g_launchedTime = RZ_knlCurrentTime2();
    time_t now = static_cast<time_t>(g_launchedTime / 1000);
    struct tm local;
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of GMT; nine hours east gives 32,400,000 ms.
    g_GMTOffsetTime = static_cast<int64_t>(local.tm_gmtoff) * 1000;
    // A failed initialize undoes the creation, so theApp is never left half set up.
    if (theApp->initialize(instance, graphic, sound, app) == 0) {
        theApp->uninitialize();
        theApp->release();
        theApp = nullptr;
        return 0;
    }
    return 1;
}

void UninitializeApp() {
    if (theApp == nullptr) return;
    theApp->uninitialize();
    theApp->release();
    theApp = nullptr;
}

void SetMainWindow(void* window) {
    if (theApp) theApp->setMainWindow(window);
}
void* GetMainView() { return theApp ? theApp->mainView() : nullptr; }
int32_t GetScreenWidth() { return theApp ? theApp->graphicManager()->getScreenWidth() : 0; }
int32_t GetScreenHeight() { return theApp ? theApp->graphicManager()->getScreenHeight() : 0; }
int32_t GetFrameBufferWidth() { return theApp ? theApp->graphicManager()->getFrameBufferWidth() : 0; }
int32_t GetFrameBufferHeight() { return theApp ? theApp->graphicManager()->getFrameBufferHeight() : 0; }
int32_t GetDefaultDisplayOrientation() { return theApp ? theApp->defaultOrientation() : 0; }

// ---- Byte order and addresses ----

int32_t RZ_utilHtons(int32_t value) {
    // Swaps the low 16 bits whatever the host order and widens with sign: 0x1234 gives 0x3412, and
    // 0x0080 gives 0x8000, read back as -32768.
    uint16_t v = static_cast<uint16_t>(value);
    uint16_t swapped = static_cast<uint16_t>((v >> 8) | (v << 8));
    return static_cast<int16_t>(swapped);
}

// The swap is its own inverse.
int32_t RZ_utilNtohs(int32_t value) { return RZ_utilHtons(value); }

int32_t RZ_utilInetAddrInt(const char* text) {
    if (text == nullptr) return -1;
    in_addr_t a = inet_addr(text);
    return static_cast<int32_t>(a);  // INADDR_NONE is -1, as is 255.255.255.255
}

char* RZ_utilInetAddrStr(uint32_t address, char* dest) {
    // The bytes are printed in memory order, so a network-order address prints in dotted form;
    // dest needs room for 16 bytes.
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&address);
    std::sprintf(dest, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return dest;
}

int32_t RZ_netGetMACAddress(char* buf, int32_t len) { return GetMacAddress(buf, len); }

int32_t RZ_netSocketConnectByAddr(RZ_NetSocket* socket, const char* host, uint16_t port,
                                  RZ_NetSocketCallback callback, void* param) {
    if (host == nullptr) return RZ_ERR_BAD_PARAM;
    // The port goes to RZ_netSocketConnect in network order.
    uint16_t netPort = htons(port);
    bool hasLetter = false;
    // Any letter marks a host name to resolve; text without letters is parsed as a dotted address.
    for (const char* p = host; *p; ++p) hasLetter |= std::isalpha(static_cast<unsigned char>(*p)) != 0;
    uint32_t address = hasLetter ? static_cast<uint32_t>(RZ_netGetHostAddrInternal(nullptr, host, nullptr, nullptr, 1))
                                 : static_cast<uint32_t>(inet_addr(host));
    return RZ_netSocketConnect(socket, address, netPort, callback, param);
}

int32_t RZ_netGetHostAddrInternal(void*, const char* host, RZ_NetSocketCallback callback, void*,
                                  int synchronous) {
    // Without synchronous a callback is required; the answer is the first resolved address, or -1
    // when the lookup fails or finds none.
    if (host == nullptr || (callback == nullptr && !synchronous)) return RZ_ERR_BAD_PARAM;
    std::vector<uint32_t> addresses;
    if (!host::resolve_host(host, &addresses) || addresses.empty()) return -1;
    return static_cast<int32_t>(addresses[0]);
}

int32_t RZ_mdaGetErrorFromSoundSystemError(int32_t code) {
    // Indexed by code + 7: -2 gives map[5], i.e. -16, 0 gives 0, and codes outside -7..0 give -1.
    static const int32_t map[8] = {-3, -17, -9, -9, -9, -16, -1, 0};  // codes -7 .. 0
    if (code >= -7 && code <= 0) return map[code + 7];
    return -1;
}
