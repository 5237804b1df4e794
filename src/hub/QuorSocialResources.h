// The hub's pictures and interface texts: the resource bundle "QuorSocialResources.bundle" of the
// main bundle, checked for the version this code is built for, and three pictures carried in the
// program as Base64 PNG.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_view.h"

inline constexpr const char* kQuorSocialResourceBundleName = "QuorSocialResources.bundle";
inline constexpr const char* kQuorSocialResourceVersion = "1.0.0";
inline constexpr const char* kQuorSocialResourceQuorLogo = "quor_logo.png";
inline constexpr const char* kQuorSocialResourceArrow = "arrow.png";
inline constexpr const char* kQuorSocialResourceToggleCamera = "toggle_camera.png";
inline constexpr const char* kQuorSocialResourceFlashOn = "flash_on.png";
inline constexpr const char* kQuorSocialResourceFlashOff = "flash_off.png";
inline constexpr const char* kQuorSocialResourceShutter = "camera_shutter.png";

// A failed bundle check: the exception's name (the SDK's domain) and its reason. It never leaves
// the hub: the flat interface catches it.
class QuorSocialResourceException : public std::runtime_error {
public:
    QuorSocialResourceException(std::string name, std::string reason)
        : std::runtime_error(name + ": " + reason), name_(std::move(name)), reason_(std::move(reason)) {}
    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }

private:
    std::string name_;
    std::string reason_;
};

// The bundle's path once found; empty until then.
extern std::string QuorSocialResourceBundlePath;

class QuorSocialResources {
public:
    // Finds the bundle (the path is kept once found) and reads its version afresh: true, or a
    // QuorSocialResourceException for a missing bundle or another version.
    static bool bundleValidation();
    // The picture of that file name inside the bundle, or null when the file is missing (or the
    // name is not a plain file name). Raises as bundleValidation.
    static std::shared_ptr<const host::ViewImage> getBundleImage(const std::string& name);
    // The bundle's text for the key from its default strings table, the key itself without one.
    // Raises as bundleValidation.
    static std::string getLocalizedText(const std::string& key);
    // The carried pictures' PNG bytes, new on every call: the close button's variant for the
    // device (pad and high resolution, pad, high resolution, standard), the logo, the arrow.
    static std::vector<uint8_t> closeImageData();
    static std::vector<uint8_t> quorLogoImageData();
    static std::vector<uint8_t> arrowImageData();
    // Forgets the bundle's path (tests).
    static void reset();
};
