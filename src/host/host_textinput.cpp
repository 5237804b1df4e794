/*
 * Keeps the focus and the status-bar state for the headless text controls in file-scope globals.
 * The first-responder pointer is set when a control takes focus and cleared when it resigns,
 * leaves its view or is destroyed, so it never points at a destroyed control. The status-bar
 * values are plain settings that start with the values given here.
 */
#include "host/host_textinput.h"

namespace host {
namespace {
TextInputControl* g_firstResponder = nullptr;
int g_statusBarOrientation = 1;
bool g_statusBarHidden = true;
int g_statusBarStyle = kStatusBarStyleDefault;
}  // namespace

TextInputControl::~TextInputControl() {
    if (g_firstResponder == this) g_firstResponder = nullptr;
}

void TextInputControl::set_frame(float x, float y, float w, float h) {
    width = w;
    height = h;
    center_x = x + w / 2;
    center_y = y + h / 2;
}

void TextInputControl::remove_from_superview() {
    resign_first_responder();
    superview_ = nullptr;
}

bool TextInputControl::become_first_responder() {
    // Taking focus simply overwrites the pointer, so the previous holder loses it without being
    // told.
    if (!enabled || superview_ == nullptr) return false;
    g_firstResponder = this;
    return true;
}

bool TextInputControl::resign_first_responder() {
    if (g_firstResponder == this) g_firstResponder = nullptr;
    return true;
}

bool TextInputControl::is_first_responder() const { return g_firstResponder == this; }

TextInputControl* first_responder() { return g_firstResponder; }

int status_bar_orientation() { return g_statusBarOrientation; }
void set_status_bar_orientation(int orientation) { g_statusBarOrientation = orientation; }
bool status_bar_hidden() { return g_statusBarHidden; }
void set_status_bar_hidden(bool hidden) { g_statusBarHidden = hidden; }
int status_bar_style() { return g_statusBarStyle; }
void set_status_bar_style(int style) { g_statusBarStyle = style; }

}  // namespace host
