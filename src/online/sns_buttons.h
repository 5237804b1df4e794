// The social-network buttons.
#pragma once
#include <cstdint>

// True while the buttons are shown.
int32_t NRV_SNSStartON();
// Presses the button under the point: 1, else 0.
int32_t NRV_SNSTouchEvent(int32_t x, int32_t y);
void NRV_SNSDestroy();
extern uint8_t NRV_SNSShown;  // the buttons are shown
// Sets up the three social buttons and their module.
void NRV_SNSCreate();

// The social "like" flag file: 1 when the player liked the game already, else 0.
int32_t NRV_SNSFacebookLike_Check();
// Shows the social buttons; hides them.
void NRV_SNSStart();
void NRV_SNSEnd();
// Places social button n at the point.
void NRV_SNSSetButton(int32_t n, int32_t x, int32_t y);

// Sets the social button state machine's state.
void SetSNSState(int32_t state);
// Runs one step of the social state machine; its waits go to the shell as events 1 and 2.
void Catched();
