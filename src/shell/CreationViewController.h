// The developer screen "Create NPC/Monster": a picker of the monsters ("name LV.level") and the
// NPCs of the game data, their ids in two fields, and buttons that create the typed monster or
// NPC one tile down and right of the active character.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/DeveloperViewController.h"

class CreationViewController : public DeveloperViewController, public host::PickerViewDelegate {
public:
    void load_view() override;
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_did_unload() override;
    // The two lists, "monster" and "npc", one entry per row of their tables.
    void loadDatas();

    int number_of_components(host::PickerView* picker) override { return 2; }
    int number_of_rows(host::PickerView* picker, int component) override;
    std::string title_for_row(host::PickerView* picker, int row, int component) override;
    std::shared_ptr<host::View> view_for_row(host::PickerView* picker, int row, int component,
                                             const std::shared_ptr<host::View>& reusing) override;
    void did_select_row(host::PickerView* picker, int row, int component) override;

    void monterButtonPressed();
    void npcButtonPressed();

    std::shared_ptr<host::TextField> mosterIdField, npcIdField;
    std::shared_ptr<host::PickerView> picker;
    std::shared_ptr<host::Button> monsterButton, npcButton;
    std::map<std::string, std::vector<std::string>> datas;

protected:
    std::vector<host::TextField*> textFields() const override { return {mosterIdField.get(), npcIdField.get()}; }

private:
    const std::vector<std::string>* list(int component) const;
    void produce(int32_t kind, const host::TextField* field);
};
