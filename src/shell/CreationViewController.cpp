/*
 * Fills a two-column picker from the monster and NPC tables and keeps each column's selected row
 * index in its id field. On a button press it parses the typed id, checks that it is a row of its
 * table and creates that character beside the active player. The lists are built in view_did_load
 * and dropped with the views in view_did_unload.
 */
#include "shell/CreationViewController.h"

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "world/s_player.h"

namespace {
constexpr int32_t kMonsterNameLevel = 3;  // name text id and level of a monster row
}

void CreationViewController::load_view() {
    std::shared_ptr<host::Control> v = makeBackground();
    picker = std::make_shared<host::PickerView>(host::Rect{0, 0, v->frame.width, 216});
    picker->delegate = this;
    v->add_subview(picker);
    mosterIdField = addField(*v, host::Rect{10, 226, 100, 31});
    npcIdField = addField(*v, host::Rect{10, 266, 100, 31});
    monsterButton = addButton(*v, host::Rect{120, 226, 160, 31}, "Create Monster", [this] { monterButtonPressed(); });
    npcButton = addButton(*v, host::Rect{120, 266, 160, 31}, "Create NPC", [this] { npcButtonPressed(); });
    set_view(v);
}

void CreationViewController::loadDatas() {
    std::vector<std::string> monsters, npcs;
    // Each row yields "name LV.level": the level is byte 2 of a row at least 3 bytes long, and a
    // row that cannot be read gets level 0; for example, a byte 2 of 7 gives " LV.7".
    for (int32_t r = 0; r < MONDATABASE_nRecordCount; ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, r, kMonsterNameLevel);
        const int32_t level = row != nullptr ? static_cast<int32_t>(MEM_ReadUint8(row + 2)) : 0;
        monsters.push_back(DeveloperScreen_RowName(EXCELDATA_MONDATABASE, r, 0) + " LV." + DeveloperScreen_Format(level));
    }
    for (int32_t r = 0; r < NPCINFOBASE_nRecordCount; ++r) npcs.push_back(DeveloperScreen_RowName(EXCELDATA_NPCINFOBASE, r, 0));
    datas = {{"monster", monsters}, {"npc", npcs}};
}

void CreationViewController::view_did_load() {
    loadDatas();
    mosterIdField->text = std::string(1, '0');
    npcIdField->text = std::string(1, '0');
}

void CreationViewController::view_will_appear(bool) {
    for (int c = 0; c < 2; ++c) {
        // Every appearance resets both columns to row 0 and, below, the fields to "0", so each
        // field shows the selected row.
        picker->select_row(0, c, true);
        picker->reload_component(c);
    }
    mosterIdField->text = std::string(1, '0');
    npcIdField->text = std::string(1, '0');
}

void CreationViewController::view_did_unload() {
    mosterIdField.reset();
    npcIdField.reset();
    picker.reset();
    monsterButton.reset();
    npcButton.reset();
    datas.clear();
}

const std::vector<std::string>* CreationViewController::list(int component) const {
    auto it = datas.find(component == 0 ? "monster" : "npc");
    // Null for a component other than 0 or 1 and before loadDatas has run, so the picker then
    // shows no rows.
    return component >= 0 && component < 2 && it != datas.end() ? &it->second : nullptr;
}

int CreationViewController::number_of_rows(host::PickerView*, int component) {
    const std::vector<std::string>* l = list(component);
    return l != nullptr ? static_cast<int>(l->size()) : 0;
}

std::string CreationViewController::title_for_row(host::PickerView*, int row, int component) {
    const std::vector<std::string>* l = list(component);
    return l != nullptr && row >= 0 && static_cast<size_t>(row) < l->size() ? (*l)[static_cast<size_t>(row)] : "";
}

std::shared_ptr<host::View> CreationViewController::view_for_row(host::PickerView* p, int row, int component,
                                                                 const std::shared_ptr<host::View>& reusing) {
    return DeveloperScreen_RowLabel(p, component, title_for_row(p, row, component), reusing);
}

void CreationViewController::did_select_row(host::PickerView*, int row, int component) {
    host::TextField* field = component == 0 ? mosterIdField.get() : npcIdField.get();
    // The row index is the id, since the lists hold one entry per table row in table order.
    field->text = DeveloperScreen_Format(row);
}

void CreationViewController::produce(int32_t kind, const host::TextField* field) {
    // Leading spaces and trailing junk are tolerated, so "12abc" gives 12.
    const int32_t id = DeveloperScreen_Number(field->text);
    // A typed id that is no row of its table would make a blank character.
    const int32_t table = kind == CHAR_KIND_MONSTER ? EXCELDATA_MONDATABASE : EXCELDATA_NPCINFOBASE;
    if (EXCELDATA_GetRow(table, id) == nullptr) return;
    const CHARACTER* active = PLAYER_pActivePlayer;
    if (active == nullptr) return;
    CHARACTER* c = CHARSYSTEM_Produce(kind, id);
    if (c == nullptr) return;
    // The character is placed 16 units right of and below the active player, cut to 16 bits, and
    // its info state is then updated for the new spot.
    c->x = static_cast<int16_t>(active->x + 16);
    c->y = static_cast<int16_t>(active->y + 16);
    CHAR_UpdateInfoState(c);
}

void CreationViewController::monterButtonPressed() { produce(CHAR_KIND_MONSTER, mosterIdField.get()); }
void CreationViewController::npcButtonPressed() { produce(CHAR_KIND_NPC, npcIdField.get()); }
