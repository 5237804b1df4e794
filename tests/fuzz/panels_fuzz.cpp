// The description builder and the skill list over arbitrary game-data rows and texts, as a
// damaged or hostile game.dat and text table would give them: item descriptions with options,
// packs, recipes and flavour texts; skill descriptions whose format texts come from the table;
// recipe texts; the panel's sizing; and the skill list of a character of any class.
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
#include "world/s_item.h"
#include "world/s_player.h"

namespace {

using fuzzsupport::Bytes;

const fuzzsupport::TableShape kShapes[] = {
    {EXCELDATA_ITEMDATABASE, 12, 17},   {EXCELDATA_ITEMCLASSBASE, 8, 14}, {EXCELDATA_ITEMOPTINFOBASE, 8, 11},
    {EXCELDATA_CHARCLASSBASE, 3, 15},   {EXCELDATA_ACTDATABASE, 6, 30},   {EXCELDATA_SKILLTRAINBASE, 6, 9},
    {EXCELDATA_SKILLDESCBASE, 4, 16},   {EXCELDATA_MIXTUREBASE, 3, 29},   {EXCELDATA_ITEMPACKBASE, 4, 5},
    {EXCELDATA_ITEMDESCBASE, 3, 4},     {EXCELDATA_SYMBOLBASE, 150, 2},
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
    }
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
