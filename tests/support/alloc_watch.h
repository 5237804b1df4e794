// The largest single allocation a piece of code makes, seen through the sanitizer's allocation
// hooks: shows that a reader refuses a hostile size before it asks for the memory.
#pragma once
#include <cstddef>
#include <functional>

namespace testsupport {

// True when allocations can be watched (the build runs under AddressSanitizer).
bool AllocationsWatched();
// The size of the largest allocation made (on any thread) while fn runs (0 when none, or when
// allocations cannot be watched).
size_t LargestAllocation(const std::function<void()>& fn);

}  // namespace testsupport
