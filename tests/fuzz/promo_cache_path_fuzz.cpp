// The promotion image cache's storage path over any address and cache key: the input is the
// address, optionally followed by "@part@" and the value of the "MobileAppCacheKey" field.
// Checked: a path is refused or lies under the cache's root (no "." or ".." piece, no NUL); a
// store writes only there, and a stored image reads back the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/host_device.h"
#include "host/host_http.h"
#include "purchase/EVURLCache.h"
#include "support/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& home = fuzzsupport::UseFuzzHome();
    std::error_code ignored;
    std::filesystem::remove_all(home + "/Documents/Cache", ignored);
    EVURLCache::activate();
    const auto parts = fuzzsupport::SplitParts(data, size, 2);
    host::HttpRequest request;
    if (!parts.empty()) request.url.assign(parts[0].data(), parts[0].size());
    if (parts.size() > 1) request.headers.emplace_back(EVURLCache::kCacheKeyField, std::string(parts[1]));

    const std::string root = EVURLCache::cacheDirectory();
    const std::optional<std::string> path = EVURLCache::storagePathForRequest(request, root);
    if (path) {
        if (path->find('\0') != std::string::npos) std::abort();
        const std::string normal = std::filesystem::path(*path).lexically_normal().string();
        if (normal.rfind(root + "/", 0) != 0) std::abort();
        if (normal.find("/../") != std::string::npos) std::abort();
    }

    host::HttpResponse response;
    response.status = 200;
    response.body = "image bytes";
    EVURLCache::storeCachedResponseInner(response, request);
    fuzzsupport::ExpectWritesInsideHome("promotion image cache");
    for (const auto& e : std::filesystem::recursive_directory_iterator(home + "/Documents", ignored)) {
        const std::string p = e.path().string();
        if (e.is_regular_file() && p.rfind(root + "/", 0) != 0) std::abort();
    }
    // Offline, a stored promotion image fetched by GET answers with the same bytes.
    host::device_profile_mut().network_kind = 1;
    auto cache = std::dynamic_pointer_cast<EVURLCache>(host::http_url_cache());
    const std::optional<host::HttpResponse> hit = cache->cachedResponseForRequest(request);
    if (hit && hit->body != response.body) std::abort();
    const bool cacheable = path && EVURLCache::isPromotionImage(request.url) &&
                           (request.url.rfind("http://", 0) == 0 || request.url.rfind("https://", 0) == 0);
    if (cacheable && std::filesystem::is_regular_file(*path) && !hit) std::abort();
    if (!path && hit) std::abort();
    host::device_profile_reset();
    EVURLCache::reset();
    return 0;
}
