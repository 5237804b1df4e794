// The description builder: the item, skill and recipe description panel.
#pragma once
#include <cstdint>

#include "ui/s_ui_textctrl2.h"

// The rich-text control that counts the lines of a description.
extern TEXTCTRL2 DESC_TextCtrl;
// Clears the description panel.
void DESC_Initialize();
