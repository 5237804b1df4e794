// Least form of the account core until it lands.
#include "account/ActiveUser.h"

#include "account/BlockPopupViewController.h"
#include "account/MaintenancePopupViewController.h"
#include "account/NRVResourceBundles.h"
#include "account/QuorPresent.h"
#include "host/host_device.h"
#include "host/host_queue.h"
#include "host/host_runloop.h"
#include "host/host_view.h"

namespace {

std::optional<host::ResourceBundle> resourceBundle() {
    return NRVActiveUserResourceBundle();
}

}  // namespace

ActiveUser& ActiveUser::shared() {
    static ActiveUser* instance = new ActiveUser();
    return *instance;
}

void ActiveUser::showNoticeUIwithCB(const std::function<void(int)>& callback) {
    if (callback) callback(0);
}

void ActiveUser::getDIDWithCompletionHandler(DIDHandler handler) {
    static host::SerialQueue queue("com.malvik.activeuser.downloadcheck");
    queue.async([handler = std::move(handler)] {
        if (!handler) return;
        const std::string id = host::device_profile().device_id;
        if (id.empty())
            handler("0", -105, "Need StartSession");
        else
            handler(id, 0, "");
    });
}

std::optional<std::string> ActiveUser::vid() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return vid_;
}

void ActiveUser::setVid(const std::optional<std::string>& vid) {
    std::lock_guard<std::mutex> lock(mutex_);
    vid_ = vid;
}

std::optional<std::string> ActiveUser::serverid() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return serverid_;
}

ActiveUser::BlockCallback ActiveUser::blockCB() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return blockCB_;
}

void ActiveUser::setBlockCB(BlockCallback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    blockCB_ = callback;
}

void ActiveUser::showNoticeView(const json_t* reply, const std::function<void(int)>& callback) {
    const json_t* code = json_object_get(reply, "errno");
    if (json_is_number(code) && json_number_value(code) != 0) {
        if (callback) callback(-1);
        return;
    }
    const json_t* notice = json_object_get(reply, "notice");
    if (!json_is_object(notice)) {
        if (callback) callback(1);
        return;
    }
    const bool pad = host::user_interface_idiom() == host::kIdiomPad;
    const bool maintenance = json_object_get(notice, "remaining_time") != nullptr;
    const char* nib = maintenance ? (pad ? kMaintenancePopupPadLayout : kMaintenancePopupPhoneLayout)
                                  : (pad ? kUpdatePopupPadLayout : kUpdatePopupPhoneLayout);
    auto popup = MaintenancePopupViewController::initWithNibName(nib, resourceBundle(), notice);
    popup->setUpdateNoticeInfoCallback(callback);
    host::ViewController* top = GetTopMostViewController();
    if (top == nullptr) return;
    std::weak_ptr<host::ViewController> presenter = top->weak_from_this();
    host::post([presenter, popup] {
        if (auto p = presenter.lock()) p->present(popup, false, nullptr);
    });
}

void ActiveUser::showBlockView(const json_t* dictionary) {
    if (dictionary == nullptr) return;
    const char* nib = host::user_interface_idiom() == host::kIdiomPad ? kBlockPopupPadLayout : kBlockPopupPhoneLayout;
    auto popup = BlockPopupViewController::initWithNibName(nib, resourceBundle(), dictionary);
    if (host::ViewController* top = GetTopMostViewController()) top->present(popup, false, nullptr);
}

void ActiveUser::doNextInitAfterPopupClosed() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++nextInitCalls_;
}

int ActiveUser::nextInitCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return nextInitCalls_;
}

void ActiveUser::reset() {
    ActiveUser& u = shared();
    std::lock_guard<std::mutex> lock(u.mutex_);
    u.vid_.reset();
    u.serverid_.reset();
    u.blockCB_ = nullptr;
    u.nextInitCalls_ = 0;
}
