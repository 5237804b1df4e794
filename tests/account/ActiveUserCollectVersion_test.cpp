#include "account/ActiveUserCollectVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The modules linked into this program answer with their versions; the rest of the table's
// fourteen modules, and the ad packages, are absent and add nothing.
TEST(CollectVersion, LinkedModulesAnswerAndNothingElse) {
    ActiveUserCollectVersion collector;
    EXPECT_EQ(json_object_size(collector.versionsDic()), 0u);
    EXPECT_EQ(json_object_size(collector.moduleNameWithClass()), 14u);
    collector.startCollector();
    char* dumped = json_dumps(collector.versionsDic(), JSON_COMPACT | JSON_SORT_KEYS);
    EXPECT_STREQ(dumped, R"({"nrv_activeuser":"2.7.0","nrv_hub":"2.5.0","nrv_inapp_apple":"2.12.3","nrv_push":"3.2.5","nrv_tindral":"2.10.6"})");
    std::free(dumped);
    EXPECT_STREQ(json_string_value(json_object_get(collector.moduleNameWithClass(), "TokenSenderDelegate")), "nrv_push");
    EXPECT_EQ(ActiveUserCollectVersion::classNamed("MoPubManager"), nullptr);
}

}  // namespace
