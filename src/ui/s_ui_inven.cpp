#include "ui/s_ui_inven.h"

LISTBOX* INVENUI_pBagBox;
LISTBOX* INVENUI_pItemBox;
int8_t INVENUI_nActiveArea;
uint8_t INVENUI_bOn;
int32_t INVENUI_DivCursorX, INVENUI_DivCursorY;
INVENCURSOR INVENCURSOR_Cursor;
