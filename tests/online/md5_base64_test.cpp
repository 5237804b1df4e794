// The cloud save's digest and Base64 helpers.
#include "online/md5_base64.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_digest.h"

namespace {

// Formats the 16 digest bytes as 32 lowercase hex characters, two per byte; the 3-byte pair buffer
// holds the two digits plus the terminator snprintf always writes.
std::string Hex(const uint8_t* digest) {
    std::string out;
    char pair[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        out += pair;
    }
    return out;
}

std::string Md5(const std::string& text) {
    // Hex-formats the digest as soon as md5 returns its pointer, because the next md5 call
    // overwrites the bytes behind that pointer (a test below checks this).
    return Hex(md5(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())));
}

std::string Encode(const std::string& bytes) {
    // Sizes the buffer at exactly 4 characters per started 3-byte group plus one terminator. For
    // example, 4 bytes give 4 * ((4 + 2) / 3) + 1 = 9. The '#' fill makes a byte the encoder never
    // wrote visible.
    std::vector<char> out(4 * ((bytes.size() + 2) / 3) + 1, '#');
    const int32_t n = Base64encode(out.data(), reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    // The returned count must include the terminator, and the terminator must fall on the very
    // last byte, so the encoder fills the exact size with nothing short or past it.
    EXPECT_EQ(n, static_cast<int32_t>(out.size()));
    EXPECT_EQ(out.back(), '\0');
    return out.data();
}

// Decodes into a buffer exactly as long as the text allows (the text's length, at least 1).
std::string Decode(const std::string& text, int32_t* count = nullptr) {
    // Decoded output is never longer than its text, so a buffer of the text's length leaves room
    // for the zero checked below. For example, "Zm9v" gets 4 bytes: 3 decoded and the zero. An
    // empty text still needs that one byte.
    std::vector<uint8_t> out(text.empty() ? 1 : text.size());
    const int32_t n = Base64decode(out.data(), text.c_str());
    if (count != nullptr) *count = n;
    // The decoder must write a zero right after the n bytes it reports.
    EXPECT_EQ(out[static_cast<size_t>(n)], 0);
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n));
}

TEST(CloudSaveDigest, PublishedVectorsAndTheOneAndTwoBlockBoundary) {
    EXPECT_EQ(Md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5("a"), "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(Md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(Md5("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
    // 55 bytes fit with the bit count in one block, 56 need two; 64 and 120 fill whole blocks.
    for (size_t n : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        std::string text(n, '\0');
        // Fills the text with a varying byte pattern so each length is hashed over more than a run
        // of one value. The host's md5_hex serves as the reference for lengths that have no fixed
        // vector.
        for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>(i * 7 + 3);
        EXPECT_EQ(Md5(text), host::md5_hex(text)) << n;
    }
}

TEST(CloudSaveDigest, EveryCallOverwritesTheSameArea) {
    // md5 hands back a pointer into storage it reuses. The second call returns the same address,
    // so the first result's bytes change under it.
    const uint8_t* first = md5(reinterpret_cast<const uint8_t*>("a"), 1);
    const std::string a = Hex(first);
    const uint8_t* second = md5(reinterpret_cast<const uint8_t*>("b"), 1);
    EXPECT_EQ(first, second);
    EXPECT_NE(Hex(first), a);
    EXPECT_EQ(Hex(second), "92eb5ffee6ae2fec3ad71c777531578f");
}

TEST(CloudSaveBase64, EncodingPadsTheLastGroup) {
    // Each row pairs the raw bytes with their encoding. Lengths 1 and 2 past a whole 3-byte group
    // end in two and one '=' pads, and the last row checks bytes at the top of the range and a
    // zero byte.
    const struct {
        std::string bytes, text;
    } rows[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xFF\xFE\x00", 3), "//4A"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Encode(row.bytes), row.text) << row.text;
        EXPECT_EQ(Decode(row.text), row.bytes) << row.text;
    }
}

TEST(CloudSaveBase64, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet) {
    // Each row pairs a text with what decodes before the first character outside the alphabet. A
    // trailing group too short for a whole byte gives nothing.
    const struct {
        const char* text;
        std::string bytes;
    } rows[] = {
        {"Zg==", "f"},              // two characters and the pads: one byte
        {"Zm9v\nYmFy", "foo"},      // a line break ends the data
        {"Zm9v YmFy", "foo"},
        {"Z", ""},                  // a single leftover character gives nothing
        {"Zm9vY", "foo"},
        {"Zm9vYmFy=Zm9v", "foobar"},
        {"", ""},
        {"*Zm9v", ""},
    };
    for (const auto& row : rows) {
        // Starts at -1 so a count the decoder never reports cannot pass as a match for an empty
        // result.
        int32_t n = -1;
        EXPECT_EQ(Decode(row.text, &n), row.bytes) << row.text;
        EXPECT_EQ(n, static_cast<int32_t>(row.bytes.size())) << row.text;
    }
}

}  // namespace
