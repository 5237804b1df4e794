/*
 * Moves a player's older save files into the slot files of the device identifier's folder.
 * view_will_appear fills the title and instructions in the configured language. MergeTouched takes
 * the typed key from userField and the identifier from the active-user module. If either is
 * missing, it writes a warning into textView and stops. Otherwise it makes both folders, moves up
 * to three slot files, and reports the result through RestorePopupMsg, which also marks that a
 * save exists when anything moved.
 */
#include "frontend/RestoreViewController.h"

#include <cstdio>
#include <cstring>

#include "account/ActiveUserModuleManager.h"
#include "engine/i_memorytext.h"
#include "frontend/state_menu.h"
#include "frontend/w_HubSave.h"
#include "host/host_alert.h"
#include "platform/RZ_kernel.h"

namespace {

// Size of each key buffer in MergeTouched: CopyKey keeps at most 511 bytes of text plus the
// terminator.
constexpr size_t kKeySize = 512;
// Slot files tried by MergeTouched, save0.dat through save2.dat.
constexpr int kSlots = 3;

struct Instructions {
    const char* title;
    const char* text;
};

// Codes 1, 2, 4 and 5 have their own title and steps; every other code, 3 included, falls to the
// English text.
Instructions InstructionsFor(uint32_t language) {
    switch (language) {
    case 1:
        return {"UDID 입력",
                "*UDID 확인 방법\n1) PC에 기기를 연결한 후, iTunes를 실행시킨다.\n2) 왼쪽 메뉴에서 '장비'를 "
                "선택한다.\n3) 화면에 '식별자(UDID)' 값을 확인하여 입력한다.\n"};
    case 2:
        return {"UDID入力",
                "* UDID確認方法\n1) PCとiPhoneを接続してiTunesを実行する。\n2) ○○のiPhone画面上のシリアル番号を"
                "クリック\n3)「識別子(UDID)」を確認して入力する。"};
    case 4:
        return {"輸入UDID",
                "*UDID確認方法\n1) 將設備連接到PC後, 運行iTunes。\n2) 在左側角功能表中選擇‘設備'。\n3) 在介面中確認"
                "‘識別字(UDID)’代碼並輸入。"};
    case 5:
        return {"输入UDID",
                "*UDID确认方法\n1) 将设备连接到PC后, 运行iTunes。\n2) 在左侧角菜单中选择‘设备'。\n3) 在界面中确认"
                "‘标识符(UDID)’代码并输入。"};
    default:
        return {"Input UDID",
                "How to check your UDID\n1) Connect your device to a PC and open iTunes.\n2) Select 'Device' in the "
                "left menu.\n3) Your UDID will be shown onscreen."};
    }
}

// At most size - 1 bytes of the text into out, not cutting a UTF-8 sequence in two.
void CopyKey(char* out, size_t size, const std::string& text) {
    // With a 512-byte buffer and a 600-byte text, n starts at 511. If byte 511 is the second byte
    // of a three-byte character that began at 510, the loop steps back to 510 and copies 510
    // bytes, so that character is dropped whole rather than cut.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    if (n < text.size()) {
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

void Log(const char* text) { RZ_knlPrintk("[%s %s:%d] %s\n", "RestoreViewController", "MergeTouched", __LINE__, text); }

}  // namespace

RestoreViewController::RestoreViewController()
    : userField(std::make_shared<host::TextInputControl>(host::TextInputControl::kField)),
      TargetField(std::make_shared<host::TextInputControl>(host::TextInputControl::kField)),
      textView(std::make_shared<host::TextInputControl>(host::TextInputControl::kTextView)),
      mainText(std::make_shared<host::Label>()),
      titleText(std::make_shared<host::Label>()),
      doneButton(std::make_shared<host::Button>()) {
    mainText->number_of_lines = 0;
}

RestoreViewController::~RestoreViewController() = default;

void RestoreViewController::view_did_load() { fieldDelegate = true; }

void RestoreViewController::view_will_appear(bool) {
    // Runs on every appearance, so a language changed while the screen was away shows the next
    // time it appears.
    const Instructions text = InstructionsFor(GetConfigLanguage());
    if (titleText) titleText->text = text.title;
    if (mainText) mainText->text = text.text;
}

// Only the fields and labels are released; every use of them elsewhere in this controller tests
// the pointer first, so later calls do nothing with them.
void RestoreViewController::viewDidUnload() {
    userField.reset();
    TargetField.reset();
    mainText.reset();
    titleText.reset();
}

bool RestoreViewController::textFieldShouldReturn(host::TextInputControl*) {
    if (userField) userField->resign_first_responder();
    if (TargetField) TargetField->resign_first_responder();
    return true;
}

void RestoreViewController::MergeTouched() {
    char userKey[kKeySize] = {};
    char targetKey[kKeySize] = {};
    // The key the player typed; without it the screen could only ever warn.
    if (userField) CopyKey(userKey, sizeof userKey, userField->text);
    // "0" stands for an identifier not issued yet: saves moved under it would be lost to the
    // player once the real one arrives.
    const char* did = RZ_ActiveUserGetDID();
    if (did != nullptr && std::strcmp(did, "0") != 0) CopyKey(targetKey, sizeof targetKey, did);

    const char* warning = nullptr;
    // An empty key buffer in either place picks one of three warnings, the case of both missing
    // tested first; nothing is moved then.
    if (userKey[0] == '\0' && targetKey[0] == '\0') {
        warning = "*Wrannig Input user,target UID";
    } else if (userKey[0] == '\0') {
        warning = "*Wrannig Input user UID";
    } else if (targetKey[0] == '\0') {
        warning = "*Wrannig Input target UID";
    }
    if (warning != nullptr) {
        if (textView) textView->text = warning;
        return;
    }

    char userFolder[HUBSAVE_FOLDER_SIZE], targetFolder[HUBSAVE_FOLDER_SIZE];
    // A key that yields no folder name ends the merge quietly, with no popup and no message in
    // textView.
    if (HubSave_GetFolderName(userKey, userFolder, sizeof userFolder) == 0) return;
    if (HubSave_GetFolderName(targetKey, targetFolder, sizeof targetFolder) == 0) return;
    // Both folders are made before any file moves; failing either one shows the failure popup.
    if (HubSave_MakeFolder(userFolder) == 0 || HubSave_MakeFolder(targetFolder) == 0) {
        Log("a save folder could not be made");
        RestorePopupMsg(false);
        return;
    }

    int moved = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        char from[16], to[20];
        std::snprintf(from, sizeof from, "save%d.dat", slot);
        std::snprintf(to, sizeof to, "UIDsave%d.dat", slot);
        // Each file is read with the typed key and written under the identifier's key; a slot
        // whose move does not return 1 is passed over, and the popup reports success when at least
        // one of the three moved.
        if (HubSave_MoveFileEx(from, userFolder, userKey, to, targetFolder, targetKey) == 1) ++moved;
    }
    RestorePopupMsg(moved > 0);
}

void RestoreViewController::RestorePopupMsg(bool success) {
    host::alert_show("Restore", success ? "Restore Success" : "Fail Restore", {"OK"});
    // Only a success sets the flag; a failure leaves it as it was.
    if (success) changeFlagValue(1);
}
