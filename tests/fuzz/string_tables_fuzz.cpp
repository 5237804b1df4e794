// The bundle's string tables (TABLE.plist): the reader of the property list, and the bridges that
// answer a table, key and index from it. The input is the document of the table "config".
// Checked: a text the bridges hand out is never null, and is the entry the reader found (or "").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/host_strings.h"
#include "shell/w_Extend.h"
#include "support/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    host::StringTable table;
    const bool read = host::string_table_parse(xml, &table);
    fuzzsupport::FreshHome();
    fuzzsupport::PutBundle("config.plist", xml);
    Extend_Reset();
    for (const auto& [key, texts] : table.arrays) {
        for (int32_t i = -1; i <= static_cast<int32_t>(texts.size()); ++i) {
            const char* got = GetCharStringFromPlist("config", key.c_str(), i);
            if (got == nullptr) std::abort();
            const bool inside = i >= 0 && i < static_cast<int32_t>(texts.size());
            if (std::strcmp(got, inside ? texts[static_cast<size_t>(i)].c_str() : "") != 0) std::abort();
        }
    }
    if (!read && !table.arrays.empty()) std::abort();
    const char* missing = GetCharStringFromPlist("config", "\x01no such key", 0);
    if (missing == nullptr || (*missing != '\0' && !table.arrays.count("\x01no such key"))) std::abort();
    return 0;
}
