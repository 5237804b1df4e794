/*
 * Helpers for the promotion module: turning JSON into text, substituting a value for an empty one,
 * finding the top controller, and testing stored dates against the local calendar. Every date
 * helper goes through local_date, so a date that is not finite or is out of range counts as no
 * date: getDayFrom gives 0 and isToday gives false. getSavedDateWith and deleteExpiredPID read the
 * hidden-promotion list in the user defaults, which the page controller's addPID writes.
 */
#include "purchase/TindralUtility.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "host/host_defaults.h"
#include "host/host_runloop.h"

namespace {

bool local_date(double date, struct tm* out) {
    // The ±1e15-second bounds keep the floor-and-cast to time_t in range, and NaN and the
    // infinities are turned away before the cast.
    if (!std::isfinite(date) || date < -1e15 || date > 1e15) return false;
    const time_t t = static_cast<time_t>(std::floor(date));
    return localtime_r(&t, out) != nullptr;
}

}  // namespace

std::optional<std::string> TindralUtility::dictionaryToJsonString(const json_t* dictionary) {
    if (!json_is_object(dictionary)) return std::nullopt;
    // json_dumps returns malloc'd text, which is copied and then freed with std::free.
    char* text = json_dumps(dictionary, JSON_COMPACT);
    if (text == nullptr) return std::nullopt;
    std::string out = text;
    std::free(text);
    return out;
}

std::optional<std::string> TindralUtility::convertCStr(const char* text, bool allowEmpty) {
    if (text == nullptr || (!allowEmpty && *text == '\0')) return std::nullopt;
    return std::string(text);
}

json_t* TindralUtility::validateObject(const json_t* object, json_t* replace) {
    if (object == nullptr || json_is_null(object) || (json_is_string(object) && json_string_length(object) == 0))
        return replace;
    // The replacement's reference is dropped only when the object is used in its place, so the
    // caller always gets back exactly one reference.
    json_decref(replace);
    return json_deep_copy(object);
}

json_t* TindralUtility::validateObject(const std::optional<std::string>& object, json_t* replace) {
    if (!object || object->empty()) return replace;
    json_decref(replace);
    return json_stringn(object->data(), object->size());
}

std::string TindralUtility::validateObject(const std::optional<std::string>& object, const std::string& replace) {
    return !object || object->empty() ? replace : *object;
}

host::ViewController* TindralUtility::getRootViewController() {
    for (const auto& window : host::application_windows())
        if (window && window->root_view_controller()) return window->root_view_controller();
    return nullptr;
}

host::ViewController* TindralUtility::getTopMostViewController() {
    host::ViewController* top = getRootViewController();
    while (top && top->presented()) top = top->presented();
    if (top && dynamic_cast<host::AlertViewController*>(top) && top->presenting()) top = top->presenting();
    return top;
}

int TindralUtility::getDayFrom(double date) {
    struct tm t;
    return local_date(date, &t) ? t.tm_mday : 0;
}

int TindralUtility::today() { return getDayFrom(host::clock_now_seconds()); }

bool TindralUtility::isToday(double date) {
    struct tm a, b;
    if (!local_date(date, &a) || !local_date(host::clock_now_seconds(), &b)) return false;
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

std::optional<double> TindralUtility::getSavedDateWith(const std::string& pid) {
    json_t* list = host::defaults_object(kPIDListKey);
    std::optional<double> out;
    const json_t* date = json_object_get(list, pid.c_str());
    // Only a JSON number counts: a missing list, a missing id or a non-number date gives nothing.
    if (json_is_number(date)) out = json_number_value(date);
    json_decref(list);
    return out;
}

bool TindralUtility::deleteExpiredPID() {
    json_t* list = host::defaults_object(kPIDListKey);
    json_t* kept = json_object();
    const char* pid;
    json_t* date;
    if (json_is_object(list)) {
        json_object_foreach(list, pid, date) {
            // A fresh object collects only the entries dated today, so a stored list that is not
            // an object, or that holds non-number dates, is replaced by one holding just today's
            // numeric entries.
            if (json_is_number(date) && isToday(json_number_value(date))) json_object_set(kept, pid, date);
        }
    }
    json_decref(list);
    host::defaults_set(kPIDListKey, kept);
    host::defaults_synchronize();
    return true;
}
