// Message digests as lower-case hexadecimal text.
#pragma once
#include <string>

namespace host {

// The MD5 of text in 32 hex digits; empty if the digest cannot be made.
std::string md5_hex(const std::string& text);
// The SHA-1 of text in 40 hex digits; empty if the digest cannot be made.
std::string sha1_hex(const std::string& text);

}  // namespace host
