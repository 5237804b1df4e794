// Game data and text tables made by a test: tables of its own record sizes and rows, texts of the
// current language and language-independent texts (formulas), written as bundle files and loaded
// by the engine's own loaders; and writable rows of the loaded tables for changes mid-test.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

class GameTables {
public:
    // One row of a table under construction; setters write little-endian at an offset.
    class Row {
    public:
        Row(GameTables* owner, int table, int row) : owner_(owner), table_(table), row_(row) {}
        Row& u8(int offset, int64_t value) { return put(offset, value, 1); }
        Row& u16(int offset, int64_t value) { return put(offset, value, 2); }
        Row& u32(int offset, int64_t value) { return put(offset, value, 4); }

    private:
        Row& put(int offset, int64_t value, int width);
        GameTables* owner_;
        int table_, row_;
    };

    GameTables();
    // Sets a table's record size (before its rows are given).
    GameTables& Size(int table, int record_size);
    // Row r of a table, adding zero rows up to it.
    Row At(int table, int row) { return Row(this, table, row); }
    // Text id of the current language and of the language-independent table.
    GameTables& Text(int id, const std::string& text);
    GameTables& Formula(int id, const std::string& text);
    // Writes game.dat and the English and language-independent text files into the folder, then
    // loads them (the home's bundle must be that folder); false when a loader fails.
    bool Load(const std::string& bundle_dir) const;

private:
    struct Table {
        int size = 0;
        std::vector<uint8_t> bytes;
    };
    std::vector<Table> tables_;
    std::map<int, std::string> texts_, formulas_;
};

// A row of the loaded tables that a test may change; null outside the table.
uint8_t* LoadedRow(int table, int row);
// Little-endian writes into a loaded row.
void PokeU8(int table, int row, int offset, int64_t value);
void PokeU16(int table, int row, int offset, int64_t value);

}  // namespace testsupport
