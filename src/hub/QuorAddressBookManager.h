// The device's address book for the hub: its phone numbers for the friends sync and the
// dialog's "getaddressbook" command, its e-mail addresses for the same command; each entry
// cleaned and validated, the list given as-is or as one text expression.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Data kinds of a read.
inline constexpr int64_t kQuorAddressBookPhoneNumber = 0;
inline constexpr int64_t kQuorAddressBookEmail = 1;

class QuorAddressBookManager {
public:
    using Completion = std::function<void(bool success, const std::string& expression)>;

    // Whether the user has allowed the address book; asks nothing.
    static bool isAccessibleAddressbook();
    // The cleaned phone numbers, each once; nothing when access is refused.
    static std::optional<std::vector<std::string>> getPhoneNumbersInAddressbook();
    // Reads the list of the kind and calls the completion once, before returning, with true and
    // its update expression, or the empty text for an empty list or refused access. The option
    // changes nothing.
    static void getAddressBook(int64_t kind, int64_t option, const Completion& completion);
    // The list of the kind (people in name order, entries in their order); nothing when access
    // is refused. A kind other than the two reads nothing.
    static std::optional<std::vector<std::string>> _getAddressBookData(int64_t kind);
    // Whether the system asks the user before the address book is read (6.0 and later).
    static bool _isNeedAuthorization();
};

// The text category: the cleaned number ("()- " removed), or nothing when anything but digits
// and a leading "+" remains.
std::optional<std::string> validationPhonenumber(const std::string& text);
// Whether the whole text is an e-mail address: letters, digits and "._%+-" before one "@",
// then letters, digits, "." and "-" ending in a dot and two to four letters.
bool isValidEmailAddress(const std::string& text);
// The list category: ['a','b'] (no escaping), or nothing for an empty list.
std::optional<std::string> updatedataExpression(const std::vector<std::string>& list);
// a,b, or nothing for an empty list.
std::optional<std::string> savedataExpression(const std::vector<std::string>& list);
