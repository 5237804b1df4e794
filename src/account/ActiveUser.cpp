// Least form of the account core until it lands.
#include "account/ActiveUser.h"

ActiveUser& ActiveUser::shared() {
    static ActiveUser* instance = new ActiveUser();
    return *instance;
}

void ActiveUser::showNoticeUIwithCB(const std::function<void(int)>& callback) {
    if (callback) callback(0);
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

void ActiveUser::reset() {
    ActiveUser& u = shared();
    std::lock_guard<std::mutex> lock(u.mutex_);
    u.vid_.reset();
    u.serverid_.reset();
    u.blockCB_ = nullptr;
}
