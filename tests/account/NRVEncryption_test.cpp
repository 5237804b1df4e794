/*
 * Checks the NRV cipher helpers against OpenSSL run directly and against fixed expected bytes. The
 * ciphers are AES-128 and AES-256 in CBC mode with a zero vector, and padding always adds one to
 * sixteen bytes. Keys are cut or zero-padded to the key size without splitting a UTF-8 character.
 * A failed decryption comes back as nullopt rather than as bytes. The Base64 coder is pinned down
 * too: where it breaks lines, what it skips and where it stops, along with the byte prefix and
 * suffix tests and the encryptor and decryptor facades that pick a cipher by type number.
 */
#include "account/NRVEncryption.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

namespace nrvencryption_test {

namespace {

NRVData Bytes(const std::string& s) { return NRVData(s.begin(), s.end()); }

// Reads two hex digits per byte. A trailing odd digit is dropped because the loop needs i + 1 <
// size, so "0a1" gives one byte, 0x0a. A pair that does not start with a hex digit makes std::stoi
// throw.
NRVData Hex(const std::string& hex) {
    NRVData out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// AES-CBC with raw key bytes and a zero vector, straight from OpenSSL.
NRVData Reference(const NRVData& key, const NRVData& plain) {
    // A key of exactly 16 bytes selects AES-128-CBC and any other size selects AES-256-CBC, so
    // callers must pass raw keys of 16 or 32 bytes. The default EVP padding applies, which is what
    // the NRV output is compared against.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const uint8_t iv[16] = {};
    EVP_EncryptInit_ex(ctx, key.size() == 16 ? EVP_aes_128_cbc() : EVP_aes_256_cbc(), nullptr, key.data(), iv);
    // Padding adds at most one block, so plain.size() + 16 always has room; the resize to n + m
    // trims it to the real length.
    NRVData out(plain.size() + 16);
    int n = 0, m = 0;
    EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n + m));
    return out;
}

// With a zero vector the first CBC block is a bare AES encryption of the first plaintext block, so
// it can be checked against single-block expectations. The 16-byte input grows to 32 because a
// whole pad block follows.
TEST(Cipher, FirstBlockUnderTheZeroVectorIsTheStandardsExample) {
    const NRVData plain = Hex("00112233445566778899aabbccddeeff");
    const NRVData key128 = Hex("000102030405060708090a0b0c0d0e0f");
    const NRVData key256 = Hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    // The keys are built from iterators so that zero bytes inside them stay in the key.
    auto a = NRVAES128EncryptWithKey(plain, std::string(key128.begin(), key128.end()));
    auto b = NRVAES256EncryptWithKey(plain, std::string(key256.begin(), key256.end()));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->size(), 32u);
    ASSERT_EQ(b->size(), 32u);
    EXPECT_EQ(NRVData(a->begin(), a->begin() + 16), Hex("69c4e0d86a7b0430d8cdb78070b4c55a"));
    EXPECT_EQ(NRVData(b->begin(), b->begin() + 16), Hex("8ea2b7ca516745bfeafc49904b496089"));
    EXPECT_EQ(NRVAES128DecryptWithKey(*a, std::string(key128.begin(), key128.end())), plain);
}

TEST(Cipher, PaddingAlwaysAddsOneToSixteenBytes) {
    const struct {
        size_t in, out;
    } cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {31, 32}, {32, 48}};
    for (const auto& c : cases) {
        const NRVData plain(c.in, 0x5A);
        auto sealed = NRVAesCipher(plain).AES256EncryptWithKey("key");
        ASSERT_TRUE(sealed) << c.in;
        EXPECT_EQ(sealed->size(), c.out) << c.in;
        EXPECT_EQ(NRVAesCipher(*sealed).AES256DecryptWithKey("key"), plain) << c.in;
    }
}

// A 40-byte key keeps its first 32 bytes, and a 10-byte key gets 22 zero bytes. Both are compared
// with OpenSSL fed those raw bytes.
TEST(Cipher, KeysAreCutOrPaddedToTheKeySize) {
    const NRVData plain = Bytes("a message of some length");
    const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    NRVData ten_padded = Bytes("0123456789");
    ten_padded.resize(32, 0);
    const struct {
        std::string key;
        NRVData raw;
    } cases[] = {
        {forty, Bytes(forty.substr(0, 32))},
        {"0123456789", ten_padded},
    };
    for (const auto& c : cases) EXPECT_EQ(NRVAES256EncryptWithKey(plain, c.key), Reference(c.raw, plain)) << c.key;
    // It follows that two keys sharing their first 32 bytes encrypt alike.
    EXPECT_EQ(NRVAES256EncryptWithKey(plain, forty), NRVAES256EncryptWithKey(plain, forty.substr(0, 32)));
}

// The key is cut at the last whole UTF-8 character that fits, then zero-padded. For odd (1 + 32
// bytes) at size 16, byte 16 would split a two-byte character, so 15 bytes are kept plus one zero.
// The four-byte character plus 28 bytes of accents fills exactly 32.
TEST(Cipher, NonAsciiKeysStayInsideTheKeyAndCutOnACharacter) {
    std::string accents;  // sixteen two-byte characters: 32 bytes
    for (int i = 0; i < 16; ++i) accents += "\xC3\xA9";
    const std::string odd = "a" + accents;  // a character would straddle byte 16
    NRVData half(accents.begin(), accents.begin() + 16);
    NRVData cut(odd.begin(), odd.begin() + 15);
    cut.push_back(0);
    const struct {
        std::string key;
        size_t size;
        NRVData want;
    } cases[] = {
        {accents, 16, half},
        {odd, 16, cut},
        {accents, 32, Bytes(accents)},
        {"\xF0\x9F\x98\x80" + accents, 32, Bytes("\xF0\x9F\x98\x80" + accents.substr(0, 28))},
        {"abc", 16, Hex("61626300000000000000000000000000")},
    };
    for (const auto& c : cases) EXPECT_EQ(NRVPrepareKey(c.key, c.size), c.want) << c.key;
    const NRVData plain = Bytes("text");
    EXPECT_EQ(NRVAES128EncryptWithKey(plain, accents), Reference(half, plain));
    // The cut key must be prepared the same way on both sides for the round trip to work.
    EXPECT_EQ(NRVAES128DecryptWithKey(*NRVAES128EncryptWithKey(plain, odd), odd), plain);
}

// Each failing input gives nullopt instead of bytes. Here those inputs are a wrong key, 15 bytes
// (not a multiple of the block size) and text the string overload cannot Base64-decode.
TEST(Cipher, WrongKeyGivesNothing) {
    auto sealed = NRVAES128EncryptWithKey(Bytes("{\"errno\":0,\"error\":\"ok\"}"), "right key");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(NRVAES128DecryptWithKey(*sealed, "wrong key"), std::nullopt);
    EXPECT_EQ(NRVAES128DecryptWithKey(NRVData(15, 1), "right key"), std::nullopt);  // not whole blocks
    EXPECT_EQ(NRVAES128DecryptWithKey(std::string("not base64 of anything"), "right key"), std::nullopt);
}

// The string overloads return Base64 text with no line breaks. Decryption gives a string only when
// the plaintext is valid UTF-8, and the byte 0xff never occurs in UTF-8.
TEST(Cipher, TextFormsGoThroughBase64AndUtf8) {
    auto sealed = NRVAES256EncryptWithKey(std::string("device 12345"), "k");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->find('\n'), std::string::npos);
    EXPECT_EQ(NRVAES256DecryptWithKey(*sealed, "k"), std::optional<std::string>("device 12345"));
    auto binary = NRVAES256EncryptWithKey(Hex("ff00fe"), "k");
    EXPECT_EQ(NRVAES256DecryptWithKey(base64Encoding(*binary), "k"), std::nullopt);  // not UTF-8
}

// The free function, the NRVBase64 static and the decoder must agree. Output is padded with "=" to
// a multiple of four characters, and empty input maps to empty text.
TEST(Base64, EncodesTheStandardVectors) {
    const struct {
        const char* plain;
        const char* text;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encoding(Bytes(c.plain)), c.text);
        EXPECT_EQ(NRVBase64::encodeBase64EncodingWithData(Bytes(c.plain)), c.text);
        EXPECT_EQ(dataWithBase64EncodedString(c.text), Bytes(c.plain)) << c.text;
    }
}

TEST(Base64, LineBreaksFollowTheGroupThatReachesTheLength) {
    // 48 bytes make exactly 64 characters. The last group reaches the line length, so a break
    // follows it even at the end of the text.
    const std::string text = base64EncodingWithLineLength(NRVData(48, 0xAB), 64);
    ASSERT_EQ(text.size(), 65u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\n'), 64u);
    // 50 bytes make 64 characters for the first 48 bytes plus "AQE=" for the last two. That
    // shorter last line gets no break.
    const std::string two = NRVAesCipher(NRVData(50, 1)).base64EncodeWithLineLength(64);
    EXPECT_EQ(two.substr(64), "\nAQE=");  // a short last line has no break
    EXPECT_EQ(base64EncodingWithLineLength(NRVData(4, 0), 4), "AAAA\nAA==\n");
    // The length is checked after each group of four characters. With a length of 6, no break
    // falls after six characters; it comes after eight, once the group that reaches 6 is complete.
    EXPECT_EQ(base64EncodingWithLineLength(NRVData(6, 0), 6), "AAAAAAAA\n");  // counted in fours
}

TEST(Base64, DecodingSkipsAndStops) {
    const struct {
        const char* text;
        const char* plain;
    } cases[] = {
        {"Zm9v\nYmFy", "foobar"},  // a line feed inside
        {" Zm 9v\r\n", "foo"},
        {"Zg=", "f"},
        {"Zm8=Zm9v", "fo"},  // the first "=" ends the text
        {"Zm9vY", "foo"},    // a value left over without "=" adds nothing
        {"Zm9vYm", "foo"},
        {"Zm9vY=", "foo"},   // "=" after one value of a group adds nothing
        {"=Zm9v", ""},
        {"Zm9v\xC3\xA9", ""},  // not ASCII
    };
    // Spaces, CR and LF are skipped, and the first "=" ends decoding. One or two leftover
    // characters without a full group add nothing, so "Zm9vYm" gives only "foo". A byte outside
    // ASCII makes the whole result empty, not just that byte.
    for (const auto& c : cases) EXPECT_EQ(NRVBase64::decodeBase64EncodingWithData(c.text), Bytes(c.plain)) << c.text;
    EXPECT_EQ(NRVAesCipher::dataWithBase64EncodedString("Zm9vYmFy").embeddedData(), Bytes("foobar"));
}

// Both tests compare raw bytes. A null pointer, a zero length or a pattern longer than the data
// gives false.
TEST(Base64, ByteTests) {
    const NRVAesCipher data(Bytes("prefix-body-suffix"));
    EXPECT_TRUE(data.hasPrefixBytes("prefix", 6));
    EXPECT_TRUE(data.hasSuffixBytes("suffix", 6));
    EXPECT_FALSE(data.hasPrefixBytes("suffix", 6));
    EXPECT_FALSE(data.hasPrefixBytes(nullptr, 6));
    EXPECT_FALSE(data.hasSuffixBytes("x", 0));
    EXPECT_FALSE(NRVAesCipher(Bytes("ab")).hasPrefixBytes("abc", 3));
}

// Type 1 encrypts with AES-128, and a string and its bytes give the same ciphertext. Decryption
// accepts Base64 text or raw bytes. A failed cipher still returns an object, with both fields
// empty, while a plaintext that is not UTF-8 fills only deccryptedData. An empty NRVObject returns
// no object at all.
TEST(Facades, ResultDictionaries) {
    const auto enc = NRVEncryptor::encryptor();
    const auto dec = NRVDecryptor::decryptor();
    auto from_text = enc.encryptionObject(std::string("{}"), 1, "key");
    auto from_data = enc.encryptionObject(Bytes("{}"), 1, "key");
    ASSERT_TRUE(from_text && from_data && from_text->encryptedData);
    EXPECT_EQ(from_text->encryptedData, from_data->encryptedData);
    EXPECT_EQ(from_text->encryptedBase64String, base64Encoding(*from_text->encryptedData));
    EXPECT_EQ(from_text->encryptedData, NRVAES128EncryptWithKey(Bytes("{}"), "key"));

    auto opened = dec.decryptionObject(*from_text->encryptedBase64String, 1, "key");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->deccryptedData, Bytes("{}"));
    EXPECT_EQ(opened->decryptedString, std::optional<std::string>("{}"));
    EXPECT_EQ(dec.decryptionObject(*from_text->encryptedData, 1, "key")->decryptedString, std::optional<std::string>("{}"));

    auto failed = dec.decryptionObject(*from_text->encryptedData, 1, "other");  // a failed cipher
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->deccryptedData || failed->decryptedString);
    // 0xc3 on its own is an unfinished UTF-8 sequence, so no string can be made from it.
    auto not_text = dec.decryptionObject(*NRVAES256EncryptWithKey(Hex("c3"), "key"), 2, "key");  // type 2: AES-256
    ASSERT_TRUE(not_text);
    EXPECT_EQ(not_text->deccryptedData, Hex("c3"));
    EXPECT_FALSE(not_text->decryptedString);

    EXPECT_FALSE(enc.encryptionObject(NRVObject{}, 1, "key"));
    EXPECT_FALSE(dec.decryptionObject(NRVObject{}, 1, "key"));
}

}  // namespace

}  // namespace nrvencryption_test
