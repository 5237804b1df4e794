// Shared pieces of the benchmarks.
#pragma once
#include "graphics/i_graphicsfilter.h"

namespace benchsupport {

// Pushes an alpha filter of 50 for the whole run when asked, and pops it at the end.
struct FilterScope {
    explicit FilterScope(bool on) : on_(on) {
        GRP_InitializeFilter();
        if (on_) GRP_AddAlpha(50);
    }
    ~FilterScope() {
        if (on_) GRP_RemoveFilter();
    }
    FilterScope(const FilterScope&) = delete;
    FilterScope& operator=(const FilterScope&) = delete;
    bool on_;
};

}  // namespace benchsupport
