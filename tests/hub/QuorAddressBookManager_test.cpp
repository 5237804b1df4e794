/*
 * Checks the hub's address-book helpers: phone and email validation, the phone and email lists
 * read from the device contacts under each access setting and sort order, and the quoted list
 * expressions built from them. HubAddressBook installs a contacts fixture from the source tree as
 * the device's address book. Expression runs getAddressBook with a kind and returns what its
 * callback received.
 */
#include "hub/QuorAddressBookManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/host_contacts.h"
#include "hub_fixture.h"

namespace {

using List = std::vector<std::string>;

class HubAddressBook : public HubTest {
protected:
    // The contacts fixture as the device's address book.
    void InstallContacts() {
        // The fixture path comes from VELMAR_SOURCE_DIR, so the test asserts the variable is set
        // before building a path from it.
        const char* source = std::getenv("VELMAR_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        // copy_file with default options throws if the target already exists, so InstallContacts
        // can run at most once per test.
        std::filesystem::copy_file(std::filesystem::path(source) / "tests/hub/fixtures/contacts.json", host::contacts_file());
    }
    static std::pair<bool, std::string> Expression(int64_t kind) {
        std::pair<bool, std::string> out{false, "(not called)"};
        int calls = 0;
        QuorAddressBookManager::getAddressBook(kind, 1, [&](bool ok, const std::string& text) {
            ++calls;
            out = {ok, text};
        });
        // The callback must have run exactly once before getAddressBook returned, so the result is
        // delivered synchronously.
        EXPECT_EQ(calls, 1);
        return out;
    }
};

TEST_F(HubAddressBook, PhoneNumbersAreCleanedAndValidated) {
    struct Case {
        const char* text;
        std::optional<std::string> number;
    } cases[] = {{"(4) 5-6", "456"},     {"+7 8-9", "+789"}, {"4.5", std::nullopt}, {"8+9", std::nullopt},
                 {"", ""},              {"()- ", ""},       {"+", "+"},            {"++1", "++1"} /* only the first "+" counts */,
                 {"１２", std::nullopt}, {"12\n", std::nullopt}};
    // Brackets, hyphens and spaces are dropped, and a '+' is kept only at the start; a dot, an
    // inner '+', full-width digits or a newline make the number invalid, while text with nothing
    // left gives an empty string rather than nullopt.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(validationPhonenumber(c.text), c.number);
    }
}

TEST_F(HubAddressBook, EmailAddressesEndInTwoToFourLetters) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"anna@example.com", true},     {"a.b_c%d+e-f@x-y.z.info", true}, {"x@y.zz", true},
        {"bad@example.museum", false}, {"x@y.z", false},                 {"no-at.example.com", false},
        {"@example.com", false},       {"a@.com", false},                {"a@b@c.com", false},
        {"a@b.c0m", false},            {"a b@c.com", false},             {"a@b.com ", false},
        // A long entry is read without recursion.
        {std::string(200000, 'a') + "@" + std::string(200000, 'b') + ".com", true},
        {std::string(200000, 'a') + "@" + std::string(200000, '.'), false},
    };
    // The domain must end in a dot and two to four letters, so .museum and .z fail and .c0m fails
    // on its digit; a space anywhere, a second '@' or an empty part also fails, and the
    // 200000-character entries check that length alone does not change the result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(isValidEmailAddress(c.text), c.valid);
    }
}

TEST_F(HubAddressBook, ListsAndExpressionsFollowAccessAndSortOrder) {
    InstallContacts();
    struct Case {
        const char* access;
        const char* order;
        std::optional<List> phones;
        std::optional<List> emails;
        const char* phoneExpression;
    } cases[] = {
        {"denied", "first", std::nullopt, std::nullopt, ""},
        {"restricted", "first", std::nullopt, std::nullopt, ""},
        {"not_determined", "first", std::nullopt, std::nullopt, ""},
        // By first name: Anna, Bo, zoe (case does not count); "456" of zoe is already listed.
        {"authorized", "first", List{"+789", "456", "01012345678"},
         List{"anna@example.com", "anna@example.com", "zoe@example.info"}, "['+789','456','01012345678']"},
        // By last name: Adams (zoe), then Young Anna, Young Bo.
        {"authorized", "last", List{"456", "+789", "01012345678"},
         List{"zoe@example.info", "anna@example.com", "anna@example.com"}, "['456','+789','01012345678']"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.access) + " " + c.order);
        ASSERT_TRUE(host::settings_set(host::kSettingContactsAccess, c.access));
        ASSERT_TRUE(host::settings_set(host::kSettingContactsSortOrder, c.order));
        // Only "authorized" gives access; the other states give nullopt lists and an empty phone
        // expression that is still reported as success.
        EXPECT_EQ(QuorAddressBookManager::isAccessibleAddressbook(), c.phones.has_value());
        EXPECT_EQ(QuorAddressBookManager::getPhoneNumbersInAddressbook(), c.phones);
        EXPECT_EQ(QuorAddressBookManager::_getAddressBookData(kQuorAddressBookEmail), c.emails);
        EXPECT_EQ(Expression(kQuorAddressBookPhoneNumber), std::make_pair(true, std::string(c.phoneExpression)));
        if (c.phones) {
            // A kind that is neither phone nor email, here 7, yields an empty list rather than
            // nullopt.
            EXPECT_EQ(QuorAddressBookManager::_getAddressBookData(7), List{});
        }
    }
}

TEST_F(HubAddressBook, AnEmptyOrMissingBookGivesAnEmptyText) {
    ASSERT_TRUE(host::settings_set(host::kSettingContactsAccess, "authorized"));
    // With no contacts file installed, the email expression is an empty text reported as success.
    EXPECT_EQ(Expression(kQuorAddressBookEmail), std::make_pair(true, std::string()));
    home.write("Library/Contacts.json", "{\"people\":[{\"first\":\"A\",\"phones\":[{\"label\":\"fax\",\"value\":\"1\"}]}]}");
    // A book whose only contact has just a fax entry still yields an empty list and an empty
    // expression.
    EXPECT_EQ(QuorAddressBookManager::getPhoneNumbersInAddressbook(), List{});
    EXPECT_EQ(Expression(kQuorAddressBookPhoneNumber), std::make_pair(true, std::string()));
}

TEST_F(HubAddressBook, Expressions) {
    EXPECT_EQ(updatedataExpression({"1", "2"}), "['1','2']");
    // Items are wrapped in single quotes with no escaping, so "it's" comes out as 'it's'.
    EXPECT_EQ(updatedataExpression({"it's"}), "['it's']");
    EXPECT_EQ(updatedataExpression({}), std::nullopt);
    // savedataExpression joins with commas and keeps empty items; both builders return nullopt for
    // an empty list.
    EXPECT_EQ(savedataExpression({"1", "", "2"}), "1,,2");
    EXPECT_EQ(savedataExpression({}), std::nullopt);
}

}  // namespace
