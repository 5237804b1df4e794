/*
 * Implements sockets over pairs of host read and write streams: RZ_netSocket allocates a zeroed
 * record, RZ_netSocketConnect builds a host from an IPv4 address and opens a stream pair, and the
 * connect, read and write callbacks are subscribed to stream events through lambdas that capture
 * the record. Reads and writes never wait: they answer RZ_ERR_WOULD_BLOCK until the stream reports
 * bytes to read or room to write. RZ_netSocketClose releases the streams and host and frees the
 * record. Host lookups, the connection check and the active network kind are answered from the
 * host resolver and its reachability flags.
 */
#include "platform/RZ_net.h"

#include <netinet/in.h>

#include <string>
#include <vector>

#include "host/host_net.h"
#include "platform/RZ_kernel.h"

namespace {

// Each resource is closed, released and nulled, so a second call does nothing and a new connect
// starts from an empty record.
void ReleaseStreams(RZ_NetSocket* s) {
    if (s->writeStream) {
        host::write_stream_close(s->writeStream);
        host::write_stream_release(s->writeStream);
        s->writeStream = nullptr;
    }
    if (s->readStream) {
        host::read_stream_close(s->readStream);
        host::read_stream_release(s->readStream);
        s->readStream = nullptr;
    }
    if (s->host) {
        host::net_host_release(s->host);
        s->host = nullptr;
    }
}

// The connect callback's subscription: open-completed and errors of the read stream.
void ConnectEvent(RZ_NetSocket* s, int event) {
    // Open completed reports 0 and an error -1; other events are ignored.
    if (s->connectCB == nullptr) return;
    if (event == host::kStreamOpenCompleted) s->connectCB(s, 0, s->connectParam);
    else if (event == host::kStreamErrorOccurred) s->connectCB(s, -1, s->connectParam);
}

// The read callback's subscription. The peer's close is reported like arriving bytes, so that
// the reader's next read sees the end (0) instead of waiting for bytes that never come.
void ReadEvent(RZ_NetSocket* s, int event) {
    if (s->readCB == nullptr) return;
    if (event == host::kStreamHasBytesAvailable || event == host::kStreamEndEncountered)
        s->readCB(s, 0, s->readParam);
    else if (event == host::kStreamErrorOccurred)
        s->readCB(s, -1, s->readParam);
}

void WriteEvent(RZ_NetSocket* s, int event) {
    if (s->writeCB == nullptr) return;
    // Room to write reports 0 and an error -1; open completed is subscribed but ignored.
    if (event == host::kStreamCanAcceptBytes) s->writeCB(s, 0, s->writeParam);
    else if (event == host::kStreamErrorOccurred) s->writeCB(s, -1, s->writeParam);
}

}  // namespace

intptr_t RZ_netSocket(int32_t domain, int32_t type) {
    // Only domain 2 and type 1 are accepted: another domain is not supported, another type a
    // generic error.
    if (domain != 2) return RZ_ERR_NOT_SUPPORTED;
    if (type != 1) return RZ_ERR_GENERIC;
    // Zero-filled, so the stream and host fields start null as ReleaseStreams and the read and
    // write checks expect.
    void* record = RZ_knlCalloc(sizeof(RZ_NetSocket));
    if (record == nullptr) return RZ_ERR_GENERIC;
    // The handle is the record's address.
    return reinterpret_cast<intptr_t>(record);
}

int32_t RZ_netSocketConnect(RZ_NetSocket* s, uint32_t address, uint16_t port, RZ_NetSocketCallback callback,
                            void* param) {
    if (callback == nullptr) return RZ_ERR_BAD_PARAM;
    if (s == nullptr) return RZ_ERR_BAD_HANDLE;
    ReleaseStreams(s);  // a record connects once at a time
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    // The port is already in network order; ntohs below turns it back for the stream pair.
    sa.sin_port = port;
    sa.sin_addr.s_addr = address;
    s->host = host::net_host_create_with_address(&sa, sizeof sa);
    if (s->host == nullptr) return RZ_ERR_GENERIC;
    host::stream_create_pair_with_socket_to_host(s->host, ntohs(port), &s->readStream, &s->writeStream);
    // Streams made before a failure stay on the record until the next connect or close releases
    // them.
    if (s->readStream == nullptr || s->writeStream == nullptr) return RZ_ERR_GENERIC;
    if (!host::read_stream_open(s->readStream) || !host::write_stream_open(s->writeStream)) return RZ_ERR_GENERIC;
    s->connectCB = callback;
    s->connectParam = param;
    // The lambda holds the record's address, so the record must stay alive while the stream can
    // report.
    host::read_stream_set_client(s->readStream, host::kStreamOpenCompleted | host::kStreamErrorOccurred,
                                 [s](int event) { ConnectEvent(s, event); });
    return 0;
}

int32_t RZ_netSetReadCB(RZ_NetSocket* s, RZ_NetSocketCallback callback, void* param) {
    if (callback == nullptr) return RZ_ERR_BAD_PARAM;
    if (s == nullptr) return RZ_ERR_BAD_HANDLE;
    s->readCB = callback;
    s->readParam = param;
    // Open completed is subscribed but ReadEvent ignores it.
    host::read_stream_set_client(s->readStream,
                                 host::kStreamOpenCompleted | host::kStreamHasBytesAvailable |
                                     host::kStreamEndEncountered | host::kStreamErrorOccurred,
                                 [s](int event) { ReadEvent(s, event); });
    return 0;
}

int32_t RZ_netSetWriteCB(RZ_NetSocket* s, RZ_NetSocketCallback callback, void* param) {
    if (callback == nullptr) return RZ_ERR_BAD_PARAM;
    if (s == nullptr) return RZ_ERR_BAD_HANDLE;
    s->writeCB = callback;
    s->writeParam = param;
    host::write_stream_set_client(s->writeStream,
                                  host::kStreamOpenCompleted | host::kStreamCanAcceptBytes | host::kStreamErrorOccurred,
                                  [s](int event) { WriteEvent(s, event); });
    return 0;
}

int32_t RZ_netSocketRead(RZ_NetSocket* s, void* buffer, int32_t length) {
    if (s == nullptr) return RZ_ERR_BAD_HANDLE;
    if (buffer == nullptr || length < 0) return RZ_ERR_BAD_PARAM;
    // No bytes waiting means would-block; otherwise the count the stream read is returned.
    if (s->readStream == nullptr || !host::read_stream_has_bytes_available(s->readStream)) return RZ_ERR_WOULD_BLOCK;
    return static_cast<int32_t>(
        host::read_stream_read(s->readStream, static_cast<uint8_t*>(buffer), static_cast<size_t>(length)));
}

int32_t RZ_netSocketWrite(RZ_NetSocket* s, const void* buffer, int32_t length) {
    if (s == nullptr) return RZ_ERR_BAD_HANDLE;
    if (buffer == nullptr || length < 0) return RZ_ERR_BAD_PARAM;
    // A stream without room means would-block; otherwise the count written is returned.
    if (s->writeStream == nullptr || !host::write_stream_can_accept_bytes(s->writeStream)) return RZ_ERR_WOULD_BLOCK;
    return static_cast<int32_t>(
        host::write_stream_write(s->writeStream, static_cast<const uint8_t*>(buffer), static_cast<size_t>(length)));
}

int32_t RZ_netSocketClose(RZ_NetSocket* s) {
    if (s == nullptr) return RZ_ERR_BAD_HANDLE;
    ReleaseStreams(s);
    // The record is freed only after its streams and host are released.
    RZ_knlFree(s);
    return 0;
}

int32_t RZ_netGetHostAddr(intptr_t, const char* name, RZ_NetCallback callback, void* param) {
    if (callback == nullptr) return RZ_ERR_BAD_PARAM;
    if (name == nullptr) return RZ_ERR_GENERIC;
    // Runs when the lookup ends: -1 on failure, else the first non-zero address, or 0 when every
    // address is zero.
    bool started = host::resolve_host_async(name, [callback, param](bool ok, const std::vector<uint32_t>& addresses) {
        if (!ok) {
            callback(-1, param);
            return;
        }
        uint32_t first = 0;
        for (uint32_t a : addresses)
            if (a != 0) {
                first = a;
                break;
            }
        callback(static_cast<int32_t>(first), param);
    });
    // 0 only means the lookup started; the answer comes through the callback.
    return started ? 0 : RZ_ERR_GENERIC;
}

int32_t RZ_netConnect(RZ_NetCallback callback, void* param) {
    if (callback == nullptr) return RZ_ERR_GENERIC;
    int32_t kind = RZ_netGetActiveNetwork();
    // The callback runs before this returns: 0 for mobile or Wi-Fi, -1 for no network; the call
    // itself answers 0.
    callback(kind == RZ_NET_MOBILE || kind == RZ_NET_WIFI ? 0 : -1, param);
    return 0;
}

int32_t RZ_netGetActiveNetwork() {
    uint32_t flags = 0;
    if (!host::reachability_flags(0, &flags)) {
        RZ_knlPrintk("Error. Could not recover network reachability flags\n");
        return RZ_NET_NONE;
    }
    // Reachable needs the reachable flag without connection required, or a transient connection;
    // reachable with connection required counts as no network.
    bool reachable = ((flags & host::kReachReachable) && !(flags & host::kReachConnectionRequired)) ||
                     (flags & host::kReachTransientConnection);
    if (!reachable) return RZ_NET_NONE;
    return (flags & host::kReachIsWWAN) ? RZ_NET_MOBILE : RZ_NET_WIFI;
}

// Nothing is held here to release.
void RZ_netClose() {}
