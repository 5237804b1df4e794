// What the system shows over the game's GL view on a device, for frames written to files: the
// application's windows with the screens presented in them (the hub's pages, the photo screens,
// the account module's pages), the overlays of the application window (the busy indicator) and
// the newest open alert, which the GL picture alone leaves out.
#pragma once
#include <cstdint>
#include <vector>

namespace host {

// Lays the system's views over an RGBA picture of the screen (width x height pixels, row 0 on
// top, scale pixels a point): windows in the order they were made, then the application window's
// overlays, then the alert as a dimmed screen under a centred box with its title, message and
// buttons. A picture of another size than the screen's is left as it is.
void overlay_system_views(std::vector<uint8_t>& rgba, int width, int height, float scale);

}  // namespace host
