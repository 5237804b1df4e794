/*
 * Lays out marked-up game text into display units (runs of bytes that share one colour and one
 * line) and records where each line and page begins. It then draws them line by line, with an
 * optional typing effect that reveals one more character per draw. TEXTCTRL2_Set fills a control
 * and calls TEXTCTRL2_Process, which calls LineProcess once per line to wrap text into the unit
 * vector, tagging units through the global line counter. TEXTCTRL2_Draw walks units from the top
 * line's first unit, and TEXTCTRL2_MoveNextPage moves that top line and restarts typing. A pool of
 * controls is handed out through a bitmask of used slots, and colour letters map to packed pixels
 * through a fixed table.
 */
#include "ui/s_ui_textctrl2.h"

#include <cstring>

#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"

// Block of TEXTCTRLSYSTEM2_COUNT controls made by TEXTCTRLSYSTEM2_Create; null before Create and
// after Reset.
TEXTCTRL2* TEXTCTRLSYSTEM2_pPool = nullptr;
// Bit i is set while slot i is handed out; being 8 bits wide it can track at most eight slots.
uint8_t TEXTCTRLSYSTEM2_nUsedInfo = 0;
// Line number stamped on each unit as it is added; Process sets it before laying out each line.
uint32_t TEXTCTRL2_nProcessLine = 0;
// Width of a space in the font of the latest TEXTCTRL2_Set, clamped to 0; spaces inside a line add
// this much without being measured.
int32_t gTextSpaceWidth = 0;

namespace {

// Sizes passed to fvector_createex whenever Process rebuilds the unit vector.
const uint32_t kUnitCapacity = 16;
const uint32_t kUnitGrowStep = 4;

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// Width of bytes [start, start + length) of the text in the font; never negative.
int32_t Measure(const TEXTCTRL2* c, uint32_t start, uint32_t length) {
    if (length == 0) return 0;
    const int32_t w = GRPX_GetTextWidthWithFont(c->pText + start, static_cast<int32_t>(length),
                                                static_cast<int32_t>(c->nFont));
    return w > 0 ? w : 0;
}

// The position after the character at pos: a stray byte counts as one, and the walk never
// passes the end of the text.
uint32_t NextChar(const TEXTCTRL2* c, uint32_t pos) {
    const uint32_t next = static_cast<uint32_t>(UTIL_GetNextTextIndex(c->pText, static_cast<int32_t>(pos)));
    return next < c->nTextLength ? next : c->nTextLength;
}

// Reading past the end gives '\0', so the lookahead after a final "$" or "&" stays in bounds and
// ends the text there.
char At(const TEXTCTRL2* c, uint32_t pos) { return pos < c->nTextLength ? c->pText[pos] : '\0'; }

// Adds the unit [start, end) of the line being laid out; units of no bytes are not added.
void AddDisplayUnit(TEXTCTRL2* c, uint32_t start, uint32_t end, uint32_t color, uint16_t kind) {
    // Markup at a unit boundary gives empty ranges; for example "$R$S" adds nothing between the
    // two codes.
    if (end <= start) return;
    const int32_t w = Measure(c, start, end - start);
    TEXTCTRL2_UNIT u{};
    // Offsets fit in 16 bits because Process caps the text length at 0xFFFF.
    u.nOffset = static_cast<uint16_t>(start);
    u.nLength = static_cast<uint16_t>(end - start);
    u.nColor = color;
    // The width saturates at 0xFFFF rather than wrapping.
    u.nWidth = static_cast<uint16_t>(w > 0xFFFF ? 0xFFFF : w);
    u.nLine = static_cast<uint16_t>(TEXTCTRL2_nProcessLine);
    u.nEndType = kind;
    fvector_push_back(&c->units, &u);
}

// A colour code, with holding: the first code of a hold locks its colour for the whole hold.
void ApplyColorCode(TEXTCTRL2* c, char letter, uint32_t* color) {
    // "B" returns to the control's base colour; the colour table has no entry for it.
    const uint32_t wanted = letter == 'B' ? c->nDefaultColor : TEXTCTRL2_GetColorFromCode(letter);
    if (c->bColorHold) {
        // Example: "&C$R..$S..&C" shows both passages in the R colour, since only the first code
        // inside the hold is taken.
        if (c->nHeldColor == TEXTCTRL2_NO_COLOR) c->nHeldColor = wanted;
        *color = c->nHeldColor;
    } else {
        *color = wanted;
    }
}

// "&C" toggles a hold. Entering it saves the current colour and keeps that colour until a code
// arrives; leaving it restores the saved colour.
void ToggleColorHold(TEXTCTRL2* c, uint32_t* color) {
    if (!c->bColorHold) {
        c->nSavedColor = *color;
        c->nHeldColor = TEXTCTRL2_NO_COLOR;
        c->bColorHold = 1;
    } else {
        *color = c->nSavedColor;
        c->bColorHold = 0;
    }
}

// Lays out one line from *pos; returns how it ended (TEXTCTRL2_END_*).
uint16_t LineProcess(TEXTCTRL2* c, uint32_t* pos, uint32_t* color) {
    // Language 0 wraps at whole words, and other languages break between any two characters.
    const bool english = GetConfigLanguage() == 0;
    // used is the width placed on this line so far, and start is the first byte of the unit being
    // collected.
    int64_t used = 0;
    uint32_t p = *pos, start = p;
    for (;;) {
        const char ch = At(c, p);
        if (ch == '\0') {
            // The end of the text closes the last unit and leaves *pos at the end, so Process
            // stops.
            AddDisplayUnit(c, start, p, *color, TEXTCTRL2_END_TEXT);
            *pos = p;
            return TEXTCTRL2_END_TEXT;
        }
        const char next = At(c, p + 1);
        // "$$" is stepped over without closing the unit or adding width; "$" before anything else
        // is ordinary text.
        if (ch == '$' && (next == '$' || IsCapital(next))) {
            if (next == '$') {
                p += 2;
                continue;
            }
            // A colour code closes the unit in the old colour and starts a new unit after the
            // code, so one line can hold several units.
            AddDisplayUnit(c, start, p, *color, TEXTCTRL2_END_COLOR);
            p += 2;
            start = p;
            ApplyColorCode(c, next, color);
            continue;
        }
        if (ch == '&' && (next == '&' || IsCapital(next))) {
            if (next == '&') {
                p += 2;
                continue;
            }
            if (next == 'C') {
                AddDisplayUnit(c, start, p, *color, TEXTCTRL2_END_COLOR);
                p += 2;
                start = p;
                ToggleColorHold(c, color);
                continue;
            }
            // "&N" ends the line. "&P" ends the page only in page scroll mode 1 and otherwise acts
            // like "&N", and any other capital ends the line as END_OTHER. The next line starts
            // after the two bytes.
            uint16_t kind = TEXTCTRL2_END_OTHER;
            if (next == 'N') kind = TEXTCTRL2_END_LINE;
            if (next == 'P') kind = c->nScrollMode == 1 ? TEXTCTRL2_END_PAGE : TEXTCTRL2_END_LINE;
            AddDisplayUnit(c, start, p, *color, kind);
            *pos = p + 2;
            return kind;
        }
        uint32_t end;
        int32_t width;
        if (ch == ' ' && used == 0) {
            // A space that starts a line takes no room there, nor is it drawn: the line's
            // first unit begins after it, so the line stands flush with the others.
            if (start == p) start = p + 1;
            ++p;
            continue;
        }
        // Each step covers one space, one whole English word, or one character, together with its
        // width.
        if (ch == ' ') {
            end = p + 1;
            width = gTextSpaceWidth;
        } else if (english && static_cast<unsigned char>(ch) < 0x80) {
            // An English word is placed whole.
            end = p + 1;
            while (end < c->nTextLength) {
                const char w = c->pText[end];
                // A word stops at markup, so "$R" inside a word switches colour there; at a wrap
                // the whole word moves down.
                if (w == '\0' || w == ' ' || w == '$' || w == '&') break;
                ++end;
            }
            width = Measure(c, p, end - p);
        } else {
            end = NextChar(c, p);
            width = Measure(c, p, end - p);
        }
        // What does not fit begins the next line, unless the line is still empty: a word wider
        // than the box is placed there and clipped, so the layout always moves on.
        if (used > 0 && used + width > c->nWidth) {
            // Example: with nWidth 100, used 80 and a 30-wide word, 110 > 100, so the unit closes
            // before the word and the next line resumes at it.
            AddDisplayUnit(c, start, p, *color, TEXTCTRL2_END_LINE);
            *pos = p;
            return TEXTCTRL2_END_LINE;
        }
        used += width;
        p = end;
    }
}

void FreeTables(TEXTCTRL2* c) {
    // Pointers and counts are cleared together, so Draw, which checks pLine, sees no lines.
    if (c->pLine != nullptr) MEM_Free(c->pLine);
    if (c->pPage != nullptr) MEM_Free(c->pPage);
    c->pLine = nullptr;
    c->pPage = nullptr;
    c->nLineCount = 0;
    c->nPageCount = 0;
}

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < TEXTCTRLSYSTEM2_COUNT; }

}  // namespace

// ---- Pool ----

int32_t TEXTCTRLSYSTEM2_Create() {
    // One zeroed block holds all controls; on failure 0 is returned and the pool pointer is left
    // unchanged.
    void* block = MEM_Malloc(sizeof(TEXTCTRL2) * TEXTCTRLSYSTEM2_COUNT);
    if (block == nullptr) return 0;
    std::memset(block, 0, sizeof(TEXTCTRL2) * TEXTCTRLSYSTEM2_COUNT);
    TEXTCTRLSYSTEM2_pPool = static_cast<TEXTCTRL2*>(block);
    TEXTCTRLSYSTEM2_nUsedInfo = 0;
    return 1;
}

// Resets every control's tables and units and marks all slots free; without a pool, only the bits
// are cleared.
void TEXTCTRLSYSTEM2_Initialize() {
    if (TEXTCTRLSYSTEM2_pPool != nullptr)
        for (int32_t i = 0; i < TEXTCTRLSYSTEM2_COUNT; ++i) TEXTCTRL2_Initialize(&TEXTCTRLSYSTEM2_pPool[i]);
    TEXTCTRLSYSTEM2_nUsedInfo = 0;
}

// First fit: marks and returns the lowest free slot, or -1 when none is free or there is no pool.
int32_t TEXTCTRLSYSTEM2_Allocate() {
    if (TEXTCTRLSYSTEM2_pPool == nullptr) return -1;
    for (int32_t i = 0; i < TEXTCTRLSYSTEM2_COUNT; ++i) {
        if ((TEXTCTRLSYSTEM2_nUsedInfo & (1u << i)) == 0) {
            TEXTCTRLSYSTEM2_nUsedInfo = static_cast<uint8_t>(TEXTCTRLSYSTEM2_nUsedInfo | (1u << i));
            return i;
        }
    }
    return -1;
}

// Slots out of range are ignored; a valid slot is reset and its bit cleared even if it was not in
// use.
void TEXTCTRLSYSTEM2_Free(int32_t slot) {
    if (!ValidSlot(slot)) return;
    if (TEXTCTRLSYSTEM2_pPool != nullptr) TEXTCTRL2_Initialize(&TEXTCTRLSYSTEM2_pPool[slot]);
    TEXTCTRLSYSTEM2_nUsedInfo = static_cast<uint8_t>(TEXTCTRLSYSTEM2_nUsedInfo & ~(1u << slot));
}

// Null for a bad slot or before Create; the slot need not be allocated.
TEXTCTRL2* TEXTCTRLSYSTEM2_Get(int32_t slot) {
    if (!ValidSlot(slot) || TEXTCTRLSYSTEM2_pPool == nullptr) return nullptr;
    return &TEXTCTRLSYSTEM2_pPool[slot];
}

// Zeroes the shared globals, including the pool pointer, so Allocate gives -1 and Get null until
// Create runs again.
void TEXTCTRLSYSTEM2_Reset() {
    TEXTCTRLSYSTEM2_pPool = nullptr;
    TEXTCTRLSYSTEM2_nUsedInfo = 0;
    TEXTCTRL2_nProcessLine = 0;
    gTextSpaceWidth = 0;
}

// ---- Control ----

void TEXTCTRL2_Initialize(TEXTCTRL2* control) {
    // Set keeps only the caller's pointer, so it is just dropped here before the tables and units
    // are freed.
    if (control == nullptr) return;
    control->pText = nullptr;
    FreeTables(control);
    fvector_clear(&control->units);
}

void TEXTCTRL2_Set(TEXTCTRL2* control, const char* text, int32_t width, int32_t height, int32_t lineGap,
                   int32_t typingMode, int32_t scrollMode, uint32_t defaultColor, int32_t font) {
    if (control == nullptr) return;
    // Clearing everything puts page, top line and typing position back to 0 on each Set.
    std::memset(control, 0, sizeof *control);
    control->pText = text;
    control->nWidth = static_cast<uint16_t>(width);
    control->nHeight = static_cast<uint16_t>(height);
    control->nLineGap = static_cast<uint8_t>(lineGap);
    control->nTypingMode = static_cast<uint8_t>(typingMode);
    control->nScrollMode = static_cast<uint8_t>(scrollMode);
    control->nDefaultColor = defaultColor;
    control->nFont = static_cast<uint32_t>(font);
    // n lines need n*pitch + (n-1)*gap of height, so this is the largest n with n*(pitch+gap) <=
    // height+gap.
    control->nLinesPerPage =
        static_cast<uint16_t>((control->nHeight + control->nLineGap) / (control->nLineGap + TEXTCTRL2_LINE_PITCH));
    // With any nonzero typing mode the page counts as shown at once, so Draw never types.
    control->bPageShown = control->nTypingMode != 0 ? 1 : 0;
    control->nHeldColor = TEXTCTRL2_NO_COLOR;
    // This global is shared, so the last Set decides the space width for every later layout.
    gTextSpaceWidth = GRPX_GetTextWidthWithFont(" ", 1, font);
    if (gTextSpaceWidth < 0) gTextSpaceWidth = 0;
    TEXTCTRL2_Process(control);
}

void TEXTCTRL2_Process(TEXTCTRL2* control) {
    if (control == nullptr) return;
    FreeTables(control);
    fvector_clear(&control->units);
    // Each call rebuilds units and tables from scratch, so calling it again after a change of text
    // or width re-wraps the text.
    fvector_createex(&control->units, sizeof(TEXTCTRL2_UNIT), kUnitCapacity, kUnitGrowStep);
    const size_t length = control->pText != nullptr ? std::strlen(control->pText) : 0;
    // Capping at 0xFFFF keeps every offset within the 16-bit fields; later bytes are never laid
    // out.
    control->nTextLength = static_cast<uint16_t>(length > 0xFFFF ? 0xFFFF : length);
    control->bColorHold = 0;
    control->nHeldColor = TEXTCTRL2_NO_COLOR;
    // An empty text leaves no tables, and Draw then returns at once.
    if (control->nTextLength == 0) return;

    // Static scratch arrays, reused by every call; only their used part is copied out at the end.
    static TEXTCTRL2_LINE lines[TEXTCTRL2_MAX_LINES];
    static uint8_t pages[TEXTCTRL2_MAX_PAGES];
    uint32_t pos = 0, color = control->nDefaultColor;
    uint32_t lineCount = 0, pageCount = 0, pageStart = 0;
    // Each line records its start byte, the colour and hold state in force there, and its first
    // unit's index, so drawing or typing can begin at any line.
    auto record = [&]() {
        TEXTCTRL2_LINE& l = lines[lineCount++];
        l.nOffset = static_cast<uint16_t>(pos);
        l.nColor = color;
        l.bColorHold = control->bColorHold;
        l.nSavedColor = control->nSavedColor;
        l.nUnit = static_cast<uint16_t>(control->units.nCount);
    };
    record();
    pages[pageCount++] = 0;
    for (;;) {
        // Units added by this call are tagged with the index of the line just recorded.
        TEXTCTRL2_nProcessLine = lineCount - 1;
        const uint16_t kind = LineProcess(control, &pos, &color);
        // Layout stops at the end of the text or when the line table is full; any text left is
        // then not laid out.
        if (kind == TEXTCTRL2_END_TEXT || lineCount == TEXTCTRL2_MAX_LINES) break;
        const uint32_t line = lineCount;
        const bool newPage = kind == TEXTCTRL2_END_PAGE ||
                             (control->nLinesPerPage != 0 && (line - pageStart) % control->nLinesPerPage == 0);
        if (newPage) {
            // When the page table is full, layout stops before the new line is recorded.
            if (pageCount == TEXTCTRL2_MAX_PAGES) break;
            pages[pageCount++] = static_cast<uint8_t>(line);
            pageStart = line;
        }
        record();
    }

    control->pLine = static_cast<TEXTCTRL2_LINE*>(MEM_Malloc(sizeof(TEXTCTRL2_LINE) * lineCount));
    control->pPage = static_cast<uint8_t*>(MEM_Malloc(pageCount));
    // If either allocation fails, both are freed and the counts are zeroed, so the control draws
    // nothing.
    if (control->pLine == nullptr || control->pPage == nullptr) {
        FreeTables(control);
        return;
    }
    std::memcpy(control->pLine, lines, sizeof(TEXTCTRL2_LINE) * lineCount);
    std::memcpy(control->pPage, pages, pageCount);
    control->nLineCount = static_cast<uint16_t>(lineCount);
    control->nPageCount = static_cast<uint16_t>(pageCount);
}

const TEXTCTRL2_UNIT* TEXTCTRL2_GetUnit(const TEXTCTRL2* control, uint32_t i) {
    if (control == nullptr) return nullptr;
    return static_cast<const TEXTCTRL2_UNIT*>(fvector_getelement(&control->units, i));
}

void TEXTCTRL2_Draw(TEXTCTRL2* control, int32_t x, int32_t y) {
    if (control == nullptr || control->pText == nullptr || control->pLine == nullptr) return;
    // Callers set the top line directly: one at or past the count draws nothing.
    if (control->nTopLine >= control->nLineCount) return;
    GRPX_SetClip(x, y, control->nWidth, control->nHeight);
    // Typing happens only in typing mode 0, and only until a draw completes the page.
    const bool typing = control->nTypingMode == 0 && !control->bPageShown;
    const int32_t pitch = GRPX_GetFontHeight(static_cast<int32_t>(control->nFont)) + control->nLineGap;
    const int64_t bottom = static_cast<int64_t>(y) + control->nHeight;
    int64_t penX = x, penY = y;
    uint32_t line = control->nTopLine;
    bool stopped = false;
    // Units are in text order and each line's nUnit is its first unit, so the walk runs from the
    // top line until the box is full or a page ends.
    for (uint32_t i = control->pLine[control->nTopLine].nUnit; i < control->units.nCount; ++i) {
        const TEXTCTRL2_UNIT* u = TEXTCTRL2_GetUnit(control, i);
        if (u->nLine > line) {
            // Empty lines have no units: the pen moves one line whatever the gap in numbers.
            line = u->nLine;
            penX = x;
            penY += pitch;
            // A line that starts inside the box is drawn even if it runs lower; the clip cuts it.
            if (penY > bottom) break;
        }
        uint32_t shown = u->nLength;
        // The typing unit shows what was revealed before plus one more character. A unit that is
        // already complete moves the cursor on, and this same draw then types into the next unit.
        if (typing && i == control->nTypingUnit) {
            if (control->nTypingByte >= u->nLength) {
                ++control->nTypingUnit;
                control->nTypingByte = 0;
            } else {
                // One more character that is not a space.
                uint32_t p = u->nOffset + control->nTypingByte;
                const uint32_t end = static_cast<uint32_t>(u->nOffset) + u->nLength;
                while (p < end && control->pText[p] == ' ') ++p;
                if (p < end) p = NextChar(control, p);
                if (p > end) p = end;
                shown = p - u->nOffset;
                control->nTypingByte = shown;
                stopped = true;
            }
        }
        GRPX_SetFontColor(GRPX_GetColorFromGRP(static_cast<int32_t>(u->nColor)));
        GRPX_DrawSubStringWithFont2(control->pText + u->nOffset, static_cast<int32_t>(shown), static_cast<int32_t>(penX),
                                    static_cast<int32_t>(penY), 0, static_cast<int32_t>(control->nFont));
        // Nothing after the partly typed unit is drawn in this frame.
        if (stopped) break;
        penX += u->nWidth;
        // A unit ending at a page break stops the walk, so the next page's lines stay hidden.
        if (u->nEndType == TEXTCTRL2_END_PAGE) break;
    }
    GRPX_ReSetClip();
    // A draw that reveals nothing new marks the page shown, and later draws show it whole.
    if (!stopped) control->bPageShown = 1;
}

void TEXTCTRL2_MoveNextPage(TEXTCTRL2* control) {
    if (control == nullptr || control->pPage == nullptr) return;
    // On the last page nothing changes.
    if (control->nCurrentPage + 1 >= control->nPageCount) return;
    ++control->nCurrentPage;
    control->nTopLine = control->pPage[control->nCurrentPage];
    // In typing mode 0 the new page is typed afresh from its first unit.
    if (control->nTypingMode == 0) {
        control->bPageShown = 0;
        control->nTypingLine = control->nTopLine;
        control->nTypingUnit = control->pLine[control->nTopLine].nUnit;
        control->nTypingByte = 0;
    }
}

void TEXTCTRL2_DrawScrollBar(TEXTCTRL2* control, int32_t x, int32_t y, int32_t height) {
    if (control == nullptr) return;
    // Mode 0 places the top line among all lines with one page of lines visible. Mode 1 places the
    // current page among the pages, one visible at a time. Other modes draw nothing.
    if (control->nScrollMode == 0)
        UI_DrawScrollBar(x, y, height, control->nTopLine, control->nLineCount, control->nLinesPerPage, 0);
    else if (control->nScrollMode == 1)
        UI_DrawScrollBar(x, y, height, control->nCurrentPage, control->nPageCount, 1, 0);
}

// ---- Colours ----

void TEXTCTRL2_GetRGBFromCode(int32_t letter, uint32_t* r, uint32_t* g, uint32_t* b) {
    struct Code {
        char letter;
        uint8_t r, g, b;
    };
    static const Code kCodes[] = {{'A', 191, 0, 0},   {'C', 0, 255, 0},   {'G', 128, 128, 128}, {'O', 255, 108, 0},
                                  {'P', 255, 0, 192}, {'R', 255, 0, 0},   {'S', 0, 180, 255},   {'V', 156, 0, 255},
                                  {'W', 255, 255, 255}, {'Y', 252, 255, 0}};
    *r = *g = *b = 0;
    // "A" is brighter while a plain message box without a draw callback is open.
    if (letter == 'A' && (POPUPMSG_bOn & 1) && POPUPMSG_nDisplayType == 0 && POPUPMSG_fpDraw == nullptr) {
        *r = 255;
        *g = 56;
        *b = 98;
        return;
    }
    for (const Code& c : kCodes) {
        if (c.letter == letter) {
            *r = c.r;
            *g = c.g;
            *b = c.b;
            return;
        }
    }
}

uint32_t TEXTCTRL2_GetColorFromCode(int32_t letter) {
    uint32_t r, g, b;
    TEXTCTRL2_GetRGBFromCode(letter, &r, &g, &b);
    // Every colour code except "B" reaches the packed pixel through this call.
    return GRP_GetPixelFromRGB(r, g, b);
}

int32_t TEXTCTRL2_GetCodeFromColorID(int32_t id) {
    static const char kCodes[12] = {'A', 'B', 'R', 'S', 'Y', 'V', 'O', 'P', 'W', 'G', 'D', 'C'};
    // Ids 0 to 11 index the letters in this order, and any other id gives "D".
    if (id < 0 || id > 11) return 'D';
    return kCodes[id];
}

// Example: id 2 gives "R", which the table turns into (255, 0, 0) before packing.
uint32_t TEXTCTRL2_GetColorFromColorID(int32_t id) { return TEXTCTRL2_GetColorFromCode(TEXTCTRL2_GetCodeFromColorID(id)); }
