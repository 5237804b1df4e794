// A plain view controller of the module's interface kit: it loads, appears and answers a memory
// warning the way the base controller does. Nothing in the game makes one.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "host/host_view.h"
#include "host/host_view_controller.h"

class NoticeViewController : public host::ViewController {
public:
    static std::shared_ptr<NoticeViewController> initWithNibName(const std::string& nibName,
                                                                const std::optional<host::ResourceBundle>& bundle);
    void viewDidLoad() { view_did_load(); }
    // Nothing held to drop beyond what the base controller drops.
    void didReceiveMemoryWarning() {}

    const std::string& nibName() const { return nibName_; }

private:
    std::string nibName_;
};
