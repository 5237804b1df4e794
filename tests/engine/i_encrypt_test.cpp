/*
 * Tests the byte scrambler behind the settings files. In mode 0, ENCRYPT_Process2 combines n bytes
 * with a keystream and writes a 3-byte trailer after them; any other mode reverses it and returns
 * 1 only when the trailer matches. Each keystream byte is a key table entry plus a pass phrase
 * character, both indexed from a start position drawn from the engine random generator. The
 * default phrase and the key table come from host settings, so the fixture resets settings and the
 * seed around every test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i_encrypt.h"
#include "engine/i_math.h"
#include "host/host_settings.h"

namespace {

using Bytes = std::vector<uint8_t>;

class Scrambler : public ::testing::Test {
protected:
    // Settings are reset on both sides so one test's phrase or key table cannot reach the next.
    void SetUp() override {
        host::settings_reset();
        MATH_SetRandom(1);
    }
    void TearDown() override {
        host::settings_reset();
        MATH_SetRandom(1);
    }
    // Scrambles a copy into a buffer 3 bytes longer for the trailer and fails the test unless
    // scrambling returns 1.
    static Bytes Scrambled(const std::string& plain, const char* phrase) {
        Bytes b(plain.begin(), plain.end());
        b.resize(plain.size() + 3);
        EXPECT_EQ(ENCRYPT_Process2(b.data(), static_cast<uint32_t>(plain.size()), 0, phrase), 1);
        return b;
    }
};

// Over 600 seeds the scrambled bytes differ from the text and the right phrase restores it; the
// start byte b[n + 1] is recorded to show its spread over 0 to 255.
TEST_F(Scrambler, RoundTripsFromEveryStartAndChecksThePassPhrase) {
    const std::string plain = "progress bytes \x01\x02\xff of a settings file";
    std::vector<bool> starts(256);
    int wrong_accepted = 0;
    for (uint64_t seed = 1; seed <= 600; ++seed) {
        MATH_SetRandom(seed);
        Bytes b = Scrambled(plain, "01045671234");
        const uint32_t n = static_cast<uint32_t>(plain.size());
        starts[b[n + 1]] = true;
        EXPECT_NE(std::string(b.begin(), b.begin() + n), plain);
        Bytes other = b;
        // A copy is used so the wrong phrase leaves b intact for the check below.
        wrong_accepted += ENCRYPT_Process2(other.data(), n, 1, "98765432100");
        EXPECT_EQ(ENCRYPT_Process2(b.data(), n, 7, "01045671234"), 1);  // any mode but 0 unscrambles
        EXPECT_EQ(std::string(b.begin(), b.begin() + n), plain);
    }
    int seen = 0;
    for (bool s : starts) seen += s;
    EXPECT_GT(seen, 200);           // the start position is drawn over the whole range
    EXPECT_LT(wrong_accepted, 10);  // a wrong pass phrase passes only when both sums match by chance

    // A changed byte or trailer is noticed.
    Bytes b = Scrambled(plain, "736");
    // One flipped bit in a data byte makes mode 1 return 0.
    b[3] ^= 0x10;
    EXPECT_EQ(ENCRYPT_Process2(b.data(), static_cast<uint32_t>(plain.size()), 1, "736"), 0);
}

// With zero text each scrambled byte is the keystream itself: table entry (s + i) mod 256 plus
// phrase character (s + i) mod 5, cut to 8 bits. The table index wraps past 255 once, while the
// phrase index repeats every 5. Trailer byte 0 is the low 8 bits of the scrambled sum.
TEST_F(Scrambler, KeystreamWrapsTheTableAndThePhraseIndependently) {
    const std::string phrase = "12345";
    const Bytes b = Scrambled(std::string(300, '\0'), phrase.c_str());
    const uint32_t s = b[301];
    uint32_t scrambled_sum = 0;
    for (uint32_t i = 0; i < 300; ++i) {
        const uint8_t key = static_cast<uint8_t>(ENCRYPT_GetKey(static_cast<int32_t>((s + i) % 256)) + phrase[(s + i) % 5]);
        ASSERT_EQ(b[i], key) << i;
        scrambled_sum += key;
    }
    EXPECT_EQ(b[300], static_cast<uint8_t>(scrambled_sum));
    EXPECT_EQ(b[302], 0);
    // GetKey wraps its index both ways: 256 reads entry 0 and -1 reads entry 255.
    EXPECT_EQ(ENCRYPT_GetKey(256), ENCRYPT_GetKey(0));
    EXPECT_EQ(ENCRYPT_GetKey(-1), ENCRYPT_GetKey(255));
}

// Without data only the trailer is written, and mode 1 still accepts it; the random start byte
// b[1] is not checked.
TEST_F(Scrambler, EmptyDataWritesOnlyTheTrailer) {
    uint8_t b[3] = {9, 9, 9};
    EXPECT_EQ(ENCRYPT_Process2(b, 0, 0, "593084"), 1);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(ENCRYPT_Process2(b, 0, 1, "593084"), 1);
}

// A null or empty phrase falls back to the default phrase setting, which with default settings
// reads back under "736".
TEST_F(Scrambler, NullOrEmptyPhraseIsTheDefaultSetting) {
    for (const char* none : {static_cast<const char*>(nullptr), ""}) {
        Bytes b = Scrambled("abcdef", none);
        EXPECT_EQ(ENCRYPT_Process2(b.data(), 6, 1, "736"), 1);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "abcdef");
    }
    // The default phrase and the key table come from the settings: files made with other values
    // do not read back with the defaults.
    ASSERT_TRUE(host::settings_set(host::kSettingScramblerPhrase, "999"));
    Bytes b = Scrambled("abcdef", nullptr);
    EXPECT_EQ(ENCRYPT_Process2(Bytes(b).data(), 6, 1, "999"), 1);
    // A key table setting of 512 '0' characters makes entry 17 read 0.
    ASSERT_TRUE(host::settings_set(host::kSettingScramblerKeyTable, std::string(512, '0')));
    EXPECT_EQ(ENCRYPT_GetKey(17), 0);
    int accepted = 0;
    // Each round scrambles with the default table and unscrambles with the zeroed one, so only a
    // few chance matches may pass.
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        host::settings_reset();
        MATH_SetRandom(seed);
        Bytes c = Scrambled("abcdef", "p");
        host::settings_set(host::kSettingScramblerKeyTable, std::string(512, '0'));
        accepted += ENCRYPT_Process2(c.data(), 6, 1, "p");
    }
    EXPECT_LT(accepted, 5);
}

}  // namespace
