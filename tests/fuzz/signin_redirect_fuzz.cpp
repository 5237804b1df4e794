// The sign-in core's redirect reader over any address the application may be asked to open,
// and the query splitter under it. A code answer always carries a non-empty code; an address
// that does not begin with the redirect address is never read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/host_signin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    const std::string redirect = "vlm555://authorize";
    const std::optional<host::SignInRedirect> r = host::signin_read_redirect(redirect, url);
    if (url.compare(0, redirect.size(), redirect) != 0 && r) std::abort();
    if (r && r->kind == host::SignInRedirect::kCode && r->code.empty()) std::abort();
    if (r && r->error.size() > 80) std::abort();
    // The splitter and the coder: encoding then decoding gives the text back.
    host::signin_split_query(url);
    if (host::signin_decode(host::signin_encode(url)) != url) std::abort();
    return 0;
}
