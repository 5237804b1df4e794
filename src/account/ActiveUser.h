// Least form of the account core until it lands: the singleton the module's request, device-id
// and session classes read. The notice step is off, `vid` and `serverid` start empty.
#pragma once
#include <jansson.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>

class ActiveUser {
public:
    static ActiveUser& shared();
    // The module's version text.
    static std::string getVersion() { return "2.7.0"; }

    // Whether the notice is shown before the device id is reported (never in this system).
    bool isShowNoticePopup() const { return false; }
    // Shows the notice and answers the callback with its result; not reached while the notice
    // step is off (least form: answers 0 at once).
    static void showNoticeUIwithCB(const std::function<void(int)>& callback);

    // The hub user id the session log sends; unset until someone sets it.
    std::optional<std::string> vid() const;
    void setVid(const std::optional<std::string>& vid);
    // The game server id of the notice request; unset.
    std::optional<std::string> serverid() const;
    // The device id for the other modules: the handler gets (id, code, message) exactly once, on
    // the module's serial queue, never on the caller's thread; callers use the id only with code
    // 0. Least form until the core lands: the device profile's id with 0, or "0" with -105 and
    // "Need StartSession" when the profile has none.
    using DIDHandler = std::function<void(const std::string& did, int code, const std::string& message)>;
    void getDIDWithCompletionHandler(DIDHandler handler);

    // What the block pop-up's "go on" button hands control to (a plain function without
    // arguments); null when none is set. Least form: only tests set it until the core lands.
    using BlockCallback = void (*)();
    BlockCallback blockCB() const;
    void setBlockCB(BlockCallback callback);

    // The maintenance or update pop-up of a notice reply over the top-most controller: a reply
    // whose "errno" is not 0 gives the callback -1, one without a "notice" object gives 1;
    // otherwise the pop-up is presented on the main queue and answers 0 when it closes.
    // Least form: the core's notice step that calls it is not built.
    static void showNoticeView(const json_t* reply, const std::function<void(int)>& callback);
    // The block pop-up of the block object over the top-most controller; nothing for none.
    // Least form: nothing in the system asks for it.
    static void showBlockView(const json_t* dictionary);
    // Goes on with the saved configuration after the maintenance pop-up closed without a block.
    // Least form: the calls are counted until the core's start sequence lands.
    void doNextInitAfterPopupClosed();
    int nextInitCalls() const;

    // Back to the state after creation (tests).
    static void reset();

private:
    ActiveUser() = default;
    mutable std::mutex mutex_;
    std::optional<std::string> vid_;
    std::optional<std::string> serverid_;
    BlockCallback blockCB_ = nullptr;
    int nextInitCalls_ = 0;
};
