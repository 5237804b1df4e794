// The save-move screen: a customer-service view controller that moves the save files of an older
// naming scheme ("save%d.dat" in the folder of the key the player types) into the slot files of
// the device identifier's folder, scrambled again with the new key.
#pragma once
#include <memory>
#include <string>

#include "host/host_textinput.h"
#include "host/host_view.h"
#include "host/host_view_controller.h"

class RestoreViewController : public host::ViewController {
public:
    RestoreViewController();
    ~RestoreViewController() override;

    // The text fields take this controller as their delegate.
    void view_did_load() override;
    // The title and the instructions in the game's language.
    void view_will_appear(bool animated) override;
    void view_will_disappear(bool) override {}
    void viewDidUnload();
    // Both text fields give up the keyboard.
    bool textFieldShouldReturn(host::TextInputControl* field);
    bool shouldAutorotateToInterfaceOrientation(int orientation) const { return orientation == 3 || orientation == 4; }
    bool shouldAutorotate() const { return false; }
    unsigned supportedInterfaceOrientations() const { return 0x18; }
    void keyboardWillShow() {}
    void BakcTouched() {}
    // The merge: the user field's key is the source, the device identifier the destination.
    void MergeTouched();
    // "Restore Success" or "Fail Restore"; success marks that a save exists.
    void RestorePopupMsg(bool success);

    std::shared_ptr<host::TextInputControl> userField;    // the source key
    std::shared_ptr<host::TextInputControl> TargetField;  // the target key (shown, not read)
    std::shared_ptr<host::TextInputControl> textView;     // the message area
    std::shared_ptr<host::Label> mainText;                // the instructions
    std::shared_ptr<host::Label> titleText;
    std::shared_ptr<host::Button> doneButton;
    // Whether the controller is the text fields' delegate.
    bool fieldDelegate = false;
};
