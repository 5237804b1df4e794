// Weather: drift towards the map's far side, one pixel on odd frames, wrapping 50 px beyond the
// map; drawing near the view under each kind's blend filter; nothing with the option off.
#include <gtest/gtest.h>

#include "engine/main.h"
#include "map_screen_fixture.h"
#include "world/s_map.h"
#include "world/s_weather.h"

namespace {

using mapscreen::MapScreen;
using testsupport::MapRecord;

class Weather : public MapScreen {};

TEST_F(Weather, DriftingSpritesMoveOnePixelOnOddFramesAndWrapBeyondTheMap) {
    Load(MapRecord(40, 20, 7));
    Options(false, true);
    WEATHERSYSTEM_Initialize();
    const struct {
        int kind, x, drift;
    } adds[] = {{0, 10, WEATHER_DRIFT_RIGHT}, {2, 319, WEATHER_DRIFT_RIGHT}, {0, 320, WEATHER_DRIFT_LEFT},
                {1, 10, WEATHER_DRIFT_NONE},  {3, 600, WEATHER_DRIFT_NONE}};
    for (const auto& a : adds) ASSERT_EQ(WEATHERSYSTEM_Add(a.kind, a.x, 100), 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(WEATHERSYSTEM_pPool[i].nDrift, adds[i].drift) << i;

    // The sprite placed at x 10 on the 40-tile map passes 690 and turns up at -50.
    int moves = 0;
    for (g_nGlobalFrame = 1; WEATHERSYSTEM_pPool[0].x != -50 && g_nGlobalFrame < 5000; ++g_nGlobalFrame) {
        const int before = WEATHERSYSTEM_pPool[0].x;
        WEATHERSYSTEM_Process();
        if (WEATHERSYSTEM_pPool[0].x != before) ++moves;
        EXPECT_EQ(WEATHERSYSTEM_pPool[0].x != before, (g_nGlobalFrame & 1) == 1);
    }
    EXPECT_EQ(moves, 681);
    EXPECT_EQ(WEATHERSYSTEM_pPool[3].x, 10);  // no drift
    // Drifting left from -50 turns up at 690.
    WEATHERSYSTEM_pPool[2].x = -50;
    g_nGlobalFrame = 1;
    WEATHERSYSTEM_Process();
    EXPECT_EQ(WEATHERSYSTEM_pPool[2].x, 690);

    // With the option off nothing moves.
    Options(false, false);
    WEATHERSYSTEM_Process();
    EXPECT_EQ(WEATHERSYSTEM_pPool[2].x, 690);
}

TEST_F(Weather, SpritesNearTheViewAreDrawnUnderTheirKindsFilter) {
    Load(MapRecord(30, 20, 7));
    WEATHERSYSTEM_Initialize();
    WEATHERSYSTEM_AddEx(0, 100, 100, 0);
    WEATHERSYSTEM_AddEx(2, 200, 100, 0);
    WEATHERSYSTEM_AddEx(4, 300, 100, 0);   // no such kind
    WEATHERSYSTEM_AddEx(1, -104, 100, 0);  // 104 px left of the view: not drawn
    WEATHERSYSTEM_AddEx(3, -98, 100, 0);   // within 100 px: drawn (off the screen)
    const uint16_t ground = mapscreen::TileColour(7);
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        Options(false, on);
        MAP_nPaintType = MAP_PAINT_ALL;
        MAP_DrawBase();
        WEATHERSYSTEM_Draw();
        EXPECT_EQ(Px(103, 103), on ? Blend(ground, mapscreen::WeatherColour(0), 5) : ground);
        EXPECT_EQ(Px(203, 103), on ? Blend(ground, mapscreen::WeatherColour(2), 1) : ground);
        EXPECT_EQ(Px(303, 103), ground);
    }
    for (int i = 5; i < WEATHERSYSTEM_SIZE; ++i) EXPECT_EQ(WEATHERSYSTEM_AddEx(0, 0, 0, 0), 1);
    EXPECT_EQ(WEATHERSYSTEM_AddEx(0, 0, 0, 0), 0);
    EXPECT_EQ(WEATHERSYSTEM_nCount, 32);
}

}  // namespace
