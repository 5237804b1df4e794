/*
 * Answers whether texts can be sent from a setting equal to "1", and passes the user's finish
 * result to the delegate while keeping the controller alive.
 */
#include "host/host_message_compose.h"

#include "host/host_settings.h"

namespace host {

bool MessageComposeViewController::can_send_text() { return setting(kSettingSmsCanSend) == "1"; }

void MessageComposeViewController::finish(int result) {
    std::shared_ptr<ViewController> keep = weak_from_this().lock();
    if (message_compose_delegate) message_compose_delegate->messageComposeViewControllerDidFinishWithResult(this, result);
}

}  // namespace host
