/*
 * Checks the AES-256-CBC helpers against a reference encryption done directly with OpenSSL, then
 * tests their round trips, padding options, in-place and output-buffer variants, raised exceptions
 * and debug log lines. The reference helper uses its key and vector exactly as given. So each case
 * states the raw key and vector the helpers must end up with after their own preparation.
 * Exceptions are compared as one string that joins their name and reason.
 */
#include "account/NRVAESHelpers.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

#include "host/host_log.h"

namespace {

// Copies the characters byte for byte, with no terminator, so a 32-character text gives a 32-byte
// key.
NRVData Bytes(const std::string& s) { return NRVData(s.begin(), s.end()); }

// Reference encryption with OpenSSL's default PKCS#7 padding and no key or vector preparation, so
// it needs a 32-byte key and a 16-byte vector.
NRVData Aes256Cbc(const NRVData& key, const NRVData& iv, const NRVData& plain) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
    // PKCS#7 adds 1 to 16 bytes, so one extra block is always enough; the 17-byte text here ends
    // as 17 + 15 = 32 bytes after the resize.
    NRVData out(plain.size() + 16);
    int n = 0, m = 0;
    EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n + m));
    return out;
}

// Returns "name / reason" of an NRVException, or "nothing raised" if the call returns normally;
// any other exception type propagates and fails the test.
std::string RaisedName(const std::function<void()>& f) {
    try {
        f();
    } catch (const NRVException& e) {
        return e.name() + " / " + e.reason();
    }
    return "nothing raised";
}

TEST(AesHelpers, KeysAndVectorsAreUsedOrDigested) {
    const NRVData plain = Bytes("seventeen bytes!!");
    const NRVData key32 = Bytes("0123456789abcdef0123456789abcdef");
    const NRVData iv16 = Bytes("fedcba9876543210");
    const NRVData zero(16, 0);
    // A 32-byte key and 16-byte vector pass unchanged. A 10-byte key is replaced by its sha256
    // digest. A missing or empty vector becomes 16 zero bytes. The 20-byte vector text is replaced
    // by its sha1 digest.
    const struct {
        NRVData key;
        std::optional<NRVData> iv;
        NRVData raw_key, raw_iv;
    } cases[] = {
        {key32, iv16, key32, iv16},
        {Bytes("0123456789"), iv16, sha256(Bytes("0123456789")), iv16},  // a 10-byte key
        {key32, std::nullopt, key32, zero},
        {key32, NRVData{}, key32, zero},
        {key32, Bytes("a longer vector text"), key32, sha1(Bytes("a longer vector text"))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cipher(c.key, plain, c.iv, NRVCipherEncrypt, NRVCipherPKCS7Padding), Aes256Cbc(c.raw_key, c.raw_iv, plain));
    }
    // The sha1 helper is expected to yield 16 bytes, the length a CBC vector must have.
    EXPECT_EQ(sha1(Bytes("abc")).size(), 16u);
    EXPECT_EQ(sha256(Bytes("abc"))[0], 0xBA);
}

TEST(AesHelpers, VectorRoundTripAndPaddingOptions) {
    const NRVData key = Bytes("a key of any length");
    const NRVData iv = Bytes("0011223344556677");
    const NRVData plain = Bytes("the data to keep");
    // The 16-byte text is a whole block, so PKCS#7 appends a full block of padding: 16 + 16 = 32.
    const NRVData sealed = NSDataAES::encryptWithInitial(plain, key, iv);
    EXPECT_EQ(sealed.size(), 32u);
    EXPECT_EQ(NSDataAES::decryptWithInitial(sealed, key, iv), plain);
    // Without the vector, decrypt chains from a different one, so at least the first block comes
    // out wrong.
    EXPECT_NE(NSDataAES::decrypt(sealed, key), plain);  // another vector
    // With no padding, a block-aligned 16-byte input gives exactly 16 bytes.
    EXPECT_EQ(NSDataAES::encryptWithPadding(plain, key, NRVCipherNoPadding).size(), 16u);
    EXPECT_EQ(NSDataAESKey::decryptValue(key, NSDataAESValue::encryptWithKey(plain, key)), plain);
    EXPECT_EQ(NSDataAES::decryptWithString(NSDataAES::encryptWithString(plain, "text key"), "text key"), plain);

    NRVData in_place = plain;
    // encryptInPlace overwrites its argument with the cipher text and returns the key it was
    // given.
    EXPECT_EQ(NSMutableDataAES::encryptInPlace(in_place, key), key);
    EXPECT_EQ(in_place, NSDataAES::encrypt(plain, key));
    NSMutableDataAES::decryptInPlace(in_place, key);
    EXPECT_EQ(in_place, plain);

    // After the call the 4-byte buffer holds the whole cipher text, and the return value is the
    // same bytes.
    NRVData output(4, 0xEE);  // a short output buffer is lengthened
    EXPECT_EQ(cipher(key, plain, std::nullopt, NRVCipherEncrypt, NRVCipherPKCS7Padding, &output), NSDataAES::encrypt(plain, key));
    EXPECT_EQ(output, NSDataAES::encrypt(plain, key));
}

TEST(AesHelpers, FailuresRaiseTheirNameAndReason) {
    const NRVData key = Bytes("key");
    const NRVData sealed = NSDataAES::encrypt(Bytes("some secret text"), key);
    // The strings are compared whole, including the trailing space after the alignment reason and
    // the dot in the decryption name. A 15-byte input is not a multiple of 16. Operation 5 and
    // padding 2 are not accepted values.
    const struct {
        std::function<void()> call;
        const char* raised;
    } cases[] = {
        {[&] { NSDataAES::encryptWithPadding(NRVData(15, 1), key, NRVCipherNoPadding); },
         "InputAlignmentException / Input size was not aligned properly. "},
        {[&] { NSDataAES::decrypt(NRVData(15, 1), key); }, "InputAlignmentException / Input size was not aligned properly. "},
        {[&] { NSDataAES::decrypt(sealed, Bytes("other key")); },
         "DecryptionException. / Input data did not decode or decrypt properly."},
        {[&] { cipher(key, sealed, std::nullopt, 5, NRVCipherPKCS7Padding); }, "IllegalParameterValueException / Illegal parameter value."},
        {[&] { cipher(key, sealed, std::nullopt, NRVCipherEncrypt, 2); }, "IllegalParameterValueException / Illegal parameter value."},
    };
    for (const auto& c : cases) EXPECT_EQ(RaisedName(c.call), c.raised);
}

// Captures the log while the helpers run, including a failing decrypt of the 24-byte data, which
// is not block-aligned. Requires the function names to appear and no key, data or vector text.
TEST(AesHelpers, DebugLinesNameOnlyTheirFunction) {
    const std::string secret_key = "key-4711-SECRET";
    const std::string secret_data = "device 0A:1B:2C:3D:4E:5F";
    const std::string secret_iv = "vector-SECRET-99";
    std::string log;
    host::log_capture(&log);
    NSDataAES::encryptWithString(Bytes(secret_data), secret_key);
    NSDataAES::encryptWithInitial(Bytes(secret_data), Bytes(secret_key), Bytes(secret_iv));
    RaisedName([&] { NSDataAES::decrypt(Bytes(secret_data), Bytes(secret_key)); });
    host::log_capture(nullptr);
    EXPECT_NE(log.find("encryptWithString:"), std::string::npos);
    EXPECT_NE(log.find("encrypt:withInitial:andPadding:"), std::string::npos);
    EXPECT_NE(log.find("cipher"), std::string::npos);
    // "SECRET" and "0A:1B" also catch partial leaks, such as a fragment of the key or of the data.
    for (const std::string& s : {secret_key, secret_data, secret_iv, std::string("SECRET"), std::string("0A:1B")})
        EXPECT_EQ(log.find(s), std::string::npos) << s;
}

}  // namespace
