// The promotion servers' endpoints: sandbox over HTTPS when the common data's server state is 2,
// else the test host over plain HTTP when the staging flag is set, else the live host over HTTPS.
// The hosts and cookie domains are settings; an unset host gives "" (a request to it fails).
#pragma once
#include <string>

// Where the module's cookies go: an origin address and the domain, with its leading dot.
struct TindralCookieOrigin {
    std::string url;     // "https://<domain>/", or "http://<domain>/" for the test host; "" when the domain is unset
    std::string domain;  // ".example.com"; "" when the domain is unset
};

class TindralURLManager {
public:
    static std::string getInitServerURL(bool staging);
    static std::string getBadgeServerURL(bool staging);
    static std::string getReviewServerURL(bool staging);
    static std::string getReviewLogServerURL(bool staging);
    static TindralCookieOrigin getCookieDomain(bool staging);
    // The server's address for the path ("" when its host is unset).
    static std::string urlFor(const char* path, bool staging);
};
