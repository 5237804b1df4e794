// The developer screen "Quest": a picker of the quests of the game data, the chosen quest's id in
// a field and its state (0 none, 1 in progress, 2 objectives met, 3 rewarded) in a segmented
// control, and a button that moves the typed quest to the chosen state.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/DeveloperViewController.h"

// One quest row: its name, its row in the quest table and its state.
struct QuestData {
    explicit QuestData(int64_t row);  // initWithId:
    std::string name;
    int64_t identity = 0;
    int32_t state = 0;
};

class QuestViewController : public DeveloperViewController, public host::PickerViewDelegate {
public:
    void load_view() override;
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_did_unload() override;
    void loadDatas();
    // Every row's state from the quest state bytes.
    void updateDatas();

    int number_of_components(host::PickerView* picker) override { return 1; }
    int number_of_rows(host::PickerView* picker, int component) override { return static_cast<int>(datas.size()); }
    std::string title_for_row(host::PickerView* picker, int row, int component) override;
    void did_select_row(host::PickerView* picker, int row, int component) override;

    // Moves the typed quest to the selected segment's state; nothing while no segment is selected.
    void buttonPressed();

    std::shared_ptr<host::TextField> idField;
    std::shared_ptr<host::PickerView> pickerView;
    std::shared_ptr<host::SegmentedControl> stateSegControl;
    std::shared_ptr<host::Button> button;
    std::vector<QuestData> datas;

protected:
    std::vector<host::TextField*> textFields() const override { return {idField.get()}; }

private:
    void showRow(int row);
};
