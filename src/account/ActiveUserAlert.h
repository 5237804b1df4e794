// Least form of the system alert until the alert model lands: the alerts the account module
// shows, recorded in the order they appeared on the main thread.
#pragma once
#include <string>
#include <vector>

struct ActiveUserAlertRecord {
    std::string title;  // "" for none
    std::string message;
    std::vector<std::string> buttons;
};

// Shows the alert on the main thread: at once when called there, otherwise posted to the main
// run loop.
void ActiveUserShowAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons);
// The alerts shown so far.
std::vector<ActiveUserAlertRecord> ActiveUserShownAlerts();
// Forgets them (tests).
void ActiveUserAlertReset();
