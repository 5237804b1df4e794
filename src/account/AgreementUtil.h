// The terms, notice and configuration requests and the user's agreement state. The requests are
// synchronous exchanges with the account gateway on the calling thread; their replies become a
// small status dictionary: {"status": 0} nothing to show, 1 the agreement page (the reply was
// saved), 2 a notice ("contents": the reply), 3 the additional agreement page, 4 no usable answer.
// The agreement state lives in the user defaults, apart for each server state.
#pragma once
#include <jansson.h>

#include <optional>
#include <string>

class AgreementUtil {
public:
    // ---- Requests (new references) ----
    // "get_notice": the reply, or {"status": 4} for no reply or a refusal other than 2.
    static json_t* getNotice();
    // "get_agreement": configDataSave of the reply, or {"status": 4} for no reply.
    static json_t* getAgreement();
    // "get_config": {"status": 2, "contents": reply} for a reply with a notice, else as getAgreement.
    static json_t* getConfig();
    // The status of a reply, saving or patching the agreement file on the way.
    static json_t* configDataSave(const json_t* reply);
    // Sends the request with the device dictionary merged in: the reply, or {"status": 4}.
    static json_t* requestDataToServerWithDictionary(const json_t* request);
    // The current time shifted by the local zone's offset from UTC, in seconds since 1970.
    static double getLocalDate();
    // The local zone's offset from UTC in seconds (east positive).
    static double getLocalOffset();

    struct Rect {
        double x, y, width, height;
    };
    // The main screen's bounds in points; below system version 8.0 ordered by the status bar's
    // orientation.
    static Rect getScreenBounds();

    // ---- Agreement state ----
    static bool checkAgreement();
    static void saveAgreementUIConfirm();
    // Agreed, at that version (a number).
    static void saveAgreementVersion(const json_t* version);
    static void removeAgreementUIConfirm();
    // The agreed version (new reference) or null.
    static json_t* getAgreementVersion();
    static bool isSendAgreement();
    static void saveAgreementSend();
    static void removeAgreementSend();
    // Stores the page's address, or removes it for nothing.
    static void saveAgreementScheme(const std::optional<std::string>& scheme);
    static void saveAgreementSchemeEx(const std::optional<std::string>& scheme);
    static std::optional<std::string> getAgreementScheme();
    static std::optional<std::string> getAgreementSchemeEx();
    static void saveAgreementLogSend(bool sent);
    static bool isSendAgreementLog();
    static void removeAgreementLogSend();
    static void removeDownloadChecked();
    // The key of a base name for the current server state ("_SANDBOX", "_STAGING" or plain);
    // under the live state a value left under the base name with "_LIVE" is moved first.
    static std::string getKeyWithServerState(const std::string& base);

    // The message of the alert for an application id the server does not know.
    static constexpr const char* kInvalidAppIDMessage = "Invalid AppID!! UserAgreement Error!!";
};
