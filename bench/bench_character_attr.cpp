// The attribute cache of a hero in full gear: eight equipped items with options, ten passive skills
// and ten buffs. Attribute 2 read from the cache against read after its valid bit was cleared (and
// after an equipment change, which also makes the option stats stale): the ratio is the figure to
// watch. And all 87 attributes read after a level-up.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_stat.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "world/s_item.h"

namespace {

using benchsupport::Put16;
using benchsupport::Table;

// Builds one hero whose every attribute read goes through equipment, options, stat rows, passive
// acts and buffs. All the tables and lists are members, so they live exactly as long as the single
// Gear built by TheGear.
struct Gear {
    // Each Table takes a row size and a row count; items{17, 8}, for example, is eight rows of 17
    // bytes, one per equipment slot.
    Table items{17, 8}, classes{14, 8}, weapons{13, 1}, defences{7, 1}, grades{8, 5}, consts{2, 18};
    Table options{11, 8}, status{6, 12}, conditions{5, 1}, inits{4, 4}, acts{23, 10}, units{10, 20};
    Table buffs{9, 10}, buff_units{5, 20}, trains{9, 1}, classes_of_heroes{15, 1}, assigns{1, 3};
    std::vector<uint8_t> formulas;
    CHARACTER hero{};
    // The ten acts and ten buffs are chained through their next pointers below; the hero's lists
    // point into these arrays rather than into any pool.
    ACT learned[10]{};
    BUFF on[10]{};

    Gear() {
        MEM_Create();
        // Slot s holds an item of class s: armour everywhere, a weapon in slot 6.
        for (int s = 0; s < 8; ++s) {
            uint8_t* c = classes.Row(s);
            c[2] = s == 6 ? 0x03 : 0x05;
            c[4] = static_cast<uint8_t>(s);
            c[5] = 0xFF;
            uint8_t* i = items.Row(s);
            // Item row s refers to class row s, so each slot's item has its own class.
            i[2] = static_cast<uint8_t>(s);
            i[4] = 20;
            i[15] = 0;
        }
        weapons.Row(0)[2] = 10;
        Put16(weapons.Row(0) + 5, 1);
        weapons.Row(0)[12] = 50;
        Put16(defences.Row(0) + 2, 1);
        Put16(defences.Row(0) + 4, 2);
        Put16(consts.Row(0), 99);
        Put16(consts.Row(8), 10);
        Put16(consts.Row(17), 120);
        // Options 0-5 stats, 6 damage, 7 life.
        options.Row(6)[2] = 1;
        options.Row(6)[3] = 2;
        options.Row(7)[2] = 1;
        options.Row(7)[3] = 21;
        // Stat rows: each stat into two attributes, damage from strength among them.
        for (int r = 0; r < 12; ++r) {
            uint8_t* row = status.Row(r);
            row[0] = static_cast<uint8_t>(r % 6);
            // Stat row r reads stat r % 6; the first six feed attributes 2 to 7 and the rest feed
            // attribute 21. For example, r = 3 feeds attribute 5, and r = 9 feeds attribute 21.
            row[1] = static_cast<uint8_t>(r < 6 ? 2 + r : 21);
            row[2] = 2;
            Put16(row + 3, 3);
        }
        // Defaults.
        const int defaults[][3] = {{37, 1, 2}, {29, 1, 8}, {21, 1, 100}, {22, 1, 50}};
        for (int r = 0; r < 4; ++r) {
            inits.Row(r)[0] = static_cast<uint8_t>(defaults[r][0]);
            inits.Row(r)[1] = static_cast<uint8_t>(defaults[r][1]);
            Put16(inits.Row(r) + 2, defaults[r][2]);
        }
        // Ten passive skills and ten buffs of two units each: damage and strength.
        for (int k = 0; k < 10; ++k) {
            uint8_t* act = acts.Row(k);
            act[10] = 1;
            // Act k and buff k each store 2k, the first of their two unit rows; for example, k = 4
            // uses unit rows 8 and 9.
            Put16(act + 16, 2 * k);
            act[18] = 2;
            act[22] = 0;
            uint8_t* buff = buffs.Row(k);
            buff[4] = static_cast<uint8_t>(2 * k);
            buff[5] = 2;
            for (int u = 0; u < 2; ++u) {
                uint8_t* unit = units.Row(2 * k + u);
                unit[0] = u == 0 ? 4 : 14;
                unit[3] = u == 0 ? 2 : 0;
                unit[4] = 2;
                Put16(unit + 5, 4);
                uint8_t* bu = buff_units.Row(2 * k + u);
                bu[0] = static_cast<uint8_t>(u);
                bu[1] = u == 0 ? 2 : 0;
                bu[2] = 2;
                Put16(bu + 3, 5);
            }
        }
        trains.Row(0)[4] = 3;
        classes_of_heroes.Row(0)[11] = 3;
        for (int r = 0; r < 3; ++r) assigns.Row(r)[0] = static_cast<uint8_t>(r);

        items.Publish(ITEMDATABASE_pData, ITEMDATABASE_nRecordCount, ITEMDATABASE_nRecordSize);
        classes.Publish(ITEMCLASSBASE_pData, ITEMCLASSBASE_nRecordCount, ITEMCLASSBASE_nRecordSize);
        weapons.Publish(ITEMWEAPONBASE_pData, ITEMWEAPONBASE_nRecordCount, ITEMWEAPONBASE_nRecordSize);
        defences.Publish(ITEMDEFENSEBASE_pData, ITEMDEFENSEBASE_nRecordCount, ITEMDEFENSEBASE_nRecordSize);
        grades.Publish(ITEMGRADEBASE_pData, ITEMGRADEBASE_nRecordCount, ITEMGRADEBASE_nRecordSize);
        consts.Publish(CONSTBASE_pData, CONSTBASE_nRecordCount, CONSTBASE_nRecordSize);
        options.Publish(ITEMOPTINFOBASE_pData, ITEMOPTINFOBASE_nRecordCount, ITEMOPTINFOBASE_nRecordSize);
        status.Publish(STATUSBASE_pData, STATUSBASE_nRecordCount, STATUSBASE_nRecordSize);
        conditions.Publish(CONDITIONBASE_pData, CONDITIONBASE_nRecordCount, CONDITIONBASE_nRecordSize);
        inits.Publish(ATTRINITBASE_pData, ATTRINITBASE_nRecordCount, ATTRINITBASE_nRecordSize);
        acts.Publish(ACTDATABASE_pData, ACTDATABASE_nRecordCount, ACTDATABASE_nRecordSize);
        units.Publish(ACTUNITBASE_pData, ACTUNITBASE_nRecordCount, ACTUNITBASE_nRecordSize);
        buffs.Publish(BUFFDATABASE_pData, BUFFDATABASE_nRecordCount, BUFFDATABASE_nRecordSize);
        buff_units.Publish(BUFFUNITBASE_pData, BUFFUNITBASE_nRecordCount, BUFFUNITBASE_nRecordSize);
        trains.Publish(SKILLTRAINBASE_pData, SKILLTRAINBASE_nRecordCount, SKILLTRAINBASE_nRecordSize);
        classes_of_heroes.Publish(CHARCLASSBASE_pData, CHARCLASSBASE_nRecordCount, CHARCLASSBASE_nRecordSize);
        assigns.Publish(STATUSASSIGNBASE_pData, STATUSASSIGNBASE_nRecordCount, STATUSASSIGNBASE_nRecordSize);

        benchsupport::PublishFormulas(formulas, {"", "a 10 *", "a 5 *", "a 2 /", "a b +", "a 3 *"});

        ITEMSYSTEM_Create();
        CHAR_Initialize(&hero);
        hero.nSituation = CHAR_SITUATION_ACTIVE;
        hero.nKind = CHAR_KIND_HERO;
        hero.nLevel = 20;
        for (int s = 0; s < 8; ++s) {
            // Each slot gets the item of data row s with three options (0 at 5, 6 at 7, 7 at 30),
            // then is equipped into that same slot.
            ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(s));
            ITEM_AddOptionEx(item, 0, 0, 5);
            ITEM_AddOptionEx(item, 0, 6, 7);
            ITEM_AddOptionEx(item, 0, 7, 30);
            CHAR_SetEquipItem(&hero, s, item);
        }
        for (int k = 0; k < 10; ++k) {
            // Node k points to node k + 1, and the last points to null, so each list holds exactly
            // ten entries.
            learned[k] = ACT{static_cast<uint16_t>(k), 5, -2, -2, 1, 0, k < 9 ? &learned[k + 1] : nullptr};
            on[k] = BUFF{static_cast<uint16_t>(k), 100, 0, 3, 2, nullptr, k < 9 ? &on[k + 1] : nullptr};
        }
        hero.pActList = learned;
        hero.pBuffList = on;
        // Every attribute's valid bit is cleared and every stat flagged for recalculation, so the
        // first read builds the whole cache.
        CHAR_ResetAttrUpdatedAll(&hero);
        for (int s = 0; s < CHAR_STAT_COUNT; ++s) CHAR_SetCalculateStatusOn(&hero, s);
    }
};

// Built once on first use and shared by all four benchmarks, so whatever one leaves on the hero
// carries into the next.
Gear& TheGear() {
    static Gear gear;
    return gear;
}

void BM_Attr2FromTheCache(benchmark::State& state) {
    CHARACTER* hero = &TheGear().hero;
    // One untimed read fills attribute 2's cache, so the loop measures only cached reads.
    CHAR_GetAttr(hero, 2);
    for (auto _ : state) benchmark::DoNotOptimize(CHAR_GetAttr(hero, 2));
}
BENCHMARK(BM_Attr2FromTheCache);

void BM_Attr2AfterItsBitWasCleared(benchmark::State& state) {
    CHARACTER* hero = &TheGear().hero;
    for (auto _ : state) {
        // Clearing just this bit forces a recalculation of attribute 2 on every read; the time
        // against the cached benchmark is the ratio to watch.
        CHAR_ResetAttrUpdated(hero, 2);
        benchmark::DoNotOptimize(CHAR_GetAttr(hero, 2));
    }
}
BENCHMARK(BM_Attr2AfterItsBitWasCleared);

void BM_Attr2AfterAnEquipmentChange(benchmark::State& state) {
    CHARACTER* hero = &TheGear().hero;
    for (auto _ : state) {
        // Reapplies slot 6's own item to slot 6; besides attribute 2, this also makes the option
        // stats stale.
        CHAR_InitializeFromEquip(hero, hero->pEquip[6], 6);
        benchmark::DoNotOptimize(CHAR_GetAttr(hero, 2));
    }
}
BENCHMARK(BM_Attr2AfterAnEquipmentChange);

void BM_All87AfterALevelUp(benchmark::State& state) {
    CHARACTER* hero = &TheGear().hero;
    for (auto _ : state) {
        // Resetting to 20 before setting 21 makes every iteration take the same 20 to 21 step
        // instead of climbing a level each time.
        hero->nLevel = 20;
        CHAR_SetLevel(hero, 21);
        uint32_t sum = 0;
        // The 87 reads are summed as unsigned, so any overflow wraps; the sum then goes to
        // DoNotOptimize, keeping the reads from being dropped.
        for (int i = 0; i < CHAR_ATTR_COUNT; ++i) sum += static_cast<uint32_t>(CHAR_GetAttr(hero, i));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_All87AfterALevelUp);

}  // namespace
