/*
 * Keeps the billing records not yet acknowledged and sends each through its own NRVInAppLogSender
 * on a serial queue created on first use. addFinishedLog and startQueue feed enqueue. The list is
 * read once in create and written back by saveTransactionLogs when sendLogFinished drops an
 * acknowledged record. operations_ holds each sender from enqueue until its completion block, run
 * on the main loop, removes it, which is how startQueue avoids sending a record twice.
 */
#include "purchase/NRVInAppLogSenderQueue.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "account/NRVCommonData.h"
#include "host/host_log.h"
#include "host/host_settings.h"

namespace {

void logLine(const char* function, int line, const char* message) {
    char text[256];
    // snprintf returns the length the text would have had, so a cut message is written as its
    // first 255 bytes rather than past the buffer.
    const int n = std::snprintf(text, sizeof text, "[%s %s:%d] %s\n", "NRVInAppLogSenderQueue", function, line, message);
    if (n > 0) host::log_write(text, static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1);
}

struct JsonFree {
    void operator()(json_t* j) const { json_decref(j); }
};
using Json = std::unique_ptr<json_t, JsonFree>;

}  // namespace

std::shared_ptr<NRVInAppLogSenderQueue> NRVInAppLogSenderQueue::create(bool isTest, std::optional<std::string> didString) {
    std::shared_ptr<NRVInAppLogSenderQueue> queue(new NRVInAppLogSenderQueue());
    queue->isTest = isTest;
    queue->didString = std::move(didString);
    queue->loadTransactionLogs();
    return queue;
}

NRVInAppLogSenderQueue::~NRVInAppLogSenderQueue() {
    // Senders not yet started see the flag in start and only end; their completion blocks then
    // find the queue gone and do nothing.
    for (const auto& op : operations_) op->cancel();
    queue_.reset();  // waits for a send under way
}

void NRVInAppLogSenderQueue::addFinishedLog(const std::shared_ptr<InAppData>& record) {
    if (!record || !record->pid) return;
    // Equality is isEqual, not pointer identity, so a second object for the same purchase is
    // dropped.
    for (const auto& held : inAppLogArray)
        if (held->isEqual(record.get())) return;
    inAppLogArray.push_back(record);
    enqueue(record);
}

bool NRVInAppLogSenderQueue::saveTransactionLogs() {
    const auto folder = InAppData::applicationDocumentsDirectory();
    if (!folder) return false;
    const std::string path = *folder + "/" + InAppData::kLogsFileName;
    if (inAppLogArray.empty()) {
        std::error_code ec;
        // A missing file already counts as an empty list.
        if (std::filesystem::exists(path, ec) && !std::filesystem::remove(path, ec)) {
            logLine(__func__, __LINE__, "the billing log file could not be removed");
            return false;
        }
        return true;
    }
    Json list(json_array());
    for (const auto& record : inAppLogArray) {
        json_t* object = record->encode();
        // One record that cannot be encoded stops the whole save before anything is written, so
        // the earlier file stays as it was.
        if (object == nullptr) {
            logLine(__func__, __LINE__, "a billing record cannot be archived");
            return false;
        }
        json_array_append_new(list.get(), object);
    }
    const auto bytes = InAppData::archive(list.get());
    if (!bytes || !InAppData::writeDocument(InAppData::kLogsFileName, *bytes)) {
        logLine(__func__, __LINE__, "the billing log file could not be written");
        return false;
    }
    return true;
}

void NRVInAppLogSenderQueue::loadTransactionLogs() {
    const auto bytes = InAppData::readDocument(InAppData::kLogsFileName);
    // With no file, the list stays as create found it: empty.
    if (!bytes) return;
    auto list = InAppData::listOfArchive(*bytes);
    if (!list) {
        logLine(__func__, __LINE__, "the billing log file cannot be read; its list counts as empty");
        return;
    }
    inAppLogArray = std::move(*list);
}

void NRVInAppLogSenderQueue::startQueue() {
    // Copied: a send may end (and change the list) only on a later pass of the main loop, but the
    // list is walked over a copy all the same.
    const auto records = inAppLogArray;
    for (const auto& record : records) {
        const bool carried = std::any_of(operations_.begin(), operations_.end(), [&](const auto& op) {
            return op->inAppData && op->inAppData->isEqual(record.get());
        });
        if (!carried) enqueue(record);
    }
}

void NRVInAppLogSenderQueue::sendLogFinished(NRVInAppLogSender* sender) {
    if (!sender || !sender->inAppData) return;
    auto it = std::find_if(inAppLogArray.begin(), inAppLogArray.end(),
                           [&](const auto& held) { return held->isEqual(sender->inAppData.get()); });
    // A record already dropped, or one the list never held, leaves the file untouched.
    if (it == inAppLogArray.end()) return;
    inAppLogArray.erase(it);
    saveTransactionLogs();
}

std::optional<std::string> NRVInAppLogSenderQueue::logServerURL() const {
    const char* setting = host::kSettingBillingHostLive;
    const char* scheme = "https://";
    if (NRVCommonData::getServerState() == NRVServerStateSandbox) setting = host::kSettingBillingHostSandbox;
    else if (isTest) {
        setting = host::kSettingBillingHostTest;
        scheme = "http://";
    }
    const std::string& hostPort = host::setting(setting);
    if (hostPort.empty()) return std::nullopt;
    return scheme + hostPort + NRVInAppLogSender::kLogPath;
}

void NRVInAppLogSenderQueue::enqueue(const std::shared_ptr<InAppData>& record) {
    // Created on first use, so a queue that never sends has no serial queue.
    if (!queue_) queue_ = std::make_unique<host::SerialQueue>("com.malvik.inapp.logsender");
    auto sender = NRVInAppLogSender::create();
    sender->delegate = weak_from_this();
    sender->didString = didString;
    sender->logServerURL = logServerURL();
    sender->timeoutInterval = timeoutInterval;
    // The request is prepared here on the main thread, from the URL and device id of this moment.
    sender->sendFinishedLog(record);
    std::weak_ptr<NRVInAppLogSenderQueue> weak = weak_from_this();
    sender->completionBlock = [weak](NRVInAppLogSender* done) {
        auto self = weak.lock();
        if (!self) return;
        auto& ops = self->operations_;
        ops.erase(std::remove_if(ops.begin(), ops.end(), [&](const auto& op) { return op.get() == done; }), ops.end());
    };
    // Listed before the send is queued, so a startQueue call in between already counts the record
    // as carried.
    operations_.push_back(sender);
    queue_->async([sender] { sender->start(); });
}
