/*
 * Appends calls to one process-wide list that holds at most 4096 entries and drops later calls
 * until trace_take swaps the list out for an empty one.
 */
#include "host/host_trace.h"

namespace host {
namespace {
std::vector<TraceEntry>& entries() {
    static std::vector<TraceEntry> e;
    return e;
}
}  // namespace

void trace(const char* name, long a, long b, long c, long d, long e) {
    if (entries().size() < 4096) entries().push_back(TraceEntry{name, a, b, c, d, e});
}

std::vector<TraceEntry> trace_take() {
    std::vector<TraceEntry> out;
    out.swap(entries());
    return out;
}

}  // namespace host
