/*
 * Fills game data tables from fuzz bytes and loads them through the engine's loaders in a fresh
 * pool. A refused load must free what earlier tables kept and leave the pool as it was before
 * loading.
 */
#include "support/fuzz_tables.h"

#include <string>

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "support/fuzz_home.h"

namespace fuzzsupport {

void FillTables(testsupport::GameTables& tables, const TableShape* shapes, size_t count, Bytes& in) {
    for (size_t i = 0; i < count; ++i) {
        const TableShape& s = shapes[i];
        tables.Size(s.table, s.size);
        for (int r = 0; r < s.rows; ++r) {
            auto row = tables.At(s.table, r);
            // Each byte consumes one input byte as a test and, when that is not a multiple of 16,
            // a second byte as the value: a test of 0x20 writes 0 from one byte, while 0x21 writes
            // the next byte.
            for (int b = 0; b < s.size; ++b) row.u8(b, in.Next() % 16 == 0 ? 0 : in.Next());
        }
    }
}

bool LoadTables(const testsupport::GameTables& tables) {
    const std::string& home = UseFuzzHome();
    WriteHomeFile("bundle/.keep", nullptr, 0);
    MEM_Create();
    // Pool usage is recorded after the pool is made, so a refused load can be compared against it.
    const PoolBlocks before = PoolInUse();
    if (tables.Load(home + "/bundle")) return true;
    // The tables loaded before the one refused are given back; the refused one must have kept nothing.
    if (EXCELDATA_pData != nullptr) MEM_Free(EXCELDATA_pData);
    EXCELDATA_Reset();
    FreeTextTables();
    ExpectPoolAsBefore(before, "the game data tables");
    return false;
}

bool LoadFilledTables(const TableShape* shapes, size_t count, const char* const* formulas, size_t formulaCount,
                      Bytes& in) {
    testsupport::GameTables tables;
    FillTables(tables, shapes, count, in);
    // Each formula's id is its index in the array.
    for (size_t id = 0; id < formulaCount; ++id) tables.Formula(static_cast<int>(id), formulas[id]);
    return LoadTables(tables);
}

}  // namespace fuzzsupport
