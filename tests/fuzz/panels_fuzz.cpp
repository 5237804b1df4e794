// The description builder and the skill list over arbitrary game-data rows and texts, as a
// damaged or hostile game.dat and text table would give them: item descriptions with options,
// packs, recipes and flavour texts; skill descriptions whose format texts come from the table;
// recipe texts; the panel's sizing; the skill list of a character of any class; splitting a
// fuzzed text into rows of a width; and quest objective lines and group descriptions whose
// formats and names are fuzzed texts.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "host/host_trace.h"
#include "support/fuzz_tables.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_skill.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_inventory.h"
#include "world/s_quest.h"
#include "world/s_item.h"
#include "world/s_player.h"

namespace {

using fuzzsupport::Bytes;

const fuzzsupport::TableShape kShapes[] = {
    {EXCELDATA_ITEMDATABASE, 12, 17},   {EXCELDATA_ITEMCLASSBASE, 8, 14}, {EXCELDATA_ITEMOPTINFOBASE, 8, 11},
    {EXCELDATA_CHARCLASSBASE, 3, 15},   {EXCELDATA_ACTDATABASE, 6, 30},   {EXCELDATA_SKILLTRAINBASE, 6, 9},
    {EXCELDATA_SKILLDESCBASE, 4, 16},   {EXCELDATA_MIXTUREBASE, 3, 29},   {EXCELDATA_ITEMPACKBASE, 4, 5},
    {EXCELDATA_ITEMDESCBASE, 3, 4},     {EXCELDATA_SYMBOLBASE, 150, 2},   {EXCELDATA_QUESTINFOBASE, 4, 32},
    {EXCELDATA_QUESTCOMPLETEBASE, 6, 6}, {EXCELDATA_QUESTGROUPBASE, 3, 3}, {EXCELDATA_NPCINFOBASE, 4, 5},
};

// Texts the rows may name (ids 0 to 15): format texts, long texts, broken characters.
const char* const kTexts[] = {"",       "%d %d %d %d", "%s%n%p%x", "Lv %d",  "\xC3\xA9\xC3",     "100%",
                              "$R%d$B", "&N&N&P",      "%99999d",  "%-+ 0#5.2ld", "\xE2\x82\xAC%i", "x",
                              "%d/%d",  "$",           "&",        "%%%"};
const char* const kFormulas[] = {"a", "b", "a b +", "a 10 *", "2147483647", "a 0 /", "", "a b ^"};

void Fill(testsupport::GameTables& tables, Bytes& in) {
    fuzzsupport::FillTables(tables, kShapes, sizeof kShapes / sizeof kShapes[0], in);
    std::string wide(600, 'w');
    for (int id = 0; id < 16; ++id) tables.Text(id, in.Next() % 16 == 0 ? wide : kTexts[id]);
    for (int id = 0; id < 8; ++id) tables.Formula(id, kFormulas[id]);
    // The objective formats, the quests' descriptions and the NPCs' names are the texts above.
    for (int row : {0, 136, 137}) tables.At(EXCELDATA_SYMBOLBASE, row).u16(0, in.Next() % 16);
    for (int q = 0; q < 4; ++q) tables.At(EXCELDATA_QUESTINFOBASE, q).u16(14, in.Next() % 16).u16(23, in.Next() % 8);
    for (int n = 0; n < 4; ++n) tables.At(EXCELDATA_NPCINFOBASE, n).u16(0, in.Next() % 16);
}

// A width of a text without fonts: a fuzzed number of pixels a byte.
int32_t g_pixelsPerByte = 7;
int32_t Measure(const char* text, int32_t length, int32_t) {
    const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    return static_cast<int32_t>(n) * g_pixelsPerByte;
}

// Splits a fuzzed text with fuzzed rows, width and mode: every row ends within its 64 bytes and
// no more rows than asked are written.
void Split(Bytes& in) {
    std::string text;
    for (int n = in.Next() * 3; n > 0; --n) text += static_cast<char>(in.Next() | 1);
    char rows[5][SPLIT_ROW_SIZE];
    std::memset(rows, 0x7E, sizeof rows);
    const int asked = in.Next() % 5;
    const int width = (in.Next() << 8 | in.Next()) - 100;
    g_pixelsPerByte = in.Next() % 16;
    const int lines = SplitStringMeasured(rows, text.c_str(), asked, 3, width, 1 + in.Next() % 2, Measure);
    if (lines < 0 || lines > asked) __builtin_trap();
    for (int i = 0; i < lines; ++i) {
        if (std::memchr(rows[i], 0, SPLIT_ROW_SIZE) == nullptr) __builtin_trap();
    }
    for (int i = asked; i < 5; ++i) {
        if (static_cast<uint8_t>(rows[i][0]) != 0x7E) __builtin_trap();
    }
}

// Objective lines and group descriptions into a buffer of fuzzed size.
void QuestTexts(Bytes& in) {
    QUESTSYSTEM_Create();
    INVEN_Initialize();
    for (int q = 0; q < 4; ++q) {
        const uint8_t state = in.Next() % 5;
        if (state == 1 || state == 2) QUESTSYSTEM_Add(q);
        if (QUESTSYSTEM_pState != nullptr) QUESTSYSTEM_pState[q] = state;
        if (QUEST* active = QUESTSYSTEM_FindQuest(q)) {
            for (uint8_t& c : active->pCounter) c = in.Next();
        }
    }
    static char out[QUESTSYSTEM_TEXT_SIZE];
    const int size = 1 + (in.Next() << 8 | in.Next()) % QUESTSYSTEM_TEXT_SIZE;
    for (int q = -1; q < 5; ++q) {
        const int n = QUESTSYSTEM_MakeDetailInfo(q, out, size);
        if (n < 0 || n >= size || std::strlen(out) != static_cast<size_t>(n)) __builtin_trap();
    }
    for (int g = -1; g < 4; ++g) {
        QUESTSYSTEM_MakeGroupDesc(g, out, size);
        if (std::strlen(out) >= static_cast<size_t>(size)) __builtin_trap();
    }
    QUESTSYSTEM_MakeGroupList();
    if (QUESTSYSTEM_nGroupListSize > QUESTSYSTEM_GROUP_LIST_SIZE) __builtin_trap();
    QUESTSYSTEM_Initialize();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    Bytes in(data, size);
    testsupport::GameTables tables;
    Fill(tables, in);
    if (fuzzsupport::LoadTables(tables)) {
        ITEMSYSTEM_Create();
        TEXTCTRLSYSTEM2_Create();
        LISTBOXPOOL_Create();
        static CHARACTER viewer;
        CHAR_Initialize(&viewer);
        viewer.nKind = CHAR_KIND_HERO;
        viewer.nClass = static_cast<int8_t>(in.Next() % 4);
        viewer.nLevel = in.Next();
        viewer.nSkillOpen = static_cast<uint16_t>(in.Next() << 8 | in.Next());
        PLAYER_pActivePlayer = &viewer;
        DESC_Initialize();
        for (int n = 0; n < 4; ++n) {
            ITEM* item = ITEMSYSTEM_CreateItem(in.Next() % 13);
            if (item == nullptr) continue;
            item->nValue = static_cast<uint32_t>(in.Next()) << 24 | static_cast<uint32_t>(in.Next()) << 16 | in.Next();
            item->nCode = static_cast<uint16_t>(item->nCode | (in.Next() & 3));
            for (int o = in.Next() % 5; o > 0; --o) ITEM_AddOptionEx(item, in.Next() % 3, in.Next() % 30, in.Next() << 8 | in.Next());
            viewer.pEquip[in.Next() % 8] = in.Next() % 2 ? item : nullptr;
            DESC_SetRemakeEx(DESC_TYPE_ITEM, reinterpret_cast<uintptr_t>(item), in.Next() % 2 ? &viewer : nullptr, 0);
            DESC_Make(in.Next(), in.Next());
            for (ITEM*& worn : viewer.pEquip) worn = nullptr;
            ITEMPOOL_Free(item);
        }
        SKILLUI_ENTRY entry{static_cast<uint8_t>(in.Next()), static_cast<uint16_t>(in.Next() % 8), in.Next(), 0};
        DESC_SetRemakeEx(DESC_TYPE_SKILL, reinterpret_cast<uintptr_t>(&entry), &viewer, 0);
        DESC_Make(0, 0);
        DESC_DrawSkillLevelUpInfoHeight(&entry, &viewer);
        DESC_SetRemakeEx(DESC_TYPE_RECIPE, in.Next() % 4, nullptr, 0);
        DESC_Make(0, 0);
        SKILLUI_Create(&viewer, in.Next() % 2);
        SKILLUI_Destroy();
        if (std::strlen(DESC_pText) >= DESC_TEXT_SIZE) __builtin_trap();
        PLAYER_pActivePlayer = nullptr;
        QuestTexts(in);
    }
    Split(in);
    host::trace_take();
    DESC_Reset();
    LISTBOXPOOL_Reset();
    TEXTCTRLSYSTEM2_Reset();
    ITEMSYSTEM_Reset();
    EXCELDATA_Reset();
    MEMORYTEXT_Reset();
    MEM_Reset();
    return 0;
}
