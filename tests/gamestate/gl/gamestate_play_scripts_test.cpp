// Every run script of tests/scripts played to its end, headless on the virtual clock from an empty
// HOME: the living characters come to rest apart, never two within one map cell's room of each
// other (the hero on the slime it fights, the companions on the hero's tile after a map change or
// on each other's).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "character/s_character.h"
#include "character/s_character_move.h"
#include "character/s_character_system.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "shell/run_script.h"
#include "support/applet_fixture.h"

namespace {

struct ScriptCase {
    const char* script;
    uint32_t frames;  // past the script's last event, with time for everyone to settle
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.script << " to frame " << c.frames; }

class ScriptRest : public testsupport::AppletTest, public testing::WithParamInterface<ScriptCase> {
protected:
    // The pairs of living characters within each other's room, as "i (x, y) and j (x, y)".
    static std::vector<std::string> TooClose() {
        std::vector<std::string> out;
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            CHARACTER* a = &CHARSYSTEM_pPool[i];
            if (a->nSituation != CHAR_SITUATION_ACTIVE) continue;
            for (int j = i + 1; j < CHARSYSTEM_POOL_SIZE; ++j) {
                CHARACTER* b = &CHARSYSTEM_pPool[j];
                if (b->nSituation != CHAR_SITUATION_ACTIVE || !CHAR_IsWithinRoom(a, b)) continue;
                char line[96];
                std::snprintf(line, sizeof line, "%d (%d, %d) and %d (%d, %d)", i, a->x, a->y, j, b->x, b->y);
                out.emplace_back(line);
            }
        }
        return out;
    }
};

TEST_P(ScriptRest, NoTwoLivingCharactersRestOnOneTile) {
    LoadScript(GetParam().script);
    DelegateCall_startClet();
    RunUntil(GetParam().frames);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    EXPECT_EQ(TooClose(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptRest,
                         testing::Values(ScriptCase{"town_walk.txt", 360}, ScriptCase{"party_keys.txt", 280},
                                         ScriptCase{"field_fight.txt", 640}, ScriptCase{"field_wolves.txt", 780},
                                         ScriptCase{"party_fight.txt", 920}),
                         [](const testing::TestParamInfo<ScriptCase>& info) {
                             const std::string name = info.param.script;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
