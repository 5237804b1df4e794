/*
 * Takes a character from the pool and sets its kind, data id, side and level for rule tests. It
 * also filters the host's recorded trace calls by name.
 */
#include "support/pool_characters.h"

#include <gtest/gtest.h>

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"

namespace testsupport {

CHARACTER* MakePoolCharacter(int kind, int id, int side, int level) {
    CHARACTER* ch = CHARSYSTEM_Allocate();
    // Failing here marks the test failed but lets it go on, so callers must handle the null.
    EXPECT_NE(ch, nullptr);
    if (ch == nullptr) return nullptr;
    ch->nKind = static_cast<int8_t>(kind);
    ch->nDataID = static_cast<uint16_t>(kind == CHAR_KIND_HERO ? 0 : id);
    ch->nSide = static_cast<uint8_t>(side);
    ch->nLevel = static_cast<uint8_t>(level);
    // Life and mana are read from attributes 21 and 22 only after kind, id, side and level are
    // set.
    ch->nLife = CHAR_GetAttr(ch, 21);
    ch->nMana = CHAR_GetAttr(ch, 22);
    return ch;
}

std::vector<host::TraceEntry> CallsNamed(const std::vector<host::TraceEntry>& calls, const std::string& name) {
    std::vector<host::TraceEntry> out;
    for (const host::TraceEntry& e : calls)
        if (e.name == name) out.push_back(e);
    return out;
}

// trace_take empties the whole record, so calls of other names are dropped as well.
std::vector<host::TraceEntry> TakeCalls(const std::string& name) { return CallsNamed(host::trace_take(), name); }

}  // namespace testsupport
