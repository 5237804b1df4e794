// The engine's network layer: byte buffers from the engine pool written and read big-endian field
// by field (with 1- and 2-byte-length strings), and thin engine forms of the platform sockets.
#pragma once
#include <cstdint>

#include "platform/RZ_net.h"

// A buffer for one direction of a connection, owned by its user.
struct NETBUFFER {
    uint8_t nState;     // 0 on creation and clearing; the client's own phases
    uint32_t nSize;     // capacity in bytes
    uint32_t nPos;      // where the next field is written or read
    uint32_t nMark;     // a saved position to return to
    uint32_t nLength;   // how many bytes the next socket read or write moves
    uint8_t* pData;     // nSize bytes from the engine pool
};

// Fills the buffer and takes a zero-filled block of capacity bytes from the pool; the block, or
// null (and nothing filled) when the pool has none.
uint8_t* NET_CreateBuffer(NETBUFFER* buffer, uint32_t capacity);
// Gives the block back to the pool; the buffer holds no block afterwards.
void NET_ReleaseBuffer(NETBUFFER* buffer);
// State, position, mark and transfer length 0 and the block zero-filled.
void NET_ClearBuffer(NETBUFFER* buffer);
// Position back to the mark.
void NET_ResetBuffer(NETBUFFER* buffer);
// Position and mark 0.
void NET_Rewind(NETBUFFER* buffer);

// Writers at the position, which advances by the field's size. The caller keeps every write
// within the capacity (checked by assertions in debug builds).
void NET_WriteInt8(NETBUFFER* buffer, int32_t value);
void NET_WriteUInt8(NETBUFFER* buffer, uint32_t value);
void NET_WriteInt16(NETBUFFER* buffer, int32_t value);
void NET_WriteUInt16(NETBUFFER* buffer, uint32_t value);
// A 1-byte length (the text's length modulo 256), then the text without its terminator; texts
// of 256 bytes or more cannot be written this way.
void NET_WriteString(NETBUFFER* buffer, const char* text);
void NET_WriteData(NETBUFFER* buffer, const void* source, uint32_t n);

// Readers at the position, which advances by the field's size. A field that does not lie
// wholly within the capacity is not read: the result is 0 (or null) and the position stays.
int32_t NET_ReadInt8(NETBUFFER* buffer);    // sign-extended
uint32_t NET_ReadUInt8(NETBUFFER* buffer);
int32_t NET_ReadInt16(NETBUFFER* buffer);   // big-endian, sign-extended
uint32_t NET_ReadUInt16(NETBUFFER* buffer); // big-endian
// A string with a 1-byte length into dest of destSize bytes, cut to destSize - 1 bytes when
// longer (the whole string is still passed over), and terminated; the address of the
// terminator, or null for a string past the capacity or no room for a terminator.
char* NET_ReadString(NETBUFFER* buffer, char* dest, uint32_t destSize);
// The same with a 2-byte big-endian length.
char* NET_ReadString2(NETBUFFER* buffer, char* dest, uint32_t destSize);
// n raw bytes into dest; dest, or null when they pass the capacity.
void* NET_ReadData(NETBUFFER* buffer, void* dest, uint32_t n);

// Sockets; callbacks get parameter 0.
// Tells the callback at once whether a network is available (0) or not (-1).
int32_t NET_Connect(RZ_NetCallback callback);
void NET_Close();
// A new socket of the type (1 stream) for IPv4: its handle or a platform error code.
intptr_t NET_OpenSocket(int32_t type);
// 1 when the text ends in a character above '9' (a host name rather than a dotted address).
int32_t NET_IsHostName(const char* text);
int32_t NET_GetHostAddr(const char* name, RZ_NetCallback callback);
// Connects to a dotted IPv4 address text and a port in host order; -1 at once for a text that
// is no address, else the platform's result.
int32_t NET_ConnectSocket(RZ_NetSocket* socket, const char* address, int32_t port, RZ_NetSocketCallback callback);
int32_t NET_CloseSocket(RZ_NetSocket* socket);
// Move the transfer length of bytes between the socket and the buffer at its position, cut to
// the room left before the capacity (0 when there is none); the platform's result (bytes moved,
// -19 when nothing can move now, or an error). The position does not advance: the caller adds
// the count.
int32_t NET_WriteSocket(RZ_NetSocket* socket, NETBUFFER* buffer);
int32_t NET_ReadSocket(RZ_NetSocket* socket, NETBUFFER* buffer);
int32_t NET_SetWriteCB(RZ_NetSocket* socket, RZ_NetSocketCallback callback);
int32_t NET_SetReadCB(RZ_NetSocket* socket, RZ_NetSocketCallback callback);
