// The property-list reader, and the files it reads: the agreement file and the session log in
// Documents and the user defaults in Library.
//
// Input: a mode byte, then the document.
//   mode % 4 == 0: the document alone. Checked: a document that reads is written again and
//     reads back the same (a value the writer refuses must hold a null, which the reader
//     never makes, so it may not be refused).
//   1: as "AgreementData.plist": loaded, then patched by a reply that does not show the page.
//   2: as "AUSessionData.plist": a resume and a pause of the session log over it.
//   3: as the user defaults: the device id, the agreement state and the session limits read
//     from them.
// Checked for every mode: nothing is written outside the home.
#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "account/ActiveUserSession.h"
#include "account/AgreementData.h"
#include "account/AgreementUtil.h"
#include "account/NRVCommonData.h"
#include "account/NRVDownloadCheck.h"
#include "host/host_defaults.h"
#include "host/host_plist.h"
#include "support/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int mode = data[0] % 4;
    const char* xml = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    if (mode == 0) {
        json_t* value = host::plist_parse(xml, length);
        if (value == nullptr) return 0;
        const auto text = host::plist_serialize(value);
        if (!text) std::abort();
        json_t* back = host::plist_parse(text->data(), text->size());
        if (back == nullptr || !json_equal(back, value)) std::abort();
        json_decref(back);
        json_decref(value);
        return 0;
    }
    fuzzsupport::FreshHome();
    std::remove(host::defaults_file().c_str());  // the Library folder is not emptied for us
    NRVCommonData::reset();
    NRVCommonData::setServerState(NRVServerStateLive);
    host::defaults_reset();
    const std::string_view bytes(xml, length);
    if (mode == 1) {
        fuzzsupport::PutDocument("AgreementData.plist", bytes);
        json_decref(AgreementData::loadAgreementData());
        json_t* reply = json_pack("{s:{s:i, s:s}}", "agreement", "show", 0, "review_url", "https://terms.example/review");
        json_decref(AgreementUtil::configDataSave(reply));
        json_decref(reply);
        json_t* patched = AgreementData::loadAgreementData();
        if (patched == nullptr) std::abort();  // the patch always leaves a file that reads
        json_decref(patched);
    } else if (mode == 2) {
        fuzzsupport::PutDocument("AUSessionData.plist", bytes);
        static ActiveUserSession* session = new ActiveUserSession();
        session->sessionStartResumeProcess();
        session->sessionPauseProcess();
        json_t* saved = session->loadSessionData();
        json_decref(saved);
    } else {
        fuzzsupport::WriteHomeFile("Library/Preferences/UserDefaults.plist", data + 1, length);
        const auto did = NRVDownloadCheck::didStringFromPlist();
        if (did && !NRVDownloadCheck::isDid(*did)) std::abort();
        (void)NRVDownloadCheck::isDownloadChecked();
        (void)AgreementUtil::checkAgreement();
        (void)AgreementUtil::getAgreementScheme();
        json_decref(AgreementUtil::getAgreementVersion());
        const uint64_t count = ActiveUserSession::sessionConfigMaxNumber();
        const double time = ActiveUserSession::sessionConfigMaxTime();
        if (count > 20 || time < 0 || time > 86400) std::abort();
        NRVDownloadCheck check(std::nullopt, false);
        (void)check.isDeviceInformationChanged();
        (void)check.isVersionUpdated();
        host::defaults_synchronize();
    }
    host::defaults_reset();
    fuzzsupport::ExpectWritesInsideHome("plist");
    return 0;
}
