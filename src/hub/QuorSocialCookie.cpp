/*
 * Gathers the hub's identifying cookies, puts them into the host's shared cookie store, and keeps
 * the login cookie's value in the user defaults. cookieData collects values from the SDK facade,
 * the device utilities, the saved login value and the account module's device id, and drops the
 * empty ones. setQuorCookieWithURLString then turns each entry into a cookie through createCookie;
 * that cookie's domain is the URL's host and its path is "/". saveAuthCookieWithURL copies the
 * live login cookie into the defaults, savedAuthValue reads it back for the next cookieData, and
 * removeAuthCookie clears both places.
 */
#include "hub/QuorSocialCookie.h"

#include <jansson.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "account/ActiveUser.h"
#include "host/host_defaults.h"
#include "hub/QuorSocial.h"
#include "hub/QuorSocialURLGenerator.h"
#include "hub/QuorSocialUtility.h"

namespace {

// Read on each device-id wait and written by setDidWaitSeconds. It is atomic because the wait and
// the setter may run on different threads.
std::atomic<double> g_didWaitSeconds{kQuorCookieDidWaitSeconds};

// The host of a URL: between "://" and the next "/", ":" or "?"; "" when there is none.
std::string hostOf(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    const size_t start = scheme + 3;
    const size_t end = url.find_first_of("/:?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Strips every leading dot: "..a.b" gives "a.b", and "..." gives "", which the callers refuse as a
// domain or host.
std::string withoutLeadingDots(const std::string& s) {
    const size_t b = s.find_first_not_of('.');
    return b == std::string::npos ? "" : s.substr(b);
}

// Whether the cookie's domain is the domain or lies under it.
bool withinDomain(const std::string& cookieDomain, const std::string& domain) {
    // Passing the domain in the cookie-domain place makes the test read "is cookieDomain at or
    // under domain". So cookie "a.b.c" is within "b.c", while cookie "b.c" is not within "a.b.c".
    return QuorCookieDomainMatches(domain, cookieDomain);
}

// The saved login cookie's value.
std::optional<std::string> savedAuthValue() {
    // A missing entry or a non-string value yields nothing. The length-aware copy keeps the value
    // whole even if it holds a NUL byte.
    json_t* saved = host::defaults_object(kQuorAuthCookieStroageName);
    const json_t* value = json_object_get(saved, kQuorAuthCookieName);
    std::optional<std::string> out;
    if (json_is_string(value)) out = std::string(json_string_value(value), json_string_length(value));
    json_decref(saved);
    return out;
}

// The device id as the account module answers it, waiting at most the limit.
std::optional<std::string> deviceId() {
    ActiveUser& user = ActiveUser::shared();
    if (user.downloadQueue().is_current()) return std::nullopt;  // it would wait for itself
    struct Answer {
        std::mutex mutex;
        std::condition_variable done;
        bool answered = false;
        std::optional<std::string> did;
    };
    // Shared with the handler, which may answer after the wait has given up.
    auto answer = std::make_shared<Answer>();
    // A non-zero code or an empty id still counts as an answer but leaves did empty, so the cookie
    // is left out without the time-out log line.
    user.getDIDWithCompletionHandler([answer](const std::string& did, int code, const std::string&) {
        std::lock_guard<std::mutex> lock(answer->mutex);
        if (code == 0 && !did.empty()) answer->did = did;
        answer->answered = true;
        answer->done.notify_all();
    });
    // The lock is taken only after the request is made. The wait predicate is checked before
    // sleeping, so an answer that arrived before this point is seen at once, and spurious wake-ups
    // are absorbed. With the default limit the caller can block for up to 10 seconds.
    std::unique_lock<std::mutex> lock(answer->mutex);
    const auto limit = std::chrono::duration<double>(g_didWaitSeconds.load());
    if (!answer->done.wait_for(lock, limit, [&] { return answer->answered; })) {
        QuorSDKLog("device id: no answer in time, sent without it");
        return std::nullopt;
    }
    return answer->did;
}

}  // namespace

// Leading dots on both sides are ignored. The host must then equal the domain, or end with it
// right after a dot: ".b.c" matches "a.b.c" (h[1] is '.') but not "ab.c". Bytes are compared as
// they are, so letter case counts.
bool QuorCookieDomainMatches(const std::string& cookieDomain, const std::string& host) {
    const std::string d = withoutLeadingDots(cookieDomain);
    const std::string h = withoutLeadingDots(host);
    if (d.empty() || h.empty()) return false;
    if (h == d) return true;
    return h.size() > d.size() && h.compare(h.size() - d.size(), d.size(), d) == 0 && h[h.size() - d.size() - 1] == '.';
}

// Digit runs compare as numbers; every other byte compares one by one as an unsigned value. When
// one text runs out while the other still has characters, the shorter one is smaller, so "7.0" <
// "7.0.1".
int QuorCompareVersionNumeric(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i >= a.size()) return -1;
        if (j >= b.size()) return 1;
        const bool da = a[i] >= '0' && a[i] <= '9', db = b[j] >= '0' && b[j] <= '9';
        if (da && db) {
            // Whole numbers compare by value: skip leading zeros, then length, then digits.
            size_t ei = i, ej = j;
            while (ei < a.size() && a[ei] >= '0' && a[ei] <= '9') ++ei;
            while (ej < b.size() && b[ej] >= '0' && b[ej] <= '9') ++ej;
            // Leading zeros are skipped but the last digit is always kept, so "007" equals "7" and
            // "0" stays "0". The longer remaining run is then the larger: "10" beats "9", which
            // makes "6.10" > "6.9".
            size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0') ++si;
            while (sj + 1 < ej && b[sj] == '0') ++sj;
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            const int c = a.compare(si, ei - si, b, sj, ej - sj);
            if (c != 0) return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
            ++i;
            ++j;
        }
    }
    return 0;
}

double QuorSocialCookie::didWaitSeconds() { return g_didWaitSeconds.load(); }
void QuorSocialCookie::setDidWaitSeconds(double seconds) { g_didWaitSeconds.store(seconds); }

std::map<std::string, std::string> QuorSocialCookie::cookieData() {
    std::map<std::string, std::string> data;
    data[kCookieNativeVersion] = "Hub v." + QuorSocial::getSDKVersion();
    // Without a facade instance the app id and game index are left out; the version cookie is
    // still set.
    if (std::shared_ptr<QuorSocial> quor = QuorSocial::sharedInstance()) {
        data[kCookieAppId] = quor->appId();
        if (quor->gameIndex() && !quor->gameIndex()->empty()) data[kCookieGameIndex] = *quor->gameIndex();
    }
    data[kCookieDevice] = QuorSocialUtility::getDeviceName();
    data[kCookiePlatform] = QuorSocialUtility::getPlatform();
    data[kCookieOSVersion] = QuorSocialUtility::getOSVersion();
    // The MAC-address cookie is added only for OS versions up to 7.0. "6.1" gives -1 and "7.0"
    // gives 0, so both include it; "7.0.1" gives 1 and leaves it out.
    if (QuorCompareVersionNumeric(QuorSocialUtility::getOSVersion(), "7.0") <= 0) {
        const std::string mac = QuorSocialUtility::getMacAddress();
        if (!mac.empty()) data[kCookieMacAddress] = mac;
    }
    if (std::optional<std::string> vendor = QuorSocialUtility::getVendorIdentifier()) data[kCookieVendorId] = *vendor;
    if (std::optional<std::string> ad = QuorSocialUtility::getAdvertisingIdentifier()) data[kCookieAdvertisingId] = *ad;
    if (std::optional<std::string> saved = savedAuthValue()) data[kQuorAuthCookieName] = *saved;
    // Asked last, since this call may block for the whole device-id wait.
    if (std::optional<std::string> did = deviceId()) data[kCookieDid] = *did;
    for (auto it = data.begin(); it != data.end();) {
        if (it->second.empty()) it = data.erase(it);  // an empty value is no cookie
        else ++it;
    }
    return data;
}

void QuorSocialCookie::setQuorCookieWithURLString(const std::string& urlString) {
    // Checked here as well, so that a URL without a host never triggers cookieData and its
    // possible blocking wait.
    if (hostOf(urlString).empty()) return;
    for (const auto& [name, value] : cookieData())
        if (std::optional<host::HttpCookie> cookie = createCookie(urlString, name, value)) host::http_set_cookie(*cookie);
}

void QuorSocialCookie::setQuorCookie() {
    setQuorCookieWithURLString(QuorSocialURLConfiguration::sharedInstance().cookieURL());
}

std::optional<host::HttpCookie> QuorSocialCookie::createCookie(const std::string& urlString, const std::string& name,
                                                              const std::string& value) {
    const std::string host = hostOf(urlString);
    // A host made only of dots, or an empty name, gives no cookie. Otherwise the domain is the
    // host exactly as written, leading dots included.
    if (host.empty() || withoutLeadingDots(host).empty() || name.empty()) return std::nullopt;
    host::HttpCookie cookie;
    cookie.domain = host;
    cookie.path = std::string(1, '/');
    cookie.name = name;
    cookie.value = value;
    return cookie;
}

void QuorSocialCookie::updateCookie(const std::string& urlString, const std::string& name, const std::string& value) {
    std::optional<host::HttpCookie> cookie = createCookie(urlString, name, value);
    if (!cookie) return;
    // A non-empty value replaces the stored cookie. An empty value removes each stored cookie
    // whose name, domain and path all match the built one; the removal call itself goes by name
    // and domain.
    if (!value.empty()) {
        host::http_set_cookie(*cookie);
        return;
    }
    for (const host::HttpCookie& c : host::http_cookies())
        if (c.name == cookie->name && c.domain == cookie->domain && c.path == cookie->path)
            host::http_remove_cookie(c.name, c.domain);
}

void QuorSocialCookie::saveAuthCookieWithURL(const std::string& urlString) {
    const std::string host = hostOf(urlString);
    if (host.empty()) return;
    // The first matching cookie in the store's order wins and the loop returns after it, so any
    // further login cookie for the same host is ignored.
    for (const host::HttpCookie& c : host::http_cookies()) {
        if (c.name != kQuorAuthCookieName || !QuorCookieDomainMatches(c.domain, host)) continue;
        json_t* value = json_stringn(c.value.data(), c.value.size());
        if (value == nullptr) return;  // not UTF-8: the saved value stays
        // The whole defaults entry is rewritten as a one-key object and flushed at once.
        json_t* saved = json_object();
        json_object_set_new(saved, kQuorAuthCookieName, value);
        host::defaults_set(kQuorAuthCookieStroageName, saved);
        host::defaults_synchronize();
        return;
    }
}

std::optional<host::HttpCookie> QuorSocialCookie::savedAuthCookieWithURL(const std::string& urlString) {
    // Built fresh from the saved value; the cookie store is neither read nor written.
    const std::optional<std::string> value = savedAuthValue();
    if (!value) return std::nullopt;
    return createCookie(urlString, kQuorAuthCookieName, *value);
}

void QuorSocialCookie::removeAuthCookie() {
    // The saved value goes first, so a later cookieData can no longer put the login back.
    host::defaults_remove(kQuorAuthCookieStroageName);
    host::defaults_synchronize();
    // The cookie itself goes too, wherever under the hub domain it was set: later requests of
    // this run must not carry the old login.
    const std::string host = hostOf(QuorSocialURLConfiguration::sharedInstance().cookieURL());
    // When the cookie URL has no host, every login cookie is removed, whatever its domain.
    for (const host::HttpCookie& c : host::http_cookies())
        if (c.name == kQuorAuthCookieName && (host.empty() || withinDomain(c.domain, host)))
            host::http_remove_cookie(c.name, c.domain);
}
