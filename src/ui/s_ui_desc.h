// The description builder: item, skill and recipe descriptions.
#pragma once
#include "ui/s_ui_textctrl2.h"

// The rich-text control that counts the lines of a description.
extern TEXTCTRL2 DESC_TextCtrl;
