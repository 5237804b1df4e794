/*
 * Builds game data and text files from the rows and texts a test sets, writes them into a bundle
 * folder and runs the engine's loaders on them. Size has to come before a row's setters, since
 * Row::put checks each field against the table's record size. Load serialises every table, empty
 * ones included. LoadedRow and the Poke functions then change the loaded rows in place.
 */
#include "support/game_tables.h"

#include <fstream>
#include <stdexcept>

#include "engine/i_exceldata.h"
#include "engine/i_memorytext.h"

namespace testsupport {
namespace {

// Writes the low width bytes of value, least significant first.
void put_le(std::vector<uint8_t>& out, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Flag byte 0, then u32 count, count u24 offsets from the image start, the zero-terminated texts.
std::vector<uint8_t> text_file(const std::map<int, std::string>& texts) {
    // Ids run densely from 0 to the highest one; gaps become empty texts. Offsets count from the
    // count field, because the flag byte is put in front only at the end. With texts {0:"a",
    // 2:"bc"}: count 3, offsets start at 4 + 9 = 13, so id 0 is at 13, id 1 at 15 and id 2 at 16.
    const int count = texts.empty() ? 0 : texts.rbegin()->first + 1;
    std::vector<uint8_t> image;
    put_le(image, static_cast<uint64_t>(count), 4);
    size_t offset = 4 + 3 * static_cast<size_t>(count);
    std::vector<uint8_t> body;
    for (int id = 0; id < count; ++id) {
        put_le(image, offset + body.size(), 3);
        auto it = texts.find(id);
        if (it != texts.end()) body.insert(body.end(), it->second.begin(), it->second.end());
        body.push_back(0);
    }
    image.insert(image.end(), body.begin(), body.end());
    image.insert(image.begin(), 0);
    return image;
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Throws when the file cannot be opened or written.
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

GameTables::GameTables() : tables_(EXCELDATA_TABLE_COUNT) {}

GameTables& GameTables::Size(int table, int record_size) {
    tables_.at(static_cast<size_t>(table)).size = record_size;
    return *this;
}

GameTables::Row& GameTables::Row::put(int offset, int64_t value, int width) {
    Table& t = owner_->tables_.at(static_cast<size_t>(table_));
    // A table whose size was never set rejects every field.
    if (offset + width > t.size) throw std::logic_error("a field past the record size");
    const size_t need = static_cast<size_t>(row_ + 1) * static_cast<size_t>(t.size);
    // Grows with zero rows: record size 8 and row 2 need 24 bytes.
    if (t.bytes.size() < need) t.bytes.resize(need, 0);
    for (int i = 0; i < width; ++i) {
        t.bytes[static_cast<size_t>(row_) * t.size + offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    return *this;
}

GameTables& GameTables::Text(int id, const std::string& text) {
    texts_[id] = text;
    return *this;
}

GameTables& GameTables::Formula(int id, const std::string& text) {
    formulas_[id] = text;
    return *this;
}

bool GameTables::Load(const std::string& bundle_dir) const {
    std::vector<uint8_t> body;
    std::vector<size_t> offsets;
    for (const Table& t : tables_) {
        offsets.push_back(body.size());
        // A table with no size counts as having no rows.
        const size_t count = t.size == 0 ? 0 : t.bytes.size() / static_cast<size_t>(t.size);
        put_le(body, count, 4);
        put_le(body, static_cast<uint64_t>(t.size), 2);
        body.insert(body.end(), t.bytes.begin(), t.bytes.end());
    }
    // One more offset than tables marks the end of the body; all offsets are from the body start.
    offsets.push_back(body.size());
    std::vector<uint8_t> game{0};
    put_le(game, tables_.size(), 2);
    for (size_t o : offsets) put_le(game, o, 3);
    game.insert(game.end(), body.begin(), body.end());
    write_file(bundle_dir + "/game.dat", game);
    write_file(bundle_dir + "/" + MEMORYTEXT_GetFileName(0), text_file(texts_));
    write_file(bundle_dir + "/" + MEMORYTEXT_GetFileName(-1), text_file(formulas_));
    // Short-circuits, so a failing loader leaves the later ones unrun.
    return EXCELDATA_Create() && MEMORYTEXT_Create(MEMORYTEXT_GetFileName(0)) &&
           MEMORYTEXT_Create_E(MEMORYTEXT_GetFileName(-1));
}

// Casts away const so tests can write into the loader's own rows.
uint8_t* LoadedRow(int table, int row) { return const_cast<uint8_t*>(EXCELDATA_GetRow(table, row)); }

void PokeU8(int table, int row, int offset, int64_t value) {
    uint8_t* r = LoadedRow(table, row);
    if (r == nullptr) throw std::logic_error("no such row");
    r[offset] = static_cast<uint8_t>(value);
}

void PokeU16(int table, int row, int offset, int64_t value) {
    // Low byte first.
    PokeU8(table, row, offset, value & 0xFF);
    PokeU8(table, row, offset + 1, (value >> 8) & 0xFF);
}

}  // namespace testsupport
