/*
 * Builds a throwaway certificate chain with OpenSSL. TestCa's constructor makes a self-signed
 * P-256 authority, and issue_server makes a fresh key and a leaf certificate signed with the
 * authority's key. Results leave as PEM text. The authority's X509 and EVP_PKEY are kept as void*,
 * cast back where used and freed in the destructor, while each leaf's handles are freed right
 * after their PEM is taken.
 */
#include "support/test_ca.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>

namespace testsupport {
namespace {

EVP_PKEY* new_key() {
    // EVP_EC_gen generates a key on the named curve in one call.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (key == nullptr) throw std::runtime_error("test CA: key");
    return key;
}

std::string pem_of(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    // The pointer refers into the BIO's buffer and is not NUL-terminated, so its n bytes are
    // copied before BIO_free releases it.
    const long n = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<size_t>(n));
    BIO_free(bio);
    return out;
}

std::string pem_of(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    // No cipher and no passphrase, so the key PEM is unencrypted.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<size_t>(n));
    BIO_free(bio);
    return out;
}

void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The issuer certificate lets the keyid authority-key-identifier read the issuer's subject key
    // identifier; a self-signed certificate passes itself.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext == nullptr) throw std::runtime_error("test CA: extension");
    // X509_add_ext stores its own copy, so the local extension is freed.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for key with the given subject, issued by issuer (itself when null).
X509* make_cert(EVP_PKEY* key, const std::string& name, X509* issuer, EVP_PKEY* issuer_key, bool ca,
                const std::string& alt_names = "IP:127.0.0.1,DNS:localhost") {
    // Shared by all TestCa instances; the atomic increment gives each certificate a distinct
    // serial even across threads.
    static std::atomic<long> serial{1};
    X509* cert = X509_new();
    // Version value 2 is X.509 v3, needed for the extensions below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // Valid from an hour ago to a day ahead, so small clock differences do not reject a fresh
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    // A null issuer makes the certificate self-signed: issuer name equals subject and the
    // signature uses key itself.
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : subject);
    X509* signer = issuer ? issuer : cert;
    if (ca) {
        add_extension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        // The CA's subject key identifier is what the leaf's authority key identifier at keyid
        // copies.
        add_extension(cert, signer, NID_subject_key_identifier, "hash");
    } else {
        add_extension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        add_extension(cert, signer, NID_key_usage, "critical,digitalSignature");
        add_extension(cert, signer, NID_ext_key_usage, "serverAuth");
        add_extension(cert, signer, NID_subject_alt_name, alt_names.c_str());
        add_extension(cert, signer, NID_authority_key_identifier, "keyid");
    }
    // X509_sign returns 0 on failure; the half-built certificate is freed before throwing.
    if (X509_sign(cert, issuer_key ? issuer_key : key, EVP_sha256()) == 0) {
        X509_free(cert);
        throw std::runtime_error("test CA: signing");
    }
    return cert;
}

}  // namespace

TestCa::TestCa(const std::string& name) {
    EVP_PKEY* key = new_key();
    key_ = key;
    X509* cert = make_cert(key, name, nullptr, nullptr, true);
    cert_ = cert;
    certificate_pem_ = pem_of(cert);
}

TestCa::~TestCa() {
    X509_free(static_cast<X509*>(cert_));
    EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
}

TlsIdentity TestCa::issue_server() const {
    EVP_PKEY* key = new_key();
    X509* cert = make_cert(key, "127.0.0.1", static_cast<X509*>(cert_), static_cast<EVP_PKEY*>(key_), false);
    TlsIdentity out{pem_of(cert), pem_of(key)};
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

TlsIdentity TestCa::issue_server(const std::vector<std::string>& dns_names) const {
    std::string alt = "IP:127.0.0.1,DNS:localhost";
    for (const std::string& name : dns_names) alt += ",DNS:" + name;
    EVP_PKEY* key = new_key();
    X509* cert = make_cert(key, "127.0.0.1", static_cast<X509*>(cert_), static_cast<EVP_PKEY*>(key_), false, alt);
    TlsIdentity out{pem_of(cert), pem_of(key)};
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

}  // namespace testsupport
