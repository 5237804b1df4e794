// The save-move screen on a fixture folder: old slot files of a typed key move into the device
// identifier's folder under the new key, the warnings touch no file, a destination file is
// replaced; the title and instructions follow the game's language.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/i_file.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "frontend/RestoreViewController.h"
#include "frontend/s_save.h"
#include "frontend/state_menu.h"
#include "frontend/w_HubSave.h"
#include "host/host_alert.h"
#include "host/host_device.h"
#include "support/bundle_images.h"
#include "support/engine_reset.h"
#include "support/platform_start.h"
#include "support/save_world.h"
#include "support/stored_did.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The typed key: it names the folder of the old slot files and is also the key they are scrambled
// with.
constexpr const char* kOldKey = "0f1e2d3c4b5a69788796a5b4c3d2e1f000112233";
// The identifier stored as the device's: it names the destination folder and is the key the moved
// files must load with.
constexpr const char* kDevice = "100000000001";

// Asks HubSave for the folder a key maps to. A return other than 1 records a failure but still
// returns the buffer.
std::string Folder(const char* key) {
    char folder[HUBSAVE_FOLDER_SIZE];
    EXPECT_EQ(HubSave_GetFolderName(key, folder, sizeof folder), 1);
    return folder;
}

class RestoreScreen : public ::testing::Test {
protected:
    // Order matters: the save world and platform come up on a fresh engine, then the identifier is
    // stored and the alerts and flag cleared. Only after that does view() run, so the screen opens
    // on that state.
    void SetUp() override {
        testsupport::ResetEngine();
        ASSERT_TRUE(testsupport::OpenSaveWorld(tmp.path() + "/home", testsupport::SampleBundle()));
        ASSERT_EQ(testsupport::StartPlatform(), 1);
        testsupport::StoreDid(kDevice);
        host::alerts_reset();
        saveFileExistFlag = 0;
        screen.view();
    }
    // Undoes SetUp in reverse: alerts first, then the save world, then the engine.
    void TearDown() override {
        host::alerts_reset();
        testsupport::CloseSaveWorld();
        testsupport::ResetEngine();
    }
    // A file scrambled with the key, holding the bytes.
    static void Put(const std::string& path, const Bytes& bytes, const char* key) {
        // Creates the folder named by the path up to its first '/'. The slot paths built below
        // have exactly one.
        ASSERT_TRUE(HubSave_MakeFolder(path.substr(0, path.find('/')).c_str()));
        // The buffer is three bytes longer than the data, and the extra bytes stay zero. Only
        // bytes.size() is passed as the length.
        Bytes image(bytes.size() + 3);
        std::memcpy(image.data(), bytes.data(), bytes.size());
        ASSERT_EQ(SAVE_SaveDataAsNameAndKey(path.c_str(), image.data(), static_cast<int32_t>(bytes.size()), key), 1);
    }
    // The bytes of a file read with the key; empty when it does not load.
    static Bytes Get(const std::string& path, const char* key) {
        uint8_t* image = nullptr;
        int32_t length = 0;
        // A failed load, including one with the wrong key, gives an empty vector. The first test's
        // check that the old key no longer reads relies on this.
        if (SAVE_LoadDataAsNameAndKey(path.c_str(), &image, &length, key) == 0) return {};
        Bytes out(image, image + length);
        // The loaded image is copied out first, then released with MEM_Free.
        MEM_Free(image);
        return out;
    }
    // Old slots are save<n>.dat in the key's folder; moved slots are UIDsave<n>.dat in the
    // device's folder.
    static std::string OldSlot(int slot) { return Folder(kOldKey) + "/save" + std::to_string(slot) + ".dat"; }
    static std::string NewSlot(int slot) { return Folder(kDevice) + "/UIDsave" + std::to_string(slot) + ".dat"; }

    testsupport::TempDir tmp;
    RestoreViewController screen;
};

// Only slot 1 exists, so slots 0 and 2 must stay absent. The moved file must load with the device
// key and no longer with the old one.
TEST_F(RestoreScreen, AnOldSlotFileMovesAndLoadsWithTheNewKey) {
    const Bytes game{1, 2, 3, 4, 5, 6, 7, 8, 9};
    Put(OldSlot(1), game, kOldKey);
    screen.userField->text = kOldKey;
    screen.MergeTouched();
    EXPECT_FALSE(FILE_IsExist(OldSlot(1).c_str()));
    EXPECT_FALSE(FILE_IsExist(NewSlot(0).c_str()));
    EXPECT_FALSE(FILE_IsExist(NewSlot(2).c_str()));
    EXPECT_EQ(Get(NewSlot(1), kDevice), game);
    EXPECT_EQ(Get(NewSlot(1), kOldKey), Bytes{});
    ASSERT_EQ(host::alerts_shown().size(), 1u);
    EXPECT_EQ(host::alerts_shown()[0].title, "Restore");
    EXPECT_EQ(host::alerts_shown()[0].message, "Restore Success");
    EXPECT_EQ(host::alerts_shown()[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(saveFileExistFlag, 1u);
}

// A file already at the destination slot is overwritten by the moved one, and the move still
// reports success.
TEST_F(RestoreScreen, ADestinationFileIsReplaced) {
    Put(NewSlot(2), Bytes{0xEE, 0xEE}, kDevice);
    Put(OldSlot(2), Bytes{7, 7, 7}, kOldKey);
    screen.userField->text = kOldKey;
    screen.MergeTouched();
    EXPECT_EQ(Get(NewSlot(2), kDevice), (Bytes{7, 7, 7}));
    EXPECT_EQ(host::alerts_shown().back().message, "Restore Success");
}

// With no old files, the fail alert shows and saveFileExistFlag stays 0.
TEST_F(RestoreScreen, NothingToMoveFails) {
    screen.userField->text = kOldKey;
    screen.MergeTouched();
    ASSERT_EQ(host::alerts_shown().size(), 1u);
    EXPECT_EQ(host::alerts_shown()[0].message, "Fail Restore");
    EXPECT_EQ(saveFileExistFlag, 0u);
}

// The warnings stop the merge before any file is touched; a device without an identifier yet has
// no target.
TEST_F(RestoreScreen, TheWarningsTouchNoFile) {
    struct Case {
        const char* user;
        const char* device;
        const char* message;
    };
    const Case cases[] = {
        {"", kDevice, "*Wrannig Input user UID"},
        {"", "", "*Wrannig Input user,target UID"},
        {kOldKey, "", "*Wrannig Input target UID"},
    };
    const Bytes game{4, 2};
    Put(OldSlot(0), game, kOldKey);
    // All cases share the one file in slot 0, so it must survive every pass. The text view is
    // cleared before each pass, so the compared warning comes from that pass alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // An empty string leaves the device without an identifier, which gives the missing-target
        // warnings.
        testsupport::StoreDid(c.device);
        screen.userField->text = c.user;
        screen.textView->text.clear();
        screen.MergeTouched();
        EXPECT_EQ(screen.textView->text, c.message);
        EXPECT_TRUE(host::alerts_shown().empty());
        EXPECT_EQ(Get(OldSlot(0), kOldKey), game);
        EXPECT_FALSE(FILE_IsExist(NewSlot(0).c_str()));
    }
}

// A typed key longer than the buffer is cut to 511 bytes on a character boundary.
TEST_F(RestoreScreen, ALongKeyIsCutOnACharacterBoundary) {
    // The string is 510 'a's, then the two bytes of "é" at bytes 511 and 512. A plain 511-byte cut
    // would split that character, so the key must end after the 510 'a's. The save is put under
    // exactly that shorter key.
    std::string key(510, 'a');
    key += "\xC3\xA9" + std::string(20, 'b');  // "é" across the 511th byte
    const std::string cut(510, 'a');
    const Bytes game{3};
    Put(Folder(cut.c_str()) + "/save0.dat", game, cut.c_str());
    screen.userField->text = key;
    screen.MergeTouched();
    EXPECT_EQ(Get(NewSlot(0), kDevice), game);
}

// Languages 0 and 3 both give the English title, and each language must also fill the
// instructions.
TEST_F(RestoreScreen, TitleAndInstructionsFollowTheLanguage) {
    const struct {
        int32_t language;
        const char* title;
    } cases[] = {{0, "Input UDID"}, {1, "UDID 입력"}, {2, "UDID入力"}, {3, "Input UDID"}, {4, "輸入UDID"}, {5, "输入UDID"}};
    for (const auto& c : cases) {
        GMAELOADER_SetLanguage(c.language);
        screen.view_will_appear(false);
        EXPECT_EQ(screen.titleText->text, c.title) << c.language;
        EXPECT_FALSE(screen.mainText->text.empty());
    }
    // After the loop, the field has a delegate and the orientation answers are checked against
    // fixed values.
    EXPECT_TRUE(screen.fieldDelegate);
    EXPECT_TRUE(screen.shouldAutorotateToInterfaceOrientation(3));
    EXPECT_FALSE(screen.shouldAutorotateToInterfaceOrientation(1));
    EXPECT_EQ(screen.supportedInterfaceOrientations(), 0x18u);
}

}  // namespace
