/*
 * Tests TindralUtility: pruning of saved pid dates by calendar day, JSON and text helpers, and
 * view controller lookup. The fixture pins TZ to Asia/Seoul so that the day boundaries computed by
 * Local and by the utility agree. It restores the old TZ afterwards. Now drives the virtual clock
 * the utility reads.
 */
#include "purchase/TindralUtility.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "host/host_defaults.h"
#include "host/host_runloop.h"
#include "host/host_view_controller.h"
#include "promo_fixture.h"

namespace {

// The Unix time of a local date and time (in the test's time zone).
double Local(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    // Zero-initialising leaves unused fields such as tm_wday defined. tm_isdst = -1 lets mktime
    // decide whether daylight saving applies.
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<double>(std::mktime(&t));
}

class UtilityTest : public PromoTest {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        saved_tz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        // TZ is set before the base SetUp, and tzset makes the C library reread it, so all setup
        // sees Seoul time.
        setenv("TZ", "Asia/Seoul", 1);
        tzset();
        PromoTest::SetUp();
    }
    void TearDown() override {
        PromoTest::TearDown();
        // Puts back the earlier TZ, or unsets it, and rereads it so that later tests are
        // unaffected.
        if (saved_tz_) setenv("TZ", saved_tz_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    // The virtual clock takes microseconds: seconds times 1e6, with the fraction truncated by the
    // cast.
    static void Now(double when) { host::clock_set_virtual(true, static_cast<int64_t>(when * 1e6)); }
    std::optional<std::string> saved_tz_;
};

TEST_F(UtilityTest, PruningKeepsOnlyMarksOfTodaysCalendarDate) {
    struct Case {
        const char* name;
        double mark;
        double now;
        bool kept;
    };
    // Only the calendar date matters. 23:59:59 against 00:00:00 the next day is dropped though
    // only one second apart, while midnight against 18:00 of the same day is kept. The same
    // day-of-month in another month or year is dropped.
    const Case cases[] = {
        {"the same day", Local(2026, 3, 5, 9), Local(2026, 3, 5, 23, 59, 59), true},
        {"the same day of a later month", Local(2026, 3, 5), Local(2026, 4, 5), false},
        {"the same day of a later year", Local(2025, 4, 5), Local(2026, 4, 5), false},
        {"another day", Local(2026, 4, 4), Local(2026, 4, 5), false},
        {"a second before midnight, just after it", Local(2026, 4, 5, 23, 59, 59), Local(2026, 4, 6, 0, 0, 0), false},
        {"just after midnight, later that day", Local(2026, 4, 6, 0, 0, 0), Local(2026, 4, 6, 18), true},
        {"the last of the month, the first of the next", Local(2026, 1, 31, 22), Local(2026, 2, 1, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Now(c.now);
        json_t* list = json_object();
        json_object_set_new(list, "pid-1", json_real(c.mark));
        // The non-numeric entry is dropped in every case, so pruning keeps only values that are
        // dates.
        json_object_set_new(list, "pid-text", json_string("not a date"));
        host::defaults_set(TindralUtility::kPIDListKey, list);
        EXPECT_EQ(TindralUtility::isToday(c.mark), c.kept);
        ASSERT_TRUE(TindralUtility::deleteExpiredPID());
        EXPECT_EQ(TindralUtility::getSavedDateWith("pid-1").has_value(), c.kept);
        EXPECT_FALSE(TindralUtility::getSavedDateWith("pid-text").has_value());
        if (c.kept) {
            // The kept date is compared exactly, so it is stored back as the same real number.
            EXPECT_EQ(*TindralUtility::getSavedDateWith("pid-1"), c.mark) << "the date keeps its form";
        }
        // today() agrees with the virtual now, so it reads the virtual clock.
        EXPECT_EQ(TindralUtility::getDayFrom(c.now), TindralUtility::today());
    }
    // The list is stored back whole, also when nothing was stored before.
    host::defaults_remove(TindralUtility::kPIDListKey);
    // With no saved list, pruning still succeeds and stores an object.
    EXPECT_TRUE(TindralUtility::deleteExpiredPID());
    json_t* stored = host::defaults_object(TindralUtility::kPIDListKey);
    EXPECT_TRUE(json_is_object(stored));
    json_decref(stored);
}

TEST_F(UtilityTest, ValuesTextsAndTheTopMostController) {
    // Empty strings and JSON null are replaced by the fallback, while an integer 0 is kept, so
    // only emptiness counts, not falsy values.
    json_t* empty = json_string("");
    json_t* v = TindralUtility::validateObject(empty, json_string("r"));
    EXPECT_STREQ(json_string_value(v), "r");
    json_decref(v);
    json_decref(empty);
    json_t* null = json_null();
    v = TindralUtility::validateObject(null, json_integer(1));
    EXPECT_EQ(json_integer_value(v), 1);
    json_decref(v);
    json_t* number = json_integer(0);
    v = TindralUtility::validateObject(number, json_null());
    EXPECT_TRUE(json_is_integer(v));
    json_decref(v);
    json_decref(number);
    // The text overload does the same: "" becomes the fallback, and any other text passes through.
    EXPECT_EQ(TindralUtility::validateObject(std::optional<std::string>(""), std::string("-")), "-");
    EXPECT_EQ(TindralUtility::validateObject(std::optional<std::string>("a"), std::string("-")), "a");

    // A null pointer always gives nullopt. An empty string gives "" only when the flag is true.
    EXPECT_EQ(TindralUtility::convertCStr(nullptr, true), std::nullopt);
    EXPECT_EQ(TindralUtility::convertCStr("", false), std::nullopt);
    EXPECT_EQ(TindralUtility::convertCStr("", true), std::string());
    json_t* object = json_pack("{s:s,s:i}", "a", "b", "c", 1);
    // An object becomes compact JSON text; an array gives nullopt.
    EXPECT_EQ(TindralUtility::dictionaryToJsonString(object), std::string("{\"a\":\"b\",\"c\":1}"));
    json_decref(object);
    json_t* array = json_array();
    EXPECT_EQ(TindralUtility::dictionaryToJsonString(array), std::nullopt);
    json_decref(array);

    // Without any window there is no controller to return.
    EXPECT_EQ(TindralUtility::getTopMostViewController(), nullptr);
    auto window = host::Window::make();
    auto root = std::make_shared<host::ViewController>();
    window->set_root_view_controller(root);
    auto page = std::make_shared<host::ViewController>();
    root->present(page, false, nullptr);
    EXPECT_EQ(TindralUtility::getRootViewController(), root.get());
    EXPECT_EQ(TindralUtility::getTopMostViewController(), page.get());
    // An alert presented on top is skipped, so the top-most controller remains the page that
    // presented it.
    page->present(std::make_shared<host::AlertViewController>("t", "m"), false, nullptr);
    EXPECT_EQ(TindralUtility::getTopMostViewController(), page.get()) << "an alert's presenter";
}

}  // namespace
