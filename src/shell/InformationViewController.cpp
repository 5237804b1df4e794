/*
 * Shows and edits the active character's level and skill points. load_view builds two fields with
 * sliders (level 1 to 99, points 0 to 255) and two buttons. refresh copies the character's values
 * into the fields and sliders on load and on each appearance, and shows 0 when there is no active
 * character. Moving a slider only rewrites its field, and Apply reads the fields, so slider moves
 * and typed text reach the character only through Apply.
 */
#include "shell/InformationViewController.h"

#include <algorithm>

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "world/s_player.h"

namespace {

// The integer part of the value + 0.5.
int64_t Rounded(float value) { return static_cast<int64_t>(static_cast<double>(value) + 0.5); }

}  // namespace

void InformationViewController::load_view() {
    std::shared_ptr<host::Control> v = makeBackground();
    levelField = addField(*v, host::Rect{10, 20, 80, 31});
    levelSlider = std::make_shared<host::Slider>(host::Rect{100, 20, 300, 31});
    levelSlider->minimum_value = 1;
    levelSlider->maximum_value = 99;
    levelSlider->add_target(host::kControlEventValueChanged, [this](host::Control*) { levelSliderChanged(); });
    v->add_subview(levelSlider);
    skillPointField = addField(*v, host::Rect{10, 70, 80, 31});
    skillPointSlider = std::make_shared<host::Slider>(host::Rect{100, 70, 300, 31});
    skillPointSlider->minimum_value = 0;
    skillPointSlider->maximum_value = 255;
    skillPointSlider->add_target(host::kControlEventValueChanged, [this](host::Control*) { skillPointSliderChanged(); });
    v->add_subview(skillPointSlider);
    applyButton = addButton(*v, host::Rect{10, 130, 120, 31}, "Apply", [this] { applyButtonPressed(); });
    munchkinButton = addButton(*v, host::Rect{140, 130, 120, 31}, "Munchkin", [this] { munchkinButtonPressed(); });
    set_view(v);
}

void InformationViewController::refresh() {
    const CHARACTER* active = PLAYER_pActivePlayer;
    const int32_t level = active != nullptr ? active->nLevel : 0;
    const int32_t points = active != nullptr ? CHAR_GetSkillPoint(active) : 0;
    levelField->text = DeveloperScreen_Format(level);
    levelSlider->set_value(static_cast<float>(level));
    skillPointField->text = DeveloperScreen_Format(points);
    skillPointSlider->set_value(static_cast<float>(points));
}

void InformationViewController::view_did_load() { refresh(); }
void InformationViewController::view_will_appear(bool) { refresh(); }

// The controls are released here; load_view creates a fresh set each time it runs.
void InformationViewController::view_did_unload() {
    levelField.reset();
    skillPointField.reset();
    levelSlider.reset();
    skillPointSlider.reset();
    applyButton.reset();
    munchkinButton.reset();
}

void InformationViewController::levelSliderChanged() { levelField->text = DeveloperScreen_Format(Rounded(levelSlider->value())); }

void InformationViewController::skillPointSliderChanged() {
    skillPointField->text = DeveloperScreen_Format(Rounded(skillPointSlider->value()));
}

void InformationViewController::applyButtonPressed() {
    CHARACTER* active = PLAYER_pActivePlayer;
    // Without an active character nothing is written.
    if (active == nullptr) return;
    // The level goes to CHAR_SetLevel as parsed, with no range check here, unlike the points
    // below.
    CHAR_SetLevel(active, DeveloperScreen_Number(levelField->text));
    // The points are one byte: a typed number outside it is held at its ends, not cut.
    CHAR_SetSkillPoint(active, std::clamp(DeveloperScreen_Number(skillPointField->text), 0, 255));
}
