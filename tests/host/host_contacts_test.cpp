/*
 * Tests the host contacts layer. Authorization follows the contacts access setting, and loading
 * reads Library/Contacts.json under a temporary home, keeping entries that are objects and
 * dropping malformed parts. SetUp points host paths at that home, and TearDown resets paths and
 * settings so each test starts from defaults. Name ordering is checked under both the first-name
 * and last-name sort orders.
 */
#include "host/host_contacts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_paths.h"
#include "host/host_settings.h"
#include "support/temp_dir.h"

namespace {

class HostContacts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host::paths_init(home.path())); }
    void TearDown() override {
        host::paths_reset();
        host::settings_reset();
    }
    testsupport::TempDir home;
};

TEST_F(HostContacts, AccessIsRefusedUnlessTheSettingsAllowIt) {
    struct Case {
        const char* setting;
        host::ContactsAuthorization status;
    } cases[] = {{nullptr, host::kContactsDenied},
                 {"authorized", host::kContactsAuthorized},
                 {"restricted", host::kContactsRestricted},
                 {"not_determined", host::kContactsNotDetermined},
                 {"denied", host::kContactsDenied}};
    for (const Case& c : cases) {
        // A null setting cannot be traced, so the label "default" is used instead.
        SCOPED_TRACE(c.setting ? c.setting : "default");
        // Each case starts from cleared settings, so the previous case's value does not carry
        // over.
        host::settings_reset();
        if (c.setting) {
            ASSERT_TRUE(host::settings_set(host::kSettingContactsAccess, c.setting));
        }
        EXPECT_EQ(host::contacts_authorization_status(), c.status);
        // A request is granted only when the status is authorized; even not_determined returns
        // false.
        EXPECT_EQ(host::contacts_request_access(), c.status == host::kContactsAuthorized);
    }
    // Values outside the known words are refused for both settings.
    EXPECT_FALSE(host::settings_set(host::kSettingContactsAccess, "yes"));
    EXPECT_FALSE(host::settings_set(host::kSettingContactsSortOrder, "middle"));
}

TEST_F(HostContacts, TheFileGivesPeopleAndSkipsWhatIsNotAnEntry) {
    EXPECT_TRUE(host::contacts_load().empty());  // no file
    // Traced: the first object gives person A, and the numeric last name becomes empty. Phone "1"
    // is kept with no label and the labelled "2" is kept, while the entry without a value and the
    // number 3 are dropped. "x" is skipped, and {} becomes a second person.
    home.write("Library/Contacts.json",
               "{\"people\":[{\"first\":\"A\",\"last\":7,\"phones\":[\"1\",{\"label\":\"home\",\"value\":\"2\"},"
               "{\"label\":\"home\"},3],\"emails\":[{\"value\":\"a@b.cd\"}]},\"x\",{}]}");
    const std::vector<host::Contact> people = host::contacts_load();
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[0].first, "A");
    EXPECT_EQ(people[0].last, "");
    ASSERT_EQ(people[0].phones.size(), 2u);
    EXPECT_EQ(people[0].phones[0].label, "");
    EXPECT_EQ(people[0].phones[1].value, "2");
    ASSERT_EQ(people[0].emails.size(), 1u);
    EXPECT_EQ(people[0].emails[0].value, "a@b.cd");
    // These are an empty text, a top-level array, people as an object, truncated JSON, and a byte
    // that is not valid UTF-8. Each fails to parse and loads as empty.
    for (const char* bad : {"", "[]", "{\"people\":{}}", "{\"people\":", "\xff"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(host::contacts_parse(bad));
        home.write("Library/Contacts.json", bad);
        EXPECT_TRUE(host::contacts_load().empty());
    }
    // The JSON is valid, but padding it with kContactsMaxFileBytes spaces makes the file exceed
    // the limit, so loading refuses it anyway.
    home.write("Library/Contacts.json", "{\"people\":[{}]}" + std::string(host::kContactsMaxFileBytes, ' '));
    EXPECT_TRUE(host::contacts_load().empty()) << "too long";
}

TEST_F(HostContacts, NamesCompareWithoutCaseByCodePoint) {
    const auto person = [](const char* first, const char* last) {
        host::Contact c;
        c.first = first;
        c.last = last;
        return c;
    };
    struct Case {
        host::Contact a, b;
        bool firstOrder, lastOrder;  // a before b
    } cases[] = {
        {person("anna", "Young"), person("Bo", "Adams"), true, false},
        {person("Bo", "Young"), person("bo", "young"), false, false},
        {person("Bo", "A"), person("bo", "B"), true, true},
        {person("Zed", "X"), person("\xc3\x89mile", "X"), true, true},  // 'Z' before U+00C9
        {person("", "B"), person("A", "A"), true, false},
    };
    // Names equal apart from case give false both ways, and an empty first name sorts before "A".
    // A two-byte UTF-8 letter sorts after 'Z' because code points, not bytes or locale, are
    // compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.first + " " + c.a.last);
        EXPECT_EQ(host::contacts_less_by_name(c.a, c.b, host::kContactsSortByFirstName), c.firstOrder);
        EXPECT_EQ(host::contacts_less_by_name(c.a, c.b, host::kContactsSortByLastName), c.lastOrder);
    }
}

}  // namespace
