// The developer screen "Money": the party's money as gold, silver and copper in three fields and
// a three-component picker (gold 0 to 99 and "MAX", silver and copper 0 to 99), and a button
// that sets the money to the typed figures.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/DeveloperViewController.h"

class MoneyViewController : public DeveloperViewController, public host::PickerViewDelegate {
public:
    void load_view() override;
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_did_unload() override;

    int number_of_components(host::PickerView* picker) override { return 3; }
    int number_of_rows(host::PickerView* picker, int component) override { return component == 0 ? 101 : 100; }
    float width_for_component(host::PickerView* picker, int component) override { return 100; }
    std::string title_for_row(host::PickerView* picker, int row, int component) override;
    void did_select_row(host::PickerView* picker, int row, int component) override;

    // Sets the money to the three figures; an amount past what the money holds is held at the
    // largest it holds, and one below nothing at 0.
    void buttonPressed();

    std::shared_ptr<host::TextField> goldField, silverField, copperField;
    std::shared_ptr<host::PickerView> picker;
    std::shared_ptr<host::Button> button;

protected:
    std::vector<host::TextField*> textFields() const override {
        return {goldField.get(), silverField.get(), copperField.get()};
    }

private:
    void refresh();
};

// The amount of copper of the figures, worked out wide and held inside what the money holds.
uint32_t MoneyViewController_Amount(int32_t gold, int32_t silver, int32_t copper);
