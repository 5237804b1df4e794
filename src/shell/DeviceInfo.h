// The device's model, system name and version, and what a model of phone can do.
#pragma once
#include <string>

class DeviceInfo {
public:
    // Takes new copies of the device profile's model, system name and system version.
    void GetDevieceInfo();
    // Whether the device can vibrate: no for the pod and pad models, yes for every other one.
    bool CheckVib() const;
    // Whether the device can place calls: its model begins with "iPhone". A shorter model name,
    // or none read yet, cannot.
    bool CheckCall() const;

    std::string sysModel;
    std::string sysName;
    std::string sysVersion;
    bool bVib = false;
};
