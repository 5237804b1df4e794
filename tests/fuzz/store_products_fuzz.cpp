// The simulated store's products file in the home's Library folder, and its file of unfinished
// transactions and finished purchases beside it (the input cut at "@part@": products, then the
// transactions file).
// Checked: every product read has an id, a decimal price and a three-letter currency, and its
// price in its locale differs from the price at most in the separator; both lists of a
// transactions file are written back and read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/host_store.h"
#include "support/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzzsupport::SplitParts(data, size, 2);
    const std::string products_text(parts[0]);
    if (const auto products = host::store_parse_products(products_text)) {
        for (const auto& p : *products) {
            if (p.id.empty() || p.currency.size() != 3 || p.price.empty()) std::abort();
            const std::string shown = host::store_price_in_locale(p);
            if (shown.size() != p.price.size()) std::abort();
            for (size_t i = 0; i < shown.size(); ++i)
                if (shown[i] != p.price[i] && !(p.price[i] == '.' && shown[i] == ',')) std::abort();
        }
    }
    if (parts.size() > 1) {
        const std::string text(parts[1]);
        const auto list = host::store_parse_transactions(text);
        const auto finished = host::store_parse_transactions(text, host::kStoreFinishedList);
        if (list && finished) {
            const std::string written = host::store_transactions_text(*list, *finished);
            const auto again = host::store_parse_transactions(written);
            const auto again_finished = host::store_parse_transactions(written, host::kStoreFinishedList);
            if (!again || !again_finished || host::store_transactions_text(*again, *again_finished) != written)
                std::abort();
        }
    }
    return 0;
}
