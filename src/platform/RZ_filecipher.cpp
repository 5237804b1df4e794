/*
 * Builds and reads enciphered envelopes around a random 32-byte record. That record is the AES-256
 * key for the payload, and its bytes 2 to 7 also carry the pad length and the choice of pad bytes.
 * EncryptDataV2 takes a header from CreateHeaderV2 and completes the last partial payload block
 * with the record's pad bytes. It then digests the payload, enciphers header bytes 76 to 187 with
 * a key cut from the pass phrase, and masks bytes 12 to 75 with the header's XOR byte. Reading
 * runs the other way: DecryptHeaderV2 checks the pass-phrase digest, the header sizes and both
 * digests before it hands out the record, and DecryptDataV2 checks the payload digest before
 * deciphering and stripping the pad. Version 1 inputs keep the enciphered record in their last 32
 * bytes, and route picks the reader from the magic.
 */
#include "platform/RZ_filecipher.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/RZ_crypto.h"

namespace {

// 180 = 188 - 8; readers find the payload at L + 8, and the enciphered part is L - 68 = 112 bytes
// (header bytes 76 to 187).
constexpr uint32_t kHeaderLength = RZD_HEADER_SIZE - 8;  // L as written
// Start of the part enciphered under the pass-phrase key: padded length (76..79), payload digest
// (80..111), record digest (112..143), record (144..175), filler (176..186) and check byte (187).
constexpr uint32_t kInnerOffset = 76;
// This is a multiple of 16, so the largest total is 0x7FFFFF00 + 188, which stays below INT32_MAX.
constexpr uint32_t kMaxPlain = 0x7FFFFF00u;  // results must fit a signed 32-bit length

// A 31-bit value from the system's random source.
uint32_t draw() {
    uint32_t v = 0;
    // Retries on EINTR and on short reads, so v is only returned once all four bytes came from the
    // source.
    for (;;) {
        const ssize_t n = ::getrandom(&v, sizeof v, 0);
        if (n == static_cast<ssize_t>(sizeof v)) break;
        if (n < 0 && errno != EINTR) std::abort();  // no randomness at all: nothing safe to write
    }
    // Callers use only the low byte or a remainder mod 24 of this value.
    return v & 0x7FFFFFFFu;
}

uint8_t random_byte() { return static_cast<uint8_t>(draw()); }

// Bytes needed to reach a multiple of 16: 20 gives 12, 32 gives 0. It is never 16, so at most 15.
uint32_t pad_of(uint32_t n) { return (n % 16) == 0 ? 0 : 16 - (n % 16); }

// Little-endian, the inverse of write_u32; used for the mask in record bytes 4..7, the padded
// length and the version.
uint32_t read_u32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void write_u32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The first 32 bytes of the pass phrase, zero-filled.
void passphrase_key(const uint8_t* passphrase, uint32_t length, uint8_t key[32]) {
    // Pass phrases that share their first 32 bytes give the same key; the MD5 of the whole phrase
    // at header bytes 12..43 still tells them apart.
    std::memset(key, 0, 32);
    std::memcpy(key, passphrase, length < 32 ? length : 32);
}

// The check byte over the filler of the inner header.
uint8_t check_byte(const uint8_t* filler, uint32_t n) {
    // Starts at 0x5A; each byte is mixed in after a rotate left by 3 and then 0x11 is added, all
    // modulo 256. Writer and reader both run it over header bytes 176..186 and keep the result in
    // byte 187.
    uint8_t c = 0x5A;
    for (uint32_t i = 0; i < n; ++i) {
        c = static_cast<uint8_t>(((c << 3) | (c >> 5)) ^ filler[i]);
        c = static_cast<uint8_t>(c + 0x11);
    }
    return c;
}

// Enciphers or deciphers whole blocks with a 32-byte key, each block on its own.
void crypt_blocks(bool encrypt, const uint8_t key[32], const uint8_t* in, uint8_t* out, uint32_t length) {
    uint32_t rk[60];
    const int32_t rounds = encrypt ? rijndaelSetupEncrypt(rk, key, 256) : rijndaelSetupDecrypt(rk, key, 256);
    // Each block stands alone with no chaining value; bytes past the last whole block are neither
    // read nor written. in and out may be the same buffer, as the in-place header step uses.
    for (uint32_t off = 0; off + 16 <= length; off += 16) {
        if (encrypt) rijndaelEncrypt(rk, rounds, in + off, out + off);
        else rijndaelDecrypt(rk, rounds, in + off, out + off);
    }
    std::memset(rk, 0, sizeof rk);
}

// Digests are stored as hex text, so the recomputed MD5 is compared in its 32-character form.
bool hex_equal(const uint8_t* data, uint32_t length, const uint8_t* expected) {
    char hex[32];
    MD5HexDigest(data, length, hex);
    return std::memcmp(hex, expected, 32) == 0;
}

// Checks the unpadded end of deciphered data and removes the pad: the plain length, or -8.
int32_t strip_pad(uint8_t* output, uint32_t length, const uint8_t record[32], bool empty_is_error) {
    // Example: a record giving p = 5 and length 32 means the last 5 deciphered bytes must equal
    // the record's first 5 pad bytes; they are then zeroed and 27 is returned.
    uint32_t p = RZD_PadLengthOfKey(record);
    if (p > 16) return RZD_ERR_PAYLOAD;
    if (p == 16) p = 0;
    if (p != 0) {
        if (length < p) return RZD_ERR_PAYLOAD;
        uint8_t pad[16];
        RZD_PadBytesOfKey(record, p, pad);
        if (std::memcmp(output + length - p, pad, p) != 0) return RZD_ERR_PAYLOAD;
    }
    // When every byte is pad nothing is left: version 2 counts that as damage, and version 1
    // returns length 0.
    if (length <= p) return empty_is_error ? RZD_ERR_PAYLOAD : 0;
    std::memset(output + length - p, 0, p);
    return static_cast<int32_t>(length - p);
}

}  // namespace

// Undoes CreateEncryptionKey. With record[0] even, record[2] = r + 1 and record[3] = r ^ p, so
// record[3] ^ (record[2] - 1) = p. For example, r = 0x40 and p = 12 give 0x41 and 0x4C, and 0x4C ^
// 0x40 = 12. The odd case mirrors it.
uint32_t RZD_PadLengthOfKey(const uint8_t record[32]) {
    if ((record[0] & 1) == 0) return (record[3] ^ static_cast<uint8_t>(record[2] - 1)) & 0xFFu;
    return (record[2] ^ static_cast<uint8_t>(record[3] + 1)) & 0xFFu;
}

// Walks mask bits 23 down to 0 and takes record byte 8 + i wherever the bit equals the reference,
// the opposite of mask bit 0. EncryptDataV2 and strip_pad call it with the same record and p, so
// both get the same bytes.
void RZD_PadBytesOfKey(const uint8_t record[32], uint32_t p, uint8_t* out) {
    const uint32_t mask = read_u32(record + 4);
    const uint32_t reference = (mask & 1) ? 0 : 1;
    uint32_t got = 0;
    for (uint32_t i = 0; i < 24 && got < p; ++i)
        if (((mask >> (23 - i)) & 1) == reference) out[got++] = record[8 + i];
    while (got < p) out[got++] = 0;
}

void GetRandomNumberBits(uint32_t* mask, uint32_t p) {
    // The mask's top byte is this random byte, and its low bit picks the branch.
    const uint32_t top = random_byte();
    uint32_t bits;
    if (top & 1) {
        bits = 0x00FFFFFFu;
    } else {
        // Bit 23 (position 0) is always set. Then max(p, 12) distinct positions, capped at 24, are
        // drawn by rejection, with position k setting bit 23 - k. From EncryptDataV2 p is at most
        // 15.
        bits = 1u << 23;
        const uint32_t count = p > 12 ? p : 12;
        bool taken[24] = {};
        for (uint32_t drawn = 0; drawn < count && drawn < 24; ++drawn) {
            uint32_t k;
            do k = draw() % 24;
            while (taken[k]);
            taken[k] = true;
            bits |= 1u << (23 - k);
        }
    }
    *mask = (top << 24) | bits;
}

// Bytes 0..1 are random, 2..3 hide p under a random r, 4..7 hold the little-endian selection mask
// and 8..31 are random pad-byte candidates; all 32 bytes also serve as the payload key.
void CreateEncryptionKey(uint8_t record[32], uint32_t p) {
    std::memset(record, 0, 32);
    const uint32_t r1 = draw(), r2 = draw();
    record[0] = static_cast<uint8_t>(r1);
    record[1] = static_cast<uint8_t>(r1 >> 8);
    const uint8_t r = static_cast<uint8_t>(r2);
    // record[0] keeps r1's low bit, so RZD_PadLengthOfKey's test on record[0] picks the same
    // branch.
    if ((r1 & 1) == 0) {
        record[2] = static_cast<uint8_t>(r + 1);
        record[3] = static_cast<uint8_t>(r ^ p);
    } else {
        record[2] = static_cast<uint8_t>(r ^ p);
        record[3] = static_cast<uint8_t>(r - 1);
    }
    uint32_t mask = 0;
    GetRandomNumberBits(&mask, p);
    write_u32(record + 4, mask);
    for (int i = 8; i < 32; ++i) record[i] = random_byte();
}

// The magic, L split over bytes 4 and 7, x = a ^ b kept as its halves at 6 and 5, and the version
// at 8..11 are masked with x. Bytes 12..111 stay zero for EncryptDataV2 to fill, and the caller
// frees the block.
int32_t CreateHeaderV2(uint8_t** header, uint32_t* header_size, uint32_t version, uint32_t p) {
    if (header == nullptr || header_size == nullptr) return RZD_ERR_ARGUMENT;
    uint8_t* h = static_cast<uint8_t*>(std::calloc(RZD_HEADER_SIZE, 1));
    if (h == nullptr) return RZD_ERR_MEMORY;
    const uint8_t a = random_byte(), b = random_byte();
    const uint8_t x = a ^ b;
    std::memcpy(h, "RZD2", 4);
    h[4] = static_cast<uint8_t>((kHeaderLength >> 8) ^ x);
    h[5] = b;
    h[6] = a;
    h[7] = static_cast<uint8_t>((kHeaderLength & 0xFF) ^ x);
    write_u32(h + 8, version);
    for (int i = 8; i < 12; ++i) h[i] ^= x;
    uint8_t* record = h + 144;
    CreateEncryptionKey(record, p);
    // Stored as hex text; DecryptHeaderV2 recomputes it from the deciphered record.
    MD5HexDigest(record, RZD_KEY_RECORD_SIZE, reinterpret_cast<char*>(h + 112));
    for (int i = 176; i < 187; ++i) h[i] = random_byte();
    h[187] = check_byte(h + 176, 11);
    *header = h;
    *header_size = RZD_HEADER_SIZE;
    return 0;
}

// For example, n = 20 gives 20 + 12 pad + 188 = 220.
int32_t GetEncryptLength(uint32_t n) {
    if (n == 0 || n > kMaxPlain) return RZD_ERR_ARGUMENT;
    return static_cast<int32_t>(n + pad_of(n) + RZD_HEADER_SIZE);
}

int32_t EncryptDataV2(uint8_t* output, uint32_t output_size, const uint8_t* input, uint32_t n,
                      const uint8_t* passphrase, uint32_t passphrase_length, uint32_t version) {
    if (!output || !output_size || !input || !n || !passphrase || !passphrase_length || n > kMaxPlain)
        return RZD_ERR_ARGUMENT;
    const uint32_t p = pad_of(n);
    const uint32_t total = n + p + RZD_HEADER_SIZE;
    if (output_size < total) return RZD_ERR_OUTPUT;
    uint8_t* header = nullptr;
    uint32_t header_size = 0;
    const int32_t made = CreateHeaderV2(&header, &header_size, version, p);
    if (made < 0) return made;
    std::memcpy(output, header, RZD_HEADER_SIZE);
    std::memset(header, 0, RZD_HEADER_SIZE);
    std::free(header);
    // CreateHeaderV2 does not return x, so it is rebuilt from header bytes 5 and 6.
    const uint8_t x = output[5] ^ output[6];
    // Fills the zero bytes the header left at 76..79, before the inner part is enciphered.
    write_u32(output + kInnerOffset, n + p);
    const uint8_t* record = output + 144;

    // The payload, its last partial block completed with the pad bytes.
    uint8_t* payload = output + RZD_HEADER_SIZE;
    // Example n = 20: whole = 16 is enciphered directly; the other 4 bytes plus 12 pad bytes form
    // one last block.
    const uint32_t whole = n - (n % 16);
    crypt_blocks(true, record, input, payload, whole);
    if (p != 0) {
        uint8_t last[16];
        std::memcpy(last, input + whole, n - whole);
        RZD_PadBytesOfKey(record, p, last + (n - whole));
        crypt_blocks(true, record, last, payload + whole, 16);
    }
    // The payload digest travels inside the inner part, so it must be in place before that part is
    // enciphered.
    MD5HexDigest(payload, n + p, reinterpret_cast<char*>(output + 80));

    uint8_t key[32];
    passphrase_key(passphrase, passphrase_length, key);
    // Enciphers header bytes 76..187 (112 bytes, 7 blocks) in place under the pass-phrase key.
    crypt_blocks(true, key, output + kInnerOffset, output + kInnerOffset, RZD_HEADER_SIZE - kInnerOffset);
    std::memset(key, 0, sizeof key);
    // Covers the enciphered bytes, so a reader can check them before deciphering.
    MD5HexDigest(output + kInnerOffset, RZD_HEADER_SIZE - kInnerOffset, reinterpret_cast<char*>(output + 44));
    MD5HexDigest(passphrase, passphrase_length, reinterpret_cast<char*>(output + 12));
    // Only the two digests are masked here; bytes 0..11 were masked by CreateHeaderV2.
    for (int i = 12; i < 76; ++i) output[i] ^= x;
    return static_cast<int32_t>(total);
}

int32_t EncryptData(uint8_t* output, uint32_t output_size, const uint8_t* input, uint32_t n,
                    const uint8_t* passphrase, uint32_t passphrase_length, uint32_t version) {
    // Same checks as EncryptDataV2, which also refuses n above kMaxPlain; output is always version
    // 2.
    if (!output || !output_size || !input || !n || !passphrase || !passphrase_length) return RZD_ERR_ARGUMENT;
    return EncryptDataV2(output, output_size, input, n, passphrase, passphrase_length, version);
}

int32_t DecryptHeaderV2(uint32_t* header_length, uint32_t* version, uint32_t* padded_length,
                        uint8_t payload_digest[32], uint8_t file_key[32], const uint8_t* input, uint32_t size,
                        const uint8_t* passphrase, uint32_t passphrase_length) {
    if (!header_length || !version || !padded_length || !payload_digest || !file_key || !input || !size ||
        !passphrase || !passphrase_length)
        return RZD_ERR_ARGUMENT;
    if (size < 4 || std::memcmp(input, "RZD2", 4) != 0) return RZD_ERR_MAGIC;
    if (size < 44) return RZD_ERR_HEADER;
    const uint8_t x = input[5] ^ input[6];
    // L is rebuilt from byte 4 (high) and byte 7 (low) once x is removed.
    const uint32_t length = (uint32_t{static_cast<uint8_t>(input[4] ^ x)} << 8) | static_cast<uint8_t>(input[7] ^ x);
    uint8_t v[4];
    for (int i = 0; i < 4; ++i) v[i] = input[8 + i] ^ x;

    char digest[32];
    MD5HexDigest(passphrase, passphrase_length, digest);
    // Bytes 12..43 lie within the 44 bytes already known to exist, so a wrong phrase gives -6
    // before any size field is trusted.
    for (int i = 0; i < 32; ++i)
        if (static_cast<uint8_t>(input[12 + i] ^ x) != static_cast<uint8_t>(digest[i])) return RZD_ERR_PASSPHRASE;

    // The header's own sizes must fit the input before anything is read through them.
    if (length < kHeaderLength || (length - 68) % 16 != 0 || uint64_t{length} + 8 > size) return RZD_ERR_HEADER;
    // For the usual L of 180 this is 112.
    const uint32_t inner_size = length - 68;
    uint8_t stored[32];
    for (int i = 0; i < 32; ++i) stored[i] = input[44 + i] ^ x;
    // The enciphered bytes are checked against their digest before anything is deciphered.
    if (!hex_equal(input + kInnerOffset, inner_size, stored)) return RZD_ERR_HEADER;

    uint8_t* inner = static_cast<uint8_t*>(std::malloc(inner_size));
    if (inner == nullptr) return RZD_ERR_MEMORY;
    uint8_t key[32];
    passphrase_key(passphrase, passphrase_length, key);
    crypt_blocks(false, key, input + kInnerOffset, inner, inner_size);
    std::memset(key, 0, sizeof key);
    int32_t result = 0;
    // This is 11 filler bytes for L = 180; the check byte follows at inner offset L - 69 = 111,
    // which is header byte 187.
    const uint32_t filler = length - 169;
    // The record digest (inner 36..67 over inner 68..99) and the check byte must both match, or no
    // field is handed out.
    if (!hex_equal(inner + 68, RZD_KEY_RECORD_SIZE, inner + 36) || check_byte(inner + 100, filler) != inner[length - 69]) {
        result = RZD_ERR_HEADER;
    } else {
        *header_length = length;
        *version = read_u32(v);
        *padded_length = read_u32(inner);
        std::memcpy(payload_digest, inner + 4, 32);
        std::memcpy(file_key, inner + 68, 32);
    }
    // The deciphered copy holds the record, so it is wiped on every path.
    std::memset(inner, 0, inner_size);
    std::free(inner);
    return result;
}

int32_t DecryptDataV2(uint8_t* output, uint32_t output_size, const uint8_t* input, uint32_t size,
                      const uint8_t* passphrase, uint32_t passphrase_length, uint32_t* version) {
    if (!output || !output_size || !input || !size || !passphrase || !passphrase_length) return RZD_ERR_ARGUMENT;
    if (size < 4 || std::memcmp(input, "RZD2", 4) != 0) return RZD_ERR_MAGIC;
    uint32_t length = 0, stored_version = 0, padded = 0;
    uint8_t digest[32], record[32];
    const int32_t checked =
        DecryptHeaderV2(&length, &stored_version, &padded, digest, record, input, size, passphrase, passphrase_length);
    if (checked < 0) return checked;
    // The header's padded length bounds what will be written.
    if (padded > output_size) return RZD_ERR_OUTPUT;
    const uint8_t* payload = input + length + 8;
    const uint32_t payload_size = size - (length + 8);
    // The bytes after the header must be exactly the padded length from the header, in whole
    // blocks.
    if (payload_size == 0 || payload_size % 16 != 0 || payload_size != padded) return RZD_ERR_PAYLOAD;
    // The payload is checked against its digest before deciphering.
    if (!hex_equal(payload, payload_size, digest)) return RZD_ERR_PAYLOAD;
    crypt_blocks(false, record, payload, output, payload_size);
    // Here a payload made only of pad counts as damage.
    const int32_t plain = strip_pad(output, payload_size, record, true);
    std::memset(record, 0, sizeof record);
    if (plain < 0) return plain;
    // Set only on success, and only when a pointer is given.
    if (version) *version = stored_version;
    return plain;
}

// Nothing here checks the pass phrase; for version 1 the pad comparison in strip_pad is the only
// check on the result.
int32_t GetDecryptionKey(uint8_t file_key[32], const uint8_t* input, uint32_t size, const uint8_t* passphrase,
                         uint32_t passphrase_length) {
    if (!file_key || !input || !passphrase || !passphrase_length) return RZD_ERR_ARGUMENT;
    if (size < 33) return RZD_ERR_ARGUMENT;
    uint8_t key[32];
    passphrase_key(passphrase, passphrase_length, key);
    // The last two blocks of the input are the enciphered record.
    crypt_blocks(false, key, input + size - 32, file_key, 32);
    std::memset(key, 0, sizeof key);
    return 0;
}

// The body is size - 32 bytes including pad, which is the room DecryptDataV1 needs; size 80 gives
// 48.
int32_t GetDecryptLengthV1(const uint8_t* input, uint32_t size) {
    if (!input || size < 33) return RZD_ERR_ARGUMENT;
    if ((size - 32) % 16 != 0) return RZD_ERR_PAYLOAD;
    return static_cast<int32_t>(size - 32);
}

int32_t DecryptDataV1(uint8_t* output, uint32_t output_size, const uint8_t* input, uint32_t size,
                      const uint8_t* passphrase, uint32_t passphrase_length) {
    if (!output || !output_size || !input || !size || !passphrase || !passphrase_length) return RZD_ERR_ARGUMENT;
    if (size < 33) return RZD_ERR_ARGUMENT;
    uint8_t record[32];
    // Its result is not checked because its own argument checks all passed just above.
    GetDecryptionKey(record, input, size, passphrase, passphrase_length);
    const uint32_t body = size - 32;
    if (output_size < body) return RZD_ERR_OUTPUT;
    if (body % 16 != 0) return RZD_ERR_PAYLOAD;
    crypt_blocks(false, record, input, output, body);
    // Version 1 accepts a body made only of pad and returns 0.
    const int32_t plain = strip_pad(output, body, record, false);
    std::memset(record, 0, sizeof record);
    return plain;
}

int32_t GetDecryptLengthV2(const uint8_t* input, uint32_t size, const uint8_t* passphrase, uint32_t passphrase_length) {
    uint32_t length = 0, version = 0, padded = 0;
    uint8_t digest[32], record[32];
    const int32_t checked =
        DecryptHeaderV2(&length, &version, &padded, digest, record, input, size, passphrase, passphrase_length);
    // Only the lengths are wanted, so the record is wiped at once.
    std::memset(record, 0, sizeof record);
    if (checked < 0) return checked;
    if (padded > static_cast<uint32_t>(INT32_MAX)) return RZD_ERR_HEADER;
    return static_cast<int32_t>(padded);
}

namespace {
// 1: version 1, 2: version 2, or -4.
int32_t route(const uint8_t* input, uint32_t size) {
    // Anything not starting with "RZD", short inputs included, is read as version 1.
    if (size < 3 || std::memcmp(input, "RZD", 3) != 0) return 1;
    if (size < 4 || input[3] != '2') return RZD_ERR_VERSION;
    return 2;
}
}  // namespace

int32_t GetDecryptLength(const uint8_t* input, uint32_t size, const uint8_t* passphrase, uint32_t passphrase_length) {
    if (!input || !size || !passphrase || !passphrase_length) return RZD_ERR_ARGUMENT;
    const int32_t kind = route(input, size);
    // Version 1 sizes its output without the pass phrase.
    if (kind == 1) return GetDecryptLengthV1(input, size);
    if (kind < 0) return kind;
    return GetDecryptLengthV2(input, size, passphrase, passphrase_length);
}

int32_t DecryptData(uint8_t* output, uint32_t output_size, const uint8_t* input, uint32_t size,
                    const uint8_t* passphrase, uint32_t passphrase_length, uint32_t* version) {
    if (!output || !output_size || !input || !size || !passphrase || !passphrase_length) return RZD_ERR_ARGUMENT;
    const int32_t kind = route(input, size);
    if (kind == 1) return DecryptDataV1(output, output_size, input, size, passphrase, passphrase_length);
    if (kind < 0) return kind;
    return DecryptDataV2(output, output_size, input, size, passphrase, passphrase_length, version);
}
