/*
 * Posts a JSON text to the push server with its SHA-1 hex digest in the NRV_DATA_VERIFY header,
 * and tells the delegate only when the reply parses to an object with "errno" 0. The completion
 * captures a shared pointer, keeping the module alive until didFinish has run.
 */
#include "purchase/NRVPushNetworkModule.h"

#include <jansson.h>

#include "host/host_digest.h"

std::string NRVPushNetworkModule::digest(const std::string& text) { return host::sha1_hex(text); }

bool NRVPushNetworkModule::isAccepted(const std::string& body) {
    if (body.empty() || body.size() > kMaxReplyBytes) return false;
    // json_decref accepts the null that an unparsable body gives.
    json_t* reply = json_loadb(body.data(), body.size(), JSON_DECODE_ANY, nullptr);
    bool accepted = false;
    if (json_is_object(reply)) {
        const json_t* code = json_object_get(reply, "errno");
        // Integer 0 and real 0.0 both count; a string "0" does not.
        accepted = (json_is_integer(code) && json_integer_value(code) == 0) ||
                   (json_is_real(code) && json_real_value(code) == 0.0);
    }
    json_decref(reply);
    return accepted;
}

void NRVPushNetworkModule::request(const std::string& url, const std::string& strJSON) {
    sentJSON_ = strJSON;
    host::HttpRequest r;
    r.method = "POST";
    r.url = url;
    r.body = strJSON;
    r.headers = {{"NRV_DATA_VERIFY", digest(strJSON)},
                 {"Content-Type", "text/xml"},
                 {"Content-Length", std::to_string(strJSON.size())}};
    r.timeout = 10.0;
    r.max_body = kMaxReplyBytes;
    auto self = shared_from_this();
    urlConnection_ = host::http_start(std::move(r), [self](const host::HttpResponse& response) {
        self->didFinish(response);
    });
}

void NRVPushNetworkModule::didFinish(const host::HttpResponse& response) {
    urlConnection_ = 0;
    // A failed connection only ends the request.
    if (response.error != host::HTTP_OK) return;
    statusCode = response.status;
    receiveData = response.body;
    if (isAccepted(receiveData))
        if (auto d = delegate.lock()) d->NRVPushNetworkModuleFinished(this);
}
