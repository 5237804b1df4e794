// The device's address book: people with names, labelled phone numbers and e-mail addresses,
// read from HOME/Library/Contacts.json. Whether the user lets the application read it and how
// names sort come from the settings "contacts_access" and "contacts_sort_order"; an access
// request answers at once.
//
// The file: {"people": [{"first": "Ann", "last": "Lee",
//                        "phones": [{"label": "mobile", "value": "(555) 123-4567"}],
//                        "emails": [{"label": "work", "value": "ann@example.com"}]}]}
// A phone or e-mail entry may also be a bare text (no label). Entries of the wrong type are
// skipped; a file that is not such an object reads as an empty book.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace host {

// The platform's authorisation states.
enum ContactsAuthorization {
    kContactsNotDetermined = 0,
    kContactsRestricted = 1,
    kContactsDenied = 2,
    kContactsAuthorized = 3,
};
// The platform's sort orderings.
enum ContactsSortOrdering {
    kContactsSortByFirstName = 0,
    kContactsSortByLastName = 1,
};

// The platform's phone labels.
inline constexpr const char* kContactsLabelMobile = "mobile";
inline constexpr const char* kContactsLabelIPhone = "iPhone";
inline constexpr const char* kContactsLabelHome = "home";
inline constexpr const char* kContactsLabelWork = "work";
inline constexpr const char* kContactsLabelMain = "main";

// The largest contacts file read; a longer one reads as an empty book.
inline constexpr size_t kContactsMaxFileBytes = 4u << 20;

struct ContactEntry {
    std::string label;  // "" when the entry has none
    std::string value;
};

struct Contact {
    std::string first;
    std::string last;
    std::vector<ContactEntry> phones;
    std::vector<ContactEntry> emails;
};

// The authorisation state from the settings.
ContactsAuthorization contacts_authorization_status();
// Asks for access: true exactly when the state is authorised. Never prompts, never waits.
bool contacts_request_access();
// The user's sort ordering from the settings.
ContactsSortOrdering contacts_sort_ordering();
// The contacts file of the current home ("" before the folders are set).
std::string contacts_file();
// The people of the file's bytes in file order; nothing when the bytes are not a contacts object.
std::optional<std::vector<Contact>> contacts_parse(const std::string& bytes);
// The people of the contacts file; empty when it is missing, too long or unreadable.
std::vector<Contact> contacts_load();
// Whether a sorts before b: by first then last name, or last then first, each compared without
// regard to ASCII case, by code point.
bool contacts_less_by_name(const Contact& a, const Contact& b, ContactsSortOrdering ordering);

}  // namespace host
