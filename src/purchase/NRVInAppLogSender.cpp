/*
 * Builds one billing record's POST request and runs it. sendFinishedLog stores the record and
 * turns body() into a prepared request. start performs the blocking exchange on the calling thread
 * and posts the reply to the main run loop, where isAcknowledged decides whether the delegate
 * hears of it. stop marks the operation ended and runs the completion block on the main thread,
 * whichever path ended it.
 */
#include "purchase/NRVInAppLogSender.h"

#include <jansson.h>

#include <cmath>
#include <cstdlib>

#include "account/NRVCommonData.h"
#include "host/host_queue.h"
#include "host/host_runloop.h"

namespace {

struct JsonFree {
    void operator()(json_t* j) const { json_decref(j); }
};
using Json = std::unique_ptr<json_t, JsonFree>;

}  // namespace

json_t* NRVInAppLogSender::body() const {
    if (!inAppData) return nullptr;
    Json record(inAppData->encode());
    if (!record) return nullptr;
    json_object_set_new(record.get(), "libver", json_string(InAppData::getVersion().c_str()));
    if (didString) {
        // json_stringn rejects text that is not valid UTF-8; the body is then not built at all,
        // rather than sent without the device id.
        json_t* did = json_stringn(didString->data(), didString->size());
        if (did == nullptr) return nullptr;
        json_object_set_new(record.get(), "did", did);
    }
    return NRVCommonData::appendNRVCommonDictionary(record.get());
}

void NRVInAppLogSender::sendFinishedLog(const std::shared_ptr<InAppData>& record) {
    inAppData = record;
    // Cleared first, so a record that cannot be sent leaves no earlier request behind and start
    // only ends the operation.
    request.reset();
    if (!logServerURL) return;
    Json dictionary(body());
    char* text = dictionary ? json_dumps(dictionary.get(), JSON_COMPACT | JSON_PRESERVE_ORDER) : nullptr;
    if (text == nullptr) return;  // a body that cannot be written is not sent
    host::HttpRequest r;
    r.method = "POST";
    r.url = *logServerURL;
    r.body = text;
    std::free(text);
    r.headers = {{"Content-Type", "text/xml"}, {"Content-Length", std::to_string(r.body.size())}};
    r.timeout = timeoutInterval;
    r.max_body = kMaxReplyBytes;
    r.use_cookies = false;
    r.use_url_cache = false;
    request = std::move(r);
}

void NRVInAppLogSender::start() {
    if (cancelled_ || !request) {
        stop();
        return;
    }
    executing_ = true;
    const host::HttpResponse response = host::http_exchange(*request);
    // The posted block holds its own reference, so the sender outlives its removal from the
    // queue's list until the reply has been judged.
    auto self = shared_from_this();
    host::post([self, response] {
        if (response.error != host::HTTP_OK) {
            self->stop();  // a failed connection leaves the record for the next try
            return;
        }
        self->receiveData = response.body;
        self->connectionDidFinishLoading();
    });
}

bool NRVInAppLogSender::isAcknowledged(const std::string& reply) {
    if (reply.empty() || reply.size() > kMaxReplyBytes) return false;
    Json parsed(json_loadb(reply.data(), reply.size(), JSON_DECODE_ANY, nullptr));
    const json_t* result = json_object_get(parsed.get(), "result");
    if (json_is_integer(result)) {
        const json_int_t n = json_integer_value(result);
        return n == 0 || n == 2;
    }
    if (json_is_real(result)) {
        // A number read as an integer: its whole part.
        const double n = std::trunc(json_real_value(result));
        return n == 0.0 || n == 2.0;
    }
    return false;
}

void NRVInAppLogSender::connectionDidFinishLoading() {
    // Only an acknowledged reply reaches the delegate, and it does so before stop, so the queue
    // drops the record before the completion block removes the sender from its list.
    if (isAcknowledged(receiveData))
        if (auto d = delegate.lock()) d->sendLogFinished(this);
    stop();
}

void NRVInAppLogSender::stop() {
    executing_ = false;
    finished_ = true;
    if (completionBlock) {
        if (host::is_main_thread()) {
            // The block is moved out and cleared before the call, so a second stop cannot run it
            // twice.
            auto block = std::move(completionBlock);
            completionBlock = nullptr;
            block(this);
        } else {
            auto self = shared_from_this();
            host::post([self] {
                auto block = std::move(self->completionBlock);
                self->completionBlock = nullptr;
                if (block) block(self.get());
            });
        }
    }
}
