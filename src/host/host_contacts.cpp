/*
 * Reads the address book from a JSON file under the library folder, with authorisation and sort
 * order taken from settings. contacts_load checks the file is regular and not too long, reads it
 * and hands the bytes to contacts_parse, which keeps each object person with names and phone and
 * e-mail entries and skips anything else. contacts_less_by_name orders people by the chosen name,
 * then the other one, with ASCII-case-folded byte comparison.
 */
#include "host/host_contacts.h"

#include <jansson.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "host/host_paths.h"
#include "host/host_settings.h"

namespace host {
namespace {

std::string text_of(const json_t* v) {
    // Non-text values become ""; the stored length is used, so a text holding a zero byte is kept
    // whole.
    return json_is_string(v) ? std::string(json_string_value(v), json_string_length(v)) : std::string();
}

// Labelled entries: objects with "label" and "value" texts, or bare texts; others are skipped.
std::vector<ContactEntry> entries_of(const json_t* list) {
    std::vector<ContactEntry> out;
    if (!json_is_array(list)) return out;
    size_t i;
    const json_t* item;
    json_array_foreach(list, i, item) {
        if (json_is_string(item)) {
            out.push_back(ContactEntry{"", text_of(item)});
        } else if (json_is_object(item) && json_is_string(json_object_get(item, "value"))) {
            // A missing or non-text label becomes "", like a bare text entry.
            out.push_back(ContactEntry{text_of(json_object_get(item, "label")), text_of(json_object_get(item, "value"))});
        }
    }
    return out;
}

// -1, 0 or 1: the texts compared byte by byte with ASCII letters folded to lower case; UTF-8
// bytes keep the order of their code points.
int compare_folded(const std::string& a, const std::string& b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // Equal up to the shorter length puts the shorter first: "ann" sorts before "Anne", while
    // "Zed" after "adam" since z is above a.
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

ContactsAuthorization contacts_authorization_status() {
    const std::string& v = setting(kSettingContactsAccess);
    if (v == "authorized") return kContactsAuthorized;
    if (v == "restricted") return kContactsRestricted;
    if (v == "not_determined") return kContactsNotDetermined;
    // Any other value, an empty or unknown one included, reads as denied.
    return kContactsDenied;
}

bool contacts_request_access() { return contacts_authorization_status() == kContactsAuthorized; }

ContactsSortOrdering contacts_sort_ordering() {
    return setting(kSettingContactsSortOrder) == "last" ? kContactsSortByLastName : kContactsSortByFirstName;
}

std::string contacts_file() {
    const std::string& library = app_paths().library;
    return library.empty() ? "" : library + "/Contacts.json";
}

std::optional<std::vector<Contact>> contacts_parse(const std::string& bytes) {
    json_t* root = json_loadb(bytes.data(), bytes.size(), 0, nullptr);
    const json_t* people = json_object_get(root, "people");
    // jansson's object lookup on a null or non-object root yields null, so unparsable bytes, a
    // non-object root and a missing or non-array "people" all reach this one branch.
    if (!json_is_object(root) || !json_is_array(people)) {
        json_decref(root);
        return std::nullopt;
    }
    std::vector<Contact> out;
    size_t i;
    const json_t* person;
    json_array_foreach(people, i, person) {
        // Non-object people are skipped; missing or mistyped names read as empty.
        if (!json_is_object(person)) continue;
        Contact c;
        c.first = text_of(json_object_get(person, "first"));
        c.last = text_of(json_object_get(person, "last"));
        c.phones = entries_of(json_object_get(person, "phones"));
        c.emails = entries_of(json_object_get(person, "emails"));
        out.push_back(std::move(c));
    }
    json_decref(root);
    return out;
}

std::vector<Contact> contacts_load() {
    const std::string path = contacts_file();
    struct stat st;
    // The size is checked before reading, so a file over the limit is never loaded into memory.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) > kContactsMaxFileBytes)
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string bytes;
    bytes.resize(static_cast<size_t>(st.st_size));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The buffer is cut to what was read, in case the file shrank after stat; bytes added after
    // stat are not read.
    bytes.resize(static_cast<size_t>(in.gcount()));
    std::optional<std::vector<Contact>> people = contacts_parse(bytes);
    return people ? std::move(*people) : std::vector<Contact>{};
}

bool contacts_less_by_name(const Contact& a, const Contact& b, ContactsSortOrdering ordering) {
    const bool byLast = ordering == kContactsSortByLastName;
    int r = compare_folded(byLast ? a.last : a.first, byLast ? b.last : b.first);
    // Ties fall to the other name: by last name, Lee Ann and lee Bo compare equal on "Lee", then
    // Ann sorts first.
    if (r == 0) r = compare_folded(byLast ? a.first : a.last, byLast ? b.first : b.last);
    return r < 0;
}

}  // namespace host
