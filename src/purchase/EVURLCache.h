// The promotion module's image cache: installed as the process's URL cache, it answers GET
// requests for promotion images from plain files under Documents/Cache/ and stores the ones the
// network brings; images asked for but not on disk are fetched later by the pre-cache queue.
// Every other request passes through untouched.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/host_http.h"

// The queue of images to fetch in the background: the first miss arms a 5-second timer on the
// main loop, then one request per step is downloaded on the global queue.
class EVURLCacheList : public std::enable_shared_from_this<EVURLCacheList> {
public:
    static std::shared_ptr<EVURLCacheList> create();
    ~EVURLCacheList();

    // Appends a copy of the request (no duplicate check); arms the timer when the queue was empty.
    void addRequest(const host::HttpRequest& request);
    // True when the queue is downloading that address now; otherwise drops it from the waiting
    // list (when there) and answers false.
    bool removeRequest(const host::HttpRequest& request);
    // Runs processNext 5 seconds later on the main loop.
    void reserveWork();
    // Runs one step on the global queue.
    void processNext();
    // Downloads the first waiting request and goes on while requests wait.
    void processNextInner();

    std::vector<host::HttpRequest> targetList() const;
    std::vector<host::HttpRequest> currentCachingList() const;

private:
    EVURLCacheList() = default;
    uint64_t id_ = 0;
    mutable std::recursive_mutex lock_;  // guards both lists
    std::vector<host::HttpRequest> targetList_;
    std::vector<host::HttpRequest> currentCachingList_;
};

class EVURLCache : public host::HttpUrlCache {
public:
    static constexpr size_t kMemoryCapacity = 4194304;
    static constexpr size_t kDiskCapacity = 33554432;
    // Request header fields a caller may set: the file name to use instead of the address's path,
    // and the greatest age of a stored file in seconds (decimal text).
    static constexpr const char* kCacheKeyField = "MobileAppCacheKey";
    static constexpr const char* kExpirationAgeField = "MobileAppExpirationAgeKey";
    static constexpr const char* kDefaultExpirationAge = "604800000";
    // The do-not-back-up marks: a user extended attribute of the file for each system version.
    static constexpr const char* kOldBackupAttribute = "user.com.apple.MobileBackup";
    static constexpr const char* kExcludedFromBackupAttribute = "user.excluded-from-backup";

    EVURLCache(size_t memoryCapacity, size_t diskCapacity, std::string diskPath);

    // Installs a new cache over Documents/Cache/ as the process's URL cache.
    static void activate();
    // Puts back the URL cache that was in place before the first activation.
    static void deactivate();

    // Whether the address is a promotion image: it ends with ".png", ".jpg", ".jpeg", ".gif" or
    // ".bmp" and holds "tindral" (both case-sensitive).
    static bool isPromotionImage(const std::string& url);
    // The file of the request under the root, or nothing when the address or the cache key would
    // lead out of it (a "." or ".." piece, an encoded "/" or NUL, an absolute key) or cannot be read.
    static std::optional<std::string> storagePathForRequest(const host::HttpRequest& request, const std::string& rootPath);
    // The file under the cache's root when one stands there.
    static std::optional<std::string> storagePathForRequest(const host::HttpRequest& request);
    // Writes the body to the request's file (whole or not at all) and marks it do-not-back-up.
    static void storeCachedResponseInner(const host::HttpResponse& response, const host::HttpRequest& request);
    static bool addSkipBackupAttributeToItemAtURL(const std::string& path);
    // Whether the device has a network now (its profile's network kind is not "none").
    static bool networkAvailable();

    std::optional<host::HttpResponse> cachedResponseForRequest(const host::HttpRequest& request);
    void storeCachedResponse(const host::HttpResponse& response, const host::HttpRequest& request);
    std::optional<host::HttpResponse> cached_response(const host::HttpRequest& request) override {
        return cachedResponseForRequest(request);
    }
    void store_cached_response(const host::HttpResponse& response, const host::HttpRequest& request) override {
        storeCachedResponse(response, request);
    }

    bool isCacheEnabled() const;
    void setIsCacheEnabled(bool enabled);
    size_t memoryCapacity() const { return memoryCapacity_; }
    size_t diskCapacity() const { return diskCapacity_; }
    const std::string& diskPath() const { return diskPath_; }

    // The root of the files ("" before activation) and the pre-cache queue (none before it).
    static std::string cacheDirectory();
    static std::shared_ptr<EVURLCacheList> defaultCacheList();
    // Forgets the activation and the queue after the global queue has run dry (tests).
    static void reset();

private:
    size_t memoryCapacity_;
    size_t diskCapacity_;
    std::string diskPath_;
    mutable std::mutex mutex_;
    bool isCacheEnabled_ = false;
};
