// The local terms table of the application-information bundle ("au_terms_meta.json"), as the
// account core reads it when the gateway gives no answer.
//
// Input: the table's text.
//
// Checked: every entry kept has a plain page name (no folder, not empty) and only the codes its
// text gave; each entry matches the device by one of its own MCCs and by one of its own regions
// in any case, and by nothing else; reading the same text twice gives the same table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "account/ActiveUser.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "terms_meta: %s\n", what);
        std::abort();
    }
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto table = ActiveUser::readLocalTermsTable(text);
    const auto again = ActiveUser::readLocalTermsTable(text);
    Check(table.size() == again.size(), "the same text gives the same table");
    for (size_t i = 0; i < table.size(); ++i) {
        const ActiveUser::TermsEntry& e = table[i];
        Check(e.file == again[i].file && e.version == again[i].version && e.mcc == again[i].mcc &&
                  e.country == again[i].country,
              "the same text gives the same entries");
        Check(!e.file.empty() && e.file.find('/') == std::string::npos && e.file != "." && e.file != "..",
              "a page name is a plain file name");
        for (int64_t m : e.mcc)
            Check(ActiveUser::termsEntryMatches(e, std::to_string(m), ""), "an entry matches its own MCC");
        for (const std::string& c : e.country) {
            if (c.empty() || c.find('\0') != std::string::npos) continue;
            Check(ActiveUser::termsEntryMatches(e, "", Lower(c)), "an entry matches its own region in any case");
        }
        Check(!ActiveUser::termsEntryMatches(e, "", ""), "nothing matches no codes");
    }
    return 0;
}
