/*
 * Supplies AES block encryption built on lookup tables computed at compile time from finite-field
 * arithmetic, MD5 as lowercase hex through OpenSSL's EVP interface, Base64 with malloc-owned C
 * buffers plus vector and string wrappers, and whole-buffer encryption under a pass phrase handed
 * to the RZ_filecipher functions. The AES path needs a key schedule first: rijndaelSetupEncrypt or
 * rijndaelSetupDecrypt fills rk and returns the round count, which the matching block function
 * must get together with that same rk. The only shared state is the constant tables kT and
 * kDecode.
 */
#include "platform/RZ_crypto.h"

#include <openssl/evp.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/RZ_filecipher.h"

namespace {

// ---- Fixed lookup tables, derived at compile time from the S-box ----

constexpr uint8_t xtime(uint8_t a) { return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0)); }

// Carry-less multiplication in GF(2^8): for each set bit of b, XORs in the matching doubling of a.
// For gmul(3, 3), r becomes 3, then 3 ^ 6 = 5.
constexpr uint8_t gmul(uint8_t a, uint8_t b) {
    uint8_t r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return r;
}

// Finds the inverse by trying every nonzero byte, which is affordable only because it runs at
// compile time; 0 has no inverse and maps to 0.
constexpr uint8_t ginv(uint8_t a) {
    if (a == 0) return 0;
    for (int x = 1; x < 256; ++x)
        if (gmul(a, static_cast<uint8_t>(x)) == 1) return static_cast<uint8_t>(x);
    return 0;
}

constexpr uint8_t rotl8(uint8_t v, int n) { return static_cast<uint8_t>((v << n) | (v >> (8 - n))); }

struct Tables {
    uint8_t sbox[256];
    uint8_t inv[256];
    uint32_t te[4][256];  // SubBytes with MixColumns, in the four byte rotations
    uint32_t td[4][256];  // InvSubBytes with InvMixColumns, in the four byte rotations
    uint32_t te4[256];    // the S-box in all four bytes of a word
    uint32_t td4[256];    // the inverse S-box in all four bytes of a word
    uint32_t rcon[10];
};

constexpr uint32_t word(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return (uint32_t{a} << 24) | (uint32_t{b} << 16) | (uint32_t{c} << 8) | d;
}

constexpr uint32_t ror8(uint32_t w) { return (w >> 8) | (w << 24); }

constexpr Tables make_tables() {
    Tables t{};
    for (int x = 0; x < 256; ++x) {
        const uint8_t b = ginv(static_cast<uint8_t>(x));
        // The S-box entry is the field inverse put through the AES affine transform: the byte XOR
        // its four left rotations and the constant.
        const uint8_t s = static_cast<uint8_t>(b ^ rotl8(b, 1) ^ rotl8(b, 2) ^ rotl8(b, 3) ^ rotl8(b, 4) ^ 0x63);
        t.sbox[x] = s;
        // Filling inv from each output works because the S-box is a permutation, so each index of
        // inv is written once.
        t.inv[s] = static_cast<uint8_t>(x);
    }
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = t.sbox[x], i = t.inv[x];
        // te[0][x] is the MixColumns column for the substituted byte, coefficients 2, 1, 1, 3;
        // td[0] applies 14, 9, 13, 11 to the inverse-substituted byte.
        t.te[0][x] = word(gmul(s, 2), s, s, gmul(s, 3));
        t.td[0][x] = word(gmul(i, 14), gmul(i, 9), gmul(i, 13), gmul(i, 11));
        for (int k = 1; k < 4; ++k) {
            // Each further table is the previous word rotated right one byte, so a round fetches
            // the column for any byte position without shifting at run time.
            t.te[k][x] = ror8(t.te[k - 1][x]);
            t.td[k][x] = ror8(t.td[k - 1][x]);
        }
        t.te4[x] = word(s, s, s, s);
        t.td4[x] = word(i, i, i, i);
    }
    // Round constants are successive doublings of 1 in the field: 1, 2, 4 up to 0x80, then xtime
    // wraps to 0x1B and 0x36; each sits in the top byte.
    uint8_t r = 1;
    for (int k = 0; k < 10; ++k) {
        t.rcon[k] = uint32_t{r} << 24;
        r = xtime(r);
    }
    return t;
}

constexpr Tables kT = make_tables();
// Since the tables are built in a constexpr, these checks stop the build should the derivation
// yield different entries.
static_assert(kT.sbox[0x00] == 0x63 && kT.sbox[0x53] == 0xED && kT.inv[0x63] == 0x00, "S-box");
static_assert(kT.te[0][0] == 0xC66363A5u && kT.td[0][0] == 0x51F4A750u, "round tables");

uint32_t load_be(const uint8_t* p) { return word(p[0], p[1], p[2], p[3]); }

void store_be(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Substitutes each byte of w by taking the matching lane of te4, which holds the substituted byte
// in every lane.
uint32_t sub_word(uint32_t w) {
    return (kT.te4[w >> 24] & 0xFF000000u) ^ (kT.te4[(w >> 16) & 0xFF] & 0x00FF0000u) ^
           (kT.te4[(w >> 8) & 0xFF] & 0x0000FF00u) ^ (kT.te4[w & 0xFF] & 0x000000FFu);
}

// 0 marks an unsupported key size; both setup functions pass it back as failure.
int32_t rounds_for(int32_t keybits) {
    switch (keybits) {
    case 128: return 10;
    case 192: return 12;
    case 256: return 14;
    default: return 0;
    }
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 6-bit value of each byte, or 65 for a byte outside the alphabet.
constexpr std::array<uint8_t, 256> make_decode_table() {
    std::array<uint8_t, 256> t{};
    for (auto& v : t) v = 65;
    for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
    return t;
}
constexpr std::array<uint8_t, 256> kDecode = make_decode_table();

}  // namespace

// ---- AES ----

int32_t rijndaelSetupEncrypt(uint32_t* rk, const uint8_t* key, int32_t keybits) {
    const int32_t nrounds = rounds_for(keybits);
    if (nrounds == 0) return 0;  // decided before a key byte is read
    // nk is the key length in words, 4, 6 or 8; rk must hold total words, which is 44, 52 or 60.
    const int nk = keybits / 32;
    const int total = 4 * (nrounds + 1);
    for (int i = 0; i < nk; ++i) rk[i] = load_be(key + 4 * i);
    for (int i = nk; i < total; ++i) {
        uint32_t temp = rk[i - 1];
        // At the start of each key-length block the previous word is rotated left one byte,
        // substituted and XORed with a round constant; for a 128-bit key that is i = 4, 8 … 40,
        // using rcon[0] to rcon[9]. With 256-bit keys a word at i % 8 == 4 is also substituted.
        if (i % nk == 0) temp = sub_word((temp << 8) | (temp >> 24)) ^ kT.rcon[i / nk - 1];
        else if (nk > 6 && i % nk == 4) temp = sub_word(temp);
        rk[i] = rk[i - nk] ^ temp;
    }
    return nrounds;
}

int32_t rijndaelSetupDecrypt(uint32_t* rk, const uint8_t* key, int32_t keybits) {
    // Decryption reuses the encryption schedule and then reshapes it for the table-driven inverse
    // rounds.
    const int32_t nrounds = rijndaelSetupEncrypt(rk, key, keybits);
    if (nrounds == 0) return 0;
    // Round keys in reverse order.
    for (int i = 0, j = 4 * nrounds; i < j; i += 4, j -= 4)
        for (int k = 0; k < 4; ++k) {
            // Swaps whole four-word round keys; with 10 rounds key 0 trades with key 10, key 1
            // with key 9, and key 5 stays.
            const uint32_t t = rk[i + k];
            rk[i + k] = rk[j + k];
            rk[j + k] = t;
        }
    // InvMixColumns on every round key but the first and the last.
    for (int i = 4; i < 4 * nrounds; ++i) {
        const uint32_t w = rk[i];
        // td combines InvSubBytes with InvMixColumns, so each byte first goes through the forward
        // S-box to cancel the substitution and leave only InvMixColumns.
        rk[i] = kT.td[0][kT.sbox[w >> 24]] ^ kT.td[1][kT.sbox[(w >> 16) & 0xFF]] ^
                kT.td[2][kT.sbox[(w >> 8) & 0xFF]] ^ kT.td[3][kT.sbox[w & 0xFF]];
    }
    return nrounds;
}

// rk and nrounds must come from rijndaelSetupEncrypt; the state is four big-endian column words,
// first XORed with round key 0.
void rijndaelEncrypt(const uint32_t* rk, int32_t nrounds, const uint8_t plaintext[16], uint8_t ciphertext[16]) {
    uint32_t s0 = load_be(plaintext) ^ rk[0], s1 = load_be(plaintext + 4) ^ rk[1];
    uint32_t s2 = load_be(plaintext + 8) ^ rk[2], s3 = load_be(plaintext + 12) ^ rk[3];
    const auto& T = kT.te;
    for (int r = 1; r < nrounds; ++r) {
        rk += 4;
        // Each output column takes its bytes from a diagonal across the four input columns, which
        // is ShiftRows, and te merges SubBytes with MixColumns, so a round is sixteen lookups plus
        // the round key.
        const uint32_t t0 = T[0][s0 >> 24] ^ T[1][(s1 >> 16) & 0xFF] ^ T[2][(s2 >> 8) & 0xFF] ^ T[3][s3 & 0xFF] ^ rk[0];
        const uint32_t t1 = T[0][s1 >> 24] ^ T[1][(s2 >> 16) & 0xFF] ^ T[2][(s3 >> 8) & 0xFF] ^ T[3][s0 & 0xFF] ^ rk[1];
        const uint32_t t2 = T[0][s2 >> 24] ^ T[1][(s3 >> 16) & 0xFF] ^ T[2][(s0 >> 8) & 0xFF] ^ T[3][s1 & 0xFF] ^ rk[2];
        const uint32_t t3 = T[0][s3 >> 24] ^ T[1][(s0 >> 16) & 0xFF] ^ T[2][(s1 >> 8) & 0xFF] ^ T[3][s2 & 0xFF] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    // The last round has no MixColumns: te4 masked to one lane supplies just the substituted byte
    // where it belongs.
    rk += 4;
    const auto& S = kT.te4;
    const uint32_t o0 = (S[s0 >> 24] & 0xFF000000u) ^ (S[(s1 >> 16) & 0xFF] & 0x00FF0000u) ^
                        (S[(s2 >> 8) & 0xFF] & 0x0000FF00u) ^ (S[s3 & 0xFF] & 0xFFu) ^ rk[0];
    const uint32_t o1 = (S[s1 >> 24] & 0xFF000000u) ^ (S[(s2 >> 16) & 0xFF] & 0x00FF0000u) ^
                        (S[(s3 >> 8) & 0xFF] & 0x0000FF00u) ^ (S[s0 & 0xFF] & 0xFFu) ^ rk[1];
    const uint32_t o2 = (S[s2 >> 24] & 0xFF000000u) ^ (S[(s3 >> 16) & 0xFF] & 0x00FF0000u) ^
                        (S[(s0 >> 8) & 0xFF] & 0x0000FF00u) ^ (S[s1 & 0xFF] & 0xFFu) ^ rk[2];
    const uint32_t o3 = (S[s3 >> 24] & 0xFF000000u) ^ (S[(s0 >> 16) & 0xFF] & 0x00FF0000u) ^
                        (S[(s1 >> 8) & 0xFF] & 0x0000FF00u) ^ (S[s2 & 0xFF] & 0xFFu) ^ rk[3];
    store_be(ciphertext, o0);
    store_be(ciphertext + 4, o1);
    store_be(ciphertext + 8, o2);
    store_be(ciphertext + 12, o3);
}

// Needs the schedule from rijndaelSetupDecrypt with its round count; an encryption schedule gives
// wrong output.
void rijndaelDecrypt(const uint32_t* rk, int32_t nrounds, const uint8_t ciphertext[16], uint8_t plaintext[16]) {
    uint32_t s0 = load_be(ciphertext) ^ rk[0], s1 = load_be(ciphertext + 4) ^ rk[1];
    uint32_t s2 = load_be(ciphertext + 8) ^ rk[2], s3 = load_be(ciphertext + 12) ^ rk[3];
    const auto& T = kT.td;
    for (int r = 1; r < nrounds; ++r) {
        rk += 4;
        // The diagonal runs the other way here (s0, s3, s2, s1), which undoes ShiftRows.
        const uint32_t t0 = T[0][s0 >> 24] ^ T[1][(s3 >> 16) & 0xFF] ^ T[2][(s2 >> 8) & 0xFF] ^ T[3][s1 & 0xFF] ^ rk[0];
        const uint32_t t1 = T[0][s1 >> 24] ^ T[1][(s0 >> 16) & 0xFF] ^ T[2][(s3 >> 8) & 0xFF] ^ T[3][s2 & 0xFF] ^ rk[1];
        const uint32_t t2 = T[0][s2 >> 24] ^ T[1][(s1 >> 16) & 0xFF] ^ T[2][(s0 >> 8) & 0xFF] ^ T[3][s3 & 0xFF] ^ rk[2];
        const uint32_t t3 = T[0][s3 >> 24] ^ T[1][(s2 >> 16) & 0xFF] ^ T[2][(s1 >> 8) & 0xFF] ^ T[3][s0 & 0xFF] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const auto& S = kT.td4;
    const uint32_t o0 = (S[s0 >> 24] & 0xFF000000u) ^ (S[(s3 >> 16) & 0xFF] & 0x00FF0000u) ^
                        (S[(s2 >> 8) & 0xFF] & 0x0000FF00u) ^ (S[s1 & 0xFF] & 0xFFu) ^ rk[0];
    const uint32_t o1 = (S[s1 >> 24] & 0xFF000000u) ^ (S[(s0 >> 16) & 0xFF] & 0x00FF0000u) ^
                        (S[(s3 >> 8) & 0xFF] & 0x0000FF00u) ^ (S[s2 & 0xFF] & 0xFFu) ^ rk[1];
    const uint32_t o2 = (S[s2 >> 24] & 0xFF000000u) ^ (S[(s1 >> 16) & 0xFF] & 0x00FF0000u) ^
                        (S[(s0 >> 8) & 0xFF] & 0x0000FF00u) ^ (S[s3 & 0xFF] & 0xFFu) ^ rk[2];
    const uint32_t o3 = (S[s3 >> 24] & 0xFF000000u) ^ (S[(s2 >> 16) & 0xFF] & 0x00FF0000u) ^
                        (S[(s1 >> 8) & 0xFF] & 0x0000FF00u) ^ (S[s0 & 0xFF] & 0xFFu) ^ rk[3];
    store_be(plaintext, o0);
    store_be(plaintext + 4, o1);
    store_be(plaintext + 8, o2);
    store_be(plaintext + 12, o3);
}

// ---- MD5 ----

void MD5HexDigest(const uint8_t* data, size_t length, char out[32]) {
    static const char kHex[] = "0123456789abcdef";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    static const uint8_t kEmpty = 0;
    // A null data pointer is hashed as empty input. If the digest call fails or yields other than
    // 16 bytes, the output is 32 '0' characters.
    if (EVP_Digest(data ? data : &kEmpty, data ? length : 0, digest, &n, EVP_md5(), nullptr) != 1 || n != 16)
        std::memset(digest, 0, 16);
    // out gets exactly 32 characters and no terminating zero.
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 15];
    }
}

std::string getMD5(const uint8_t* data, size_t length) {
    char hex[32];
    MD5HexDigest(data, length, hex);
    return std::string(hex, 32);
}

std::string getMD5(const char* text) {
    // Null text gives an empty string, not the digest of empty input.
    if (text == nullptr) return "";
    return getMD5(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

std::string getMD5(const std::vector<uint8_t>& data) { return getMD5(data.data(), data.size()); }

// ---- Base64 ----

int32_t Base64Encode(const uint8_t* data, size_t length, bool line_breaks, char** text, size_t* text_length) {
    // The caller frees *text with free; on a null argument nothing is written.
    if (data == nullptr || text == nullptr || text_length == nullptr) return -1;
    // Each group of up to three input bytes becomes four characters, padded with '='.
    const size_t groups = (length + 2) / 3;
    // Adds room for a CR LF per 16 groups and one byte for the zero; 100 bytes make 34 groups and
    // 2 breaks, so 136 + 1 + 4 = 141 bytes.
    const size_t size = 4 * groups + 1 + (line_breaks ? 2 * (groups / 16) : 0);
    char* out = static_cast<char*>(std::malloc(size));
    if (out == nullptr) {
        *text_length = 0;
        return -1;
    }
    size_t o = 0;
    for (size_t i = 0; i < length; i += 3) {
        // A break goes before the group at each multiple of 48 input bytes, so after every 64
        // characters, never at the start or the end.
        if (line_breaks && i > 0 && i % 48 == 0) {
            out[o++] = '\r';
            out[o++] = '\n';
        }
        const size_t left = length - i;
        const uint32_t v = (uint32_t{data[i]} << 16) | (left > 1 ? uint32_t{data[i + 1]} << 8 : 0) |
                           (left > 2 ? uint32_t{data[i + 2]} : 0);
        out[o++] = kAlphabet[(v >> 18) & 63];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = left > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out[o++] = left > 2 ? kAlphabet[v & 63] : '=';
    }
    out[o] = 0;
    *text = out;
    *text_length = o;
    return 0;
}

int32_t Base64Decode(const char* text, int64_t length, uint8_t** data, size_t* data_length) {
    if (text == nullptr || data == nullptr || data_length == nullptr) return -1;
    // A negative length means the text is zero-terminated.
    if (length < 0) length = static_cast<int64_t>(std::strlen(text));
    const size_t len = static_cast<size_t>(length);
    // Upper bound: every four kept characters give at most three bytes.
    uint8_t* out = static_cast<uint8_t*>(std::malloc(3 * (len / 4 + 1) + 12));
    if (out == nullptr) {
        *data_length = 0;
        return -1;
    }
    size_t o = 0, i = 0;
    while (i < len) {
        uint8_t v[4] = {0, 0, 0, 0};
        int n = 0;
        while (n < 4 && i < len) {
            const uint8_t d = kDecode[static_cast<uint8_t>(text[i++])];
            // Bytes outside the alphabet, '=' padding and line breaks included, are skipped rather
            // than rejected, so decoding never fails on content.
            if (d != 65) v[n++] = d;
        }
        const uint8_t bytes[3] = {static_cast<uint8_t>((v[0] << 2) | (v[1] >> 4)),
                                  static_cast<uint8_t>((v[1] << 4) | (v[2] >> 2)),
                                  static_cast<uint8_t>((v[2] << 6) | v[3])};
        // n sextets give n - 1 bytes: 4 give 3, 3 give 2, 2 give 1, a lone one none. For "TWE=" n
        // is 3, so 2 bytes.
        for (int k = 0; k + 1 < n; ++k) out[o++] = bytes[k];
    }
    *data = out;
    *data_length = o;
    return 0;
}

std::optional<std::string> base64Encode(const std::vector<uint8_t>& data) {
    static const uint8_t kNone = 0;
    char* text = nullptr;
    size_t n = 0;
    // Base64Encode rejects a null pointer and an empty vector's data() may be null, so kNone's
    // address is passed; length 0 still yields "".
    if (Base64Encode(data.empty() ? &kNone : data.data(), data.size(), true, &text, &n) != 0) return std::nullopt;
    std::string out(text, n);
    std::free(text);
    return out;
}

std::optional<std::vector<uint8_t>> dataFromBase64String(const std::string& text) {
    uint8_t* data = nullptr;
    size_t n = 0;
    // The size is passed, so a zero byte inside the string does not end the text early.
    if (Base64Decode(text.c_str(), static_cast<int64_t>(text.size()), &data, &n) != 0) return std::nullopt;
    std::vector<uint8_t> out(data, data + n);
    std::free(data);
    return out;
}

// ---- Whole buffers under a pass phrase ----

std::optional<std::vector<uint8_t>> AESEncryptWithPassphrase(const std::vector<uint8_t>& data,
                                                             const std::vector<uint8_t>& passphrase) {
    // Empty data or pass phrase is refused, and the size is kept at least 512 below the 32-bit
    // limit before it is narrowed to uint32_t.
    if (data.empty() || passphrase.empty() || data.size() > UINT32_MAX - 512) return std::nullopt;
    const int32_t length = GetEncryptLength(static_cast<uint32_t>(data.size()));
    if (length < 1) return std::nullopt;
    std::vector<uint8_t> out(static_cast<size_t>(length), 0);
    const int32_t written = EncryptData(out.data(), static_cast<uint32_t>(out.size()), data.data(),
                                        static_cast<uint32_t>(data.size()), passphrase.data(),
                                        static_cast<uint32_t>(passphrase.size()), 0);
    // out is sized by GetEncryptLength, then trimmed to the count EncryptData reports writing; a
    // count below 1 is failure.
    if (written < 1) return std::nullopt;
    out.resize(static_cast<size_t>(written));
    return out;
}

std::optional<std::vector<uint8_t>> AESDecryptWithPassphrase(const std::vector<uint8_t>& data,
                                                             const std::vector<uint8_t>& passphrase) {
    if (data.empty() || passphrase.empty() || data.size() > UINT32_MAX) return std::nullopt;
    const int32_t length = GetDecryptLength(data.data(), static_cast<uint32_t>(data.size()), passphrase.data(),
                                            static_cast<uint32_t>(passphrase.size()));
    // The plain data is never longer than its envelope; a header claiming more is forged.
    if (length < 1 || static_cast<size_t>(length) > data.size()) return std::nullopt;
    std::vector<uint8_t> out(static_cast<size_t>(length), 0);
    const int32_t plain = DecryptData(out.data(), static_cast<uint32_t>(out.size()), data.data(),
                                      static_cast<uint32_t>(data.size()), passphrase.data(),
                                      static_cast<uint32_t>(passphrase.size()), nullptr);
    // A count below 1 is failure; otherwise out shrinks to the plain bytes DecryptData reports.
    if (plain < 1) return std::nullopt;
    out.resize(static_cast<size_t>(plain));
    return out;
}
