// Networking as the phone's frameworks give it: reachability flags (from the device profile's
// network setting), host-name resolution (blocking or on a worker thread, with a remap that
// tests use to point names at loopback), and TCP socket stream pairs whose events arrive on
// the main run loop.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

// ---- Reachability ----
// Flag bits of a reachability answer (the phone's values).
enum : uint32_t {
    kReachTransientConnection = 1u << 0,
    kReachReachable = 1u << 1,
    kReachConnectionRequired = 1u << 2,
    kReachIsWWAN = 1u << 18,
};
// The flags for an IPv4 address in network order (0: any network). The device profile's network
// kind decides them: 1 none, 2 mobile data, 3 Wi-Fi. False when they cannot be read (a kind
// outside 1 to 3).
bool reachability_flags(uint32_t address, uint32_t* flags);

// ---- Host names ----
// Every look-up of name answers with the IPv4 text address instead; an empty address makes the
// name fail to resolve.
void resolve_remap(const std::string& name, const std::string& address);
// Blocking look-up: the IPv4 addresses of name in network order, in the resolver's order.
// False when the name does not resolve.
bool resolve_host(const std::string& name, std::vector<uint32_t>* addresses);
using ResolveDone = std::function<void(bool ok, const std::vector<uint32_t>& addresses)>;
// Resolves on a worker thread and calls done on the main loop. False when no worker can start.
bool resolve_host_async(const std::string& name, ResolveDone done);
// Forgets the remap and drops every pending asynchronous answer (tests).
void net_reset();

// ---- Socket stream pairs ----
// Stream events (bit values of a client's subscription).
enum StreamEvent {
    kStreamOpenCompleted = 1,
    kStreamHasBytesAvailable = 2,
    kStreamCanAcceptBytes = 4,
    kStreamErrorOccurred = 8,
    kStreamEndEncountered = 16,
};
// A peer: an IPv4 socket address.
struct NetHost {
    uint32_t address;  // network order
};
// A host for an IPv4 socket address (family 2, length 16); null for any other address.
NetHost* net_host_create_with_address(const void* sockaddr, size_t length);
void net_host_release(NetHost* host);

struct ReadStream;
struct WriteStream;
using StreamClient = std::function<void(int event)>;
// Makes a read and a write stream over one TCP connection to the host on port (host order);
// nothing connects until a stream is opened. Both null when they cannot be made.
void stream_create_pair_with_socket_to_host(const NetHost* host, uint16_t port, ReadStream** read,
                                            WriteStream** write);
// Opening either stream starts the connection; events report how it ends. False when the
// connection cannot be started at all.
bool read_stream_open(ReadStream* stream);
bool write_stream_open(WriteStream* stream);
// Reports the events of the mask to the client on the main loop, replacing any earlier client;
// a mask of 0 unschedules. The stream signals again once after each read or write, the way a
// stream re-signals after its client used it: has-bytes (or the end) once bytes wait,
// can-accept once after opening, after the client is set and after each write.
void read_stream_set_client(ReadStream* stream, int events, StreamClient client);
void write_stream_set_client(WriteStream* stream, int events, StreamClient client);
// True when a read would not wait: bytes wait, the peer closed, or the stream failed.
bool read_stream_has_bytes_available(ReadStream* stream);
// Bytes read, 0 at the end of the stream, -1 on an error.
long read_stream_read(ReadStream* stream, uint8_t* buffer, size_t length);
// True when a write would not wait (or would fail at once).
bool write_stream_can_accept_bytes(WriteStream* stream);
// Bytes written (possibly fewer than asked), -1 on an error.
long write_stream_write(WriteStream* stream, const uint8_t* buffer, size_t length);
// Unschedules and closes the stream; the connection ends when both streams are closed.
void read_stream_close(ReadStream* stream);
void write_stream_close(WriteStream* stream);
void read_stream_release(ReadStream* stream);
void write_stream_release(WriteStream* stream);

}  // namespace host
