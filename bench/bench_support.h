// Shared pieces of the benchmarks.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/i_memorytext.h"
#include "graphics/i_graphicsfilter.h"

namespace benchsupport {

// A game-data table held here and published through the engine's three globals.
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

// Makes the texts the language-independent text table (u32 count, u24 offsets, the texts) in
// storage, which must outlive their use; text i is formula i.
inline void PublishFormulas(std::vector<uint8_t>& storage, std::initializer_list<const char*> texts) {
    const int n = static_cast<int>(texts.size());
    std::vector<uint8_t> body;
    storage.assign(4 + 3 * static_cast<size_t>(n), 0);
    storage[0] = static_cast<uint8_t>(n);
    int t = 0;
    for (const char* text : texts) {
        const size_t offset = 4 + 3 * static_cast<size_t>(n) + body.size();
        for (int b = 0; b < 3; ++b) storage[4 + 3 * t + b] = static_cast<uint8_t>(offset >> (8 * b));
        body.insert(body.end(), text, text + std::strlen(text) + 1);
        ++t;
    }
    storage.insert(storage.end(), body.begin(), body.end());
    MEMORYTEXT_pData_E = storage.data();
    MEMORYTEXT_nRecordCount_E = n;
}

// Every benchmark of a program reports the same counters: the CSV output takes its columns from
// the first benchmark it reports and stops the program at a later one with a counter of its own.
// ShareOfFrame gives the counter share_of_frame of a benchmark that does not time a frame's work
// itself: the processor time of one iteration as a share of a frame of frame_ms (a rate counted
// once an iteration, inverted: seconds an iteration over the frame's seconds).
inline benchmark::Counter ShareOfFrame(double frame_ms) {
    return benchmark::Counter(frame_ms / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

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
