// The agreement web view below system version 6: the same screen, sequence, fallback and limits
// as ActiveUserViewController, with its views taken from one of the layouts
// "AgreementLandscapeiPhone", "AgreementLandscapeiPad", "AgreementPortraitiPhone" and
// "AgreementPortraitiPad" (built here: the dimmed view of the layout's size, the page inside its
// margins and two plain strips), the page loading as soon as the view is made, and strips placed
// and moved by their own table.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "account/ActiveUserViewController.h"
#include "account/AgreementTermsUIController.h"

class ActiveUserUnderSixViewController : public ActiveUserViewController {
public:
    static std::shared_ptr<ActiveUserUnderSixViewController> initWithNibName(
        const std::string& nibName, const std::optional<host::ResourceBundle>& bundle);
    ActiveUserUnderSixViewController();

    void load_view() override;
    // The loading box, the page's load, both strips and the page hidden, the tap recogniser and
    // the strips' places.
    void view_did_load() override;
    // Only shows the loading box.
    void view_did_appear(bool animated) override;
    // Adds the view over the top-most controller's view; the bundle is not kept.
    void showWebViewWithMainBundle(const std::optional<host::ResourceBundle>& bundle) override;
    // Loads webURL into the page as it is (no delegates or bundle set).
    void reloadWebViewWithMainBundle(const std::optional<host::ResourceBundle>& bundle) override;
    // Only removes the view.
    void hideUI() override;
    // The tap recogniser leaves touches on controls to the controls.
    bool gestureRecognizerShouldReceiveTouch(host::GestureRecognizer* recognizer, host::View* touched) const;
    // Portrait only.
    bool shouldAutorotateToInterfaceOrientation(int orientation) const { return orientation == 1; }
    // Places this view over the parent's bounds with the status bar in portrait.
    void showUI(const std::shared_ptr<host::View>& parent);
    // The terms screen, made on first use.
    const std::shared_ptr<AgreementTermsUIController>& agreementTerms();

    bool viewOpenOnce() const { return viewOpenOnce_; }
    const std::shared_ptr<host::View>& parentUIView() const { return parentUIView_; }

private:
    std::string nibName_;
    bool viewOpenOnce_ = false;
    std::shared_ptr<host::View> parentUIView_;
    std::shared_ptr<AgreementTermsUIController> agreementTerms_;
};
