// The platform layer's block cipher (AES, table-driven), MD5 digests as hex text, Base64, and
// whole-buffer enciphering with a pass phrase in the RZD2 envelope.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// ---- AES block cipher ----
// Round-key arrays must hold 60 words. The key is 16, 24 or 32 bytes for 128, 192 or 256 bits.
// The number of rounds (10, 12, 14), or 0 for another key size (the key is then not read).
int32_t rijndaelSetupEncrypt(uint32_t* rk, const uint8_t* key, int32_t keybits);
// The schedule of the equivalent inverse cipher; rounds as above.
int32_t rijndaelSetupDecrypt(uint32_t* rk, const uint8_t* key, int32_t keybits);
// One 16-byte block; input and output may be the same buffer.
void rijndaelEncrypt(const uint32_t* rk, int32_t nrounds, const uint8_t plaintext[16], uint8_t ciphertext[16]);
void rijndaelDecrypt(const uint32_t* rk, int32_t nrounds, const uint8_t ciphertext[16], uint8_t plaintext[16]);

// ---- MD5 ----
// MD5 of the text's bytes up to its first zero, as 32 lower-case hex characters ("" for null).
std::string getMD5(const char* text);
// MD5 of every byte, as 32 lower-case hex characters.
std::string getMD5(const uint8_t* data, size_t length);
std::string getMD5(const std::vector<uint8_t>& data);
// The 32 hex characters of the MD5 of the bytes into out (no terminating zero).
void MD5HexDigest(const uint8_t* data, size_t length, char out[32]);

// ---- Base64 (RFC 4648 alphabet, "=" padding) ----
// Encodes into a new zero-terminated text (free with std::free), in lines of 64 characters
// joined by CR LF when line_breaks is set; 0, or -1 for null arguments or no memory.
int32_t Base64Encode(const uint8_t* data, size_t length, bool line_breaks, char** text, size_t* text_length);
// Decodes into a new block (free with std::free), skipping every byte outside the alphabet;
// a length of -1 reads up to the first zero byte. 0, or -1 for null arguments or no memory.
int32_t Base64Decode(const char* text, int64_t length, uint8_t** data, size_t* data_length);
// The data encoded with line breaks; nothing on failure.
std::optional<std::string> base64Encode(const std::vector<uint8_t>& data);
// The text's bytes decoded; nothing on failure.
std::optional<std::vector<uint8_t>> dataFromBase64String(const std::string& text);

// ---- Whole buffers under a pass phrase (RZD2 envelope) ----
// Nothing for empty data or pass phrase, or when enciphering fails.
std::optional<std::vector<uint8_t>> AESEncryptWithPassphrase(const std::vector<uint8_t>& data,
                                                             const std::vector<uint8_t>& passphrase);
// Nothing for empty input or pass phrase, a wrong pass phrase or a damaged envelope.
std::optional<std::vector<uint8_t>> AESDecryptWithPassphrase(const std::vector<uint8_t>& data,
                                                             const std::vector<uint8_t>& passphrase);
