// Characters taken from the character pool for rule tests, and the recorded calls of one name.
#pragma once
#include <string>
#include <vector>

#include "host/host_trace.h"

struct CHARACTER;

namespace testsupport {

// A new active record of the kind (heroes take no data id), side and level, its life and mana at
// their maxima; null (and a test failure) when the pool is full or missing.
CHARACTER* MakePoolCharacter(int kind, int id, int side, int level);
// The calls of one name among recorded calls.
std::vector<host::TraceEntry> CallsNamed(const std::vector<host::TraceEntry>& calls, const std::string& name);
// The calls of one name recorded since the last look; the record is cleared.
std::vector<host::TraceEntry> TakeCalls(const std::string& name);

}  // namespace testsupport
