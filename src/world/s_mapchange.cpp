// Least form until this module lands: the portal state and the origin maps' portal data.
#include "world/s_mapchange.h"

int32_t gPortalType;
int32_t gPortalPrevMapID;

namespace {
struct Origin {
    int32_t map;
    int32_t boss[2];
    int32_t dungeon[2];
    int32_t treasure[2];
};
const Origin kOrigins[] = {
    {7, {475, 0}, {467, 528}, {481, 487}},  {13, {476, 1}, {468, 529}, {482, 488}},
    {35, {477, 2}, {469, 530}, {483, 489}}, {53, {478, 3}, {471, 532}, {484, 490}},
    {94, {479, 4}, {472, 533}, {485, 491}}, {80, {480, 5}, {473, 534}, {486, 492}},
};

const Origin* Find(int32_t map) {
    for (const Origin& o : kOrigins) {
        if (o.map == map) return &o;
    }
    return nullptr;
}
bool BadColumn(int32_t column) { return column < 0 || column > 1; }
}  // namespace

int32_t MAP_GetBossMonsterInfo(int32_t map, int32_t column) {
    const Origin* o = Find(map);
    return o == nullptr || BadColumn(column) ? -1 : o->boss[column];
}

int32_t MAP_GetDungeonPortalInfo(int32_t map, int32_t column) {
    const Origin* o = Find(map);
    return o == nullptr || BadColumn(column) ? 0 : o->dungeon[column];
}

int32_t MAP_GetTreasurePortalInfo(int32_t map, int32_t column) {
    const Origin* o = Find(map);
    return o == nullptr || BadColumn(column) ? -1 : o->treasure[column];
}
