// The hub's shared helpers: the controller to present on, percent coding of URL text, the split
// of a URL query, a scrambled request text, MD5 text, the device strings of the hub cookies, the
// system language, screen geometry and device class, picture resizing, recolouring and turning
// upright; and the window category that finds the controller on top.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_view.h"
#include "host/host_view_controller.h"

// Interface orientation values.
enum QuorInterfaceOrientation : int {
    kQuorOrientationPortrait = 1,
    kQuorOrientationPortraitUpsideDown = 2,
    kQuorOrientationLandscapeRight = 3,
    kQuorOrientationLandscapeLeft = 4,
};

class QuorSocialUtility {
public:
    using QueryDictionary = std::map<std::string, std::string>;

    // The root controller of the first window (in the application's order) that has one.
    static host::ViewController* getRootViewController();
    // The top of the presentation chain of the application's first window.
    static host::ViewController* getTopMostViewController();

    // Every byte of the UTF-8 text but ASCII letters, digits and "-._~" as "%XX" (upper case).
    static std::string urlEncodedString(const std::string& text);
    // "+" becomes a space, then "%XX" sequences are decoded; nothing when the bytes are not UTF-8.
    static std::optional<std::string> urlDecodedString(const std::string& text);
    // The time digest, the text's digest and the URL-encoded Base64 of the text enciphered under
    // the first 16 digits of the time digest (AES-128-CBC, zero vector, PKCS#7).
    static std::string encryptedString(const std::string& text);
    // The same at a given moment (seconds since 1970).
    static std::string encryptedString(const std::string& text, double now);
    // 32 lower-case hex digits of the bytes' MD5.
    static std::string getMD5FromData(const std::string& data);
    // The device's MAC as 12 lower-case hex digits, or "" when there is none.
    static std::string getMacAddress();
    static std::string getDeviceName();
    static std::string getPlatform() { return "ios"; }
    static std::string getOSVersion();
    static std::optional<std::string> getVendorIdentifier();
    // Nothing when the device has no advertising identifier.
    static std::optional<std::string> getAdvertisingIdentifier();
    // The query of the URL split at "&" and at each piece's first "=", undecoded, later keys
    // replacing earlier ones; nothing without a query or with an empty one.
    static std::optional<QueryDictionary> queryDictionaryFromURL(const std::string& url);
    // New reference: null gives the JSON null; a text is returned unchanged (a new reference to
    // it); any other value gives its description text.
    static json_t* resultValueParse(const json_t* value);
    // The first preferred language (also logged).
    static std::string getSystemLanguage();
    static bool isRetinaDisplay();
    static bool isiPad();
    // The main screen's scale, at most 2.
    static double displayScale();
    // The same picture when neither side exceeds length points, else a new one whose longer side
    // is length; every side at least one pixel. The orientation tag is not applied.
    static std::shared_ptr<const host::ViewImage> resizeImage(const std::shared_ptr<const host::ViewImage>& image,
                                                              double length);
    static host::Rect getScreenBounds();
    // Whether the application's "UISupportedInterfaceOrientations" lists the orientation; the
    // first name that is none of the four ends the walk with false.
    static bool isSupportedOrientation(int orientation);
    static bool isApplicationSupportedFullScreen();
    // Whether the first social service's own application is installed: the device's setting
    // says so (none by default).
    static bool isFacebookAppInstalled();
};

// The picture category: recolouring and turning upright.
struct UIImageMaskColor {
    // A new picture of the same size painted in color (0xAABBGGRR) wherever the picture covers
    // (alpha above 0); its bitmap is stored upside down with the orientation down-mirrored.
    static std::shared_ptr<const host::ViewImage> changeColor(const std::shared_ptr<const host::ViewImage>& image,
                                                              uint32_t color);
    // The same picture when its orientation is up, else a new upright one at scale 1.
    static std::shared_ptr<const host::ViewImage> fixOrientation(const std::shared_ptr<const host::ViewImage>& image);
    // The picture's size in points: its bitmap's sides over its scale, swapped for the left and
    // right orientations.
    static host::Rect size(const host::ViewImage& image);
};

// The window category: the controller on top of a window.
struct UIWindowTopMostViewController {
    static host::ViewController* topMostViewController(const host::Window* window);
    // From a controller along what it presents: a navigation controller continues from the last
    // of its stack, an alert is never the answer (its presenter is).
    static host::ViewController* _topMostViewController(host::ViewController* controller);
};
