// The sign-in clients' readers of server replies: the token endpoint's answer and the second
// service's user answer. A token read is never empty and its life stays within ten years; a
// user read always has an id.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/host_account_signin.h"
#include "host/host_signin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    host::SignInToken token;
    if (host::signin_read_token(body, &token)) {
        if (token.access_token.empty()) std::abort();
        if (token.expires_in < 0 || token.expires_in > 10LL * 366 * 24 * 3600) std::abort();
        for (const std::string& s : token.scopes)
            if (s.empty()) std::abort();
    }
    host::AccountUser user;
    if (host::AccountSignIn::readUser(body, &user)) {
        if (user.user_id.empty()) std::abort();
        if (user.has_image != !user.image_url.empty()) std::abort();
        user.image_url_for_size(300);
    }
    return 0;
}
