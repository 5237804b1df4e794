// Addresses a terms page navigates to, as the agreement scheme handlers read them: the address
// split into scheme, host and query, the query into named parameters, and each "agreement"
// value's percent escapes, Base64 and JSON as the earlier handler decodes them; then the scheme
// handler itself over the address.
//
// Input: the address.
//
// Checked: every piece is cut from the address; a decoded value re-escaped decodes to itself and
// is never longer than its text; decoded JSON is an object or an array that writes and reads
// back the same; the handler lets only other schemes load, and stores an address with an
// "agreement" parameter whole; nothing is written outside the home.
#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "account/ActiveUserRootViewController.h"
#include "account/AgreementUtil.h"
#include "host/host_defaults.h"
#include "host/host_notify.h"
#include "host/host_text.h"
#include "support/fuzz_home.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "agreement_scheme: %s\n", what);
        std::abort();
    }
}

bool Inside(const std::string& piece, const std::string& whole) { return piece.empty() || whole.find(piece) != std::string::npos; }

std::string Escape(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

void CheckValue(const std::string& value) {
    const auto decoded = ActiveUserRootViewController::percentDecoded(value);
    if (decoded) {
        Check(decoded->size() <= value.size(), "a decoded value grew");
        Check(ActiveUserRootViewController::percentDecoded(Escape(*decoded)) == decoded, "re-escaped value changed");
    }
    json_t* parsed = ActiveUserRootViewController::agreementJSON(value);
    if (parsed == nullptr) return;
    Check(json_is_object(parsed) || json_is_array(parsed), "decoded JSON is neither an object nor an array");
    char* text = json_dumps(parsed, JSON_COMPACT);
    Check(text != nullptr, "decoded JSON does not write");
    json_t* again = json_loads(text, 0, nullptr);
    Check(json_equal(parsed, again), "decoded JSON does not read back the same");
    json_decref(again);
    std::free(text);
    json_decref(parsed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    const auto address = ActiveUserRootViewController::parseAddress(url);
    Check(Inside(address.scheme, url) && Inside(address.host, url), "a piece is not cut from the address");
    bool agreement = false;
    if (address.query) {
        Check(Inside(*address.query, url), "the query is not cut from the address");
        size_t amps = 0;
        for (char c : *address.query) amps += c == '&';
        const auto parameters = ActiveUserRootViewController::queryParameters(*address.query);
        Check(parameters.size() == amps + 1, "the query splits into the wrong number of parts");
        for (const auto& [name, value] : parameters) {
            Check(Inside(name, *address.query) && Inside(value, *address.query), "a parameter is not cut from the query");
            agreement |= name == "agreement";
            CheckValue(value);
        }
    }

    fuzzsupport::UseFuzzHome();
    const std::string key = AgreementUtil::getKeyWithServerState("agreement_scheme_data");
    host::defaults_remove(key.c_str());
    auto controller = ActiveUserRootViewController::initWithNibName("ActiveUserRootViewController", std::nullopt);
    host::WebView web;
    const bool loads = controller->webViewShouldStartLoadWithRequest(&web, url, 0);
    Check(loads == (address.scheme != "nrv"), "the handler let an nrv address load, or stopped another");
    if (!loads && address.host == "activeuser" && agreement && url.find('\0') == std::string::npos &&
        host::text_utf8_valid(url.c_str()))
        Check(AgreementUtil::getAgreementScheme() == url, "the agreement address is not stored whole");
    host::notification_reset();
    fuzzsupport::ExpectWritesInsideHome("agreement_scheme");
    return 0;
}
