/*
 * Turns a script's text into events ordered by frame, maps key names to logical key codes, and
 * carries out the events that act on the game or its screens. RunScript_Parse splits each line
 * into words, checks them against the action's rules, and expands "key" and "touch" into two
 * events, one frame apart. RunScript_HandGameEvent handles only alert, web, new game, store,
 * continue, tap and item events, and returns false for every other kind. Taps first find the
 * top-most shown controller through RunScript_TopScreen. They then look at its bar-button items
 * before the buttons of its view tree.
 */
#include "shell/run_script.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/i_file.h"
#include "engine/i_game.h"
#include "engine/m_state.h"
#include "frontend/menustate_util.h"
#include "frontend/s_save.h"
#include "frontend/state_init.h"
#include "frontend/statemainmenu_selectclass.h"
#include "host/host_alert.h"
#include "host/host_store.h"
#include "host/host_view_controller.h"
#include "host/host_log.h"

namespace {

// A script key name and the logical code it gives; names are compared exactly, so "Up" is not
// "up".
struct NamedKey {
    const char* name;
    int32_t code;
};

// The codes the window's keyboard gives for the same keys.
const NamedKey kKeys[] = {
    {"up", -1},   {"down", -2},  {"left", -3}, {"right", -4}, {"select", -5}, {"back", -16},
    {"star", 42}, {"hash", 35},
};

// A whole decimal number within [low, high].
bool Number(const std::string& s, long low, long high, long* out) {
    // An empty word fails here. Twelve characters bound the digits, and a value too large for long
    // is still caught through errno below.
    if (s.empty() || s.size() > 12) return false;
    const bool negative = s[0] == '-';
    if (negative && s.size() == 1) return false;
    // Only an optional leading '-' followed by digits gets through, so "+5", "0x10" and "1e3" fail
    // even though strtol would read part of them; "007" reads as 7.
    for (size_t i = negative ? 1 : 0; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    // strtol sets errno only when it fails, so a stale ERANGE from earlier would otherwise reject
    // a good number.
    errno = 0;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (errno != 0 || v < low || v > high) return false;
    *out = v;
    return true;
}

// A word of the script as it may stand in a message.
std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    quoted.append(host::log_printable(word)).append("'");
    return quoted;
}

bool Fail(std::string* error, int line, const std::string& why) {
    if (error != nullptr) *error = "line " + std::to_string(line) + ": " + why;
    return false;
}

}  // namespace

// Tries the named keys first, then a single digit, then "code:N". On false, *code is left as it
// was.
bool RunScript_KeyCode(const std::string& name, int32_t* code) {
    for (const NamedKey& k : kKeys) {
        if (name == k.name) {
            *code = k.code;
            return true;
        }
    }
    // A digit gives its ASCII code: "7" gives 55.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        *code = 48 + (name[0] - '0');
        return true;
    }
    long v = 0;
    // rfind with position 0 tests for the prefix only. "code:-16" gives -16, the same as "back",
    // and "code:" alone leaves an empty number, which fails.
    if (name.rfind("code:", 0) == 0 && Number(name.substr(5), -1000000, 1000000, &v)) {
        *code = static_cast<int32_t>(v);
        return true;
    }
    return false;
}

// The first bad line rejects the whole script and leaves *events untouched. A null events returns
// false without writing *error.
bool RunScript_Parse(const std::string& text, std::vector<RunScriptEvent>* events, std::string* error) {
    if (events == nullptr) return false;
    std::vector<RunScriptEvent> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment-only lines are counted as well, so a message names the line as the
        // file shows it.
        ++number;
        // A UTF-8 byte order mark, which some editors put at the start of a text file, is no
        // part of the first line.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        // The length is checked before the comment is cut off, so an over-long comment also fails
        // the script.
        if (line.size() > RUNSCRIPT_MAX_LINE) return Fail(error, number, "longer than 256 characters");
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        long frame = 0;
        // Frames stop at 0x7FFFFFFF, so at + 1 below cannot wrap the uint32_t.
        if (!Number(w[0], 0, 0x7FFFFFFF, &frame)) return Fail(error, number, Quoted(w[0]) + " is no frame number");
        if (w.size() < 2) return Fail(error, number, "no action");
        const std::string& action = w[1];
        const uint32_t at = static_cast<uint32_t>(frame);
        // "key" gives a press at N and a release at N + 1, "press" gives only the press, and
        // "release" gives only the release.
        if (action == "key" || action == "press" || action == "release") {
            int32_t code = 0;
            if (w.size() != 3) return Fail(error, number, action + " takes one key");
            if (!RunScript_KeyCode(w[2], &code)) return Fail(error, number, "unknown key " + Quoted(w[2]));
            if (action != "release") out.push_back(RunScriptEvent{at, RUNSCRIPT_KEY_PRESS, code, 0});
            if (action == "key") out.push_back(RunScriptEvent{at + 1, RUNSCRIPT_KEY_RELEASE, code, 0});
            if (action == "release") out.push_back(RunScriptEvent{at, RUNSCRIPT_KEY_RELEASE, code, 0});
        } else if (action == "touch" || action == "down" || action == "move" || action == "up") {
            long x = 0, y = 0;
            if (w.size() != 4) return Fail(error, number, action + " takes a point: x y");
            if (!Number(w[2], 0, RUNSCRIPT_MAX_POINT - 1, &x) || !Number(w[3], 0, RUNSCRIPT_MAX_POINT - 1, &y))
                return Fail(error, number, "a point is two numbers from 0 to 4095");
            const int32_t px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
            // "touch" gives down at N and up at N + 1, both at the same point.
            if (action == "touch" || action == "down") out.push_back(RunScriptEvent{at, RUNSCRIPT_TOUCH_DOWN, px, py});
            if (action == "move") out.push_back(RunScriptEvent{at, RUNSCRIPT_TOUCH_MOVE, px, py});
            if (action == "up") out.push_back(RunScriptEvent{at, RUNSCRIPT_TOUCH_UP, px, py});
            if (action == "touch") out.push_back(RunScriptEvent{at + 1, RUNSCRIPT_TOUCH_UP, px, py});
        } else if (action == "resign" || action == "background" || action == "active" || action == "terminate") {
            if (w.size() != 2) return Fail(error, number, action + " takes no value");
            const int32_t event = action == "resign"       ? RUNSCRIPT_RESIGN
                                  : action == "background" ? RUNSCRIPT_BACKGROUND
                                  : action == "active"     ? RUNSCRIPT_ACTIVE
                                                           : RUNSCRIPT_TERMINATE;
            out.push_back(RunScriptEvent{at, event, 0, 0});
        } else if (action == "rotate") {
            long orientation = 0;
            if (w.size() != 3 || !Number(w[2], 1, 6, &orientation))
                return Fail(error, number, "rotate takes an orientation from 1 to 6");
            out.push_back(RunScriptEvent{at, RUNSCRIPT_ROTATE, static_cast<int32_t>(orientation), 0});
        } else if (action == "openurl") {
            if (w.size() != 3) return Fail(error, number, "openurl takes one URL");
            out.push_back(RunScriptEvent{at, RUNSCRIPT_OPEN_URL, 0, 0, w[2]});
        } else if (action == "web") {
            if (w.size() != 3) return Fail(error, number, "web takes one URL");
            out.push_back(RunScriptEvent{at, RUNSCRIPT_WEB, 0, 0, w[2]});
        } else if (action == "alert" || action == "newgame" || action == "continue") {
            // Upper bounds: alert button 15, hero class 5, save slot 2.
            const long high = action == "alert" ? 15 : action == "newgame" ? 5 : 2;
            long value = 0;
            if (w.size() != 3 || !Number(w[2], 0, high, &value))
                return Fail(error, number, action + " takes a number from 0 to " + std::to_string(high));
            const int32_t event = action == "alert"     ? RUNSCRIPT_ALERT
                                  : action == "newgame" ? RUNSCRIPT_NEW_GAME
                                                        : RUNSCRIPT_CONTINUE;
            out.push_back(RunScriptEvent{at, event, static_cast<int32_t>(value), 0});
        } else if (action == "store") {
            long code = 0;
            // ok sets a to 0, cancel sets a to 2, and "fail E" sets a to 1 with E in b; anything
            // else fails the line.
            if (w.size() == 3 && w[2] == "ok") out.push_back(RunScriptEvent{at, RUNSCRIPT_STORE, 0, 0});
            else if (w.size() == 3 && w[2] == "cancel") out.push_back(RunScriptEvent{at, RUNSCRIPT_STORE, 2, 0});
            else if (w.size() == 4 && w[2] == "fail" && Number(w[3], 0, 9999, &code))
                out.push_back(RunScriptEvent{at, RUNSCRIPT_STORE, 1, static_cast<int32_t>(code)});
            else return Fail(error, number, "store takes ok, cancel or fail with a code from 0 to 9999");
        } else if (action == "tap") {
            if (w.size() != 3) return Fail(error, number, "tap takes one control name");
            out.push_back(RunScriptEvent{at, RUNSCRIPT_TAP, 0, 0, w[2]});
        } else if (action == "item") {
            long item = 0;
            if (w.size() != 3 || !Number(w[2], 0, 99999, &item))
                return Fail(error, number, "item takes an item number from 0 to 99999");
            out.push_back(RunScriptEvent{at, RUNSCRIPT_ITEM, static_cast<int32_t>(item), 0});
        } else {
            return Fail(error, number, "unknown action " + Quoted(action));
        }
        // Checked after each line. A line adds at most two events, so a script stops at most two
        // past the limit.
        if (out.size() > RUNSCRIPT_MAX_EVENTS) return Fail(error, number, "more than 100000 events");
    }
    // stable_sort keeps events of the same frame in written order. "3 key up" then "3 key down"
    // gives press up and press down at 3, then release up and release down at 4.
    std::stable_sort(out.begin(), out.end(),
                     [](const RunScriptEvent& a, const RunScriptEvent& b) { return a.nFrame < b.nFrame; });
    *events = std::move(out);
    return true;
}

// Turns the event kind back into its script word for the log. Touch kinds and any unknown kind
// fall to the default, "touch".
void RunScript_PassOver(const RunScriptEvent& event) {
    const char* action = "touch";
    switch (event.nEvent) {
    case RUNSCRIPT_KEY_PRESS: action = "press"; break;
    case RUNSCRIPT_KEY_RELEASE: action = "release"; break;
    case RUNSCRIPT_RESIGN: action = "resign"; break;
    case RUNSCRIPT_BACKGROUND: action = "background"; break;
    case RUNSCRIPT_ACTIVE: action = "active"; break;
    case RUNSCRIPT_TERMINATE: action = "terminate"; break;
    case RUNSCRIPT_ROTATE: action = "rotate"; break;
    case RUNSCRIPT_OPEN_URL: action = "openurl"; break;
    case RUNSCRIPT_ALERT: action = "alert"; break;
    case RUNSCRIPT_NEW_GAME: action = "newgame"; break;
    case RUNSCRIPT_CONTINUE: action = "continue"; break;
    case RUNSCRIPT_WEB: action = "web"; break;
    case RUNSCRIPT_STORE: action = "store"; break;
    case RUNSCRIPT_TAP: action = "tap"; break;
    case RUNSCRIPT_ITEM: action = "item"; break;
    default: break;
    }
    std::string line = "run script: ";
    line.append(action).append(" at frame ").append(std::to_string(event.nFrame));
    line.append(" passed over: the loading has failed\n");
    host::log_write(line.data(), line.size());
}

// Both must hold: the main state is still init, and its own state is the error one.
bool RunScript_LoadingFailed() { return STATE_nState == STATE_INIT && INITSTATE_nState == INITSTATE_ERROR; }

// The first switch filters the kinds. Any other kind returns false at once, with no log, even
// after a failed load.
bool RunScript_HandGameEvent(const RunScriptEvent& event) {
    switch (event.nEvent) {
    case RUNSCRIPT_ALERT:
    case RUNSCRIPT_WEB:
    case RUNSCRIPT_NEW_GAME:
    case RUNSCRIPT_STORE:
    case RUNSCRIPT_CONTINUE:
    case RUNSCRIPT_TAP:
    case RUNSCRIPT_ITEM: break;
    default: return false;
    }
    // A new or continued game goes straight into its state, past the front end: from the loading
    // error screen it would play on the data that failed to load.
    if (RunScript_LoadingFailed()) {
        RunScript_PassOver(event);
        return true;
    }
    switch (event.nEvent) {
    case RUNSCRIPT_ALERT:
        // event.a is the button index, 0 for the first.
        host::alert_answer(event.a);
        return true;
    case RUNSCRIPT_WEB:
        // With no web view open, the event is used up and does nothing.
        if (host::WebView* page = host::open_web_view()) {
            // A link that begins with "/" lies on the host of the page shown, whose address (a
            // test server's port, say) a script cannot know.
            const std::string url =
                event.text.rfind('/', 0) == 0 && !page->url().empty() ? host::url_resolve(page->url(), event.text) : event.text;
            page->navigate(url, host::kWebNavigationLinkClicked);
        }
        return true;
    case RUNSCRIPT_NEW_GAME:
        // A scripted new game always uses slot 0, with the hero class from a.
        GAMEINFO_nActiveSlot = 0;
        CREATECHARACTER_nFocusClass = static_cast<uint8_t>(event.a);
        // The confirmation passes straight on into the new game, as after class selection.
        CREATECHARACTER_nLoadType = 0;
        STATE_Set(STATE_CONFIRMCHAR);
        return true;
    case RUNSCRIPT_STORE:
        // a of 0 means paid and 2 means cancelled. Any other value, which the parser sets to 1,
        // means failed, with b as the error code.
        host::store_set_outcome(event.a == 0   ? host::StoreOutcome::kPaid
                                : event.a == 2 ? host::StoreOutcome::kCancelled
                                               : host::StoreOutcome::kFailed,
                                event.b);
        return true;
    case RUNSCRIPT_CONTINUE: {
        // Only a slot that holds a save resumes.
        char name[96];
        SAVE_GetSaveFileName(event.a, name);
        // An empty slot does nothing, but the event still counts as handled.
        if (FILE_IsExist(name)) GAME_StartResumeGame(event.a);
        return true;
    }
    case RUNSCRIPT_TAP:
        // The tap's result is not used here; RunScript_TapControl logs its own failures.
        RunScript_TapControl(event.text);
        return true;
    case RUNSCRIPT_ITEM:
        RunScript_TapItem(event.a);
        return true;
    default:
        return false;
    }
}

// ---- Taps on the shown screens' controls ----

namespace {

// A line of the log about a tap that found nothing to do.
void SayTap(const std::string& what) {
    const std::string line = "run script: " + host::log_printable(what) + "\n";
    host::log_write(line.data(), line.size());
}

// Whether the controller's view shows: loaded, not hidden and inside a view tree.
bool Shows(host::ViewController* c) {
    // The view of a loaded controller is dereferenced without a null check.
    if (c == nullptr || !c->is_view_loaded()) return false;
    const host::View* v = c->view().get();
    return !v->hidden && v->superview() != nullptr;
}

// The shown button of the tree named so, the one drawn last (top-most) when there are several;
// hidden views are passed over with their subviews.
host::Button* FindButton(host::View* v, const std::string& name) {
    // A hidden view cuts off its whole subtree. Matches found later, deeper or in later siblings
    // replace earlier ones, following the order in which views are drawn.
    if (v == nullptr || v->hidden) return nullptr;
    host::Button* found = nullptr;
    if (auto* b = dynamic_cast<host::Button*>(v)) {
        const std::shared_ptr<const host::ViewImage> image = b->image_for_state(host::kControlStateNormal);
        // A button also matches by its normal-state picture's file stem: "ui/camera_shutter.png"
        // matches "camera_shutter".
        if (b->title_for_state(host::kControlStateNormal) == name ||
            (image && !image->path.empty() && std::filesystem::path(image->path).stem().string() == name))
            found = b;
    }
    for (const auto& sub : v->subviews())
        if (host::Button* inner = FindButton(sub.get(), name)) found = inner;
    return found;
}

// The first shown grid of the tree.
host::CollectionView* FindGrid(host::View* v) {
    // Depth-first, and the first grid found wins, unlike FindButton, which keeps the last match.
    if (v == nullptr || v->hidden) return nullptr;
    if (auto* grid = dynamic_cast<host::CollectionView*>(v)) return grid;
    for (const auto& sub : v->subviews())
        if (host::CollectionView* grid = FindGrid(sub.get())) return grid;
    return nullptr;
}

bool ItemNamed(const host::BarButtonItem& item, const std::string& name) {
    // A system item of kind 1 also answers to the name "Cancel".
    if (item.title == name || (item.system_item == 1 && name == "Cancel")) return true;
    auto* button = dynamic_cast<host::Button*>(item.custom_view.get());
    return button != nullptr && button->title_for_state(host::kControlStateNormal) == name;
}

}  // namespace

host::ViewController* RunScript_TopScreen() {
    host::ViewController* c = nullptr;
    // The last shown window that has a root controller wins.
    for (const auto& window : host::application_windows())
        if (!window->hidden && window->root_view_controller() != nullptr) c = window->root_view_controller();
    // Each step moves to a controller shown over the last; the guard bounds a malformed chain.
    for (int guard = 0; c != nullptr && guard < 1024; ++guard) {
        host::ViewController* next = c->presented();
        // It stops at the controller under a presented alert, so taps reach that screen while
        // alerts are answered through "alert".
        if (dynamic_cast<host::AlertViewController*>(next) != nullptr) return c;
        if (next == nullptr) {
            const auto& children = c->children();
            // Children are scanned from last to first, and the first one whose view shows is
            // taken.
            for (auto it = children.rbegin(); it != children.rend() && next == nullptr; ++it)
                if (Shows(it->get())) next = it->get();
        }
        if (next == nullptr)
            if (auto* nav = dynamic_cast<host::NavigationController*>(c)) next = nav->top_view_controller();
        // A controller that leads only to itself also ends the walk.
        if (next == nullptr || next == c) return c;
        c = next;
    }
    // Reached only when the guard runs out after 1024 steps; the controller reached so far is
    // returned.
    return c;
}

bool RunScript_TapControl(const std::string& name) {
    host::ViewController* screen = RunScript_TopScreen();
    if (screen == nullptr) {
        SayTap("tap " + name + ": no screen is shown");
        return false;
    }
    // Right bar items are searched before left ones, and all bar items before buttons in the view
    // tree.
    for (const auto* side : {&screen->navigation_item.right_bar_button_items, &screen->navigation_item.left_bar_button_items}) {
        for (const std::shared_ptr<host::BarButtonItem>& item : *side) {
            if (!item || !ItemNamed(*item, name)) continue;
            // The item may replace itself or close the screen: it is kept for the tap.
            const std::shared_ptr<host::BarButtonItem> keep = item;
            if (keep->tap()) return true;
            SayTap("tap " + name + ": the bar button is disabled");
            return false;
        }
    }
    host::Button* button = FindButton(screen->view().get(), name);
    if (button == nullptr) {
        SayTap("tap " + name + ": the top screen has no such control");
        return false;
    }
    if (!button->enabled) {
        SayTap("tap " + name + ": the button is disabled");
        return false;
    }
    // Holds the button while its actions run, since an action may remove it from the tree.
    const std::shared_ptr<host::View> keep = button->shared_from_this();
    button->send_actions(host::kControlEventTouchUpInside);
    return true;
}

bool RunScript_TapItem(int32_t item) {
    host::ViewController* screen = RunScript_TopScreen();
    host::CollectionView* grid = screen != nullptr ? FindGrid(screen->view().get()) : nullptr;
    if (grid == nullptr) {
        SayTap("item " + std::to_string(item) + ": the top screen has no grid");
        return false;
    }
    // When tap_item refuses, the log gives the grid's item count to compare with I.
    if (grid->tap_item(item)) return true;
    SayTap("item " + std::to_string(item) + ": the grid has " + std::to_string(grid->number_of_items()) + " items");
    return false;
}
