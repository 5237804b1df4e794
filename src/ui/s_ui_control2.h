// The control tree: controls in doubly linked lists, a root list of top-level controls and a
// child list in every group control. A key offered to the tree walks the root controls in order;
// each control offers it to its children first, then handles it itself.
#pragma once
#include <cstdint>

#include "engine/i_linkedlist.h"

struct CONTROL2;

// Results of a key handler: 0 not handled, 1 handled, 2 handled and the frame's other events wait.
typedef int32_t (*CONTROL2_KEYPROC)(CONTROL2* control, int32_t key, int32_t value1, int32_t value2);

enum { CONTROL2_KIND_KEYS = 32, CONTROL2_KIND_DELETED = -1 };

// A control of the tree; its record is a pool block.
struct CONTROL2 {
    int32_t nKind;               // CONTROL2_KIND_KEYS for a control that takes keys; -1 once deleted
    uint8_t bGroup;              // the control has a child list
    CONTROL2_KEYPROC fpKeyProc;  // its own key handler
    CONTROL2* pParent;           // null for a root control
    LINKEDLISTITEM sibling;      // its item in the parent's child list (or the root list)
    int32_t nChildCount;
    int32_t nCount2;
    LINKEDLIST childList;        // children of a group, freed through CONTROL2LINK_deleteChild
};

// The root list; CONTROL2_bInit once it exists.
extern LINKEDLIST CONTROL2_base;
extern uint8_t CONTROL2_bInit;
// Controls freed so far.
extern int32_t g_nFreeControlCount;

// The root list, created on first use.
LINKEDLIST* CONTROL2_getInstance();
// Makes the root list empty, freeing each item's control through CONTROL2LINK_deleteChild.
void CONTROL2_createInstance();
// Offers a key to the root controls: the first non-zero result, or 0.
int32_t CONTROL2_navigateKeyProc(int32_t key, int32_t value1, int32_t value2);
// Offers a key to one control: its children first (a result of 1 or 2 ends the walk), then its
// own handler. 0 for a null control or one that takes no keys.
int32_t CONTROL2_keyProc(CONTROL2* control, int32_t key, int32_t value1, int32_t value2);
// Deletes a control: a group's children first, then the control leaves its parent's list and is
// freed; the pointer is cleared. Null does nothing.
void CONTROL2_delete(CONTROL2** control);
// Frees one control (a group that still has children goes through CONTROL2_delete); 1, or 0 for
// a null control.
int32_t CONTROL2_deleteChild(CONTROL2** control);
// The child lists' free callback: deletes the item's control.
void CONTROL2LINK_deleteChild(void* control);
// Deletes every child of a group; nothing for other controls.
void CONTROL2_destroyChild(CONTROL2** control);

// Accessors; 0 or null for a null control.
LINKEDLISTITEM* CONTROLBASE2_getSibling(CONTROL2* control);
LINKEDLIST* CONTROL2_getChildList(CONTROL2* control);
int32_t CONTROL2_isGroup(const CONTROL2* control);
int32_t CONTROL2_getCount(const CONTROL2* control);
CONTROL2* CONTROL2_getParent(const CONTROL2* control);

// Forgets the root list and the count without freeing anything (tests).
void CONTROL2_Reset();
