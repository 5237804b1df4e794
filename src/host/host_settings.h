// The application's own settings: the built-in keys, pass phrases and server addresses that the
// game's files and peers depend on, each with its default value. A settings file may replace
// them ("name = value" lines); nothing else in the code holds such a value.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Names of the settings (see host_settings.cpp for their meaning and defaults).
inline constexpr const char* kSettingScramblerPhrase = "scrambler_phrase";      // default pass phrase of the scrambler
inline constexpr const char* kSettingScramblerKeyTable = "scrambler_key_table";  // its 256-byte key table, as hex
inline constexpr const char* kSettingInitPhrase = "init_phrase";                // pass phrase of init.dat
inline constexpr const char* kSettingStatisticsServer = "statistics_server";    // base URL of the install statistics, "" for none
inline constexpr const char* kSettingRedirectServer = "redirect_server";      // base URL of the web-link redirects, "" for none
inline constexpr const char* kSettingTermsServer = "terms_server";            // base URL of the terms pages, "" for none
inline constexpr const char* kSettingImageServer = "image_server";            // base URL of the information pages, "" for none
inline constexpr const char* kSettingNoticeServer = "notice_server";          // base URL of the game notice, "" for none
inline constexpr const char* kSettingCaFile = "ca_file";                        // trusted certificates for https peers, "" for the system's
inline constexpr const char* kSettingGatewayLive = "account_gateway_live";      // account gateway host[:port] per server state,
inline constexpr const char* kSettingGatewayStaging = "account_gateway_staging";  // "" for none
inline constexpr const char* kSettingGatewaySandbox = "account_gateway_sandbox";
inline constexpr const char* kSettingDidKey = "account_did_key";  // key text that enciphers the stored device id
inline constexpr const char* kSettingPushHostLive = "push_host_live";        // push server host[:port] (https), "" for none
inline constexpr const char* kSettingPushHostSandbox = "push_host_sandbox";  // push sandbox host[:port] (https), "" for none
inline constexpr const char* kSettingPushHostTest = "push_host_test";        // push test host[:port] (plain http), "" for none
inline constexpr const char* kSettingNotificationTypes = "notification_types";  // notification types the user allows: 0 to 7
inline constexpr const char* kSettingHubDomain = "hub_domain";            // the hub's regional domain, "" for none
inline constexpr const char* kSettingHubMainDomain = "hub_main_domain";   // the hub's main domain, "" for none
inline constexpr const char* kSettingHubNoResendPaths = "hub_no_resend_paths";  // API paths sent once, comma-separated
inline constexpr const char* kSettingHubProtocolType = "hub_protocol_type";  // 1 https (default), 0 http
inline constexpr const char* kSettingContactsAccess = "contacts_access";     // the address book's access answer
inline constexpr const char* kSettingContactsSortOrder = "contacts_sort_order";  // "first" or "last" name first
inline constexpr const char* kSettingGameServer = "game_server";              // the engine client's game server host:port, "" for none
inline constexpr const char* kSettingCarrierServer = "carrier_server";        // the carrier save server's address, "" for none
inline constexpr const char* kSettingCarrierPort = "carrier_port";            // its TCP port
inline constexpr const char* kSettingCarrierContentId = "carrier_content_id";  // the game's 10-digit content id there
inline constexpr const char* kSettingSnsAppKey = "sns_app_key";                // application key of the social buttons
inline constexpr const char* kSettingSnsAppSecret = "sns_app_secret";          // and its secret
inline constexpr const char* kSettingPromoHostLive = "promo_host_live";        // promotion server host[:port] (https), "" for none
inline constexpr const char* kSettingPromoHostSandbox = "promo_host_sandbox";  // promotion sandbox host[:port] (https), "" for none
inline constexpr const char* kSettingPromoHostTest = "promo_host_test";        // promotion test host[:port] (plain http), "" for none
inline constexpr const char* kSettingPromoCookieDomain = "promo_cookie_domain";  // cookie domain of the live and sandbox hosts
inline constexpr const char* kSettingPromoTestCookieDomain = "promo_test_cookie_domain";  // cookie domain of the test host
inline constexpr const char* kSettingPhotoLibraryFolder = "photo_library_folder";  // the picture library's folder, "" for HOME/Pictures
inline constexpr const char* kSettingPhotoLibraryStatus = "photo_library_status";  // its authorisation status, 0 to 3
inline constexpr const char* kSettingPhotoLibraryAnswer = "photo_library_answer";  // the user's answer when asked, 0 to 3
inline constexpr const char* kSettingCameraStatus = "camera_status";                // the camera's authorisation status, 0 to 3
inline constexpr const char* kSettingCameraAnswer = "camera_answer";                // the user's answer when asked, 0 to 3
inline constexpr const char* kSettingIapArchiveKey = "iap_archive_key";            // key text of the purchase module's archives
inline constexpr const char* kSettingBillingHostLive = "billing_host_live";        // billing log host[:port] (https), "" for none
inline constexpr const char* kSettingBillingHostSandbox = "billing_host_sandbox";  // billing sandbox host[:port] (https), "" for none
inline constexpr const char* kSettingBillingHostTest = "billing_host_test";        // billing development host[:port] (plain http), "" for none
// The social sign-in clients.
inline constexpr const char* kSettingSocial1Host = "social1_host";                  // first service's server host[:port] (https), "" for none
inline constexpr const char* kSettingSocial1CookieDomain = "social1_cookie_domain";  // its web cookies' domain, "" for none
inline constexpr const char* kSettingSocial1CacheKey = "social1_cache_key";          // pass phrase of its token cache
inline constexpr const char* kSettingSocial1AppInstalled = "social1_app_installed";  // 1: the service's own app is installed
inline constexpr const char* kSettingSocial2Host = "social2_host";                  // second service's server host[:port] (https), "" for none
inline constexpr const char* kSettingShopHost = "shop_host";  // the shop server's host name or address, "" for none
inline constexpr const char* kSettingShopPort = "shop_port";  // its TCP port
// The hub dialog's system services: whether the device can send text messages, and the schemes
// besides http and https that the system can open (comma-separated, none by default).
inline constexpr const char* kSettingSmsCanSend = "sms_can_send";
inline constexpr const char* kSettingOpenUrlSchemes = "open_url_schemes";
// Host names the HTTP stand-in sends to another address and port (servers of a test on the
// loopback): comma-separated "name=address:port" entries, none by default. Certificates are
// still checked against the name.
inline constexpr const char* kSettingHttpHostRemap = "http_host_remap";

// The value of a setting: from the settings file when it sets one, else the default; "" for a
// name that is not a setting.
const std::string& setting(const char* name);
// The items of a comma-separated setting, blanks and tabs around each taken off; empty items left
// out.
std::vector<std::string> setting_list(const char* name);
// A hex setting as bytes (empty when the value is not hex).
std::vector<uint8_t> setting_bytes(const char* name);

// The address and port the "http_host_remap" setting sends a host name to (the name compared
// without regard to case); false when it names none.
bool setting_host_remap(const std::string& name, std::string* address, int* port);

// Reads "name = value" lines ('#' starts a comment line; a UTF-8 byte order mark at the start is
// skipped) over the defaults. A missing file leaves the defaults. False, with the file, the line
// and the reason in *error, for an unreadable file, a line that is not "name = value", an unknown
// name, a name set twice, a value its setting does not accept, or a ca_file that is not a file
// that can be read; nothing changes then.
bool settings_load(const std::string& path, std::string* error = nullptr);
// Sets one value (tests); false for an unknown name or a refused value.
bool settings_set(const char* name, const std::string& value);
// Back to the defaults (tests).
void settings_reset();

}  // namespace host
