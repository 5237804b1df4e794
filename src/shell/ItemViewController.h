// The developer screen "Item": a picker of the item classes and the items of the chosen class
// with each item's equipment level and base figure, its id in a field, and a button that makes
// the item whole for the active character's level and puts it in the bags, or on the ground under
// the character when the bags are full.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/DeveloperViewController.h"

// One item row: its name, its row in the item table, its equipment level and its base figure
// (a weapon's damage or an armour's defence formula at that level, else 0).
struct ItemData {
    explicit ItemData(int64_t row);  // initWithId:
    std::string name;
    int64_t identity = 0;
    int64_t level = 0;
    int64_t value = 0;
};

class ItemViewController : public DeveloperViewController, public host::PickerViewDelegate {
public:
    void load_view() override;
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_will_disappear(bool animated) override;
    void view_did_unload() override;
    // The classes in table order, each with its items; a later class of the same name replaces
    // the earlier one's items.
    void loadDatas();

    int number_of_components(host::PickerView* picker) override { return 2; }
    int number_of_rows(host::PickerView* picker, int component) override;
    float width_for_component(host::PickerView* picker, int component) override { return component == 0 ? 180 : 300; }
    std::string title_for_row(host::PickerView* picker, int row, int component) override;
    std::shared_ptr<host::View> view_for_row(host::PickerView* picker, int row, int component,
                                             const std::shared_ptr<host::View>& reusing) override;
    void did_select_row(host::PickerView* picker, int row, int component) override;

    // Makes the typed item; an empty field, or an id that is no row of the item table, does
    // nothing.
    void buttonPressed();

    std::shared_ptr<host::PickerView> pickerView;
    std::shared_ptr<host::Label> levelLabel, valueLabel;
    std::shared_ptr<host::TextField> idField;
    std::shared_ptr<host::Button> button;
    std::vector<std::pair<std::string, std::vector<ItemData>>> datas;
    std::vector<std::string> categories;
    std::vector<ItemData> names;

protected:
    std::vector<host::TextField*> textFields() const override { return {idField.get()}; }

private:
    // Shows item k of names; a class without items leaves the labels and the field empty.
    void showItem(int k);
    void chooseClass(int r);
};
