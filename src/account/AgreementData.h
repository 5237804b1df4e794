// The last agreement reply, kept as a property list in the Documents folder, one file per server
// state; and the names of the session-log files it clears on a reset.
#pragma once
#include <jansson.h>

#include <optional>
#include <string>

class AgreementData {
public:
    // The Documents folder, or nothing when there is none.
    static std::optional<std::string> applicationDocumentsDirectory();
    // "AgreementData.plist" (live), "AgreenmentDataForStaging.plist" (staging),
    // "AgreementDataForSandbox.plist" (any other state).
    static std::string getAgreementDataFileName();
    // "AUSessionData.plist", "AUSessionDataForStaging.plist", "AUSessionDataForSandbox.plist" likewise.
    static std::string getAUSessionDataFileName();
    // The agreement file's path, or nothing without a Documents folder.
    static std::optional<std::string> getDBFilePath();
    static bool checkDBFile();

    // A copy of the dictionary without its null values, nested dictionaries cleaned the same
    // way (nulls inside arrays stay). New reference; null when dictionary is not an object.
    static json_t* checkInvalidDictionary(const json_t* dictionary);
    // Writes the cleaned copy of the reply to the agreement file atomically; false, with the old
    // file standing, when it cannot be written.
    static bool saveAgreementData(const json_t* reply);
    // The agreement file's dictionary (new reference), or null.
    static json_t* loadAgreementData();
    // Deletes the session-log file of the current state's name and the agreement file.
    static void resetAgreementData();
};
