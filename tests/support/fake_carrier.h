// Fake servers of the engine's packet client on loopback: the framers of its three wire forms
// (native packet, the carrier's DSP packet and the GXG wrapper), and a carrier save server that
// answers each DSP request from a test's script on its own thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/tcp_peer.h"

namespace testsupport {

// A big-endian 16-bit field.
std::string U16(uint32_t value);
// A native packet: length (of what follows it, or of the whole packet with size type 1), type,
// server class, body.
std::string NativePacket(uint32_t type, int32_t serverClass, const std::string& body, int sizeType = 0);
// A 10-byte length field: the digits left-aligned, zero bytes after them.
std::string LengthField(uint64_t n);
// A DSP packet: header with the specifier and the parameters' length, parameters, terminator 23.
std::string DspPacket(const std::string& specifier, const std::string& params);
// A GXG packet of the specifier around the body; the length counts the body.
std::string GxgPacket(const std::string& specifier, const std::string& body);
// A text with its 1-byte length, and a size as 10 ASCII digits.
std::string Text8(const std::string& text);
std::string Digits10(uint64_t n);

struct DspRequest {
    std::string specifier;
    std::string params;
};
// Reads one DSP packet from the connection; false when none came whole in time.
bool ReadDsp(TcpConnection& connection, DspRequest* request, int timeout_ms = 2000);

// What the carrier does after a request: write these byte chunks one by one (each a separate
// write, so split packets arrive in pieces), then close when asked. No chunks and no close:
// silence.
struct CarrierReply {
    std::vector<std::string> chunks;
    bool close = false;
};

class FakeCarrier {
public:
    using Script = std::function<CarrierReply(const DspRequest& request, int connection)>;
    explicit FakeCarrier(Script script);
    ~FakeCarrier();
    uint16_t port() const { return listener_.port(); }
    // The requests so far, each with the number of its connection (from 1).
    std::vector<std::pair<int, DspRequest>> requests();
    int connections() const { return connections_.load(); }

private:
    void Serve();
    TcpListener listener_;
    Script script_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::vector<std::pair<int, DspRequest>> requests_;
    std::thread thread_;
};

// The standard carrier: IPC 0, the list of files, each file's bytes on DNR, DLC 0 and FPC 0.
struct CarrierFile {
    std::string name;
    std::string bytes;
};
CarrierReply StandardCarrierReply(const DspRequest& request, const std::vector<CarrierFile>& files);
// The SLC parameters listing the files.
std::string FileList(const std::vector<CarrierFile>& files, uint8_t result = 0);

}  // namespace testsupport
