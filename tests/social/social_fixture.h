// The photo screens' tests: a home folder with the hub's resource bundle and a picture folder,
// the device profile, the settings and the main loop on the virtual clock, back to their
// defaults around each test; a window whose root controller presents the screens, and what a
// screen handed over.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "account/QuorPresent.h"
#include "host/host_alert.h"
#include "host/host_device.h"
#include "host/host_paths.h"
#include "host/host_photos.h"
#include "host/host_queue.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "host/host_textinput.h"
#include "host/host_view.h"
#include "host/host_view_controller.h"
#include "hub/QuorSocialResources.h"
#include "social/QSPhotoEditViewController.h"
#include "social/QSPhotoViewController.h"
#include "support/photo_files.h"
#include "support/temp_dir.h"

// A selection delegate that keeps what it was handed.
class KeptPicture : public QSPhotoViewSelectionDelegate {
public:
    void useSelectedImage(const std::shared_ptr<const host::ViewImage>& image) override {
        ++calls;
        picture = image;
    }
    int calls = 0;
    std::shared_ptr<const host::ViewImage> picture;
};

class SocialTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        ASSERT_TRUE(host::paths_init(home.path()));
        host::clock_set_virtual(true, 1700000000LL * 1000000);
        const char* source = std::getenv("VELMAR_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        const std::filesystem::path to = std::filesystem::path(home.path()) / "bundle" / kQuorSocialResourceBundleName;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy(std::filesystem::path(source) / "data" / kQuorSocialResourceBundleName, to,
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(home.path() + "/Pictures");
        window = host::Window::make();
        root = std::make_shared<host::ViewController>();
        window->set_root_view_controller(root);
    }
    void TearDown() override {
        host::photo_library_drain();
        root.reset();
        window.reset();
        Reset();
    }
    static void Reset() {
        host::loop_reset();
        host::settings_reset();
        host::device_profile_reset();
        host::windows_reset();
        host::paths_reset();
        host::alerts_reset();
        host::navigation_bar_appearance_reset();
        host::set_status_bar_orientation(1);
        QuorSocialResources::reset();
    }
    // Lets the workers finish and runs what they posted and what is due within seconds.
    void Advance(double seconds = 0) {
        host::photo_library_drain();
        host::run_virtual_until(host::clock_now_us() + static_cast<int64_t>(seconds * 1e6));
        host::photo_library_drain();
        host::run_virtual_until(host::clock_now_us());
    }
    // Presents the controller on the root inside a new navigation controller of the given kind.
    template <typename Nav, typename Screen>
    std::shared_ptr<Nav> Present(const std::shared_ptr<Screen>& screen) {
        auto nav = std::make_shared<Nav>(screen);
        UIViewControllerQuorPresent::quor_presentViewController(root.get(), nav, false, nullptr);
        Advance();
        return nav;
    }
    // A photo screen presented on the root inside a photo navigation controller (kept in nav),
    // handing its picture over to kept; prepare runs on it before it is presented.
    template <typename Screen>
    std::shared_ptr<Screen> OpenScreen(const std::function<void(Screen&)>& prepare = nullptr) {
        auto screen = std::make_shared<Screen>();
        screen->selectionDelegate = &kept;
        if (prepare) prepare(*screen);
        nav = Present<QSNavigationController>(screen);
        return screen;
    }
    // The edit screen a picker or the camera presented on the root in its place, or null.
    QSPhotoEditViewController* EditScreen() const {
        for (const auto& child : root->children())
            if (auto* n = dynamic_cast<host::NavigationController*>(child.get()))
                if (auto* e = dynamic_cast<QSPhotoEditViewController*>(n->top_view_controller())) return e;
        return nullptr;
    }
    void PutPicture(const std::string& name, const std::vector<uint8_t>& bytes) {
        home.write("Pictures/" + name, testsupport::photo_text(bytes));
    }
    testsupport::TempDir home;
    std::shared_ptr<host::Window> window;
    std::shared_ptr<host::ViewController> root;
    KeptPicture kept;
    std::shared_ptr<QSNavigationController> nav;
};
