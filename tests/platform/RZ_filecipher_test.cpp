#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/RZ_crypto.h"
#include "platform/RZ_filecipher.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Whole blocks through OpenSSL's AES-256 in ECB mode: the envelope's own chaining-free form.
Bytes Ecb(bool encrypt, const uint8_t* key, const uint8_t* in, size_t n) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(n + 16);
    int a = 0, b = 0;
    EVP_CipherInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_CipherUpdate(ctx, out.data(), &a, in, static_cast<int>(n));
    EVP_CipherFinal_ex(ctx, out.data() + a, &b);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(a + b));
    return out;
}

Bytes PhraseKey(const Bytes& phrase) {
    Bytes key(32, 0);
    std::memcpy(key.data(), phrase.data(), std::min<size_t>(32, phrase.size()));
    return key;
}

void PutHex(uint8_t* at, const uint8_t* data, size_t n) { MD5HexDigest(data, n, reinterpret_cast<char*>(at)); }

Bytes Seal(const Bytes& plain, const Bytes& phrase, uint32_t version = 0) {
    const int32_t n = GetEncryptLength(static_cast<uint32_t>(plain.size()));
    EXPECT_GT(n, 0);
    Bytes out(static_cast<size_t>(n));
    EXPECT_EQ(EncryptData(out.data(), out.size(), plain.data(), plain.size(), phrase.data(), phrase.size(), version), n);
    return out;
}

// The plain bytes, or the error code in the second member.
std::pair<Bytes, int32_t> Open(const Bytes& file, const Bytes& phrase, uint32_t* version = nullptr) {
    Bytes out(file.size() + 16);
    const int32_t r = DecryptData(out.data(), out.size(), file.data(), file.size(), phrase.data(), phrase.size(), version);
    if (r < 0) return {{}, r};
    out.resize(static_cast<size_t>(r));
    return {out, r};
}

// The inner header of a version 2 file, deciphered independently.
Bytes Inner(const Bytes& file, const Bytes& phrase) { return Ecb(false, PhraseKey(phrase).data(), file.data() + 76, 112); }

// Rebuilds a version 2 file around a chosen key record, padded-length field and payload blocks,
// keeping the sealed file's random bytes, filler and check byte; every digest is made anew, so
// only the fields chosen differ from a well-formed file.
Bytes Forge(const Bytes& sealed, const Bytes& phrase, const uint8_t record[32], uint32_t padded_field, const Bytes& blocks) {
    Bytes file(sealed.begin(), sealed.begin() + 188);
    const uint8_t x = file[5] ^ file[6];
    Bytes inner = Inner(sealed, phrase);
    for (int i = 0; i < 4; ++i) inner[i] = static_cast<uint8_t>(padded_field >> (8 * i));
    std::memcpy(inner.data() + 68, record, 32);
    PutHex(inner.data() + 36, record, 32);
    const Bytes payload = Ecb(true, record, blocks.data(), blocks.size());
    PutHex(inner.data() + 4, payload.data(), payload.size());
    const Bytes enc_inner = Ecb(true, PhraseKey(phrase).data(), inner.data(), 112);
    std::memcpy(file.data() + 76, enc_inner.data(), 112);
    PutHex(file.data() + 44, file.data() + 76, 112);
    for (int i = 44; i < 76; ++i) file[i] ^= x;
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

const Bytes kPhrase = Text("5f4dcc3b5aa765d61d8327deb882cf99");

TEST(FileCipher, RoundTripsOfEveryShortLength) {
    std::mt19937 rng(42);
    for (size_t n = 1; n <= 40; ++n) {
        Bytes plain(n);
        for (auto& b : plain) b = static_cast<uint8_t>(rng());
        const Bytes file = Seal(plain, kPhrase, 7);
        const size_t padded = (n + 15) / 16 * 16;
        ASSERT_EQ(file.size(), padded + 188) << n;
        EXPECT_EQ(std::memcmp(file.data(), "RZD2", 4), 0);
        EXPECT_EQ(GetDecryptLength(file.data(), file.size(), kPhrase.data(), kPhrase.size()), static_cast<int32_t>(padded));
        uint32_t version = 0;
        auto [out, r] = Open(file, kPhrase, &version);
        ASSERT_EQ(r, static_cast<int32_t>(n)) << n;
        EXPECT_EQ(out, plain) << n;
        EXPECT_EQ(version, 7u);
        // The header's length field reads 180 and the key record carries the pad length.
        const uint8_t x = file[5] ^ file[6];
        EXPECT_EQ(((file[4] ^ x) << 8) | (file[7] ^ x), 180);
        const Bytes inner = Inner(file, kPhrase);
        EXPECT_EQ(RZD_PadLengthOfKey(inner.data() + 68), (16 - n % 16) % 16) << n;
    }
    // Long pass phrases use their first 32 bytes as the key, but the digest covers them whole.
    const Bytes long_phrase(100, 'k');
    Bytes other = long_phrase;
    other[99] = 'z';
    const Bytes file = Seal(Text("payload"), long_phrase);
    EXPECT_EQ(Open(file, long_phrase).first, Text("payload"));
    EXPECT_EQ(Open(file, other).second, RZD_ERR_PASSPHRASE);
}

TEST(FileCipher, SizesAndArguments) {
    EXPECT_EQ(GetEncryptLength(0), RZD_ERR_ARGUMENT);
    EXPECT_EQ(GetEncryptLength(3), 204);
    EXPECT_EQ(GetEncryptLength(16), 204);
    EXPECT_EQ(GetEncryptLength(17), 220);
    const Bytes plain = Text("abc");
    Bytes out(204);
    EXPECT_EQ(EncryptData(out.data(), 203, plain.data(), 3, kPhrase.data(), kPhrase.size(), 0), RZD_ERR_OUTPUT);
    EXPECT_EQ(EncryptData(nullptr, 204, plain.data(), 3, kPhrase.data(), kPhrase.size(), 0), RZD_ERR_ARGUMENT);
    EXPECT_EQ(EncryptData(out.data(), 204, plain.data(), 0, kPhrase.data(), kPhrase.size(), 0), RZD_ERR_ARGUMENT);
    EXPECT_EQ(EncryptData(out.data(), 204, plain.data(), 3, kPhrase.data(), 0, 0), RZD_ERR_ARGUMENT);
    const Bytes file = Seal(plain, kPhrase);
    Bytes small(15);
    EXPECT_EQ(DecryptData(small.data(), small.size(), file.data(), file.size(), kPhrase.data(), kPhrase.size(), nullptr),
              RZD_ERR_OUTPUT);
    EXPECT_EQ(DecryptDataV2(small.data(), 16, plain.data(), 3, kPhrase.data(), kPhrase.size(), nullptr), RZD_ERR_MAGIC);
    Bytes wrong_version = file;
    wrong_version[3] = '3';
    EXPECT_EQ(Open(wrong_version, kPhrase).second, RZD_ERR_VERSION);
    EXPECT_EQ(Open(Text("RZD"), kPhrase).second, RZD_ERR_VERSION);
    // Anything without "RZD" is a version 1 file; 32 bytes or fewer are too short for one.
    EXPECT_EQ(Open(Bytes(32, 'a'), kPhrase).second, RZD_ERR_ARGUMENT);
    EXPECT_EQ(Open(Text("RZ"), kPhrase).second, RZD_ERR_ARGUMENT);
}

TEST(FileCipher, EveryChangedByteIsCaughtByItsRegion) {
    const Bytes plain = Text("<?xml version=\"1.0\"?><malvikapp><k>v</k></malvikapp>");
    const Bytes file = Seal(plain, kPhrase);
    for (size_t i = 0; i < file.size(); ++i) {
        for (uint8_t flip : {0x01, 0x80}) {
            Bytes bad = file;
            bad[i] ^= flip;
            uint32_t version = 0;
            const int32_t r = Open(bad, kPhrase, &version).second;  // reads outside would trip the sanitizer
            if (i < 3) continue;  // no longer "RZD": read as a version 1 file, which has no checks
            int32_t want;
            if (i == 3) want = RZD_ERR_VERSION;
            else if (i == 5 || i == 6) want = RZD_ERR_PASSPHRASE;  // the XOR key of the digests
            else if (i == 4 || i == 7) want = RZD_ERR_HEADER;      // the header length
            else if (i < 12) {                                       // the stored version is not checked
                EXPECT_EQ(r, static_cast<int32_t>(plain.size())) << i;
                EXPECT_NE(version, 0u) << i;
                continue;
            } else if (i < 44) want = RZD_ERR_PASSPHRASE;
            else if (i < 188) want = RZD_ERR_HEADER;
            else want = RZD_ERR_PAYLOAD;
            EXPECT_EQ(r, want) << "byte " << i;
        }
    }
    Bytes phrase = kPhrase;
    phrase[0] ^= 1;
    EXPECT_EQ(Open(file, phrase).second, RZD_ERR_PASSPHRASE);
}

TEST(FileCipher, TruncatedAndExtendedFilesAreRefused) {
    const Bytes file = Seal(Text("twenty bytes of data"), kPhrase);
    for (size_t n = 1; n < file.size(); ++n) {
        const Bytes cut(file.begin(), file.begin() + n);
        const int32_t r = Open(cut, kPhrase).second;
        EXPECT_LT(r, 0) << n;
        if (n >= 4) {
            EXPECT_EQ(r, n < 188 ? RZD_ERR_HEADER : RZD_ERR_PAYLOAD) << n;
        }
        if (n < 188) {
            EXPECT_LT(GetDecryptLength(cut.data(), cut.size(), kPhrase.data(), kPhrase.size()), 0) << n;
        }
    }
    Bytes longer = file;
    longer.insert(longer.end(), 16, 0);
    EXPECT_EQ(Open(longer, kPhrase).second, RZD_ERR_PAYLOAD);
}

TEST(FileCipher, HeaderSizesThatDoNotFitAreRefused) {
    const Bytes file = Seal(Bytes(40, 'q'), kPhrase);
    const uint8_t x = file[5] ^ file[6];
    for (uint32_t length : {0u, 100u, 179u, 181u, 188u, 196u, 0xFFFFu}) {
        Bytes bad = file;
        bad[4] = static_cast<uint8_t>((length >> 8) ^ x);
        bad[7] = static_cast<uint8_t>((length & 0xFF) ^ x);
        EXPECT_EQ(Open(bad, kPhrase).second, RZD_ERR_HEADER) << length;
    }
}

TEST(FileCipher, ForgedKeyRecordsAndLengthsAreRefused) {
    const Bytes sealed = Seal(Text("0123456789"), kPhrase);
    const Bytes inner = Inner(sealed, kPhrase);
    uint8_t record[32];
    std::memcpy(record, inner.data() + 68, 32);
    const Bytes blocks = Ecb(false, record, sealed.data() + 188, 16);  // the padded plain block

    // Unchanged fields: the forgery is a well-formed file.
    EXPECT_EQ(Open(Forge(sealed, kPhrase, record, 16, blocks), kPhrase).first, Text("0123456789"));

    // A pad length above 16 in the record.
    uint8_t big_pad[32];
    std::memcpy(big_pad, record, 32);
    big_pad[0] &= 0xFE;  // form 0: pad = byte 3 XOR (byte 2 - 1)
    big_pad[2] = 1;
    big_pad[3] = 200;
    EXPECT_EQ(Open(Forge(sealed, kPhrase, big_pad, 16, blocks), kPhrase).second, RZD_ERR_PAYLOAD);
    // A pad length of 16 means no pad at all: all 16 bytes come back.
    uint8_t pad16[32];
    std::memcpy(pad16, big_pad, 32);
    pad16[3] = 16;
    EXPECT_EQ(Open(Forge(sealed, kPhrase, pad16, 16, blocks), kPhrase).second, 16);
    // Pad bytes that do not match the record's selection.
    Bytes wrong_pad = blocks;
    wrong_pad[15] ^= 0xFF;
    EXPECT_EQ(Open(Forge(sealed, kPhrase, record, 16, wrong_pad), kPhrase).second, RZD_ERR_PAYLOAD);
    // A padded length unlike the payload, or beyond the output.
    EXPECT_EQ(Open(Forge(sealed, kPhrase, record, 32, blocks), kPhrase).second, RZD_ERR_PAYLOAD);
    EXPECT_EQ(Open(Forge(sealed, kPhrase, record, 0, blocks), kPhrase).second, RZD_ERR_PAYLOAD);
    const Bytes huge = Forge(sealed, kPhrase, record, 0x7FFFFFF0u, blocks);
    EXPECT_EQ(Open(huge, kPhrase).second, RZD_ERR_OUTPUT);
    EXPECT_FALSE(AESDecryptWithPassphrase(huge, kPhrase).has_value());
    // A record whose digest does not match.
    Bytes file = Forge(sealed, kPhrase, record, 16, blocks);
    Bytes in = Inner(file, kPhrase);
    in[70] ^= 1;  // the record, its digest unchanged
    const Bytes enc = Ecb(true, PhraseKey(kPhrase).data(), in.data(), 112);
    std::memcpy(file.data() + 76, enc.data(), 112);
    const uint8_t x = file[5] ^ file[6];
    PutHex(file.data() + 44, file.data() + 76, 112);
    for (int i = 44; i < 76; ++i) file[i] ^= x;
    EXPECT_EQ(Open(file, kPhrase).second, RZD_ERR_HEADER);
}

TEST(FileCipher, PadBytesFollowTheSelectionMask) {
    uint8_t record[32] = {};
    for (int i = 8; i < 32; ++i) record[i] = static_cast<uint8_t>(i);
    uint8_t pad[16];
    // Bit 0 clear: bytes whose mask bit is set are chosen, from bit 23 down.
    const uint32_t mask = (1u << 23) | (1u << 20) | (1u << 1);
    for (int i = 0; i < 4; ++i) record[4 + i] = static_cast<uint8_t>(mask >> (8 * i));
    RZD_PadBytesOfKey(record, 5, pad);
    EXPECT_EQ(Bytes(pad, pad + 5), (Bytes{8, 11, 30, 0, 0}));
    // Bit 0 set: the clear bits are chosen.
    const uint32_t all = 0x00FFFFFFu;
    for (int i = 0; i < 4; ++i) record[4 + i] = static_cast<uint8_t>(all >> (8 * i));
    RZD_PadBytesOfKey(record, 3, pad);
    EXPECT_EQ(Bytes(pad, pad + 3), (Bytes{0, 0, 0}));
    // Both forms of the pad-length field.
    record[0] = 0;
    record[2] = 0x10;
    record[3] = 0x0F ^ 0x0A;
    EXPECT_EQ(RZD_PadLengthOfKey(record), 0x0Au);
    record[0] = 1;
    record[2] = 0x77 ^ 0x05;
    record[3] = 0x76;
    EXPECT_EQ(RZD_PadLengthOfKey(record), 0x05u);
    // Written records: masks with the top byte odd select every bit; even ones at least 12 bits.
    std::set<uint32_t> tops;
    for (int i = 0; i < 200; ++i) {
        uint32_t m = 0;
        GetRandomNumberBits(&m, 14);
        const uint32_t low = m & 0xFFFFFF;
        tops.insert((m >> 24) & 1);
        if ((m >> 24) & 1) {
            EXPECT_EQ(low, 0xFFFFFFu);
        } else {
            EXPECT_TRUE(low & (1u << 23));
            EXPECT_GE(__builtin_popcount(low), 14);
        }
    }
    EXPECT_EQ(tops.size(), 2u);
}

TEST(FileCipher, VersionOneFilesAreRead) {
    // The older layout: payload blocks under the record, then the record under the pass phrase.
    for (size_t n : {1u, 5u, 16u, 31u}) {
        uint8_t record[32];
        const uint32_t p = (16 - n % 16) % 16;
        CreateEncryptionKey(record, p);
        ASSERT_EQ(RZD_PadLengthOfKey(record), p);
        Bytes plain(n);
        for (size_t i = 0; i < n; ++i) plain[i] = static_cast<uint8_t>('a' + i);
        Bytes blocks = plain;
        blocks.resize(n + p);
        RZD_PadBytesOfKey(record, p, blocks.data() + n);
        Bytes file = Ecb(true, record, blocks.data(), blocks.size());
        const Bytes tail = Ecb(true, PhraseKey(kPhrase).data(), record, 32);
        file.insert(file.end(), tail.begin(), tail.end());
        EXPECT_EQ(GetDecryptLength(file.data(), file.size(), kPhrase.data(), kPhrase.size()),
                  static_cast<int32_t>(n + p));
        auto [out, r] = Open(file, kPhrase);
        EXPECT_EQ(r, static_cast<int32_t>(n));
        EXPECT_EQ(out, plain);
        Bytes ragged = file;
        ragged.insert(ragged.begin(), 'x');  // a body that is not whole blocks
        EXPECT_EQ(Open(ragged, kPhrase).second, RZD_ERR_PAYLOAD);
    }
}

}  // namespace
