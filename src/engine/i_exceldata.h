// The game data tables of game.dat.
#pragma once
#include <cstdint>

// The map table: first record, row count, record size.
extern uint8_t* MAPINFOBASE_pData;
extern uint16_t MAPINFOBASE_nRecordCount;
extern uint8_t MAPINFOBASE_nRecordSize;
// Row of the map table, or null when the row is outside the table.
const uint8_t* MAPINFOBASE_GetRow(int32_t row);
