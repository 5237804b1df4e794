/*
 * Keeps a record of app sessions in AUSessionData.plist. It sends that record to the gateway as a
 * session_log when the oldest stored session is older than the configured time, or when the
 * session count reaches the configured maximum. Public calls hand their work to queue_ instead of
 * running it on the caller's thread. A resume rereads the file and then either continues the last
 * session, or may send the log and then appends a new entry. A pause writes the current length
 * into the last entry and saves the file. Both limits are kept in the user defaults, taken from a
 * reply's config.
 */
#include "account/ActiveUserSession.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "account/ActiveUser.h"
#include "account/ActiveUserEncryptNetwork.h"
#include "account/NRVCommonData.h"
#include "account/NRVDownloadCheck.h"
#include "host/host_defaults.h"
#include "host/host_paths.h"
#include "host/host_plist.h"
#include "host/host_runloop.h"

namespace {

constexpr double kSendTimeout = 10.0;
// A resume within 10 seconds of the end of the last stored session continues it: start 100, length
// 50, resumed at 158 gives 8, so it continues.
constexpr double kContinueSeconds = 10.0;

double now() { return host::clock_now_seconds(); }

// A number field of an entry as a whole number (a text's leading integer, 0 for anything else).
int64_t field(const json_t* entry, const char* key) {
    const json_t* v = json_object_get(entry, key);
    if (json_is_integer(v)) return static_cast<int64_t>(json_integer_value(v));
    if (json_is_real(v)) {
        const double d = json_real_value(v);
        // Reals outside about ±9.2e18 would overflow int64_t, so they read as 0. A string such as
        // "123abc" reads as 123.
        return (d > -9.2e18 && d < 9.2e18) ? static_cast<int64_t>(d) : 0;
    }
    if (json_is_string(v)) return std::strtoll(json_string_value(v), nullptr, 10);
    return 0;
}

}  // namespace

std::optional<std::string> ActiveUserSessionData::applicationDocumentsDirectory() {
    const std::string& documents = host::app_paths().documents;
    // An empty documents path counts as no directory, and then every file operation below gives
    // up.
    if (documents.empty()) return std::nullopt;
    return documents;
}

std::optional<std::string> ActiveUserSessionData::getDBFilePath() {
    const auto dir = applicationDocumentsDirectory();
    if (!dir) return std::nullopt;
    return *dir + "/AUSessionData.plist";
}

bool ActiveUserSessionData::checkDBFile() {
    const auto path = getDBFilePath();
    // Existence only: F_OK checks neither read nor write permission.
    return path && ::access(path->c_str(), F_OK) == 0;
}

ActiveUserSession::ActiveUserSession() : sessionData_(json_object()) {
    // Seeded with the floored current time, so a pause before any resume still has a start.
    thisSessionData_.sessionStart = static_cast<int64_t>(std::floor(now()));
    didString_ = NRVDownloadCheck::didStringFromPlist();
}

ActiveUserSession::~ActiveUserSession() {
    // Waits for the queued work first, because each queued task reaches sessionData_ through this.
    queue_.drain();
    json_decref(sessionData_);
}

void ActiveUserSession::startResume() {
    queue_.async([this] { sessionStartResumeProcess(); });
}

void ActiveUserSession::pause() {
    queue_.async([this] { sessionPauseProcess(); });
}

void ActiveUserSession::refresh() {
    // Pause and resume run in one task, so the current length is saved before the file is read
    // again.
    queue_.async([this] {
        sessionPauseProcess();
        sessionStartResumeProcess();
    });
}

void ActiveUserSession::pauseAndWait() {
    // Runs the pause on the queue and waits for it, so the file has been saved when this returns.
    queue_.sync([this] { sessionPauseProcess(); });
}

void ActiveUserSession::drain() { queue_.drain(); }

void ActiveUserSession::takeStoredDid() {
    didString_ = NRVDownloadCheck::didStringFromPlist();
    // An unknown or empty identifier leaves any "did" already in the document unchanged.
    if (didString_ && !didString_->empty()) json_object_set_new(sessionData_, "did", json_string(didString_->c_str()));
}

void ActiveUserSession::sessionStartResumeProcess() {
    // The document is replaced by the file's contents each time, so only what the last pause saved
    // counts.
    json_decref(sessionData_);
    sessionData_ = loadSessionData();
    takeStoredDid();
    const json_t* sessions = json_object_get(sessionData_, "sessions");
    if (json_array_size(sessions) == 0) {
        startNewSessionData();
        return;
    }
    const json_t* first = json_array_get(sessions, 0);
    const json_t* last = json_array_get(sessions, json_array_size(sessions) - 1);
    // Only the last entry decides whether the session continues. On continuing, its start is
    // reused, so the next pause extends that entry instead of adding one.
    if (isSessionContinue(last)) {
        thisSessionData_.sessionStart = field(last, "start");
        return;
    }
    // Sending needs a known, non-empty identifier. The age test looks at the first, oldest entry;
    // the count test counts every entry.
    if (didString_ && !didString_->empty() && (isOneDayInterval(first) || isSessionCountOver(sessionData_))) {
        json_object_set_new(sessionData_, "api", json_string("session_log"));
        const std::string appid = NRVCommonData::getAppID();
        json_object_set_new(sessionData_, "appid", json_stringn(appid.data(), appid.size()));
        ActiveUser& core = ActiveUser::shared();
        std::optional<std::string> vid = core.vid();
        if (!vid || vid->empty()) {
            // A missing vid is stored back as empty text, so the log always carries a vid field.
            vid = std::string();
            core.setVid(vid);
        }
        json_t* vid_value = json_stringn(vid->data(), vid->size());
        // json_stringn returns null for text that is not valid UTF-8, and the vid is then sent as
        // empty text.
        json_object_set_new(sessionData_, "vid", vid_value != nullptr ? vid_value : json_string(""));
        if (const auto text = ActiveUserEncryptNetwork::convertDictionaryToJsonString(sessionData_))
            sendSessionDataToServer(*text);
    }
    // A new entry is added whether or not anything was sent. If the reply removed the file, this
    // entry starts a fresh document.
    startNewSessionData();
}

void ActiveUserSession::startNewSessionData() {
    thisSessionData_.sessionStart = static_cast<int64_t>(std::floor(now()));
    json_t* entry = json_pack("{s:I, s:I}", "start", static_cast<json_int_t>(thisSessionData_.sessionStart), "length",
                              static_cast<json_int_t>(0));
    json_t* sessions = json_object_get(sessionData_, "sessions");
    if (json_is_array(sessions)) {
        const json_t* last = json_array_get(sessions, json_array_size(sessions) - 1);
        // An entry with the same start second as the last one is skipped, so two resumes within
        // one second add a single entry.
        if (last == nullptr || field(last, "start") != thisSessionData_.sessionStart) json_array_append(sessions, entry);
    } else {
        json_t* fresh = json_array();
        json_array_append(fresh, entry);
        json_object_set_new(sessionData_, "sessions", fresh);
    }
    json_decref(entry);
}

void ActiveUserSession::sessionPauseProcess() {
    // Whole seconds since the start: started at 100 and paused at 163.7 gives 63.
    thisSessionData_.sessionLength = static_cast<int64_t>(std::trunc(now() - static_cast<double>(thisSessionData_.sessionStart)));
    json_t* sessions = json_object_get(sessionData_, "sessions");
    const size_t count = json_array_size(sessions);
    // With no entries nothing is updated, but the document is still saved.
    if (count > 0) {
        json_array_set_new(sessions, count - 1,
                           json_pack("{s:I, s:I}", "start", static_cast<json_int_t>(thisSessionData_.sessionStart), "length",
                                     static_cast<json_int_t>(thisSessionData_.sessionLength)));
    }
    takeStoredDid();
    saveSessionData();
}

void ActiveUserSession::setupNewSessionData() {
    json_decref(sessionData_);
    sessionData_ = json_object();
}

void ActiveUserSession::sendSessionDataToServer(const std::string& json) {
    // Runs synchronously on the queue. A null reply, for no server or a refused answer, changes
    // nothing.
    json_t* reply = ActiveUserEncryptNetwork().getDataFromServerWithNSData(json, kSendTimeout);
    takeSendReply(reply);
    json_decref(reply);
}

void ActiveUserSession::takeSendReply(const json_t* reply) {
    const json_t* errno_value = json_object_get(reply, "errno");
    // Any reply with an errno field gets here, including the local 404 object. The limits are
    // taken only when config holds both numbers.
    if (reply != nullptr && errno_value != nullptr) {
        const json_t* config = json_object_get(reply, "config");
        const json_t* count = json_object_get(config, "session_max_num");
        const json_t* time = json_object_get(config, "session_max_time");
        if (json_is_number(count) && json_is_number(time)) {
            const double c = json_number_value(count);
            // A count below zero or past 64 bits is out of range and comes back as 1.
            setSessionConfigMaxNumber(c >= 0 && c < 1.8e19 ? static_cast<uint64_t>(c) : UINT64_MAX);
            setSessionConfigMaxTime(json_number_value(time));
        }
        // Only errno 0 deletes the file and clears the document, so after a failed send the
        // sessions stay for the next try.
        if (json_is_number(errno_value) && json_number_value(errno_value) == 0) removeSessionData();
    }
}

int64_t ActiveUserSession::getSessionLengthFromStart(int64_t start) const {
    return static_cast<int64_t>(std::trunc(now() - static_cast<double>(start)));
}

bool ActiveUserSession::isSessionContinue(const json_t* entry) const {
    return now() - static_cast<double>(field(entry, "start")) - static_cast<double>(field(entry, "length")) <= kContinueSeconds;
}

bool ActiveUserSession::isOneDayInterval(const json_t* entry) const {
    if (entry == nullptr) return false;
    // When the time limit reads 0, any first entry that started before now counts as old.
    return now() - static_cast<double>(field(entry, "start")) > sessionConfigMaxTime();
}

bool ActiveUserSession::isSessionCountOver(const json_t* document) const {
    const size_t count = json_array_size(json_object_get(document, "sessions"));
    // When the count limit reads 0, any non-empty list counts as over. The count >= 1 test keeps
    // an empty list from matching.
    return count >= 1 && count >= sessionConfigMaxNumber();
}

json_t* ActiveUserSession::loadSessionData() const {
    const auto path = ActiveUserSessionData::getDBFilePath();
    json_t* data = path ? host::plist_load_file(*path) : nullptr;
    // A file without a string "did" is treated as absent, and an empty document is used instead.
    if (!json_is_object(data) || !json_is_string(json_object_get(data, "did"))) {
        json_decref(data);
        return json_object();
    }
    return data;
}

bool ActiveUserSession::saveSessionData() const {
    const auto path = ActiveUserSessionData::getDBFilePath();
    return path && host::plist_save_file(*path, sessionData_);
}

void ActiveUserSession::removeSessionData() {
    if (ActiveUserSessionData::checkDBFile()) std::remove(ActiveUserSessionData::getDBFilePath()->c_str());
    setupNewSessionData();
}

uint64_t ActiveUserSession::sessionConfigMaxNumber() {
    const std::optional<double> v = host::defaults_number("sessionConfigMaxNumber");
    if (!v) return 0;
    // Stored values outside 0..20 read back as 1, and a fraction such as 3.7 truncates to 3.
    return *v >= 0 && *v <= 20 ? static_cast<uint64_t>(*v) : 1;
}

double ActiveUserSession::sessionConfigMaxTime() {
    const std::optional<double> v = host::defaults_number("sessionConfigMaxTime");
    if (!v) return 0;
    // A value outside 0..86400 seconds reads as 0, which makes every stored session old.
    return *v >= 0 && *v <= 86400 ? std::trunc(*v) : 0;
}

void ActiveUserSession::setSessionConfigMaxNumber(uint64_t count) {
    // Counts above 20 are stored as 1, including the UINT64_MAX that an out-of-range reply
    // produces.
    host::defaults_set_integer("sessionConfigMaxNumber", static_cast<int64_t>(count > 20 ? 1 : count));
    host::defaults_synchronize();
}

void ActiveUserSession::setSessionConfigMaxTime(double seconds) {
    // Negative values, or values above one day, are stored as 0. Fractions are kept here and
    // truncated when read.
    host::defaults_set_real("sessionConfigMaxTime", seconds < 0 || seconds > 86400 ? 0 : seconds);
    host::defaults_synchronize();
}
