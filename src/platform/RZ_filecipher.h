// The RZD2 envelope of enciphered settings files: a random 32-byte file key enciphers the
// payload with AES-256 block by block; a 188-byte header carries that key under a key taken
// from the pass phrase, with MD5 check fields. Version 1 files (no header, the enciphered key
// after the payload) are read too.
//
// Results: a length of 0 or more, or
//   -3 null pointer or zero size (or a version 1 input shorter than 33 bytes),
//   -4 "RZD" followed by something other than "2",   -5 no magic where version 2 is required,
//   -6 wrong pass phrase,   -7 damaged header,   -8 damaged payload,   -9 no memory,
//   -10 output buffer too small.
#pragma once
#include <cstdint>

enum {
    RZD_ERR_ARGUMENT = -3,
    RZD_ERR_VERSION = -4,
    RZD_ERR_MAGIC = -5,
    RZD_ERR_PASSPHRASE = -6,
    RZD_ERR_HEADER = -7,
    RZD_ERR_PAYLOAD = -8,
    RZD_ERR_MEMORY = -9,
    RZD_ERR_OUTPUT = -10,
};

enum { RZD_HEADER_SIZE = 188, RZD_KEY_RECORD_SIZE = 32 };

// The enciphered size of n plain bytes: n, its padding to whole blocks and the header; -3 for 0.
int32_t GetEncryptLength(uint32_t n);
// Writes the version 2 envelope of n bytes (version stored in its header); the bytes written.
int32_t EncryptData(uint8_t* output, uint32_t output_size, const uint8_t* input, uint32_t n,
                    const uint8_t* passphrase, uint32_t passphrase_length, uint32_t version);
// The output size that DecryptData needs for this input, once the header checks pass.
int32_t GetDecryptLength(const uint8_t* input, uint32_t size, const uint8_t* passphrase, uint32_t passphrase_length);
// Deciphers either version; the plain length. The stored version goes to *version when asked.
int32_t DecryptData(uint8_t* output, uint32_t output_size, const uint8_t* input, uint32_t size,
                    const uint8_t* passphrase, uint32_t passphrase_length, uint32_t* version);

// ---- Parts of the above ----
int32_t EncryptDataV2(uint8_t* output, uint32_t output_size, const uint8_t* input, uint32_t n,
                      const uint8_t* passphrase, uint32_t passphrase_length, uint32_t version);
// A new 188-byte header (free with std::free) for a payload with p pad bytes; 0 or -9.
int32_t CreateHeaderV2(uint8_t** header, uint32_t* header_size, uint32_t version, uint32_t p);
// The 32-byte file key record carrying p.
void CreateEncryptionKey(uint8_t record[32], uint32_t p);
// The pad-byte selection mask of a file key record.
void GetRandomNumberBits(uint32_t* mask, uint32_t p);
// Checks a version 2 header and takes out its fields.
int32_t DecryptHeaderV2(uint32_t* header_length, uint32_t* version, uint32_t* padded_length,
                        uint8_t payload_digest[32], uint8_t file_key[32], const uint8_t* input, uint32_t size,
                        const uint8_t* passphrase, uint32_t passphrase_length);
int32_t DecryptDataV2(uint8_t* output, uint32_t output_size, const uint8_t* input, uint32_t size,
                      const uint8_t* passphrase, uint32_t passphrase_length, uint32_t* version);
int32_t DecryptDataV1(uint8_t* output, uint32_t output_size, const uint8_t* input, uint32_t size,
                      const uint8_t* passphrase, uint32_t passphrase_length);
// The file key record of a version 1 input (its last 32 bytes deciphered).
int32_t GetDecryptionKey(uint8_t file_key[32], const uint8_t* input, uint32_t size, const uint8_t* passphrase,
                         uint32_t passphrase_length);
int32_t GetDecryptLengthV1(const uint8_t* input, uint32_t size);
int32_t GetDecryptLengthV2(const uint8_t* input, uint32_t size, const uint8_t* passphrase, uint32_t passphrase_length);

// The pad length carried by a file key record (0 to 255; 0 and 16 mean no pad bytes).
uint32_t RZD_PadLengthOfKey(const uint8_t record[32]);
// The p pad bytes selected by a file key record (zeros after the selected ones run out).
void RZD_PadBytesOfKey(const uint8_t record[32], uint32_t p, uint8_t* out);
