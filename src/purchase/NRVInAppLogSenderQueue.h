// The billing log: every purchase the game has granted is reported to the billing log server.
// The records not yet acknowledged stay in a list saved to "NRVCommonLogs.archive" after every
// change, and go out one at a time on a serial queue: a new record at once, every waiting one at
// each store start and end, also after a restart. Main thread only (the sends run on the queue).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_queue.h"
#include "purchase/InAppData.h"
#include "purchase/NRVInAppLogSender.h"

class NRVInAppLogSenderQueue : public NRVInAppLogSenderDelegate,
                               public std::enable_shared_from_this<NRVInAppLogSenderQueue> {
public:
    // A queue that has read the saved list (an unreadable file gives an empty list).
    static std::shared_ptr<NRVInAppLogSenderQueue> create(bool isTest, std::optional<std::string> didString);
    // Stops every send not yet begun; one under way ends with its exchange.
    ~NRVInAppLogSenderQueue() override;

    // Appends and sends a record, unless it has no pid or the list holds an equal one.
    void addFinishedLog(const std::shared_ptr<InAppData>& record);
    // Writes the list (an empty list removes the file); false when it cannot be written.
    bool saveTransactionLogs();
    void loadTransactionLogs();
    // Sends every record of the list that no send under way or waiting carries.
    void startQueue();
    void sendLogFinished(NRVInAppLogSender* sender) override;

    // The server for the account module's server state: sandbox (https) for state 2, else the
    // development server (plain http) when isTest, else live (https); nothing without a host.
    std::optional<std::string> logServerURL() const;
    // Sends under way or waiting.
    size_t operationCount() const { return operations_.size(); }

    bool isTest = false;
    std::vector<std::shared_ptr<InAppData>> inAppLogArray;
    std::optional<std::string> didString;
    // Seconds a send may take.
    double timeoutInterval = 10.0;

private:
    NRVInAppLogSenderQueue() = default;
    void enqueue(const std::shared_ptr<InAppData>& record);

    std::vector<std::shared_ptr<NRVInAppLogSender>> operations_;
    std::unique_ptr<host::SerialQueue> queue_;
};
