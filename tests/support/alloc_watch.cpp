/*
 * Finds the largest single allocation made while a function runs, using AddressSanitizer's malloc
 * hook. Without the sanitizer the function still runs and 0 is returned. The hook is installed
 * once, on first use, and the g_armed flag limits recording to the call.
 */
#include "support/alloc_watch.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define ALLOC_WATCH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ALLOC_WATCH 1
#endif
#endif
#ifdef ALLOC_WATCH
// The sanitizer runtime's hook registration (not every compiler ships its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace testsupport {
namespace {
std::atomic<bool> g_armed{false};
std::atomic<size_t> g_largest{0};

#ifdef ALLOC_WATCH
void OnMalloc(const volatile void*, size_t size) {
    if (!g_armed.load(std::memory_order_relaxed)) return;
    size_t seen = g_largest.load(std::memory_order_relaxed);
    // Raises the maximum only when size is larger; a failed exchange reloads seen, e.g. seen 64
    // and size 128 stores 128.
    while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
    }
}
void OnFree(const volatile void*) {}

bool Install() {
    // The static local installs the hooks once; a nonzero return counts as installed.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
}
#endif
}  // namespace

bool AllocationsWatched() {
#ifdef ALLOC_WATCH
    return Install();
#else
    return false;
#endif
}

size_t LargestAllocation(const std::function<void()>& fn) {
    if (!AllocationsWatched()) {
        fn();
        return 0;
    }
    // Reset before arming, so only allocations made during fn are counted.
    g_largest = 0;
    g_armed = true;
    fn();
    g_armed = false;
    return g_largest.load();
}

}  // namespace testsupport
