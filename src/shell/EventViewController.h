// The developer screen "Event": a slider over the event rows of the game data, the chosen event's
// id in a field and its flag, as read when the list was built, in a switch, and a button that
// sets the typed event's flag to the switch.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "shell/DeveloperViewController.h"

// One event row: its row in the event table and its flag.
struct EventData {
    explicit EventData(int64_t row);  // initWithId:
    int64_t identity = 0;
    bool isDone = false;
};

class EventViewController : public DeveloperViewController {
public:
    void load_view() override;
    void view_did_load() override;
    void view_did_unload() override;
    void loadDatas();

    // The row nearest the slider (value rounded half up) in the field and the switch.
    void sliderChanged();
    void buttonPressed();

    std::shared_ptr<host::TextField> idField;
    std::shared_ptr<host::Switch> stateSwitch;
    std::shared_ptr<host::Slider> idSlider;
    std::shared_ptr<host::Button> button;
    std::vector<EventData> datas;

protected:
    std::vector<host::TextField*> textFields() const override { return {idField.get()}; }

private:
    void showRow(int64_t row);
};
