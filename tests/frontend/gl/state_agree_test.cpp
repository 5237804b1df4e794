// The terms page on the sample bundle: its agreement button records the terms version of the
// bundle's "Clause" table in agree.dat and leads to the title.
#include <gtest/gtest.h>

#include <string>

#include "engine/m_state.h"
#include "frontend/gl/screen_fixture.h"
#include "support/front_applet.h"

namespace {

class Agree : public testsupport::ScreenTest {};

TEST_F(Agree, TheButtonWritesTheTermsVersionAndGoesToTheTitle) {
    BootToTitle();
    tmp.write("home/Documents/agree.dat", std::string("\x09\x09\x09", 3));
    STATE_Set(STATE_AGREE);
    Step(2);
    EXPECT_EQ(STATE_nState, STATE_AGREE);
    Tap(240, 290);
    EXPECT_EQ(STATE_nState, STATE_TITLE);
    EXPECT_EQ(tmp.read("home/Documents/agree.dat"), std::string("\x01\x00\x00", 3));
}

TEST_F(Agree, ATouchBesideTheButtonDoesNothing) {
    BootToTitle();
    tmp.write("home/Documents/agree.dat", std::string("\x09\x09\x09", 3));
    STATE_Set(STATE_AGREE);
    Step(2);
    Tap(40, 290);
    Tap(240, 100);
    EXPECT_EQ(STATE_nState, STATE_AGREE);
    EXPECT_EQ(tmp.read("home/Documents/agree.dat"), std::string("\x09\x09\x09", 3));
}

}  // namespace
