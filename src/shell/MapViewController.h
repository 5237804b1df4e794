// The developer screen "Map": a picker of the maps of the game data writing the chosen map's id
// into a field, two fields for a tile and a button that moves the party there.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/DeveloperViewController.h"

// One map row: its name and its row in the map table.
struct MapData {
    explicit MapData(int64_t row);  // initWithId:
    std::string name;
    int64_t identity = 0;
};

class MapViewController : public DeveloperViewController, public host::PickerViewDelegate {
public:
    void load_view() override;
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_did_unload() override;
    void loadDatas();

    int number_of_components(host::PickerView* picker) override { return 1; }
    int number_of_rows(host::PickerView* picker, int component) override { return static_cast<int>(datas.size()); }
    std::string title_for_row(host::PickerView* picker, int row, int component) override;
    void did_select_row(host::PickerView* picker, int row, int component) override;

    // Moves the party to the typed tile of the typed map. Both numbers 0 do nothing, and so do a
    // map that is no row of the map table and a tile outside that map.
    void buttonPressed();

    std::shared_ptr<host::TextField> idField, posXField, posYField;
    std::shared_ptr<host::PickerView> picker;
    std::shared_ptr<host::Button> button;
    std::vector<MapData> datas;

protected:
    std::vector<host::TextField*> textFields() const override {
        return {idField.get(), posXField.get(), posYField.get()};
    }
};

// The width and height in tiles of a map of map.dat; false when the map cannot be read.
bool MapViewController_MapSize(int32_t map, int32_t* width, int32_t* height);
