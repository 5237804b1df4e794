// The formula calculator: evaluates the game's postfix formula texts over caller values.
//
// A formula is a text of tokens separated by optional spaces: decimal numbers, variables 'a', 'b', ...
// (the caller's values in order) and the operators + - * / % ^, each combining the two topmost
// operands. Evaluation is strictly left to right; arithmetic is signed 32-bit with wrap-around.
#pragma once
#include <cstdint>

enum {
    CAL_STACK_SIZE = 64,   // operand slots
    CAL_TYPE_NUMBER = 0,   // token kinds of CAL_GetType; an operator's kind is its character code
    CAL_TYPE_VARIABLE = 1,
    CAL_TYPE_END = -1,     // the end of the text was reached
    CAL_TYPE_INVALID = -2, // a character that is no token; its value is the character code
};

// The operand stack.
extern uint32_t CAL_nStack[CAL_STACK_SIZE];
// Number of operands on the stack, 0..64.
extern int32_t CAL_nStackIndex;

// Value of a formula over count values; 0 on a bad token, a missing variable or a division by 0.
int32_t CAL_Calculate(const char* formula, const int32_t* values, int32_t count);
// Empties the stack.
void CAL_Initialize();
// Pushes a value; dropped when the stack is full.
void CAL_Push(uint32_t value);
// Takes the top operand; 0 from an empty stack.
uint32_t CAL_Pop();
// Skips spaces and reads one token into kind and value; returns the position behind it.
const char* CAL_GetType(const char* position, int32_t* kind, int32_t* value);
