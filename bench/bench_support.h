// Shared pieces of the benchmarks.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/i_memorytext.h"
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

// A table held here and published through the engine's three globals.
struct Table {
    std::vector<uint8_t> bytes;
    int size;
    Table(int record_size, int rows) : bytes(static_cast<size_t>(record_size) * rows, 0), size(record_size) {}
    uint8_t* Row(int r) { return bytes.data() + static_cast<size_t>(r) * size; }
    void Publish(uint8_t*& data, uint16_t& count, uint8_t& record_size) {
        data = bytes.data();
        count = static_cast<uint16_t>(bytes.size() / size);
        record_size = static_cast<uint8_t>(size);
    }
};

inline void Put16(uint8_t* p, int v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Builds the language-independent text table (u32 count, u24 offsets, the texts) of formulas
// into out and publishes it; the formulas' ids are their places.
inline void PublishFormulas(std::vector<uint8_t>& out, const char* const* texts, int n) {
    std::vector<uint8_t> body;
    out.assign(4 + 3 * static_cast<size_t>(n), 0);
    out[0] = static_cast<uint8_t>(n);
    for (int t = 0; t < n; ++t) {
        const size_t offset = 4 + 3 * static_cast<size_t>(n) + body.size();
        for (int b = 0; b < 3; ++b) out[4 + 3 * t + b] = static_cast<uint8_t>(offset >> (8 * b));
        body.insert(body.end(), texts[t], texts[t] + std::strlen(texts[t]) + 1);
    }
    out.insert(out.end(), body.begin(), body.end());
    MEMORYTEXT_pData_E = out.data();
    MEMORYTEXT_nRecordCount_E = static_cast<uint16_t>(n);
}

}  // namespace benchsupport
