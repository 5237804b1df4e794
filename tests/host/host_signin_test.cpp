/*
 * Tests the sign-in helpers of an OAuth authorisation-code flow with a PKCE challenge.
 * signin_begin builds the authorisation address with a fresh state and verifier,
 * signin_read_redirect reads the code or error from the address the sign-in page sends back, and
 * signin_read_token reads the token response body. The tests also pin the query coding:
 * signin_encode, signin_decode and signin_split_query.
 */
#include "host/host_signin.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(SignIn, TheAuthorisationPageCarriesStateAndChallenge) {
    host::SignInConfig c;
    // signin_server turns host:port into the https base of the address; an empty host gives an
    // empty server, as the last check shows.
    c.server = host::signin_server("127.0.0.1:8443");
    c.client_id = "id 1";
    c.scopes = {"profile", "email"};
    c.redirect_uri = "vlm1://authorize";
    const host::SignInAttempt a = host::signin_begin(c);
    const host::SignInAttempt b = host::signin_begin(c);
    // rfind at position 0 is a prefix test; it fixes the order of the parameters and the coding:
    // "id 1" becomes "id%201", the redirect has its ":" and "/" escaped, and the scopes are joined
    // by an encoded space.
    EXPECT_EQ(a.url.rfind("https://127.0.0.1:8443/oauth/authorize?response_type=code&client_id=id%201&redirect_uri="
                          "vlm1%3A%2F%2Fauthorize&scope=profile%20email&state=",
                          0),
              0u)
        << a.url;
    EXPECT_NE(a.url.find("&code_challenge_method=S256"), std::string::npos);
    // Fresh randomness each time; the verifier never stands in the address.
    EXPECT_NE(a.state, b.state);
    EXPECT_NE(a.verifier, b.verifier);
    // The verifier is at least 43 characters long.
    EXPECT_GE(a.verifier.size(), 43u);
    EXPECT_EQ(a.url.find(a.verifier), std::string::npos);
    EXPECT_EQ(host::signin_server(""), "");
}

TEST(SignIn, TheRedirectReader) {
    using K = host::SignInRedirect;
    // The redirect may carry its values in the query or after "#"; an error with a denial reason
    // is a cancel, any other error or an empty code a failure, and an address that is not exactly
    // the expected one, even as a prefix or inside another URL, is not read at all.
    const struct {
        const char* url;
        bool read;
        K::Kind kind;
        const char* code;
        const char* state;
    } cases[] = {
        {"vlm1://authorize?code=a%2Bb&state=s1", true, K::kCode, "a+b", "s1"},
        {"vlm1://authorize#code=c&state=s", true, K::kCode, "c", "s"},
        {"vlm1://authorize?error=access_denied&state=s", true, K::kCancelled, "", "s"},
        {"vlm1://authorize?error=x&error_reason=user_denied", true, K::kCancelled, "", ""},
        {"vlm1://authorize?error=server_error&code=c", true, K::kFailed, "", ""},
        {"vlm1://authorize?code=&state=s", true, K::kFailed, "", "s"},
        {"vlm1://authorize", true, K::kFailed, "", ""},
        {"vlm1://authorizer?code=c", false, K::kFailed, "", ""},
        {"vlm1://other?code=c", false, K::kFailed, "", ""},
        {"https://evil.test/?redirect=vlm1://authorize?code=c", false, K::kFailed, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The first argument is the redirect address the attempt expects; the second is the one
        // received.
        const std::optional<host::SignInRedirect> r = host::signin_read_redirect("vlm1://authorize", c.url);
        ASSERT_EQ(r.has_value(), c.read);
        if (!r) continue;
        EXPECT_EQ(r->kind, c.kind);
        EXPECT_EQ(r->code, c.code);
        EXPECT_EQ(r->state, c.state);
    }
}

TEST(SignIn, TheTokenReader) {
    // A non-empty string access_token is required and the body must be a JSON object; an
    // expires_in that is negative, too large or not a number reads as 0; a scope string splits at
    // spaces and commas, and a scope array keeps only its non-empty strings.
    const struct {
        const char* body;
        bool read;
        const char* token;
        int64_t expires;
        size_t scopes;
    } cases[] = {
        {R"({"access_token":"T","expires_in":3600,"scope":"a b,c"})", true, "T", 3600, 3},
        {R"({"access_token":"T","scope":["a",1,""]})", true, "T", 0, 1},
        {R"({"access_token":"T","expires_in":-1})", true, "T", 0, 0},
        {R"({"access_token":"T","expires_in":99999999999})", true, "T", 0, 0},
        {R"({"access_token":"T","expires_in":"60"})", true, "T", 0, 0},
        {R"({"access_token":""})", false, "", 0, 0},
        {R"({"access_token":5})", false, "", 0, 0},
        {R"(["access_token"])", false, "", 0, 0},
        {"", false, "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        host::SignInToken t;
        ASSERT_EQ(host::signin_read_token(c.body, &t), c.read);
        if (!c.read) continue;
        EXPECT_EQ(t.access_token, c.token);
        EXPECT_EQ(t.expires_in, c.expires);
        EXPECT_EQ(t.scopes.size(), c.scopes);
    }
}

TEST(SignIn, QueryCoding) {
    // Encoding keeps "~" as is and escapes space, "/", "&" and "=" with uppercase hex.
    EXPECT_EQ(host::signin_encode("a b/&=~"), "a%20b%2F%26%3D~");
    // Decoding turns "+" into a space, takes lowercase hex, and leaves a malformed "%zz" and a
    // cut-off "%4" as they are.
    EXPECT_EQ(host::signin_decode("a+b%2f%zz%4"), "a b/%zz%4");
    // A later "a" replaces the first, a key with no "=" maps to an empty value, values are
    // decoded, and the trailing "&" adds nothing.
    const auto q = host::signin_split_query("a=1&b&c=x%3Dy&a=2&");
    EXPECT_EQ(q.at("a"), "2");
    EXPECT_EQ(q.at("b"), "");
    EXPECT_EQ(q.at("c"), "x=y");
    EXPECT_EQ(q.size(), 3u);
}

}  // namespace
