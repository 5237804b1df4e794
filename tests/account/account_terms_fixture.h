// The terms screens' and agreement web view's tests: the account screens' fixture with a window
// whose root controller hosts the screens, a fake page server on loopback, the sample resource
// bundles in the home folder's bundle, and the game's user-agreement callback recorded.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "account/ActiveUserModuleManager.h"
#include "account_view_fixture.h"
#include "host/host_http.h"
#include "host/host_runloop.h"
#include "host/host_view_controller.h"
#include "support/bundle_info.h"
#include "support/http_server.h"

inline std::vector<int32_t>& AgreeCalls() {
    static std::vector<int32_t> calls;
    return calls;
}
inline void RecordAgree(int32_t result) { AgreeCalls().push_back(result); }

class AccountPagesTest : public AccountViewTest {
protected:
    void SetUp() override {
        AccountViewTest::SetUp();
        AgreeCalls().clear();
        RZ_ActiveUserReset();
        RZ_UserAgreeSetCallback(RecordAgree);
        SetIdentifier("com.malvik.velmar3");
        Resources();
        CopyData("NRVAppInfoResources_malvik.bundle");
        MakeWindow();
    }
    void TearDown() override {
        RZ_ActiveUserReset();
        root.reset();
        window.reset();
        AccountViewTest::TearDown();
    }
    void MakeWindow() {
        window = host::Window::make();
        root = std::make_shared<host::ViewController>();
        window->set_root_view_controller(root);
    }
    // The main bundle's identifier (the brand folder follows it).
    void SetIdentifier(const std::string& id) {
        testsupport::WriteBundleInfo(home, id);
    }
    // A folder of data/ copied into the home folder's bundle.
    void CopyData(const std::string& name) const {
        const char* source = std::getenv("VELMAR_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        const std::string to = home.path() + "/bundle/" + name;
        std::filesystem::create_directories(to);
        std::filesystem::copy(std::string(source) + "/data/" + name, to,
                              std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    }
    // Runs the loop's tasks and due timers, without moving the virtual clock, until done answers
    // true (pages come from the server's threads in real time); false after 20 real seconds (a
    // loaded machine running the sanitized suite in parallel can hold those threads up for seconds).
    static bool Settle(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            host::run_virtual_until(host::clock_now_us());
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Pages by path: "/slow" answers after 3 s, "/drop" closes without an answer, anything else
    // is a short page.
    testsupport::FakeHttpServer pages{[](const testsupport::HttpExchange& r) {
        if (r.path() == "/slow") return testsupport::HttpReply{200, {}, "<p>slow</p>", 3000};
        if (r.path() == "/drop") return testsupport::HttpReply{200, {}, "", 0, true};
        return testsupport::HttpReply{200, {{"Content-Type", "text/html"}}, "<p>page " + r.path() + "</p>"};
    }};
    std::shared_ptr<host::Window> window;
    std::shared_ptr<host::ViewController> root;
};
