// The common module's older cipher family: AES-256-CBC keyed through SHA-256, with an optional
// initialisation vector and the padding chosen by the caller. Failures of the cipher raise an
// NRVException naming what went wrong. Nothing in the game calls these; they belong to the
// module as games receive it.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>

#include "account/NRVEncryption.h"

// A refusal or a cipher failure: a name and a reason.
class NRVException : public std::runtime_error {
public:
    NRVException(std::string name, std::string reason)
        : std::runtime_error(name + ": " + reason), name_(std::move(name)), reason_(std::move(reason)) {}
    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }

private:
    std::string name_;
    std::string reason_;
};

enum : int { NRVCipherEncrypt = 0, NRVCipherDecrypt = 1 };
// Cipher options: 1 PKCS#7 padding, 0 none.
enum : int { NRVCipherNoPadding = 0, NRVCipherPKCS7Padding = 1 };

// The first 16 bytes of the SHA-1 digest.
NRVData sha1(const NRVData& data);
// The 32-byte SHA-256 digest.
NRVData sha256(const NRVData& data);
// AES-256-CBC over input. A key of other than 32 bytes is replaced by its SHA-256; a vector of
// other than 16 bytes by the first 16 bytes of its SHA-1 (none, or an empty one: zeros). The
// result is written into *output when given. Raises NRVException for the known failures.
NRVData cipher(const NRVData& key, const NRVData& input, const std::optional<NRVData>& iv, int operation, int options,
               NRVData* output = nullptr);

// The category on data: the receiver is the data.
struct NSDataAES {
    static NRVData encrypt(const NRVData& data, const NRVData& key);
    static NRVData encryptWithString(const NRVData& data, const std::string& key);
    static NRVData encryptWithInitial(const NRVData& data, const NRVData& key, const std::optional<NRVData>& iv);
    static NRVData encryptWithPadding(const NRVData& data, const NRVData& key, int options);
    static NRVData encryptWithInitialAndPadding(const NRVData& data, const NRVData& key, const std::optional<NRVData>& iv,
                                                int options);
    static NRVData decrypt(const NRVData& data, const NRVData& key);
    static NRVData decryptWithString(const NRVData& data, const std::string& key);
    static NRVData decryptWithInitial(const NRVData& data, const NRVData& key, const std::optional<NRVData>& iv);
    static NRVData decryptWithPadding(const NRVData& data, const NRVData& key, int options);
    static NRVData decryptWithInitialAndPadding(const NRVData& data, const NRVData& key, const std::optional<NRVData>& iv,
                                                int options);
};

// The category on a key: the receiver is the key, the argument the data.
struct NSDataAESKey {
    static NRVData encryptValue(const NRVData& key, const NRVData& data);
    static NRVData encryptValueUsingPadding(const NRVData& key, const NRVData& data, int options);
    static NRVData decryptValue(const NRVData& key, const NRVData& data);
    static NRVData decryptValueUsingPadding(const NRVData& key, const NRVData& data, int options);
};

// The category on a value: the receiver is the data.
struct NSDataAESValue {
    static NRVData encryptWithKey(const NRVData& data, const NRVData& key);
    static NRVData encryptWithKeyUsingPadding(const NRVData& data, const NRVData& key, int options);
    static NRVData decryptWithKey(const NRVData& data, const NRVData& key);
    static NRVData decryptWithKeyUsingPadding(const NRVData& data, const NRVData& key, int options);
};

// The category on mutable data: the data is replaced by its cipher result; returns the key.
struct NSMutableDataAES {
    static const NRVData& encryptInPlace(NRVData& data, const NRVData& key);
    static const NRVData& encryptInPlaceWithPadding(NRVData& data, const NRVData& key, int options);
    static const NRVData& decryptInPlace(NRVData& data, const NRVData& key);
    static const NRVData& decryptInPlaceWithPadding(NRVData& data, const NRVData& key, int options);
};
