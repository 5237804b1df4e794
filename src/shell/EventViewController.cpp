/*
 * Builds the "Event" developer screen in code and reads and writes event flags through the event
 * system. view_did_load fills datas with one entry per event record and shows row 0. Moving the
 * slider shows the nearest row, and the button writes the switch state to whatever event id is
 * typed in the field.
 */
#include "shell/EventViewController.h"

#include "engine/i_exceldata.h"
#include "world/s_event.h"

// The flag is read only here, so a later change shows only after loadDatas runs again.
EventData::EventData(int64_t row) : identity(row), isDone(EVTSYSTEM_GetEventState(static_cast<int32_t>(row)) != 0) {}

void EventViewController::load_view() {
    std::shared_ptr<host::Control> v = makeBackground();
    idSlider = std::make_shared<host::Slider>(host::Rect{10, 20, 400, 31});
    idSlider->minimum_value = 0;
    idSlider->add_target(host::kControlEventValueChanged, [this](host::Control*) { sliderChanged(); });
    v->add_subview(idSlider);
    idField = addField(*v, host::Rect{10, 70, 80, 31});
    stateSwitch = std::make_shared<host::Switch>(host::Rect{100, 70, 80, 31});
    v->add_subview(stateSwitch);
    button = addButton(*v, host::Rect{190, 70, 120, 31}, "Set", [this] { buttonPressed(); });
    set_view(v);
}

void EventViewController::loadDatas() {
    datas.clear();
    for (int32_t r = 0; r < EVTINFOBASE_nRecordCount; ++r) datas.emplace_back(r);
}

void EventViewController::showRow(int64_t row) {
    // A row outside the list leaves the controls as they are; this includes row 0 when there are
    // no records.
    if (row < 0 || static_cast<size_t>(row) >= datas.size()) return;
    const EventData& event = datas[static_cast<size_t>(row)];
    idField->text = DeveloperScreen_Format(event.identity);
    stateSwitch->set_on(event.isDone, event.isDone);
}

void EventViewController::view_did_load() {
    loadDatas();
    showRow(0);
    idSlider->maximum_value = static_cast<float>(static_cast<int64_t>(datas.size()) - 1);
}

void EventViewController::view_did_unload() {
    idField.reset();
    stateSwitch.reset();
    idSlider.reset();
    button.reset();
    datas.clear();
}

// Adding 0.5 before truncation rounds the value: 2.5 shows row 3, and 2.49 shows row 2.
void EventViewController::sliderChanged() { showRow(static_cast<int64_t>(static_cast<double>(idSlider->value()) + 0.5)); }

void EventViewController::buttonPressed() {
    // The id comes from the field, not the slider, so any typed number is used. datas is not
    // reloaded, so the stored flag of that row keeps its old value.
    EVTSYSTEM_SetEventState(DeveloperScreen_Number(idField->text), stateSwitch->on() ? 1 : 0);
}
