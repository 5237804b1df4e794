// The formula calculator: evaluates the game's postfix formula texts over caller values.
#include "engine/i_calculator.h"
#include "engine/i_math.h"

#include <climits>

// Shared by every evaluation: CAL_Calculate resets it on entry, so an evaluation started while
// another is running discards that one's operands.
uint32_t CAL_nStack[CAL_STACK_SIZE];
int32_t CAL_nStackIndex = 0;

void CAL_Initialize() { CAL_nStackIndex = 0; }

// A push onto a full stack is lost, so a later operator pops whatever operand lies below it.
void CAL_Push(uint32_t value) {
    if (CAL_nStackIndex < CAL_STACK_SIZE) CAL_nStack[CAL_nStackIndex++] = value;
}

uint32_t CAL_Pop() {
    // An empty stack yields 0, so a missing operand acts as 0: "5 -" pops 5 as the right operand
    // and 0 as the left, giving -5.
    if (CAL_nStackIndex <= 0) return 0;
    return CAL_nStack[--CAL_nStackIndex];
}

const char* CAL_GetType(const char* position, int32_t* kind, int32_t* value) {
    const char* p = position;
    while (*p == ' ') ++p;
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == 0) {
        *kind = CAL_TYPE_END;
        *value = 0;
        return p;
    }
    // Digits accumulate modulo 2^32, so "4294967296" reads as 0; the text has no negative
    // literals, only the '-' operator.
    if (c >= '0' && c <= '9') {
        uint32_t number = 0;
        while (*p >= '0' && *p <= '9') {
            number = number * 10u + static_cast<uint32_t>(*p - '0');
            ++p;
        }
        *kind = CAL_TYPE_NUMBER;
        *value = static_cast<int32_t>(number);
        return p;
    }
    // Only lower-case letters are variables, 'a' giving index 0 and 'z' 25; every other character,
    // capitals included, falls to the switch.
    if (c >= 'a' && c <= 'z') {
        *kind = CAL_TYPE_VARIABLE;
        *value = c - 'a';
        return p + 1;
    }
    switch (c) {
        // An operator's kind is its character code, which never equals the number, variable, end
        // or invalid kinds.
        case '%':
        case '*':
        case '+':
        case '-':
        case '/':
        case '^':
            *kind = c;
            break;
        default:
            *kind = CAL_TYPE_INVALID;
            break;
    }
    *value = c;
    return p + 1;
}


int32_t CAL_Calculate(const char* formula, const int32_t* values, int32_t count) {
    // Resetting first discards operands a previous call left behind, including after one of its
    // early returns.
    CAL_Initialize();
    if (formula == nullptr) return 0;
    // With no value array every variable is out of range, so any formula naming one yields 0.
    if (values == nullptr) count = 0;

    const char* p = formula;
    // Trailing spaces make CAL_GetType stop on the terminator with the end kind, and this
    // condition then ends the loop.
    while (*p != 0) {
        int32_t kind = 0;
        int32_t value = 0;
        p = CAL_GetType(p, &kind, &value);
        // Example: "a 3 + 2 *" with values {4} pushes 4 and 3, '+' leaves 7, 2 is pushed and '*'
        // leaves 14; each operator pops its right operand first.
        switch (kind) {
            case CAL_TYPE_END:
                break;
            case CAL_TYPE_NUMBER:
                CAL_Push(static_cast<uint32_t>(value));
                break;
            case CAL_TYPE_VARIABLE:
                // A negative count also rejects every variable.
                if (value >= count) return 0;
                CAL_Push(static_cast<uint32_t>(values[value]));
                break;
            case '+': {
                const uint32_t y = CAL_Pop();
                const uint32_t x = CAL_Pop();
                CAL_Push(x + y);
                break;
            }
            case '-': {
                const uint32_t y = CAL_Pop();
                const uint32_t x = CAL_Pop();
                CAL_Push(x - y);
                break;
            }
            case '*': {
                const uint32_t y = CAL_Pop();
                const uint32_t x = CAL_Pop();
                CAL_Push(x * y);
                break;
            }
            case '/': {
                // Division truncates toward zero: "0 7 - 2 /" computes -7 / 2 = -3.
                const int32_t y = static_cast<int32_t>(CAL_Pop());
                if (y == 0) return 0;
                const int32_t x = static_cast<int32_t>(CAL_Pop());
                // The one quotient that does not fit wraps back to the dividend.
                CAL_Push(y == -1 ? 0u - static_cast<uint32_t>(x) : static_cast<uint32_t>(x / y));
                break;
            }
            case '%': {
                const int32_t y = static_cast<int32_t>(CAL_Pop());
                if (y == 0) return 0;
                const int32_t x = static_cast<int32_t>(CAL_Pop());
                // A divisor of -1 leaves remainder 0; otherwise the sign follows the dividend, so
                // "0 7 - 2 %" gives -1.
                CAL_Push(y == -1 ? 0u : static_cast<uint32_t>(x % y));
                break;
            }
            case '^': {
                const int32_t y = static_cast<int32_t>(CAL_Pop());
                const uint32_t x = CAL_Pop();
                // The exponent is read signed, so 0 and any popped value of 2^31 or more give 1
                // without calling MATH_PowerWrapped.
                CAL_Push(y <= 0 ? 1u : MATH_PowerWrapped(x, static_cast<uint32_t>(y)));
                break;
            }
            default:
                return 0;
        }
    }
    // Only the top operand is the result: "3 4" gives 4, and an empty formula gives 0.
    return static_cast<int32_t>(CAL_Pop());
}
