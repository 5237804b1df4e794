// The system's text-message composer as a headless recorder: it keeps the body and recipients it
// was given and tells its delegate how it finished when a test answers for the user. Whether the
// device can send text messages comes from a setting (yes by default).
#pragma once
#include <string>
#include <vector>

#include "host/host_view_controller.h"

namespace host {

// How a composer finished, as the message framework numbers them.
enum MessageComposeResult { kMessageComposeCancelled = 0, kMessageComposeSent = 1, kMessageComposeFailed = 2 };

class MessageComposeViewController;

class MessageComposeDelegate {
public:
    virtual ~MessageComposeDelegate() = default;
    virtual void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController* controller,
                                                                 int result) = 0;
};

class MessageComposeViewController : public ViewController {
public:
    // Whether the device can send text messages (the setting "sms_can_send").
    static bool can_send_text();

    std::string body;
    std::vector<std::string> recipients;
    MessageComposeDelegate* message_compose_delegate = nullptr;  // not owned

    // The user's answer: the delegate hears the result (the composer stays until it is dismissed).
    void finish(int result);
};

}  // namespace host
