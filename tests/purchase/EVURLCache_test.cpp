/*
 * Tests EVURLCache, the URL cache installed into the host HTTP layer, over PromoTest's temporary
 * home, fake promotion server and online switch. The table tests call cachedResponseForRequest and
 * storeCachedResponse directly. They check which requests are answered from files under the cache
 * root, which misses are queued on the shared defaultCacheList, and where storagePathForRequest
 * puts each URL. Other tests fetch through host::http_start and http_exchange, run the miss queue
 * on the virtual clock, kill a store at every crash point, and read the do-not-back-up attribute
 * on stored files. Fresh and PutFile let one test run many cases starting from an empty cache and
 * queue.
 */
#include "purchase/EVURLCache.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "promo_fixture.h"
#include "host/host_log.h"
#include "support/crash_point.h"

namespace {

using testsupport::FakePromoServer;

// Builds a request with the method, cache policy and headers the cache reads; the defaults give a
// plain GET with policy 0.
host::HttpRequest Request(const std::string& url, const std::string& method = "GET", int policy = 0,
                          host::HttpHeaders headers = {}) {
    host::HttpRequest r;
    r.url = url;
    r.method = method;
    r.cache_policy = policy;
    r.headers = std::move(headers);
    return r;
}

// A 200 response carrying only a body, in the form storeCachedResponse receives.
host::HttpResponse Answer(const std::string& body) {
    host::HttpResponse r;
    r.status = 200;
    r.body = body;
    return r;
}

// An image's bytes: every byte value, NULs included.
std::string ImageBytes(char seed) {
    std::string bytes;
    // Each byte is (i*7+seed) mod 256. Since 7 and 256 share no factor, the first 256 bytes take
    // every value once; e.g. seed 3 starts 3, 10, 17.
    for (int i = 0; i < 600; ++i) bytes += static_cast<char>((i * 7 + seed) & 0xff);
    return bytes;
}

// Holds a fake server's answer until opened. It opens when it goes as well, so a test that ends
// early never leaves the server's thread waiting.
class Gate {
public:
    Gate() = default;
    // Copying is deleted so that one Gate owns the opening, while its state is shared with every
    // waiter it hands out.
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    ~Gate() { open(); }

    // Sets the flag under the lock and notifies after releasing it. A waiter that checks before
    // the flag is set sleeps until this notify; one that checks after sees it open at once.
    void open() {
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            state_->open = true;
        }
        state_->opened.notify_all();
    }
    // For the server's handler: waits until the gate is open.
    std::function<void()> waiter() const {
        // The lambda holds the shared state rather than the Gate, so a waiting handler keeps the
        // mutex and condition alive even after the Gate is gone.
        return [state = state_] {
            std::unique_lock<std::mutex> lock(state->mutex);
            // The predicate form survives spurious wakeups and returns at once if the gate is
            // already open.
            state->opened.wait(lock, [&] { return state->open; });
        };
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class CacheTest : public PromoTest {
protected:
    // Takes the HTTP layer's installed URL cache; the cast yields null if none is installed or it
    // is of another type.
    std::shared_ptr<EVURLCache> Cache() { return std::dynamic_pointer_cast<EVURLCache>(host::http_url_cache()); }

    // A file under the cache's root, written age seconds ago on the program's clock.
    void PutFile(const std::string& relative, const std::string& bytes, double age) {
        // The file is written through home under Documents/Cache, and utimensat must find it at
        // CacheRoot plus the relative path, so both name the same directory.
        const std::string path = CacheRoot() + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        home.write("Documents/Cache/" + relative, bytes);
        // The age counts back from the program's clock, which may be virtual: at 1000 s an age of
        // 10 gives 990 s.
        const int64_t when = host::clock_now_us() - static_cast<int64_t>(age * 1e6);
        struct timespec times[2];
        // Splits microseconds into seconds and nanoseconds: 990,500,000 µs becomes 990 s and
        // 500,000,000 ns.
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(when / 1000000);
        times[0].tv_nsec = times[1].tv_nsec = static_cast<long>((when % 1000000) * 1000);
        // times[0] is the access time and times[1] the modification time; both get the same
        // instant.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    std::vector<std::string> AllFiles() const {
        std::vector<std::string> out;
        // Lists the sorted regular files under the whole home, so two listings compare equal only
        // if nothing was written anywhere.
        for (const auto& e : std::filesystem::recursive_directory_iterator(home.path()))
            if (e.is_regular_file()) out.push_back(e.path().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Back to an empty cache and queue (between the cases of a table).
    void Fresh() {
        // Resets the cache and the loop's queued tasks, wipes the files, goes online and activates
        // again, so no file, queue entry or timer from an earlier case remains.
        EVURLCache::reset();
        host::loop_reset();
        std::filesystem::remove_all(CacheRoot());
        SetOnline(true);
        EVURLCache::activate();
    }
};

TEST_F(CacheTest, AnswersStoresAndQueuesOnlyPromotionImagesFetchedByGet) {
    const std::string img = "http://p.example/tindral/a.png";
    const host::HttpHeaders none;
    const host::HttpHeaders expiry0 = {{"MobileAppExpirationAgeKey", "0"}};
    // Each case names a request, a file planted beforehand with its age, and the online state. It
    // also says whether the lookup answers and queues a miss, and which file a later store writes.
    struct Case {
        const char* name;
        host::HttpRequest request;
        const char* file;  // written before the lookup, "" for none
        double age;        // of that file, seconds
        bool online;
        bool hit;
        bool queued;
        const char* stores;  // the file a store of the request writes, "" for none
    };
    // In these cases only GET requests with tindral in the path and a path ending in lowercase
    // .png are answered. Policies 1 and 3 skip the file online but use it offline. An expiration
    // header sets the age limit online only, and "0" or text means the default, which lies between
    // 1e8 and 7e8 seconds. A cache key names the file. Paths with "..", encoded separators or NUL,
    // and absolute or upward keys are neither answered, queued nor stored.
    const Case cases[] = {
        {"an image online", Request(img), "tindral/a.png", 10, true, true, false, "tindral/a.png"},
        {"a capital extension", Request("http://p.example/tindral/A.PNG"), "tindral/a.png", 10, true, false, false, ""},
        {"a query after the extension", Request(img + "?v=2"), "tindral/a.png", 10, true, false, false, ""},
        {"no tindral in the address", Request("http://p.example/promo/a.png"), "promo/a.png", 10, true, false, false, ""},
        {"policy 1 online", Request(img, "GET", 1), "tindral/a.png", 10, true, false, false, "tindral/a.png"},
        {"policy 3 online", Request(img, "GET", 3), "tindral/a.png", 10, true, false, false, "tindral/a.png"},
        {"policy 1 offline, an old file", Request(img, "GET", 1), "tindral/a.png", 1e9, false, true, false, "tindral/a.png"},
        {"offline without a file", Request(img), "", 0, false, false, true, "tindral/a.png"},
        {"online without a file", Request(img), "", 0, true, false, true, "tindral/a.png"},
        {"online, older than its age", Request(img, "GET", 0, {{"MobileAppExpirationAgeKey", "10"}}), "tindral/a.png", 100,
         true, false, false, "tindral/a.png"},
        {"offline, older than its age", Request(img, "GET", 0, {{"MobileAppExpirationAgeKey", "10"}}), "tindral/a.png", 100,
         false, true, false, "tindral/a.png"},
        {"age \"0\" is the default", Request(img, "GET", 0, expiry0), "tindral/a.png", 1e8, true, true, false, "tindral/a.png"},
        {"an age of text is the default", Request(img, "GET", 0, {{"MobileAppExpirationAgeKey", "soon"}}), "tindral/a.png", 1e8,
         true, true, false, "tindral/a.png"},
        {"beyond the default age", Request(img), "tindral/a.png", 7e8, true, false, false, "tindral/a.png"},
        {"a negative age online", Request(img, "GET", 0, {{"MobileAppExpirationAgeKey", "-1"}}), "tindral/a.png", 1, true, false,
         false, "tindral/a.png"},
        {"a POST offline", Request(img, "POST"), "tindral/a.png", 10, false, false, false, ""},
        {"a hub API request offline", Request("http://hub.example/api/savedata/download", "POST"), "api/savedata/download/index.html",
         10, false, false, false, ""},
        {"a hub page offline", Request("http://hub.example/auth"), "auth/index.html", 10, false, false, false, ""},
        {"a cache key", Request(img, "GET", 0, {{"MobileAppCacheKey", "Promo/Key.png"}}), "", 0, true, false, true, "Promo/Key.png"},
        {"a \"..\" piece", Request("http://p.example/tindral/../../x.png"), "", 0, true, false, false, ""},
        {"an encoded \"..\"", Request("http://p.example/tindral/%2e%2e/%2E%2E/%2e%2e/x.png"), "", 0, false, false, false, ""},
        {"an encoded \"/\"", Request("http://p.example/tindral/..%2f..%2fx.png"), "", 0, true, false, false, ""},
        {"an encoded NUL", Request("http://p.example/tindral/a%00.png"), "", 0, true, false, false, ""},
        {"an absolute key", Request(img, "GET", 0, {{"MobileAppCacheKey", "/tmp/tindral-evil.png"}}), "", 0, false, false, false, ""},
        {"a key going up", Request(img, "GET", 0, {{"MobileAppCacheKey", "../../Library/Preferences/x.png"}}), "", 0, true, false,
         false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty cache and queue, so nothing from the previous case leaks
        // in.
        Fresh();
        if (*c.file) PutFile(c.file, "OLD", c.age);
        SetOnline(c.online);
        // The listing taken before the lookup lets a case without a store check that neither the
        // lookup nor the store wrote anything.
        const std::vector<std::string> before = AllFiles();
        const std::optional<host::HttpResponse> answer = Cache()->cachedResponseForRequest(c.request);
        EXPECT_EQ(answer.has_value(), c.hit);
        if (answer) {
            // A hit returns the planted bytes under the request's URL, with a Content-Type of
            // cache and the body length, 3 for OLD.
            EXPECT_EQ(answer->body, "OLD");
            EXPECT_EQ(answer->url, c.request.url);
            EXPECT_EQ(answer->header("Content-Type"), "cache");
            EXPECT_EQ(answer->header("Content-Length"), "3");
        }
        // The queue holds one entry after a queued miss and none otherwise.
        EXPECT_EQ(EVURLCache::defaultCacheList()->targetList().size(), c.queued ? 1u : 0u);

        // Every case then stores NEW; where a store applies, it both writes the file and takes the
        // queued miss off the queue.
        Cache()->storeCachedResponse(Answer("NEW"), c.request);
        if (*c.stores) {
            EXPECT_EQ(home.read("Documents/Cache/" + std::string(c.stores)), "NEW");
            EXPECT_TRUE(EVURLCache::defaultCacheList()->targetList().empty()) << "the store takes it off the queue";
        } else {
            EXPECT_EQ(AllFiles(), before) << "nothing is written";
        }
    }
    // The absolute key must not have written outside the root either.
    EXPECT_FALSE(Exists("/tmp/tindral-evil.png"));
}

TEST_F(CacheTest, StoragePathsFollowThePathOrTheKeyAndStayUnderTheRoot) {
    struct Case {
        host::HttpRequest request;
        std::optional<std::string> path;
    };
    // The host, port, query and fragment are dropped and the path is lowercased, and a path
    // without an extension or ending in / gets index.html. A MobileAppCacheKey header, matched in
    // any case, replaces the path and keeps its own case. ".", "..", encoded dots or slashes, NUL,
    // bad escapes, absolute or upward keys and a non-URL all give no path.
    const Case cases[] = {
        {Request("http://h.example/tindral/img"), "/root/tindral/img/index.html"},
        {Request("http://h.example/tindral/dir/"), "/root/tindral/dir/index.html"},
        {Request("http://A.example/Tindral/X.PNG?q=1#f"), "/root/tindral/x.png"},
        {Request("https://b.example:8443/tindral/x.png"), "/root/tindral/x.png"},
        {Request("http://h.example/tindral/a%20b.png"), "/root/tindral/a b.png"},
        {Request("http://h.example/x", "GET", 0, {{"MobileAppCacheKey", "Promo/Key.png"}}), "/root/Promo/Key.png"},
        {Request("http://h.example/x.png", "GET", 0, {{"mobileappcachekey", "name"}}), "/root/name/index.html"},
        {Request("http://h.example/tindral/./x.png"), std::nullopt},
        {Request("http://h.example/tindral/../x.png"), std::nullopt},
        {Request("http://h.example/tindral/%2E%2E/x.png"), std::nullopt},
        {Request("http://h.example/tindral%2Fx.png"), std::nullopt},
        {Request("http://h.example/tindral/x%00.png"), std::nullopt},
        {Request("http://h.example/tindral/x%zz.png"), std::nullopt},
        {Request("http://h.example/x.png", "GET", 0, {{"MobileAppCacheKey", "/etc/x.png"}}), std::nullopt},
        {Request("http://h.example/x.png", "GET", 0, {{"MobileAppCacheKey", "a/../../x.png"}}), std::nullopt},
        {Request("http://h.example/x.png", "GET", 0, {{"MobileAppCacheKey", std::string("a\0b.png", 7)}}), std::nullopt},
        {Request("not a url"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.url);
        // The root is passed in, so these paths need no cache on disk.
        EXPECT_EQ(EVURLCache::storagePathForRequest(c.request, "/root"), c.path);
    }
}

TEST_F(CacheTest, AnImageFetchedOnlineComesBackFromDiskOfflineWithoutARequest) {
    // 600 bytes including NULs show that the body is stored and returned byte for byte.
    const std::string bytes = ImageBytes(3);
    plain.set_image("/tindral/banner/Event.png", bytes);
    const std::string url = plain.url("/tindral/banner/Event.png");

    host::HttpResponse first;
    bool done = false;
    host::http_start(Request(url), [&](const host::HttpResponse& r) {
        first = r;
        done = true;
    });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_EQ(first.body, bytes);
    // The file name is lowercased on disk: Event.png is stored as event.png.
    EXPECT_EQ(home.read("Documents/Cache/tindral/banner/event.png"), bytes);
    // Online the miss was queued as well; the load's own store took it off the queue.
    EXPECT_TRUE(EVURLCache::defaultCacheList()->targetList().empty());
    const size_t seen = plain.request_count();

    // Offline, the same request must come from disk: both the asynchronous start and the blocking
    // exchange return the bytes, and the server's request count does not move.
    SetOnline(false);
    done = false;
    host::HttpResponse second;
    host::http_start(Request(url), [&](const host::HttpResponse& r) {
        second = r;
        done = true;
    });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_EQ(second.body, bytes);
    EXPECT_EQ(host::http_exchange(Request(url)).body, bytes);
    EXPECT_EQ(plain.request_count(), seen);
}

TEST_F(CacheTest, ActivationInstallsTheCacheOverDocumentsAndDeactivationPutsBackTheOldOne) {
    ASSERT_TRUE(Cache());
    EXPECT_EQ(Cache()->diskPath(), CacheRoot());
    // 4194304 is 4 MiB of memory and 33554432 is 32 MiB of disk.
    EXPECT_EQ(Cache()->memoryCapacity(), 4194304u);
    EXPECT_EQ(Cache()->diskCapacity(), 33554432u);
    EXPECT_TRUE(std::filesystem::is_directory(CacheRoot()));
    // The root gets owner read, write and execute, and nothing for group or others.
    EXPECT_EQ(std::filesystem::status(CacheRoot()).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    // The cache becomes enabled on its first lookup and logs that once; the second lookup logs
    // nothing.
    EXPECT_FALSE(Cache()->isCacheEnabled());
    std::string log;
    host::log_capture(&log);
    Cache()->cachedResponseForRequest(Request("http://p.example/x"));
    Cache()->cachedResponseForRequest(Request("http://p.example/y"));
    host::log_capture(nullptr);
    EXPECT_TRUE(Cache()->isCacheEnabled());
    EXPECT_EQ(log, "<Tindral> Tindral local cache enabled.\n") << "once per cache";
    // defaultCacheList survives a second activate, so one queue serves the whole process.
    const auto list = EVURLCache::defaultCacheList();
    EVURLCache::activate();
    EXPECT_EQ(EVURLCache::defaultCacheList(), list) << "one queue per process";
    EVURLCache::deactivate();
    // After deactivate the HTTP layer holds no URL cache here.
    EXPECT_EQ(host::http_url_cache(), nullptr);
    // A body larger than the disk capacity is not stored.
    host::HttpResponse huge;
    // One byte over kDiskCapacity is too large, so storeCachedResponseInner, called on the class,
    // writes no file.
    huge.body.assign(EVURLCache::kDiskCapacity + 1, 'x');
    EVURLCache::storeCachedResponseInner(huge, Request("http://p.example/tindral/huge.png"));
    EXPECT_FALSE(Exists(CacheRoot() + "/tindral/huge.png"));
}

TEST_F(CacheTest, OtherRequestsPassThroughUntouchedAndWriteNothing) {
    // The init handler answers with JSON; a POST to it is not a cached image, so it reaches the
    // server both online and offline.
    plain.set_handler(FakePromoServer::kInit, [](const FakePromoServer::Request&) { return FakePromoServer::Json("{\"error\":0}"); });
    host::HttpRequest post = Request(plain.url("/init"), "POST");
    post.body = "{\"act\":\"init\"}";
    const host::HttpResponse r = host::http_exchange(post);
    EXPECT_EQ(r.body, "{\"error\":0}");
    ASSERT_EQ(plain.requests_of("/init").size(), 1u);
    EXPECT_EQ(plain.requests_of("/init")[0].exchange.body, "{\"act\":\"init\"}");
    SetOnline(false);
    // Offline the POST still reaches the server: the count goes to 2, and the cache root and queue
    // stay empty.
    EXPECT_EQ(host::http_exchange(post).body, "{\"error\":0}");
    EXPECT_EQ(plain.requests_of("/init").size(), 2u);
    EXPECT_TRUE(std::filesystem::is_empty(CacheRoot()));
    EXPECT_TRUE(EVURLCache::defaultCacheList()->targetList().empty());
}

class CacheQueueTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        // With the virtual clock, Pass decides exactly when the queue's five-second timer fires.
        host::clock_set_virtual(true);
    }
    // Moves the virtual clock on and lets the queue's steps run to their end, the tasks they hand
    // back to the main loop included. The clock goes no further: on a virtual clock run_once would
    // jump it to the next timer and fire that early.
    void Pass(double seconds) {
        // The first run fires timers up to end, global_drain lets background work finish, and the
        // second run handles the main-loop tasks that work posted, all without passing end.
        const int64_t end = host::clock_now_us() + static_cast<int64_t>(seconds * 1e6);
        host::run_virtual_until(end);
        host::global_drain();
        host::run_virtual_until(end);
    }
    // A lookup that must miss; online, the miss is queued.
    void Miss(const std::string& path) { EXPECT_FALSE(Cache()->cachedResponseForRequest(Request(plain.url(path)))); }
    size_t Gets(const std::string& path) { return plain.requests_of(path).size(); }
};

TEST_F(CacheQueueTest, StartsFiveSecondsAfterTheFirstMissAndFetchesEachMissInTurn) {
    plain.set_image("/tindral/a.png", ImageBytes(1));
    plain.set_image("/tindral/b.png", ImageBytes(2));
    // Misses on a, b and a queue three entries. No request goes out by 4.9 s, and all three go by
    // 5.1 s, one per step in the order of the misses.
    Miss("/tindral/a.png");
    Miss("/tindral/b.png");
    Miss("/tindral/a.png");
    EXPECT_EQ(EVURLCache::defaultCacheList()->targetList().size(), 3u);
    Pass(4.9);
    EXPECT_EQ(plain.request_count(), 0u);
    Pass(0.2);
    // One request per step, in the order of the misses; the double miss is fetched twice.
    ASSERT_EQ(plain.request_count(), 3u);
    const auto requests = plain.requests();
    EXPECT_EQ(requests[0].exchange.path(), "/tindral/a.png");
    EXPECT_EQ(requests[1].exchange.path(), "/tindral/b.png");
    EXPECT_EQ(requests[2].exchange.path(), "/tindral/a.png");
    EXPECT_EQ(requests[0].exchange.method, "GET");
    EXPECT_EQ(home.read("Documents/Cache/tindral/a.png"), ImageBytes(1));
    EXPECT_EQ(home.read("Documents/Cache/tindral/b.png"), ImageBytes(2));
    EXPECT_TRUE(EVURLCache::defaultCacheList()->targetList().empty());
    EXPECT_TRUE(EVURLCache::defaultCacheList()->currentCachingList().empty());
    // The next miss arms the timer again.
    Miss("/tindral/c.png");
    Pass(5.1);
    EXPECT_EQ(Gets("/tindral/c.png"), 1u);
    EXPECT_FALSE(Exists(CacheRoot() + "/tindral/c.png")) << "a failed download writes nothing";
}

TEST_F(CacheQueueTest, AStoreWhileWaitingDequeuesAndWritesAStoreDuringTheDownloadDoesNot) {
    plain.set_image("/tindral/a.png", ImageBytes(1));
    Miss("/tindral/a.png");
    // A store made while the miss still waits writes STORED and dequeues the miss, so when the
    // timer passes no request is made.
    Cache()->storeCachedResponse(Answer("STORED"), Request(plain.url("/tindral/a.png")));
    EXPECT_TRUE(EVURLCache::defaultCacheList()->targetList().empty());
    EXPECT_EQ(home.read("Documents/Cache/tindral/a.png"), "STORED");
    Pass(5.1);
    EXPECT_EQ(Gets("/tindral/a.png"), 0u);

    // A held image: the server answers only once the store has been made, so the store surely
    // arrives while the queue downloads it.
    Gate answer;
    // The handler blocks on the gate, which keeps the download in progress until the gate opens.
    plain.set_handler("/tindral/slow.png", [wait = answer.waiter()](const FakePromoServer::Request&) {
        wait();
        testsupport::HttpReply reply;
        reply.body = "FROM THE QUEUE";
        return reply;
    });
    Miss("/tindral/slow.png");
    // Passes the five seconds that start the queue, then loops until the download shows in
    // currentCachingList.
    host::run_virtual_until(host::clock_now_us() + 5100000);
    ASSERT_TRUE(RunUntil([] { return !EVURLCache::defaultCacheList()->currentCachingList().empty(); }));
    // A store for a path the queue is downloading writes nothing; the file comes only from the
    // download once the gate opens.
    Cache()->storeCachedResponse(Answer("FROM A LOAD"), Request(plain.url("/tindral/slow.png")));
    EXPECT_FALSE(Exists(CacheRoot() + "/tindral/slow.png")) << "the store is left to the download";
    answer.open();
    // global_drain lets the released download finish and write its file.
    host::global_drain();
    EXPECT_EQ(home.read("Documents/Cache/tindral/slow.png"), "FROM THE QUEUE");
}

TEST_F(CacheQueueTest, AFailedDownloadWritesNothingAndLeavesTheQueue) {
    // A 500 status and a closed connection each count as a failure: one request, no file, and both
    // lists empty.
    for (auto failure : {FakePromoServer::Failure::kStatus500, FakePromoServer::Failure::kClose}) {
        // The server is reset before each round, and each round expects exactly one request.
        plain.reset();
        plain.set_failure("/tindral/bad.png", failure);
        Miss("/tindral/bad.png");
        Pass(5.1);
        EXPECT_EQ(Gets("/tindral/bad.png"), 1u);
        EXPECT_FALSE(Exists(CacheRoot() + "/tindral/bad.png"));
        EXPECT_TRUE(EVURLCache::defaultCacheList()->targetList().empty());
        EXPECT_TRUE(EVURLCache::defaultCacheList()->currentCachingList().empty());
    }
}

TEST_F(CacheTest, ACrashWhileStoringLeavesNoFileOrTheWholeBody) {
    // The half-written temporary beside it is no image: nothing answers from it.
    const std::string body = ImageBytes(9) + ImageBytes(4);
    const host::HttpRequest request = Request("http://p.example/tindral/crash.png");
    const std::string path = CacheRoot() + "/tindral/crash.png";
    // For each crash point the first lambda prepares, the second stores and the third checks what
    // is left under the point's label; the returned count must be positive, so some point was
    // tried.
    const int points = testsupport::KillAtEveryPoint(
        [&] { std::filesystem::remove_all(CacheRoot() + "/tindral"); },
        [&] { EVURLCache::storeCachedResponseInner(Answer(body), request); },
        [&](const std::string& label) {
            SCOPED_TRACE(label);
            // With no older file, any file at the final path must hold the whole body.
            if (Exists(path)) {
                EXPECT_EQ(home.read("Documents/Cache/tindral/crash.png"), body);
            }
        });
    EXPECT_GT(points, 0);
    // An older file is either kept or replaced whole.
    const int replaced = testsupport::KillAtEveryPoint(
        [&] { PutFile("tindral/crash.png", "OLD", 1); },
        [&] { EVURLCache::storeCachedResponseInner(Answer(body), request); },
        [&](const std::string& label) {
            SCOPED_TRACE(label);
            // With OLD planted first, a kill at any point leaves either OLD or the whole body,
            // never a mix.
            const std::string now = home.read("Documents/Cache/tindral/crash.png");
            EXPECT_TRUE(now == "OLD" || now == body);
        });
    EXPECT_GT(replaced, 0);
}

TEST_F(CacheTest, StoredFilesCarryTheDoNotBackUpMarkOfTheirSystemVersion) {
    const host::HttpRequest request = Request("http://p.example/tindral/mark.png");
    // Storing sets the exclusion attribute on the new file, with the byte '1' as its value.
    EVURLCache::storeCachedResponseInner(Answer("x"), request);
    const std::string path = CacheRoot() + "/tindral/mark.png";
    char value = 0;
    // getxattr fails where the file system keeps no user extended attributes, and the test is then
    // skipped.
    if (::getxattr(path.c_str(), EVURLCache::kExcludedFromBackupAttribute, &value, 1) < 0)
        GTEST_SKIP() << "the file system keeps no user extended attributes";
    EXPECT_EQ(value, '1');
    // A fresh store leaves the old-style attribute unset.
    EXPECT_LT(::getxattr(path.c_str(), EVURLCache::kOldBackupAttribute, nullptr, 0), 0);
    // Under system version 5.0 the call sets the old-style attribute to byte value 1. Under 6.1 it
    // removes that attribute again, and on a missing file it returns false.
    host::device_profile_mut().system_version = "5.0";
    ASSERT_TRUE(EVURLCache::addSkipBackupAttributeToItemAtURL(path));
    EXPECT_EQ(::getxattr(path.c_str(), EVURLCache::kOldBackupAttribute, &value, 1), 1);
    EXPECT_EQ(value, 1);
    host::device_profile_mut().system_version = "6.1";
    ASSERT_TRUE(EVURLCache::addSkipBackupAttributeToItemAtURL(path));
    EXPECT_LT(::getxattr(path.c_str(), EVURLCache::kOldBackupAttribute, nullptr, 0), 0);
    EXPECT_FALSE(EVURLCache::addSkipBackupAttributeToItemAtURL(CacheRoot() + "/missing.png"));
}

}  // namespace
