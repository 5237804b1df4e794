/*
 * Computes a message digest through OpenSSL's one-shot EVP_Digest and spells each byte as two
 * lower-case hex digits, so MD5 gives 32 characters and SHA-1 gives 40.
 */
#include "host/host_digest.h"

#include <openssl/evp.h>

namespace host {
namespace {

std::string digest_hex(const std::string& text, const EVP_MD* md) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, md, nullptr) != 1) return "";
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high nibble comes first, e.g. byte 0x3a becomes "3a".
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0x0F];
    }
    return out;
}

}  // namespace

std::string md5_hex(const std::string& text) { return digest_hex(text, EVP_md5()); }
std::string sha1_hex(const std::string& text) { return digest_hex(text, EVP_sha1()); }

}  // namespace host
