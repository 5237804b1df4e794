// Game data tables made from a fuzz input, as a damaged or hostile game.dat would give them.
#pragma once
#include <cstddef>

#include "support/fuzz_bytes.h"
#include "support/game_tables.h"

namespace fuzzsupport {

// A table, the rows it gets and its record size.
struct TableShape {
    int table, rows, size;
};

// Sizes the tables and fills every byte of their rows from the input (a zero now and then).
void FillTables(testsupport::GameTables& tables, const TableShape* shapes, size_t count, Bytes& in);
// Makes a fresh engine pool in the fuzz home and loads the tables from its bundle folder; false
// when a loader refused them, which must leave the pool as it was (else the run stops).
bool LoadTables(const testsupport::GameTables& tables);
// The tables of the shapes filled from the input, with the formulas as language-independent texts
// 0 on, loaded as LoadTables does; false when a loader refused them.
bool LoadFilledTables(const TableShape* shapes, size_t count, const char* const* formulas, size_t formulaCount,
                      Bytes& in);

}  // namespace fuzzsupport
