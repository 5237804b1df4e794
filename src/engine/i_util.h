// Engine utilities: target scoring and directions, rectangles, the tables' value operations,
// bit fields, decimal text, dice, text shortening and ownership, whole-file reads, sprite lists
// from the bundle and the device number.
#pragma once
#include <cstddef>
#include <cstdint>

struct SPRITE;

// Directions of characters (screen y grows downwards).
enum { UTIL_DIR_DOWN = 0, UTIL_DIR_LEFT = 1, UTIL_DIR_UP = 2, UTIL_DIR_RIGHT = 3 };

// A rectangle; right and bottom lie outside it.
struct RECT {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

// A rectangle of whole tiles: corner and size.
struct UTILRECT {
    uint32_t x;
    uint32_t y;
    uint32_t w;
    uint32_t h;
};

// Size of the device-number text, and of the device text kept for the shop.
enum { UTIL_PHONE_NUMBER_SIZE = 16, UTIL_UDID_SIZE = 64 };

// The device number: 5 to 15 decimal digits, or "00000000000" when the device gives none.
extern char UTIL_pPhoneNumber[UTIL_PHONE_NUMBER_SIZE];
// The device text, read once on first use.
extern char UTIL_pUDID[UTIL_UDID_SIZE];
// 1 once UTIL_pUDID is filled.
extern uint8_t UTIL_bLoadeadUDID;

// Score of a target for a character at (x0, y0) facing dir with a reach of range; 0 out of reach.
int32_t UTIL_GetTargetScore(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t dir, int32_t range);
// Direction from one point to another; equal offsets count as vertical.
int32_t UTIL_GetDirection(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The point moved by distance in a direction; another direction leaves it.
void UTIL_GetCoordFromDirection(int32_t x, int32_t y, int32_t dir, int32_t distance, int32_t* outX, int32_t* outY);
// Animation row of a direction: 0 down, 1 left and right, 2 up and anything else.
int32_t UTIL_GetDirectionFrame(int32_t dir);
// 1 when two rectangles overlap.
int32_t UTIL_IsOverlappedRectangle(const RECT* a, const RECT* b);
// 1 when two rectangles overlap (twin of UTIL_IsOverlappedRectangle).
int32_t RECT_IsIntersect(const RECT* a, const RECT* b);
// Area shared by two rectangles; 0 for rectangles apart or only touching.
int32_t UTIL_GetIntersectionArea(const RECT* a, const RECT* b);
// Gap between two rectangles in eighths: horizontal and vertical gap each divided by 8, summed.
int32_t UTIL_GetRectDistance(const RECT* a, const RECT* b);
// Direction from rectangle a to rectangle b.
int32_t UTIL_GetRectDirection(const RECT* a, const RECT* b);

// Fills a tile rectangle.
void UTIL_SetRect(UTILRECT* rect, uint32_t x, uint32_t y, uint32_t w, uint32_t h);
// Grows a tile rectangle to the smallest one holding both.
void UTIL_AddRect(UTILRECT* rect, const UTILRECT* other);

// Value operation of the game tables: 1 set, 2 add, 3 subtract, 4 multiply, 5 divide, 6 per-mille
// share, 7 raise and 8 lower by per mille, 9 power; any other code leaves a.
int32_t UTIL_Calculate(int32_t operation, int32_t a, int32_t b);
// Bits low..high of a value, shifted down; 0 for a range outside 0..31 or with low above high.
uint32_t UTIL_GetBitValue(uint32_t value, int32_t high, int32_t low);
// The value with bits low..high replaced by the low bits of field; unchanged for a bad range.
uint32_t UTIL_SetBitValue(uint32_t value, int32_t high, int32_t low, uint32_t field);
// Index of value in the array, appending it when absent; -1 when the array is full.
int32_t UTIL_AddUniqueToArray(uint32_t* array, int32_t* count, int32_t capacity, uint32_t value);
// Decimal text of a value into buffer (size bytes); the length, or 0 with an empty text when it
// does not fit. A negative value gets a leading '-'.
int32_t UTIL_Itoa(int32_t value, char* buffer, int32_t size);
// Decimal text with a ',' between groups of three digits; the length, or 0 as UTIL_Itoa.
int32_t UTIL_ItoaAsCurrency(int32_t value, char* buffer, int32_t size);
// Sum of count random values in [low, high]; 0 for a count below 1.
int32_t UTIL_PlayDiceEx(int32_t low, int32_t high, int32_t count);
// Average of count random values in [low, high], truncated; 0 for a count below 1.
int32_t UTIL_PlayDice(int32_t low, int32_t high, int32_t count);
// Index of the character after the one at index; a stray byte counts as one and the walk never
// passes the terminating zero.
int32_t UTIL_GetNextTextIndex(const char* text, int32_t index);
// Appends the whole characters of text that fit behind the first *length bytes of buffer (size
// bytes, kept terminated) and advances *length; 1 when all of text went in, 0 when it was cut
// (or for a missing buffer). A null text appends nothing.
int32_t UTIL_AppendText(char* buffer, int32_t size, int32_t* length, const char* text);
// Writes a format text that comes from data into buffer (size bytes, kept terminated, cut on a
// character boundary): its integer conversions (d, i, u, x, X, o with flags "-+ 0#", a width and
// a precision of at most two digits each, and an ignored h or l) take values in order, "%%" is
// "%"; a conversion past the count of values or of any other kind is written as it stands, so the
// text never reads an argument that is not there. The length written.
int32_t UTIL_FormatInts(char* buffer, int32_t size, const char* format, const int32_t* values, int32_t count);
// One argument of a format text from data: an integer, or a text (a missing text prints empty).
struct UTIL_FORMATARG {
    uint8_t bText;      // 1: pText is the argument, 0: nValue
    int32_t nValue;
    const char* pText;
};
inline UTIL_FORMATARG UTIL_IntArg(int32_t value) { return UTIL_FORMATARG{0, value, nullptr}; }
inline UTIL_FORMATARG UTIL_TextArg(const char* text) { return UTIL_FORMATARG{1, 0, text}; }
// UTIL_FormatInts with integer and text arguments: a conversion is filled only when it matches the
// next argument (an integer conversion an integer, a plain "%s" a text); any other conversion, and
// any past the count, is written as it stands and takes no argument. The length written.
int32_t UTIL_FormatArgs(char* buffer, int32_t size, const char* format, const UTIL_FORMATARG* args, int32_t count);

// Width of a text's first len bytes (-1 for the whole text) in a font.
typedef int32_t (*UTIL_TEXTWIDTHFUNC)(const char* text, int32_t len, int32_t font);
// Copies text into out (outSize bytes), shortened with "..." to a pixel width as measured by
// measure; the output never leaves out. The length written.
int32_t UTIL_ShortenText(const char* text, char* out, int32_t outSize, int32_t width, int32_t font,
                         UTIL_TEXTWIDTHFUNC measure);
// UTIL_ShortenText with the widths of the extended graphics in a font.
int32_t UTIL_GetDisplayTextWithFont(const char* text, char* out, int32_t outSize, int32_t width, int32_t font);
// UTIL_GetDisplayTextWithFont in font 1.
int32_t UTIL_GetDisplayText(const char* text, char* out, int32_t outSize, int32_t width);
// Stores text in a slot: a pool copy with flag bit 0, else the pointer itself; 1, or 0 for a
// missing slot or an exhausted pool.
int32_t UTIL_CopyText(char** slot, const char* text, int32_t flags);
// Clears a slot, freeing its pool block first when flag bit 0 or bit 1 is set.
void UTIL_ReleaseText(char** slot, int32_t flags);

// Reads a Documents-area file whole into a new pool block; 1 with the size (0 for an empty file,
// whose buffer pointer is left alone), 0 on failure.
int32_t UTIL_ReadFile(const char* name, uint8_t** buffer, uint32_t* size);
// Builds count sprites from the entries first.. of a bundle sprite pack into *array; 1 or 0.
int32_t UTIL_LoadSpriteListFromResource(const char* name, SPRITE** array, int32_t first, int32_t count);
// Reads the device number into UTIL_pPhoneNumber and into buffer (16 bytes, may be
// UTIL_pPhoneNumber itself); 1 for a number of 5 to 15 digits, else 0 with "00000000000".
int32_t UTIL_LoadPhoneNumber(char* buffer);
// UTIL_pPhoneNumber.
char* UTIL_GetPhoneNumber();
// The device text, read from the device on the first call.
char* UTIL_GetUDID();
// Copies text into a form safe for the log: the same length, every character hidden.
void UTIL_Mask(const char* text, char* out, size_t outSize);
// Clears the device number and device text as at process start (tests).
void UTIL_Reset();
