#include "hub/QuorSocialResources.h"

#include <sys/stat.h>

#include "account/NRVEncryption.h"
#include "account/nrvImageNamedBundle.h"
#include "host/host_paths.h"
#include "host/host_plist.h"
#include "hub/QuorSocialDefines.h"
#include "hub/QuorSocialResourceImages.h"
#include "hub/QuorSocialUtility.h"

std::string QuorSocialResourceBundlePath;

namespace {

bool is_folder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::vector<uint8_t> decode(const char* base64) { return dataWithBase64EncodedString(base64); }

}  // namespace

bool QuorSocialResources::bundleValidation() {
    if (QuorSocialResourceBundlePath.empty()) {
        const std::string& main = host::app_paths().bundle;
        const std::string path = main.empty() ? "" : main + "/" + kQuorSocialResourceBundleName;
        if (!path.empty() && is_folder(path)) QuorSocialResourceBundlePath = path;
    }
    if (QuorSocialResourceBundlePath.empty())
        throw QuorSocialResourceException(
            QuorSocialSDKDomain,
            "QuorSocialResource.bundle을 찾을 수 없습니다. 리소스를 추가하시기 바랍니다.");
    json_t* info = host::plist_load_file(QuorSocialResourceBundlePath + "/Info.plist");
    const json_t* version = info ? json_object_get(info, "CFBundleShortVersionString") : nullptr;
    const bool same = json_is_string(version) && std::string(json_string_value(version)) == kQuorSocialResourceVersion;
    json_decref(info);
    if (!same)
        throw QuorSocialResourceException(
            QuorSocialSDKDomain,
            "QuorSocialResource.bundle의 버전이 일치하지 않습니다. 최신 버전의 리소스로 교체하시기 바랍니다.");
    return true;
}

std::shared_ptr<const host::ViewImage> QuorSocialResources::getBundleImage(const std::string& name) {
    if (!bundleValidation()) return nullptr;
    if (!plain_name(name)) return nullptr;
    const std::string path = QuorSocialResourceBundlePath + "/" + name;
    if (!is_file(path)) return nullptr;
    return UIImageWithContentsOfFile(path);
}

std::string QuorSocialResources::getLocalizedText(const std::string& key) {
    if (!bundleValidation()) return key;
    json_t* table = host::plist_load_file(QuorSocialResourceBundlePath + "/Localizable.strings");
    const json_t* value = table ? json_object_get(table, key.c_str()) : nullptr;
    std::string out = json_is_string(value) ? json_string_value(value) : key;
    json_decref(table);
    return out;
}

std::vector<uint8_t> QuorSocialResources::closeImageData() {
    const bool pad = QuorSocialUtility::isiPad();
    const bool retina = QuorSocialUtility::isRetinaDisplay();
    if (pad && retina) return decode(kCloseImagePadRetina);
    if (pad) return decode(kCloseImagePad);
    if (retina) return decode(kCloseImagePhoneRetina);
    return decode(kCloseImagePhone);
}

std::vector<uint8_t> QuorSocialResources::quorLogoImageData() { return decode(kQuorLogoImage); }

std::vector<uint8_t> QuorSocialResources::arrowImageData() { return decode(kArrowImage); }

void QuorSocialResources::reset() { QuorSocialResourceBundlePath.clear(); }
