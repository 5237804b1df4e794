/*
 * Serves promotion images from files under the documents folder and fills those files in the
 * background. activate installs EVURLCache as the process HTTP cache. A cacheable GET is answered
 * from its file when one exists and is young enough; otherwise it goes onto the default
 * EVURLCacheList and gets no answer. The list waits five seconds on the main loop, then takes
 * queued requests in order on the global queue, writes each download into the cache folder and
 * chains the next step while requests remain. Module state lives in one process-wide CacheState
 * behind its mutex: the folder, the cache recorded at first activation, the default list and the
 * list registry; reset clears it and deactivate reinstalls the recorded cache.
 */
#include "purchase/EVURLCache.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include "account/NRVNetwork.h"
#include "host/host_device.h"
#include "host/host_file.h"
#include "host/host_log.h"
#include "host/host_paths.h"
#include "host/host_queue.h"
#include "host/host_runloop.h"

namespace {

constexpr double kQueueDelaySeconds = 5.0;

struct CacheState {
    std::mutex mutex;
    std::string cacheDirectory;
    bool activated = false;
    std::shared_ptr<host::HttpUrlCache> defaultURLCache;
    std::shared_ptr<EVURLCacheList> defaultCacheList;
    // Queues by id, for the timers of the main loop (a timer holds only the id).
    std::map<uint64_t, std::weak_ptr<EVURLCacheList>> lists;
    uint64_t nextListId = 1;
};

CacheState& state() {
    static CacheState* s = new CacheState();  // never destroyed: queue steps may outlive statics
    return *s;
}

void log_line(const char* text) { host::log_write(text, std::strlen(text)); }

bool ends_with(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Header names compare without case, so "x-key" matches "X-Key"; the first match wins.
std::optional<std::string> header_value(const host::HttpRequest& request, const char* name) {
    const std::string want = lower(name);
    for (const auto& [n, v] : request.headers)
        if (lower(n) == want) return v;
    return std::nullopt;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The address's path as the platform gives it (percent escapes decoded, dot pieces kept), or
// nothing when the address cannot be read or its path holds an encoded "/" or NUL.
std::optional<std::string> url_path(const std::string& url) {
    std::optional<std::string> out;
    // CURLU_PATH_AS_IS keeps "." and ".." pieces so stays_below can refuse them later, and
    // CURLU_NON_SUPPORT_SCHEME lets any scheme parse.
    CURLU* u = curl_url();
    if (u == nullptr) return out;
    char* raw = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_PATH_AS_IS | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_PATH, &raw, 0) == CURLUE_OK && raw != nullptr) {
        const std::string path = raw;
        std::string decoded;
        bool ok = true;
        for (size_t i = 0; i < path.size() && ok; ++i) {
            if (path[i] != '%') {
                decoded += path[i];
                continue;
            }
            const int hi = i + 2 < path.size() ? hex_digit(path[i + 1]) : -1;
            const int lo = i + 2 < path.size() ? hex_digit(path[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                ok = false;
                break;
            }
            // "%41" gives hi 4 and lo 1, so 4*16+1 = 65, the letter A; i then skips past the two
            // digits.
            const char c = static_cast<char>(hi * 16 + lo);
            if (c == '/' || c == '\0') ok = false;  // a piece would cross into another folder
            decoded += c;
            i += 2;
        }
        // As the platform gives it, a path keeps no "/" at its end.
        while (decoded.size() > 1 && decoded.back() == '/') decoded.pop_back();
        if (ok) out = decoded;
    }
    curl_free(raw);
    curl_url_cleanup(u);
    return out;
}

// Whether a relative path stays below the folder it is joined to: no NUL, no "." or ".." piece.
bool stays_below(const std::string& relative) {
    if (relative.find('\0') != std::string::npos) return false;
    size_t start = 0;
    for (;;) {
        const size_t slash = relative.find('/', start);
        // Empty pieces from a leading or doubled "/" pass, so "/a//b" splits into "", "a", "", "b"
        // and is accepted, while "a/../b" is refused.
        const std::string piece = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (piece == "." || piece == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// The greatest age of a stored file in seconds: the request's field, or the default when it is
// missing or reads as 0.
double max_age_of(const host::HttpRequest& request) {
    const std::optional<std::string> field = header_value(request, EVURLCache::kExpirationAgeField);
    // strtod reads a leading number, so "600" gives 600 and "abc" gives 0, which falls back to
    // kDefaultExpirationAge.
    const double value = field ? std::strtod(field->c_str(), nullptr) : 0.0;
    return value != 0.0 ? value : std::strtod(EVURLCache::kDefaultExpirationAge, nullptr);
}

// Seconds since the file was last written, on the program's clock; 0 when unknown.
double age_of(const struct stat& st) {
    // Uses the nanosecond mtime, the same value storeCachedResponseInner writes from the program's
    // clock.
    const double modified = static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
    return host::clock_now_seconds() - modified;
}

bool regular_file(const std::string& path, struct stat* st) {
    return ::stat(path.c_str(), st) == 0 && S_ISREG(st->st_mode);
}

// A cached answer for the request: the bytes, the request's address, MIME type "cache".
host::HttpResponse cached_answer(const host::HttpRequest& request, std::string body) {
    host::HttpResponse r;
    r.status = 200;
    r.url = request.url;
    r.headers = {{"Content-Type", "cache"}, {"Content-Length", std::to_string(body.size())}};
    r.body = std::move(body);
    return r;
}

// Reads in 64 KiB chunks and gives up as soon as the total passes limit, so an oversize file is
// never held whole; a read error also gives nothing.
std::optional<std::string> read_whole(const std::string& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        data.append(buffer, static_cast<size_t>(in.gcount()));
        if (data.size() > limit) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    return data;
}

// Whether the request is one the cache deals with at all: a GET of a promotion image over HTTP(S).
bool cacheable(const host::HttpRequest& request) {
    const std::string method = request.method.empty() ? "GET" : request.method;
    if (method != "GET") return false;
    if (request.url.rfind("http://", 0) != 0 && request.url.rfind("https://", 0) != 0) return false;
    return EVURLCache::isPromotionImage(request.url);
}

void on_queue_timer(host::LoopTimer*, void* context) {
    // The timer carries only the list's id. A list destroyed before the timer fires has left the
    // registry or expired, so the step is skipped.
    const uint64_t id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(context));
    std::shared_ptr<EVURLCacheList> list;
    {
        CacheState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.lists.find(id);
        if (it != s.lists.end()) list = it->second.lock();
    }
    if (list) list->processNext();
}

}  // namespace

// ---- EVURLCacheList ----

std::shared_ptr<EVURLCacheList> EVURLCacheList::create() {
    // Made only as a shared_ptr here so shared_from_this in processNext works. The registry holds
    // a weak reference under a fresh id, which the destructor erases.
    std::shared_ptr<EVURLCacheList> list(new EVURLCacheList());
    CacheState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    list->id_ = s.nextListId++;
    s.lists[list->id_] = list;
    return list;
}

EVURLCacheList::~EVURLCacheList() {
    CacheState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lists.erase(id_);
}

void EVURLCacheList::addRequest(const host::HttpRequest& request) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // Only a push onto an empty queue arms the timer. While requests wait, the running chain in
    // processNextInner picks up new ones, so one timer serves a batch.
    if (targetList_.empty()) reserveWork();
    targetList_.push_back(request);
}

bool EVURLCacheList::removeRequest(const host::HttpRequest& request) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // true means the request is downloading right now, so storeCachedResponse leaves storing to
    // the queue. A queued copy is dropped instead and false returned, so the caller stores its own
    // response.
    for (const host::HttpRequest& r : currentCachingList_)
        if (r.url == request.url) return true;
    for (auto it = targetList_.begin(); it != targetList_.end(); ++it) {
        if (it->url == request.url) {
            targetList_.erase(it);
            return false;
        }
    }
    return false;
}

void EVURLCacheList::reserveWork() {
    void* context = reinterpret_cast<void*>(static_cast<uintptr_t>(id_));
    // The loading threads have no loop of their own: the timer goes on the main loop.
    auto arm = [context] { host::timer_create(host::clock_now_seconds() + kQueueDelaySeconds, 0, on_queue_timer, context); };
    if (host::is_main_thread()) arm();
    else host::post(arm);
}

void EVURLCacheList::processNext() {
    // The copy of self keeps the list alive until the async step ends, even if every other owner
    // lets go.
    std::shared_ptr<EVURLCacheList> self = shared_from_this();
    host::global_async([self] { self->processNextInner(); });
}

void EVURLCacheList::processNextInner() {
    host::HttpRequest request;
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        if (targetList_.empty()) return;
        request = targetList_.front();
        // Moving the front into currentCachingList_ under the lock lets removeRequest see it as in
        // progress while the download runs unlocked.
        targetList_.erase(targetList_.begin());
        currentCachingList_.push_back(request);
    }
    bool download = true;
    // Uses the module's cache folder, which after activate is the same folder as the installed
    // EVURLCache's diskPath_.
    const std::optional<std::string> path = EVURLCache::storagePathForRequest(request, EVURLCache::cacheDirectory());
    struct stat st;
    if (!path) download = false;
    else if (EVURLCache::networkAvailable() && regular_file(*path, &st) && max_age_of(request) < age_of(st))
        download = false;
    if (download) {
        // The download itself neither asks the cache nor is stored by it (it is stored here).
        host::HttpRequest get;
        get.url = request.url;
        get.use_url_cache = false;
        NRVURLResponse response;
        NRVError error;
        const std::optional<std::string> data = NSURLSessionSynchronous::synchronousDataTaskWithRequest(get, &response, &error);
        // Only a 2xx answer with a body is stored; a failed download drops the request with no
        // retry.
        if (data && response.statusCode >= 200 && response.statusCode < 300)
            EVURLCache::storeCachedResponseInner(cached_answer(request, *data), request);
    }
    bool more;
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        for (auto it = currentCachingList_.begin(); it != currentCachingList_.end(); ++it) {
            if (it->url == request.url) {
                currentCachingList_.erase(it);
                break;
            }
        }
        more = !targetList_.empty();
    }
    // Each step schedules the next directly on the global queue, with no further delay, until the
    // queue is empty.
    if (more) processNext();
}

std::vector<host::HttpRequest> EVURLCacheList::targetList() const {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return targetList_;
}

std::vector<host::HttpRequest> EVURLCacheList::currentCachingList() const {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return currentCachingList_;
}

// ---- EVURLCache ----

EVURLCache::EVURLCache(size_t memoryCapacity, size_t diskCapacity, std::string diskPath)
    : memoryCapacity_(memoryCapacity), diskCapacity_(diskCapacity), diskPath_(std::move(diskPath)) {}

void EVURLCache::activate() {
    const std::string root = host::app_paths().documents + "/Cache";
    ::mkdir(root.c_str(), 0700);  // an existing folder or a failure is ignored
    CacheState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.cacheDirectory = root;
        // Only the first activation records the cache installed before it, so repeated activate
        // calls keep that original for deactivate.
        if (!s.activated) {
            s.activated = true;
            s.defaultURLCache = host::http_url_cache();
        }
    }
    // The list is made outside the mutex because create takes the same mutex. If another caller
    // set one meanwhile, the extra list is dropped and its destructor unregisters it.
    if (!defaultCacheList()) {
        std::shared_ptr<EVURLCacheList> list = EVURLCacheList::create();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.defaultCacheList) s.defaultCacheList = list;
    }
    // A new cache object is installed on every call, each with its own isCacheEnabled_ flag.
    host::http_set_url_cache(std::make_shared<EVURLCache>(kMemoryCapacity, kDiskCapacity, root));
}

void EVURLCache::deactivate() {
    CacheState& s = state();
    std::shared_ptr<host::HttpUrlCache> previous;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        previous = s.defaultURLCache;
    }
    host::http_set_url_cache(previous);
}

std::string EVURLCache::cacheDirectory() {
    CacheState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.cacheDirectory;
}

std::shared_ptr<EVURLCacheList> EVURLCache::defaultCacheList() {
    CacheState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.defaultCacheList;
}

void EVURLCache::reset() {
    // Draining the global queue first lets pending download steps finish before the folder is
    // cleared.
    host::global_drain();
    CacheState& s = state();
    std::shared_ptr<EVURLCacheList> list;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // The list is moved out and destroyed after the lock is released, because its destructor
        // locks the same non-recursive mutex.
        list = std::move(s.defaultCacheList);
        s.defaultURLCache.reset();
        s.cacheDirectory.clear();
        s.activated = false;
    }
    host::http_set_url_cache(nullptr);
}

bool EVURLCache::isPromotionImage(const std::string& url) {
    static const char* const kExtensions[] = {".png", ".jpg", ".jpeg", ".gif", ".bmp"};
    bool image = false;
    // The extension match is case-sensitive, so ".PNG" does not count; the URL must also contain a
    // fixed marker anywhere in it.
    for (const char* e : kExtensions) image = image || ends_with(url, e);
    return image && url.rfind("tindral") != std::string::npos;
}

std::optional<std::string> EVURLCache::storagePathForRequest(const host::HttpRequest& request, const std::string& rootPath) {
    std::string path;
    if (const std::optional<std::string> key = header_value(request, kCacheKeyField)) {
        // A key that begins with "/" is refused rather than joined.
        if (!key->empty() && (*key)[0] == '/') return std::nullopt;
        if (!stays_below(*key)) return std::nullopt;
        path = rootPath + "/" + *key;
    } else {
        const std::optional<std::string> urlPath = url_path(request.url);
        if (!urlPath || !stays_below(*urlPath)) return std::nullopt;
        path = rootPath + lower(*urlPath);
    }
    const size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last.find('.') == std::string::npos) path += "/index.html";
    return path;
}

// The public lookup gives nothing before activate (empty folder) and nothing unless the path is an
// existing regular file.
std::optional<std::string> EVURLCache::storagePathForRequest(const host::HttpRequest& request) {
    const std::string root = cacheDirectory();
    if (root.empty()) return std::nullopt;
    std::optional<std::string> path = storagePathForRequest(request, root);
    struct stat st;
    if (path && !regular_file(*path, &st)) path.reset();
    return path;
}

void EVURLCache::storeCachedResponseInner(const host::HttpResponse& response, const host::HttpRequest& request) {
    const std::string root = cacheDirectory();
    // Before activate the folder is empty and nothing is stored. A body over kDiskCapacity is
    // skipped, the same limit read_whole applies on the way back.
    if (root.empty() || response.body.size() > kDiskCapacity) return;
    const std::optional<std::string> path = storagePathForRequest(request, root);
    if (!path) return;
    std::error_code ignored;
    // Missing parent folders are made and errors ignored; a failure then shows up as file_replace
    // failing.
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), ignored);
    if (!host::file_replace(*path, response.body.data(), response.body.size())) return;
    // Its age is told by the program's clock, like every other date of the module.
    const int64_t now_us = host::clock_now_us();
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(now_us / 1000000);
    times[0].tv_nsec = times[1].tv_nsec = static_cast<long>((now_us % 1000000) * 1000);
    ::utimensat(AT_FDCWD, path->c_str(), times, 0);
    addSkipBackupAttributeToItemAtURL(*path);
}

bool EVURLCache::addSkipBackupAttributeToItemAtURL(const std::string& path) {
    const double version = std::strtod(host::device_profile().system_version.c_str(), nullptr);
    // Systems at version 5.0 or below get kOldBackupAttribute set to the byte 1. Later ones lose
    // that attribute if present and get kExcludedFromBackupAttribute set to '1'. A version string
    // strtod cannot read gives 0 and takes the first branch.
    if (version <= 5.0) {
        const unsigned char one = 1;
        return ::setxattr(path.c_str(), kOldBackupAttribute, &one, 1, 0) == 0;
    }
    if (::getxattr(path.c_str(), kOldBackupAttribute, nullptr, 0) >= 0) ::removexattr(path.c_str(), kOldBackupAttribute);
    const char yes = '1';
    return ::setxattr(path.c_str(), kExcludedFromBackupAttribute, &yes, 1, 0) == 0;
}

// Any network kind other than 1 counts as online.
bool EVURLCache::networkAvailable() { return host::device_profile().network_kind != 1; }

bool EVURLCache::isCacheEnabled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return isCacheEnabled_;
}

void EVURLCache::setIsCacheEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(mutex_);
    isCacheEnabled_ = enabled;
}

std::optional<host::HttpResponse> EVURLCache::cachedResponseForRequest(const host::HttpRequest& request) {
    {
        // The first lookup on this cache object turns the flag on and logs once.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!isCacheEnabled_) {
            isCacheEnabled_ = true;
            log_line("<Tindral> Tindral local cache enabled.");
        }
    }
    // Only GET requests for promotion images are answered, stored or queued, online or not.
    if (!cacheable(request)) return std::nullopt;
    const bool online = networkAvailable();
    // Online, cache policies 1 and 3 skip the cache entirely; offline, every cacheable request is
    // looked up.
    if (online && (request.cache_policy == 1 || request.cache_policy == 3)) return std::nullopt;
    const std::optional<std::string> path = storagePathForRequest(request, diskPath_);
    if (!path) return std::nullopt;
    struct stat st;
    if (regular_file(*path, &st)) {
        // Online, a file older than the allowed age is not served; offline, a file of any age is
        // served.
        if (online && max_age_of(request) < age_of(st)) return std::nullopt;
        std::optional<std::string> data = read_whole(*path, kDiskCapacity);
        if (!data) return std::nullopt;
        return cached_answer(request, std::move(*data));
    }
    // A miss queues the request for background download and still answers nothing.
    if (std::shared_ptr<EVURLCacheList> list = defaultCacheList()) list->addRequest(request);
    return std::nullopt;
}

void EVURLCache::storeCachedResponse(const host::HttpResponse& response, const host::HttpRequest& request) {
    if (!cacheable(request)) return;
    const std::shared_ptr<EVURLCacheList> list = defaultCacheList();
    // If the queue is downloading this address right now, it stores the file itself. Otherwise any
    // queued copy was just dropped, and this response is stored directly.
    if (list && list->removeRequest(request)) return;
    storeCachedResponseInner(response, request);
}
