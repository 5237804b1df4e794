/*
 * Resolves file names against the host's storage-area folders, searching the application bundle in
 * the order of the user's preferred localisations. It also supplies small services: the device's
 * link-layer address, date texts, a log-line writer, UTF-8-aware splitting and image scaling.
 * Paths come from host::app_paths(), and the language and interface from host::device_profile(),
 * both read on each call. The social-network calls forward to a back end held in one file-level
 * pointer and give fixed answers while that pointer is null.
 */
#include "platform/RZ_helper.h"

#include <dirent.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/host_device.h"
#include "host/host_log.h"
#include "host/host_paths.h"
#include "platform/RZ_types.h"

namespace {

// An empty path counts as missing without calling stat. stat follows symbolic links, so a link
// counts only when its target exists.
bool path_exists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// An empty folder yields "", so an unset area folder reads as "no path" further on; an empty name
// yields the folder itself. name must not be null.
std::string join(const std::string& folder, const char* name) {
    if (folder.empty()) return "";
    if (name[0] == '\0') return folder;
    return folder + "/" + name;
}

// Folder of areas 0, 2 and 3; "" for the others or before the folders are set.
std::string area_folder(int32_t area) {
    // The bundle area falls to the default here; callers send it to the bundle search instead.
    const host::AppPaths& p = host::app_paths();
    switch (area) {
        case RZ_AREA_HOME: return p.home;
        case RZ_AREA_DOCUMENTS: return p.documents;
        case RZ_AREA_TMP: return p.tmp;
        default: return "";
    }
}

// The bundle's localisations: the names of its "<name>.lproj" folders, sorted.
std::vector<std::string> bundle_localisations(const std::string& bundle) {
    std::vector<std::string> out;
    // A bundle that cannot be opened gives an empty list, and the search then looks only at global
    // resources in its first step.
    DIR* dir = ::opendir(bundle.c_str());
    if (dir == nullptr) return out;
    static const char kSuffix[] = ".lproj";
    const size_t suffix_len = sizeof kSuffix - 1;
    while (struct dirent* e = ::readdir(dir)) {
        std::string n = e->d_name;
        // The name must be longer than the suffix: "fr.lproj" gives "fr", and a bare ".lproj" is
        // skipped.
        if (n.size() <= suffix_len || n.compare(n.size() - suffix_len, suffix_len, kSuffix) != 0) continue;
        struct stat st;
        if (::stat((bundle + "/" + n).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        out.push_back(n.substr(0, n.size() - suffix_len));
    }
    ::closedir(dir);
    // Sorting makes the fall back to the first localisation independent of readdir order.
    std::sort(out.begin(), out.end());
    return out;
}

// Folder names that stand for a language code, best match first.
std::vector<std::string> localisation_candidates(const std::string& code) {
    static const struct { const char* code; const char* name; } kLegacy[] = {
        {"en", "English"}, {"fr", "French"}, {"de", "German"}, {"it", "Italian"},
        {"ja", "Japanese"}, {"es", "Spanish"}, {"nl", "Dutch"},
    };
    std::vector<std::string> c;
    if (code.empty()) return c;
    // For example, "pt-BR" gives "pt-BR", "pt_BR" and "pt"; "en_US" gives "en_US", "en-US", "en"
    // and "English"; "ja" gives "ja" and "Japanese".
    c.push_back(code);
    std::string swapped = code;
    for (char& ch : swapped) {
        if (ch == '-') ch = '_';
        else if (ch == '_') ch = '-';
    }
    if (swapped != code) c.push_back(swapped);
    // With no separator, find_first_of returns npos, substr keeps the whole code, and no duplicate
    // base is added.
    std::string base = code.substr(0, code.find_first_of("-_"));
    if (base != code) c.push_back(base);
    for (const auto& l : kLegacy)
        if (base == l.code) c.push_back(l.name);
    return c;
}

// The bundle's localisations ordered by the user's preferences; the development
// localisation ("English", else "en", else the first) when none matches.
std::vector<std::string> preferred_localisations(const std::string& bundle) {
    std::vector<std::string> have = bundle_localisations(bundle);
    std::vector<std::string> out;
    // Candidates keep their own order and are added only when the bundle has that folder; the
    // search of out drops repeats.
    for (const std::string& cand : localisation_candidates(host::device_profile().preferred_language)) {
        if (std::find(have.begin(), have.end(), cand) != have.end() &&
            std::find(out.begin(), out.end(), cand) == out.end())
            out.push_back(cand);
    }
    // This fallback applies only when the bundle has localisations and none matched, so out stays
    // empty only for a bundle without .lproj folders.
    if (out.empty() && !have.empty()) {
        if (std::find(have.begin(), have.end(), "English") != have.end()) out.push_back("English");
        else if (std::find(have.begin(), have.end(), "en") != have.end()) out.push_back("en");
        else out.push_back(have.front());
    }
    return out;
}

// A resource for one localisation: the bundle's global resources first, then the
// localisation's folder; "" when neither holds the name.
std::string lookup_resource(const std::string& bundle, const char* name, const std::string& loc) {
    // A global resource shadows any localised copy with the same name.
    std::string global = join(bundle, name);
    if (path_exists(global)) return global;
    if (!loc.empty()) {
        std::string local = bundle + "/" + loc + ".lproj/" + name;
        if (path_exists(local)) return local;
    }
    return "";
}

// The bundle search; without must_exist only its first step.
std::string full_path_from_resource_name(const char* name, bool must_exist) {
    const std::string& bundle = host::app_paths().bundle;
    // name must not be null. An unset bundle folder or an empty name gives "".
    if (bundle.empty() || name[0] == '\0') return "";
    std::vector<std::string> locs = preferred_localisations(bundle);
    // The first step uses only the most preferred localisation, or global resources alone when
    // there is none.
    std::string found = lookup_resource(bundle, name, locs.empty() ? std::string() : locs.front());
    if (!found.empty() || !must_exist) return found;
    // Next come the English folder and then the remaining preferred localisations in order; the
    // first file that exists wins.
    found = lookup_resource(bundle, name, "English");
    if (!found.empty()) return found;
    found = join(bundle, name);
    if (path_exists(found)) return found;
    for (size_t i = 1; i < locs.size(); ++i) {
        found = lookup_resource(bundle, name, locs[i]);
        if (!found.empty()) return found;
    }
    return "";
}

std::string format_time(bool local) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (local) ::localtime_r(&now, &tm);
    else ::gmtime_r(&now, &tm);
    char buf[64];
    // The +1900 and +1 undo tm's year and month offsets; the output is 19 characters, well inside
    // buf.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
size_t utf8_length(unsigned char lead) {
    // Lead bytes 0xC0 to 0xDF give 2, 0xE0 to 0xEF give 3 and 0xF0 to 0xF7 give 4. Continuation
    // bytes and 0xF8 to 0xFF give 1, so a scan advances on every byte.
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string GetFullPathName(const char* name, int32_t area) {
    // A null name or an area outside 0 to 3 gives "". An absolute name is returned as it is for
    // any valid area, whether or not it exists.
    if (name == nullptr || area < 0 || area > 3) return "";
    if (name[0] == '/') return name;
    // Without fallbacks this can return "" for a resource that exists only in another
    // localisation.
    if (area == RZ_AREA_BUNDLE) return full_path_from_resource_name(name, false);
    return join(area_folder(area), name);
}

std::string GetExistFullPathName(const char* name, int32_t area) {
    if (name == nullptr || area < 0 || area > 3) return "";
    if (name[0] == '/') return name;
    if (area == RZ_AREA_BUNDLE) return full_path_from_resource_name(name, true);
    std::string path = join(area_folder(area), name);
    // Only area-relative names are checked here; an absolute name was returned above unchecked.
    return path_exists(path) ? path : "";
}

// The interface comes from the device profile; a fixed address there is used as it is.
// When the interface does not exist or has no Ethernet-type address the text is empty.
int32_t GetMacAddress(char* dest, int32_t size) {
    if (dest == nullptr) return RZ_ERR_BAD_PARAM;
    const host::DeviceProfile& profile = host::device_profile();
    std::string text = profile.mac_address;
    // A fixed text from the profile is used as it is and skips the interface scan.
    if (text.empty()) {
        struct ifaddrs* list = nullptr;
        if (::getifaddrs(&list) != 0) return RZ_ERR_GENERIC;
        for (struct ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
            if (i->ifa_name == nullptr || profile.mac_interface != i->ifa_name) continue;
            // Only AF_PACKET entries carry a sockaddr_ll with the hardware address, so the
            // interface's IP entries are skipped.
            if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_PACKET) continue;
            const struct sockaddr_ll* ll = reinterpret_cast<const struct sockaddr_ll*>(i->ifa_addr);
            if (ll->sll_hatype != ARPHRD_ETHER) continue;
            // The length is clamped to the 8-byte sll_addr array. A 6-byte Ethernet address gives
            // 17 characters, so size must be at least 18.
            size_t n = std::min<size_t>(ll->sll_halen, sizeof ll->sll_addr);
            for (size_t k = 0; k < n; ++k) {
                char hex[4];
                // Four bytes hold ":xx" plus its terminator.
                std::snprintf(hex, sizeof hex, k == 0 ? "%02x" : ":%02x", ll->sll_addr[k]);
                text += hex;
            }
            break;
        }
        ::freeifaddrs(list);
    }
    // The text must be shorter than size to leave room for the terminator. The check runs after
    // the scan, so a buffer that is too small still costs the getifaddrs call.
    if (size < 0 || text.size() >= static_cast<size_t>(size)) return RZ_ERR_BUFFER_TOO_SMALL;
    // The whole buffer is zeroed, so the copied text is terminated and the rest of the buffer is
    // zeros.
    std::memset(dest, 0, static_cast<size_t>(size));
    std::memcpy(dest, text.data(), text.size());
    return 0;
}

std::string CTime::getLocalTime() { return format_time(true); }
std::string CTime::getGMTTime() { return format_time(false); }

void _DebugPrint(const char* format, ...) {
    if (format == nullptr) return;
    char buf[4096];
    va_list ap;
    va_start(ap, format);
    // vsnprintf returns the full length it wanted, so n >= 4096 means the text was cut to 4095
    // bytes.
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) return;
    size_t len = std::strlen(buf);
    // The strlen test makes sure the cut is at the end of the buffer, not at a NUL byte produced
    // by the format.
    if (static_cast<size_t>(n) >= sizeof buf && len == sizeof buf - 1) {
        // Cut: drop a UTF-8 sequence that the cut left incomplete.
        size_t start = len;
        while (start > 0 && (static_cast<unsigned char>(buf[start - 1]) & 0xC0) == 0x80) --start;
        // For example, a buffer ending with E3 81 walks back from 4095 to 4094. The lead E3 at
        // 4093 needs 3 bytes, and 4093+3 = 4096 > 4095, so len becomes 4093 and both bytes are
        // dropped.
        if (start > 0 && start - 1 + utf8_length(static_cast<unsigned char>(buf[start - 1])) > len) len = start - 1;
        buf[len] = '\0';
    }
    std::string line(buf, len);
    // A newline is added unless the text already ends in one, and also when the text is empty.
    if (line.empty() || line.back() != '\n') line += '\n';
    host::log_write(line.data(), line.size());
}

std::vector<std::string> foldStringWithCharacterSet(const std::string& text, const std::string& set) {
    std::vector<std::string> separators;
    for (size_t i = 0; i < set.size();) {
        // The set is cut into whole UTF-8 characters; a truncated last sequence is kept as its
        // remaining bytes.
        size_t n = std::min(utf8_length(static_cast<unsigned char>(set[i])), set.size() - i);
        separators.push_back(set.substr(i, n));
        i += n;
    }
    std::vector<std::string> out;
    std::string piece;
    for (size_t i = 0; i < text.size();) {
        size_t n = std::min(utf8_length(static_cast<unsigned char>(text[i])), text.size() - i);
        std::string ch = text.substr(i, n);
        // Matching compares whole sequences, so a multi-byte separator never matches a single
        // byte. For example, "a,,b" with the set "," gives "a" and "b", and the empty piece
        // between the commas is dropped.
        if (std::find(separators.begin(), separators.end(), ch) != separators.end()) {
            if (!piece.empty()) out.push_back(piece);
            piece.clear();
        } else {
            piece += ch;
        }
        i += n;
    }
    if (!piece.empty()) out.push_back(piece);
    return out;
}

host::Image imageByScalingAndCroppingForSize(const host::Image& image, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || image.empty()) return host::Image();
    if (image.width == width && image.height == height) {
        // At the same size the result is a copy with only its orientation reset to up; nothing is
        // redrawn.
        host::Image copy = image;
        copy.orientation = host::kImageUp;
        return copy;
    }
    double wf = static_cast<double>(width) / image.width;
    double hf = static_cast<double>(height) / image.height;
    // The larger factor makes the image cover both sides. For example, 200×100 into 100×100 gives
    // wf 0.5, hf 1 and factor 1; the image is drawn 200×100 at x = (100−200)/2 = −50, cutting 50
    // pixels from each side.
    double factor = wf > hf ? wf : hf;
    double sw = image.width * factor, sh = image.height * factor;
    double x = 0, y = 0;
    if (wf > hf) y = (height - sh) / 2;
    else if (wf < hf) x = (width - sw) / 2;
    host::ImageContext ctx(width, height);
    ctx.draw_image(image, x, y, sw, sh);
    return ctx.image();
}

host::Image imageByResizing(const host::Image& image, double factor) {
    double fw = image.width * factor, fh = image.height * factor;
    // The negated test also rejects NaN; after truncation each side ends up from 1 to 65535.
    if (!(fw >= 1 && fh >= 1 && fw < 65536 && fh < 65536)) return host::Image();
    // For example, 100 × 0.333 = 33.3 truncates to 33.
    const int32_t w = static_cast<int32_t>(fw), h = static_cast<int32_t>(fh);
    const double W = w, H = h;
    const int32_t o = image.orientation;
    const bool swap = o == host::kImageLeft || o == host::kImageRight || o == host::kImageLeftMirrored ||
                      o == host::kImageRightMirrored;
    // For the four left and right orientations the context is h wide and w high.
    host::ImageContext ctx(swap ? h : w, swap ? w : h);
    // All orientations except kImageLeft and kImageRightMirrored start from a context flipped
    // vertically, with its origin moved by H.
    const bool flip = !(o == host::kImageLeft || o == host::kImageRightMirrored);
    if (flip) {
        ctx.scale(1, -1);
        ctx.translate(0, -H);
    }
    switch (o) {
        case host::kImageDown:
            ctx.translate(W, H);
            ctx.rotate(M_PI);
            break;
        case host::kImageLeft:
            ctx.translate(H, W);
            ctx.scale(-1, 1);
            ctx.rotate(-M_PI_2);
            break;
        case host::kImageRight:
            ctx.translate(0, H);
            ctx.rotate(-M_PI_2);
            break;
        case host::kImageUpMirrored:
            ctx.translate(W, 0);
            ctx.scale(-1, 1);
            break;
        case host::kImageDownMirrored:
            ctx.translate(0, H);
            ctx.scale(1, -1);
            break;
        case host::kImageLeftMirrored:
            ctx.translate(H, H);
            ctx.scale(-1, 1);
            ctx.rotate(-M_PI_2);
            break;
        case host::kImageRightMirrored:
            ctx.translate(0, W);
            ctx.rotate(-M_PI_2);
            break;
        default:
            break;
    }
    // The bitmap is drawn at its unrotated W×H size; the transforms set above place it in the
    // context.
    ctx.draw_bitmap(image, 0, 0, W, H);
    return ctx.image();
}

host::Image createNewEmptyImageWithWidth(int32_t width, int32_t height) {
    // Non-positive sizes become 10, so a 0×0 request yields a 10×10 image filled with 0xFFFFFFFF.
    if (width <= 0) width = 10;
    if (height <= 0) height = 10;
    return host::Image(width, height, 0xFFFFFFFFu);
}

namespace {
// Stays null until RZ_snsSetBackend is called; while it is null, the calls below return
// RZ_ERR_NOT_SUPPORTED or do nothing.
const RZ_SnsBackend* g_snsBackend = nullptr;
}  // namespace

// Only the pointer is stored, so the caller keeps the record alive until it passes null or another
// back end. No entry is checked before a call.
void RZ_snsSetBackend(const RZ_SnsBackend* backend) { g_snsBackend = backend; }
int32_t RZ_snsInitialize(int32_t service, RZ_SnsCallback callback, const char* key, const char* secret) {
    // The arguments are forwarded unchanged and the back end's result is returned as it is.
    return g_snsBackend ? g_snsBackend->initialize(service, callback, key, secret) : RZ_ERR_NOT_SUPPORTED;
}
void RZ_snsUninitialize(int32_t service) {
    if (g_snsBackend) g_snsBackend->uninitialize(service);
}
int32_t RZ_snsLogin(int32_t service) { return g_snsBackend ? g_snsBackend->login(service) : RZ_ERR_NOT_SUPPORTED; }
int32_t RZ_snsIsConnected(int32_t service) {
    return g_snsBackend ? g_snsBackend->isConnected(service) : RZ_ERR_NOT_SUPPORTED;
}
void RZ_snsLogout(int32_t service) {
    if (g_snsBackend) g_snsBackend->logout(service);
}
void RZ_snsSetProperty(int32_t service, int32_t kind, void* value) {
    if (g_snsBackend) g_snsBackend->setProperty(service, kind, value);
}
int32_t RZ_snsLikeFanPageForLocale(int32_t service, const char* title, const char* link) {
    return g_snsBackend ? g_snsBackend->likeFanPage(service, title, link) : RZ_ERR_NOT_SUPPORTED;
}
