// Shared pieces of the game-data, text-table and install tests: makers of game.dat and text
// images, the stored forms (flag byte, LZMA container), and a fixture with a fresh pool and a
// home folder over either the built sample bundle or a bundle folder of the test's own.
#pragma once
#include <gtest/gtest.h>
#include <lzma.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/i_mem.h"
#include "host/host_paths.h"
#include "support/engine_reset.h"
#include "support/lzma_container.h"
#include "support/temp_dir.h"

namespace gamedata {

using Bytes = std::vector<uint8_t>;

inline void put_le(Bytes& out, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline uint32_t get_le(const std::string& in, size_t offset, int width) {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(in.at(offset + i))) << (8 * i);
    return v;
}

// One table of a game.dat image: the stored count and size, and the record bytes that follow.
struct TableData {
    uint32_t count = 0;
    uint16_t size = 0;
    Bytes records;
};

// A table of count records of size bytes, record r filled with the byte (r + seed).
inline TableData filled_table(uint32_t count, uint16_t size, uint8_t seed) {
    TableData t{count, size, {}};
    for (uint32_t r = 0; r < count; ++r)
        for (uint16_t c = 0; c < size; ++c) t.records.push_back(static_cast<uint8_t>(r + seed));
    return t;
}

// The game.dat image: u16 N, N + 1 u24 offsets from the end of the list, then the tables.
inline Bytes game_image(const std::vector<TableData>& tables) {
    Bytes body;
    std::vector<size_t> offsets;
    for (const TableData& t : tables) {
        offsets.push_back(body.size());
        put_le(body, t.count, 4);
        put_le(body, t.size, 2);
        body.insert(body.end(), t.records.begin(), t.records.end());
    }
    offsets.push_back(body.size());
    Bytes image;
    put_le(image, tables.size(), 2);
    for (size_t o : offsets) put_le(image, o, 3);
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

// n tables, table i holding (i % 5) + 1 records of (i % 7) + 2 bytes.
inline std::vector<TableData> sample_tables(int n) {
    std::vector<TableData> tables;
    for (int i = 0; i < n; ++i)
        tables.push_back(filled_table(static_cast<uint32_t>(i % 5 + 1), static_cast<uint16_t>(i % 7 + 2), static_cast<uint8_t>(i)));
    return tables;
}

// A text-table image: u32 count, count u24 offsets from the image start, the zero-terminated texts.
inline Bytes text_image(const std::vector<std::string>& texts) {
    Bytes image;
    put_le(image, texts.size(), 4);
    size_t offset = 4 + 3 * texts.size();
    for (const std::string& t : texts) {
        put_le(image, offset, 3);
        offset += t.size() + 1;
    }
    for (const std::string& t : texts) {
        image.insert(image.end(), t.begin(), t.end());
        image.push_back(0);
    }
    return image;
}

// Flag byte 0 and the bytes.
inline Bytes plain(const Bytes& data) {
    Bytes out{0};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Flag byte 1 and the LZMA container: unread byte, classic 13-byte header with the size, stream.
inline Bytes compressed(const Bytes& data) { return testsupport::CompressedFile(data); }

inline std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The bundle folder the build made from data/.
inline std::string sample_bundle() {
    const char* b = std::getenv("VELMAR_BUILD_DIR");
    return std::string(b != nullptr ? b : ".") + "/bundle";
}

// A fresh engine and pool, and a home folder over a bundle folder: the sample bundle, or
// tmp/bundle when the test makes its own (see use_own_bundle).
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        MEM_Reset();
        MEM_Create();
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", sample_bundle()));
    }
    void TearDown() override {
        testsupport::ResetEngine();
        host::paths_reset();
        MEM_Reset();
    }
    // Switches to an empty bundle folder of the test's own.
    void use_own_bundle() {
        tmp.write("bundle/.keep", "");
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
    }
    void put_bundle(const std::string& name, const Bytes& bytes) const { tmp.write("bundle/" + name, str(bytes)); }
    void put_doc(const std::string& name, const Bytes& bytes) const { tmp.write("home/Documents/" + name, str(bytes)); }
    std::string doc_path(const std::string& name) const { return tmp.path() + "/home/Documents/" + name; }
    std::string read_doc(const std::string& name) const { return read_file(doc_path(name)); }

    testsupport::TempDir tmp;
};

}  // namespace gamedata
