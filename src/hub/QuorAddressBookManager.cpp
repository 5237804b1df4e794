#include "hub/QuorAddressBookManager.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "host/host_contacts.h"
#include "hub/QuorSocialUtility.h"

namespace {

bool isPhoneLabel(const std::string& label) {
    return label == host::kContactsLabelMobile || label == host::kContactsLabelIPhone ||
           label == host::kContactsLabelHome || label == host::kContactsLabelWork || label == host::kContactsLabelMain;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string joined(const std::vector<std::string>& list, const char* before, const char* after) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ",";
        out += before + list[i] + after;
    }
    return out;
}

}  // namespace

std::optional<std::string> validationPhonenumber(const std::string& text) {
    std::string cleaned;
    for (char c : text)
        if (c != '(' && c != ')' && c != '-' && c != ' ') cleaned += c;
    for (char c : cleaned)
        if (c != '+' && !isDigit(c)) return std::nullopt;
    const size_t plus = cleaned.find('+');
    if (plus != std::string::npos && plus != 0) return std::nullopt;
    return cleaned;
}

// Written out by hand: a backtracking pattern engine recurses per character and a long entry
// could exhaust the stack.
bool isValidEmailAddress(const std::string& text) {
    const size_t at = text.find('@');
    if (at == std::string::npos || at == 0) return false;
    for (size_t i = 0; i < at; ++i) {
        const char c = text[i];
        if (!isLetter(c) && !isDigit(c) && c != '.' && c != '_' && c != '%' && c != '+' && c != '-') return false;
    }
    const std::string domain = text.substr(at + 1);
    for (char c : domain)
        if (!isLetter(c) && !isDigit(c) && c != '.' && c != '-') return false;
    // The ending is what follows the last dot: only it can be all letters.
    const size_t dot = domain.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    const size_t ending = domain.size() - dot - 1;
    if (ending < 2 || ending > 4) return false;
    for (size_t i = dot + 1; i < domain.size(); ++i)
        if (!isLetter(domain[i])) return false;
    return true;
}

std::optional<std::string> updatedataExpression(const std::vector<std::string>& list) {
    if (list.empty()) return std::nullopt;
    std::string expression = "[";
    expression.append(joined(list, "'", "'")).append("]");
    return expression;
}

std::optional<std::string> savedataExpression(const std::vector<std::string>& list) {
    if (list.empty()) return std::nullopt;
    return joined(list, "", "");
}

bool QuorAddressBookManager::isAccessibleAddressbook() {
    return host::contacts_authorization_status() == host::kContactsAuthorized;
}

std::optional<std::vector<std::string>> QuorAddressBookManager::getPhoneNumbersInAddressbook() {
    return _getAddressBookData(kQuorAddressBookPhoneNumber);
}

void QuorAddressBookManager::getAddressBook(int64_t kind, int64_t, const Completion& completion) {
    const std::optional<std::vector<std::string>> list = _getAddressBookData(kind);
    std::string expression;
    if (list) expression = updatedataExpression(*list).value_or("");
    if (completion) completion(true, expression);
}

std::optional<std::vector<std::string>> QuorAddressBookManager::_getAddressBookData(int64_t kind) {
    if (!host::contacts_request_access()) return std::nullopt;
    std::vector<host::Contact> people = host::contacts_load();
    const host::ContactsSortOrdering ordering = host::contacts_sort_ordering();
    std::stable_sort(people.begin(), people.end(), [ordering](const host::Contact& a, const host::Contact& b) {
        return host::contacts_less_by_name(a, b, ordering);
    });
    std::vector<std::string> list;
    std::unordered_set<std::string> seen;  // the numbers listed so far
    for (const host::Contact& person : people) {
        if (kind == kQuorAddressBookPhoneNumber) {
            // Entries under other labels (fax, pager, other, none) add nothing.
            for (const host::ContactEntry& phone : person.phones) {
                if (!isPhoneLabel(phone.label)) continue;
                std::optional<std::string> number = validationPhonenumber(phone.value);
                if (number && seen.insert(*number).second) list.push_back(*number);
            }
        } else if (kind == kQuorAddressBookEmail) {
            for (const host::ContactEntry& email : person.emails)
                if (isValidEmailAddress(email.value)) list.push_back(email.value);
        }
    }
    return list;
}

bool QuorAddressBookManager::_isNeedAuthorization() {
    return std::strtod(QuorSocialUtility::getOSVersion().c_str(), nullptr) >= 6.0;
}
