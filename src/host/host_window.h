// The application's window and what the application object does outside the game: the root view
// that overlays such as the busy indicator are added to, and the URLs it was asked to open in the
// system browser (recorded; nothing leaves the machine).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/host_webview.h"

namespace host {

// The first application window; its bounds are the device's screen in points, landscape.
View& app_window();
// Asks the system to open the URL in its browser: recorded in opened_urls.
void open_url(const std::string& url);
const std::vector<std::string>& opened_urls();
// Whether the system can open the URL: http and https, and the schemes of the setting
// "open_url_schemes" (compared without regard to case); never for text without a scheme.
bool can_open_url(const std::string& url);
// The scheme of a URL text in lower case: a letter, then letters, digits, "+", "-" or ".", before
// the first ":"; "" when the text begins with none.
std::string url_scheme(const std::string& url);
// A new empty window and no opened URLs (tests).
void app_window_reset();

}  // namespace host
