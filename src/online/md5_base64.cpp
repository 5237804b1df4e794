/*
 * Computes MD5 digests and Base64 text for the cloud save's merged image. md5 runs the four rounds
 * over each whole 64-byte block straight from the input, then pads the rest in a local tail. Its
 * chaining state, its constant table (built from sine on the first call) and its result buffer are
 * file globals, so each call overwrites the digest the previous call returned. Base64encode writes
 * from the basis_64 alphabet. Base64decode looks characters up in pr2six, which is built during
 * static initialisation.
 */
#include "online/md5_base64.h"

#include <cmath>
#include <cstring>

namespace {

// Reset to the initial words at the start of each md5 call and carried from block to block.
uint32_t g_state[4];
uint8_t g_digest[16];
uint32_t g_k[64];
bool g_kReady = false;

constexpr uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// n always comes from kShift (4 to 23), so neither shift reaches the word width.
uint32_t rol(uint32_t v, uint32_t n) { return (v << n) | (v >> (32 - n)); }

// The additive constants: the integer part of |sin(i + 1)| * 2^32.
void calcKs() {
    for (int i = 0; i < 64; ++i) g_k[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
    g_kReady = true;
}

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Each of the 64 steps rotates a, b, c and d. The step's round picks the mixing function f and
// which input word g it adds. For example, step 17 is in round 1 and takes word (5 * 17 + 1) % 16
// = 6.
void Block(const uint8_t* block) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) w[i] = Le32(block + 4 * i);
    uint32_t a = g_state[0], b = g_state[1], c = g_state[2], d = g_state[3];
    for (uint32_t i = 0; i < 64; ++i) {
        uint32_t f, g;
        switch (i / 16) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
        }
        const uint32_t next = d;
        d = c;
        c = b;
        b = b + rol(a + f + g_k[i] + w[g], kShift[i]);
        a = next;
    }
    // The sums become the chaining state the next block starts from.
    g_state[0] += a;
    g_state[1] += b;
    g_state[2] += c;
    g_state[3] += d;
}

const char basis_64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte outside the alphabet, the pad included, maps to 64.
struct DecodeTable {
    uint8_t six[256];
    DecodeTable() {
        std::memset(six, 64, sizeof six);
        // '=' is not in basis_64, so it keeps 64 and ends the decoder's scan.
        for (uint8_t i = 0; i < 64; ++i) six[static_cast<uint8_t>(basis_64[i])] = i;
    }
};
const DecodeTable pr2six;

}  // namespace

const uint8_t* md5(const uint8_t* data, uint32_t length) {
    if (!g_kReady) calcKs();
    g_state[0] = 0x67452301u;
    g_state[1] = 0xefcdab89u;
    g_state[2] = 0x98badcfeu;
    g_state[3] = 0x10325476u;
    // Whole blocks straight from the input; the rest, 0x80, zeros and the bit count (64 bits, so
    // that any length digests right) in one or two blocks of a local tail.
    uint32_t done = 0;
    if (data != nullptr)
        for (; length - done >= 64; done += 64) Block(data + done);
    // The tail is zeroed, so the padding after 0x80 needs no writes. For example, 100 bytes leave
    // a 36-byte rest: 0x80 goes at 36 and the bit count 800 fills bytes 56 to 63 of one block. A
    // rest of 56 or more needs a second block.
    uint8_t tail[128] = {};
    const uint32_t rest = data != nullptr ? length - done : 0;
    if (rest > 0) std::memcpy(tail, data + done, rest);
    tail[rest] = 0x80;
    const uint32_t tailLength = rest < 56 ? 64 : 128;
    const uint64_t bits = static_cast<uint64_t>(data != nullptr ? length : 0) * 8;
    for (int i = 0; i < 8; ++i) tail[tailLength - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
    for (uint32_t at = 0; at < tailLength; at += 64) Block(tail + at);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) g_digest[4 * i + j] = static_cast<uint8_t>(g_state[i] >> (8 * j));
    return g_digest;
}

// Returns the characters written including the terminating NUL. For example, 4 bytes give one full
// group plus "xx==", that is 8 characters plus NUL, so the call returns 9. out must hold ((length
// + 2) / 3) * 4 + 1 characters.
int32_t Base64encode(char* out, const uint8_t* data, int32_t length) {
    char* p = out;
    int32_t i = 0;
    for (; length - i > 2; i += 3) {
        *p++ = basis_64[data[i] >> 2];
        *p++ = basis_64[((data[i] & 0x03) << 4) | (data[i + 1] >> 4)];
        *p++ = basis_64[((data[i + 1] & 0x0F) << 2) | (data[i + 2] >> 6)];
        *p++ = basis_64[data[i + 2] & 0x3F];
    }
    if (i < length) {
        *p++ = basis_64[data[i] >> 2];
        // One leftover byte takes two pads and two leftover bytes take one; the '=' written after
        // this branch is the last pad in both cases.
        if (i == length - 1) {
            *p++ = basis_64[(data[i] & 0x03) << 4];
            *p++ = '=';
        } else {
            *p++ = basis_64[((data[i] & 0x03) << 4) | (data[i + 1] >> 4)];
            *p++ = basis_64[(data[i + 1] & 0x0F) << 2];
        }
        *p++ = '=';
    }
    *p++ = '\0';
    return static_cast<int32_t>(p - out);
}

// Counts the leading alphabet characters and decodes only those, stopping at the first '=', NUL or
// other byte, so text must be NUL-terminated. For example, "TWE=" counts 3 characters and gives 2
// bytes. A NUL is written after the output, so out needs the decoded length plus one; the return
// leaves it out.
int32_t Base64decode(uint8_t* out, const char* text) {
    const uint8_t* in = reinterpret_cast<const uint8_t*>(text);
    int32_t n = 0;
    while (pr2six.six[in[n]] <= 63) ++n;
    int32_t left = n;
    uint8_t* p = out;
    // Stopping above 4 leaves the last 1 to 4 characters to the lines below. A lone leftover
    // character gives no byte.
    while (left > 4) {
        *p++ = static_cast<uint8_t>(pr2six.six[in[0]] << 2 | pr2six.six[in[1]] >> 4);
        *p++ = static_cast<uint8_t>(pr2six.six[in[1]] << 4 | pr2six.six[in[2]] >> 2);
        *p++ = static_cast<uint8_t>(pr2six.six[in[2]] << 6 | pr2six.six[in[3]]);
        in += 4;
        left -= 4;
    }
    if (left > 1) *p++ = static_cast<uint8_t>(pr2six.six[in[0]] << 2 | pr2six.six[in[1]] >> 4);
    if (left > 2) *p++ = static_cast<uint8_t>(pr2six.six[in[1]] << 4 | pr2six.six[in[2]] >> 2);
    if (left > 3) *p++ = static_cast<uint8_t>(pr2six.six[in[2]] << 6 | pr2six.six[in[3]]);
    *p = '\0';
    return static_cast<int32_t>(p - out);
}
