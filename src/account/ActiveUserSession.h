// The play-session log: one entry {"start", "length"} per stretch of time in the foreground,
// kept in "AUSessionData.plist" of the Documents folder and sent to the account gateway
// ("session_log") in batches once the log is old or large enough (limits from the server). A
// return within 10 seconds of a pause continues the same session.
//
// Every operation on the log goes through the session's own serial queue (startResume, pause,
// refresh, pauseAndWait), so a pause and a resume never work on the document at once.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <optional>
#include <string>

#include "host/host_queue.h"

// The running session.
class ActiveUserSessionData {
public:
    int64_t sessionStart = 0;   // Unix seconds
    int64_t sessionLength = 0;  // seconds, at the last pause

    // The Documents folder, or nothing when there is none.
    static std::optional<std::string> applicationDocumentsDirectory();
    // The log file's path ("AUSessionData.plist" whatever the server state), or nothing.
    static std::optional<std::string> getDBFilePath();
    static bool checkDBFile();
};

class ActiveUserSession {
public:
    inline static constexpr const char* kQueueLabel = "com.malvik.activeuser.session";

    // The running session starts now; didString is the stored DID.
    ActiveUserSession();
    // Runs what is queued first.
    ~ActiveUserSession();
    ActiveUserSession(const ActiveUserSession&) = delete;
    ActiveUserSession& operator=(const ActiveUserSession&) = delete;

    // ---- On the session queue ----
    // Start or resume (first start, return to the foreground).
    void startResume();
    // Pause and save (entering the background).
    void pause();
    // Pause then resume: saves the running length (the periodic refresh).
    void refresh();
    // Pause and wait until it is saved (termination).
    void pauseAndWait();
    // Waits until everything queued so far has run.
    void drain();

    // ---- The operations themselves, on the calling thread ----
    void sessionStartResumeProcess();
    void sessionPauseProcess();
    void startNewSessionData();
    void setupNewSessionData();
    void sendSessionDataToServer(const std::string& json);
    // What the reply to a send (null: none) changes: the limits, and the log emptied on success.
    void takeSendReply(const json_t* reply);
    int64_t getSessionLengthFromStart(int64_t start) const;
    bool isSessionContinue(const json_t* entry) const;
    bool isOneDayInterval(const json_t* entry) const;
    bool isSessionCountOver(const json_t* document) const;
    // The file's document (new reference), or a new empty one when the file is missing, does not
    // read or has no "did".
    json_t* loadSessionData() const;
    bool saveSessionData() const;
    void removeSessionData();

    // The limits: batch size (0..20, else 1) and age in seconds (0..86400, else 0); 0 when absent.
    static uint64_t sessionConfigMaxNumber();
    static double sessionConfigMaxTime();
    static void setSessionConfigMaxNumber(uint64_t count);
    static void setSessionConfigMaxTime(double seconds);

    int64_t getSessionLength() const { return thisSessionData_.sessionLength; }
    const json_t* sessionData() const { return sessionData_; }
    const ActiveUserSessionData& thisSessionData() const { return thisSessionData_; }
    const std::optional<std::string>& didString() const { return didString_; }
    bool isUseTestServer() const { return isUseTestServer_; }
    void setIsUseTestServer(bool on) { isUseTestServer_ = on; }

private:
    // Reads the stored DID and puts it into the document when there is one.
    void takeStoredDid();

    bool isUseTestServer_ = false;
    json_t* sessionData_;
    ActiveUserSessionData thisSessionData_;
    std::optional<std::string> didString_;
    host::SerialQueue queue_{kQueueLabel};  // last: ends first, while the rest still stands
};
