/*
 * Implements the cipher kit with OpenSSL's EVP interface and a hand-written Base64 codec. Every
 * AES entry point, whether a free function, an NRVAesCipher method or a facade, goes through the
 * private aes helper, which builds key bytes with NRVPrepareKey and runs one CBC pass with a zero
 * vector. The text variants wrap that helper: encryption Base64-encodes the cipher bytes, and
 * decryption Base64-decodes first and returns a string only when the plain bytes pass NRVIsUTF8.
 * No call keeps state for another.
 */
#include "account/NRVEncryption.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>

namespace {

// The standard Base64 alphabet: the encoder indexes it with each 6-bit value from 0 to 63.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The byte length of the UTF-8 sequence a lead byte starts (1 for a stray byte).
size_t sequence_length(uint8_t lead) {
    // Bytes 0xC0, 0xC1, 0xF5 and above, and continuation bytes 0x80-0xBF, are never lead bytes, so
    // they fall through to 1; NRVIsUTF8 rejects them, and NRVPrepareKey copies them as single
    // bytes.
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    return 1;
}

// One AES-CBC pass (zero vector, PKCS#7) over the whole input; nothing on any failure.
std::optional<NRVData> aes(const NRVData& in, const std::string& key, size_t key_size, bool encrypt) {
    // The key buffer always has exactly key_size bytes, so OpenSSL reads a full 16- or 32-byte key
    // even from a short or empty text key.
    const NRVData key_bytes = NRVPrepareKey(key, key_size);
    // Only 16 selects AES-128; every other size, which callers here always give as 32, selects
    // AES-256.
    const EVP_CIPHER* cipher = key_size == 16 ? EVP_aes_128_cbc() : EVP_aes_256_cbc();
    const uint8_t iv[16] = {};
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // The length goes to OpenSSL as an int and the output may grow by one block, so lengths near
    // INT32_MAX are refused before the cast.
    if (!ctx || in.size() > static_cast<size_t>(INT32_MAX) - 32) return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key_bytes.data(), iv, encrypt ? 1 : 0) != 1) return std::nullopt;
    // OpenSSL needs room for the input length plus one block in either direction; for example,
    // encrypting 10 bytes gives 16, and encrypting 16 bytes gives 32 because PKCS#7 adds a full
    // padding block.
    NRVData out(in.size() + 16);
    int produced = 0, last = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &produced, in.data(), static_cast<int>(in.size())) != 1)
        return std::nullopt;
    // When encrypting, this step writes the padded last block; when decrypting, it checks and
    // strips the padding. A wrong key or a partial last block fails here, and the whole call then
    // gives nothing.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + produced, &last) != 1) return std::nullopt;
    // Trims the buffer to the bytes actually written.
    out.resize(static_cast<size_t>(produced) + static_cast<size_t>(last));
    return out;
}

// Copies the string's bytes unchanged, with no encoding conversion.
NRVData bytes_of(const std::string& text) { return NRVData(text.begin(), text.end()); }

// Deciphered bytes become text only when they are valid UTF-8, so a text call can give nothing
// even though the cipher succeeded.
std::optional<std::string> text_of(const NRVData& data) {
    if (!NRVIsUTF8(data.data(), data.size())) return std::nullopt;
    return std::string(data.begin(), data.end());
}

}  // namespace

// Copies whole UTF-8 sequences, in order, into a zero-filled buffer. With key_size 16 and the key
// "abc", three bytes are copied and bytes 3-15 stay zero. With 15 ASCII characters followed by a
// two-byte character, at is 15 and 15 + 2 > 16, so the loop stops and byte 15 stays zero.
NRVData NRVPrepareKey(const std::string& key, size_t key_size) {
    NRVData out(key_size, 0);
    size_t at = 0, characters = 0;
    while (at < key.size() && characters < key_size) {
        // The min stops a sequence that is cut off at the end of the key from reading past it.
        const size_t n = std::min(sequence_length(static_cast<uint8_t>(key[at])), key.size() - at);
        if (at + n > key_size) break;  // the character would not fit whole
        std::memcpy(out.data() + at, key.data() + at, n);
        at += n;
        ++characters;
    }
    return out;
}

bool NRVIsUTF8(const uint8_t* b, size_t length) {
    size_t i = 0;
    while (i < length) {
        const uint8_t c = b[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        const size_t n = sequence_length(c);
        if (n == 1 || i + n > length) return false;
        // Each byte after the lead must have the form 10xxxxxx.
        for (size_t k = 1; k < n; ++k)
            if ((b[i + k] & 0xC0) != 0x80) return false;
        if (c == 0xE0 && b[i + 1] < 0xA0) return false;  // overlong
        if (c == 0xED && b[i + 1] >= 0xA0) return false; // surrogate
        if (c == 0xF0 && b[i + 1] < 0x90) return false;  // overlong
        if (c == 0xF4 && b[i + 1] >= 0x90) return false; // past U+10FFFF
        i += n;
    }
    return true;
}

// Packs each group of up to three bytes into a 24-bit value and writes four 6-bit characters, with
// '=' for the places a short last group lacks. For example, the bytes 'M','a' give v = 0x4D6100
// and the text "TWE=".
std::string base64EncodingWithLineLength(const NRVData& data, size_t line_length) {
    std::string out;
    size_t on_line = 0;
    for (size_t i = 0; i < data.size(); i += 3) {
        const size_t n = std::min<size_t>(3, data.size() - i);
        const uint32_t v = (uint32_t{data[i]} << 16) | (n > 1 ? uint32_t{data[i + 1]} << 8 : 0) | (n > 2 ? data[i + 2] : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[v & 63] : '=';
        on_line += 4;
        // A line feed goes in only after a whole 4-character group, so a line_length that is not a
        // multiple of 4 rounds up: 10 gives lines of 12. A last group that completes a line is
        // also followed by a feed, so the text can end with '\n'.
        if (line_length != 0 && on_line >= line_length) {
            out += '\n';
            on_line = 0;
        }
    }
    return out;
}

std::string base64Encoding(const NRVData& data) { return base64EncodingWithLineLength(data, 0); }

NRVData dataWithBase64EncodedString(const std::string& text) {
    NRVData out;
    for (char c : text)
        if (static_cast<uint8_t>(c) >= 0x80) return out;
    // Only a capacity hint: every four characters give three bytes.
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t group = 0;
    int values = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') {
            // The end: two values make one byte, three make two; a lone value makes none.
            if (values == 2) out.push_back(static_cast<uint8_t>(group >> 4));
            // Three values give 18 bits in group: the upper 16 are two bytes, and the low 2 are
            // dropped. For "TWE=", group is 79236, so group >> 10 gives 77 ('M') and the low byte
            // of group >> 2 gives 0x61 ('a').
            if (values == 3) {
                out.push_back(static_cast<uint8_t>(group >> 10));
                out.push_back(static_cast<uint8_t>(group >> 2));
            }
            return out;
        } else continue;
        // Collects 6-bit values; after four of them, group holds 24 bits that split into three
        // bytes.
        group = (group << 6) | static_cast<uint32_t>(v);
        if (++values == 4) {
            out.push_back(static_cast<uint8_t>(group >> 16));
            out.push_back(static_cast<uint8_t>(group >> 8));
            out.push_back(static_cast<uint8_t>(group));
            group = 0;
            values = 0;
        }
    }
    // Text without '=' ends here, and the values of an unfinished group are dropped.
    return out;
}

std::optional<NRVData> NRVAES128EncryptWithKey(const NRVData& data, const std::string& key) { return aes(data, key, 16, true); }
std::optional<NRVData> NRVAES128DecryptWithKey(const NRVData& data, const std::string& key) { return aes(data, key, 16, false); }
std::optional<NRVData> NRVAES256EncryptWithKey(const NRVData& data, const std::string& key) { return aes(data, key, 32, true); }
std::optional<NRVData> NRVAES256DecryptWithKey(const NRVData& data, const std::string& key) { return aes(data, key, 32, false); }

std::optional<std::string> NRVAES128EncryptWithKey(const std::string& text, const std::string& key) {
    auto out = aes(bytes_of(text), key, 16, true);
    if (!out) return std::nullopt;
    return base64Encoding(*out);
}
std::optional<std::string> NRVAES256EncryptWithKey(const std::string& text, const std::string& key) {
    auto out = aes(bytes_of(text), key, 32, true);
    if (!out) return std::nullopt;
    return base64Encoding(*out);
}
// Data that is not a whole number of 16-byte blocks, including the empty data that undecodable
// text gives, fails in the final cipher step, so the call gives nothing.
std::optional<std::string> NRVAES128DecryptWithKey(const std::string& text, const std::string& key) {
    auto out = aes(dataWithBase64EncodedString(text), key, 16, false);
    if (!out) return std::nullopt;
    return text_of(*out);
}
std::optional<std::string> NRVAES256DecryptWithKey(const std::string& text, const std::string& key) {
    auto out = aes(dataWithBase64EncodedString(text), key, 32, false);
    if (!out) return std::nullopt;
    return text_of(*out);
}

// The global qualifier makes the static member call the free decoder instead of itself.
NRVAesCipher NRVAesCipher::dataWithBase64EncodedString(const std::string& text) {
    return NRVAesCipher(::dataWithBase64EncodedString(text));
}
std::optional<NRVData> NRVAesCipher::AES128EncryptWithKey(const std::string& key) const { return aes(embeddedData_, key, 16, true); }
std::optional<NRVData> NRVAesCipher::AES128DecryptWithKey(const std::string& key) const { return aes(embeddedData_, key, 16, false); }
std::optional<NRVData> NRVAesCipher::AES256EncryptWithKey(const std::string& key) const { return aes(embeddedData_, key, 32, true); }
std::optional<NRVData> NRVAesCipher::AES256DecryptWithKey(const std::string& key) const { return aes(embeddedData_, key, 32, false); }
std::string NRVAesCipher::base64Encode() const { return base64Encoding(embeddedData_); }
std::string NRVAesCipher::base64EncodeWithLineLength(size_t line_length) const {
    return base64EncodingWithLineLength(embeddedData_, line_length);
}

// A zero length gives false, not the match an empty prefix would trivially be.
bool NRVAesCipher::hasPrefixBytes(const void* prefix, size_t length) const {
    if (prefix == nullptr || length == 0 || embeddedData_.size() < length) return false;
    return std::memcmp(embeddedData_.data(), prefix, length) == 0;
}
bool NRVAesCipher::hasSuffixBytes(const void* suffix, size_t length) const {
    if (suffix == nullptr || length == 0 || embeddedData_.size() < length) return false;
    return std::memcmp(embeddedData_.data() + embeddedData_.size() - length, suffix, length) == 0;
}

// Three outcomes: nothing when the object holds neither bytes nor text, an empty result when the
// cipher fails, and both fields when it succeeds.
std::optional<NRVEncryptionResult> NRVEncryptor::encryptionObject(const NRVObject& object, int type,
                                                                  const std::string& key) const {
    NRVData plain;
    if (const auto* d = std::get_if<NRVData>(&object)) plain = *d;
    else if (const auto* s = std::get_if<std::string>(&object)) plain = bytes_of(*s);
    else return std::nullopt;
    NRVEncryptionResult result;
    // Type 1 gives a 16-byte key; any other value gives 32.
    auto out = aes(plain, key, type == 1 ? 16 : 32, true);
    if (!out) return result;
    result.encryptedBase64String = base64Encoding(*out);
    result.encryptedData = std::move(out);
    return result;
}

std::optional<NRVDecryptionResult> NRVDecryptor::decryptionObject(const NRVObject& object, int type,
                                                                  const std::string& key) const {
    NRVData cipher;
    if (const auto* d = std::get_if<NRVData>(&object)) cipher = *d;
    else if (const auto* s = std::get_if<std::string>(&object)) cipher = dataWithBase64EncodedString(*s);
    else return std::nullopt;
    NRVDecryptionResult result;
    auto out = aes(cipher, key, type == 1 ? 16 : 32, false);
    if (!out) return result;
    // The string may be missing while deccryptedData is set, when the plain bytes are not UTF-8.
    result.decryptedString = text_of(*out);
    result.deccryptedData = std::move(out);
    return result;
}

// Thin wrappers over the free Base64 functions, with the same behaviour.
std::string NRVBase64::encodeBase64EncodingWithData(const NRVData& data) { return base64Encoding(data); }
NRVData NRVBase64::decodeBase64EncodingWithData(const std::string& text) { return dataWithBase64EncodedString(text); }
