// The photo screens' tests: a home folder with the hub's resource bundle and a picture folder,
// the device profile, the settings and the main loop on the virtual clock, back to their
// defaults around each test; a window whose root controller presents the screens.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
#include "social/QSPhotoViewController.h"
#include "support/photo_files.h"
#include "support/temp_dir.h"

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
    void PutPicture(const std::string& name, const std::vector<uint8_t>& bytes) {
        home.write("Pictures/" + name, testsupport::photo_text(bytes));
    }
    testsupport::TempDir home;
    std::shared_ptr<host::Window> window;
    std::shared_ptr<host::ViewController> root;
};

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
