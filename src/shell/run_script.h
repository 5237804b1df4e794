// The run script of velmar: keys and touches handed to the game at frame numbers, for scripted
// and repeatable runs.
//
// One event a line: the frame number, the action and its values, separated by blanks; '#' starts
// a comment, blank lines are skipped. An event at frame N is handed in once N frames have run.
//   N key NAME      press the key, release it one frame later
//   N press NAME    press the key          N release NAME   release it
//   N touch X Y     touch the point, lift one frame later
//   N down X Y      touch down             N move X Y       move    N up X Y   lift
//   N resign        the application resigns active (the window loses focus)
//   N background    the application enters the background (the window is minimised)
//   N active        the application becomes active again
//   N terminate     the application terminates: the run ends
//   N rotate O      the device turns to orientation O (1 to 6)
//   N openurl URL   the application is asked to open the URL
//   N alert B       the open alert is answered with button B (0 the first)
//   N newgame C     a new game of hero class C (0 to 5) starts in slot 0 at once, past the front end
//   N continue S    the game saved in slot S (0 to 2) resumes at once, past the front end
//   N web URL       the open web view goes to the URL, as a link of its page would; a URL that
//                   begins with "/" is a path on the host of the page shown
//   N store ok      the store's next payment is paid (the one waiting, or the next one made)
//   N store fail E  the store's next payment fails with error code E (0 to 9999)
//   N store cancel  the store's next payment is cancelled by the player
//   N tap NAME      the top-most shown screen's control named NAME is tapped: a bar-button item
//                   of its navigation bar (by its title, its button's title, or "Cancel"), else a
//                   shown button (by its title or its picture's file name without the extension,
//                   such as "camera_shutter")
//   N item I        the top-most shown screen's grid gets a tap on its item I (0 the first)
// Once the loading has failed, only terminate is taken; every other event is passed over.
// While the application is suspended no frame runs; the script's frames then go on counting
// one for every 66 ms of the clock, so that "active" can follow "resign".
// Keys: left, right, up, down, select, back, star, hash, 0 to 9, or a logical key code as
// "code:N". Points are in screen points (480 x 320 on a phone held sideways).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {
class ViewController;
}

enum {
    RUNSCRIPT_KEY_PRESS = 2,
    RUNSCRIPT_KEY_RELEASE = 3,
    RUNSCRIPT_TOUCH_DOWN = 23,
    RUNSCRIPT_TOUCH_UP = 24,
    RUNSCRIPT_TOUCH_MOVE = 25,
    RUNSCRIPT_RESIGN = 100,
    RUNSCRIPT_BACKGROUND = 101,
    RUNSCRIPT_ACTIVE = 102,
    RUNSCRIPT_TERMINATE = 103,
    RUNSCRIPT_ROTATE = 104,   // a: the orientation
    RUNSCRIPT_OPEN_URL = 105, // text: the URL
    RUNSCRIPT_ALERT = 106,    // a: the button
    RUNSCRIPT_NEW_GAME = 107, // a: the hero class
    RUNSCRIPT_CONTINUE = 108, // a: the slot
    RUNSCRIPT_WEB = 109,      // text: the URL
    RUNSCRIPT_STORE = 116,    // a: 0 paid, 1 failed, 2 cancelled; b: the error code of a failure
    RUNSCRIPT_TAP = 140,      // text: the control's name
    RUNSCRIPT_ITEM = 141,     // a: the grid item
    RUNSCRIPT_MAX_LINE = 256,       // characters of one line
    RUNSCRIPT_MAX_EVENTS = 100000,  // events of one script
    RUNSCRIPT_MAX_POINT = 4096,     // coordinates lie in 0 .. this - 1
};

struct RunScriptEvent {
    uint32_t nFrame;
    int32_t nEvent;  // RUNSCRIPT_KEY_* (value a: the key code) or RUNSCRIPT_TOUCH_* (a, b: the point)
    int32_t a, b;
    std::string text;  // RUNSCRIPT_OPEN_URL, RUNSCRIPT_WEB: the URL
};

// Reads a script into events in the order they are handed in (by frame, then as written);
// false and the reason ("line N: ...") in *error for a line it cannot read.
bool RunScript_Parse(const std::string& text, std::vector<RunScriptEvent>* events, std::string* error);
// The logical key code of a key name; false for an unknown name.
bool RunScript_KeyCode(const std::string& name, int32_t* code);
// Hands an alert answer, a new game, a continued game, a web navigation (to the top-most shown
// web view, when there is one), a store outcome or a tap on a screen's control or grid item to the
// game; false for any other event. Once the loading has failed, each is only logged: nothing
// leaves the loading error screen.
bool RunScript_HandGameEvent(const RunScriptEvent& event);
// Whether the loading has failed: the init state shows its error screen.
bool RunScript_LoadingFailed();
// Logs that the event is passed over because the loading has failed.
void RunScript_PassOver(const RunScriptEvent& event);
// The top-most shown screen of the application's windows: the last window's root controller,
// followed up through what it presents, its last child whose view shows and a navigation stack's
// top; null without windows.
host::ViewController* RunScript_TopScreen();
// What a tap or item line found and did: false when the screen has no such control or item, or
// it is disabled (logged).
bool RunScript_TapControl(const std::string& name);
bool RunScript_TapItem(int32_t item);
