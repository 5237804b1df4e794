#include "account/ActiveUserRootViewController.h"

#include <cstdlib>

#include "account/ActiveUserEncryptNetwork.h"
#include "account/AgreementData.h"
#include "account/AgreementUtil.h"
#include "account/NRVCommonData.h"
#include "account/NRVDownloadCheck.h"
#include "account/NRVEncryption.h"
#include "host/host_defaults.h"
#include "host/host_notify.h"
#include "host/host_text.h"

namespace {

const char* kScheme = "nrv";
const char* kHost = "activeuser";
const double kLogTimeout = 5.0;

// Gives the value of one hex digit in either case, or -1 for anything else, which makes
// percentDecoded refuse the escape.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::shared_ptr<ActiveUserRootViewController> ActiveUserRootViewController::initWithNibName(
    const std::string& nibName, const std::optional<host::ResourceBundle>&) {
    auto c = std::make_shared<ActiveUserRootViewController>();
    c->nibName_ = nibName;
    return c;
}

void ActiveUserRootViewController::view_did_load() {
    webViewClose_ = false;
    reloadCall_ = false;
}

ActiveUserRootViewController::Address ActiveUserRootViewController::parseAddress(const std::string& url) {
    Address a;
    const size_t colon = url.find(':');
    const size_t first_special = url.find_first_of("/?#");
    // A missing or leading colon, or a "/", "?" or "#" before the first colon, means there is no
    // scheme. The Address then stays empty, and the handlers let such an address load.
    if (colon == std::string::npos || colon == 0 || (first_special != std::string::npos && first_special < colon))
        return a;
    a.scheme = url.substr(0, colon);
    const size_t fragment = url.find('#', colon);
    // The fragment is cut off before the query is searched for, so a "?" inside the fragment never
    // starts a query.
    const std::string rest = url.substr(colon + 1, fragment == std::string::npos ? std::string::npos : fragment - colon - 1);
    const size_t q = rest.find('?');
    if (q != std::string::npos) a.query = rest.substr(q + 1);
    const std::string hier = rest.substr(0, q);
    // Only a part starting with "//" has an authority. For "nrv:activeuser?x" the host stays
    // empty, and the handlers refuse the load.
    if (hier.rfind("//", 0) == 0) {
        std::string authority = hier.substr(2, hier.find('/', 2) == std::string::npos ? std::string::npos : hier.find('/', 2) - 2);
        const size_t at = authority.rfind('@');
        // The last "@" ends any user information, so only the text after it is the host.
        if (at != std::string::npos) authority = authority.substr(at + 1);
        // A bracketed IPv6 host keeps its colons; any other host is cut at its first colon to drop
        // the port.
        if (!authority.empty() && authority[0] == '[') {
            const size_t close = authority.find(']');
            a.host = authority.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        } else {
            a.host = authority.substr(0, authority.find(':'));
        }
    }
    return a;
}

// Always returns at least one pair: an empty query gives ("", ""), and "a&&b" gives an empty
// middle pair.
std::vector<std::pair<std::string, std::string>> ActiveUserRootViewController::queryParameters(const std::string& query) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t start = 0;
    for (;;) {
        const size_t amp = query.find('&', start);
        const std::string part = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        const size_t eq_first = part.find('=');
        const size_t eq_last = part.rfind('=');
        // "a=b=c" gives name "a" and value "c", and "flag" gives "flag" for both. Nothing is
        // percent-decoded here.
        out.emplace_back(part.substr(0, eq_first), eq_last == std::string::npos ? part : part.substr(eq_last + 1));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return out;
}

std::optional<std::string> ActiveUserRootViewController::percentDecoded(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape needs two more characters. For "ab%4", i+2 equals the size, so the whole
        // decode is refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The two digits form one byte, so "%41" appends byte 0x41.
        out += static_cast<char>(hi << 4 | lo);
        i += 2;
    }
    // A decoded zero byte is refused along with invalid UTF-8, because the UTF-8 check reads a C
    // string and would stop at the zero.
    if (out.find('\0') != std::string::npos || !host::text_utf8_valid(out.c_str())) return std::nullopt;
    return out;
}

json_t* ActiveUserRootViewController::agreementJSON(const std::string& value) {
    const std::optional<std::string> text = percentDecoded(value);
    if (!text) return nullptr;
    // An empty decoding gives null, whether the Base64 was bad or simply empty.
    const NRVData bytes = dataWithBase64EncodedString(*text);
    if (bytes.empty()) return nullptr;
    // With flags 0, jansson accepts only an object or an array as the root.
    return json_loadb(reinterpret_cast<const char*>(bytes.data()), bytes.size(), 0, nullptr);
}

bool ActiveUserRootViewController::webViewShouldStartLoadWithRequest(host::WebView*, const std::string& url, int) {
    const Address address = parseAddress(url);
    // Any other scheme loads, including an address parseAddress could not read.
    if (address.scheme != kScheme) return true;
    // An nrv address with another host is dropped without storing, posting or writing the
    // defaults.
    if (address.host != kHost) return false;
    if (address.query) {
        for (const auto& [name, value] : queryParameters(*address.query)) {
            if (name == "agreement") {
                // The whole address is saved, not the parameter value. The saved data is read back
                // afterwards, so the close mark depends on whether an agreement_ex entry exists by
                // then.
                AgreementUtil::saveAgreementScheme(url);
                json_t* saved = AgreementData::loadAgreementData();
                if (json_object_get(saved, "agreement_ex") == nullptr) webViewClose_ = true;
                json_decref(saved);
                host::notification_post(kPostUserAgreeNotification);
            } else if (name == "agreement_ex") {
                AgreementUtil::saveAgreementSchemeEx(url);
                webViewClose_ = true;
                host::notification_post(kPostSmsAgreeNotification);
            }
        }
    }
    // The defaults are written even when there was no query, or no parameter was recognised.
    host::defaults_synchronize();
    return false;
}

std::optional<std::string> ActiveUserRootViewController::getLoadURL(const std::string& type) const {
    json_t* saved = AgreementData::loadAgreementData();
    // json_object_get returns null on a null or non-object, so missing data or an unknown type
    // leads to nothing.
    const json_t* url = json_object_get(json_object_get(saved, type.c_str()), "url");
    std::optional<std::string> out;
    // Copies by the stored length, so a string holding zero bytes is taken whole.
    if (json_is_string(url)) out = std::string(json_string_value(url), json_string_length(url));
    json_decref(saved);
    return out;
}

bool ActiveUserRootViewController::old_webViewShouldStartLoadWithRequest(host::WebView*, const std::string& url, int) {
    const Address address = parseAddress(url);
    if (address.scheme != kScheme) return true;
    if (address.host != kHost) return false;
    if (address.query) {
        for (const auto& [name, value] : queryParameters(*address.query)) {
            if (name != "agreement") continue;
            json_t* parsed = agreementJSON(value);
            const bool ok = parsed != nullptr;
            json_decref(parsed);
            // Only a value that parses as JSON marks the web view for closing. Either way, each
            // agreement parameter sends one log request.
            if (ok) webViewClose_ = true;
            json_t* request = json_object();
            json_object_set_new(request, "api", json_string("agreement"));
            json_object_set_new(request, "platform", json_string("I"));
            // "did" is added only when the stored identifier is known.
            if (const auto did = NRVDownloadCheck::didStringFromPlist()) json_object_set_new(request, "did", json_string(did->c_str()));
            // The full address is logged, not the decoded value, under "agreement" or
            // "agreement_error".
            json_object_set_new(request, ok ? "agreement" : "agreement_error", json_stringn(url.data(), url.size()));
            json_t* full = NRVCommonData::appendNRVCommonDictionary(request);
            json_decref(request);
            if (const auto text = ActiveUserEncryptNetwork::convertDictionaryToJsonString(full)) {
                // The reply is thrown away, but the calling thread waits up to five seconds for
                // each agreement parameter.
                json_decref(ActiveUserEncryptNetwork().getDataFromServerWithNSData(*text, kLogTimeout));
            }
            json_decref(full);
        }
    }
    // Posted even when there was no query or no agreement parameter, unlike the current handler.
    host::notification_post(kPostUserAgreeNotification);
    return false;
}
