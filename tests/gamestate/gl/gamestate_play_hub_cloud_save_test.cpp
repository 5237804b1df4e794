// The hub login and the cloud save as a player meets them: velmar itself, headless on the virtual
// clock with its frames dumped, plays tests/scripts/hub_cloud_save.txt from a fresh home against a
// fake hub over HTTPS (its own test CA), which HOME/settings.ini names. Run 1: the invitation's
// Register opens the login page, whose login command stores the identity and the hub id and writes
// "hublogin"; a new game is saved at the town's gate; on the configuration screen an upload leaves
// the image on the hub and no local slot, and a download brings the slots back and deletes the
// hub's copy; continue resumes the game. Run 2 in the same home: the device is registered, and the
// login completes from the saved login cookie without the page.
#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "host/host_device.h"
#include "host/host_paths.h"
#include "platform/ApplicationSetting.h"
#include "support/fake_hub.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"
#include "support/bundle_images.h"
#include "support/velmar_process.h"

namespace {

constexpr const char* kUid = "u-31337";
constexpr const char* kDid = "d-20231114";
constexpr const char* kSessionKey = "s-5f2e9a";

using testsupport::BuildDir;

std::string SourceDir() {
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    return source != nullptr ? source : ".";
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using Outcome = testsupport::VelmarOutcome;
using testsupport::RunVelmar;

std::string Md5Hex(const std::string& text) { return testsupport::OpenSslMd5Hex(text); }

// The identity the settings store of the home holds (the device profile's defaults, as velmar's
// without a device.ini, give its pass phrase).
std::optional<std::string> StoredProperty(const std::string& home, const char* key) {
    host::device_profile_reset();
    if (!host::paths_init(home, BuildDir() + "/bundle")) return std::nullopt;
    ApplicationSetting store;
    std::optional<std::string> value = store.load() ? store.getAttribute(key) : std::nullopt;
    host::paths_reset();
    return value;
}

class PlayHubCloudSave : public ::testing::Test {
protected:
    void SetUp() override {
        hub = std::make_unique<testsupport::FakeHubServer>(&ca);
        hub->serve_pages();
        hub->set_login_user(kUid, kDid, kSessionKey, "email");
        game = std::make_unique<testsupport::FakeHubGame>(*hub);
        home = dir.file("home");
        saves = home + "/Documents/" + Md5Hex(kUid);
        // The check before each road also notes which local slots stand at that moment.
        hub->on("savedata/download", [this](const testsupport::HubExchange& request) {
            auto login = request.cookies.find(testsupport::FakeHubGame::kLoginCookie);
            const std::optional<std::string> image =
                game->image(login != request.cookies.end() ? login->second : "");
            {
                std::lock_guard<std::mutex> lock(mutex);
                slotsAtCheck.push_back(std::filesystem::exists(saves + "/UIDsave0.dat"));
                if (image) downloaded.push_back(*image);
            }
            if (!image) return testsupport::HubReply::json("{\"error_code\":0}");
            return testsupport::HubReply::json("{\"error_code\":0,\"data\":\"" + *image + "\"}");
        });
        dir.write("ca.pem", ca.certificate_pem());
        std::string remap;
        for (const std::string& name : testsupport::FakeHubServer::host_names())
            remap += (remap.empty() ? "" : ",") + name + "=127.0.0.1:" + std::to_string(hub->port());
        dir.write("home/settings.ini", std::string("hub_domain = ") + testsupport::kFakeHubDomain +
                                           "\nhub_main_domain = " + testsupport::kFakeHubMainDomain +
                                           "\nca_file = " + dir.file("ca.pem") + "\nhttp_host_remap = " + remap + "\n");
        // The frames stay in the build folder for a person to look at.
        frames = BuildDir() + "/hub_cloud_save_frames";
        std::filesystem::remove_all(frames);
    }
    Outcome Run(const std::string& script, int frameCount, const std::string& folder) {
        std::vector<std::string> args{"--home", home, "--bundle", BuildDir() + "/bundle", "--headless", "--virtual-clock",
                                      "--frames", std::to_string(frameCount), "--dump", frames + "/" + folder,
                                      "--dump-every", "5"};
        if (!script.empty()) args.insert(args.end(), {"--script", SourceDir() + "/tests/scripts/" + script});
        return RunVelmar(dir, args);
    }
    std::string Log() const { return FileText(home + "/Library/Logs/velmar.log"); }
    // The paths the game asked the hub for, in order (without the hub's own "api/" requests).
    std::vector<std::string> GamePaths() const {
        std::vector<std::string> out;
        for (const testsupport::HubExchange& e : hub->requests())
            if (e.path.rfind("api/", 0) != 0) out.push_back(e.path);
        return out;
    }

    testsupport::TestCa ca;
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::FakeHubServer> hub;
    std::unique_ptr<testsupport::FakeHubGame> game;
    std::string home, saves, frames;
    std::mutex mutex;
    std::vector<bool> slotsAtCheck;
    std::vector<std::string> downloaded;  // the images the checks answered with
};

TEST_F(PlayHubCloudSave, LoginUploadDownloadAndTheNextLaunchLogsInAgain) {
    const Outcome first = Run("hub_cloud_save.txt", 780, "run1");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err.find("velmar: warning"), std::string::npos) << first.err;
    const std::string log = Log();

    // The login page was loaded once and set the login cookie; its login command stored the
    // identity, "user/me" answered the hub id, and "hublogin" holds 1.
    ASSERT_EQ(hub->issued_logins(), (std::vector<std::string>{"login-1"}));
    EXPECT_EQ(GamePaths(), (std::vector<std::string>{"device/registered", "auth", "user/me", "savedata/download",
                                                     "savedata/upload", "savedata/download", "savedata/delete"}));
    EXPECT_EQ(StoredProperty(home, "uniqueUserId"), std::optional<std::string>(kUid));
    EXPECT_EQ(StoredProperty(home, "uniqueDeviceId"), std::optional<std::string>(kDid));
    EXPECT_EQ(StoredProperty(home, "sessionKey"), std::optional<std::string>(kSessionKey));
    EXPECT_EQ(StoredProperty(home, "userHubID"), std::optional<std::string>("H-1062"));
    EXPECT_EQ(FileText(home + "/Documents/hublogin"), std::string("\x01\x00\x00\x00", 4));
    for (const char* secret : {kUid, kDid, kSessionKey, "H-1062"}) EXPECT_EQ(log.find(secret), std::string::npos) << secret;

    // The upload went up with the login cookie and a hash the hub accepted; the local slot was
    // gone when the download's check came, and the download brought it back and deleted the
    // hub's copy.
    const std::vector<testsupport::HubExchange> uploads = hub->requests("savedata/upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].cookies.at(testsupport::FakeHubGame::kLoginCookie), "login-1");
    EXPECT_EQ(game->hash_refusals(), 0);
    EXPECT_EQ(slotsAtCheck, (std::vector<bool>{true, false}));
    EXPECT_FALSE(game->image("login-1").has_value());
    EXPECT_TRUE(std::filesystem::exists(saves + "/UIDsave0.dat"));
    json_t* body = json_loads(uploads[0].body.c_str(), 0, nullptr);
    const char* data = json_string_value(json_object_get(body, "data"));
    EXPECT_EQ(downloaded, (std::vector<std::string>{data != nullptr ? data : "?"}));
    const std::optional<std::string> image = testsupport::OpenSslBase64Decode(data != nullptr ? data : "");
    json_decref(body);
    ASSERT_TRUE(image.has_value());
    ASSERT_GE(image->size(), 24u);
    EXPECT_NE(image->substr(4, 4), std::string(4, '\0')) << "slot 0 went up";
    EXPECT_NE(log.find("hubGameDataUploadCallback: json = {\"type\": \"savedata/upload\", \"error_code\": 0}"),
              std::string::npos);

    // Run 2: the device is registered; the saved login cookie goes with the login page's request,
    // whose answer is the login command at once, so the page is never loaded and no new cookie is
    // issued. The hub id is asked again.
    game->set_registered_reply("{\"error_code\":0,\"is_registered\":true}");
    const Outcome second = Run("", 120, "run2");
    ASSERT_EQ(second.status, 0) << second.err;
    const std::vector<testsupport::HubExchange> logins = hub->requests("auth");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[1].cookies.at(testsupport::FakeHubGame::kLoginCookie), "login-1");
    EXPECT_EQ(hub->issued_logins().size(), 1u);
    EXPECT_EQ(hub->requests("user/me").size(), 2u);
    const std::string again = Log();
    const size_t at = again.find("hubCallbackAuth: json = ");
    ASSERT_NE(at, std::string::npos);
    const std::string result = again.substr(at, again.find('\n', at) - at);
    EXPECT_NE(result.find("\"uid\": \"*******\""), std::string::npos) << result;
    EXPECT_NE(result.find("\"error_code\": 0"), std::string::npos) << result;
    EXPECT_EQ(StoredProperty(home, "uniqueUserId"), std::optional<std::string>(kUid));

    // The same start in a fresh home with the default settings: no hub, no request, no login.
    const size_t asked = hub->requests().size();
    home = dir.file("plain");
    const Outcome plain = Run("", 60, "plain");
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(hub->requests().size(), asked);
    EXPECT_EQ(Log().find("hubCallbackAuth"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(home + "/Documents/hublogin"));
}

}  // namespace
