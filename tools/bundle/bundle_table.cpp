/*
 * Turns the readable table sources into the packed records of game.dat. table_from_json checks the
 * index against kTableNames, reads the field layout through field_from_json and check_overlaps,
 * then packs each row through row_from_json and put_value into a zero-filled little-endian record
 * appended to Table::records. The fields must be read before any row, since every row is packed
 * against the finished field list. load_table_folder loads one source per index, and game_image
 * joins the tables behind a table of 24-bit offsets.
 */
#include "bundle/bundle_table.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "bundle/bundle_error.h"
#include "bundle/bundle_json.h"

namespace bundle {

// Position is the table index: table_from_json rejects a source whose name differs from the entry
// at its index, and load_table_folder builds the expected file name from the same entry.
const std::array<const char*, kTableCount> kTableNames = {
    "CHARCLASSBASE", "STATUSINFOBASE", "STATUSASSIGNBASE", "STATUSDICEBASE", "ATTRINITBASE",
    "PORTRAITBASE", "CHARACTERSTATEBASE", "CHARACTERSTATECHANGEBASE", "CONDITIONBASE", "EXPRESSBASE",
    "CONSTBASE", "STATUSBASE", "ITEMDATABASE", "ITEMCLASSBASE", "ITEMWEAPONBASE",
    "ITEMDEFENSEBASE", "ITEMGRADEBASE", "ITEMSTATICBASE", "ITEMRECOVERBASE", "ITEMBUFFBASE",
    "ITEMOPTINFOBASE", "ITEMSTATICOPTBASE", "ITEMOPTIONDECISIONBASE", "DEALINFOBASE", "MIXTUREBASE",
    "ACTDATABASE", "ACTUNITBASE", "ACTTRANSMITBASE", "BUFFDATABASE", "BUFFUNITBASE",
    "ACTTRANSMIT_ADDBASE", "SKILLDESCBASE", "SKILLTRAINBASE", "CHARACTERCOSTUMEGROUPBASE",
    "CHARACTERCOSTUMEBASE", "CHARACTERCOSTUMEPALETTEBASE", "IMAGEFILEBASE", "ACTIVEANIMATIONBASE",
    "ANIMATIONAREABASE", "ANIMATIONTYPEBASE", "ANIMATIONDEFINEBASE", "MONSTERCOSTUMEBASE",
    "MONSKILLTYPEBASE", "MONSKILLBASE", "MONDATABASE", "QUESTDROPBASE", "NPCFUNCBASE", "NPCINFOBASE",
    "NPCFUNCLINKBASE", "NPCDESCBASE", "NPCABILITYBASE", "MAPFEATUREINFOBASE", "MAPCOLORBASE",
    "MAPINFOBASE", "WORLDMAPBASE", "EVTINFOBASE", "EVTCONDBASE", "EVTCMDBASE", "EVENTDATABASE",
    "EFFECTINFOBASE", "CHOICEBASE", "QUESTGROUPBASE", "QUESTINFOBASE", "QUESTLINKBASE",
    "QUESTCOMPLETEBASE", "QUESTOBJECTCHANGEBASE", "QUESTPREPAREBASE", "QUESTREWARDBASE",
    "QUESTGENBASE", "SYMBOLBASE", "TEXTDATABASE", "DROPINFOBASE", "TIPBASE", "MONSTERDROPBASE",
    "DROPMISCBASE", "DROPEVTBASE", "SOUNDEFFECTBASE", "SOUNDBGMBASE", "SOUNDINFOBASE", "PMENUINFOBASE",
    "HELPTEXTBASE", "MAXLEVELBASE", "INSTALLBASE", "DARKDEVILBASE", "CASHITEMGROUPBASE", "ITEMPACKBASE",
    "PORTALINFOBASE", "ITEMDESCBASE",
};

namespace {

struct TypeInfo {
    FieldType type;
    const char* name;
    int width;
    std::int64_t min;
    std::int64_t max;
};

// Looked up by spelling in field_from_json and by FieldType in type_info; the width also sets how
// many bytes put_value reads and writes.
constexpr TypeInfo kTypes[] = {
    {FieldType::U8, "u8", 1, 0, 0xFF},
    {FieldType::I8, "i8", 1, -0x80, 0x7F},
    {FieldType::U16, "u16", 2, 0, 0xFFFF},
    {FieldType::I16, "i16", 2, -0x8000, 0x7FFF},
    {FieldType::U24, "u24", 3, 0, 0xFFFFFF},
    {FieldType::U32, "u32", 4, 0, 0xFFFFFFFFLL},
    {FieldType::I32, "i32", 4, -0x80000000LL, 0x7FFFFFFF},
};

const TypeInfo& type_info(FieldType t) {
    for (const TypeInfo& ti : kTypes) {
        if (ti.type == t) return ti;
    }
    return kTypes[0];
}

// The largest unsigned table size the 16-bit count and 8-bit size globals can carry.
constexpr std::int64_t kMaxRecordSize = 255;
// A source may hold at most this many rows, and a row number given with the row key must stay
// below it.
constexpr std::uint32_t kMaxRecordCount = 0xFFFF;
// Largest value a 3-byte offset can carry.
constexpr std::size_t kMaxU24 = 0xFFFFFF;

// Type name for range errors, with the bit span of a bit field: a u16 with bits [7, 4] reads "u16
// bits 7..4", one with bit 3 reads "u16 bit 3".
std::string describe(const Field& f) {
    std::string s = std::string(field_type_name(f.type));
    if (f.is_bits()) {
        s += f.high_bit == f.low_bit ? " bit " + std::to_string(f.low_bit)
                                     : " bits " + std::to_string(f.high_bit) + ".." + std::to_string(f.low_bit);
    }
    return s;
}

// Bit fields are unsigned with 2^n values for n bits, so bits [7, 4] give 0..15; whole fields take
// their type's range.
void value_range(const Field& f, std::int64_t& lo, std::int64_t& hi) {
    if (f.is_bits()) {
        lo = 0;
        hi = (std::int64_t{1} << (f.high_bit - f.low_bit + 1)) - 1;
    } else {
        lo = type_info(f.type).min;
        hi = type_info(f.type).max;
    }
}

// With neither 'bit' nor 'bits' the field keeps high_bit -1 and is a whole integer. A u32 at
// offset 6 in an 8-byte record ends at byte 10 and is rejected.
Field field_from_json(json_t* jf, const std::string& where, int record_size) {
    if (!json_is_object(jf)) throw BundleError(where + ": a field must be an object");
    Field f;
    f.name = required_string(jf, "name", where);
    const std::string at = where + ": field '" + f.name + "'";
    // Object rows skip the comment and row keys, so a field of either name could never be set by
    // name.
    if (f.name.empty() || f.name == kCommentKey || f.name == kRowKey) throw BundleError(at + ": not a usable field name");
    check_keys(jf, {"name", "offset", "type", "bit", "bits"}, at);
    f.offset = static_cast<int>(required_int(jf, "offset", 0, kMaxRecordSize, at));
    const std::string type = required_string(jf, "type", at);
    const TypeInfo* ti = nullptr;
    for (const TypeInfo& t : kTypes) {
        if (type == t.name) ti = &t;
    }
    if (ti == nullptr) throw BundleError(at + ": unknown type '" + type + "' (u8, i8, u16, i16, u24, u32, i32)");
    f.type = ti->type;
    const int bits = ti->width * 8;
    json_t* bit = json_object_get(jf, "bit");
    json_t* range = json_object_get(jf, "bits");
    if (bit != nullptr && range != nullptr) throw BundleError(at + ": give either 'bit' or 'bits'");
    if (bit != nullptr) {
        f.low_bit = f.high_bit = static_cast<int>(required_int(jf, "bit", 0, bits - 1, at));
    } else if (range != nullptr) {
        if (!json_is_array(range) || json_array_size(range) != 2) {
            throw BundleError(at + ": 'bits' must be [highest, lowest]");
        }
        std::int64_t hi = json_to_int(json_array_get(range, 0), at + ": 'bits'");
        std::int64_t lo = json_to_int(json_array_get(range, 1), at + ": 'bits'");
        // Both ends must lie inside the type's bits, highest first: for a u8, [7, 4] passes while
        // [4, 7] and [8, 0] fail.
        if (lo < 0 || hi < lo || hi >= bits) {
            throw BundleError(at + ": 'bits' [" + std::to_string(hi) + ", " + std::to_string(lo) +
                              "] must be [highest, lowest] within 0.." + std::to_string(bits - 1));
        }
        f.high_bit = static_cast<int>(hi);
        f.low_bit = static_cast<int>(lo);
    }
    if (f.offset + ti->width > record_size) {
        throw BundleError(at + " (offset " + std::to_string(f.offset) + ", " + ti->name + ") ends at byte " +
                          std::to_string(f.offset + ti->width) + ", past the record size " +
                          std::to_string(record_size));
    }
    return f;
}

// Compares each field with every earlier one, so a clash is reported on the later field. Byte
// spans are half-open: a u16 at 0 and a u8 at 1 overlap, a u16 at 0 and a u8 at 2 do not.
void check_overlaps(const std::vector<Field>& fields, const std::string& where) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& a = fields[i];
        for (std::size_t j = 0; j < i; ++j) {
            const Field& b = fields[j];
            if (a.name == b.name) throw BundleError(where + ": field '" + a.name + "' is given twice");
            const int a_end = a.offset + field_type_width(a.type);
            const int b_end = b.offset + field_type_width(b.type);
            if (a.offset >= b_end || b.offset >= a_end) continue;
            // Bit fields of one integer may share it when their bits are apart.
            const bool shared = a.is_bits() && b.is_bits() && a.offset == b.offset && a.type == b.type &&
                                (a.high_bit < b.low_bit || b.high_bit < a.low_bit);
            // Two u8 fields at offset 0 with bits [7, 4] and [3, 0] may share the byte; the same
            // bits declared on a u16 and a u8 at one offset still clash because the types differ.
            if (!shared) throw BundleError(where + ": field '" + a.name + "' overlaps field '" + b.name + "'");
        }
    }
}

// A bit field is merged into the integer already stored, keeping its other bits, so sibling bit
// fields can be written in any order: bits [7, 4] with value 5 over a stored 0x0A give mask 0xF0
// and store 0x5A.
void put_value(Bytes& rec, const Field& f, std::int64_t v, const std::string& at) {
    std::int64_t lo, hi;
    value_range(f, lo, hi);
    if (v < lo || v > hi) {
        throw BundleError(at + ": value " + std::to_string(v) + " out of range for " + describe(f) + " (" +
                          std::to_string(lo) + ".." + std::to_string(hi) + ")");
    }
    const int width = field_type_width(f.type);
    std::uint64_t raw = static_cast<std::uint64_t>(v);
    if (f.is_bits()) {
        std::uint64_t mask = ((std::uint64_t{1} << (f.high_bit - f.low_bit + 1)) - 1) << f.low_bit;
        raw = (get_le(rec, f.offset, width) & ~mask) | ((raw << f.low_bit) & mask);
    }
    set_le(rec, f.offset, raw, width);
}

Bytes row_from_json(json_t* jr, const Table& t, const std::string& where) {
    Bytes rec(t.record_size, 0);
    if (json_is_object(jr)) {
        const char* key;
        json_t* value;
        // Object rows set fields by name in any order, leaving the rest zero; the comment key and
        // the row number are skipped.
        json_object_foreach(jr, key, value) {
            if (std::string(key) == kCommentKey || std::string(key) == kRowKey) continue;
            auto it = std::find_if(t.fields.begin(), t.fields.end(), [&](const Field& f) { return f.name == key; });
            if (it == t.fields.end()) throw BundleError(where + ": unknown field '" + key + "'");
            const std::string at = where + ": field '" + key + "'";
            put_value(rec, *it, json_to_int(value, at), at);
        }
    } else if (json_is_array(jr)) {
        const std::size_t n = json_array_size(jr);
        if (n > t.fields.size()) {
            throw BundleError(where + ": " + std::to_string(n) + " values, wider than the record's " +
                              std::to_string(t.fields.size()) + " fields");
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::string at = where + ": field '" + t.fields[i].name + "'";
            put_value(rec, t.fields[i], json_to_int(json_array_get(jr, i), at), at);
        }
    } else {
        throw BundleError(where + ": a row must be an object or an array");
    }
    return rec;
}

}  // namespace

const char* field_type_name(FieldType t) { return type_info(t).name; }

int field_type_width(FieldType t) { return type_info(t).width; }

Table table_from_json(json_t* root, const std::string& path) {
    if (!json_is_object(root)) throw BundleError(path + ": the source must be a JSON object");
    Table t;
    t.path = path;
    // The index and name are checked before the other keys so that every later message can name
    // the table.
    t.index = static_cast<int>(required_int(root, "index", 0, kTableCount - 1, path));
    t.name = required_string(root, "name", path);
    std::string where = path + ": table " + std::to_string(t.index) + " " + t.name;
    if (t.name != kTableNames[t.index]) {
        throw BundleError(where + ": table " + std::to_string(t.index) + " is " + kTableNames[t.index]);
    }
    check_keys(root, {"index", "name", "record_size", "fields", "rows"}, where);
    t.record_size = static_cast<int>(required_int(root, "record_size", 0, kMaxRecordSize, where));

    json_t* fields = json_object_get(root, "fields");
    if (fields != nullptr && !json_is_array(fields)) throw BundleError(where + ": 'fields' must be an array");
    std::size_t i;
    json_t* item;
    // An absent 'fields' or 'rows' gives an empty list, since jansson reports size 0 for a null
    // array and the loop does not run.
    json_array_foreach(fields, i, item) { t.fields.push_back(field_from_json(item, where, t.record_size)); }
    check_overlaps(t.fields, where);

    json_t* rows = json_object_get(root, "rows");
    if (rows != nullptr && !json_is_array(rows)) throw BundleError(where + ": 'rows' must be an array");
    if (json_array_size(rows) > kMaxRecordCount) {
        throw BundleError(where + ": " + std::to_string(json_array_size(rows)) + " rows, more than the " +
                          std::to_string(kMaxRecordCount) + " a table can hold");
    }
    json_array_foreach(rows, i, item) {
        // An object row may name its row number: the rows skipped over are all zero.
        json_t* at = json_is_object(item) ? json_object_get(item, kRowKey) : nullptr;
        if (at != nullptr) {
            const std::string here = where + ": rows[" + std::to_string(i) + "]: '" + kRowKey + "'";
            const std::int64_t row = json_to_int(at, here);
            // Equal to the count continues without a gap; repeating or going back to an earlier
            // row is rejected.
            if (row < t.count || row >= static_cast<std::int64_t>(kMaxRecordCount)) {
                throw BundleError(here + ": row " + std::to_string(row) + " must come after row " +
                                  std::to_string(static_cast<std::int64_t>(t.count) - 1) + " and stay below " +
                                  std::to_string(kMaxRecordCount));
            }
            // Pads the skipped rows with zero records: with count 3 and row 7, records grow to 7
            // records, count becomes 7, and this entry is packed as row 7, so count ends at 8.
            t.records.resize(static_cast<std::size_t>(row) * t.record_size, 0);
            t.count = static_cast<std::uint32_t>(row);
        }
        Bytes rec = row_from_json(item, t, where + ": row " + std::to_string(t.count));
        t.records.insert(t.records.end(), rec.begin(), rec.end());
        ++t.count;
    }
    return t;
}

Table load_table_source(const std::string& path) {
    JsonPtr root = load_json(path);
    return table_from_json(root.get(), path);
}

std::vector<Table> load_table_folder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> files;
    // Only regular .json files are taken; a listing failure is reported through ec after the loop,
    // with the iteration yielding nothing.
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path().string());
    }
    if (ec) throw BundleError(dir + ": cannot list the table sources: " + ec.message());
    std::sort(files.begin(), files.end());

    std::vector<Table> tables(kTableCount);
    std::vector<bool> seen(kTableCount, false);
    for (const std::string& file : files) {
        Table t = load_table_source(file);
        char expected[64];
        // The name follows from the table's own index and name: index 7 must be in
        // 07_CHARACTERSTATECHANGEBASE.json.
        std::snprintf(expected, sizeof expected, "%02d_%s.json", t.index, t.name.c_str());
        if (fs::path(file).filename() != expected) {
            throw BundleError(file + ": table " + std::to_string(t.index) + " " + t.name + ": the file should be named " +
                              expected);
        }
        if (seen[t.index]) throw BundleError(file + ": table " + std::to_string(t.index) + " is given twice");
        seen[t.index] = true;
        tables[t.index] = std::move(t);
    }
    // The first index left without a source is reported with the file name it expects.
    for (int i = 0; i < kTableCount; ++i) {
        if (!seen[i]) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%02d_%s.json", i, kTableNames[i]);
            throw BundleError(dir + ": no source for table " + std::to_string(i) + " " + kTableNames[i] + " (" +
                              expected + ")");
        }
    }
    return tables;
}

// Layout: a 2-byte table count n, n + 1 three-byte offsets measured from the body's start, then
// the body. Each table is a 4-byte record count, a 2-byte record size and its records, so 2
// records of 4 bytes take 14 bytes and the next offset is 14.
Bytes game_image(const std::vector<Table>& tables) {
    const std::size_t n = tables.size();
    if (n > 0xFFFF) throw BundleError("game.dat: too many tables");
    Bytes body;
    std::vector<std::size_t> offsets;
    for (const Table& t : tables) {
        offsets.push_back(body.size());
        put_le(body, t.count, 4);
        put_le(body, static_cast<std::uint64_t>(t.record_size), 2);
        body.insert(body.end(), t.records.begin(), t.records.end());
        // Checked after each table, so the closing offset pushed after the loop also fits in 3
        // bytes.
        if (body.size() > kMaxU24) {
            throw BundleError(t.path + ": table " + std::to_string(t.index) + " " + t.name +
                              ": game.dat grows past the 24-bit offset range");
        }
    }
    // The closing offset marks the body's end, so each table's length is the next offset minus its
    // own.
    offsets.push_back(body.size());
    Bytes image;
    image.reserve(2 + 3 * (n + 1) + body.size());
    put_le(image, n, 2);
    for (std::size_t off : offsets) put_le(image, off, 3);
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

// Slices record_size bytes from row * record_size: record size 12 and row 3 give bytes 36..47. The
// row must stay below count, since the iterators are not checked.
Bytes table_row(const Table& t, std::uint32_t row) {
    const std::size_t start = static_cast<std::size_t>(row) * t.record_size;
    return Bytes(t.records.begin() + start, t.records.begin() + start + t.record_size);
}

}  // namespace bundle
