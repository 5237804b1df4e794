/*
 * Builds native, DSP and GXG packets, and runs a loopback carrier that parses DSP requests out of
 * a byte stream and answers each one through the test's script. The constructor starts Serve on
 * its own thread. Serve takes one connection at a time, buffers the incoming bytes, splits off
 * each whole request, records it with its connection number under mutex_, and writes the script's
 * chunks. The destructor sets stop_ and joins the thread; the 20 ms accept and poll waits bound
 * how long that takes.
 */
#include "support/fake_carrier.h"

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>

namespace testsupport {

std::string U16(uint32_t value) {
    return std::string{static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

// Size type 0 counts type, class and body; size type 1 adds the 2 bytes of the length field
// itself. For example, body "ab" gives a rest of 6 bytes, so the field is 00 06 (or 00 08 with
// size type 1).
std::string NativePacket(uint32_t type, int32_t serverClass, const std::string& body, int sizeType) {
    const std::string rest = U16(type) + U16(static_cast<uint32_t>(serverClass) & 0xFFFF) + body;
    return U16(static_cast<uint32_t>(rest.size()) + (sizeType == 1 ? 2 : 0)) + rest;
}

// For example, 42 becomes "42" followed by eight zero bytes; a number longer than ten digits is
// cut to its first ten.
std::string LengthField(uint64_t n) {
    std::string digits = std::to_string(n);
    digits.resize(10, '\0');
    return digits;
}

std::string DspPacket(const std::string& specifier, const std::string& params) {
    // The header is 12 + 3 + 1 + 10 = 26 bytes, so the length field sits at offsets 16 to 25,
    // where ReadDsp and Serve read it.
    return "DSP.01.00.01" + specifier.substr(0, 3) + "C" + LengthField(params.size()) + params + "\x17";
}

std::string GxgPacket(const std::string& specifier, const std::string& body) {
    return "GXG.01.00.07" + specifier.substr(0, 2) + "C" + LengthField(body.size()) + body;
}

std::string Text8(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }

std::string Digits10(uint64_t n) {
    std::string s = std::to_string(n);
    return std::string(10 - s.size(), '0') + s;
}

bool ReadDsp(TcpConnection& connection, DspRequest* request, int timeout_ms) {
    const std::string header = connection.receive(26, timeout_ms);
    if (header.size() != 26) return false;
    uint64_t n = 0;
    // Digits are read up to the first non-digit, so the zero bytes that pad the field end the
    // number.
    for (size_t i = 16; i < 26 && header[i] >= '0' && header[i] <= '9'; ++i) n = n * 10 + static_cast<uint64_t>(header[i] - '0');
    if (n > 100000) return false;
    // n + 1 covers the parameters and the 1-byte terminator after them.
    const std::string rest = connection.receive(n + 1, timeout_ms);
    if (rest.size() != n + 1) return false;
    request->specifier = header.substr(12, 3);
    request->params = rest.substr(0, n);
    return true;
}

FakeCarrier::FakeCarrier(Script script) : script_(std::move(script)) { thread_ = std::thread([this] { Serve(); }); }

FakeCarrier::~FakeCarrier() {
    stop_ = true;
    thread_.join();
}

std::vector<std::pair<int, DspRequest>> FakeCarrier::requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void FakeCarrier::Serve() {
    while (!stop_) {
        TcpConnection c = listener_.accept(20);
        if (!c.valid()) continue;
        const int number = ++connections_;
        std::string pending;
        bool open = true;
        while (!stop_ && open) {
            pollfd p{c.fd(), POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buf[4096];
                const ssize_t got = ::recv(c.fd(), buf, sizeof buf, 0);
                if (got <= 0) break;  // the client has gone
                pending.append(buf, static_cast<size_t>(got));
            }
            // Every whole request in what came so far.
            while (pending.size() >= 26) {
                uint64_t n = 0;
                for (size_t i = 16; i < 26 && pending[i] >= '0' && pending[i] <= '9'; ++i)
                    n = n * 10 + static_cast<uint64_t>(pending[i] - '0');
                // A partial request stays in pending until more bytes arrive.
                if (pending.size() < 26 + n + 1) break;
                DspRequest request{pending.substr(12, 3), pending.substr(26, n)};
                pending.erase(0, 26 + n + 1);
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    requests_.emplace_back(number, request);
                }
                // The script runs outside the lock, so a test reading requests() is not held up
                // while it works.
                const CarrierReply reply = script_(request, number);
                for (const std::string& chunk : reply.chunks) {
                    if (!c.send(chunk)) break;
                    // The 2 ms pause spaces the chunk writes apart in time.
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                // After a close the outer loop goes back to accept, and any bytes still in pending
                // are dropped along with it.
                if (reply.close) {
                    c.close();
                    open = false;
                    break;
                }
            }
        }
    }
}

// The result byte, a zero byte, the file count in one byte, then each file's name with its 1-byte
// length and its size as ten digits.
std::string FileList(const std::vector<CarrierFile>& files, uint8_t result) {
    std::string p;
    p += static_cast<char>(result);
    p += '\0';
    p += static_cast<char>(files.size());
    for (const CarrierFile& f : files) p += Text8(f.name) + Digits10(f.bytes.size());
    return p;
}

CarrierReply StandardCarrierReply(const DspRequest& request, const std::vector<CarrierFile>& files) {
    CarrierReply r;
    const std::string ok(1, '\0');
    if (request.specifier == "IPR") r.chunks = {DspPacket("IPC", ok)};
    else if (request.specifier == "SLR") r.chunks = {DspPacket("SLC", FileList(files))};
    else if (request.specifier == "DLR") r.chunks = {DspPacket("DLC", ok)};
    else if (request.specifier == "FPR") r.chunks = {DspPacket("FPC", ok)};
    else if (request.specifier == "DNR") {
        // The first parameter byte is skipped and the rest is the file name; a name not in files
        // leaves no chunks, so the carrier stays silent.
        const std::string name = request.params.size() > 1 ? request.params.substr(1) : "";
        for (const CarrierFile& f : files) {
            if (f.name != name) continue;
            const std::string params = std::string(2, '\0') + Text8(f.name) + Digits10(f.bytes.size());
            // The DNC's length counts its parameters; the file and the terminator follow them.
            r.chunks = {"DSP.01.00.01DNCC" + LengthField(params.size()) + params + f.bytes + "\x17"};
        }
    }
    return r;
}

}  // namespace testsupport
