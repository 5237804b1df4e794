// Game data tables: one readable source per table (schema and rows) and the game.dat image.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <jansson.h>

#include "bundle/bundle_bytes.h"

namespace bundle {

inline constexpr int kTableCount = 88;
// The tables of game.dat in file order.
extern const std::array<const char*, kTableCount> kTableNames;

enum class FieldType { U8, I8, U16, I16, U24, U32, I32 };

// One named column: a little-endian integer at a fixed offset of the record, or some of its bits.
struct Field {
    std::string name;
    int offset = 0;
    FieldType type = FieldType::U8;
    int low_bit = 0;    // bit fields: lowest bit of the value inside the integer
    int high_bit = -1;  // bit fields: highest bit; -1 for a whole-integer field
    bool is_bits() const { return high_bit >= 0; }
};

struct Table {
    std::string path;  // the source file, for messages
    int index = 0;
    std::string name;
    int record_size = 0;
    std::vector<Field> fields;
    std::uint32_t count = 0;  // number of records
    Bytes records;            // count x record_size bytes
};

// Name of a field type as sources spell it ("u8", "i16", ...).
const char* field_type_name(FieldType t);
// Width of a field type in bytes.
int field_type_width(FieldType t);
// Builds a table from a parsed source; throws BundleError naming path, table, row and field.
Table table_from_json(json_t* root, const std::string& path);
// Loads one table source file.
Table load_table_source(const std::string& path);
// Loads the sources of all 88 tables from a folder (one <NN>_<NAME>.json each), in index order.
std::vector<Table> load_table_folder(const std::string& dir);
// The decoded game.dat image of the tables in the given order.
Bytes game_image(const std::vector<Table>& tables);
// Record `row` of a table (row below count).
Bytes table_row(const Table& t, std::uint32_t row);

}  // namespace bundle
