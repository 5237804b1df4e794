/*
 * Reads and writes big-endian fields in a NETBUFFER at its position, within its capacity. Writes
 * are bounded only by the assertion; reads return 0 or null when the data falls short.
 * NET_ResetBuffer returns to the mark, and the socket calls pass through to the RZ_net functions,
 * with transfers cut to the room left.
 */
#include "engine/i_net.h"

#include <cassert>
#include <cstring>

#include "engine/i_mem.h"

namespace {

// True when n bytes from the position lie within the capacity.
bool Fits(const NETBUFFER* b, uint32_t n) { return b->nPos <= b->nSize && b->nSize - b->nPos >= n; }

void Put(NETBUFFER* b, const void* source, uint32_t n) {
    assert(Fits(b, n) && "network buffer write past its capacity");
    if (n > 0) std::memcpy(b->pData + b->nPos, source, n);
    b->nPos += n;
}

// Reads a string of a length field of lengthBytes (1 or 2) into dest.
char* ReadString(NETBUFFER* b, char* dest, uint32_t destSize, uint32_t lengthBytes) {
    if (dest == nullptr || destSize < 1 || !Fits(b, lengthBytes)) return nullptr;
    const uint8_t* p = b->pData + b->nPos;
    // A two-byte length is big-endian: bytes 01 02 give 258.
    uint32_t length = lengthBytes == 1 ? p[0] : (static_cast<uint32_t>(p[0]) << 8 | p[1]);
    // The whole field must be present; otherwise nothing is consumed.
    if (!Fits(b, lengthBytes + length)) return nullptr;
    // Truncates to fit the destination: for a length of 10 and destSize 4, it copies 3 bytes plus
    // a terminator, yet the position still passes all 10. It returns the address of the
    // terminator.
    uint32_t copied = length < destSize ? length : destSize - 1;
    std::memcpy(dest, p + lengthBytes, copied);
    dest[copied] = 0;
    b->nPos += lengthBytes + length;
    return dest + copied;
}

// The transfer length cut to the room left before the capacity.
uint32_t TransferRoom(const NETBUFFER* b) {
    if (b->nPos >= b->nSize) return 0;
    uint32_t room = b->nSize - b->nPos;
    // The transfer is cut to the room left: position 90, capacity 100 and length 50 give 10.
    return b->nLength < room ? b->nLength : room;
}

}  // namespace

uint8_t* NET_CreateBuffer(NETBUFFER* buffer, uint32_t capacity) {
    auto* data = static_cast<uint8_t*>(MEM_Malloc(capacity));
    if (data == nullptr) return nullptr;
    // Cleared here because MEM_Malloc does not clear its blocks.
    std::memset(data, 0, capacity);
    buffer->nState = 0;
    buffer->nSize = capacity;
    buffer->nPos = buffer->nMark = buffer->nLength = 0;
    buffer->pData = data;
    return data;
}

void NET_ReleaseBuffer(NETBUFFER* buffer) {
    MEM_Free(buffer->pData);
    buffer->pData = nullptr;
    buffer->nSize = buffer->nPos = buffer->nMark = buffer->nLength = 0;
}

void NET_ClearBuffer(NETBUFFER* buffer) {
    buffer->nState = 0;
    buffer->nPos = buffer->nMark = buffer->nLength = 0;
    if (buffer->pData) std::memset(buffer->pData, 0, buffer->nSize);
}

// NET_ResetBuffer returns to the mark, while NET_Rewind sets both the position and the mark to 0.
void NET_ResetBuffer(NETBUFFER* buffer) { buffer->nPos = buffer->nMark; }

void NET_Rewind(NETBUFFER* buffer) { buffer->nPos = buffer->nMark = 0; }

void NET_WriteInt8(NETBUFFER* buffer, int32_t value) { NET_WriteUInt8(buffer, static_cast<uint32_t>(value)); }

void NET_WriteUInt8(NETBUFFER* buffer, uint32_t value) {
    uint8_t byte = static_cast<uint8_t>(value);
    Put(buffer, &byte, 1);
}

void NET_WriteInt16(NETBUFFER* buffer, int32_t value) { NET_WriteUInt16(buffer, static_cast<uint32_t>(value)); }

void NET_WriteUInt16(NETBUFFER* buffer, uint32_t value) {
    // The high byte goes first: 0x1234 is written as 12 34.
    uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    Put(buffer, bytes, 2);
}

void NET_WriteString(NETBUFFER* buffer, const char* text) {
    size_t length = std::strlen(text);
    assert(length < 256 && "a string field holds at most 255 bytes");
    NET_WriteUInt8(buffer, static_cast<uint32_t>(length % 256));
    Put(buffer, text, static_cast<uint32_t>(length));
}

void NET_WriteData(NETBUFFER* buffer, const void* source, uint32_t n) { Put(buffer, source, n); }

int32_t NET_ReadInt8(NETBUFFER* buffer) { return static_cast<int8_t>(NET_ReadUInt8(buffer)); }

uint32_t NET_ReadUInt8(NETBUFFER* buffer) {
    // A read past the end returns 0 without moving the position, which a caller cannot tell from a
    // real zero.
    if (!Fits(buffer, 1)) return 0;
    return buffer->pData[buffer->nPos++];
}

int32_t NET_ReadInt16(NETBUFFER* buffer) { return static_cast<int16_t>(NET_ReadUInt16(buffer)); }

uint32_t NET_ReadUInt16(NETBUFFER* buffer) {
    if (!Fits(buffer, 2)) return 0;
    const uint8_t* p = buffer->pData + buffer->nPos;
    buffer->nPos += 2;
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}

char* NET_ReadString(NETBUFFER* buffer, char* dest, uint32_t destSize) { return ReadString(buffer, dest, destSize, 1); }

char* NET_ReadString2(NETBUFFER* buffer, char* dest, uint32_t destSize) {
    return ReadString(buffer, dest, destSize, 2);
}

void* NET_ReadData(NETBUFFER* buffer, void* dest, uint32_t n) {
    if (dest == nullptr || !Fits(buffer, n)) return nullptr;
    if (n > 0) std::memcpy(dest, buffer->pData + buffer->nPos, n);
    buffer->nPos += n;
    return dest;
}

int32_t NET_Connect(RZ_NetCallback callback) { return RZ_netConnect(callback, nullptr); }

void NET_Close() { RZ_netClose(); }

intptr_t NET_OpenSocket(int32_t type) { return RZ_netSocket(2, type); }

int32_t NET_IsHostName(const char* text) {
    if (text == nullptr || text[0] == 0) return 0;
    return text[std::strlen(text) - 1] > '9' ? 1 : 0;
}

int32_t NET_GetHostAddr(const char* name, RZ_NetCallback callback) {
    return RZ_netGetHostAddr(-1, name, callback, nullptr);
}

int32_t NET_ConnectSocket(RZ_NetSocket* socket, const char* address, int32_t port, RZ_NetSocketCallback callback) {
    int32_t a = RZ_utilInetAddrInt(address);
    // A result of -1 is taken as an address that did not parse.
    if (a == -1) return -1;
    // The port is passed in network byte order through RZ_utilHtons.
    return RZ_netSocketConnect(socket, static_cast<uint32_t>(a), static_cast<uint16_t>(RZ_utilHtons(port)), callback,
                               nullptr);
}

int32_t NET_CloseSocket(RZ_NetSocket* socket) { return RZ_netSocketClose(socket); }

int32_t NET_WriteSocket(RZ_NetSocket* socket, NETBUFFER* buffer) {
    uint32_t n = TransferRoom(buffer);
    // With a nonzero length but no room left, it returns 0 without a call; with a length of 0, it
    // calls with 0 bytes.
    if (n == 0 && buffer->nLength > 0) return 0;
    // Transfers from the current position; the position is not advanced here.
    return RZ_netSocketWrite(socket, buffer->pData + buffer->nPos, static_cast<int32_t>(n));
}

int32_t NET_ReadSocket(RZ_NetSocket* socket, NETBUFFER* buffer) {
    uint32_t n = TransferRoom(buffer);
    if (n == 0 && buffer->nLength > 0) return 0;
    return RZ_netSocketRead(socket, buffer->pData + buffer->nPos, static_cast<int32_t>(n));
}

int32_t NET_SetWriteCB(RZ_NetSocket* socket, RZ_NetSocketCallback callback) {
    return RZ_netSetWriteCB(socket, callback, nullptr);
}

int32_t NET_SetReadCB(RZ_NetSocket* socket, RZ_NetSocketCallback callback) {
    return RZ_netSetReadCB(socket, callback, nullptr);
}
