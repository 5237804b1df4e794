// The scrambler of the engine's private files: a keyed XOR from a random start position,
// followed by a 3-byte trailer (sum of the scrambled bytes, start position, sum of the plain
// bytes) that detects damage and wrong pass phrases.
#pragma once
#include <cstdint>

// Byte index (0 to 255; other values wrap) of the key table.
uint8_t ENCRYPT_GetKey(int32_t index);
// Mode 0 scrambles buffer[0..n) in place and writes the trailer at buffer[n..n+3): 1.
// Any other mode unscrambles with the stored start position: 1 when both sums match, else 0
// (the data is unscrambled either way). The buffer holds n + 3 bytes. A null or empty pass
// phrase stands for the default one.
int32_t ENCRYPT_Process2(uint8_t* buffer, uint32_t n, uint32_t mode, const char* passphrase);
