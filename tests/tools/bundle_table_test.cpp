// Table sources: schema and rows to record bytes, the game.dat image, and the errors of bad sources.
#include <gtest/gtest.h>

#include "bundle/bundle_error.h"
#include "bundle/bundle_table.h"
#include "bundle_test_util.h"

namespace bundle_table_test {

using namespace bundletest;
using bundle::BundleError;
using bundle::Table;

namespace {

// Source that exercises every field type once in a 24-byte record. The u24 at 6 spans bytes 6..8,
// the u32 spans 9..12 and the i32 spans 13..16. 'flag' and 'kind' share byte 17, 'wide' is bits
// 15..9 of the u16 at 18, and bytes 20..23 are never written. The "//" keys sit in the table,
// field and row objects without being rejected. The three rows show the object form, the array
// form and an empty object.
const char* kAllTypes = R"({
  "//": "every type once",
  "index": 12, "name": "ITEMDATABASE", "record_size": 24,
  "fields": [
    {"name": "a_u8", "offset": 0, "type": "u8"},
    {"name": "a_i8", "offset": 1, "type": "i8"},
    {"name": "a_u16", "offset": 2, "type": "u16"},
    {"name": "a_i16", "offset": 4, "type": "i16"},
    {"name": "a_u24", "offset": 6, "type": "u24"},
    {"name": "a_u32", "offset": 9, "type": "u32"},
    {"name": "a_i32", "offset": 13, "type": "i32"},
    {"name": "flag", "offset": 17, "type": "u8", "bit": 0},
    {"name": "kind", "offset": 17, "type": "u8", "bits": [7, 4]},
    {"name": "wide", "offset": 18, "type": "u16", "bits": [15, 9]},
    {"//": "bytes 20..23 stay 0", "name": "late", "offset": 20, "type": "u8"}
  ],
  "rows": [
    {"a_u8": 255, "a_i8": -128, "a_u16": 65535, "a_i16": -2, "a_u24": "0xABCDEF", "a_u32": 4294967295,
     "a_i32": -2147483648, "flag": true, "kind": 15, "wide": 127, "//": "upper bounds"},
    [1, 2, 3, 4, 5, 6, 7, false, 3],
    {}
  ]
})";

// Each row is written at row * record_size in t.records, and each field at its own offset within
// that record. Signed values come back as their two's-complement bits when read as unsigned.
TEST(BundleTable, RowsLandAtTheirOffsets) {
    Table t = parse_table(kAllTypes);
    ASSERT_EQ(t.count, 3u);
    ASSERT_EQ(t.records.size(), 3u * 24);
    // table_row returns the 24 bytes of one record, so rd offsets here are relative to the record,
    // not to t.records.
    Bytes r0 = bundle::table_row(t, 0);
    EXPECT_EQ(rd(r0, 0, 1), 255u);
    // -128 as an i8 is stored as 0x80, and -2 as an i16 below is stored as 0xFFFE.
    EXPECT_EQ(rd(r0, 1, 1), 0x80u);
    EXPECT_EQ(rd(r0, 2, 2), 0xFFFFu);
    EXPECT_EQ(rd(r0, 4, 2), 0xFFFEu);
    // The u24 value came from the hex string "0xABCDEF", so string hex is accepted as a number.
    EXPECT_EQ(rd(r0, 6, 3), 0xABCDEFu);
    EXPECT_EQ(rd(r0, 9, 4), 0xFFFFFFFFu);
    EXPECT_EQ(rd(r0, 13, 4), 0x80000000u);
    EXPECT_EQ(rd(r0, 17, 1), 0xF1u);  // flag in bit 0, kind in bits 7..4
    // 'wide' = 127 in bits 15..9 gives 127 << 9 = 0xFE00, which leaves bits 8..0 zero.
    EXPECT_EQ(rd(r0, 18, 2), 0xFE00u);
    EXPECT_EQ(rd(r0, 20, 4), 0u);

    Bytes r1 = bundle::table_row(t, 1);  // array row in field order, trailing fields left out
    EXPECT_EQ(rd(r1, 0, 1), 1u);
    EXPECT_EQ(rd(r1, 1, 1), 2u);
    EXPECT_EQ(rd(r1, 2, 2), 3u);
    EXPECT_EQ(rd(r1, 4, 2), 4u);
    EXPECT_EQ(rd(r1, 6, 3), 5u);
    EXPECT_EQ(rd(r1, 9, 4), 6u);
    EXPECT_EQ(rd(r1, 13, 4), 7u);
    // The nine array values reach only up to 'kind'. flag = false leaves bit 0 clear, and kind = 3
    // in bits 7..4 gives 0x30.
    EXPECT_EQ(rd(r1, 17, 1), 0x30u);
    // 'wide' and 'late' were not given in row 1, so they stay zero.
    EXPECT_EQ(rd(r1, 18, 2), 0u);

    // An empty object row produces an all-zero record.
    EXPECT_EQ(bundle::table_row(t, 2), Bytes(24, 0));
}

// The tables are located by their position in the vector passed to game_image (0, 1, 2), not by
// their "index" values (0, 12, 69).
TEST(BundleTable, GameImageLocatesEveryTable) {
    std::vector<Table> tables;
    // A table with record_size 0 and no fields or rows still gets an entry, with count 0 and size
    // 0.
    tables.push_back(parse_table(R"({"index": 0, "name": "CHARCLASSBASE", "record_size": 0})"));
    tables.push_back(parse_table(kAllTypes));
    tables.push_back(parse_table(R"({"index": 69, "name": "SYMBOLBASE", "record_size": 2,
        "fields": [{"name": "text", "offset": 0, "type": "u16"}], "rows": [{"text": 7}, {"text": 513}]})"));
    // The image layout, as locate_table reads it, is: a u16 table count; count + 1 three-byte
    // offsets relative to the end of that offset array; then, per table, a u32 row count, a u16
    // record size and the records.
    Bytes image = bundle::game_image(tables);

    EXPECT_EQ(rd(image, 0, 2), 3u);
    TableView empty = locate_table(image, 0);
    EXPECT_EQ(empty.count, 0u);
    EXPECT_EQ(empty.size, 0u);

    TableView items = locate_table(image, 1);
    EXPECT_EQ(items.count, 3u);
    EXPECT_EQ(items.size, 24u);
    EXPECT_EQ(rd(image, items.data + 6, 3), 0xABCDEFu);          // row 0 a_u24
    // Row 1 begins one record (24 bytes) after row 0, and a_i32 sits at 13 within it.
    EXPECT_EQ(rd(image, items.data + 24 + 13, 4), 7u);           // row 1 a_i32

    TableView symbols = locate_table(image, 2);
    EXPECT_EQ(symbols.count, 2u);
    EXPECT_EQ(symbols.size, 2u);
    // 513 is the second symbol record, at data + 1 * 2.
    EXPECT_EQ(rd(image, symbols.data + 2, 2), 513u);
    // The last offset marks the end of the last table, which is the end of the image.
    const std::size_t base = 2 + 3 * 4;
    // With 3 tables the offsets start at byte 2 and take 4 * 3 = 12 bytes, so base = 14. The extra
    // fourth offset is read at 2 + 9 = 11.
    EXPECT_EQ(base + rd(image, 2 + 3 * 3, 3), image.size());
    // Two 2-byte symbol records end the image, which places the third table last.
    EXPECT_EQ(symbols.data + 2 * 2, image.size());
}

// The added 'in_pack' field (offset 6, bit 1) is absent from both rows, so it writes zero into a
// byte that was already zero. The array row [5] still maps to 'name_text', because new fields
// follow it in field order.
TEST(BundleTable, AddingAFieldLineLeavesOtherRowsValid) {
    Table before = parse_table(R"({"index": 82, "name": "INSTALLBASE", "record_size": 7,
        "fields": [{"name": "name_text", "offset": 0, "type": "u16"}],
        "rows": [{"name_text": 4}, [5]]})");
    Table after = parse_table(R"({"index": 82, "name": "INSTALLBASE", "record_size": 7,
        "fields": [{"name": "name_text", "offset": 0, "type": "u16"},
                   {"name": "in_pack", "offset": 6, "type": "u8", "bit": 1}],
        "rows": [{"name_text": 4}, [5]]})");
    // Both sources keep record_size 7, so the byte images must match exactly.
    EXPECT_EQ(before.records, after.records);
}

// One rejected source. 'what' labels the trace, and 'message' must appear somewhere in the error
// text.
struct BadSource {
    const char* what;
    const char* json;
    const char* message;
};

// Because the check is a substring match, some messages carry the full "t.json: table N NAME: row
// R:" prefix and others only its tail. Row numbers count from 0, as in "row 2" for the third row.
const BadSource kBadSources[] = {
    {"unknown field in a row",
     R"({"index": 82, "name": "INSTALLBASE", "record_size": 7,
         "fields": [{"name": "name_text", "offset": 0, "type": "u16"}], "rows": [{}, {"nmae_text": 1}]})",
     "t.json: table 82 INSTALLBASE: row 1: unknown field 'nmae_text'"},
    {"u8 above its range",
     R"({"index": 36, "name": "IMAGEFILEBASE", "record_size": 3,
         "fields": [{"name": "install_row", "offset": 2, "type": "u8"}], "rows": [{"install_row": 256}]})",
     "t.json: table 36 IMAGEFILEBASE: row 0: field 'install_row': value 256 out of range for u8 (0..255)"},
    {"u16 below zero",
     R"({"index": 69, "name": "SYMBOLBASE", "record_size": 2,
         "fields": [{"name": "text", "offset": 0, "type": "u16"}], "rows": [{"text": 1}, {"text": 2}, [-1]]})",
     "t.json: table 69 SYMBOLBASE: row 2: field 'text': value -1 out of range for u16 (0..65535)"},
    {"i16 below its range",
     R"({"index": 10, "name": "CONSTBASE", "record_size": 2,
         "fields": [{"name": "v", "offset": 0, "type": "i16"}], "rows": [{"v": -32769}]})",
     "row 0: field 'v': value -32769 out of range for i16 (-32768..32767)"},
    {"u32 above its range",
     R"({"index": 10, "name": "CONSTBASE", "record_size": 4,
         "fields": [{"name": "v", "offset": 0, "type": "u32"}], "rows": [{"v": "0x100000000"}]})",
     "field 'v': value 4294967296 out of range for u32 (0..4294967295)"},
    {"bit field value too wide",
     R"({"index": 82, "name": "INSTALLBASE", "record_size": 7,
         "fields": [{"name": "in_pack", "offset": 6, "type": "u8", "bit": 1}], "rows": [{"in_pack": 2}]})",
     "row 0: field 'in_pack': value 2 out of range for u8 bit 1 (0..1)"},
    {"row wider than the record",
     R"({"index": 69, "name": "SYMBOLBASE", "record_size": 2,
         "fields": [{"name": "text", "offset": 0, "type": "u16"}], "rows": [[1, 2]]})",
     "t.json: table 69 SYMBOLBASE: row 0: 2 values, wider than the record's 1 fields"},
    {"field past the record size",
     R"({"index": 82, "name": "INSTALLBASE", "record_size": 7,
         "fields": [{"name": "flags", "offset": 6, "type": "u16"}]})",
     "t.json: table 82 INSTALLBASE: field 'flags' (offset 6, u16) ends at byte 8, past the record size 7"},
    {"a value that is not an integer",
     R"({"index": 10, "name": "CONSTBASE", "record_size": 1,
         "fields": [{"name": "v", "offset": 0, "type": "u8"}], "rows": [{"v": 1.5}]})",
     "row 0: field 'v': not an integer"},
    {"a string that is not a number",
     R"({"index": 10, "name": "CONSTBASE", "record_size": 1,
         "fields": [{"name": "v", "offset": 0, "type": "u8"}], "rows": [{"v": "12"}]})",
     "row 0: field 'v': '12' is not a number"},
    {"overlapping fields",
     R"({"index": 10, "name": "CONSTBASE", "record_size": 4,
         "fields": [{"name": "a", "offset": 0, "type": "u16"}, {"name": "b", "offset": 1, "type": "u8"}]})",
     "table 10 CONSTBASE: field 'b' overlaps field 'a'"},
    {"bit fields sharing a bit",
     R"({"index": 10, "name": "CONSTBASE", "record_size": 1,
         "fields": [{"name": "a", "offset": 0, "type": "u8", "bits": [3, 0]},
                    {"name": "b", "offset": 0, "type": "u8", "bit": 3}]})",
     "field 'b' overlaps field 'a'"},
    {"a field given twice",
     R"({"index": 10, "name": "CONSTBASE", "record_size": 2,
         "fields": [{"name": "a", "offset": 0, "type": "u8"}, {"name": "a", "offset": 1, "type": "u8"}]})",
     "field 'a' is given twice"},
    {"unknown type",
     R"({"index": 10, "name": "CONSTBASE", "record_size": 2, "fields": [{"name": "a", "offset": 0, "type": "u12"}]})",
     "field 'a': unknown type 'u12'"},
    {"bits outside the integer",
     R"({"index": 10, "name": "CONSTBASE", "record_size": 2,
         "fields": [{"name": "a", "offset": 0, "type": "u8", "bits": [8, 2]}]})",
     "field 'a': 'bits' [8, 2] must be [highest, lowest] within 0..7"},
    {"wrong name for the index",
     R"({"index": 12, "name": "ITEMBASE", "record_size": 0})",
     "t.json: table 12 ITEMBASE: table 12 is ITEMDATABASE"},
    {"index outside the 88 tables",
     R"({"index": 88, "name": "EXTRA", "record_size": 0})",
     "t.json: 'index' 88 out of range (0..87)"},
    {"record size the engine cannot carry",
     R"({"index": 10, "name": "CONSTBASE", "record_size": 256})",
     "table 10 CONSTBASE: 'record_size' 256 out of range (0..255)"},
    {"misspelt key",
     R"({"index": 10, "name": "CONSTBASE", "record_size": 1, "row": []})",
     "table 10 CONSTBASE: unknown key 'row'"},
    {"a row number that goes back",
     R"({"index": 10, "name": "CONSTBASE", "record_size": 1,
         "fields": [{"name": "v", "offset": 0, "type": "u8"}], "rows": [[1], [2], {"@row": 1, "v": 3}]})",
     "rows[2]: '@row': row 1 must come after row 1"},
    {"a field named like the row number",
     R"({"index": 10, "name": "CONSTBASE", "record_size": 1, "fields": [{"name": "@row", "offset": 0, "type": "u8"}]})",
     "not a usable field name"},
    {"row that is neither object nor array",
     R"({"index": 10, "name": "CONSTBASE", "record_size": 1, "rows": [3]})",
     "row 0: a row must be an object or an array"},
};

// parse_table uses the default path "t.json", which is why that name leads the messages. Any other
// exception type escapes the loop and fails the test.
TEST(BundleTable, BadSourcesNameFileTableRowAndField) {
    for (const BadSource& c : kBadSources) {
        SCOPED_TRACE(c.what);
        try {
            parse_table(c.json);
            ADD_FAILURE() << "accepted";
        } catch (const BundleError& e) {
            // The full error text is printed when the expected part is not found.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// '@row' 4 moves the object row to row 4, filling rows 1..3 with zero records. The following array
// row then becomes row 5, giving a count of 6.
TEST(BundleTable, ARowNumberSkipsZeroRows) {
    const bundle::Table t = parse_table(R"({"index": 10, "name": "CONSTBASE", "record_size": 2,
        "fields": [{"name": "v", "offset": 0, "type": "u16"}], "rows": [[7], {"@row": 4, "v": 9}, [11]]})");
    ASSERT_EQ(t.count, 6u);
    const std::uint32_t expected[] = {7, 0, 0, 0, 9, 11};
    // Row by row this reads 7, 0, 0, 0, 9, 11.
    for (std::uint32_t r = 0; r < 6; ++r) EXPECT_EQ(rd(bundle::table_row(t, r), 0, 2), expected[r]) << r;
}

// 65536 rows is one more than the 65535 limit, even when every row is empty.
TEST(BundleTable, TooManyRowsIsAnError) {
    std::string rows;
    // This builds "[],[],...,[]" with no leading comma, so the text stays valid JSON.
    for (int i = 0; i < 65536; ++i) rows += i == 0 ? "[]" : ",[]";
    try {
        // The raw string closes before the rows are appended, and the final "]}" closes the array
        // and the object.
        parse_table(R"({"index": 10, "name": "CONSTBASE", "record_size": 1, "rows": [)" + rows + "]}");
        ADD_FAILURE() << "accepted";
    } catch (const BundleError& e) {
        EXPECT_NE(std::string(e.what()).find("65536 rows, more than the 65535 a table can hold"), std::string::npos)
            << e.what();
    }
}

}  // namespace

}  // namespace bundle_table_test
