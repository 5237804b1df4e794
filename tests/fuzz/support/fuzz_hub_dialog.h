// The hub dialog's fuzz surroundings: a window to present over and a dialog that shows a page of
// the hub's web host (no network: the page's answer is handed to the web view), with a social
// service that answers every request with a failure, and everything put back after an input.
#pragma once
#include <memory>

#include "host/host_view_controller.h"
#include "hub/QuorSocialDialog.h"

namespace fuzzsupport {

struct HubDialogBench {
    std::shared_ptr<host::Window> window;
    std::shared_ptr<QuorSocialDialog> dialog;
};

// The dialog, presented, showing "http://hub.hub.test/home".
HubDialogBench OpenHubDialog();
// Runs what the input left on the loop, closes the dialog and forgets the recorders.
void CloseHubDialog(HubDialogBench& bench);

}  // namespace fuzzsupport
