/*
 * Checks the agreement store against a fake home folder: replies have their dictionary nulls
 * stripped, are saved as a property list in Documents, read back, and deleted on reset together
 * with the session log. Saving needs a Documents folder, and a reply that a property list cannot
 * hold is refused and leaves no file behind. A save interrupted at any point must leave a reply
 * that still loads.
 */
#include "account/AgreementData.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "account_fixture.h"
#include "host/host_plist.h"
#include "support/crash_point.h"

namespace {

class AgreementFile : public AccountTest {};

// Nulls go at every level of nested dictionaries; inside arrays they stay (and make the reply
// one that a property list cannot hold).
TEST_F(AgreementFile, NullsAreDroppedFromDictionariesOnly) {
    json_t* reply = json_loads(R"({"a":null,"b":{"c":null,"d":{"e":null,"f":1}},"g":[null,{"h":null}],"i":"x"})", 0, nullptr);
    json_t* clean = AgreementData::checkInvalidDictionary(reply);
    json_t* expected = json_loads(R"({"b":{"d":{"f":1}},"g":[null,{"h":null}],"i":"x"})", 0, nullptr);
    EXPECT_TRUE(json_equal(clean, expected));
    // The original reply still holds the array's nulls, so the save fails and checkDBFile then
    // finds no file.
    EXPECT_FALSE(AgreementData::saveAgreementData(reply));
    EXPECT_FALSE(AgreementData::checkDBFile());
    json_decref(expected);
    json_decref(clean);
    json_decref(reply);
}

TEST_F(AgreementFile, ResetDeletesTheStatesSessionLogAndAgreementFile) {
    for (int64_t state : {0, 1, 2}) {
        SCOPED_TRACE(state);
        UseState(state);
        json_t* reply = json_pack("{s:{s:i}}", "agreement", "show", 1);
        ASSERT_TRUE(AgreementData::saveAgreementData(reply));
        json_decref(reply);
        // The session log is written by hand so that reset has a second file to delete, while
        // keep.plist must be left alone.
        home.write("Documents/" + AgreementData::getAUSessionDataFileName(), "x");
        home.write("Documents/keep.plist", "x");
        json_t* loaded = AgreementData::loadAgreementData();
        EXPECT_NE(loaded, nullptr);
        json_decref(loaded);
        AgreementData::resetAgreementData();
        EXPECT_FALSE(AgreementData::checkDBFile());
        EXPECT_EQ(AgreementData::loadAgreementData(), nullptr);
        EXPECT_FALSE(std::filesystem::exists(DocumentPath(AgreementData::getAUSessionDataFileName())));
        EXPECT_TRUE(std::filesystem::exists(DocumentPath("keep.plist")));
    }
    // The session log name checked here is the one the fixture's settings give.
    EXPECT_EQ(AgreementData::getAUSessionDataFileName(), "AUSessionDataForSandbox.plist");
    host::paths_reset();  // no Documents folder: nothing to read or write
    EXPECT_FALSE(AgreementData::getDBFilePath());
    json_t* reply = json_object();
    EXPECT_FALSE(AgreementData::saveAgreementData(reply));
    json_decref(reply);
    EXPECT_EQ(AgreementData::loadAgreementData(), nullptr);
}

// Killed at any write or rename of a save, the agreement file holds the old reply or the new one.
TEST_F(AgreementFile, SaveSurvivesAKillAtEveryPoint) {
    const std::string path = DocumentPath("AgreementData.plist");
    json_t* old_reply = json_loads(R"({"agreement":{"show":1,"url":"old"}})", 0, nullptr);
    json_t* new_reply = json_loads(R"({"agreement":{"show":1,"url":"new"},"agreement_ex":{"url":"ex"}})", 0, nullptr);
    auto prepare = [&] {
        // A temporary file left by the previous killed run is removed, so each run starts from a
        // clean save of the old reply.
        std::filesystem::remove(path + ".tmp");
        ASSERT_TRUE(AgreementData::saveAgreementData(old_reply));
    };
    auto check = [&](const std::string& label) {
        SCOPED_TRACE(label);
        json_t* stands = AgreementData::loadAgreementData();
        EXPECT_TRUE(json_equal(stands, old_reply) || json_equal(stands, new_reply));
        json_decref(stands);
    };
    const int points = testsupport::KillAtEveryPoint(prepare, [&] { AgreementData::saveAgreementData(new_reply); }, check);
    // A save passes through at least two kill points, so both the write and the replacement are
    // interrupted.
    EXPECT_GE(points, 2);
    json_decref(new_reply);
    json_decref(old_reply);
}

}  // namespace
