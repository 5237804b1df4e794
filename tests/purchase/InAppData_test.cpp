/*
 * Tests InAppData's single pending-purchase archive. A record from FullRecord is written with
 * saveInAppData, found with checkDBFile and read back with loadData, and the tests compare the two
 * through the fields, isEqual and description. OpenSslDecipher deciphers the file on its own to
 * pin the on-disk format. Other cases write unreadable bytes straight to the file and expect
 * loadData to give null while the file stays as it was. A crash harness interrupts a replacing
 * save and then checks what loadData finds.
 */
#include "purchase/InAppData.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <string>
#include <vector>

#include "iap_fixture.h"
#include "support/crash_point.h"

namespace {

// Sets every one of the seven fields, so round trips and comparisons cover all of them. The
// transaction argument lets a test tell two saves apart, as "first" and "second" do.
std::shared_ptr<InAppData> FullRecord(const std::string& transaction = "cmVjZWlwdA==") {
    auto r = InAppData::create();
    r->state = 7;
    r->pid = "com.example.gems.wood";
    r->quantity = 1;
    // 9007199254740993 is 2^53 + 1. A path through a double would turn it into 9007199254740992,
    // which the explicit uid check after loading would catch.
    r->uid = 9007199254740993LL;  // beyond a double's exact integers
    r->currency = "GBP";
    r->price = "1.99";
    r->transaction = transaction;
    return r;
}

// AES-256-CBC with a zero vector and PKCS#7, straight from OpenSSL.
std::string OpenSslDecipher(const std::string& bytes, const std::string& key) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const unsigned char iv[16] = {};
    // Decryption can write up to one block more than it is given, so the buffer keeps spare room
    // beyond the input size.
    std::string out(bytes.size() + 32, '\0');
    int n = 0, m = 0;
    // The key string is used as raw key bytes, so each key passed here has exactly 32 characters,
    // as AES-256 needs.
    bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), iv) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size())) == 1 &&
              EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m) == 1;
    EVP_CIPHER_CTX_free(ctx);
    // A wrong key, bad padding or a length that is not a whole number of blocks gives a marker
    // that no expected JSON equals, so the assertion fails plainly.
    if (!ok) return "<cannot decipher>";
    // Only n + m bytes are real plaintext; the rest of the buffer and the padding are dropped.
    out.resize(static_cast<size_t>(n + m));
    return out;
}

TEST_F(IapTest, ARecordSavedAndLoadedKeepsEveryValue) {
    const auto saved = FullRecord();
    ASSERT_TRUE(saved->saveInAppData());
    ASSERT_TRUE(InAppData::checkDBFile());
    const auto loaded = InAppData::loadData();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->uid, 9007199254740993LL);
    EXPECT_TRUE(loaded->isEqual(saved.get()));
    EXPECT_EQ(loaded->description(), saved->description());

    // Missing values stay missing.
    auto sparse = InAppData::create();
    sparse->pid = "p";
    ASSERT_TRUE(sparse->saveInAppData());
    const auto back = InAppData::loadData();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pid, "p");
    // Each optional converts to true only when it holds a value, so this fails if an absent field
    // comes back as 0 or as an empty string.
    EXPECT_FALSE(back->state || back->quantity || back->uid || back->currency || back->price || back->transaction);
}

TEST_F(IapTest, EqualityNeedsEveryValueOfTheReceiver) {
    struct Case {
        const char* name;
        std::function<void(InAppData&)> change;  // made to the other record (to both for "no state")
        bool equal;
    };
    const Case cases[] = {
        {"same values", [](InAppData&) {}, true},
        {"no state in either", [](InAppData& r) { r.state.reset(); }, false},
        {"other pid", [](InAppData& r) { r.pid = "x"; }, false},
        {"other quantity", [](InAppData& r) { r.quantity = 2; }, false},
        {"other uid", [](InAppData& r) { r.uid = 1; }, false},
        {"no currency in the other", [](InAppData& r) { r.currency.reset(); }, false},
        {"other price", [](InAppData& r) { r.price = "2.00"; }, false},
        {"other transaction", [](InAppData& r) { r.transaction = "y"; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = FullRecord();
        auto b = FullRecord();
        c.change(*b);
        // Applying the change to both records leaves the missing state as the only possible cause
        // of the mismatch.
        if (std::string(c.name) == "no state in either") c.change(*a);
        EXPECT_EQ(a->isEqual(b.get()), c.equal);
        // This holds even after the state is reset, so comparing an object with itself succeeds
        // before any field is checked.
        EXPECT_TRUE(a->isEqual(a.get()));  // the same object always
        EXPECT_FALSE(a->isEqual(nullptr));
    }
    // A completed purchase carries no state: its saved copy is never equal to it.
    auto completed = FullRecord();
    completed->state.reset();
    ASSERT_TRUE(completed->saveInAppData());
    EXPECT_FALSE(InAppData::loadData()->isEqual(completed.get()));
    EXPECT_FALSE(completed->copy()->isEqual(completed.get()));
    // The description still matches, so the copy keeps every value; the inequality above comes
    // only from the absent state.
    EXPECT_EQ(completed->copy()->description(), completed->description());
}

TEST_F(IapTest, DescriptionPrintsZeroForMissingNumbers) {
    // A missing number prints as 0 and a missing text prints as "(null)".
    EXPECT_EQ(InAppData::create()->description(),
              "state 0, pid (null), quantity 0, uid 0, currency (null), price (null), transaction (null)");
    EXPECT_EQ(FullRecord("T")->description(),
              "state 7, pid com.example.gems.wood, quantity 1, uid 9007199254740993, currency GBP, price 1.99, transaction T");
    auto reset = FullRecord();
    reset->resetData();
    // resetData brings every field back to the state of a freshly created record.
    EXPECT_EQ(reset->description(), InAppData::create()->description());
}

TEST_F(IapTest, TwoSavesLeaveOneFileWithTheSecondRecord) {
    // Before any save there is neither a record nor a file.
    EXPECT_EQ(InAppData::loadData(), nullptr);
    EXPECT_FALSE(InAppData::checkDBFile());
    ASSERT_TRUE(FullRecord("first")->saveInAppData());
    ASSERT_TRUE(FullRecord("second")->saveInAppData());
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(home.path() + "/Documents"))
        names.push_back(e.path().filename().string());
    // After two saves the directory holds only the data file, with no temporary or backup file
    // left behind.
    EXPECT_EQ(names, std::vector<std::string>{InAppData::kDataFileName});
    EXPECT_EQ(InAppData::loadData()->transaction, "second");
    // The archive's permissions are exactly owner read and write.
    EXPECT_EQ(std::filesystem::status(home.path() + "/Documents/NRVCommon.archive").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    InAppData::removeDataFile();
    EXPECT_FALSE(InAppData::checkDBFile());
    InAppData::removeDataFile();  // nothing to remove: nothing happens
}

TEST_F(IapTest, TheArchiveIsJsonUnderIapDataEncipheredWithTheSettingsKey) {
    ASSERT_TRUE(FullRecord("R")->saveInAppData());
    // Uses the same key string the settings hold for the archive.
    const std::string plain = OpenSslDecipher(home.read("Documents/NRVCommon.archive"), "Vn4kZq8pWs1xMe7rBt3yLh6cUd9jPa2f");
    // Fields follow a fixed order, absent ones are left out, and uid is written as an exact
    // integer.
    EXPECT_EQ(plain,
              "{\"IapData\":{\"state\":7,\"pid\":\"com.example.gems.wood\",\"quantity\":1,\"uid\":9007199254740993,"
              "\"currency\":\"GBP\",\"price\":\"1.99\",\"transaction\":\"R\"}}");

    // Another key in the settings reads it as absent and leaves it on disk until the next save.
    ASSERT_TRUE(host::settings_set(host::kSettingIapArchiveKey, "another key of thirty-two chars!"));
    // A different key makes the file unreadable, so it counts as absent while still existing on
    // disk.
    EXPECT_EQ(InAppData::loadData(), nullptr);
    EXPECT_TRUE(InAppData::checkDBFile());
    ASSERT_TRUE(FullRecord("S")->saveInAppData());
    EXPECT_EQ(InAppData::loadData()->transaction, "S");
    // The new save is enciphered with the key now in the settings.
    EXPECT_EQ(OpenSslDecipher(home.read("Documents/NRVCommon.archive"), "another key of thirty-two chars!").substr(0, 11),
              "{\"IapData\":");
}

TEST_F(IapTest, ArchivesThatCannotBeReadCountAsAbsent) {
    // Enciphers with the current settings key, so every sealed case gets past decryption and fails
    // only in parsing or type checks.
    auto seal = [](const std::string& json) {
        const NRVData plain(json.begin(), json.end());
        const auto bytes = NRVAES256EncryptWithKey(plain, host::setting(host::kSettingIapArchiveKey));
        return std::string(bytes->begin(), bytes->end());
    };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not enciphered", "{\"IapData\":{\"pid\":\"p\"}}"},
        {"cut cipher text", seal("{\"IapData\":{\"pid\":\"p\"}}").substr(0, 17)},
        {"not JSON", seal("IapData")},
        {"no root key", seal("{\"Data\":{\"pid\":\"p\"}}")},
        {"root not a record", seal("{\"IapData\":[1]}")},
        {"text where a number goes", seal("{\"IapData\":{\"quantity\":\"1\"}}")},
        {"number where a text goes", seal("{\"IapData\":{\"pid\":5}}")},
        {"fraction", seal("{\"IapData\":{\"uid\":1.5}}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        home.write("Documents/NRVCommon.archive", c.bytes);
        EXPECT_EQ(InAppData::loadData(), nullptr);
        EXPECT_TRUE(InAppData::checkDBFile());
        // A failed load leaves the file byte for byte as written.
        EXPECT_EQ(home.read("Documents/NRVCommon.archive"), c.bytes);
    }
    // A text that is not UTF-8 is not archived: the older file stands.
    auto bad = FullRecord();
    bad->transaction = std::string("\xff\xfe", 2);
    EXPECT_FALSE(bad->saveInAppData());
    // cases[8] holds the "fraction" bytes, the last ones written by the loop.
    EXPECT_EQ(home.read("Documents/NRVCommon.archive"), cases[8].bytes);
}

TEST_F(IapTest, ThePendingArchiveSurvivesACrashWhileItIsReplaced) {
    // The first callback writes "old" and the second replaces it with "new". After each
    // interruption the check needs a whole record, old or new, and never null. A positive count
    // shows the replacement went through at least one crash point.
    const int points = testsupport::KillAtEveryPoint(
        [&] { ASSERT_TRUE(FullRecord("old")->saveInAppData()); },
        [&] { FullRecord("new")->saveInAppData(); },
        [&](const std::string& label) {
            SCOPED_TRACE(label);
            const auto now = InAppData::loadData();
            ASSERT_NE(now, nullptr);
            EXPECT_TRUE(now->transaction == "old" || now->transaction == "new");
        });
    EXPECT_GT(points, 0);
}

}  // namespace
