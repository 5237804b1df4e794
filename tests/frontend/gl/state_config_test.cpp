// The configuration screen on the sample bundle, headless on the virtual clock: which controls
// answer on which tab, the language and resolution choices and what leaving does with them, the
// data tab's boxes logged in and out, and the hub restore status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i_appinfo.h"
#include "engine/i_key.h"
#include "engine/i_memorytext.h"
#include "engine/m_state.h"
#include "frontend/s_save.h"
#include "frontend/state_config.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_log.h"
#include "host/host_trace.h"
#include "hub/QuorSocial.h"
#include "online/hub_glue.h"
#include "shell/w_Extend.h"
#include "support/engine_reset.h"
#include "frontend/gl/screen_fixture.h"
#include "support/front_applet.h"
#include "ui/s_ui.h"
#include "engine/i_exceldata.h"
#include "ui/s_ui_popupmsg.h"

namespace {

struct Point {
    int32_t x, y;
};

class Config : public testsupport::LoggedScreenTest {
protected:
    void EnterConfig() {
        BootToTitle();
        STATE_Set(STATE_CONFIG);
        Step();
        const IMGLOC* body = IMGSYS_GetLoc(10, 0);
        const IMGLOC* header = IMGSYS_GetLoc(10, 1);
        const IMGLOC* button = IMGSYS_GetLoc(10, 33);
        ASSERT_NE(body, nullptr);
        ASSERT_NE(header, nullptr);
        ASSERT_NE(button, nullptr);
        x0 = (480 - body->w) / 2;
        y0 = (320 - (body->h + header->h)) / 2;
        c = x0 + body->w / 2;
        settingsTab = {x0 + body->w / 4, y0 + header->h / 2 - 5};
        dataTab = {x0 + body->w / 2 + body->w / 4, y0 + header->h / 2 - 5};
        upload = {c, y0 + 62 + button->h / 2};
        download = {c, y0 + 146 + button->h / 2};
    }
    static void TapAt(Point p) {
        Tap(p.x, p.y);
        Step();
    }
    // Answers the open box with the select key (Yes or OK) or the back key (No).
    static void Answer(bool yes) {
        Step(10);
        ASSERT_TRUE(POPUPMSG_bOn & 1);
        Key(KEYSET_nData[yes ? 4 : 18]);
        Step();
    }
    static std::string BoxText() { return POPUPMSG_bOn & 1 && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    // Whether the cloud save's check request was asked for since the log was taken last.
    bool AskedTheServer() {
        const bool asked = log.find("savedata") != std::string::npos ||
                           log.find("NRVHubSaveDataCheckExistFromServer") != std::string::npos;
        log.clear();
        return asked;
    }
public:
    Point PrevResolution() const { return {c - 63, y0 + 100}; }
    Point NextResolution() const { return {c + 63, y0 + 100}; }
    Point PrevLanguage() const { return {c - 63, y0 + 192}; }
    Point NextLanguage() const { return {c + 63, y0 + 192}; }
    static constexpr Point kBack = {456, 24};

    int32_t x0 = 0, y0 = 0, c = 0;
    Point settingsTab{}, dataTab{}, upload{}, download{};
};

// Each control tapped on each tab: the settings controls answer only on the settings tab, the
// data buttons only on the data tab.
TEST_F(Config, ControlsAnswerOnlyOnTheirTab) {
    enum Effect { kResolution, kLanguage, kBox };
    struct Case {
        const char* what;
        Point (*at)(const Config*);
        Effect effect;
        int32_t tab;
        bool answers;
    };
    const Case cases[] = {
        {"previous resolution", [](const Config* t) { return t->PrevResolution(); }, kResolution, 0, true},
        {"next resolution", [](const Config* t) { return t->NextResolution(); }, kResolution, 0, true},
        {"previous language", [](const Config* t) { return t->PrevLanguage(); }, kLanguage, 0, true},
        {"next language", [](const Config* t) { return t->NextLanguage(); }, kLanguage, 0, true},
        {"upload", [](const Config* t) { return t->upload; }, kBox, 0, false},
        {"download", [](const Config* t) { return t->download; }, kBox, 0, false},
        {"previous resolution", [](const Config* t) { return t->PrevResolution(); }, kResolution, 1, false},
        {"next resolution", [](const Config* t) { return t->NextResolution(); }, kResolution, 1, false},
        {"previous language", [](const Config* t) { return t->PrevLanguage(); }, kLanguage, 1, false},
        {"next language", [](const Config* t) { return t->NextLanguage(); }, kLanguage, 1, false},
        {"upload", [](const Config* t) { return t->upload; }, kBox, 1, true},
        {"download", [](const Config* t) { return t->download; }, kBox, 1, true},
    };
    EnterConfig();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.what) + " on tab " + std::to_string(k.tab));
        if (POPUPMSG_bOn & 1) DestroyPopup();
        TapAt(k.tab == 0 ? settingsTab : dataTab);
        ASSERT_EQ(Config_GetTapState(), k.tab);
        const int32_t resolution = Config_DisplayInfo.nIndex, language = Config_nLangType;
        TapAt(k.at(this));
        const bool answered = k.effect == kResolution ? Config_DisplayInfo.nIndex != resolution
                              : k.effect == kLanguage ? Config_nLangType != language
                                                      : (POPUPMSG_bOn & 1) != 0;
        EXPECT_EQ(answered, k.answers);
        EXPECT_EQ(STATE_nState, STATE_CONFIG);
    }
}

TEST_F(Config, TheLanguageWrapsBothWays) {
    EnterConfig();
    const struct {
        int32_t from;
        bool next;
        int32_t to;
    } cases[] = {{5, true, 0}, {0, false, 5}, {1, false, 0}, {0, true, 1}, {4, true, 5}};
    for (const auto& k : cases) {
        Config_nLangType = k.from;
        TapAt(k.next ? NextLanguage() : PrevLanguage());
        EXPECT_EQ(Config_nLangType, k.to) << k.from << (k.next ? " next" : " previous");
    }
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t from = Config_DisplayInfo.nIndex;
        TapAt(NextResolution());
        EXPECT_EQ(Config_DisplayInfo.nIndex, (from + 1) % 3);
        TapAt(PrevResolution());
        TapAt(PrevResolution());
        EXPECT_EQ(Config_DisplayInfo.nIndex, (from + 2) % 3);
        TapAt(NextResolution());
    }
}

// Leaving with only a new language applies it, stores it and goes back to the main menu.
TEST_F(Config, LeavingAppliesTheLanguageAndStoresIt) {
    EnterConfig();
    ASSERT_EQ(GetConfigLanguage(), 0u);
    TapAt(NextLanguage());
    TapAt(NextLanguage());
    TapAt(NextLanguage());
    TapAt(kBack);
    EXPECT_EQ(STATE_nState, STATE_MENU);
    EXPECT_EQ(GetConfigLanguage(), 3u);
    EXPECT_EQ(tmp.read("home/Documents/langtype.dat").substr(0, 1), std::string(1, '\x03'));
}

// A new resolution asks first: No keeps the screen with the new choice; Yes writes init.dat and
// ends the application with status 0.
TEST_F(Config, ANewResolutionAsksBeforeTheApplicationQuits) {
    EnterConfig();
    const int32_t current = OriginalDisplay_Info.nIndex;
    TapAt(NextResolution());
    const int32_t chosen = Config_DisplayInfo.nIndex;
    ASSERT_NE(chosen, current);
    TapAt(kBack);
    EXPECT_EQ(BoxText(), UI_GetTableText(EXCELDATA_SYMBOLBASE, 147));
    Answer(false);
    EXPECT_EQ(STATE_nState, STATE_CONFIG);
    EXPECT_EQ(Config_DisplayInfo.nIndex, chosen);
    EXPECT_EQ(OriginalDisplay_Info.nIndex, current);
    TapAt(kBack);
    int32_t status = -1;
    try {
        Answer(true);
    } catch (const testsupport::ExitCalled& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 0);
    OriginalDisplay_ConfigInfo(current, &OriginalDisplay_Info);
    ASSERT_TRUE(InitInfo_Load());
    EXPECT_EQ(OriginalDisplay_Info.nIndex, chosen);
}

TEST_F(Config, LoggedOutTheDataButtonsAskForTheLogin) {
    EnterConfig();
    TapAt(dataTab);
    log.clear();
    TapAt(upload);
    EXPECT_EQ(BoxText(), GetStringFromPlist("config", "NEED_LOGIN_FOR_SAVE", 0));
    EXPECT_EQ(POPUPMSG_nType, POPUPMSG_TYPE_OK);
    Answer(true);
    TapAt(download);
    EXPECT_EQ(BoxText(), GetStringFromPlist("config", "NEED_LOGIN_FOR_LOAD", 0));
    Answer(true);
    EXPECT_FALSE(AskedTheServer());
}

TEST_F(Config, UploadWithoutASaveShowsText218AndSendsNothing) {
    EnterConfig();
    HubGlue_SetAuthUser(1);
    TapAt(dataTab);
    log.clear();
    TapAt(upload);
    EXPECT_EQ(BoxText(), UI_GetTableText(EXCELDATA_TEXTDATABASE, 218));
    Answer(true);
    EXPECT_FALSE(AskedTheServer());
}

// With a save, an upload asks with the device name filled in; Yes merges the slot files and
// asks the hub, whose refusal (it was shut down meanwhile) is reported with text 217 and lets
// the blob go.
TEST_F(Config, UploadWithASaveAsksThenMergesAndSends) {
    EnterConfig();
    HubGlue_SetAuthUser(1);
    char name[128] = {};
    SAVE_GetSaveFileName(1, name);
    tmp.write(std::string("home/Documents/") + name, std::string(40, 'x'));
    TapAt(dataTab);
    TapAt(upload);
    EXPECT_EQ(BoxText(),
              "Hub user : back up the saves of this iPhone to the cloud? The saves in the cloud are replaced.");
    QuorSocial::reset();
    log.clear();
    Answer(true);
    EXPECT_NE(log.find("NRVHubSaveDataCheckExistFromServer: RZ_hubAsyncRequest() return code = -16"), std::string::npos);
    EXPECT_EQ(BoxText(), UI_GetTableText(EXCELDATA_TEXTDATABASE, 217));
    EXPECT_EQ(SAVE_GetMergeData()->pData, nullptr);
}

// A download asks with the hub user id and the device name filled in; Yes asks the hub, whose
// refusal is reported with text 217.
TEST_F(Config, DownloadAsksWithTheUserAndTheDeviceThenSends) {
    EnterConfig();
    HubGlue_SetAuthUser(1);
    // The applet runs here without the platform's settings store: the hub user id reads empty.
    TapAt(dataTab);
    TapAt(download);
    EXPECT_EQ(BoxText(),
              "Hub user : restore the saves from the cloud to this iPhone? The saves on it are replaced.");
    QuorSocial::reset();
    log.clear();
    Answer(true);
    EXPECT_NE(log.find("NRVHubSaveDataCheckExistFromServer: RZ_hubAsyncRequest() return code = -16"), std::string::npos);
    EXPECT_EQ(BoxText(), UI_GetTableText(EXCELDATA_TEXTDATABASE, 217));
}

TEST_F(Config, TheLogoutButtonAnswersOnlyWhileLoggedIn) {
    EnterConfig();
    const IMGLOC* logout = IMGSYS_GetLoc(10, 35);
    ASSERT_NE(logout, nullptr);
    const Point at{480 - logout->w / 2, y0 + 186 + logout->h / 2};
    TapAt(at);
    EXPECT_FALSE(POPUPMSG_bOn & 1);
    HubGlue_SetAuthUser(1);
    TapAt(at);
    EXPECT_EQ(BoxText(), GetStringFromPlist("config", "ALERT_LOGOUT", 0));
    EXPECT_EQ(POPUPMSG_nDisplayType, POPUPMSG_DISPLAY_WIDE);
    Answer(true);
    Step();
    EXPECT_EQ(LastHubPage(log), "auth/logout_proc");
}

TEST_F(Config, TheRestoreStatusIs100OnEntryAndOnExit) {
    BootToTitle();
    NRV_HubSetRestoreComplete(101);
    STATE_Set(STATE_CONFIG);
    EXPECT_EQ(NRV_HubCheckRestoreComplete(), 100u);
    Step();
    NRV_HubSetRestoreComplete(101);
    TapAt(kBack);
    ASSERT_EQ(STATE_nState, STATE_MENU);
    EXPECT_EQ(NRV_HubCheckRestoreComplete(), 100u);
}

}  // namespace
