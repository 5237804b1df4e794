// Kernel services of the flat platform layer: output, memory, clock, run-loop timers,
// device properties, bundle resources, exit, platform start-up and small address helpers.
#pragma once
#include <cstdint>

#include "platform/RZ_types.h"

struct RZ_KnlTimer;
typedef void (*RZ_KnlTimerCallback)(RZ_KnlTimer* timer, void* param);

// A timer record owned by its user.
struct RZ_KnlTimer {
    int64_t interval;             // ms given when the run-loop timer was created
    void* param;                  // the caller's parameter
    void* handle;                 // the run-loop timer, null while idle
    RZ_KnlTimerCallback callback; // receives (record, parameter)
};

class ApplicationHelper;
extern ApplicationHelper* theApp;
extern int64_t g_launchedTime;   // launch time, ms since 1970
extern int64_t g_GMTOffsetTime;  // the time zone's offset from GMT in ms

// Memory and output.
int RZ_knlPrintk(const char* format, ...) __attribute__((format(printf, 1, 2)));
int RZ_knlSprintk(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void* RZ_knlAlloc(uint32_t size);
void* RZ_knlCalloc(uint32_t size);
void RZ_knlFree(void* block);
void* RZ_GETDPTR(void* pointer);
void* RZ_knlAlloc_Internal(uint32_t size);
void* RZ_knlCalloc_Internal(uint32_t size);
void RZ_knlFree_Internal(void* block);
void* WrapperAlloc(uint32_t size);
void* WrapperCalloc(uint32_t count, uint32_t size);
void WrapperFree(void* block);

// Time, timers and exit.
int64_t RZ_knlCurrentTime();
int64_t RZ_knlCurrentTime2();
void RZ_knlDefTimer(RZ_KnlTimer* timer, RZ_KnlTimerCallback callback);
int RZ_knlSetTimer(RZ_KnlTimer* timer, int64_t ms, void* param);
void RZ_knlUnsetTimer(RZ_KnlTimer* timer);
[[noreturn]] void RZ_knlExit(int32_t status);
// Where RZ_knlExit goes: by default the process ends. A hook must not return (a test hook
// throws); passing null restores the default.
typedef void (*RZ_KnlExitHook)(int32_t status);
void RZ_knlSetExitHook(RZ_KnlExitHook hook);

// Device and resources.
int32_t RZ_knlGetSystemProperty(const char* key, char* buf, int32_t len);
int32_t OEMC_knlGetPlatformVersion(char* buf, int32_t len);
intptr_t RZ_knlGetResourceID(const char* name, uint32_t* size);
// Copies the first len bytes (0 allowed) of the resource into buf and gives the id back; 0, or
// -18 for a bad id, no buffer, a failed read or a file shorter than len.
int32_t RZ_knlGetResource(intptr_t id, void* buf, int32_t len);

// Platform start-up and the application singleton.
int InitializeAppEx(void* instance, const RZ_GraphicConf* graphic, RZ_SoundConf* sound,
                    const RZ_AppConf* app);
void UninitializeApp();
void SetMainWindow(void* window);
void* GetMainView();
int32_t GetScreenWidth();
int32_t GetScreenHeight();
int32_t GetFrameBufferWidth();
int32_t GetFrameBufferHeight();
int32_t GetDefaultDisplayOrientation();

// Byte order and addresses.
int32_t RZ_utilHtons(int32_t value);
int32_t RZ_utilNtohs(int32_t value);
int32_t RZ_utilInetAddrInt(const char* text);
char* RZ_utilInetAddrStr(uint32_t address, char* dest);
int32_t RZ_netGetMACAddress(char* buf, int32_t len);
struct RZ_NetSocket;
typedef void (*RZ_NetSocketCallback)(RZ_NetSocket* socket, int32_t status, void* param);
int32_t RZ_netSocketConnectByAddr(RZ_NetSocket* socket, const char* host, uint16_t port,
                                  RZ_NetSocketCallback callback, void* param);
int32_t RZ_netGetHostAddrInternal(void* unused, const char* host, RZ_NetSocketCallback callback,
                                  void* param, int synchronous);
int32_t RZ_mdaGetErrorFromSoundSystemError(int32_t code);
