// The device information taken from the device profile and what each model can do.
#include <gtest/gtest.h>

#include <string>

#include "host/host_device.h"
#include "shell/DeviceInfo.h"

namespace {

class Device : public ::testing::Test {
protected:
    void TearDown() override { host::device_profile_reset(); }
};

TEST_F(Device, TheProfileGivesModelSystemNameAndVersion) {
    host::DeviceProfile& dev = host::device_profile_mut();
    dev.model = "iPad";
    dev.system_version = "7.0.2";
    DeviceInfo info;
    info.GetDevieceInfo();
    EXPECT_EQ(info.sysModel, "iPad");
    EXPECT_EQ(info.sysName, "iPhone OS");
    EXPECT_EQ(info.sysVersion, "7.0.2");
    dev.system_name = "Other OS";
    info.GetDevieceInfo();
    EXPECT_EQ(info.sysName, "Other OS");
}

// Vibration by the model table (an unknown model can), calls by the "iPhone" prefix; a model
// name shorter than the prefix cannot place calls.
TEST_F(Device, WhatEachModelCanDo) {
    struct Case {
        const char* model;
        bool vib, call;
    };
    const Case cases[] = {
        {"iPhone", true, true},         {"iPhone 3G", true, true},      {"iPhone 3G S", true, true},
        {"iPhone 4G", true, true},      {"iPod touch", false, false},   {"iPod touch 2G", false, false},
        {"iPad", false, false},         {"iPhone Simulator", true, true}, {"iPhon", true, false},
        {"iP", true, false},            {"", true, false},              {"iphone", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        host::device_profile_mut().model = c.model;
        DeviceInfo info;
        info.GetDevieceInfo();
        EXPECT_EQ(info.CheckVib(), c.vib);
        EXPECT_EQ(info.CheckCall(), c.call);
    }
}

TEST_F(Device, BeforeTheProfileIsReadNothingCanBeCalled) {
    DeviceInfo info;
    EXPECT_FALSE(info.CheckCall());
}

}  // namespace
