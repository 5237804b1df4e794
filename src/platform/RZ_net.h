// Sockets and host look-up of the platform layer: TCP client sockets with non-blocking reads and
// writes whose events arrive as callbacks on the main run loop, the active network kind, and
// host names resolved without blocking.
#pragma once
#include <cstdint>

#include "platform/RZ_kernel.h"

namespace host {
struct NetHost;
struct ReadStream;
struct WriteStream;
}  // namespace host

// A socket; the engine sees only its address. Callbacks get (socket, 0 for the event or -1 for
// an error, parameter).
struct RZ_NetSocket {
    host::NetHost* host;
    host::ReadStream* readStream;
    host::WriteStream* writeStream;
    RZ_NetSocketCallback connectCB;
    void* connectParam;
    RZ_NetSocketCallback readCB;
    void* readParam;
    RZ_NetSocketCallback writeCB;
    void* writeParam;
};

// Callback of RZ_netConnect (0 or -1) and of RZ_netGetHostAddr (the address, 0 or -1).
typedef void (*RZ_NetCallback)(int32_t value, void* param);

// Active network kinds.
enum { RZ_NET_NONE = 1, RZ_NET_MOBILE = 2, RZ_NET_WIFI = 3 };

// A new socket record for domain 2 (IPv4) and type 1 (stream); -16 for another domain, -1 for
// another type or no memory.
intptr_t RZ_netSocket(int32_t domain, int32_t type);
// Starts connecting to an IPv4 address and port, both in network order; 0, and the callback
// learns the outcome later (0 open, -1 failed). -9 without a callback, -2 without a socket, -1
// when the connection cannot be started.
int32_t RZ_netSocketConnect(RZ_NetSocket* socket, uint32_t address, uint16_t port,
                            RZ_NetSocketCallback callback, void* param);
// Reports arriving bytes, the peer's close (0) and errors (-1) to the callback instead of the
// connect callback. -9 without a callback, -2 without a socket, else 0.
int32_t RZ_netSetReadCB(RZ_NetSocket* socket, RZ_NetSocketCallback callback, void* param);
// Reports that the socket can take bytes (0; once after connecting and after each write) and
// errors (-1). -9 without a callback, -2 without a socket, else 0.
int32_t RZ_netSetWriteCB(RZ_NetSocket* socket, RZ_NetSocketCallback callback, void* param);
// Bytes read, 0 once the peer has closed, -19 when none are waiting, -1 on an error, -2
// without a socket. Never waits.
int32_t RZ_netSocketRead(RZ_NetSocket* socket, void* buffer, int32_t length);
// Bytes written (possibly fewer than asked), -19 when the socket cannot take bytes now, -1 on
// an error, -2 without a socket. Never waits.
int32_t RZ_netSocketWrite(RZ_NetSocket* socket, const void* buffer, int32_t length);
// Ends the connection and frees the record; no callback comes afterwards. -2 without a socket.
int32_t RZ_netSocketClose(RZ_NetSocket* socket);
// Resolves a host name on a worker; 0, and later on the main loop callback(first non-zero IPv4
// address in network order, or 0 when there is none, or -1 when the name does not resolve).
// -9 without a callback, -1 when the look-up cannot start. The first argument is not read.
int32_t RZ_netGetHostAddr(intptr_t unused, const char* name, RZ_NetCallback callback, void* param);
// Calls callback(0) at once when a network is available, else callback(-1); then 0. -1
// without a callback.
int32_t RZ_netConnect(RZ_NetCallback callback, void* param);
// The active network kind (RZ_NET_NONE, RZ_NET_MOBILE or RZ_NET_WIFI).
int32_t RZ_netGetActiveNetwork();
// Does nothing.
void RZ_netClose();
