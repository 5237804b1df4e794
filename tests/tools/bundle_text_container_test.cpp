// Stored forms (plain and LZMA) and text tables.
#include <gtest/gtest.h>

#include "bundle/bundle_container.h"
#include "bundle/bundle_error.h"
#include "bundle/bundle_text.h"
#include "bundle_test_util.h"

namespace bundle_text_container_test {

using namespace bundletest;
using bundle::BundleError;
using bundle::Container;

namespace {

// Builds n deterministic bytes that compress well without being trivial. Bytes at indices
// divisible by 7 take bits 16 to 23 of a linear congruential sequence seeded with 12345. Every
// other byte holds i / 100 cut to 8 bits, so the data is mostly runs of equal values. For example,
// index 0 and index 7 get sequence bytes, while indices 1 to 6 and 8 to 13 are all 0.
Bytes sample_data(std::size_t n) {
    Bytes b(n);
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        // x is uint32_t, so the product wraps modulo 2^32 and the sequence is the same on every
        // platform.
        x = x * 1103515245u + 12345u;
        b[i] = (i % 7 == 0) ? static_cast<std::uint8_t>(x >> 16) : static_cast<std::uint8_t>(i / 100);
    }
    return b;
}

TEST(BundleContainer, PlainAndCompressedHoldTheSameData) {
    // The sizes cover the smallest input, a short one, and one long enough that the LZMA form must
    // come out smaller.
    for (std::size_t n : {std::size_t{1}, std::size_t{19}, std::size_t{200000}}) {
        SCOPED_TRACE(n);
        const Bytes data = sample_data(n);
        const Bytes plain = bundle::wrap(data, Container::Plain);
        // The plain form is the data behind one flag byte, so 19 bytes wrap to 20.
        ASSERT_EQ(plain.size(), n + 1);
        EXPECT_EQ(plain[0], 0);
        EXPECT_EQ(unwrap(plain), data);

        const Bytes lz = bundle::wrap(data, Container::Lzma);
        // Header fields up to offset 14 are read below, so more than 15 bytes means the header is
        // complete and at least one byte follows it.
        ASSERT_GT(lz.size(), 15u);
        EXPECT_EQ(lz[0], 1);                        // the caller's flag
        EXPECT_EQ(lz[2], 0x5D);                     // lc 3, lp 0, pb 2
        EXPECT_GE(rd(lz, 3, 4), 4096u);             // dictionary size
        EXPECT_EQ(rd(lz, 7, 4), n);                 // real size, low 32 bits
        // The uncompressed size is checked as two 4-byte halves; every n here fits the low half,
        // so the high half must be zero.
        EXPECT_EQ(rd(lz, 11, 4), 0u);               // high 32 bits
        EXPECT_EQ(unwrap(lz), data);
        // Only the 200000-byte sample has enough repeated runs to beat the header overhead by
        // half.
        if (n == 200000) {
            EXPECT_LT(lz.size(), n / 2);
        }

        // Raw is the identity: no flag byte and no header.
        EXPECT_EQ(bundle::wrap(data, Container::Raw), data);
    }
}

TEST(BundleContainer, UnknownContainerNameIsAnError) {
    EXPECT_EQ(bundle::container_from_name("lzma", "x"), Container::Lzma);
    try {
        // The second argument only names the source in the message; an unknown name throws instead
        // of falling back to a default.
        bundle::container_from_name("zip", "data/bundle.json");
        ADD_FAILURE() << "accepted";
    } catch (const BundleError& e) {
        EXPECT_STREQ(e.what(), "data/bundle.json: unknown container 'zip' (raw, plain or lzma)");
    }
}

// Parses with jansson and rejects duplicate keys. A JSON syntax error becomes std::runtime_error,
// so only errors raised by text_source_from_json reach the BundleError handlers below.
bundle::TextSource parse_text(const std::string& json, const std::string& path) {
    json_error_t err;
    bundle::JsonPtr root(json_loads(json.c_str(), JSON_REJECT_DUPLICATES, &err));
    if (!root) throw std::runtime_error(err.text);
    return bundle::text_source_from_json(root.get(), path);
}

TEST(BundleText, ImageHoldsTextsAtTheirIds) {
    std::vector<std::string> texts = {"Life", "", "설치에 실패했습니다. (%d)", "安装失败。"};
    // The image is a 4-byte count followed by one 3-byte offset per text. With 4 texts the offsets
    // end at 4 + 4 * 3 = 16, where the first text begins.
    Bytes image = bundle::text_image(texts, "t");
    EXPECT_EQ(rd(image, 0, 4), 4u);
    EXPECT_EQ(rd(image, 4, 3), 16u);  // the first text follows the offsets
    for (std::uint32_t id = 0; id < texts.size(); ++id) EXPECT_EQ(text_at(image, id), texts[id]);
    // The last text is followed by a zero byte, so the image ends with one.
    EXPECT_EQ(image.back(), 0);
}

TEST(BundleText, FallbackFillsMissingIdsAndGapsAreEmpty) {
    std::vector<bundle::TextSource> sources;
    sources.push_back(parse_text(R"({"file": "memorytext_en.dat", "container": "lzma",
        "texts": {"0": "OK", "3": "Life", "5": "Mana"}})", "text/en.json"));
    sources.push_back(parse_text(R"({"file": "memorytext.dat", "container": "plain", "fallback": "en",
        "texts": {"3": "생명력", "7": "마나", "//": "a comment"}})", "text/ko.json"));
    // The ko table keeps its own ids 3 and 7, takes 0 and 5 from en (en's 3 is overridden), and
    // leaves ids 1, 2, 4 and 6 empty. The "//" key is not taken as an id. The en table ends at its
    // highest id, 5, hence 6 entries.
    std::vector<bundle::TextTable> tables = bundle::resolve_texts(sources);
    ASSERT_EQ(tables.size(), 2u);
    // "memorytext.dat" sorts before "memorytext_en.dat" because '.' is below '_' in byte order.
    const bundle::TextTable& ko = tables[0];  // sorted by file name
    ASSERT_EQ(ko.file, "memorytext.dat");
    EXPECT_EQ(ko.container, Container::Plain);
    EXPECT_EQ(ko.texts, (std::vector<std::string>{"OK", "", "", "생명력", "", "Mana", "", "마나"}));
    EXPECT_EQ(tables[1].texts.size(), 6u);
}

TEST(BundleText, BadSourcesAreNamed) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"file": "a.dat", "container": "lzma", "texts": {"x1": "a"}})",
         "text/ko.json: text id 'x1' is not a number 0..65535"},
        {R"({"file": "a.dat", "container": "lzma", "texts": {"65536": "a"}})",
         "text/ko.json: text id '65536' is not a number 0..65535"},
        {R"({"file": "a.dat", "container": "lzma", "texts": {"07": "a"}})", "text id '07' is not a number"},
        {R"({"file": "a.dat", "container": "lzma", "texts": {"7": 7}})", "text/ko.json: text 7: not a string"},
        {R"({"file": "a.dat", "container": "raw", "texts": {}})", "a text table needs a plain or lzma container"},
        {R"({"file": "../a.dat", "container": "lzma", "texts": {}})", "'file' must be a plain file name"},
        {R"({"file": "a.dat", "container": "lzma", "text": {}})", "text/ko.json: unknown key 'text'"},
    };
    // Messages are matched as substrings, so some cases leave out the path prefix.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            parse_text(c.json, "text/ko.json");
            ADD_FAILURE() << "accepted";
        } catch (const BundleError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(BundleText, BrokenFallbacksAreErrors) {
    // The lambda returns the full message, or "accepted" when nothing throws, so each expectation
    // compares the whole text.
    auto resolve_error = [](const std::vector<bundle::TextSource>& s) -> std::string {
        try {
            bundle::resolve_texts(s);
        } catch (const BundleError& e) {
            return e.what();
        }
        return "accepted";
    };
    std::vector<bundle::TextSource> missing = {
        parse_text(R"({"file": "a.dat", "container": "lzma", "fallback": "en", "texts": {}})", "text/fr.json")};
    EXPECT_EQ(resolve_error(missing), "text/fr.json: fallback 'en' has no source");

    std::vector<bundle::TextSource> loop = {
        parse_text(R"({"file": "a.dat", "container": "lzma", "fallback": "b", "texts": {}})", "text/a.json"),
        parse_text(R"({"file": "b.dat", "container": "lzma", "fallback": "a", "texts": {}})", "text/b.json")};
    // a and b fall back to each other; the error is raised at the first source and names the id
    // the chain returns to.
    EXPECT_EQ(resolve_error(loop), "text/a.json: fallback loop through 'a'");

    std::vector<bundle::TextSource> twice = {
        parse_text(R"({"file": "a.dat", "container": "lzma", "texts": {}})", "text/a.json"),
        parse_text(R"({"file": "a.dat", "container": "lzma", "texts": {}})", "text/b.json")};
    // Two sources writing the same bundle file: the second one read is the one blamed.
    EXPECT_EQ(resolve_error(twice), "text/b.json: bundle file a.dat is made twice");
}

}  // namespace

}  // namespace bundle_text_container_test
