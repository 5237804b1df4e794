/*
 * Shows and sets the party's money, which is held as one copper amount with 100 copper to a silver
 * and 100 silver to a gold. On load and on each appearance, refresh splits the amount into the
 * three fields and turns the picker to matching rows. Choosing a row rewrites only its own field.
 * The Set button joins the three fields back into one amount.
 */
#include "shell/MoneyViewController.h"

#include <algorithm>

#include "world/s_inventory.h"
#include "world/s_money.h"

namespace {
// Gold row 100 is shown as "MAX" and writes 999999 into the gold field.
constexpr int kMaxRow = 100;  // the gold component's "MAX"
}

void MoneyViewController::load_view() {
    std::shared_ptr<host::Control> v = makeBackground();
    picker = std::make_shared<host::PickerView>(host::Rect{0, 0, v->frame.width, 216});
    picker->delegate = this;
    v->add_subview(picker);
    goldField = addField(*v, host::Rect{10, 226, 100, 31});
    silverField = addField(*v, host::Rect{120, 226, 80, 31});
    copperField = addField(*v, host::Rect{210, 226, 80, 31});
    button = addButton(*v, host::Rect{300, 226, 120, 31}, "Set", [this] { buttonPressed(); });
    set_view(v);
}

void MoneyViewController::refresh() {
    const uint32_t money = INVEN_GetMoney();
    const uint32_t gold = MONEY_GetGold(money), silver = MONEY_GetSilver(money), copper = MONEY_GetCooper(money);
    goldField->text = DeveloperScreen_Format(gold);
    silverField->text = DeveloperScreen_Format(silver);
    copperField->text = DeveloperScreen_Format(copper);
    // Gold above 100 shows at the MAX row: 250 gold turns the wheel to "MAX" while the field still
    // says 250.
    const int rows[3] = {static_cast<int>(std::min<uint32_t>(gold, kMaxRow)), static_cast<int>(silver),
                         static_cast<int>(copper)};
    for (int c = 0; c < 3; ++c) {
        picker->select_row(rows[c], c, true);
        picker->reload_component(c);
    }
}

void MoneyViewController::view_did_load() { refresh(); }
void MoneyViewController::view_will_appear(bool) { refresh(); }

void MoneyViewController::view_did_unload() {
    goldField.reset();
    silverField.reset();
    copperField.reset();
    picker.reset();
    button.reset();
}

std::string MoneyViewController::title_for_row(host::PickerView*, int row, int component) {
    return component == 0 && row == kMaxRow ? "MAX" : DeveloperScreen_Format(row);
}

void MoneyViewController::did_select_row(host::PickerView*, int row, int component) {
    switch (component) {
    case 0: goldField->text = row == kMaxRow ? "999999" : DeveloperScreen_Format(row); break;
    case 1: silverField->text = DeveloperScreen_Format(row); break;
    case 2: copperField->text = DeveloperScreen_Format(row); break;
    default: break;
    }
}

uint32_t MoneyViewController_Amount(int32_t gold, int32_t silver, int32_t copper) {
    // Gold above 429496 does not fit the 32-bit amount: worked out in 64 bits and held.
    const int64_t amount = int64_t{gold} * 10000 + int64_t{silver} * 100 + copper;
    // The "MAX" figure of 999999 gold gives 9999990000, which is above UINT32_MAX, so it is held
    // at 4294967295; a negative total gives 0.
    return static_cast<uint32_t>(std::clamp<int64_t>(amount, 0, UINT32_MAX));
}

void MoneyViewController::buttonPressed() {
    INVEN_SetMoney(MoneyViewController_Amount(DeveloperScreen_Number(goldField->text), DeveloperScreen_Number(silverField->text),
                                              DeveloperScreen_Number(copperField->text)));
}
