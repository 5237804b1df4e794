// The account core's tests: the terms screens' fixture with the game's DID callback recorded
// (with the thread it came on), the pages' addresses kept on this machine and helpers that run
// the DID queue and the main loop, write the local terms table and set the device's codes.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "account/ActiveUser.h"
#include "account/ActiveUserModuleManager.h"
#include "account/ActiveUserRootViewController.h"
#include "account/ActiveUserSession.h"
#include "account/ActiveUserViewController.h"
#include "account/AgreementTermsUIALController.h"
#include "account/AgreementUtil.h"
#include "account/MaintenancePopupViewController.h"
#include "account/NRVCommonData.h"
#include "account/NRVDownloadCheck.h"
#include "account_terms_fixture.h"
#include "host/host_alert.h"
#include "host/host_defaults.h"
#include "host/host_http.h"
#include "host/host_log.h"
#include "host/host_notify.h"
#include "host/host_plist.h"
#include "host/host_queue.h"
#include "host/host_settings.h"

inline constexpr const char* kDid = "4815162342";

// What the game's DID callback heard, and whether on the main thread.
struct DidCall {
    int32_t result;
    bool onMain;
};
inline std::mutex g_didMutex;
inline std::vector<DidCall> g_didCalls;
inline void RecordDid(int32_t result) {
    std::lock_guard<std::mutex> lock(g_didMutex);
    g_didCalls.push_back(DidCall{result, host::is_main_thread()});
}
inline std::vector<DidCall> DidCalls() {
    std::lock_guard<std::mutex> lock(g_didMutex);
    return g_didCalls;
}

class Core : public AccountPagesTest {
protected:
    void SetUp() override {
        AccountPagesTest::SetUp();
        {
            std::lock_guard<std::mutex> lock(g_didMutex);
            g_didCalls.clear();
        }
        RZ_ActiveUserSetCallback(RecordDid);
        host::log_capture(&log);
        // The pages' addresses stay on this machine.
        host::http_remap_host("t.example", "127.0.0.1", plain.port());
    }
    void TearDown() override {
        host::log_capture(nullptr);
        ActiveUser::shared().downloadQueue().drain();
        AccountPagesTest::TearDown();
    }
    // The gateway answers "get_agreement" with the reply and hands out the DID.
    void AgreementReply(const std::string& reply) {
        Answer("get_agreement", [reply](const std::string&) { return reply; });
        DidReply(std::string(R"({"errno":0,"error":"OK","did":")") + kDid + R"("})");
    }
    void DidReply(const std::string& reply) {
        for (const char* api : {"download", "get_did", "update_did"})
            Answer(api, [reply](const std::string&) { return reply; });
    }
    // No gateway: no request leaves the machine, no reply comes.
    static void NoGateway() { ASSERT_TRUE(host::settings_set(host::kSettingGatewayLive, "")); }
    // Runs the DID queue and the main loop until the test holds: a few hundred quick passes, then,
    // where the local server answers late (a loaded machine), passes a millisecond apart for up to
    // 20 seconds. The virtual clock does not move.
    static bool Settle(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0;; ++i) {
            Pass();
            if (done()) return true;
            if (i < kQuickPasses) continue;
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Lets what is under way run on for a bounded number of quick passes.
    static void Settle() {
        for (int i = 0; i < kQuickPasses; ++i) Pass();
    }
    static constexpr int kQuickPasses = 200;
    static void Pass() {
        ActiveUser::shared().downloadQueue().drain();
        host::run_once(0);
    }
    // The local terms table of the application-information bundle in the home folder.
    void TermsTable(const std::string& json) {
        home.write("bundle/NRVAppInfoResources_malvik.bundle/au_terms_meta.json", json);
    }
    static void Device(const char* mcc, const char* country) {
        host::device_profile_mut().mcc = mcc;
        host::device_profile_mut().country = country;
    }
    std::vector<std::string> Apis() const {
        std::vector<std::string> out;
        for (const auto& r : Requests()) out.push_back(r.api);
        return out;
    }
    // Forgets what the home folder's defaults and documents hold (between rows).
    void Forget() {
        std::filesystem::remove_all(home.path() + "/Library");
        std::filesystem::remove_all(home.path() + "/Documents");
    }
    // Closes an open agreement page the way it closes itself, and lets its loads end.
    static void ClosePage() {
        if (auto page = std::dynamic_pointer_cast<ActiveUserViewController>(ActiveUser::shared().activeUserRootViewController()))
            page->hideUI();
        host::http_reset();
        Settle();
    }
    static bool PageOpen() { return ActiveUser::shared().activeUserRootViewController() != nullptr; }

    std::string log;
};
