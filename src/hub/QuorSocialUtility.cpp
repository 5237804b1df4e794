/*
 * Implements the hub's helper statics on top of the host layer. Controller lookup walks the
 * application's windows and then the presentation chain. The text helpers percent-decode URL text
 * and build the scrambled request text from an MD5 of the current time. The device helpers read
 * the host's device profile, or the network interfaces when the profile has no MAC address. The
 * picture helpers all size their bitmap contexts from UIImageMaskColor::size, which turns pixel
 * sides into points and swaps them for sideways orientations. The plist checks load the bundle's
 * Info.plist afresh on each call and release it before returning.
 */
#include "hub/QuorSocialUtility.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "account/AgreementUtil.h"
#include "account/NRVEncryption.h"
#include "host/host_device.h"
#include "host/host_digest.h"
#include "host/host_http.h"
#include "host/host_settings.h"
#include "host/host_image.h"
#include "host/host_paths.h"
#include "host/host_plist.h"
#include "host/host_runloop.h"
#include "hub/QuorSocialDefines.h"

namespace {

// Gives the value of one hex digit in either case, or -1 for any other character, so callers test
// for a digit with >= 0; 'b' and 'B' both give 11.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The application's Info.plist (new reference) or null.
json_t* info_plist() {
    // An empty bundle path means there is no plist to read, so the caller gets null rather than a
    // load of "/Info.plist" from the root.
    const std::string& bundle = host::app_paths().bundle;
    if (bundle.empty()) return nullptr;
    return host::plist_load_file(bundle + "/Info.plist");
}

// Maps a plist orientation name to its QuorInterfaceOrientation value; any other name gives 0,
// which isSupportedOrientation treats as the end of the list.
int orientation_value(const char* name) {
    static const struct {
        const char* name;
        int value;
    } kNames[] = {{"UIInterfaceOrientationPortrait", kQuorOrientationPortrait},
                  {"UIInterfaceOrientationPortraitUpsideDown", kQuorOrientationPortraitUpsideDown},
                  {"UIInterfaceOrientationLandscapeRight", kQuorOrientationLandscapeRight},
                  {"UIInterfaceOrientationLandscapeLeft", kQuorOrientationLandscapeLeft}};
    for (const auto& n : kNames)
        if (std::string(n.name) == name) return n.value;
    return 0;
}

// True for the four tags whose stored bitmap is turned a quarter, so width and height trade places
// between pixels and points.
bool swaps_sides(int32_t orientation) {
    return orientation == host::kImageLeft || orientation == host::kImageRight ||
           orientation == host::kImageLeftMirrored || orientation == host::kImageRightMirrored;
}

}  // namespace

// Takes the first window in application order that has a root controller; windows without one are
// skipped rather than ending the search, so the result is null only when no window has one.
host::ViewController* QuorSocialUtility::getRootViewController() {
    for (const auto& window : host::application_windows())
        if (window->root_view_controller() != nullptr) return window->root_view_controller();
    return nullptr;
}

// Only the first window is asked, unlike getRootViewController: if it has no root controller the
// result is null even when a later window has one.
host::ViewController* QuorSocialUtility::getTopMostViewController() {
    const auto windows = host::application_windows();
    if (windows.empty()) return nullptr;
    return UIWindowTopMostViewController::topMostViewController(windows.front().get());
}

std::string QuorSocialUtility::urlEncodedString(const std::string& text) { return host::url_encode(text); }

// Decodes in one pass, with '+' turned into a space before any escape is seen, so an encoded "%2B"
// survives as '+'. A '%' needs both following characters to be hex: "a%41+b" gives "aA b", while
// "50%" or "%G1" gives nothing.
std::optional<std::string> QuorSocialUtility::urlDecodedString(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 2;
        } else if (c == '%') {
            return std::nullopt;  // a "%" without two hex digits is no valid percent text
        } else {
            out += c;
        }
    }
    // Decoded bytes can form any sequence, so the whole result is checked as UTF-8 last; "%FF" on
    // its own decodes to a single byte and is refused here.
    if (!NRVIsUTF8(reinterpret_cast<const uint8_t*>(out.data()), out.size())) return std::nullopt;
    return out;
}

std::string QuorSocialUtility::getMD5FromData(const std::string& data) { return host::md5_hex(data); }

std::string QuorSocialUtility::encryptedString(const std::string& text) {
    return encryptedString(text, host::clock_now_seconds());
}

// Worked: now 12.6 prints as "13" (rounded, no decimals); its 32-digit MD5 leads the result and
// its first 16 digits are the AES key. The text's own MD5 follows, then the cipher text; if
// encryption fails the body is empty but both digests remain.
std::string QuorSocialUtility::encryptedString(const std::string& text, double now) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%.0lf", now);
    const std::string timeDigest = getMD5FromData(stamp);
    const std::string key = timeDigest.substr(0, 16);
    const NRVData plain(text.begin(), text.end());
    const std::optional<NRVData> cipher = NRVAES128EncryptWithKey(plain, key);
    // URL-encoding the Base64 text turns its '+', '/' and '=' into %2B, %2F and %3D, so the text
    // can sit in a query value.
    const std::string body = cipher ? urlEncodedString(base64Encoding(*cipher)) : std::string();
    return timeDigest + getMD5FromData(text) + body;
}

// The profile's MAC text wins when it is set: every non-hex character, such as ':' or '-', is
// dropped and letters are lowered, and anything other than 12 digits left gives "". Otherwise the
// interface named by the profile is looked up among the system's link-layer addresses.
std::string QuorSocialUtility::getMacAddress() {
    const host::DeviceProfile& profile = host::device_profile();
    std::string out;
    if (!profile.mac_address.empty()) {
        for (char c : profile.mac_address)
            if (hex_digit(c) >= 0) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out.size() == 12 ? out : std::string();
    }
    struct ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return "";
    for (struct ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
        // Only the interface named in the profile counts; others are passed over even if they
        // carry an Ethernet address.
        if (i->ifa_name == nullptr || profile.mac_interface != i->ifa_name) continue;
        // AF_PACKET entries are the ones whose address is a sockaddr_ll holding the hardware
        // address; the cast below relies on this check.
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_PACKET) continue;
        const struct sockaddr_ll* ll = reinterpret_cast<const struct sockaddr_ll*>(i->ifa_addr);
        if (ll->sll_hatype != ARPHRD_ETHER) continue;
        // sll_halen is capped at the array's size, so a bad length cannot read past sll_addr; an
        // Ethernet address gives 6 bytes, which is 12 hex digits.
        const size_t n = std::min<size_t>(ll->sll_halen, sizeof ll->sll_addr);
        char hex[3];
        for (size_t k = 0; k < n; ++k) {
            std::snprintf(hex, sizeof hex, "%02x", ll->sll_addr[k]);
            out += hex;
        }
        // The first matching Ethernet entry ends the search; if none matches, out stays empty and
        // "" is returned after the list is freed.
        break;
    }
    ::freeifaddrs(list);
    return out;
}

std::string QuorSocialUtility::getDeviceName() { return host::device_profile().machine; }

std::string QuorSocialUtility::getOSVersion() { return host::device_profile().system_version; }

std::optional<std::string> QuorSocialUtility::getVendorIdentifier() {
    const std::string& id = host::device_profile().vendor_id;
    if (id.empty()) return std::nullopt;
    return id;
}

std::optional<std::string> QuorSocialUtility::getAdvertisingIdentifier() {
    const std::string& id = host::device_profile().advertising_id;
    if (id.empty()) return std::nullopt;
    return id;
}

std::optional<QuorSocialUtility::QueryDictionary> QuorSocialUtility::queryDictionaryFromURL(const std::string& url) {
    // The query runs from the first "?" to the fragment.
    const size_t mark = url.find('?');
    if (mark == std::string::npos) return std::nullopt;
    const size_t hash = url.find('#');
    // A '#' before the first '?' means that '?' belongs to the fragment, so the URL has no query.
    if (hash != std::string::npos && hash < mark) return std::nullopt;
    // Worked: "x?a=1&b&a=3#f" gives the query "a=1&b&a=3", then a maps to "3" (the later value
    // wins) and b to "". Empty pieces from "&&" or a trailing '&' are skipped.
    const std::string query = url.substr(mark + 1, hash == std::string::npos ? std::string::npos : hash - mark - 1);
    if (query.empty()) return std::nullopt;
    QueryDictionary out;
    size_t start = 0;
    // The <= lets the piece after the last '&' be read; start then passes the size and the loop
    // stops.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string piece = query.substr(start, end - start);
        if (!piece.empty()) {
            const size_t eq = piece.find('=');
            if (eq == std::string::npos) out[piece] = "";
            else out[piece.substr(0, eq)] = piece.substr(eq + 1);
        }
        start = end + 1;
    }
    return out;
}

// Every branch returns a new reference, so the caller always decrefs: the string branch increfs
// its input and the others build a fresh string.
json_t* QuorSocialUtility::resultValueParse(const json_t* value) {
    if (value == nullptr) return json_null();
    char buffer[64];
    switch (json_typeof(value)) {
    case JSON_STRING: return json_incref(const_cast<json_t*>(value));
    case JSON_INTEGER:
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(json_integer_value(value)));
        return json_string(buffer);
    case JSON_REAL:
        // 17 significant digits keep a double exact when the text is read back; 0.1 prints as
        // 0.10000000000000001.
        std::snprintf(buffer, sizeof buffer, "%.17g", json_real_value(value));
        return json_string(buffer);
    case JSON_TRUE: return json_string("1");
    case JSON_FALSE: return json_string("0");
    case JSON_NULL: return json_string("<null>");
    default: {
        // Arrays and objects become their compact JSON text; JSON_ENCODE_ANY lets json_dumps
        // accept any value, and a failed dump gives "".
        char* text = json_dumps(value, JSON_COMPACT | JSON_ENCODE_ANY);
        json_t* out = json_string(text ? text : "");
        free(text);
        return out;
    }
    }
}

std::string QuorSocialUtility::getSystemLanguage() {
    const std::string language = host::device_profile().preferred_language;
    QuorSDKLog(language);
    return language;
}

bool QuorSocialUtility::isRetinaDisplay() { return host::screen_main_scale() > 1.0f; }

bool QuorSocialUtility::isiPad() { return host::user_interface_idiom() == host::kIdiomPad; }

// Caps the scale at 2: a 3.0 screen gives 2.0, and 1.0 stays 1.0.
double QuorSocialUtility::displayScale() { return std::min(2.0, static_cast<double>(host::screen_main_scale())); }

std::shared_ptr<const host::ViewImage> QuorSocialUtility::resizeImage(
    const std::shared_ptr<const host::ViewImage>& image, double length) {
    // A null image passes through unchanged, and so does a picture whose two point sides are both
    // at most length.
    if (!image) return image;
    const host::Rect size = UIImageMaskColor::size(*image);
    if (!(size.width > length) && !(size.height > length)) return image;
    // The ratio scales the longer side down to length: 960x640 points with length 500 gives a
    // ratio of 0.5208, which rounds to 500x333 pixels.
    const float ratio = static_cast<float>(size.height > size.width ? length / size.height : length / size.width);
    const float newWidth = static_cast<float>(size.width) * ratio;
    const float newHeight = static_cast<float>(size.height) * ratio;
    // The nearest whole pixels (the single-precision product of a side and its ratio may fall a
    // hair short of the preferred length: 960 x (500 / 960) is 499.99997); a very long, thin
    // picture keeps at least one pixel on its short side.
    const auto pixels = [](float side) {
        // The upper bound is the host's largest device side times its largest scale, so a huge
        // length cannot ask for a larger context than that.
        return std::clamp(static_cast<int32_t>(std::lround(side)), 1, host::kDeviceMaxSide * host::kDeviceMaxScale);
    };
    const int32_t w = pixels(newWidth), h = pixels(newHeight);
    host::ImageContext ctx(w, h);
    // Flips the y-axis so the bitmap lands upright in a context whose origin is at the bottom
    // left.
    ctx.translate(0, h);
    ctx.scale(1, -1);
    ctx.draw_bitmap(image->bitmap, 0, 0, w, h);
    auto out = std::make_shared<host::ViewImage>();
    // The new bitmap is measured in pixels, so scale 1 makes its point size equal its pixel size.
    out->scale = 1;
    out->bitmap = ctx.image();
    return out;
}

host::Rect QuorSocialUtility::getScreenBounds() {
    const AgreementUtil::Rect r = AgreementUtil::getScreenBounds();
    return host::Rect{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                      static_cast<float>(r.height)};
}

bool QuorSocialUtility::isSupportedOrientation(int orientation) {
    json_t* info = info_plist();
    const json_t* list = info ? json_object_get(info, "UISupportedInterfaceOrientations") : nullptr;
    bool found = false;
    if (json_is_array(list)) {
        size_t i;
        const json_t* name;
        json_array_foreach(list, i, name) {
            const int value = json_is_string(name) ? orientation_value(json_string_value(name)) : 0;
            // An unknown name or a non-string entry stops the walk, so an orientation listed after
            // it is never found.
            if (value == 0) break;
            if (value == orientation) {
                found = true;
                break;
            }
        }
    }
    json_decref(info);
    return found;
}

bool QuorSocialUtility::isApplicationSupportedFullScreen() {
    // Versions before 9 count as full screen without reading the plist. strtod takes the leading
    // number, so "8.4.1" gives 8.4, and text with no number gives 0, which also counts as before
    // 9.
    if (std::strtod(getOSVersion().c_str(), nullptr) < 9.0) return true;
    json_t* info = info_plist();
    const json_t* value = info ? json_object_get(info, "UIRequiresFullScreen") : nullptr;
    // Only a JSON true counts; a missing key, a string or a number all give false.
    const bool full = json_is_true(value);
    json_decref(info);
    return full;
}

host::Rect UIImageMaskColor::size(const host::ViewImage& image) {
    // A scale of zero or below is taken as 1, so it is never divided by. A 200x100 bitmap at scale
    // 2 is 100x50 points, or 50x100 when its orientation is left or right.
    const float scale = image.scale > 0 ? image.scale : 1.0f;
    float w = static_cast<float>(image.bitmap.width) / scale, h = static_cast<float>(image.bitmap.height) / scale;
    if (swaps_sides(image.bitmap.orientation)) std::swap(w, h);
    return host::Rect{0, 0, w, h};
}

std::shared_ptr<const host::ViewImage> UIImageMaskColor::changeColor(const std::shared_ptr<const host::ViewImage>& image,
                                                                     uint32_t color) {
    if (!image) return image;
    const host::Rect s = size(*image);
    // The point size is truncated to whole pixels for the mask, so a bitmap at scale 2 gives a
    // half-size result at scale 1.
    const int32_t w = static_cast<int32_t>(s.width), h = static_cast<int32_t>(s.height);
    // The mask is the bitmap drawn the way a bitmap context draws it: its first row at the far
    // edge, so the result is stored upside down and the down-mirrored tag shows it upright.
    host::ImageContext mask(w, h);
    mask.draw_bitmap(image->bitmap, 0, 0, w, h);
    host::Image out(w, h, 0);
    // Pixel i of the mask and pixel i of the output share one index because both are w by h. Only
    // the mask's top byte, its alpha, is tested, and uncovered pixels keep the initial 0.
    for (size_t i = 0; i < out.pixels.size(); ++i)
        if ((mask.image().pixels[i] >> 24) != 0) out.pixels[i] = color;
    out.orientation = host::kImageDownMirrored;
    auto result = std::make_shared<host::ViewImage>();
    result->scale = 1;
    result->bitmap = std::move(out);
    return result;
}

std::shared_ptr<const host::ViewImage> UIImageMaskColor::fixOrientation(const std::shared_ptr<const host::ViewImage>& image) {
    // Null and already-upright pictures come back as the same object with their scale kept; every
    // other case returns a new picture at scale 1.
    if (!image || image->bitmap.orientation == host::kImageUp) return image;
    const int32_t o = image->bitmap.orientation;
    const host::Rect s = size(*image);
    const double W = s.width, H = s.height;
    // The context is sized in whole points of the upright picture, taken from size(), which has
    // already swapped the sides for the left and right tags.
    const int32_t cw = static_cast<int32_t>(W), ch = static_cast<int32_t>(H);
    host::ImageContext ctx(cw, ch);
    // A bitmap context has its origin at the bottom left.
    ctx.translate(0, ch);
    ctx.scale(1, -1);
    // The rotation here is applied before the mirror flip in the second switch; each translate
    // moves the origin so the rotated or flipped bitmap still covers the context.
    switch (o) {
    case host::kImageDown:
    case host::kImageDownMirrored:
        ctx.translate(W, H);
        ctx.rotate(M_PI);
        break;
    case host::kImageLeft:
    case host::kImageLeftMirrored:
        ctx.translate(W, 0);
        ctx.rotate(M_PI_2);
        break;
    case host::kImageRight:
    case host::kImageRightMirrored:
        ctx.translate(0, H);
        ctx.rotate(-M_PI_2);
        break;
    default: break;
    }
    switch (o) {
    case host::kImageUpMirrored:
    case host::kImageDownMirrored:
        ctx.translate(W, 0);
        ctx.scale(-1, 1);
        break;
    case host::kImageLeftMirrored:
    case host::kImageRightMirrored:
        // For the sideways tags the bitmap's own width is H in points, so the flip translates by
        // H, not W.
        ctx.translate(H, 0);
        ctx.scale(-1, 1);
        break;
    default: break;
    }
    // Sideways bitmaps are drawn with their unrotated sides, H by W, which the quarter turn then
    // maps onto the W by H context.
    if (swaps_sides(o)) ctx.draw_bitmap(image->bitmap, 0, 0, H, W);
    else ctx.draw_bitmap(image->bitmap, 0, 0, W, H);
    auto out = std::make_shared<host::ViewImage>();
    out->scale = 1;
    out->bitmap = ctx.image();
    // The pixels are now upright, so the tag is reset; keeping the source tag would have them
    // turned again when shown.
    out->bitmap.orientation = host::kImageUp;
    return out;
}

host::ViewController* UIWindowTopMostViewController::topMostViewController(const host::Window* window) {
    // A missing window or a missing root controller gives null instead of starting the walk.
    if (window == nullptr || window->root_view_controller() == nullptr) return nullptr;
    return _topMostViewController(window->root_view_controller());
}

host::ViewController* UIWindowTopMostViewController::_topMostViewController(host::ViewController* controller) {
    // Bounded by the chain's length: each step moves to a controller presented further up.
    for (int guard = 0; controller != nullptr && guard < 1024; ++guard) {
        host::ViewController* presented = controller->presented();
        if (presented == nullptr) return controller;
        // A presented navigation controller is stepped through to its top controller, which may
        // itself present more; an empty stack makes the navigation controller itself the answer.
        if (auto* nav = dynamic_cast<host::NavigationController*>(presented)) {
            host::ViewController* last = nav->top_view_controller();
            if (last == nullptr) return nav;
            controller = last;
            continue;
        }
        // An alert on top ends the walk at the controller that presented it.
        if (dynamic_cast<host::AlertViewController*>(presented) != nullptr) return controller;
        controller = presented;
    }
    return controller;
}

// Reads the setting on each call; only the exact text "1" counts, so "true" or an unset setting
// gives false.
bool QuorSocialUtility::isFacebookAppInstalled() { return host::setting(host::kSettingSocial1AppInstalled) == "1"; }
