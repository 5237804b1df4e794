#include "host/host_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include "host/host_log.h"

namespace host {
namespace {

enum class Kind {
    Text,      // any text
    Phrase,    // a non-empty text
    HexTable,  // exactly 256 bytes written as 512 hex digits
    BaseUrl,   // "" or an http:// or https:// address without a path of its own
    HostPort,  // "" or a host name or address with an optional ":port" (1 to 65535)
    TypeMask,  // one digit 0 to 7: badge (1), sound (2) and alert (4) added together
    Domain,    // "" or a domain name: labels of letters, digits and "-" joined by single dots
    Port,      // a port number, 1 to 65535
    Digits10,  // exactly ten decimal digits
    Address,   // "" or a host name or dotted address of at most 29 characters
    Bit,       // "0" or "1"
    ContactsAccess,  // "authorized", "denied", "restricted" or "not_determined"
    SortOrder,       // "first" or "last"
    AuthStatus,  // one digit 0 to 3: not determined, restricted, denied, authorised
    HostRemap,   // "" or comma-separated "name=address:port" entries
};

struct Definition {
    const char* name;
    Kind kind;
    const char* value;
};

// Every built-in key and address, with the value the files and peers expect by default.
const Definition kDefinitions[] = {
    // Used by the scrambler when its caller gives no pass phrase.
    {kSettingScramblerPhrase, Kind::Phrase, "736"},
    // The scrambler's key table; files scrambled with one table cannot be read with another.
    {kSettingScramblerKeyTable, Kind::HexTable,
     "ecf980b29c11668c0df7bbc12894a8169958823d5eec8ab69a0aab9c9f62c0ba"
     "6945c4650228118e9703d84279ce9132cbaad378e8bec9c9851dea7ed8b13b5e"
     "0b5e676f7786039c9856bd3e1418bcd8fe1ddb81a756aceb4bb77ca1284370b1"
     "dfd7b8442375bb50204772e7829f88657f4f2b9d2392fa5c607b9af189f9da80"
     "8cf48912b71c38363f57c073a9ae3ddf8cc83f9c355786fdbb49ad1ec9830270"
     "6296de0f34f52e4a40a3df7b0950c81012a1c99ae2ee59adbda2fb24811149ec"
     "c04d72ce9ed06e0606314ea26a4580b269f57c6e076903905b29ce4a32d63784"
     "5178d143e802a839bd5a19e1c74d88956a6ab6f986a3d775a50e5216e6eeca09"},
    // The pass phrase of the resolution settings file.
    {kSettingInitPhrase, Kind::Phrase, "593084"},
    // Where first launches are reported; none by default.
    {kSettingStatisticsServer, Kind::BaseUrl, ""},
    // The maker's web-link redirects, terms pages, information pages and the game notice; none
    // by default: a link then opens nothing and no notice is asked for.
    {kSettingRedirectServer, Kind::BaseUrl, ""},
    {kSettingTermsServer, Kind::BaseUrl, ""},
    {kSettingImageServer, Kind::BaseUrl, ""},
    {kSettingNoticeServer, Kind::BaseUrl, ""},
    // A file of trusted certificates for https peers; the system's when empty.
    {kSettingCaFile, Kind::Text, ""},
    // The account module's gateway for each server state (live, staging, sandbox); no server by
    // default, so no request of the module leaves the machine.
    {kSettingGatewayLive, Kind::HostPort, ""},
    {kSettingGatewayStaging, Kind::HostPort, ""},
    {kSettingGatewaySandbox, Kind::HostPort, ""},
    // The account module's key text for the device id it keeps in the user defaults; stored ids
    // read back only under the key they were written with.
    {kSettingDidKey, Kind::Phrase, "Qm7tRw3zKp9vLx2nHc5dYb8sJf4gTa6e"},
    // The push module's servers: live and sandbox over verified HTTPS, the test server over plain
    // HTTP. None by default, so the module's requests never leave the machine.
    {kSettingPushHostLive, Kind::HostPort, ""},
    {kSettingPushHostSandbox, Kind::HostPort, ""},
    {kSettingPushHostTest, Kind::HostPort, ""},
    // The notification types the user allows in the system settings; all of them by default.
    {kSettingNotificationTypes, Kind::TypeMask, "7"},
    // The hub's two domains (regional and main) under which its API, web and friend hosts lie;
    // none by default, so every hub request fails at once and nothing leaves the machine.
    {kSettingHubDomain, Kind::Domain, ""},
    {kSettingHubMainDomain, Kind::Domain, ""},
    // Hub API paths that change the server's state: a time-out never sends them again.
    {kSettingHubNoResendPaths, Kind::Text, "savedata/upload,savedata/delete"},
    // The protocol of the hub's addresses set at initialisation: 1 https (peers verified against
    // the trusted certificates), 0 plain http.
    {kSettingHubProtocolType, Kind::Bit, "1"},
    // The address book's answer to an access request, and whether names sort by first or last
    // name. Refused by default: no contact leaves the machine unless the user allows it.
    {kSettingContactsAccess, Kind::ContactsAccess, "denied"},
    {kSettingContactsSortOrder, Kind::SortOrder, "first"},
    // The game server of the engine's own packet client; none by default, so it never connects.
    {kSettingGameServer, Kind::HostPort, ""},
    // The carrier's save server, its port and the content id the game is known by there; no
    // server by default: a restore then fails at once with the network error question.
    {kSettingCarrierServer, Kind::Address, ""},
    {kSettingCarrierPort, Kind::Port, "7110"},
    {kSettingCarrierContentId, Kind::Digits10, "4030000001"},
    // The application key and secret the social buttons hand to the platform.
    {kSettingSnsAppKey, Kind::Phrase, "c4e1a09b7d3f52e68a0d19b4f7c2e351"},
    {kSettingSnsAppSecret, Kind::Phrase, "7be02f9d41c6a83e05d97b2c6fa14e08"},
    // The promotion module's servers: live and sandbox over verified HTTPS, the test server over
    // plain HTTP, and the domains its cookies are set for (one covering live and sandbox, one the
    // test host). None by default, so the module's requests never leave the machine.
    {kSettingPromoHostLive, Kind::HostPort, ""},
    {kSettingPromoHostSandbox, Kind::HostPort, ""},
    {kSettingPromoHostTest, Kind::HostPort, ""},
    {kSettingPromoCookieDomain, Kind::Domain, ""},
    {kSettingPromoTestCookieDomain, Kind::Domain, ""},
    // The picture library's folder (HOME/Pictures when empty), and the library's and the camera's
    // authorisation status and the user's answer when asked: refused (2) by default.
    {kSettingPhotoLibraryFolder, Kind::Text, ""},
    {kSettingPhotoLibraryStatus, Kind::AuthStatus, "2"},
    {kSettingPhotoLibraryAnswer, Kind::AuthStatus, "2"},
    {kSettingCameraStatus, Kind::AuthStatus, "2"},
    {kSettingCameraAnswer, Kind::AuthStatus, "2"},
    // The purchase module's key text for its two archives (the pending purchase and the billing
    // log); archives read back only under the key they were written with.
    {kSettingIapArchiveKey, Kind::Phrase, "Vn4kZq8pWs1xMe7rBt3yLh6cUd9jPa2f"},
    // The billing log's servers: live and sandbox over verified HTTPS, the development server over
    // plain HTTP (which nothing in this game selects). None by default: a log send fails at once
    // and the record waits for the next try.
    {kSettingBillingHostLive, Kind::HostPort, ""},
    {kSettingBillingHostSandbox, Kind::HostPort, ""},
    {kSettingBillingHostTest, Kind::HostPort, ""},
    // The social sign-in clients: each service's server (verified HTTPS), none by default, so a
    // sign-in fails at once and nothing leaves the machine; the domain of the first service's web
    // cookies, deleted when its session closes (none by default: nothing is deleted); the pass
    // phrase of its token cache; whether its own application is installed on the device.
    {kSettingSocial1Host, Kind::HostPort, ""},
    {kSettingSocial1CookieDomain, Kind::Domain, ""},
    {kSettingSocial1CacheKey, Kind::Phrase, "Vt4pQz8mLw2xKc7rNb5hYs3gJd9fTa6e"},
    {kSettingSocial1AppInstalled, Kind::Bit, "0"},
    {kSettingSocial2Host, Kind::HostPort, ""},
    // The shop server of the in-game shop and its port; none by default: a shop visit then ends
    // at once with the network error and no connection is opened.
    {kSettingShopHost, Kind::Address, ""},
    {kSettingShopPort, Kind::Port, "20021"},
    // Whether the device can send text messages (yes), and the schemes besides http and https the
    // system can open: none, so a page can hand the system no other kind of address.
    {kSettingSmsCanSend, Kind::Bit, "1"},
    {kSettingOpenUrlSchemes, Kind::Text, ""},
    // Host names sent to another address; none by default, so every name is looked up as it is.
    {kSettingHttpHostRemap, Kind::HostRemap, ""},
};

std::map<std::string, std::string>& overrides() {
    static std::map<std::string, std::string>* m = new std::map<std::string, std::string>();
    return *m;
}

const Definition* find(const char* name) {
    if (name == nullptr) return nullptr;
    for (const Definition& d : kDefinitions)
        if (std::strcmp(d.name, name) == 0) return &d;
    return nullptr;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool host_name_char(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    return std::isalnum(c) || c == '-' || c == '.';
}

struct Remap {
    std::string name, address;
    int port = 0;
};

// The entries of a "name=address:port,..." text; false for an entry that is not one. The address
// is a host name, a dotted address or an IPv6 address in brackets (kept without them).
bool parse_remaps(const std::string& v, std::vector<Remap>* out) {
    size_t start = 0;
    while (start <= v.size() && !v.empty()) {
        size_t end = v.find(',', start);
        if (end == std::string::npos) end = v.size();
        const std::string entry = v.substr(start, end - start);
        const size_t eq = entry.find('=');
        const size_t colon = entry.rfind(':');
        if (eq == std::string::npos || eq == 0 || colon == std::string::npos || colon < eq + 2) return false;
        Remap r;
        r.name = entry.substr(0, eq);
        r.address = entry.substr(eq + 1, colon - eq - 1);
        const std::string port = entry.substr(colon + 1);
        if (r.name.size() > 253 || !std::all_of(r.name.begin(), r.name.end(), host_name_char)) return false;
        if (r.address.size() > 2 && r.address.front() == '[' && r.address.back() == ']') {
            r.address = r.address.substr(1, r.address.size() - 2);
            for (char c : r.address)
                if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        } else if (r.address.size() > 253 || !std::all_of(r.address.begin(), r.address.end(), host_name_char)) {
            return false;
        }
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return false;
        r.port = static_cast<int>(std::strtol(port.c_str(), nullptr, 10));
        if (r.port < 1 || r.port > 65535) return false;
        for (char& c : r.name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (out != nullptr) out->push_back(r);
        start = end + 1;
        if (end == v.size()) break;
    }
    return true;
}

bool accepts(Kind kind, const std::string& v) {
    switch (kind) {
    case Kind::Text: return true;
    case Kind::Phrase: return !v.empty();
    case Kind::TypeMask: return v.size() == 1 && v[0] >= '0' && v[0] <= '7';
    case Kind::HexTable:
        if (v.size() != 512) return false;
        for (char c : v)
            if (hex_value(c) < 0) return false;
        return true;
    case Kind::HostPort: {
        if (v.empty()) return true;
        size_t host_end = v.size();
        if (v[0] == '[') {  // an IPv6 address in brackets
            host_end = v.find(']');
            if (host_end == std::string::npos || host_end == 1) return false;
            for (size_t i = 1; i < host_end; ++i)
                if (!std::isxdigit(static_cast<unsigned char>(v[i])) && v[i] != ':' && v[i] != '.') return false;
            ++host_end;
            if (host_end < v.size() && v[host_end] != ':') return false;
        } else {
            host_end = std::min(v.find(':'), v.size());
            if (host_end == 0) return false;
            for (size_t i = 0; i < host_end; ++i) {
                const unsigned char c = static_cast<unsigned char>(v[i]);
                if (!std::isalnum(c) && c != '-' && c != '.') return false;
            }
        }
        if (host_end == v.size()) return true;
        const std::string port = v.substr(host_end + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        const long n = std::strtol(port.c_str(), nullptr, 10);
        return n >= 1 && n <= 65535;
    }
    case Kind::Domain: {
        if (v.empty()) return true;
        if (v.size() > 253 || v.front() == '.' || v.back() == '.' || v.find("..") != std::string::npos) return false;
        for (char ch : v) {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (!std::isalnum(c) && c != '-' && c != '.') return false;
        }
        return true;
    }
    case Kind::Port: {
        if (v.empty() || v.size() > 5) return false;
        for (char c : v)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        const long n = std::strtol(v.c_str(), nullptr, 10);
        return n >= 1 && n <= 65535;
    }
    case Kind::Digits10:
        if (v.size() != 10) return false;
        for (char c : v)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        return true;
    case Kind::AuthStatus:
        return v.size() == 1 && v[0] >= '0' && v[0] <= '3';
    case Kind::Address:
        if (v.size() > 29) return false;
        for (char c : v) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (!std::isalnum(u) && c != '-' && c != '.') return false;
        }
        return true;
    case Kind::Bit: return v == "0" || v == "1";
    case Kind::ContactsAccess:
        return v == "authorized" || v == "denied" || v == "restricted" || v == "not_determined";
    case Kind::SortOrder: return v == "first" || v == "last";
    case Kind::HostRemap: return parse_remaps(v, nullptr);
    case Kind::BaseUrl: {
        if (v.empty()) return true;
        size_t host_at;
        if (v.rfind("http://", 0) == 0) host_at = 7;
        else if (v.rfind("https://", 0) == 0) host_at = 8;
        else return false;
        if (v.size() == host_at) return false;
        for (size_t i = host_at; i < v.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(v[i]);
            if (c <= ' ' || c >= 0x7F || c == '/' || c == '?' || c == '#' || c == '@' || c == '\\') return false;
        }
        return true;
    }
    }
    return false;
}

// A UTF-8 byte order mark, which some editors put at the start of a text file, is no part of the
// first line.
void skip_byte_order_mark(std::string& line) {
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
}

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

std::vector<std::string> setting_list(const char* name) {
    const std::string& list = setting(name);
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(start, end - start);
        const size_t b = item.find_first_not_of(" \t");
        if (b != std::string::npos) items.push_back(item.substr(b, item.find_last_not_of(" \t") - b + 1));
        start = end + 1;
    }
    return items;
}

const std::string& setting(const char* name) {
    static const std::string kEmpty;
    static std::map<std::string, std::string>* defaults = [] {
        auto* m = new std::map<std::string, std::string>();
        for (const Definition& d : kDefinitions) (*m)[d.name] = d.value;
        return m;
    }();
    const Definition* d = find(name);
    if (d == nullptr) return kEmpty;
    auto it = overrides().find(d->name);
    return it != overrides().end() ? it->second : (*defaults)[d->name];
}

std::vector<uint8_t> setting_bytes(const char* name) {
    const std::string& v = setting(name);
    std::vector<uint8_t> out;
    if (v.size() % 2 != 0) return out;
    for (size_t i = 0; i < v.size(); i += 2) {
        const int hi = hex_value(v[i]), lo = hex_value(v[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return out;
}

bool setting_host_remap(const std::string& name, std::string* address, int* port) {
    std::vector<Remap> remaps;
    if (name.empty() || !parse_remaps(setting(kSettingHttpHostRemap), &remaps)) return false;
    std::string lowered = name;
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Remap& r : remaps) {
        if (r.name != lowered) continue;
        if (address != nullptr) *address = r.address;
        if (port != nullptr) *port = r.port;
        return true;
    }
    return false;
}

bool settings_load(const std::string& path, std::string* error) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return true;  // no file: the defaults stand
    std::ifstream in(path);
    if (!in || !S_ISREG(st.st_mode)) {
        if (error) *error = "cannot read '" + path + "'";
        return false;
    }
    std::map<std::string, std::string> read;
    std::map<std::string, int> seen;  // key: the line that set it
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (number == 1) skip_byte_order_mark(line);
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        const std::string at = path + ":" + std::to_string(number) + ": ";
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            if (error) *error = at + "'" + log_printable(line) + "' is not a key = value line";
            return false;
        }
        const std::string name = trim(line.substr(0, eq));
        const Definition* d = find(name.c_str());
        if (d == nullptr) {
            if (error) *error = at + "unknown setting '" + log_printable(name) + "'";
            return false;
        }
        const std::string value = trim(line.substr(eq + 1));
        if (!accepts(d->kind, value)) {
            if (error) *error = at + "bad value for '" + name + "'";
            return false;
        }
        const auto [first, fresh] = seen.emplace(name, number);
        if (!fresh) {
            if (error) *error = at + "'" + name + "' is set again (first on line " + std::to_string(first->second) + ")";
            return false;
        }
        // The trusted certificates must be there: a missing file would fail every https peer
        // later, far from its cause.
        if (name == kSettingCaFile && !value.empty()) {
            struct stat ca;
            if (::stat(value.c_str(), &ca) != 0 || !S_ISREG(ca.st_mode) || ::access(value.c_str(), R_OK) != 0) {
                if (error) *error = at + "ca_file '" + log_printable(value) + "' is not a file that can be read";
                return false;
            }
        }
        read[d->name] = value;
    }
    if (in.bad()) {
        if (error) *error = "cannot read '" + path + "'";
        return false;
    }
    for (auto& [k, v] : read) overrides()[k] = v;
    return true;
}

bool settings_set(const char* name, const std::string& value) {
    const Definition* d = find(name);
    if (d == nullptr || !accepts(d->kind, value)) return false;
    overrides()[d->name] = value;
    return true;
}

void settings_reset() { overrides().clear(); }

}  // namespace host
