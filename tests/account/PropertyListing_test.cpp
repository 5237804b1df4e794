// An object's declared properties as a dictionary: in declared order, nil values left out.
#include "account/PropertyListing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// A purchase record of the kind the purchase module lists.
struct PurchaseRecord {
    // An unset field is left out of the listing entirely, not written as a null.
    std::optional<std::string> productId;
    std::optional<long> quantity;
    std::optional<std::string> receipt;
    // properties_aps walks this table in order. Each getter returns a new JSON value, or nullptr
    // when the field is unset, and the expectations below show that nullptr entries are dropped.
    // The function-local static is built once.
    static const std::vector<PropertyListingEntry<PurchaseRecord>>& propertyTable() {
        static const std::vector<PropertyListingEntry<PurchaseRecord>> table{
            {"productId", [](const PurchaseRecord& r) { return r.productId ? json_string(r.productId->c_str()) : nullptr; }},
            {"quantity", [](const PurchaseRecord& r) { return r.quantity ? json_integer(*r.quantity) : nullptr; }},
            {"receipt", [](const PurchaseRecord& r) { return r.receipt ? json_string(r.receipt->c_str()) : nullptr; }},
        };
        return table;
    }
};

// Takes ownership of v and releases it after serialising. JSON_PRESERVE_ORDER keeps the keys in
// insertion order, and the text jansson allocates is freed with std::free.
std::string Dump(json_t* v) {
    char* text = json_dumps(v, JSON_COMPACT | JSON_PRESERVE_ORDER);
    std::string out = text ? text : "";
    std::free(text);
    json_decref(v);
    return out;
}

TEST(PropertyListing, ValuesUnderTheirNamesInDeclaredOrderWithoutNils) {
    EXPECT_EQ(Dump(properties_aps(PurchaseRecord{"gem.100", 3, "r"})), R"({"productId":"gem.100","quantity":3,"receipt":"r"})");
    EXPECT_EQ(Dump(properties_aps(PurchaseRecord{"gem.100", std::nullopt, "r"})), R"({"productId":"gem.100","receipt":"r"})");
    EXPECT_EQ(Dump(properties_aps(PurchaseRecord{})), "{}");
}

}  // namespace
