// The developer screen "Character's Information": the active character's level and skill points
// in two fields, each with a slider, applied together.
#pragma once
#include <memory>
#include <vector>

#include "shell/DeveloperViewController.h"

class InformationViewController : public DeveloperViewController {
public:
    void load_view() override;
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_did_unload() override;

    // The field shows the slider's value rounded half up.
    void levelSliderChanged();
    void skillPointSliderChanged();
    void munchkinButtonPressed() {}
    // The level (never lowered by the character) and then the skill points (0 to 255).
    void applyButtonPressed();

    std::shared_ptr<host::TextField> levelField, skillPointField;
    std::shared_ptr<host::Slider> levelSlider, skillPointSlider;
    std::shared_ptr<host::Button> applyButton, munchkinButton;

protected:
    std::vector<host::TextField*> textFields() const override { return {levelField.get(), skillPointField.get()}; }

private:
    void refresh();
};
