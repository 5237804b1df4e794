// Engine utilities.
#include "engine/i_util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/i_file.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "graphics/i_snasys.h"
#include "graphics/w_Graphic.h"
#include "platform/RZ_kernel.h"
#include "world/s_quest.h"

// UTIL_bLoadeadUDID marks UTIL_pUDID as read, so the platform is asked once until UTIL_Reset
// clears it.
char UTIL_pPhoneNumber[UTIL_PHONE_NUMBER_SIZE];
char UTIL_pUDID[UTIL_UDID_SIZE];
uint8_t UTIL_bLoadeadUDID = 0;

namespace {

// Only differences of 32-bit values reach this in 64 bits, so the negation cannot overflow.
int64_t UTIL_Abs64(int64_t v) { return v < 0 ? -v : v; }


// Signed 32-bit quotient truncated toward zero; the one quotient that does not fit wraps.
int32_t UTIL_Divide(uint32_t x, int32_t y) {
    const int32_t sx = static_cast<int32_t>(x);
    // INT32_MIN / -1 does not fit in 32 bits, so y == -1 is done by unsigned negation. That turns
    // INT32_MIN back into itself instead of overflowing.
    if (y == -1) return static_cast<int32_t>(0u - x);
    return sx / y;
}

// 1 when the text is 5 to 15 decimal digits.
int32_t UTIL_IsPhoneNumberText(const char* text) {
    // For example, "12345" gives 1, while "1234" and "12-345" give 0.
    size_t n = 0;
    for (; text[n] != 0; ++n) {
        if (text[n] < '0' || text[n] > '9') return 0;
    }
    return (n >= 5 && n <= 15) ? 1 : 0;
}

// Reads the device number into a 16-byte buffer and logs it hidden.
void UTIL_ReadPhoneProperty(char* buffer) {
    RZ_knlGetSystemProperty("PHONENUMBER", buffer, UTIL_PHONE_NUMBER_SIZE);
    // The last byte is forced to 0 whatever the platform wrote, so the buffer is always
    // terminated.
    buffer[UTIL_PHONE_NUMBER_SIZE - 1] = 0;
    char hidden[UTIL_PHONE_NUMBER_SIZE];
    // Only a star mask of the same length reaches the log, never the digits.
    UTIL_Mask(buffer, hidden, sizeof(hidden));
    RZ_knlPrintk("Phone N :: %s \n", hidden);
}

const char UTIL_NO_PHONE_NUMBER[] = "00000000000";

}  // namespace

// Writes one '*' per character of text, cut to outSize - 1, and always terminates. A null text
// gives an empty mask.
void UTIL_Mask(const char* text, char* out, size_t outSize) {
    if (out == nullptr || outSize == 0) return;
    size_t n = text == nullptr ? 0 : std::strlen(text);
    if (n >= outSize) n = outSize - 1;
    std::memset(out, '*', n);
    out[n] = 0;
}

// Characters and geometry.

int32_t UTIL_GetTargetScore(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t dir, int32_t range) {
    // The score starts at range minus distance and is 0 when the target lies beyond the range.
    const int32_t distance = MATH_GetDistance(x0, y0, x1, y1);
    if (distance > range) return 0;
    uint32_t score = static_cast<uint32_t>(range) - static_cast<uint32_t>(distance);
    const int64_t dx = static_cast<int64_t>(x1) - x0;
    const int64_t dy = static_cast<int64_t>(y1) - y0;
    bool facing = false;
    int64_t along = 0;
    int64_t across = 0;
    switch (dir) {
        case UTIL_DIR_DOWN: facing = dy > 0; along = dy; across = dx; break;
        case UTIL_DIR_LEFT: facing = dx < 0; along = dx; across = dy; break;
        case UTIL_DIR_UP: facing = dy < 0; along = dy; across = dx; break;
        case UTIL_DIR_RIGHT: facing = dx > 0; along = dx; across = dy; break;
        default: break;
    }
    // A target in front gets a bonus: 8 when it lies more along the facing axis than across it,
    // otherwise 4. For example, with range 100, distance 30, facing right, dx 30 and dy 5, the
    // score is 70 + 8 = 78.
    if (facing) score += UTIL_Abs64(along) > UTIL_Abs64(across) ? 8u : 4u;
    return static_cast<int32_t>(score);
}

int32_t UTIL_GetDirection(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int64_t dx = static_cast<int64_t>(x1) - x0;
    const int64_t dy = static_cast<int64_t>(y1) - y0;
    // Equal offsets go to the vertical axis, and identical points give UTIL_DIR_UP.
    if (UTIL_Abs64(dx) > UTIL_Abs64(dy)) return x1 > x0 ? UTIL_DIR_RIGHT : UTIL_DIR_LEFT;
    return y1 > y0 ? UTIL_DIR_DOWN : UTIL_DIR_UP;
}

void UTIL_GetCoordFromDirection(int32_t x, int32_t y, int32_t dir, int32_t distance, int32_t* outX, int32_t* outY) {
    // The move is done in unsigned arithmetic so that it wraps instead of overflowing. An unknown
    // direction returns the point unchanged.
    uint32_t ux = static_cast<uint32_t>(x);
    uint32_t uy = static_cast<uint32_t>(y);
    const uint32_t d = static_cast<uint32_t>(distance);
    switch (dir) {
        case UTIL_DIR_DOWN: uy += d; break;
        case UTIL_DIR_LEFT: ux -= d; break;
        case UTIL_DIR_UP: uy -= d; break;
        case UTIL_DIR_RIGHT: ux += d; break;
        default: break;
    }
    if (outX != nullptr) *outX = static_cast<int32_t>(ux);
    if (outY != nullptr) *outY = static_cast<int32_t>(uy);
}

int32_t UTIL_GetDirectionFrame(int32_t dir) {
    // Frame 0 is down, 1 is left or right, and 2 is up or any other value.
    if (dir == UTIL_DIR_DOWN) return 0;
    if (dir == UTIL_DIR_LEFT || dir == UTIL_DIR_RIGHT) return 1;
    return 2;
}

int32_t UTIL_IsOverlappedRectangle(const RECT* a, const RECT* b) {
    // The comparisons are strict, so rectangles that only share an edge do not overlap.
    return (a->left < b->right && a->right > b->left && a->top < b->bottom && a->bottom > b->top) ? 1 : 0;
}

int32_t RECT_IsIntersect(const RECT* a, const RECT* b) { return UTIL_IsOverlappedRectangle(a, b); }

int32_t UTIL_GetIntersectionArea(const RECT* a, const RECT* b) {
    // This test is inclusive, so touching rectangles pass it and get a width or height of 0,
    // giving an area of 0.
    if (a->right < b->left || b->right < a->left || a->bottom < b->top || b->bottom < a->top) return 0;
    const int32_t w = MATH_Min(a->right, b->right) - MATH_Max(a->left, b->left);
    const int32_t h = MATH_Min(a->bottom, b->bottom) - MATH_Max(a->top, b->top);
    return static_cast<int32_t>(static_cast<uint32_t>(w) * static_cast<uint32_t>(h));
}

int32_t UTIL_GetRectDistance(const RECT* a, const RECT* b) {
    // Touching rectangles are not intersecting, yet both their gaps are 0 and the result is still
    // 0.
    if (RECT_IsIntersect(a, b)) return 0;
    int32_t h = 0;
    if (a->right < b->left) {
        h = b->left - a->right;
    } else if (a->left > b->right) {
        h = a->left - b->right;
    }
    int32_t v = 0;
    if (a->bottom < b->top) {
        v = b->top - a->bottom;
    } else if (a->top > b->bottom) {
        v = a->top - b->bottom;
    }
    // Each gap is divided by 8, rounding down, before the two are added. Gaps of 20 and 9 give 2 +
    // 1 = 3.
    return (h >> 3) + (v >> 3);
}

int32_t UTIL_GetRectDirection(const RECT* a, const RECT* b) {
    // The centres are used only when the rectangles overlap or touch on both axes.
    const int32_t ax = a->left + ((a->right - a->left) >> 1);
    const int32_t ay = a->top + ((a->bottom - a->top) >> 1);
    const int32_t bx = b->left + ((b->right - b->left) >> 1);
    const int32_t by = b->top + ((b->bottom - b->top) >> 1);
    if (RECT_IsIntersect(a, b)) return UTIL_GetDirection(ax, ay, bx, by);

    int32_t hGap = 0;
    int32_t hDir = UTIL_DIR_LEFT;
    if (a->left > b->right) {
        hGap = a->left - b->right;
        hDir = UTIL_DIR_LEFT;
    } else if (a->right >= b->left) {
        hGap = 0;
    } else {
        hGap = b->left - a->right;
        hDir = UTIL_DIR_RIGHT;
    }
    int32_t vGap = 0;
    int32_t vDir = UTIL_DIR_UP;
    if (a->top > b->bottom) {
        vGap = a->top - b->bottom;
        vDir = UTIL_DIR_UP;
    } else if (a->bottom >= b->top) {
        vGap = 0;
    } else {
        vGap = b->top - a->bottom;
        vDir = UTIL_DIR_DOWN;
    }

    // Rectangles that touch or overlap on both axes fall back to the direction between their
    // centres.
    if (hGap == 0 && vGap == 0) return UTIL_GetDirection(ax, ay, bx, by);
    if (hGap == 0) return vDir;
    if (vGap == 0 || vGap >= hGap) return hDir;
    return vDir;
}

// Numbers and text.

int32_t UTIL_Calculate(int32_t operation, int32_t a, int32_t b) {
    const uint32_t ua = static_cast<uint32_t>(a);
    const uint32_t ub = static_cast<uint32_t>(b);
    switch (operation) {
        case 1: return b;
        case 2: return static_cast<int32_t>(ua + ub);
        case 3: return static_cast<int32_t>(ua - ub);
        case 4: return static_cast<int32_t>(ua * ub);
        case 5: return b == 0 ? 0 : UTIL_Divide(ua, b);
        // The per-mille operations work like this. Operation 6 with a = 200 and b = 150 gives 200
        // × 150 / 1000 = 30. Operation 7 gives 200 × 1150 / 1000 = 230. Operation 8 gives 200 ×
        // 850 / 1000 = 170. The products wrap in 32 bits before the division.
        case 6: return UTIL_Divide(ua * ub, 1000);
        case 7: return UTIL_Divide(ua * (1000u + ub), 1000);
        case 8: return UTIL_Divide(ua * (1000u - ub), 1000);
        // Any exponent of 0 or below gives 1.
        case 9: return b <= 0 ? 1 : static_cast<int32_t>(MATH_PowerWrapped(ua, ub));
        default: return a;
    }
}

namespace {

// Mask of the bits low..high, or 0 for a range outside 0..31 or with low above high.
uint32_t UTIL_BitMask(int32_t high, int32_t low) {
    if (low < 0 || high > 31 || low > high) return 0;
    const int32_t width = high - low + 1;
    // A width of 32 is handled apart because 1u << 32 is undefined. For example, high 7 and low 4
    // give a mask of 0xF0.
    const uint32_t ones = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
    return ones << low;
}

}  // namespace

uint32_t UTIL_GetBitValue(uint32_t value, int32_t high, int32_t low) {
    const uint32_t mask = UTIL_BitMask(high, low);
    if (mask == 0) return 0;
    return (value & mask) >> low;
}

uint32_t UTIL_SetBitValue(uint32_t value, int32_t high, int32_t low, uint32_t field) {
    const uint32_t mask = UTIL_BitMask(high, low);
    if (mask == 0) return value;
    // Field bits that fall outside the mask are dropped. For example, value 0x12 with bits 7..4
    // set to 0x1F gives 0xF2.
    return (value & ~mask) | ((field << low) & mask);
}

void UTIL_SetRect(UTILRECT* rect, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    if (rect != nullptr) *rect = UTILRECT{x, y, w, h};
}

void UTIL_AddRect(UTILRECT* rect, const UTILRECT* other) {
    if (rect == nullptr || other == nullptr) return;
    // The far edges are taken in 64 bits so that x + w cannot wrap before the union is formed.
    const uint64_t right = std::max<uint64_t>(uint64_t{rect->x} + rect->w, uint64_t{other->x} + other->w);
    const uint64_t bottom = std::max<uint64_t>(uint64_t{rect->y} + rect->h, uint64_t{other->y} + other->h);
    rect->x = std::min(rect->x, other->x);
    rect->y = std::min(rect->y, other->y);
    rect->w = static_cast<uint32_t>(right - rect->x);
    rect->h = static_cast<uint32_t>(bottom - rect->y);
}

int32_t UTIL_AddUniqueToArray(uint32_t* array, int32_t* count, int32_t capacity, uint32_t value) {
    const int32_t n = *count;
    for (int32_t i = 0; i < n; ++i) {
        // A value already present returns its index, and count does not change.
        if (array[i] == value) return i;
    }
    // A full array returns -1 and leaves the value out.
    if (n < 0 || n >= capacity) return -1;
    array[n] = value;
    *count = n + 1;
    return n;
}

namespace {

// Writes the decimal text of a value with an optional separator every three digits.
int32_t UTIL_FormatDecimal(int32_t value, char* buffer, int32_t size, char separator) {
    if (buffer == nullptr || size < 1) return 0;
    char digits[32];
    int32_t n = 0;
    // The magnitude is taken by unsigned negation, so INT32_MIN works.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    int32_t inGroup = 0;
    do {
        // Digits are gathered lowest first, with the separator placed before every fourth, seventh
        // and later digit. For example, -1234567 with ',' becomes "-1,234,567": 10 characters,
        // which needs a size of 11.
        if (separator != 0 && inGroup == 3) {
            digits[n++] = separator;
            inGroup = 0;
        }
        digits[n++] = static_cast<char>('0' + magnitude % 10u);
        ++inGroup;
        magnitude /= 10u;
    } while (magnitude > 0);
    if (value < 0) digits[n++] = '-';
    // A text that does not fit leaves the buffer empty instead of writing part of the number.
    if (n >= size) {
        buffer[0] = 0;
        return 0;
    }
    for (int32_t i = 0; i < n; ++i) buffer[i] = digits[n - 1 - i];
    buffer[n] = 0;
    return n;
}

}  // namespace

int32_t UTIL_Itoa(int32_t value, char* buffer, int32_t size) { return UTIL_FormatDecimal(value, buffer, size, 0); }

int32_t UTIL_ItoaAsCurrency(int32_t value, char* buffer, int32_t size) {
    return UTIL_FormatDecimal(value, buffer, size, ',');
}

int32_t UTIL_PlayDiceEx(int32_t low, int32_t high, int32_t count) {
    if (count < 1) return 0;
    if (low > high) {
        // Reversed bounds are swapped, so 6..1 rolls the same as 1..6.
        const int32_t t = low;
        low = high;
        high = t;
    }
    uint32_t sum = 0;
    // The sum is kept unsigned so that a large count wraps instead of overflowing.
    for (int32_t i = 0; i < count; ++i) sum += static_cast<uint32_t>(MATH_GetRandom(low, high));
    return static_cast<int32_t>(sum);
}

int32_t UTIL_PlayDice(int32_t low, int32_t high, int32_t count) {
    if (count < 1) return 0;
    // The average of the rolls, truncated toward zero.
    return UTIL_PlayDiceEx(low, high, count) / count;
}

int32_t UTIL_GetNextTextIndex(const char* text, int32_t index) {
    if (text[index] == 0) return index;
    int32_t n = GetCharByte(static_cast<unsigned char>(text[index]));
    if (n < 1) n = 1;
    int32_t next = index + 1;
    while (next < index + n && text[next] != 0) ++next;
    return next;
}

namespace {

// Appends the whole characters of the first len bytes of text behind buffer[*length]; 1 when all
// of them went in. A character cut short by len counts as stray bytes, each standing for itself.
int32_t AppendRange(char* buffer, int32_t size, int32_t* length, const char* text, size_t len) {
    // The current length is clamped into the buffer, so a stale or negative *length cannot write
    // outside it.
    int32_t n = std::clamp(*length, 0, size - 1);
    size_t taken = 0;
    bool whole = true;
    while (taken < len) {
        size_t step = static_cast<size_t>(GetCharByte(static_cast<unsigned char>(text[taken])));
        // A character that does not fit inside len, or whose bytes contain a terminator, is taken
        // one byte at a time.
        if (step < 1 || taken + step > len) step = 1;
        for (size_t k = 1; k < step; ++k) {
            if (text[taken + k] == '\0') {
                step = 1;
                break;
            }
        }
        // Copying stops before the first character that would not fit in size - 1 bytes, so no
        // character is split and a terminator always fits.
        if (static_cast<size_t>(n) + taken + step > static_cast<size_t>(size - 1)) {
            whole = false;
            break;
        }
        taken += step;
    }
    std::memcpy(buffer + n, text, taken);
    n += static_cast<int32_t>(taken);
    buffer[n] = '\0';
    *length = n;
    return whole ? 1 : 0;
}

// Reads one integer conversion at format (just past its '%') into conversion, rewritten as a safe
// printf conversion; the number of format bytes it covers, or 0 when it is not one.
int32_t ReadIntConversion(const char* format, char* conversion, char* kind) {
    // Flags beyond the first five are skipped. Width and precision allow 2 digits each, and h or l
    // modifiers are skipped without being copied. For example, "05ld" gives "%05d" and covers 4
    // bytes.
    int32_t i = 0, out = 0;
    conversion[out++] = '%';
    while (format[i] != '\0' && std::strchr("-+ 0#", format[i]) != nullptr) {
        if (out < 6) conversion[out++] = format[i];
        ++i;
    }
    auto digits = [&]() {
        int32_t n = 0;
        while (format[i] >= '0' && format[i] <= '9') {
            // A third digit rejects the whole conversion, so it is then printed as plain text.
            if (++n > 2) return false;
            conversion[out++] = format[i++];
        }
        return true;
    };
    if (!digits()) return 0;
    if (format[i] == '.') {
        conversion[out++] = format[i++];
        if (!digits()) return 0;
    }
    for (int32_t n = 0; n < 2 && (format[i] == 'h' || format[i] == 'l'); ++n) ++i;
    if (format[i] == '\0' || std::strchr("diuxXo", format[i]) == nullptr) return 0;
    *kind = format[i];
    conversion[out++] = format[i++];
    conversion[out] = '\0';
    return i;
}

}  // namespace

int32_t UTIL_AppendText(char* buffer, int32_t size, int32_t* length, const char* text) {
    if (buffer == nullptr || length == nullptr || size < 1) return 0;
    return AppendRange(buffer, size, length, text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0);
}

namespace {

// The shared walk of the format texts: the next argument is values[used] when values are given,
// else args[used].
int32_t FormatWithArgs(char* buffer, int32_t size, const char* format, const int32_t* values,
                       const UTIL_FORMATARG* args, int32_t count) {
    if (buffer == nullptr || size < 1) return 0;
    int32_t length = 0;
    buffer[0] = '\0';
    if (format == nullptr) return 0;
    // Without values or args, every conversion prints as plain text.
    if (values == nullptr && args == nullptr) count = 0;
    int32_t used = 0;
    const char* p = format;
    while (*p != '\0') {
        const char* percent = std::strchr(p, '%');
        const size_t run = percent != nullptr ? static_cast<size_t>(percent - p) : std::strlen(p);
        // Once the buffer is full, the length written so far is returned and the rest of the
        // format is dropped.
        if (!AppendRange(buffer, size, &length, p, run)) return length;
        if (percent == nullptr) break;
        p = percent + 1;
        if (*p == '%') {
            if (!AppendRange(buffer, size, &length, "%", 1)) return length;
            ++p;
            continue;
        }
        // An %s consumes a text argument, and a null text adds nothing but still uses the
        // argument. A text argument met at an integer conversion is not consumed, and the '%'
        // prints as itself.
        const bool nextIsText = used < count && values == nullptr && args[used].bText != 0;
        if (*p == 's' && used < count && nextIsText) {
            const char* text = args[used++].pText;
            if (text != nullptr && !AppendRange(buffer, size, &length, text, std::strlen(text))) return length;
            ++p;
            continue;
        }
        char conversion[16], kind = 0;
        const int32_t covered = ReadIntConversion(p, conversion, &kind);
        if (covered == 0 || used >= count || nextIsText) {
            // The '%' stands for itself; the conversion's own characters follow as plain text.
            if (!AppendRange(buffer, size, &length, "%", 1)) return length;
            continue;
        }
        char number[128];
        const int32_t value = values != nullptr ? values[used] : args[used].nValue;
        ++used;
        // Values for d and i print signed, and the other conversions print the same bits as
        // unsigned, so -1 with %u gives 4294967295.
        if (kind == 'd' || kind == 'i')
            std::snprintf(number, sizeof number, conversion, static_cast<int>(value));
        else
            std::snprintf(number, sizeof number, conversion, static_cast<unsigned>(value));
        if (!AppendRange(buffer, size, &length, number, std::strlen(number))) return length;
        p += covered;
    }
    return length;
}

}  // namespace

int32_t UTIL_FormatInts(char* buffer, int32_t size, const char* format, const int32_t* values, int32_t count) {
    return FormatWithArgs(buffer, size, format, values, nullptr, count);
}

int32_t UTIL_FormatArgs(char* buffer, int32_t size, const char* format, const UTIL_FORMATARG* args, int32_t count) {
    return FormatWithArgs(buffer, size, format, nullptr, args, count);
}

int32_t UTIL_ShortenText(const char* text, char* out, int32_t outSize, int32_t width, int32_t font,
                         UTIL_TEXTWIDTHFUNC measure) {
    if (out == nullptr || outSize < 1) return 0;
    if (text == nullptr) text = "";
    const size_t length = std::strlen(text);
    // A text that fits both the width and the buffer is copied whole. Otherwise it is cut and
    // "..." is added.
    if (measure(text, -1, font) <= width && length < static_cast<size_t>(outSize)) {
        std::memcpy(out, text, length + 1);
        return static_cast<int32_t>(length);
    }

    static const char kEllipsis[] = "...";
    const int32_t ellipsisLength = 3;
    // maxPrefix is the number of bytes left for the text after "..." and the terminator. With no
    // room for those, the output is empty.
    const int32_t maxPrefix = outSize - 1 - ellipsisLength;
    if (maxPrefix < 0) {
        out[0] = 0;
        return 0;
    }
    const int32_t room = width - measure(kEllipsis, -1, font);
    int32_t taken = 0;
    while (text[taken] != 0) {
        const int32_t next = UTIL_GetNextTextIndex(text, taken);
        if (next > maxPrefix) break;
        taken = next;
        // Whole characters are added until the measured prefix reaches the width left after "...".
        // The character that reaches it is kept.
        if (measure(text, taken, font) >= room) break;
    }
    std::memcpy(out, text, static_cast<size_t>(taken));
    std::memcpy(out + taken, kEllipsis, ellipsisLength + 1);
    return taken + ellipsisLength;
}

int32_t UTIL_GetDisplayTextWithFont(const char* text, char* out, int32_t outSize, int32_t width, int32_t font) {
    return UTIL_ShortenText(text, out, outSize, width, font, GRPX_GetTextWidthWithFont);
}

int32_t UTIL_GetDisplayText(const char* text, char* out, int32_t outSize, int32_t width) {
    return UTIL_GetDisplayTextWithFont(text, out, outSize, width, 1);
}

int32_t UTIL_CopyText(char** slot, const char* text, int32_t flags) {
    if (slot == nullptr) return 0;
    // Without flag bit 0, the slot simply points at the caller's text and nothing is allocated.
    if ((flags & 1) == 0 || text == nullptr) {
        *slot = const_cast<char*>(text);
        return 1;
    }
    const size_t size = std::strlen(text) + 1;
    if (size > UINT32_MAX) return 0;
    char* copy = static_cast<char*>(MEM_Malloc(static_cast<uint32_t>(size)));
    if (copy == nullptr) return 0;
    std::memcpy(copy, text, size);
    *slot = copy;
    return 1;
}

void UTIL_ReleaseText(char** slot, int32_t flags) {
    if (slot == nullptr) return;
    // Flag bits 0 or 1 free the slot's text with MEM_Free, so the flags must match those used for
    // UTIL_CopyText. The slot is cleared in every case.
    if ((flags & 3) != 0 && *slot != nullptr) MEM_Free(*slot);
    *slot = nullptr;
}

// Files and device.

int32_t UTIL_ReadFile(const char* name, uint8_t** buffer, uint32_t* size) {
    if (buffer == nullptr) return 0;
    const intptr_t handle = FILE_Open(name, 1, 1);
    // Handles from -999 to -1 are errors from FILE_Open.
    if (handle >= -999 && handle <= -1) return 0;
    const int32_t length = FILE_GetSizeFromHandle(handle);
    uint32_t read = 0;
    // An empty file still succeeds, with *size set to 0 and *buffer left as it was. Otherwise the
    // caller owns a MEM_Malloc block and frees it with MEM_Free.
    if (length > 0) {
        uint8_t* block = static_cast<uint8_t*>(MEM_Malloc(static_cast<uint32_t>(length)));
        if (block == nullptr) {
            FILE_Close(handle);
            return 0;
        }
        if (FILE_Read(handle, block, length) != length) {
            MEM_Free(block);
            FILE_Close(handle);
            return 0;
        }
        *buffer = block;
        read = static_cast<uint32_t>(length);
    }
    FILE_Close(handle);
    if (size != nullptr) *size = read;
    return 1;
}

int32_t UTIL_LoadSpriteListFromResource(const char* name, SPRITE** array, int32_t first, int32_t count) {
    uint32_t size = 0;
    const intptr_t block = reinterpret_cast<intptr_t>(RES_LoadToHeap(name, &size));
    // A block address from -999 to 0 is an error from RES_LoadToHeap.
    if (block >= -999 && block <= 0) return 0;
    void* heap = reinterpret_cast<void*>(block);
    const int32_t result =
        SNASYS_LoadSpriteListFromMemory(static_cast<const uint8_t*>(heap), array, first, count, size);
    // The resource block is released as soon as the sprite list has been read from it.
    RZ_knlFree(heap);
    return result;
}

int32_t UTIL_LoadPhoneNumber(char* buffer) {
    UTIL_ReadPhoneProperty(UTIL_pPhoneNumber);
    if (buffer != nullptr) UTIL_ReadPhoneProperty(buffer);

    // An invalid number is replaced by the fixed fallback text. The validity returned is that of
    // buffer when a separate buffer is given, otherwise that of UTIL_pPhoneNumber.
    int32_t valid = UTIL_IsPhoneNumberText(UTIL_pPhoneNumber);
    if (!valid) std::memcpy(UTIL_pPhoneNumber, UTIL_NO_PHONE_NUMBER, sizeof(UTIL_NO_PHONE_NUMBER));
    if (buffer != nullptr && buffer != UTIL_pPhoneNumber) {
        valid = UTIL_IsPhoneNumberText(buffer);
        if (!valid) std::memcpy(buffer, UTIL_NO_PHONE_NUMBER, sizeof(UTIL_NO_PHONE_NUMBER));
    }
    return valid;
}

char* UTIL_GetPhoneNumber() { return UTIL_pPhoneNumber; }

char* UTIL_GetUDID() {
    if (!UTIL_bLoadeadUDID) {
        std::memset(UTIL_pUDID, 0, sizeof(UTIL_pUDID));
        // The property is read only until UTIL_bLoadeadUDID is set, and the cached text is
        // returned after that.
        RZ_knlGetSystemProperty("PHONENUMBER", UTIL_pUDID, 60);
        UTIL_pUDID[UTIL_UDID_SIZE - 1] = 0;
        char hidden[UTIL_UDID_SIZE];
        UTIL_Mask(UTIL_pUDID, hidden, sizeof(hidden));
        RZ_knlPrintk("  UTIL_pUDID  %s    \n", hidden);
        UTIL_bLoadeadUDID = 1;
    }
    return UTIL_pUDID;
}

// Clears both cached texts and the loaded flag, so the next UTIL_GetUDID reads the property again.
void UTIL_Reset() {
    std::memset(UTIL_pPhoneNumber, 0, sizeof(UTIL_pPhoneNumber));
    std::memset(UTIL_pUDID, 0, sizeof(UTIL_pUDID));
    UTIL_bLoadeadUDID = 0;
}
