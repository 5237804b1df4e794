// Digests as hex text, against the published test vectors.
#include "host/host_digest.h"

#include <gtest/gtest.h>

namespace {

TEST(Digest, PublishedVectors) {
    EXPECT_EQ(host::md5_hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(host::md5_hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(host::sha1_hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_NE(host::md5_hex(std::string("a\0b", 3)), host::md5_hex("a"));  // embedded NULs count
}

}  // namespace
