// A certificate authority made for one test: it issues server certificates for 127.0.0.1 and
// "localhost", and writes its own certificate where a client can be told to trust it.
#pragma once
#include <string>
#include <vector>

#include "support/http_server.h"

namespace testsupport {

class TestCa {
public:
    // A fresh authority (P-256 key, valid for a day) with the given common name.
    explicit TestCa(const std::string& name = "Velmar Test CA");
    ~TestCa();
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    // The authority's certificate (PEM), to be written into a CA file.
    const std::string& certificate_pem() const { return certificate_pem_; }
    // A new server identity for 127.0.0.1 and localhost, signed by this authority.
    TlsIdentity issue_server() const;
    // The same, also valid for the given host names (wildcards such as "*.hub.test" allowed).
    TlsIdentity issue_server(const std::vector<std::string>& dns_names) const;

private:
    void* key_ = nullptr;   // EVP_PKEY
    void* cert_ = nullptr;  // X509
    std::string certificate_pem_;
};

}  // namespace testsupport
