// The second social service's client: one shared sign-in object for the process. Its sign-in
// runs through the shared sign-in core in a web view screen that it asks its screen delegate to
// show and hide; after the code exchange it reads the user's id, e-mail, name and picture. The
// signed-in user lives for the process only. With no server configured the sign-in fails at once
// and nothing leaves the machine.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_signin.h"
#include "host/host_view_controller.h"

namespace host {

inline constexpr const char* kAccountErrorDomain = "com.velmar.account";

struct AccountUser {
    std::string user_id;
    std::string email;
    std::string name;
    bool has_image = false;
    std::string image_url;  // the picture's address; "sz" asks for a size
    std::optional<std::string> access_token;  // none when the user has no authentication

    // The picture's address for a size in pixels, or nothing without a picture.
    std::optional<std::string> image_url_for_size(int size) const;
};

class AccountSignInDelegate {
public:
    virtual ~AccountSignInDelegate() = default;
    // The sign-in ended: the user, or an error.
    virtual void didSignIn(const AccountUser* user, const SignInError* error) = 0;
    virtual void didDisconnect(const AccountUser* user, const SignInError* error) {}
    // The client asks to show and to hide one of its screens.
    virtual void presentSignInScreen(const std::shared_ptr<ViewController>& screen) = 0;
    virtual void dismissSignInScreen(const std::shared_ptr<ViewController>& screen) = 0;
    virtual void willDispatch() {}
};

class AccountSignIn {
public:
    static AccountSignIn& sharedInstance();

    bool should_fetch_basic_profile = false;
    std::string client_id;
    std::vector<std::string> scopes;
    AccountSignInDelegate* delegate = nullptr;  // result and screens

    // Starts the sign-in (the result comes through the delegate, on the loop).
    void signIn();
    void signOut();
    const AccountUser* currentUser() const { return user_ ? &*user_ : nullptr; }
    // True when the address is this client's redirect address.
    bool handleURL(const std::string& url, const std::string& sourceApplication, const void* annotation);
    // The redirect address of the application's scheme.
    std::string redirectUri() const;

    // The user reply's fields, or false when the reply is not a JSON object with a non-empty "id"
    // text (the other fields are taken when they are texts).
    static bool readUser(const std::string& body, AccountUser* out);

    // Back to no user, no configuration and no sign-in under way (tests).
    static void reset();

private:
    void fail(const std::string& reason, const std::string& description);
    void finish(const AccountUser* user, const SignInError* error);

    std::optional<AccountUser> user_;
    std::shared_ptr<ViewController> screen_;
    std::optional<SignInAttempt> attempt_;
    uint64_t generation_ = 0;
};

}  // namespace host
