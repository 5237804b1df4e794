/*
 * Tests the platform's cryptographic helpers: AES key setup and single-block functions, MD5
 * digests as lower-case hex, Base64 encoding and decoding, and sealing a document with a
 * passphrase. AES results are checked both against known vectors and against OpenSSL run on the
 * same random keys and blocks. Encode and Decode wrap the Base64 calls that allocate their output.
 * They check the status and release the buffer, so the tests compare plain strings.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/RZ_crypto.h"

namespace rz_crypto_test {

namespace {

// Reads two hex digits at a time. A lone trailing digit is ignored, since a pair needs i + 1 <
// size.
std::vector<uint8_t> Hex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// One block through OpenSSL's AES in ECB mode.
std::vector<uint8_t> OpenSslBlock(bool encrypt, const std::vector<uint8_t>& key, const uint8_t* in) {
    // Any key length other than 16 or 24 bytes selects AES-256, so callers pass only 16, 24 or 32.
    const EVP_CIPHER* cipher = key.size() == 16 ? EVP_aes_128_ecb() : key.size() == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::vector<uint8_t> out(32);
    int n = 0, m = 0;
    EXPECT_EQ(EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), nullptr, encrypt ? 1 : 0), 1);
    // Padding is off, so exactly one 16-byte block goes in and the final call adds nothing. out is
    // trimmed from 32 to n + m, which is 16.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EXPECT_EQ(EVP_CipherUpdate(ctx, out.data(), &n, in, 16), 1);
    EXPECT_EQ(EVP_CipherFinal_ex(ctx, out.data() + n, &m), 1);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n + m));
    return out;
}

TEST(Aes, KeySizesGiveTheirRoundsAndOthersAreRefusedUnread) {
    // 60 words hold the largest schedule: 15 round keys of four words each for 14 rounds.
    uint32_t rk[60];
    const uint8_t key[32] = {};
    EXPECT_EQ(rijndaelSetupEncrypt(rk, key, 128), 10);
    EXPECT_EQ(rijndaelSetupEncrypt(rk, key, 192), 12);
    EXPECT_EQ(rijndaelSetupEncrypt(rk, key, 256), 14);
    EXPECT_EQ(rijndaelSetupDecrypt(rk, key, 256), 14);
    // An unsupported size reads no key byte: a short key (or none) is safe.
    const uint8_t eight[8] = {};
    // Sizes next to a valid one, 127 and 129, are refused too; only 128, 192 and 256 give rounds.
    for (int bits : {0, 64, 127, 129, 160, 512}) {
        EXPECT_EQ(rijndaelSetupEncrypt(rk, eight, bits), 0) << bits;
        EXPECT_EQ(rijndaelSetupDecrypt(rk, nullptr, bits), 0) << bits;
    }
}

TEST(Aes, StandardVectorsForAllThreeKeySizesBothWays) {
    const std::vector<uint8_t> plain = Hex("00112233445566778899aabbccddeeff");
    struct Case {
        std::string key, cipher;
    } cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> key = Hex(c.key);
        // The bit count comes from the key: 16, 24 and 32 bytes give 128, 192 and 256.
        const int bits = static_cast<int>(key.size() * 8);
        uint32_t rk[60];
        uint8_t out[16];
        const int rounds = rijndaelSetupEncrypt(rk, key.data(), bits);
        rijndaelEncrypt(rk, rounds, plain.data(), out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 16), Hex(c.cipher)) << bits;
        uint32_t drk[60];
        // The decryption schedule must report the same number of rounds as the encryption one.
        ASSERT_EQ(rijndaelSetupDecrypt(drk, key.data(), bits), rounds);
        rijndaelDecrypt(drk, rounds, out, out);  // in place
        EXPECT_EQ(std::vector<uint8_t>(out, out + 16), plain) << bits;
    }
}

TEST(Aes, AgreesWithOpenSslOnRandomKeysAndBlocks) {
    // A fixed seed makes the 300 trials identical on every run.
    std::mt19937 rng(1197);
    for (int trial = 0; trial < 300; ++trial) {
        // trial % 3 cycles the key through 16, 24 and 32 bytes.
        const size_t key_len = 16 + 8 * (trial % 3);
        std::vector<uint8_t> key(key_len);
        uint8_t block[16];
        for (auto& b : key) b = static_cast<uint8_t>(rng());
        for (auto& b : block) b = static_cast<uint8_t>(rng());
        uint32_t rk[60], drk[60];
        const int bits = static_cast<int>(key_len * 8);
        const int rounds = rijndaelSetupEncrypt(rk, key.data(), bits);
        rijndaelSetupDecrypt(drk, key.data(), bits);
        uint8_t enc[16], dec[16];
        rijndaelEncrypt(rk, rounds, block, enc);
        // Decryption is applied to the random block itself, not to enc, and compared with OpenSSL
        // decrypting that same block.
        rijndaelDecrypt(drk, rounds, block, dec);
        ASSERT_EQ(std::vector<uint8_t>(enc, enc + 16), OpenSslBlock(true, key, block)) << trial;
        ASSERT_EQ(std::vector<uint8_t>(dec, dec + 16), OpenSslBlock(false, key, block)) << trial;
    }
}

TEST(Md5, StandardSuiteAsLowerCaseHex) {
    struct Case {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        // The text form and the byte-vector form must give the same digest.
        EXPECT_EQ(getMD5(c.text), c.digest) << c.text;
        EXPECT_EQ(getMD5(Bytes(c.text)), c.digest) << c.text;
    }
    // The text form stops at a zero character; the data form hashes every byte.
    const char embedded[] = "abc\0def";
    EXPECT_EQ(getMD5(embedded), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_NE(getMD5(reinterpret_cast<const uint8_t*>(embedded), 7), "900150983cd24fb0d6963f7d28e17f72");
    // A null text gives an empty string rather than a digest.
    EXPECT_EQ(getMD5(static_cast<const char*>(nullptr)), "");
}

std::string Encode(const std::string& data, bool breaks) {
    char* text = nullptr;
    size_t n = 0;
    // The encoder allocates text; n counts the characters without the terminator, as strlen
    // confirms, and the buffer is released with std::free.
    EXPECT_EQ(Base64Encode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), breaks, &text, &n), 0);
    std::string out(text, n);
    EXPECT_EQ(std::strlen(text), n);
    std::free(text);
    return out;
}

std::string Decode(const std::string& text, int64_t length) {
    uint8_t* data = nullptr;
    size_t n = 0;
    // A length of -1 reads the text up to its terminator, while a non-negative length reads only
    // that many characters.
    EXPECT_EQ(Base64Decode(text.c_str(), length, &data, &n), 0);
    std::string out(reinterpret_cast<char*>(data), n);
    std::free(data);
    return out;
}

TEST(Base64, StandardVectorsBothWays) {
    struct Case {
        const char* plain;
        const char* text;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const Case& c : cases) {
        // Inputs this short fit on one line, so the line-break flag changes nothing.
        EXPECT_EQ(Encode(c.plain, false), c.text);
        EXPECT_EQ(Encode(c.plain, true), c.text);
        EXPECT_EQ(Decode(c.text, static_cast<int64_t>(std::strlen(c.text))), c.plain);
        EXPECT_EQ(Decode(c.text, -1), c.plain);
    }
    std::string all;
    // All 256 byte values, encoded with and without breaks, must decode back unchanged.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(Decode(Encode(all, true), -1), all);
    EXPECT_EQ(Decode(Encode(all, false), -1), all);
}

TEST(Base64, LinesOf64CharactersJoinedByCrLf) {
    // Every 3 bytes become 4 characters, so 48 bytes fill exactly one 64-character line with no
    // break added.
    EXPECT_EQ(Encode(std::string(48, 'x'), true).size(), 64u);
    // 49 bytes make 17 groups, or 68 characters. The break after the first 64 brings the total to
    // 70, and the last group ends in '=='.
    const std::string t49 = Encode(std::string(49, 'x'), true);
    ASSERT_EQ(t49.size(), 70u);
    EXPECT_EQ(t49.substr(64, 2), "\r\n");
    EXPECT_EQ(t49.substr(68), "==");
    // 96 bytes give 128 characters in two full lines: 128 + 2 = 130.
    const std::string t96 = Encode(std::string(96, 'x'), true);
    EXPECT_EQ(t96.size(), 130u);  // two full lines, one break between, none after
    EXPECT_EQ(t96.find("\r\n"), 64u);
    EXPECT_EQ(Encode(std::string(49, 'x'), false).find('\r'), std::string::npos);
}

TEST(Base64, DecoderSkipsWhatIsNotInTheAlphabet) {
    EXPECT_EQ(Decode("Zm9v\r\n", -1), "foo");
    // Padding is accepted: 'QQ==' gives one byte.
    EXPECT_EQ(Decode("QQ==", -1), "A");
    // Spaces, tabs and bytes above 127 are skipped, so only the eight alphabet characters count.
    EXPECT_EQ(Decode("Zm 9v\tYm\xC3\xA9" "Fy", -1), "foobar");
    EXPECT_EQ(Decode("Zm9vYmFy", 4), "foo");  // the length limits the text
    EXPECT_EQ(Decode("Q", -1), "");           // one value makes no byte
    // Every character lies outside the alphabet, so nothing is left to decode.
    EXPECT_EQ(Decode("!!!!", -1), "");
    uint8_t* data = nullptr;
    size_t n = 7;
    // A null input text, a null output pointer, null input data or a null size pointer each give
    // -1.
    EXPECT_EQ(Base64Decode(nullptr, -1, &data, &n), -1);
    EXPECT_EQ(Base64Decode("QQ==", -1, nullptr, &n), -1);
    char* text = nullptr;
    EXPECT_EQ(Base64Encode(nullptr, 3, false, &text, &n), -1);
    EXPECT_EQ(Base64Encode(reinterpret_cast<const uint8_t*>("abc"), 3, false, &text, nullptr), -1);

    // The vector-based helpers give the same results as the buffer calls.
    EXPECT_EQ(base64Encode(Bytes("foobar")), "Zm9vYmFy");
    EXPECT_EQ(dataFromBase64String("Zm9vYmFy"), Bytes("foobar"));
}

TEST(AesPassphrase, RoundTripAndRefusals) {
    const std::vector<uint8_t> phrase = Bytes("0123456789abcdef0123456789abcdef");
    const std::vector<uint8_t> doc = Bytes("<?xml version=\"1.0\"?><a/>");
    auto sealed = AESEncryptWithPassphrase(doc, phrase);
    ASSERT_TRUE(sealed.has_value());
    // The 25-byte document seals to 220 bytes.
    EXPECT_EQ(sealed->size(), 188u + 32u);
    EXPECT_EQ(AESDecryptWithPassphrase(*sealed, phrase), doc);
    // Opening with another phrase gives no value.
    EXPECT_FALSE(AESDecryptWithPassphrase(*sealed, Bytes("another phrase")).has_value());
    // An empty document or an empty phrase is refused in either direction.
    EXPECT_FALSE(AESEncryptWithPassphrase({}, phrase).has_value());
    EXPECT_FALSE(AESEncryptWithPassphrase(doc, {}).has_value());
    EXPECT_FALSE(AESDecryptWithPassphrase({}, phrase).has_value());
    EXPECT_FALSE(AESDecryptWithPassphrase(*sealed, {}).has_value());
}

}  // namespace

}  // namespace rz_crypto_test
