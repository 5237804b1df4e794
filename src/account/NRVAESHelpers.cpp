/*
 * Runs AES-256-CBC through OpenSSL's EVP interface for a set of static wrappers that differ only
 * in argument order, key type and defaults. Every wrapper funnels into cipher. cipher brings the
 * key to 32 bytes and the vector to 16, then checks the operation, the option and the alignment.
 * It runs one update step and one final step into a buffer sized for one extra block. Status codes
 * passed to raise become an NRVException with a fixed name and reason, while digest failures throw
 * with the caller's name. The in-place wrappers overwrite their data argument with the result and
 * return the key reference.
 */
#include "account/NRVAESHelpers.h"

#include <openssl/evp.h>

#include <memory>

#include "host/host_log.h"

namespace {

// The failure statuses of the platform's cipher call.
enum : int {
    // Only raise reads these statuses, and any status it does not list by name, such as
    // kUnimplemented, falls to its default branch.
    kParamError = -4300,
    kBufferTooSmall = -4301,
    kMemoryFailure = -4302,
    kAlignmentError = -4303,
    kDecodeError = -4304,
    kUnimplemented = -4305,
};

// Debug lines carry only the function's name: never keys, vectors or data.
void trace(const char* function) {
    const std::string line = std::string("[NRVCommonModule] ") + function + "\n";
    host::log_write(line.data(), line.size());
}

// Never returns, because every branch throws, so callers can use it where a return or a value
// would otherwise be required.
[[noreturn]] void raise(int status) {
    switch (status) {
    case kParamError: throw NRVException("IllegalParameterValueException", "Illegal parameter value.");
    case kBufferTooSmall:
        throw NRVException("InsufficentBufferException", "Insufficent buffer provided for specified operation.");
    case kMemoryFailure: throw NRVException("MemoryAllocationFailure.", "Memory allocation failure.");
    case kAlignmentError: throw NRVException("InputAlignmentException", "Input size was not aligned properly. ");
    case kDecodeError: throw NRVException("DecryptionException.", "Input data did not decode or decrypt properly.");
    default: throw NRVException("FunctionNotImplementedException", "Function not implemented for the current algorithm.");
    }
}

// Hashes in one EVP_Digest call into a stack buffer large enough for any digest, then copies out
// only the n bytes written; a failed call throws with the given name and the reason Unknown.
NRVData digest(const NRVData& data, const EVP_MD* md, const char* failure) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(data.data(), data.size(), out, &n, md, nullptr) != 1) throw NRVException(failure, "Unknown");
    return NRVData(out, out + n);
}

NRVData bytes_of(const std::string& s) { return NRVData(s.begin(), s.end()); }

}  // namespace

// SHA-1 gives 20 bytes; cutting to 16 makes the result fit directly as the CBC vector that cipher
// needs.
NRVData sha1(const NRVData& data) {
    NRVData d = digest(data, EVP_sha1(), "SHA1Exception");
    d.resize(16);
    return d;
}

NRVData sha256(const NRVData& data) { return digest(data, EVP_sha256(), "SHA256Exception"); }

NRVData cipher(const NRVData& key, const NRVData& input, const std::optional<NRVData>& iv, int operation, int options,
               NRVData* output) {
    trace("cipher");
    // A 5-byte key becomes its 32-byte SHA-256, while a key of exactly 32 bytes is used as is, so
    // raw key bytes pass through untouched.
    const NRVData k = key.size() == 32 ? key : sha256(key);
    // With no vector or an empty one, the all-zero 16 bytes stay; a 16-byte vector is used as is;
    // any other length, say 8 bytes, becomes the first 16 bytes of its SHA-1.
    NRVData v(16, 0);
    if (iv && iv->size() == 16) v = *iv;
    else if (iv && !iv->empty()) v = sha1(*iv);
    // Only the two operations and the padding option are known; anything else is refused.
    if ((operation != NRVCipherEncrypt && operation != NRVCipherDecrypt) ||
        (options != NRVCipherNoPadding && options != NRVCipherPKCS7Padding))
        raise(kParamError);
    const bool padding = options == NRVCipherPKCS7Padding;
    // Without padding the plaintext must be whole 16-byte blocks; the next check requires whole
    // blocks for decryption under either option.
    if (!padding && input.size() % 16 != 0) raise(kAlignmentError);
    if (operation == NRVCipherDecrypt && input.size() % 16 != 0) raise(kAlignmentError);
    // Keeps the length within int, the length type EVP_CipherUpdate takes, with room left for the
    // extra block.
    if (input.size() > static_cast<size_t>(INT32_MAX) - 32) raise(kParamError);

    // Rounds down to whole blocks and adds one: 20 bytes give 16+16 = 32 and 32 bytes give 48,
    // enough for the padding block encryption may append.
    const size_t capacity = input.size() / 16 * 16 + 16;
    NRVData local;
    // A caller's buffer receives the result directly and is also returned by value; without one a
    // local buffer is used, and a larger existing buffer is only trimmed at the end.
    NRVData& out = output ? *output : local;
    if (out.size() < capacity) out.resize(capacity, 0);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) raise(kMemoryFailure);
    // The last argument is 1 for encrypt and 0 for decrypt, which is how EVP_CipherInit_ex chooses
    // direction.
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k.data(), v.data(), operation == NRVCipherEncrypt) != 1)
        raise(kParamError);
    // Must come after initialisation, which turns padding on; with padding off the final step
    // neither adds nor strips anything.
    EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0);
    int produced = 0, last = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &produced, input.data(), static_cast<int>(input.size())) != 1)
        raise(kParamError);
    // On decrypt, a padding check that fails, as with a wrong key or vector, ends here, so it is
    // reported as a decode error rather than a parameter error.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + produced, &last) != 1)
        raise(operation == NRVCipherDecrypt ? kDecodeError : kParamError);
    // Trims to the bytes actually written: 32 bytes of ciphertext from a 16-byte plaintext with
    // PKCS#7 padding leave 16.
    out.resize(static_cast<size_t>(produced) + static_cast<size_t>(last));
    return out;
}

// Each NSDataAES entry point reduces to encryptWithInitialAndPadding or
// decryptWithInitialAndPadding, with no vector and PKCS#7 padding as the defaults.
NRVData NSDataAES::encrypt(const NRVData& data, const NRVData& key) { return encryptWithInitial(data, key, std::nullopt); }
NRVData NSDataAES::encryptWithString(const NRVData& data, const std::string& key) {
    trace("encryptWithString:");
    // String keys are taken as their raw bytes, so any string whose length is not 32 is hashed by
    // cipher.
    return encryptWithInitial(data, bytes_of(key), std::nullopt);
}
NRVData NSDataAES::encryptWithInitial(const NRVData& data, const NRVData& key, const std::optional<NRVData>& iv) {
    trace("encrypt:withInitial:");
    return encryptWithInitialAndPadding(data, key, iv, NRVCipherPKCS7Padding);
}
NRVData NSDataAES::encryptWithPadding(const NRVData& data, const NRVData& key, int options) {
    return encryptWithInitialAndPadding(data, key, std::nullopt, options);
}
NRVData NSDataAES::encryptWithInitialAndPadding(const NRVData& data, const NRVData& key, const std::optional<NRVData>& iv,
                                                int options) {
    trace("encrypt:withInitial:andPadding:");
    return cipher(key, data, iv, NRVCipherEncrypt, options);
}
NRVData NSDataAES::decrypt(const NRVData& data, const NRVData& key) { return decryptWithInitial(data, key, std::nullopt); }
NRVData NSDataAES::decryptWithString(const NRVData& data, const std::string& key) {
    return decryptWithInitial(data, bytes_of(key), std::nullopt);
}
NRVData NSDataAES::decryptWithInitial(const NRVData& data, const NRVData& key, const std::optional<NRVData>& iv) {
    return decryptWithInitialAndPadding(data, key, iv, NRVCipherPKCS7Padding);
}
NRVData NSDataAES::decryptWithPadding(const NRVData& data, const NRVData& key, int options) {
    return decryptWithInitialAndPadding(data, key, std::nullopt, options);
}
NRVData NSDataAES::decryptWithInitialAndPadding(const NRVData& data, const NRVData& key, const std::optional<NRVData>& iv,
                                                int options) {
    return cipher(key, data, iv, NRVCipherDecrypt, options);
}

// The key-first and data-first families below only reorder arguments, and each runs with the zero
// vector.
NRVData NSDataAESKey::encryptValue(const NRVData& key, const NRVData& data) {
    return NSDataAES::encryptWithPadding(data, key, NRVCipherPKCS7Padding);
}
NRVData NSDataAESKey::encryptValueUsingPadding(const NRVData& key, const NRVData& data, int options) {
    return NSDataAES::encryptWithPadding(data, key, options);
}
NRVData NSDataAESKey::decryptValue(const NRVData& key, const NRVData& data) {
    return NSDataAES::decryptWithPadding(data, key, NRVCipherPKCS7Padding);
}
NRVData NSDataAESKey::decryptValueUsingPadding(const NRVData& key, const NRVData& data, int options) {
    return NSDataAES::decryptWithPadding(data, key, options);
}

NRVData NSDataAESValue::encryptWithKey(const NRVData& data, const NRVData& key) {
    return NSDataAES::encryptWithPadding(data, key, NRVCipherPKCS7Padding);
}
NRVData NSDataAESValue::encryptWithKeyUsingPadding(const NRVData& data, const NRVData& key, int options) {
    return NSDataAES::encryptWithPadding(data, key, options);
}
NRVData NSDataAESValue::decryptWithKey(const NRVData& data, const NRVData& key) {
    return NSDataAES::decryptWithPadding(data, key, NRVCipherPKCS7Padding);
}
NRVData NSDataAESValue::decryptWithKeyUsingPadding(const NRVData& data, const NRVData& key, int options) {
    return NSDataAES::decryptWithPadding(data, key, options);
}

const NRVData& NSMutableDataAES::encryptInPlace(NRVData& data, const NRVData& key) {
    return encryptInPlaceWithPadding(data, key, NRVCipherPKCS7Padding);
}
const NRVData& NSMutableDataAES::encryptInPlaceWithPadding(NRVData& data, const NRVData& key, int options) {
    // The data is replaced only after cipher returns, so when cipher throws the data keeps its old
    // contents.
    data = cipher(key, data, std::nullopt, NRVCipherEncrypt, options);
    return key;
}
const NRVData& NSMutableDataAES::decryptInPlace(NRVData& data, const NRVData& key) {
    return decryptInPlaceWithPadding(data, key, NRVCipherPKCS7Padding);
}
const NRVData& NSMutableDataAES::decryptInPlaceWithPadding(NRVData& data, const NRVData& key, int options) {
    data = cipher(key, data, std::nullopt, NRVCipherDecrypt, options);
    return key;
}
