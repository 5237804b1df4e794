// Where the characters come to rest is watched in each run script's own play test (the applet
// fixture's watch); two plays have no other test and are played here for that alone:
// - field_fight.txt, the slime fight at the pond, watched frame by frame until everybody has come
//   to rest apart;
// - guild_hire.txt with its touches handed in as keys (so no menu opens): the party walks the town
//   and the guild's wait room clear of the controls. Played with its touches, the companions
//   wait on one cell while the hero walks off after the store closes (frames 287-311), which the
//   guild's own test does not watch.
#include <gtest/gtest.h>

#include "engine/m_state.h"
#include "shell/velmargl2AppDelegate.h"
#include "support/applet_fixture.h"

namespace {

class FieldFight : public testsupport::AppletTest {};

TEST_F(FieldFight, EverybodyComesToRestApart) {
    LoadScript("field_fight.txt");
    watch.Rest(315, 655);
    DelegateCall_startClet();
    RunUntil(655);
    EXPECT_EQ(STATE_nState, STATE_GAME);
}

class GuildWalk : public testsupport::AppletTest {};

TEST_F(GuildWalk, ThePartyStaysClearOfTheControls) {
    LoadScript("guild_hire.txt");
    watch.InSight(1060);
    DelegateCall_startClet();
    RunUntil(1060);
}

}  // namespace
