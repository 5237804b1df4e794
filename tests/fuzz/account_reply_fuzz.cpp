// The account module's handling of gateway replies, after the exchange has deciphered them: a
// reply through the agreement decision, through the device-id step's outcome and through the
// session log's send.
//
// Input: a mode byte, then the reply's JSON text (anything that is not a JSON object counts as
// no reply).
//   mode % 5 == 0: the agreement decision (configDataSave) over a saved agreement file.
//   1, 2, 3: the outcome of a "download", "get_did" or "update_did" reply.
//   4: the reply to a session-log send.
// Checked: the status is 0 to 4; a successful device-id outcome has code 0 and a stored DID of
// the digits 0-9; a failure stores no DID; the limits read back within their ranges; nothing is
// written outside the home.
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
#include "host/host_notify.h"
#include "support/fuzz_home.h"

namespace {

// A device-id step whose request is the one the mode names.
class Step : public NRVDownloadCheck {
public:
    explicit Step(int api) : NRVDownloadCheck(std::nullopt, false) {
        isSendDownloadCheckProtocol_ = api == 1;
        isGetDIDProtocol_ = api == 2;
        isUpdateDeviceInfoProtocol_ = api == 3;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int mode = data[0] % 5;
    json_t* reply = json_loadb(reinterpret_cast<const char*>(data + 1), size - 1, 0, nullptr);
    if (!json_is_object(reply)) {
        json_decref(reply);
        reply = nullptr;
    }
    fuzzsupport::FreshHome();
    std::remove(host::defaults_file().c_str());  // the Library folder is not emptied for us
    NRVCommonData::reset();
    NRVCommonData::setServerState(NRVServerStateLive);
    host::defaults_reset();
    if (mode == 0) {
        json_t* saved = json_pack("{s:{s:i, s:s}}", "agreement", "show", 1, "url", "https://terms.example/page");
        AgreementData::saveAgreementData(saved);
        json_decref(saved);
        json_t* result = AgreementUtil::configDataSave(reply);
        const json_int_t status = json_integer_value(json_object_get(result, "status"));
        if (status < 0 || status > 4) std::abort();
        json_decref(result);
    } else if (mode <= 3) {
        int posted = 0;
        const int a = host::notification_add_observer(kGetDIDSuccessNotification, [&](const std::string&) { ++posted; });
        const int b = host::notification_add_observer(kGetDIDFailNotification, [&](const std::string&) { ++posted; });
        Step step(mode);
        step.takeReply(reply);
        host::notification_remove_observer(a);
        host::notification_remove_observer(b);
        if (posted != 1 || !step.errorCode()) std::abort();  // every reply ends the step
        const auto stored = NRVDownloadCheck::didStringFromPlist();
        if (stored && (!NRVDownloadCheck::isDid(*stored) || *step.errorCode() != 0 || mode == 3)) std::abort();
        if (step.didString() && !NRVDownloadCheck::isDid(*step.didString()) && mode == 3) std::abort();
    } else {
        static ActiveUserSession* session = new ActiveUserSession();
        session->takeSendReply(reply);
    }
    const uint64_t count = ActiveUserSession::sessionConfigMaxNumber();
    const double time = ActiveUserSession::sessionConfigMaxTime();
    if (count > 20 || time < 0 || time > 86400) std::abort();
    json_decref(reply);
    host::defaults_reset();
    fuzzsupport::ExpectWritesInsideHome("account_reply");
    return 0;
}
