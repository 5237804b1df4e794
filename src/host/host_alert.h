// System alerts as a headless model: an alert records its title, message and buttons and waits
// for an answer, which a test or the run script gives by button index. Alerts stack: the newest
// open one is answered first.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

struct Alert {
    uint64_t id = 0;
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    int answer = -1;  // the button pressed; -1 while open
};

// Called with the pressed button's index; may be empty (an alert without a handler).
using AlertHandler = std::function<void(int button)>;

// Shows an alert on top of the others; returns its id (never 0).
uint64_t alert_show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                    AlertHandler handler = {});
// Answers the newest open alert with button index button: false when no alert is open or it has
// no such button (it stays open then). The handler runs after the alert is closed.
bool alert_answer(int button);
// Every alert shown since the last reset, oldest first, with its answer.
const std::vector<Alert>& alerts_shown();
// The newest open alert, or null.
const Alert* alert_open();
// Forgets every alert (tests).
void alerts_reset();

}  // namespace host
