/*
 * Lists item classes and their items from the game tables, and creates a chosen item for the
 * active character. loadDatas groups every item row under the class named by its byte at offset 2.
 * ItemData works out each item's level and a base figure from the weapon or defence table. The
 * picker's first wheel lists categories; the second lists names, which holds the items of the
 * class chosen last. showItem copies one item into the labels and the id field, and Create reads
 * only that field, so a typed id works as well as a picked one.
 */
#include "shell/ItemViewController.h"

#include <algorithm>

#include "character/s_character.h"
#include "engine/i_calculator.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_mapitem.h"
#include "world/s_player.h"

namespace {

// These are the row sizes asked of EXCELDATA_GetRowSized, so the bytes read below lie inside the
// row: the item row is read up to offset 15, and the class row at offset 2.
constexpr int32_t kItemRowBytes = 16;    // through the signed row of the weapon or defence record
constexpr int32_t kClassRowBytes = 3;    // name and flags
constexpr uint32_t kClassWeapon = 2, kClassArmour = 4;
constexpr uint32_t kMoneyItem = 0;       // a money item goes to the money and stays the caller's

// The language-independent formula whose u16 text id is at the offset of the table's row,
// evaluated with one variable; 0 for a row outside the table or no formula.
int64_t Formula(int32_t table, int32_t row, int32_t offset, int64_t variable) {
    // Asking for offset + 2 bytes covers the u16 text id read at offset; for the defence table at
    // offset 2, the row must hold at least 4 bytes.
    const uint8_t* record = EXCELDATA_GetRowSized(table, row, offset + 2);
    if (record == nullptr) return 0;
    const char* formula = MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(record + offset)));
    if (formula == nullptr) return 0;
    const int32_t values[1] = {static_cast<int32_t>(variable)};
    return CAL_Calculate(formula, values, 1);
}

}  // namespace

ItemData::ItemData(int64_t row)
    : name(DeveloperScreen_RowName(EXCELDATA_ITEMDATABASE, static_cast<int32_t>(row), 0)), identity(row) {
    const int32_t i = static_cast<int32_t>(row);
    level = ITEMSYSTEM_GetEquipLevel(i);
    const uint8_t* item = EXCELDATA_GetRowSized(EXCELDATA_ITEMDATABASE, i, kItemRowBytes);
    // A missing item row leaves value at its default 0, while name, identity and level are already
    // set.
    if (item == nullptr) return;
    // Byte 2 of the item row is its class row, byte 2 of that class row holds the class's flags,
    // and the signed byte 15 of the item row is its row in the weapon or defence table.
    const uint8_t* itemClass = EXCELDATA_GetRowSized(EXCELDATA_ITEMCLASSBASE, MEM_ReadUint8(item + 2), kClassRowBytes);
    const uint32_t flags = itemClass != nullptr ? MEM_ReadUint8(itemClass + 2) : 0;
    const int32_t r = MEM_ReadInt8(item + 15);
    // The weapon bit is tested first, so a class with both bits set takes the weapon formula at
    // offset 5.
    if ((flags & kClassWeapon) != 0) {
        value = Formula(EXCELDATA_ITEMWEAPONBASE, r, 5, level);
    } else if ((flags & kClassArmour) != 0) {
        value = Formula(EXCELDATA_ITEMDEFENSEBASE, r, 2, level);
    } else {
        value = 0;
    }
}

void ItemViewController::load_view() {
    std::shared_ptr<host::Control> v = makeBackground();
    pickerView = std::make_shared<host::PickerView>(host::Rect{0, 0, v->frame.width, 216});
    pickerView->delegate = this;
    v->add_subview(pickerView);
    levelLabel = addLabel(*v, host::Rect{10, 226, 80, 31});
    valueLabel = addLabel(*v, host::Rect{100, 226, 80, 31});
    idField = addField(*v, host::Rect{190, 226, 80, 31});
    button = addButton(*v, host::Rect{280, 226, 120, 31}, "Create", [this] { buttonPressed(); });
    set_view(v);
}

void ItemViewController::loadDatas() {
    datas.clear();
    // Each class scans the whole item table, so the work grows as classes times items; each item
    // lands under the one class its byte 2 names.
    for (int32_t c = 0; c < ITEMCLASSBASE_nRecordCount; ++c) {
        std::vector<ItemData> items;
        for (int32_t i = 0; i < ITEMDATABASE_nRecordCount; ++i) {
            const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_ITEMDATABASE, i, 3);
            if (row != nullptr && static_cast<int32_t>(MEM_ReadUint8(row + 2)) == c) items.emplace_back(i);
        }
        const std::string name = DeveloperScreen_RowName(EXCELDATA_ITEMCLASSBASE, c, 0);
        auto same = std::find_if(datas.begin(), datas.end(), [&name](const auto& entry) { return entry.first == name; });
        // A repeated class name keeps its first position in datas but takes the later items:
        // classes "A", "B", "A" give two entries, with "A" holding the third class's items.
        if (same != datas.end()) same->second = std::move(items);
        else datas.emplace_back(name, std::move(items));
    }
}

void ItemViewController::view_did_load() {
    loadDatas();
    categories.clear();
    for (const auto& entry : datas) categories.push_back(entry.first);
    names = datas.empty() ? std::vector<ItemData>{} : datas.front().second;
    showItem(0);
}

void ItemViewController::view_will_appear(bool) {
    // Only names and the labels are reset here; the wheels go back to row 0 in
    // view_will_disappear, so both sides agree on the first class when the screen returns.
    names = datas.empty() ? std::vector<ItemData>{} : datas.front().second;
    showItem(0);
}

void ItemViewController::view_will_disappear(bool) {
    for (int c = 1; c >= 0; --c) {
        pickerView->select_row(0, c, true);
        pickerView->reload_component(c);
    }
}

void ItemViewController::view_did_unload() {
    pickerView.reset();
    levelLabel.reset();
    valueLabel.reset();
    idField.reset();
    button.reset();
    datas.clear();
    categories.clear();
    names.clear();
}

int ItemViewController::number_of_rows(host::PickerView*, int component) {
    return static_cast<int>(component == 0 ? categories.size() : names.size());
}

std::string ItemViewController::title_for_row(host::PickerView*, int row, int component) {
    if (row < 0) return "";
    const size_t r = static_cast<size_t>(row);
    if (component == 0) return r < categories.size() ? categories[r] : "";
    return r < names.size() ? names[r].name : "";
}

std::shared_ptr<host::View> ItemViewController::view_for_row(host::PickerView* p, int row, int component,
                                                             const std::shared_ptr<host::View>& reusing) {
    return DeveloperScreen_RowLabel(p, component, title_for_row(p, row, component), reusing);
}

void ItemViewController::chooseClass(int r) {
    if (r < 0 || static_cast<size_t>(r) >= categories.size()) return;
    const std::string& key = categories[static_cast<size_t>(r)];
    for (const auto& entry : datas)
        if (entry.first == key) names = entry.second;
    // The item wheel returns to its first row and is reloaded for the new class, matching
    // showItem(0).
    pickerView->select_row(0, 1, true);
    pickerView->reload_component(1);
    showItem(0);
}

void ItemViewController::did_select_row(host::PickerView*, int row, int component) {
    if (component == 0) chooseClass(row);
    else showItem(row);
}

void ItemViewController::showItem(int k) {
    if (k < 0 || static_cast<size_t>(k) >= names.size()) {
        levelLabel->text.clear();
        valueLabel->text.clear();
        idField->text.clear();
        return;
    }
    const ItemData& item = names[static_cast<size_t>(k)];
    levelLabel->text = DeveloperScreen_Format(item.level);
    valueLabel->text = DeveloperScreen_Format(item.value);
    idField->text = DeveloperScreen_Format(item.identity);
}

void ItemViewController::buttonPressed() {
    // A field without any digit counts as empty and is ignored.
    if (idField->text.find_first_of("0123456789") == std::string::npos) return;
    const int32_t id = DeveloperScreen_Number(idField->text);
    const CHARACTER* active = PLAYER_pActivePlayer;
    if (EXCELDATA_GetRow(EXCELDATA_ITEMDATABASE, id) == nullptr || active == nullptr) return;
    ITEM* item = ITEMSYSTEM_CreatePerfectItem(static_cast<uint32_t>(id), active->nLevel);
    if (item == nullptr) return;
    if (INVEN_SaveItem(item)) {
        // After a successful save, a money item is freed here because its worth has gone to the
        // money and the object stays with this caller; other saved items are not freed.
        if (ITEM_GetItemData(item) == kMoneyItem) ITEMPOOL_Free(item);
        return;
    }
    // No room in the bags: the item lies on the ground at the character's position.
    MAPITEMSYSTEM_Add(item, active->x, active->y);
}
