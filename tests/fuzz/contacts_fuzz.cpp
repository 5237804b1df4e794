// The contacts file over any bytes: the reader, then what the hub makes of every entry (phone
// numbers cleaned and validated, e-mail addresses matched) and the sort by name both ways.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/host_contacts.h"
#include "hub/QuorAddressBookManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto people = host::contacts_parse(bytes);
    // Every entry as text too: the validators see any bytes.
    validationPhonenumber(bytes);
    isValidEmailAddress(bytes);
    if (!people) return 0;
    for (const host::Contact& c : *people) {
        for (const host::ContactEntry& p : c.phones) {
            const auto number = validationPhonenumber(p.value);
            if (number && number->find_first_not_of("+0123456789") != std::string::npos) std::abort();
        }
        for (const host::ContactEntry& e : c.emails)
            if (isValidEmailAddress(e.value) && e.value.find('@') == std::string::npos) std::abort();
    }
    for (auto ordering : {host::kContactsSortByFirstName, host::kContactsSortByLastName})
        std::stable_sort(people->begin(), people->end(), [ordering](const host::Contact& a, const host::Contact& b) {
            return host::contacts_less_by_name(a, b, ordering);
        });
    return 0;
}
