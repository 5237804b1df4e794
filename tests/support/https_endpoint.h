// The listening side of a fake server on 127.0.0.1, port 0: plain HTTP, or HTTPS with a test CA
// of its own, whose certificate file the client under test is pointed at.
#pragma once
#include <memory>
#include <string>

#include "support/http_server.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"

namespace testsupport {

class HttpsEndpoint {
public:
    HttpsEndpoint(FakeHttpServer::Handler handler, bool tls);

    int port() const { return server_->port(); }
    // "127.0.0.1:<port>".
    std::string host_port() const { return "127.0.0.1:" + std::to_string(server_->port()); }
    std::string url(const std::string& path) const { return server_->url(path); }
    // The CA certificate's PEM file; "" over plain HTTP.
    std::string ca_file() const { return ca_ ? dir_.file("ca.pem") : ""; }

private:
    TempDir dir_;
    std::unique_ptr<TestCa> ca_;
    std::unique_ptr<FakeHttpServer> server_;
};

}  // namespace testsupport
