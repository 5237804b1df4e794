// Quest texts, list and pop-ups, and the text helpers other modules share.
#include "world/s_quest.h"

#include <cstring>
#include <string>

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "graphics/w_Graphic.h"
#include "host/host_trace.h"

int32_t GetCharByte(uint32_t lead) {
    const uint32_t b = lead & 0xFFu;
    if (b < 0x80u) return 1;
    if ((b & 0xE0u) == 0xC0u) return 2;
    if ((b & 0xF0u) == 0xE0u) return 3;
    if ((b & 0xF8u) == 0xF0u) return 4;
    if ((b & 0xFCu) == 0xF8u) return 5;
    if ((b & 0xFEu) == 0xFCu) return 6;
    return 0;
}

// Least form until quest progress lands: no active quests unless a caller puts them in.
namespace {
QUEST g_questPool[64];
}  // namespace
QUEST* QUESTSYSTEM_pPool = g_questPool;
uint8_t QUESTSYSTEM_nCount;
uint8_t* QUESTSYSTEM_pState;
int16_t QUESTSYSTEM_nActiveQuest;

// Least forms until quest progress lands: the state byte changes and the active list follows it.
int32_t QUESTSYSTEM_ChangeQuestState(int32_t q, int32_t s) {
    host::trace("QUESTSYSTEM_ChangeQuestState", q, s);
    if (q < 0 || static_cast<uint32_t>(q) >= QUESTINFOBASE_nRecordCount || QUESTSYSTEM_pState == nullptr) return 2;
    if (QUESTSYSTEM_pState[q] == s) return 0;
    int32_t index = -1;
    for (int32_t i = 0; i < QUESTSYSTEM_nCount; ++i) {
        if (QUESTSYSTEM_pPool[i].nID == q) index = i;
    }
    if ((s == 1 || s == 2) && index < 0) {
        if (QUESTSYSTEM_nCount >= 64) return 3;
        QUESTSYSTEM_pPool[QUESTSYSTEM_nCount++] = QUEST{static_cast<uint16_t>(q), 0, {0, 0, 0, 0}};
    } else if (s != 1 && s != 2 && index >= 0) {
        QUESTSYSTEM_pPool[index] = QUESTSYSTEM_pPool[--QUESTSYSTEM_nCount];
    }
    QUESTSYSTEM_pState[q] = static_cast<uint8_t>(s);
    return 0;
}

int32_t QUESTSYSTEM_IsComplete(int32_t) { return 0; }
int32_t QUESTSYSTEM_GetNextQuest(int32_t, int32_t, int32_t) { return -1; }
int32_t QUESTSYSTEM_GetObjectChangeIndex(int32_t, int32_t) { return -1; }

void QUESTSYSTEM_Create() {
    QUESTSYSTEM_pState = nullptr;
    if (QUESTINFOBASE_nRecordCount > 0) QUESTSYSTEM_pState = static_cast<uint8_t*>(MEM_Malloc(QUESTINFOBASE_nRecordCount));
    QUESTSYSTEM_Initialize();
}

void QUESTSYSTEM_Initialize() {
    QUESTSYSTEM_nCount = 0;
    if (QUESTSYSTEM_pState == nullptr) return;
    for (uint32_t q = 0; q < QUESTINFOBASE_nRecordCount; ++q) QUESTSYSTEM_pState[q] = 0;
}

// Prerequisites are not looked at yet.
int32_t QUESTSYSTEM_IsReadyToBegin(int32_t q) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTINFOBASE, q, 13);
    if (row == nullptr || QUESTSYSTEM_pState == nullptr) return 0;
    return MEM_ReadUint8(row + 12) != 6 && QUESTSYSTEM_pState[q] == 0 ? 1 : 0;
}

int32_t QUESTSYSTEM_GetUseItemCompleteIndex(int32_t i, int32_t npc) {
    host::trace("QUESTSYSTEM_GetUseItemCompleteIndex", i, npc);
    return -1;
}

// Least form until quest progress lands: no monster turns.
int32_t QUESTSYSTEM_CheckQuestObjectChange(CHARACTER* c) {
    host::trace("QUESTSYSTEM_CheckQuestObjectChange", c != nullptr);
    return 0;
}

// Least form until quest progress lands: recorded, no quest counts it.
int32_t QUESTSYSTEM_OnEvent(uint32_t kind, uint32_t a, uint32_t b) {
    host::trace("QUESTSYSTEM_OnEvent", static_cast<long>(kind), static_cast<long>(a), static_cast<long>(b));
    return 0;
}

void QUESTSYSTEM_LoadGenInfo() { host::trace("QUESTSYSTEM_LoadGenInfo"); }

// Least form: no quest popup has a title yet.
void DrawQuestTitle() {}

// Least form until quest texts land: greedy forward breaking at spaces.
int32_t SplitString(char (*lines)[64], const char* text, int32_t maxLines, int32_t width, int32_t) {
    if (lines == nullptr || maxLines < 1) return 0;
    if (text == nullptr) text = "";
    int32_t count = 0, length = 0;
    lines[0][0] = '\0';
    const char* p = text;
    while (*p == ' ') ++p;
    while (*p != '\0') {
        const char* end = std::strchr(p, ' ');
        const size_t wordLength = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        char word[64];
        int32_t wordBytes = 0;
        // A word longer than a line keeps the whole characters that fit.
        UTIL_AppendText(word, sizeof word, &wordBytes, std::string(p, wordLength).c_str());
        char candidate[64];
        int32_t candidateLength = length;
        std::memcpy(candidate, lines[count], static_cast<size_t>(length) + 1);
        const bool fits = (length == 0 || UTIL_AppendText(candidate, sizeof candidate, &candidateLength, " ")) &&
                          UTIL_AppendText(candidate, sizeof candidate, &candidateLength, word) &&
                          (length == 0 || GRPX_GetTextWidthWithFont(candidate, -1, 3) <= width);
        if (fits) {
            std::memcpy(lines[count], candidate, static_cast<size_t>(candidateLength) + 1);
            length = candidateLength;
        } else {
            if (count + 1 >= maxLines) break;
            ++count;
            std::memcpy(lines[count], word, static_cast<size_t>(wordBytes) + 1);
            length = wordBytes;
        }
        p += wordLength;
        while (*p == ' ') ++p;
    }
    return length > 0 || count > 0 ? count + 1 : 0;
}
