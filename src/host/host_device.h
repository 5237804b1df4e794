// The device profile: what the phone would report about itself, read from a settings file
// so that runs are stable and tests can choose their device.
#pragma once
#include <string>

namespace host {

// Bounds of any screen side in points and of any scale: every size derived from them (pixel
// sides, a frame's bytes) fits a 32-bit int.
enum { kDeviceMaxSide = 4096, kDeviceMaxScale = 4 };
// The largest profile device.ini accepts: a screen of 1024 x 768 points at scale 2 (2048 x 1536
// pixels, the largest pad's) is still drawn at the game's frame rate; larger ones are not.
enum { kDeviceMaxWidth = 1024, kDeviceMaxHeight = 768, kDeviceMaxProfileScale = 2 };

struct DeviceProfile {
    int screen_width = 480;      // longer side, in points (landscape)
    int screen_height = 320;     // shorter side, in points
    int scale = 2;               // device pixels per point
    std::string model = "iPhone";            // model name ("iPad..." selects the pad layout)
    std::string machine = "iPhone5,2";       // the kernel's machine name
    std::string system_version = "6.1";      // OS version text, reported the phone's way
    std::string system_name = "iPhone OS";   // the operating system's name, as the phone reports it
    std::string preferred_language = "en";   // first preferred language code, e.g. "en", "ko", "zh-Hans"
    std::string country = "US";              // the locale's country code, empty when it has none
    std::string mac_interface = "en0";       // network interface whose address is the device's MAC
    std::string mac_address;                 // when set, used instead of reading the interface
    std::string vendor_id = "6B1C2A52-3E61-4F07-9A7B-0D6D1C0F2A11";
    std::string advertising_id = "00000000-0000-0000-0000-000000000000";
    std::string phone_number;                // the formatted phone number, empty when unknown
    std::string mcc;                         // the carrier's mobile country code, empty without a carrier
    std::string mnc;                         // the carrier's mobile network code, empty without a carrier
    int network_kind = 3;                    // the active network: 1 none, 2 mobile data, 3 Wi-Fi
    int other_audio_playing = 0;             // 1: another application's audio plays (the audio session says so)

    bool is_pad() const { return model.rfind("iPad", 0) == 0; }
    int pixel_width() const { return screen_width * scale; }
    int pixel_height() const { return screen_height * scale; }
};

// The current profile (defaults until a file is loaded).
const DeviceProfile& device_profile();
DeviceProfile& device_profile_mut();
// Reads "key = value" lines ('#' starts a comment line) over the defaults. A missing file leaves
// the defaults. Returns false, leaving the profile as it was, when the file cannot be read or a
// line is not "key = value", names an unknown key or one set before, holds a number that is not
// whole or lies outside its bounds (however large or small), or leaves the country or the
// preferred language empty, or when the screen's width is less than its height (the screen is
// landscape); error then names the file, the line and the key (both sides for the screen).
bool device_profile_load(const std::string& path, std::string* error = nullptr);
// Back to the defaults (tests).
void device_profile_reset();

}  // namespace host
