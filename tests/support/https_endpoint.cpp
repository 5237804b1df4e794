/*
 * Creates either a plain server or, with `tls`, a fresh test CA whose certificate is written as
 * ca.pem before an HTTPS server starts with an identity issued by that CA.
 */
#include "support/https_endpoint.h"

#include <utility>

namespace testsupport {

HttpsEndpoint::HttpsEndpoint(FakeHttpServer::Handler handler, bool tls) {
    if (tls) {
        ca_ = std::make_unique<TestCa>();
        dir_.write("ca.pem", ca_->certificate_pem());
        server_ = std::make_unique<FakeHttpServer>(std::move(handler), ca_->issue_server());
    } else {
        server_ = std::make_unique<FakeHttpServer>(std::move(handler));
    }
}

}  // namespace testsupport
