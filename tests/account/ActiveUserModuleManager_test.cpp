// The game's five functions of the account module: the DID before any is known, the server state
// of a second start, and the terms screen over the root controller (none without one).
#include "account/ActiveUserModuleManager.h"

#include <gtest/gtest.h>

#include "account/AgreementTermsUIALController.h"
#include "account/NRVCommonData.h"
#include "account_core_fixture.h"
#include "host/host_settings.h"
#include "host/host_view_controller.h"

namespace {

TEST_F(Core, ModuleInterfaceBeforeAndAroundTheStart) {
    EXPECT_STREQ(RZ_ActiveUserGetDID(), "0");

    // The first server state of the process stands.
    NRVCommonData::reset();
    NRVCommonData::setServerState(NRVServerStateSandbox);
    NoGateway();
    ASSERT_TRUE(host::settings_set(host::kSettingGatewaySandbox, ""));
    RZ_ActiveUserStart();
    RZ_ActiveUserStart();
    EXPECT_EQ(NRVCommonData::getServerState(), NRVServerStateSandbox);
    EXPECT_EQ(AgreeCalls(), (std::vector<int32_t>{0, 0}));

    // With no window holding a root controller, no terms screen shows.
    host::windows_reset();
    root.reset();
    window.reset();
    RZ_UserAgreeShowTermsUIEx(nullptr, "http://t.example/terms");
    EXPECT_EQ(host::open_web_view(), nullptr);
    // With one, the screen comes over the root and closing it tells the game 1.
    MakeWindow();
    int parent = 0;
    RZ_UserAgreeShowTermsUIEx(&parent, "http://t.example/terms");
    EXPECT_EQ(ActiveUser::shared().parentView(), &parent);
    ASSERT_FALSE(root->children().empty());
    auto* screen = dynamic_cast<AgreementTermsUIALController*>(root->children().back().get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->webViewURL(), "http://t.example/terms");
}

}  // namespace
