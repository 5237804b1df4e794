// The game data tables: loading game.dat from the bundle or Documents, registering the 88
// tables, the checked row accessor, and files that lie about their sizes.
#include <cstring>

#include "engine/i_exceldata.h"
#include "gamedata_fixture.h"

namespace i_exceldata_test {

using namespace gamedata;

namespace {

class ExcelData : public GameDataTest {};

// Per table: the rows the accessor gives, where the first lies in the image and the stride.
std::vector<int64_t> registered() {
    std::vector<int64_t> v;
    for (int t = 0; t < EXCELDATA_TABLE_COUNT; ++t) {
        int32_t n = 0;
        while (EXCELDATA_GetRow(t, n) != nullptr) ++n;
        v.push_back(n);
        v.push_back(n > 0 ? EXCELDATA_GetRow(t, 0) - EXCELDATA_pData : -1);
        v.push_back(n > 1 ? EXCELDATA_GetRow(t, 1) - EXCELDATA_GetRow(t, 0) : -1);
    }
    return v;
}

TEST_F(ExcelData, LoadsTheSampleBundle) {
    ASSERT_TRUE(EXCELDATA_Create());
    ASSERT_NE(EXCELDATA_pData, nullptr);
    EXPECT_EQ(INSTALLBASE_nRecordCount, 13);
    EXPECT_EQ(INSTALLBASE_nRecordSize, 7);
    EXPECT_EQ(IMAGEFILEBASE_nRecordCount, 11);
    EXPECT_EQ(IMAGEFILEBASE_nRecordSize, 3);
    EXPECT_GE(SYMBOLBASE_nRecordCount, 130);  // up to the loader's label, row 129
    // Every table is registered, the empty ones too; rows lie inside the image.
    for (uint8_t* data : {CHARCLASSBASE_pData, MAPINFOBASE_pData, ITEMDESCBASE_pData, INSTALLBASE_pData}) {
        EXPECT_GE(data, EXCELDATA_pData);
        EXPECT_LE(data, EXCELDATA_pData + EXCELDATA_nDataSize);
    }
    const uint8_t* symbol = EXCELDATA_GetRow(EXCELDATA_SYMBOLBASE, 107);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(MEM_ReadUint16(symbol), 1107u);
    EXPECT_EQ(EXCELDATA_GetRow(EXCELDATA_IMAGEFILEBASE, 9)[2], 12);  // pack entry 9 is INSTALLBASE row 12
    EXPECT_EQ(EXCELDATA_GetRow(EXCELDATA_INSTALLBASE, 12), INSTALLBASE_pData + 12 * 7);
}

TEST_F(ExcelData, RowAccessorChecksTheRowAgainstTheCount) {
    ASSERT_TRUE(EXCELDATA_Create());
    EXPECT_NE(EXCELDATA_GetRow(EXCELDATA_INSTALLBASE, 12), nullptr);
    EXPECT_EQ(EXCELDATA_GetRow(EXCELDATA_INSTALLBASE, 13), nullptr);  // the count
    EXPECT_EQ(EXCELDATA_GetRow(EXCELDATA_INSTALLBASE, -1), nullptr);
    EXPECT_EQ(EXCELDATA_GetRow(EXCELDATA_INSTALLBASE, 0x7FFFFFFF), nullptr);
    EXPECT_EQ(EXCELDATA_GetRow(-1, 0), nullptr);
    EXPECT_EQ(EXCELDATA_GetRow(EXCELDATA_TABLE_COUNT, 0), nullptr);
    EXPECT_EQ(MAPINFOBASE_GetRow(MAPINFOBASE_nRecordCount), nullptr);  // the map table's count
    EXCELDATA_Reset();
    EXPECT_EQ(EXCELDATA_GetRow(EXCELDATA_INSTALLBASE, 0), nullptr);  // nothing registered
}

TEST_F(ExcelData, PlainAndCompressedFilesGiveTheSameTables) {
    use_own_bundle();
    const Bytes image = game_image(sample_tables(88));
    put_bundle("game.dat", plain(image));
    ASSERT_TRUE(EXCELDATA_Create());
    const Bytes plain_image(EXCELDATA_pData, EXCELDATA_pData + EXCELDATA_nDataSize);
    const std::vector<int64_t> from_plain = registered();

    EXCELDATA_Reset();
    MEM_Reset();
    MEM_Create();
    put_bundle("game.dat", compressed(image));
    ASSERT_TRUE(EXCELDATA_Create());
    const Bytes lzma_image(EXCELDATA_pData, EXCELDATA_pData + EXCELDATA_nDataSize);
    EXPECT_EQ(plain_image, image);
    EXPECT_EQ(lzma_image, image);
    EXPECT_EQ(registered(), from_plain);
    // Table 12 holds 3 records of 7 bytes, each filled with its row number plus 12.
    EXPECT_EQ(ITEMDATABASE_nRecordCount, 3);
    EXPECT_EQ(ITEMDATABASE_nRecordSize, 7);
    EXPECT_EQ(EXCELDATA_GetRow(EXCELDATA_ITEMDATABASE, 2)[6], 14);
}

TEST_F(ExcelData, DocumentsCopyTakesPrecedence) {
    ASSERT_TRUE(EXCELDATA_Create());  // the sample bundle
    EXPECT_EQ(INSTALLBASE_nRecordCount, 13);

    EXCELDATA_Reset();
    std::vector<TableData> tables = sample_tables(88);
    tables[82] = filled_table(2, 7, 0);
    put_doc("game.dat", compressed(game_image(tables)));
    ASSERT_TRUE(EXCELDATA_Create());
    EXPECT_EQ(INSTALLBASE_nRecordCount, 2);

    // A broken Documents copy fails the load; the bundle copy is not used instead.
    EXCELDATA_Reset();
    put_doc("game.dat", Bytes{1, 0, 0});
    EXPECT_FALSE(EXCELDATA_Create());
    EXPECT_EQ(INSTALLBASE_pData, nullptr);
}

TEST_F(ExcelData, MoreOrFewerThan88Tables) {
    use_own_bundle();
    // More tables: the first 88 are registered, the rest ignored.
    put_bundle("game.dat", plain(game_image(sample_tables(90))));
    ASSERT_TRUE(EXCELDATA_Create());
    EXPECT_EQ(ITEMDESCBASE_nRecordCount, 87 % 5 + 1);
    EXPECT_EQ(ITEMDESCBASE_nRecordSize, 87 % 7 + 2);

    // 87 tables: tables 0 to 86 registered, then the load fails at 87.
    EXCELDATA_Reset();
    put_bundle("game.dat", plain(game_image(sample_tables(87))));
    EXPECT_FALSE(EXCELDATA_Create());
    EXPECT_EQ(PORTALINFOBASE_nRecordCount, 86 % 5 + 1);
    EXPECT_EQ(ITEMDESCBASE_pData, nullptr);
    EXPECT_EQ(ITEMDESCBASE_nRecordCount, 0);
}

TEST_F(ExcelData, CountsAreRegisteredAsTheirLow16Bits) {
    use_own_bundle();
    std::vector<TableData> tables = sample_tables(88);
    tables[5] = filled_table(3, 4, 0);
    tables[5].count = 0x10000 + 3;  // registers as 3, which the records cover
    tables[6] = filled_table(0, 4, 0);
    tables[6].count = 0x10000;  // registers as 0
    tables[7] = filled_table(2, 0x104, 0);  // size registers as 4
    put_bundle("game.dat", plain(game_image(tables)));
    ASSERT_TRUE(EXCELDATA_Create());
    EXPECT_EQ(PORTRAITBASE_nRecordCount, 3);
    EXPECT_EQ(CHARACTERSTATEBASE_nRecordCount, 0);
    EXPECT_EQ(EXCELDATA_GetRow(EXCELDATA_CHARACTERSTATEBASE, 0), nullptr);
    EXPECT_EQ(CHARACTERSTATECHANGEBASE_nRecordSize, 4);
}

// A table whose header or rows would lie outside the image is not registered, and the load
// stops there; nothing is read outside the image (the sanitizer watches).
TEST_F(ExcelData, TruncatedAndCorruptImagesFailCleanly) {
    use_own_bundle();
    const Bytes good = game_image(sample_tables(88));
    const size_t list_end = 2 + 3 * 89;
    auto with = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    auto set_u24 = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 3; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto table_at = [&](int t) { return list_end + (good[2 + 3 * t] | good[3 + 3 * t] << 8 | good[4 + 3 * t] << 16); };
    const size_t t40 = table_at(40), t86 = table_at(86);
    struct Case {
        const char* name;
        Bytes image;
        int first_missing;  // the first table left unregistered
    };
    const Case cases[] = {
        {"empty image", {}, 0},
        {"one byte", {88}, 0},
        {"N of 0", with([](Bytes& b) { b[0] = 0; b[1] = 0; }), 0},
        {"N past the offset list", with([](Bytes& b) { b[0] = 0xFF; b[1] = 0xFF; }), 0},
        {"offset past the end", with([&](Bytes& b) { set_u24(b, 2 + 3 * 40, 0xFFFFFF); }), 40},
        {"offset to the last 5 bytes", with([&](Bytes& b) { set_u24(b, 2 + 3 * 40, static_cast<uint32_t>(b.size() - list_end - 5)); }), 40},
        {"count too large", with([&](Bytes& b) { b[t40] = 0xFF; b[t40 + 1] = 0x7F; }), 40},
        {"size too large", with([&](Bytes& b) { b[t86 + 4] = 0xFF; }), 86},
        {"records cut short", Bytes(good.begin(), good.end() - 1), 87},
        {"offset list cut short", Bytes(good.begin(), good.begin() + 100), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXCELDATA_Reset();
        MEM_Reset();
        MEM_Create();
        put_bundle("game.dat", plain(c.image));
        EXPECT_FALSE(EXCELDATA_Create());
        for (int t = 0; t < EXCELDATA_TABLE_COUNT; ++t) {
            if (t < c.first_missing) {
                EXPECT_NE(EXCELDATA_GetRow(t, 0), nullptr) << "table " << t;
            } else {
                EXPECT_EQ(EXCELDATA_GetRow(t, 0), nullptr) << "table " << t;
            }
        }
    }
}

TEST_F(ExcelData, FilesThatCannotBeLoaded) {
    use_own_bundle();
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(EXCELDATA_LoadFullResource("game.dat", &out), -1);  // missing
    EXPECT_EQ(EXCELDATA_LoadFullFile("game.dat", &out), -1);
    EXPECT_EQ(out, reinterpret_cast<void*>(0x1));
    EXPECT_FALSE(EXCELDATA_Create());

    const Bytes image = game_image(sample_tables(88));
    Bytes corrupt = compressed(image);
    corrupt.resize(corrupt.size() / 2);  // the stream stops half way
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"flag byte only", {0}},
        {"compressed flag only", {1}},
        {"container shorter than its header", {1, 0, 0x5D, 0, 0, 1, 0}},
        {"truncated stream", corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_bundle("x.dat", c.file);
        put_doc("x.dat", c.file);
        const uint32_t used = MEM_GetUsedPoolSize();
        EXPECT_EQ(EXCELDATA_LoadFullResource("x.dat", &out), -1);
        EXPECT_EQ(EXCELDATA_LoadFullFile("x.dat", &out), -1);
        EXPECT_EQ(MEM_GetUsedPoolSize(), used);  // nothing left allocated
    }
    put_doc("x.dat", compressed(image));
    EXPECT_EQ(EXCELDATA_LoadFullFile("x.dat", &out), static_cast<int32_t>(image.size()));
    EXPECT_EQ(std::memcmp(out, image.data(), image.size()), 0);
}

}  // namespace

}  // namespace i_exceldata_test
