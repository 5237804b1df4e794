// The common module's cipher kit: AES in CBC mode with an all-zero vector and PKCS#7 padding,
// keyed by a text key cut or zero-padded to the key size, and a Base64 encoder and decoder of its
// own. It comes as a data wrapper (`NRVAesCipher`), three facades and free functions over bytes
// and texts; all of them behave alike and hold no shared state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using NRVData = std::vector<uint8_t>;

// The key bytes of a text key for a key size of 16 or 32: the first size characters, their UTF-8
// bytes copied into a zero-filled buffer of that size. A character that would not fit whole is
// left out, so a key never runs past the buffer.
NRVData NRVPrepareKey(const std::string& key, size_t key_size);
// Whether bytes form valid UTF-8.
bool NRVIsUTF8(const uint8_t* bytes, size_t length);

// ---- Base64 over bytes and texts ----
// Base64 text without line breaks.
std::string base64Encoding(const NRVData& data);
// Base64 text with a line feed after the group that reaches line_length characters (0: none).
std::string base64EncodingWithLineLength(const NRVData& data, size_t line_length);
// Decodes Base64 text: characters outside the alphabet are skipped, the first "=" ends the text
// and values left over without one add nothing. Text that is not ASCII gives empty data.
NRVData dataWithBase64EncodedString(const std::string& text);

// ---- AES over bytes (nothing on failure) ----
std::optional<NRVData> NRVAES128EncryptWithKey(const NRVData& data, const std::string& key);
std::optional<NRVData> NRVAES128DecryptWithKey(const NRVData& data, const std::string& key);
std::optional<NRVData> NRVAES256EncryptWithKey(const NRVData& data, const std::string& key);
std::optional<NRVData> NRVAES256DecryptWithKey(const NRVData& data, const std::string& key);

// ---- AES over texts ----
// The Base64 text (no line breaks) of the cipher bytes of the text's UTF-8 bytes; nothing when
// the cipher fails.
std::optional<std::string> NRVAES128EncryptWithKey(const std::string& text, const std::string& key);
std::optional<std::string> NRVAES256EncryptWithKey(const std::string& text, const std::string& key);
// The text is Base64 of cipher bytes: the deciphered bytes as UTF-8 text, or nothing.
std::optional<std::string> NRVAES128DecryptWithKey(const std::string& text, const std::string& key);
std::optional<std::string> NRVAES256DecryptWithKey(const std::string& text, const std::string& key);

// A data object wrapping other bytes.
class NRVAesCipher {
public:
    NRVAesCipher() = default;
    // initWithData:
    explicit NRVAesCipher(NRVData data) : embeddedData_(std::move(data)) {}
    // dataWithBase64EncodedString: / initWithBase64EncodedString:
    static NRVAesCipher dataWithBase64EncodedString(const std::string& text);

    const NRVData& embeddedData() const { return embeddedData_; }
    size_t length() const { return embeddedData_.size(); }
    const uint8_t* bytes() const { return embeddedData_.data(); }

    std::optional<NRVData> AES128EncryptWithKey(const std::string& key) const;
    std::optional<NRVData> AES128DecryptWithKey(const std::string& key) const;
    std::optional<NRVData> AES256EncryptWithKey(const std::string& key) const;
    std::optional<NRVData> AES256DecryptWithKey(const std::string& key) const;

    std::string base64Encode() const;
    std::string base64EncodeWithLineLength(size_t line_length) const;

    // Whether the bytes start (end) with the given ones; false for null, a zero length or
    // fewer bytes than that.
    bool hasPrefixBytes(const void* prefix, size_t length) const;
    bool hasSuffixBytes(const void* suffix, size_t length) const;

private:
    NRVData embeddedData_;
};

// What the facades take: bytes, a text, or neither.
using NRVObject = std::variant<std::monostate, NRVData, std::string>;

// "encryptedData" and "encryptedBase64String"; both missing when the cipher failed.
struct NRVEncryptionResult {
    std::optional<NRVData> encryptedData;
    std::optional<std::string> encryptedBase64String;
};
// "deccryptedData" and "decryptedString"; both missing when the cipher failed, the text missing
// when the bytes are not UTF-8.
struct NRVDecryptionResult {
    std::optional<NRVData> deccryptedData;
    std::optional<std::string> decryptedString;
};

// Type 1 selects AES-128, every other type AES-256.
class NRVEncryptor {
public:
    static NRVEncryptor encryptor() { return {}; }
    // Bytes, or a text taken as its UTF-8 bytes; nothing for neither.
    std::optional<NRVEncryptionResult> encryptionObject(const NRVObject& object, int type, const std::string& key) const;
};

class NRVDecryptor {
public:
    static NRVDecryptor decryptor() { return {}; }
    // Cipher bytes, or a text holding their Base64; nothing for neither.
    std::optional<NRVDecryptionResult> decryptionObject(const NRVObject& object, int type, const std::string& key) const;
};

class NRVBase64 {
public:
    static std::string encodeBase64EncodingWithData(const NRVData& data);
    // Takes Base64 text despite its name.
    static NRVData decodeBase64EncodingWithData(const std::string& text);
};
