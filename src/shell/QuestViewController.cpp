/*
 * Developer screen for inspecting and setting quest states. It builds one entry per row of the
 * quest table, with the name from the game data and the state read from QUESTSYSTEM_pState. Each
 * appearance refreshes the states and shows row 0. Choosing a row puts its id in the field and its
 * state in the segmented control. The button applies the selected segment to whatever id is typed
 * in the field, not to the picker row.
 */
#include "shell/QuestViewController.h"

#include "engine/i_exceldata.h"
#include "world/s_quest.h"

namespace {

int32_t QuestState(int64_t row) {
    // A missing state array or a row outside the quest table reads as state 0; for example, row -1
    // and row QUESTINFOBASE_nRecordCount both give 0.
    if (QUESTSYSTEM_pState == nullptr || row < 0 || row >= QUESTINFOBASE_nRecordCount) return 0;
    return QUESTSYSTEM_pState[row];
}

}  // namespace

QuestData::QuestData(int64_t row)
    : name(DeveloperScreen_RowName(EXCELDATA_QUESTINFOBASE, static_cast<int32_t>(row), 2)), identity(row), state(QuestState(row)) {}

void QuestViewController::load_view() {
    std::shared_ptr<host::Control> v = makeBackground();
    // The picker is 216 points tall across the full width; the field, the segments and the button
    // sit in a row at y 226 below it.
    pickerView = std::make_shared<host::PickerView>(host::Rect{0, 0, v->frame.width, 216});
    pickerView->delegate = this;
    v->add_subview(pickerView);
    idField = addField(*v, host::Rect{10, 226, 80, 31});
    // The segments stand for the states 0 to 3.
    stateSegControl = std::make_shared<host::SegmentedControl>(host::Rect{100, 226, 200, 31},
                                                               std::vector<std::string>{"0", "1", "2", "3"});
    v->add_subview(stateSegControl);
    button = addButton(*v, host::Rect{310, 226, 120, 31}, "Change", [this] { buttonPressed(); });
    set_view(v);
}

void QuestViewController::loadDatas() {
    datas.clear();
    // Each entry's identity is its row index, from 0 up to the record count minus 1.
    for (int32_t r = 0; r < QUESTINFOBASE_nRecordCount; ++r) datas.emplace_back(r);
}

void QuestViewController::updateDatas() {
    // Only the states are refreshed; names are kept from loadDatas.
    for (QuestData& quest : datas) quest.state = QuestState(quest.identity);
}

void QuestViewController::showRow(int row) {
    // An out-of-range row, such as row 0 of an empty table, leaves the controls as they are.
    if (row < 0 || static_cast<size_t>(row) >= datas.size()) return;
    const QuestData& quest = datas[static_cast<size_t>(row)];
    idField->text = DeveloperScreen_Format(quest.identity);
    stateSegControl->set_selected_segment_index(quest.state);
}

void QuestViewController::view_did_load() {
    loadDatas();
    showRow(0);
}

void QuestViewController::view_will_appear(bool) {
    updateDatas();
    // Each appearance moves the picker back to its first row.
    pickerView->select_row(0, 0, true);
    pickerView->reload_component(0);
    showRow(0);
}

void QuestViewController::view_did_unload() {
    idField.reset();
    pickerView.reset();
    stateSegControl.reset();
    button.reset();
    datas.clear();
}

std::string QuestViewController::title_for_row(host::PickerView*, int row, int) {
    // A row outside the list has an empty title.
    return row >= 0 && static_cast<size_t>(row) < datas.size() ? datas[static_cast<size_t>(row)].name : "";
}

void QuestViewController::did_select_row(host::PickerView*, int row, int) { showRow(row); }

void QuestViewController::buttonPressed() {
    const int segment = stateSegControl->selected_segment_index();
    // Index -1 means no segment is selected, and nothing changes. Otherwise the typed id is used,
    // so an edited field targets a quest other than the picked one.
    if (segment < 0) return;
    QUESTSYSTEM_ChangeQuestState(DeveloperScreen_Number(idField->text), segment);
}
