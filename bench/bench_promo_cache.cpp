// The promotion image cache on the path of every load: the lookup of a request that is not a
// promotion image (goal: under 5 µs), and a hit that reads a 200 KB image from disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/host_http.h"
#include "host/host_paths.h"
#include "purchase/EVURLCache.h"

namespace {

// A home folder of its own with the cache activated over it; removed at the end.
struct CacheHome {
    CacheHome() {
        char pattern[] = "/tmp/velmar-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "";
        host::paths_init(path);
        EVURLCache::activate();
        cache = std::dynamic_pointer_cast<EVURLCache>(host::http_url_cache());
    }
    ~CacheHome() {
        EVURLCache::reset();
        host::paths_reset();
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
    std::shared_ptr<EVURLCache> cache;
};

void BM_PromoCacheLookupOfAnotherRequest(benchmark::State& state) {
    CacheHome home;
    host::HttpRequest request;
    request.method = "POST";
    request.url = "https://api.hub.example/savedata/download";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = "{\"uid\":\"1\"}";
    for (auto _ : state) benchmark::DoNotOptimize(home.cache->cached_response(request));
}
BENCHMARK(BM_PromoCacheLookupOfAnotherRequest);

void BM_PromoCacheHitOf200KB(benchmark::State& state) {
    CacheHome home;
    host::HttpRequest request;
    request.url = "https://promo.example/tindral/banner/event.png";
    host::HttpResponse image;
    image.status = 200;
    image.body.assign(200 * 1024, '\x5a');
    EVURLCache::storeCachedResponseInner(image, request);
    for (auto _ : state) {
        auto hit = home.cache->cached_response(request);
        if (!hit || hit->body.size() != image.body.size()) state.SkipWithError("no hit");
        benchmark::DoNotOptimize(hit);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.body.size()));
}
BENCHMARK(BM_PromoCacheHitOf200KB);

}  // namespace
