// Text tables: lookups by id in every language, the language choice from the device language
// and from langtype.dat, the language-independent table, and text files that lie.
#include <filesystem>

#include "engine/i_exceldata.h"
#include "engine/i_memorytext.h"
#include "gamedata_fixture.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "host/host_device.h"
#include "shell/w_Extend.h"
#include "support/crash_point.h"
#include "ui/s_ui_imgfont.h"

namespace i_memorytext_test {

using namespace gamedata;

namespace {

class MemoryText : public GameDataTest {
protected:
    std::string text(int32_t id) {
        const char* t = MEMORYTEXT_GetText(id);
        return t != nullptr ? t : "(null)";
    }
    void set_device_language(const std::string& code) {
        host::device_profile_mut().preferred_language = code;
        Extend_Reset();
    }
};

TEST_F(MemoryText, EveryLanguageByIdFromTheSampleBundle) {
    struct Case {
        int32_t language;
        const char* nothing;  // text 1090
        const char* failure;  // text 1107
    };
    const Case cases[] = {
        {0, "Nothing happened.", "Installation failed. (%d)"},
        {1, "아무 일도 일어나지 않았다.", "설치에 실패했습니다. (%d)"},
        {2, "何も起こらなかった。", "インストールに失敗しました。(%d)"},
        {3, "Il ne s'est rien passé.", "Échec de l'installation. (%d)"},
        {4, "什麼也沒有發生。", "安裝失敗。(%d)"},
        {5, "什么也没有发生。", "安装失败。(%d)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        GMAELOADER_SetLanguage(c.language);
        EXPECT_EQ(GetConfigLanguage(), static_cast<uint32_t>(c.language));
        EXPECT_EQ(g_pSGLLang, c.language);
        EXPECT_EQ(text(1090), c.nothing);
        EXPECT_EQ(text(1107), c.failure);
        EXPECT_EQ(text(1054), "%d/%d");  // a text only English gives comes through the fallback
        EXPECT_EQ(text(999), "");        // an id nobody gave is an empty text
        EXPECT_GT(MEMORYTEXT_nRecordCount, 1129);  // 1129 is the loader's text; names follow
        EXPECT_NE(MEMORYTEXT_GetText(MEMORYTEXT_nRecordCount - 1), nullptr);
        EXPECT_EQ(MEMORYTEXT_GetText(MEMORYTEXT_nRecordCount), nullptr);
        EXPECT_EQ(MEMORYTEXT_GetText(-1), nullptr);
        EXPECT_EQ(read_doc("langtype.dat"), std::string(1, static_cast<char>(c.language)) + std::string(3, '\0'));
    }
    EXPECT_FALSE(std::filesystem::exists(doc_path("langtype.dat.tmp")));
}

// The status, party, skill and mercenary pages draw these labels with the image font, whose
// glyphs are the ASCII letters, digits and a few signs: in every language each of their bytes has
// a glyph (or is a space), so no label comes out with holes or blank.
TEST_F(MemoryText, ImageFontLabelsHaveGlyphsInEveryLanguage) {
    ASSERT_TRUE(EXCELDATA_Create());
    const int32_t rows[] = {21, 22, 25, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 52, 54, 58, 59, 60, 61, 62, 72};
    for (int32_t language = 0; language <= 5; ++language) {
        GMAELOADER_SetLanguage(language);
        for (int32_t row : rows) {
            const uint8_t* symbol = EXCELDATA_GetRow(EXCELDATA_SYMBOLBASE, row);
            ASSERT_NE(symbol, nullptr) << row;
            const std::string label = text(MEM_ReadUint16(symbol));
            SCOPED_TRACE(std::to_string(language) + " row " + std::to_string(row) + ": " + label);
            EXPECT_FALSE(label.empty());
            for (char c : label) {
                if (c == ' ') continue;
                EXPECT_GE(IMGFONT_GetIndex(static_cast<uint8_t>(c), 0), 0) << static_cast<int>(c);
            }
        }
    }
}

TEST_F(MemoryText, LastTextAndLanguageIndependentTable) {
    ASSERT_TRUE(MEMORYTEXT_Create("memorytext_en.dat"));
    const int32_t count = MEMORYTEXT_nRecordCount;
    EXPECT_GT(count, 1129);
    EXPECT_STREQ(MEMORYTEXT_GetText(1129), "Loading...");
    EXPECT_STREQ(MEMORYTEXT_GetText(3153), "The fields are quiet again. Thank you.");
    EXPECT_NE(MEMORYTEXT_GetText(count - 1), nullptr);  // the last text
    EXPECT_EQ(MEMORYTEXT_GetText(count), nullptr);      // the count

    ASSERT_TRUE(MEMORYTEXT_Create_E("memorytext_e.dat"));
    const int32_t count_e = MEMORYTEXT_nRecordCount_E;
    EXPECT_GT(count_e, 13);
    EXPECT_STREQ(MEMORYTEXT_GetText_E(0), "i_tile.dat");
    EXPECT_STREQ(MEMORYTEXT_GetText_E(12), "i_sprite9.dat");
    EXPECT_STREQ(MEMORYTEXT_GetText_E(13), "");  // an id nobody gave
    EXPECT_NE(MEMORYTEXT_GetText_E(count_e - 1), nullptr);
    EXPECT_EQ(MEMORYTEXT_GetText_E(count_e), nullptr);
    EXPECT_EQ(MEMORYTEXT_GetText_E(-5), nullptr);

    MEMORYTEXT_Destroy();
    EXPECT_EQ(MEMORYTEXT_nRecordCount, 0);
    EXPECT_EQ(MEMORYTEXT_pData, nullptr);
    EXPECT_EQ(MEMORYTEXT_GetText(0), nullptr);
    EXPECT_STREQ(MEMORYTEXT_GetText_E(2), "filetext.dat");  // the other table stays
}

TEST_F(MemoryText, DeviceLanguageIsWorkedOutOnceFromThePreferredLanguage) {
    const std::pair<const char*, uint32_t> cases[] = {
        {"ko", 1}, {"kor", 1}, {"ko-KR", 1}, {"ja", 2}, {"jpn", 2}, {"fr", 3}, {"fra", 3}, {"fr-CA", 3},
        {"zh", 4}, {"zh-Hant", 4}, {"chi", 4}, {"zh-Hans", 5}, {"zho", 5}, {"en", 0}, {"en-US", 0},
        {"de", 0}, {"KO", 0}, {"", 0},
    };
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        set_device_language(code);
        EXPECT_EQ(Extend_GetConfigLanguage(), expected);
    }
    set_device_language("ja");
    EXPECT_EQ(Extend_GetConfigLanguage(), 2u);
    host::device_profile_mut().preferred_language = "fr";
    EXPECT_EQ(Extend_GetConfigLanguage(), 2u);  // cached until the next launch
}

TEST_F(MemoryText, FirstStartTakesTheDeviceLanguage) {
    set_device_language("zh-Hans");
    EXPECT_TRUE(GMAELOADER_LanguageSetting());
    EXPECT_EQ(GetConfigLanguage(), 5u);
    EXPECT_EQ(text(1090), "什么也没有发生。");
    EXPECT_EQ(text(1107), "安装失败。(%d)");
    EXPECT_EQ(g_pSGLLang, 5);
    EXPECT_FALSE(std::filesystem::exists(doc_path("langtype.dat")));
    EXPECT_STREQ(MEMORYTEXT_GetText_E(1), "i_mapfeature.dat");

    set_device_language("de");
    EXPECT_TRUE(GMAELOADER_LanguageSetting());
    EXPECT_EQ(GetConfigLanguage(), 0u);
    EXPECT_EQ(text(1039), "Life");
}

TEST_F(MemoryText, StoredLanguageWinsOverTheDevice) {
    set_device_language("ko");
    put_doc("langtype.dat", {3, 0, 0, 0});
    EXPECT_TRUE(GMAELOADER_LanguageSetting());
    EXPECT_EQ(GetConfigLanguage(), 3u);
    EXPECT_EQ(text(1039), "Vie");

    // A value outside 1 to 5 loads English but is kept as it is.
    put_doc("langtype.dat", {7, 0, 0, 0});
    EXPECT_TRUE(GMAELOADER_LanguageSetting());
    EXPECT_EQ(GetConfigLanguage(), 7u);
    EXPECT_EQ(text(1039), "Life");
    EXPECT_EQ(g_pSGLLang, 0);
}

TEST_F(MemoryText, ChosenLanguageOutsideTheRangeBecomesEnglish) {
    GMAELOADER_SetLanguage(2);
    GMAELOADER_SetLanguage(9);
    EXPECT_EQ(GetConfigLanguage(), 0u);
    EXPECT_EQ(text(1039), "Life");
    EXPECT_EQ(read_doc("langtype.dat"), std::string(4, '\0'));
    GMAELOADER_SetLanguage(-1);
    EXPECT_EQ(GetConfigLanguage(), 0u);
}

// A stored choice replaces langtype.dat through a temporary file and a rename: killed right
// after any write or rename of the store, or at any moment, langtype.dat holds the old choice or
// the new one (or is still missing when there was none), and the next start takes what stands.
TEST_F(MemoryText, StoredChoiceSurvivesAKillAtEveryPoint) {
    set_device_language("ko");  // a first start without langtype.dat picks 1
    for (bool had_choice : {true, false}) {
        SCOPED_TRACE(had_choice ? "replacing a choice" : "the first choice");
        const std::string old_choice({2, 0, 0, 0}), new_choice({3, 0, 0, 0});
        auto prepare = [&] {
            std::filesystem::remove(doc_path("langtype.dat"));
            std::filesystem::remove(doc_path("langtype.dat.tmp"));
            if (had_choice) put_doc("langtype.dat", {2, 0, 0, 0});
        };
        auto check = [&](const std::string& label) {
            SCOPED_TRACE(label);
            if (std::filesystem::exists(doc_path("langtype.dat"))) {
                const std::string stored = read_doc("langtype.dat");
                EXPECT_TRUE(stored == new_choice || (had_choice && stored == old_choice));
            } else {
                EXPECT_FALSE(had_choice);
            }
            // The next start.
            ASSERT_TRUE(GMAELOADER_LanguageSetting());
            const uint32_t before = had_choice ? 2u : 1u;
            EXPECT_TRUE(GetConfigLanguage() == before || GetConfigLanguage() == 3u) << GetConfigLanguage();
            EXPECT_NE(MEMORYTEXT_GetText(1039), nullptr);
        };
        const int points = testsupport::KillAtEveryPoint(prepare, [] { GMAELOADER_SetLanguage(3); }, check);
        EXPECT_GE(points, 2);  // its write and its rename at least
        for (int delay_us : {0, 100, 400, 1500, 6000}) {
            prepare();
            testsupport::KillPoint point{testsupport::KillAfter::kDelay, 0, std::chrono::microseconds(delay_us)};
            testsupport::RunAndKill([] { GMAELOADER_SetLanguage(3); }, point);
            check("after " + std::to_string(delay_us) + " us");
        }
    }
}

TEST_F(MemoryText, DocumentsCopyOverridesTheBundle) {
    put_doc("memorytext_e.dat", compressed(text_image({"a.dat", "b.dat"})));
    ASSERT_TRUE(MEMORYTEXT_Create_E("memorytext_e.dat"));
    EXPECT_EQ(MEMORYTEXT_nRecordCount_E, 2);
    EXPECT_STREQ(MEMORYTEXT_GetText_E(1), "b.dat");
}

TEST_F(MemoryText, CountsAreCutTo16Bits) {
    std::vector<std::string> texts(0x10001, "");
    texts[0] = "first";
    texts[0x10000] = "unreachable";
    put_doc("memorytext_en.dat", plain(text_image(texts)));
    ASSERT_TRUE(MEMORYTEXT_Create("memorytext_en.dat"));
    EXPECT_EQ(MEMORYTEXT_nRecordCount, 1);
    EXPECT_STREQ(MEMORYTEXT_GetText(0), "first");
    EXPECT_EQ(MEMORYTEXT_GetText(1), nullptr);
}

// Offsets and terminators are checked when a table loads: a file that lies leaves the table
// empty and every lookup null, and nothing is read outside the image.
TEST_F(MemoryText, CorruptTextFilesLeaveTheTableEmpty) {
    const Bytes good = text_image({"one", "two", "three"});
    auto with = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"image shorter than its count", plain({3, 0, 0})},
        {"count past the offset list", plain(with([](Bytes& b) { b[0] = 200; }))},
        {"offset past the end", plain(with([](Bytes& b) { b[4 + 3] = 0xFF; }))},
        {"offset at the end", plain(with([&](Bytes& b) { b[4 + 3] = static_cast<uint8_t>(b.size()); }))},
        {"offset into the offset list", plain(with([](Bytes& b) { b[4 + 6] = 4; }))},
        {"last text not terminated", plain(with([](Bytes& b) { b.back() = 'x'; }))},
        {"no terminator at all", plain({1, 0, 0, 0, 7, 0, 0, 'a', 'b'})},
        {"truncated stream", [&] { Bytes c = compressed(good); c.resize(20); return c; }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_doc("memorytext_en.dat", c.file);
        const uint32_t used = MEM_GetUsedPoolSize();
        GMAELOADER_LanguageLoad(0);
        EXPECT_EQ(MEMORYTEXT_nRecordCount, 0);
        EXPECT_EQ(MEMORYTEXT_pData, nullptr);
        EXPECT_EQ(MEMORYTEXT_GetText(0), nullptr);
        EXPECT_EQ(MEM_GetUsedPoolSize(), used);
        uint8_t* image = reinterpret_cast<uint8_t*>(0x1);
        uint16_t count = 77;
        EXPECT_FALSE(EXCELDATA_LoadMemoryText("memorytext_en.dat", &image, &count));
        EXPECT_EQ(image, reinterpret_cast<uint8_t*>(0x1));  // outs untouched
        EXPECT_EQ(count, 77);
    }
    // An empty table loads: it simply has no texts.
    put_doc("memorytext_en.dat", plain(text_image({})));
    EXPECT_TRUE(MEMORYTEXT_Create("memorytext_en.dat"));
    EXPECT_EQ(MEMORYTEXT_GetText(0), nullptr);
    put_doc("memorytext_en.dat", plain(good));
    EXPECT_TRUE(MEMORYTEXT_Create("memorytext_en.dat"));
    EXPECT_STREQ(MEMORYTEXT_GetText(2), "three");
}

}  // namespace

}  // namespace i_memorytext_test
