// The window's lifecycle events as the application's: focus loss resigns, minimising also enters
// the background, focus or a restore from minimised becomes active; each step is told once.
// Tested on the translation itself, with no display needed.
#include "host/host_display.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records each lifecycle call as a word followed by a space, so a row's expected string lists the
// calls in the order they came; touch, key and quit do nothing here, so only the three lifecycle
// calls can show up in the string.
class Recorder : public host::DisplayEvents {
public:
    void on_touch(int, int, int) override {}
    void on_key(int, int) override {}
    void on_quit() override {}
    void on_resign_active() override { heard += "resign "; }
    void on_enter_background() override { heard += "background "; }
    void on_become_active() override { heard += "active "; }
    std::string heard;
};

TEST(WindowLifecycle, WindowEventsBecomeTheApplicationsLifecycle) {
    using L = host::WindowLifecycle;
    // Each row feeds its events in order to a fresh WindowLifecycle and a fresh Recorder, so no
    // state carries over between rows; for example "focus lost and back" must leave exactly
    // "resign active " in the sink.
    const struct {
        const char* what;
        std::vector<L::Event> events;
        const char* heard;
    } rows[] = {
        {"focus lost and back", {L::kFocusLost, L::kFocusGained}, "resign active "},
        {"focus lost twice", {L::kFocusLost, L::kFocusLost}, "resign "},
        {"focus gained while active", {L::kFocusGained}, ""},
        {"minimised and restored", {L::kMinimized, L::kRestored}, "resign background active "},
        {"focus lost, minimised, restored, focus back", {L::kFocusLost, L::kMinimized, L::kRestored, L::kFocusGained},
         "resign background active "},
        {"minimised, focus back before the restore", {L::kMinimized, L::kFocusGained, L::kRestored}, "resign background active "},
        {"restored from maximised while unfocused", {L::kFocusLost, L::kRestored}, "resign "},
        {"minimised twice", {L::kMinimized, L::kMinimized}, "resign background "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        L lifecycle;
        Recorder sink;
        for (L::Event e : row.events) lifecycle.handle(e, sink);
        EXPECT_EQ(sink.heard, row.heard);
    }
    // The two state queries are checked directly: a minimise clears active and sets background,
    // and the following restore sets active and clears background again.
    L lifecycle;
    Recorder sink;
    lifecycle.handle(L::kMinimized, sink);
    EXPECT_FALSE(lifecycle.active());
    EXPECT_TRUE(lifecycle.background());
    lifecycle.handle(L::kRestored, sink);
    EXPECT_TRUE(lifecycle.active());
    EXPECT_FALSE(lifecycle.background());
}

TEST(WindowLifecycle, SdlWindowEventsMapOntoTheLifecycle) {
    EXPECT_EQ(host::display_window_lifecycle_event(SDL_WINDOWEVENT_FOCUS_LOST), host::WindowLifecycle::kFocusLost);
    EXPECT_EQ(host::display_window_lifecycle_event(SDL_WINDOWEVENT_FOCUS_GAINED), host::WindowLifecycle::kFocusGained);
    EXPECT_EQ(host::display_window_lifecycle_event(SDL_WINDOWEVENT_MINIMIZED), host::WindowLifecycle::kMinimized);
    EXPECT_EQ(host::display_window_lifecycle_event(SDL_WINDOWEVENT_RESTORED), host::WindowLifecycle::kRestored);
    // Every other window event maps to -1, meaning no lifecycle step; maximised is among them, so
    // only the restore that follows it reaches the lifecycle.
    for (int other : {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_RESIZED, SDL_WINDOWEVENT_ENTER,
                      SDL_WINDOWEVENT_LEAVE, SDL_WINDOWEVENT_MAXIMIZED})
        EXPECT_EQ(host::display_window_lifecycle_event(other), -1) << other;
}

}  // namespace
