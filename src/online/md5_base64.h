// The cloud save's wire helpers: an MD5 digest (RFC 1321) and Base64 with the standard alphabet
// (RFC 4648), over caller-supplied buffers.
#pragma once
#include <cstdint>

// The digest of length bytes of data: 16 bytes in the standard MD5 byte order, in one static area
// that the next call overwrites (one thread; copy or print it first).
const uint8_t* md5(const uint8_t* data, uint32_t length);

// Writes the Base64 text of length bytes of data, padded with "=", without line breaks, and a NUL
// to out, which holds 4 * ceil(length / 3) + 1 bytes. Returns the characters written with the NUL.
int32_t Base64encode(char* out, const uint8_t* data, int32_t length);

// Decodes the alphabet characters at the start of the NUL-terminated text (the first other
// character, "=" included, ends the data) into out, and writes a NUL after the last byte. out holds
// the decoded bytes and the NUL: as many bytes as the text has characters do, or 1 for "".
// Returns the bytes decoded.
int32_t Base64decode(uint8_t* out, const char* text);
