// A record of calls into modules that are not built yet, so that the code calling them can
// be checked. A module that is built for real stops tracing.
#pragma once
#include <string>
#include <vector>

namespace host {

struct TraceEntry {
    std::string name;
    long a = 0, b = 0, c = 0, d = 0, e = 0;
};

void trace(const char* name, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0);
// The calls recorded since the last take, oldest first; clears the record.
std::vector<TraceEntry> trace_take();

}  // namespace host
