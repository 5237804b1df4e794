// Builders of linked lists and control trees for the tests: the game has no code that appends to
// a list or inserts a control, so tests link items in themselves.
#pragma once
#include <cstdint>

#include "engine/i_linkedlist.h"
#include "ui/s_ui_control2.h"

namespace testsupport {

// Links the item, holding data, at the end of the list.
void AppendItem(LINKEDLIST* list, LINKEDLISTITEM* item, void* data);
// A control from the engine pool with its key handler, linked at the end of the parent's child
// list (the root list without a parent); a group starts with an empty child list.
CONTROL2* AddControl(CONTROL2* parent, bool group, CONTROL2_KEYPROC handler, int32_t kind = CONTROL2_KIND_KEYS);

}  // namespace testsupport
