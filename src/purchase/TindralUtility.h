// Small helpers of the promotion module: JSON texts, value checks, the top-most controller, and
// the dates of the hidden-promotion list. Dates are seconds since 1970 on the program's clock,
// stored in the user defaults as numbers; days are calendar days in the local time zone.
#pragma once
#include <jansson.h>

#include <optional>
#include <string>

#include "host/host_view_controller.h"

class TindralUtility {
public:
    // The user default holding promotion id -> date the user chose not to see it again that day.
    static constexpr const char* kPIDListKey = "Tindral_PID_LIST";

    // Compact JSON of an object, or nothing when there is none or it cannot be encoded.
    static std::optional<std::string> dictionaryToJsonString(const json_t* dictionary);
    // The C text as text; nothing for a null pointer, or for "" unless allowEmpty.
    static std::optional<std::string> convertCStr(const char* text, bool allowEmpty);
    // The object (new reference), or the replacement (taken) when the object is missing, JSON
    // null or the empty text.
    static json_t* validateObject(const json_t* object, json_t* replace);
    static json_t* validateObject(const std::optional<std::string>& object, json_t* replace);
    static std::string validateObject(const std::optional<std::string>& object, const std::string& replace);

    // The root controller of the first application window that has one, or none.
    static host::ViewController* getRootViewController();
    // From that root, the last presented controller (an alert's presenter in place of the alert).
    static host::ViewController* getTopMostViewController();

    // The day of the month of the date (local time), and of now.
    static int getDayFrom(double date);
    static int today();
    // Whether the date falls on today's calendar date (year, month and day, local time).
    static bool isToday(double date);
    // The date stored under the promotion id in the hidden-promotion list, or nothing.
    static std::optional<double> getSavedDateWith(const std::string& pid);
    // Drops every entry of the hidden-promotion list not dated today, stores the rest; true.
    static bool deleteExpiredPID();
};
