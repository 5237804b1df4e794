// Keys: the logical key codes of the two key layouts with their key-cap pictures, the pending
// key flags the frame loop and the state handlers share, the conversion of codes injected by
// touch, and the grid helpers that move a focus cursor.
#pragma once
#include <cstdint>

// Logical key codes.
enum {
    KEY_CODE_UP = -1,
    KEY_CODE_DOWN = -2,
    KEY_CODE_LEFT = -3,
    KEY_CODE_RIGHT = -4,
    KEY_CODE_SELECT = -5,
    KEY_CODE_BACK = -16,
    KEY_CODE_NONE = -100,  // matches no role
};

enum { KEYSET_DATA_COUNT = 25, KEYSET_IMAGE_COUNT = 13 };

// The codes that stand for each role in the active layout: 0-3 move left, right, up, down;
// 4 select; 5-10 the shortcut slots; 11-13 party members 1-3; 14-16 no role in play; 17 the
// description panel; 18 back; 19 next shortcut page; 20 party follow; 21 previous page; 22 next
// page or extra action; 23 yes; 24 no. Handlers compare with these entries, never with literals.
extern int32_t KEYSET_nData[KEYSET_DATA_COUNT];
// Sprite ids (interface pack 9) of the key caps of the active layout.
extern uint16_t KEYSET_nImage[KEYSET_IMAGE_COUNT];
extern int32_t KEYSET_nType;     // the active layout: 0 navigation keys, 1 keypad
extern uint8_t KEY_bActive;      // keys are accepted only while set
extern uint8_t KEY_bPressed;     // a key press is pending
extern uint8_t KEY_bReleased;    // a key release is pending
extern int32_t KEY_nCode;        // code of the last pressed key
extern uint8_t PLAYKEY_bPressed; // a key the play field held over for its characters
extern int32_t PLAYKEY_nCode;

// Sets up the layout of the type and switches keys on.
void KEYSYSTEM_Create(int32_t type);
// Stores the layout and fills the codes and key caps; a type other than 0 and 1 writes only the
// entries both layouts share.
void KEYSET_Update(int32_t type);
// Switch keys on or off; both clear the pending flags.
void KEY_SetActive();
void KEY_ResetActive();
// Stores a code injected by touch code into KEY_nCode, converted for the current screen.
void KEY_SetCode(int32_t code);
// Makes the pending code match no role.
void KEY_BlockReleaseEvent();
// Moves a focus cell in a columns x rows grid by a move key, wrapping around: 1 and the new
// index, or 0 with the index kept for any other key or an empty grid. The edge flag is always
// written: 1 when the move left the grid over an edge.
int32_t KEY_MoveCursor(int32_t key, int32_t columns, int32_t rows, int32_t* index, uint8_t* edge);
// The cell at which focus enters a target grid from a cell of a source grid; side 0 top,
// 1 right, 2 bottom, 3 left. 0 when either grid is empty.
int32_t KEY_MoveArea(int32_t index, int32_t side, int32_t sourceColumns, int32_t sourceRows, int32_t targetColumns,
                     int32_t targetRows);
