// Save files: the image of a hand-built world byte by byte, a world saved and resumed, damaged
// images refused before anything changes, fields of other table sizes stepped over, a world too
// large for a save, the item form, the previews, the merged blob and the crash safety of every
// file the module replaces.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_location.h"
#include "character/s_character_system.h"
#include "engine/i_appinfo.h"
#include "engine/i_encrypt.h"
#include "engine/i_exceldata.h"
#include "engine/i_file.h"
#include "engine/i_game.h"
#include "engine/i_mem.h"
#include "frontend/s_save.h"
#include "frontend/w_HubSave.h"
#include "engine/i_memorytext.h"
#include "host/host_log.h"
#include "host/host_paths.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"
#include "support/bundle_images.h"
#include "support/crash_point.h"
#include "support/engine_reset.h"
#include "support/save_world.h"
#include "support/temp_dir.h"
#include "world/s_event.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mercenary_system.h"
#include "world/s_npc.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "world/s_quest.h"

namespace {

using testsupport::ReadDocument;
using testsupport::SlotFile;
using testsupport::WriteDocument;
using Bytes = std::vector<uint8_t>;

int UsedItems() {
    int n = 0;
    for (int i = 0; i < ITEMPOOL_SIZE; ++i) n += ITEMPOOL_pPool[i].nPoolFlag & 1;
    return n;
}

int UsedCharacters() {
    int n = 0;
    for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) n += CHARSYSTEM_pPool[i].nSituation != CHAR_SITUATION_FREE ? 1 : 0;
    return n;
}

class Save : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        ASSERT_TRUE(testsupport::OpenSaveWorld(tmp.path() + "/home", testsupport::SampleBundle()));
    }
    void TearDown() override {
        testsupport::CloseSaveWorld();
        testsupport::ResetEngine();
    }
    // The image of the active slot's file, unscrambled with the user's key.
    static Bytes Image(int slot = 0) {
        uint8_t* image = nullptr;
        int32_t length = 0;
        if (SAVE_LoadData(slot, &image, &length) == 0) return {};
        Bytes out(image, image + length);
        MEM_Free(image);
        return out;
    }
    // Writes an image to the slot's file scrambled with the user's key, so that only its content
    // decides whether it loads.
    static void PutImage(int slot, Bytes image) {
        image.resize(image.size() + 3);
        ASSERT_EQ(SAVE_SaveData(slot, image.data(), static_cast<int32_t>(image.size() - 3)), 1);
    }
    static uint32_t U16(const Bytes& b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }
    static uint32_t U32(const Bytes& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }
    static void Put16(Bytes& b, size_t at, uint32_t v) {
        b.at(at) = static_cast<uint8_t>(v);
        b.at(at + 1) = static_cast<uint8_t>(v >> 8);
    }
    // Start and size of block i of an image.
    static size_t BlockAt(const Bytes& b, int i) { return SAVE_TABLE_OFFSET + U16(b, SAVE_TABLE_OFFSET + 4 * i); }
    static size_t BlockSize(const Bytes& b, int i) { return U16(b, SAVE_TABLE_OFFSET + 4 * i + 2); }
    // Resets the world as resuming does before the load.
    static void FreshWorld() {
        GAME_Initialize();
        GAMEINFO_nActiveSlot = 0;
    }
    static bool Resume() { return SAVE_LoadFile() == 1 && SAVE_LoadCharacterAll(0) == 1; }

    testsupport::TempDir tmp;
};

TEST_F(Save, TheImageOfAHandBuiltWorldHoldsEachBlockInTableOrder) {
    testsupport::BuildSaveWorld();
    ASSERT_EQ(SAVE_Save(), 1);
    const Bytes image = Image();
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(ReadDocument(SlotFile(0)).size(), image.size() + 3);

    // The blocks follow each other from byte 36; offsets count from the table at byte 8.
    size_t next = SAVE_FIRST_BLOCK;
    for (int i = 0; i < SAVE_BLOCK_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(BlockAt(image, i), next);
        next += BlockSize(image, i);
    }
    EXPECT_EQ(next, image.size());

    const size_t info = BlockAt(image, SAVE_BLOCK_INFORMATION);
    EXPECT_EQ(BlockSize(image, SAVE_BLOCK_INFORMATION), 33u);
    const Bytes expectedInfo = {0, 7, 0, 0, 0};  // slot 0, connect count 7
    EXPECT_EQ(Bytes(image.begin() + info, image.begin() + info + 5), expectedInfo);
    EXPECT_EQ(U32(image, info + 5), 1700000000123ULL & 0xFFFFFFFFu);
    EXPECT_EQ(U32(image, info + 21), 144u);
    EXPECT_EQ(U32(image, info + 25), 278u);
    EXPECT_EQ(U32(image, info + 29), 6u);

    // Player: the map of the save, hero slot 0, party 0 1 2, main 0, active 1, 16 slots, then
    // the wait-room entry.
    const size_t player = BlockAt(image, SAVE_BLOCK_PLAYER);
    const Bytes expectedPlayer = {1, 0, 0, 0, 1, 2, 0, 1, 16};
    EXPECT_EQ(Bytes(image.begin() + player, image.begin() + player + 9), expectedPlayer);
    EXPECT_EQ(BlockSize(image, SAVE_BLOCK_PLAYER), 9u + 17u * 12u);
    // Party members at a save location take their place into the slot table: the hero's record
    // (kind, class, data id, map, x, y, direction, flags).
    const Bytes heroSlot = {0, 0, 0, 0, 1, 0, 120, 0, 88, 0, 3, 1};
    EXPECT_EQ(Bytes(image.begin() + player + 9, image.begin() + player + 21), heroSlot);

    // Inventory: the money, bag 0 (a 15-byte form), its places (a potion, two empty places...).
    const size_t inven = BlockAt(image, SAVE_BLOCK_INVENTORY);
    EXPECT_EQ(U32(image, inven), 4321u);
    EXPECT_EQ(image.at(inven + 4), 14);
    EXPECT_EQ(image.at(inven + 4 + 15), 14);       // place 0: a potion without options
    EXPECT_EQ(image.at(inven + 4 + 30), 0);        // place 1: empty
    EXPECT_EQ(image.at(inven + 4 + 32), 14 + 9);   // place 3: chain mail with three options

    // Quests: the count, then four states a byte, quest 0 in bits 7-6; 13 quests end in a byte
    // whose spare low bits are 0.
    const size_t quest = BlockAt(image, SAVE_BLOCK_QUEST);
    ASSERT_EQ(QUESTINFOBASE_nRecordCount % 4, 1);
    EXPECT_EQ(U16(image, quest), QUESTINFOBASE_nRecordCount);
    EXPECT_EQ(image.at(quest + 2), 0 << 6 | 1 << 4 | 2 << 2 | 3);
    EXPECT_EQ(image.at(quest + 2 + QUESTINFOBASE_nRecordCount / 4), 0);  // quest 12: state 0, spare bits 0
    const size_t active = quest + 2 + (QUESTINFOBASE_nRecordCount + 3) / 4;
    EXPECT_EQ(image.at(active), 1);
    EXPECT_EQ(U16(image, active + 1), 1u);
}

TEST_F(Save, AWorldSavedAndResumedComparesEqual) {
    testsupport::BuildSaveWorld();
    ASSERT_EQ(SAVE_Save(), 1);
    // Saving stores the party's places into the roster; the rest of the world is as built.
    const std::string before = testsupport::DescribeWorld();
    FreshWorld();
    ASSERT_NE(testsupport::DescribeWorld(), before);
    ASSERT_TRUE(Resume());
    EXPECT_EQ(testsupport::DescribeWorld(), before);
    EXPECT_EQ(SAVE_nLiveMercenarySlot, 0);
}

TEST_F(Save, AFileScrambledWithAnotherKeyOrForAnotherSlotIsRefused) {
    testsupport::BuildSaveWorld();
    ASSERT_EQ(SAVE_Save(), 1);
    uint8_t* image = nullptr;
    int32_t length = 0;
    EXPECT_EQ(SAVE_LoadDataAsKey(0, &image, &length, "someone else"), 0);
    EXPECT_EQ(image, nullptr);
    // The same image under slot 1's name says slot 0.
    WriteDocument(SlotFile(1), ReadDocument(SlotFile(0)));
    FreshWorld();
    GAMEINFO_nActiveSlot = 1;
    EXPECT_EQ(SAVE_LoadFile(), 0);
    EXPECT_EQ(INVEN_nMoney, 0u);
}

// A damaged image, made from a good one.
struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
};

TEST_F(Save, DamagedImagesAreRefusedWithNothingApplied) {
    testsupport::BuildSaveWorld();
    int heroActs = 0;
    for (const ACT* a = PARTY_GetMember(0)->pActList; a != nullptr; a = a->pNext) ++heroActs;
    ASSERT_EQ(SAVE_Save(), 1);
    const Bytes good = Image();
    const size_t player = BlockAt(good, SAVE_BLOCK_PLAYER);
    const size_t chars = BlockAt(good, SAVE_BLOCK_CHARACTER);
    const size_t inven = BlockAt(good, SAVE_BLOCK_INVENTORY);
    const size_t quest = BlockAt(good, SAVE_BLOCK_QUEST);
    const size_t event = BlockAt(good, SAVE_BLOCK_EVENT);
    const size_t etc = BlockAt(good, SAVE_BLOCK_ETC);
    const size_t hero = chars + U16(good, chars + 1);  // slot 0's record
    const size_t heroEnd = hero + U16(good, chars + 3);
    const size_t heroEquip = hero + 38;  // after the fixed fields and a name length of 0
    // Before the shortcuts, the skill-open bits, the AI bytes and the skills.
    const size_t heroSkills = heroEnd - 1 - 36 - 2 - 2 - 3 * heroActs - 1;
    const Damage cases[] = {
        {"a block offset past the end", [](Bytes& b) { Put16(b, SAVE_TABLE_OFFSET + 4 * 3, 0xFFF0); }},
        {"a block size past the end", [](Bytes& b) { Put16(b, SAVE_TABLE_OFFSET + 4 * 6 + 2, 0x4000); }},
        {"a block offset into the table", [](Bytes& b) { Put16(b, SAVE_TABLE_OFFSET, 4); }},
        {"a directory record past its block", [&](Bytes& b) { Put16(b, chars + 1, 0xFF00); }},
        {"a directory count past its block", [&](Bytes& b) { b[chars] = 255; }},
        {"an item form of 13 bytes", [&](Bytes& b) { b[heroEquip] = 13; }},
        {"an item form of 255 bytes", [&](Bytes& b) { b[heroEquip] = 255; }},
        {"an item form not of whole options", [&](Bytes& b) { b[heroEquip] = 15; }},
        {"a bag of 17 places", [&](Bytes& b) { b[inven + 4 + 1 + 8 + 2] = 17; }},
        {"a party slot outside the roster", [&](Bytes& b) { b[player + 4] = 20; }},
        {"an active slot outside the roster", [&](Bytes& b) { b[player + 7] = 0x80; }},
        {"a slot count past its block", [&](Bytes& b) { b[player + 8] = 100; }},
        {"a name running past its record", [&](Bytes& b) { b[hero + 5] = 200; }},
        {"a skill count running past its record", [&](Bytes& b) { b[heroSkills] = 250; }},
        {"a quest count past its block", [&](Bytes& b) { Put16(b, quest, 0xFFFF); }},
        {"an active-quest count past its block", [&](Bytes& b) { b[quest + 2 + 4] = 200; }},
        {"a placement count past its block", [&](Bytes& b) { b[event + 1 + b[event]] = 200; }},
        {"a removed-object count past its block", [&](Bytes& b) { Put16(b, etc + 2 + (b[etc] | b[etc + 1] << 8), 5000); }},
        {"a slot other than the one loaded", [&](Bytes& b) { b[BlockAt(b, 0)] = 1; }},
        {"version 7", [&](Bytes& b) { b[BlockAt(b, 0) + 29] = 7; }},
        {"build 279", [&](Bytes& b) { Put16(b, BlockAt(b, 0) + 25, 279); }},
        {"an image cut inside the last block", [](Bytes& b) { b.resize(b.size() - 5); }},
        {"an image cut inside the table", [](Bytes& b) { b.resize(20); }},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        c.apply(bad);
        PutImage(0, bad);
        FreshWorld();
        const std::string fresh = testsupport::DescribeWorld();
        const int items = UsedItems(), characters = UsedCharacters();
        EXPECT_EQ(SAVE_CheckImage(bad.data(), static_cast<int32_t>(bad.size()), 0), 0);
        EXPECT_EQ(SAVE_LoadFile(), 0);
        EXPECT_EQ(SAVE_LoadCharacterAll(0), 0);
        EXPECT_EQ(SAVE_LoadCharacterDirect(0, 0), nullptr);
        EXPECT_EQ(testsupport::DescribeWorld(), fresh);
        EXPECT_EQ(UsedItems(), items);
        EXPECT_EQ(UsedCharacters(), characters);
    }
}

TEST_F(Save, FilesTooShortOrTooLongAreRefusedBeforeTheyAreRead) {
    const struct {
        const char* what;
        size_t size;
    } cases[] = {{"empty", 0}, {"two bytes", 2}, {"the trailer alone", 3}, {"a byte over a save", SAVE_MAX_FILE + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteDocument(SlotFile(0), Bytes(c.size, 0x41));
        uint8_t* image = nullptr;
        int32_t length = -1;
        EXPECT_EQ(SAVE_LoadData(0, &image, &length), 0);
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(length, 0);
    }
}

TEST_F(Save, FieldsOfLargerTablesAreSteppedOver) {
    testsupport::BuildSaveWorld();
    ASSERT_EQ(SAVE_Save(), 1);
    const std::string saved = testsupport::DescribeWorld();
    // The running game's tables shrink under the save: the stored rest is stepped over and the
    // fields after it still read.
    const struct {
        const char* what;
        std::function<void()> shrink, restore;
    } cases[] = {
        {"event states", [] { EVTSYSTEM_nEventStateSize -= 1; }, [] { EVTSYSTEM_nEventStateSize += 1; }},
        {"quest states", [] { QUESTINFOBASE_nRecordCount -= 2; }, [] { QUESTINFOBASE_nRecordCount += 2; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshWorld();
        c.shrink();
        const bool resumed = Resume();
        c.restore();
        ASSERT_TRUE(resumed);
        EXPECT_EQ(CHARLOCSYSTEM_nCount, 2);
        EXPECT_EQ(INVEN_nMoney, 4321u);
        EXPECT_EQ(QUESTSYSTEM_nCount, 1);
    }
}

TEST_F(Save, AGameTooLargeForASaveFailsAndTheOldFileStays) {
    testsupport::BuildSaveWorld();
    ASSERT_EQ(SAVE_Save(), 1);
    const Bytes old = ReadDocument(SlotFile(0));
    // Every placement and item the pools hold, the items carrying every option node.
    for (int i = CHARLOCSYSTEM_nCount; i < CHARLOCSYSTEM_LIMIT; ++i) ASSERT_TRUE(CHARLOCSYSTEM_Add(CHAR_KIND_NPC, 100 + i, 0, 1, 1, 0));
    for (int b = 0; b < INVEN_BAG_COUNT; ++b) {
        if (INVEN_pBagSlot[b] == nullptr) INVEN_pBagSlot[b] = ITEMSYSTEM_CreateItem(4);
        for (ITEM*& place : INVEN_pItem[b]) {
            if (place == nullptr) place = testsupport::SaveWorldItem(15, 12);
            if (place == nullptr) place = ITEMSYSTEM_CreateItem(5);  // the option nodes ran out
        }
    }
    for (int id = 10; id < 17; ++id) NAMEHIDESYSTEM_Add(CHAR_KIND_NPC, id);
    for (int s = 3; s <= 16; ++s) {  // the parked mercenaries and the wait room
        CHARACTER* ch = testsupport::SaveWorldMember(s, -1, CHAR_KIND_NPC, 1, 1, 2);
        ASSERT_NE(ch, nullptr);
        for (ITEM*& slot : ch->pEquip) {
            if (slot == nullptr) slot = testsupport::SaveWorldItem(19, 4);
            if (slot == nullptr) slot = ITEMSYSTEM_CreateItem(19);
        }
        for (int act = 3; act < 120; ++act) CHAR_LearnAction(ch, act, 1);  // as many as the act pool holds
    }
    std::vector<uint8_t> big(4 * SAVE_BUFFER_SIZE);
    ASSERT_GT(SAVE_MakeImage(big.data(), static_cast<int32_t>(big.size())), SAVE_MAX_IMAGE);
    EXPECT_EQ(SAVE_Save(), 0);
    EXPECT_EQ(ReadDocument(SlotFile(0)), old);
}

// A save that cannot be written (here its temporary file cannot be made) keeps the old file and
// says so in one "velmar:" line, which speaks of a previous save only when the slot has one; a
// save the player did not ask for shows text 13 as the menu's save does, and a save that works
// shows nothing.
TEST_F(Save, AFailedSaveSaysSoOnceAndAnAutomaticSaveShowsText13) {
    testsupport::BuildSaveWorld();
    ASSERT_TRUE(testsupport::StartTextScreen());
    ASSERT_TRUE(MEMORYTEXT_Create(MEMORYTEXT_GetFileName(0)));
    POPUPMSG_Reset();
    ASSERT_EQ(SAVE_AutoSave(), 1);
    EXPECT_FALSE(POPUPMSG_bOn & 1);
    const Bytes old = ReadDocument(SlotFile(0));
    const std::string file = host::app_paths().documents + "/" + SlotFile(0);
    ASSERT_TRUE(std::filesystem::create_directory(file + ".tmp"));
    INVEN_nMoney = 777;
    const struct {
        bool previous, automatic;
        const char* line;
    } cases[] = {
        {true, false, "velmar: UIDsave0.dat: the game could not be saved (the save file could not be written; the "
                      "previous save stays)\n"},
        {true, true, "velmar: UIDsave0.dat: the game could not be saved (the save file could not be written; the "
                     "previous save stays)\n"},
        {false, false, "velmar: UIDsave0.dat: the game could not be saved (the save file could not be written)\n"},
        {false, true, "velmar: UIDsave0.dat: the game could not be saved (the save file could not be written)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.previous ? "a previous save, " : "no save yet, ") +
                     (c.automatic ? "automatic" : "plain"));
        if (!c.previous) std::filesystem::remove(file);
        POPUPMSG_Reset();
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.automatic ? SAVE_AutoSave() : SAVE_Save(), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.line);
        if (c.previous) {
            EXPECT_EQ(ReadDocument(SlotFile(0)), old);
        } else {
            EXPECT_FALSE(std::filesystem::exists(file));
        }
        if (c.automatic) {
            ASSERT_TRUE(POPUPMSG_bOn & 1);
            EXPECT_STREQ(POPUPMSG_pText, UI_GetTableText(EXCELDATA_TEXTDATABASE, 13));
            POPUPMSG_Free();
        } else {
            EXPECT_FALSE(POPUPMSG_bOn & 1);
        }
    }
    MEMORYTEXT_Reset();
}

TEST_F(Save, ItemForms) {
    struct Case {
        const char* what;
        int options;
        int written;  // -1: refused
    } cases[] = {{"no options", 0, 15}, {"two options", 2, 21}, {"eighty options", 80, 255}, {"81 options", 81, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ITEM* item = testsupport::SaveWorldItem(7, c.options);
        ASSERT_NE(item, nullptr);
        uint8_t buf[512] = {};
        EXPECT_EQ(SAVE_SaveItem(buf, buf + sizeof buf, item), c.written);
        EXPECT_EQ(SAVE_SaveItem(buf, buf + 10, item), -1);  // no room
        if (c.written > 0) {
            EXPECT_EQ(buf[0], c.written - 1);
            ITEM* back = nullptr;
            int32_t bytes = 0;
            ASSERT_EQ(SAVE_LoadItem(buf, buf + c.written, &back, &bytes), 1);
            EXPECT_EQ(bytes, c.written);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->nUID, item->nUID);
            EXPECT_EQ(ITEM_GetOptionCount(back), c.options);
            ITEMPOOL_Free(back);
            const int used = UsedItems();
            EXPECT_EQ(SAVE_LoadItem(buf, buf + c.written - 1, &back, &bytes), 0);  // cut short
            EXPECT_EQ(back, nullptr);
            EXPECT_EQ(UsedItems(), used);
        }
        ITEMPOOL_Free(item);
    }
    uint8_t empty[1] = {};
    EXPECT_EQ(SAVE_SaveItem(empty, empty + 1, nullptr), 1);
    ITEM* none = reinterpret_cast<ITEM*>(1);
    int32_t bytes = 0;
    EXPECT_EQ(SAVE_LoadItem(empty, empty + 1, &none, &bytes), 1);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(bytes, 1);
}

// An item's stored options are added back as the game adds an option (one node per ordinary id,
// one ether node): a list the game made comes back node for node, its ether trailing the ordinary
// options even when it shares an id with one of them; a list no game writes, with an id twice and
// two ethers, [0,5,1; 0,5,2; 1,9,3; 1,10,4; 0,10,5], loads as the adding folds it: [0,5,2; 0,10,5].
// Through the item form and through a whole save and resume.
TEST_F(Save, AnItemsStoredOptionsAreAddedBackByTheRulesOfAddingAnOption) {
    struct Option {
        int kind, id, value;
        bool operator==(const Option&) const = default;
    };
    struct Case {
        const char* what;
        bool byTheRules;  // the list made through the adding, as the game makes it; else node by node
        std::vector<Option> made, loaded;
    } cases[] = {
        {"the game's list: the ether put, then put again with an ordinary option's id", true,
         {{0, 5, 1}, {0, 9, 2}, {1, 12, 3}, {1, 5, 4}},
         {{0, 5, 1}, {0, 9, 2}, {1, 5, 4}}},
        {"a list no game writes: an id twice, two ethers", false,
         {{0, 5, 1}, {0, 5, 2}, {1, 9, 3}, {1, 10, 4}, {0, 10, 5}},
         {{0, 5, 2}, {0, 10, 5}}},
    };
    auto options = [](const ITEM* item) {
        std::vector<Option> out;
        for (const ITEMOPT* n = item != nullptr ? item->pOption : nullptr; n != nullptr; n = n->pNext)
            out.push_back({ITEMOPT_GetKind(n), ITEMOPT_GetID(n), n->nValue});
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshWorld();
        auto make = [&] {
            ITEM* item = testsupport::SaveWorldItem(7, 0);
            for (const Option& o : c.made) {
                if (item == nullptr) break;
                if (c.byTheRules) {
                    EXPECT_EQ(ITEM_AddOptionEx(item, o.kind, o.id, o.value), 1);
                    continue;
                }
                ITEMOPT* node = ITEMOPTPOOL_Allocate();
                if (node == nullptr) break;
                node->nIDKind = static_cast<uint8_t>(o.kind << 6 | o.id);
                node->nValue = static_cast<int16_t>(o.value);
                ITEMOPTPOOL_AddTail(&item->pOption, node);
            }
            return item;
        };
        ITEM* item = make();
        ASSERT_NE(item, nullptr);
        const std::vector<Option> stored = options(item);
        ASSERT_EQ(stored, c.byTheRules ? c.loaded : c.made);
        uint8_t buf[64] = {};
        const int32_t written = SAVE_SaveItem(buf, buf + sizeof buf, item);
        ASSERT_EQ(written, 1 + 14 + 3 * static_cast<int32_t>(stored.size()));
        ITEM* back = nullptr;
        int32_t bytes = 0;
        ASSERT_EQ(SAVE_LoadItem(buf, buf + written, &back, &bytes), 1);
        EXPECT_EQ(bytes, written);
        EXPECT_EQ(options(back), c.loaded);
        ITEMPOOL_Free(back);
        ITEMPOOL_Free(item);

        testsupport::BuildSaveWorld();
        ITEM* bagged = make();
        ASSERT_NE(bagged, nullptr);
        ASSERT_EQ(INVEN_pItem[0][5], nullptr);
        INVEN_pItem[0][5] = bagged;
        ASSERT_EQ(SAVE_Save(), 1);
        FreshWorld();
        ASSERT_TRUE(Resume());
        ASSERT_NE(INVEN_pItem[0][5], nullptr);
        EXPECT_EQ(options(INVEN_pItem[0][5]), c.loaded);
    }
}

TEST_F(Save, AUsedSlotWhoseCharacterIsNotInMemoryKeepsItsRecord) {
    testsupport::BuildSaveWorld();
    CHARACTER* parked = testsupport::SaveWorldMember(5, -1, CHAR_KIND_NPC, 3, 2, 7);
    ASSERT_NE(parked, nullptr);
    ASSERT_EQ(SAVE_Save(), 1);
    const uint8_t* record = nullptr;
    int32_t size = 0;
    Bytes first = Image();
    ASSERT_EQ(SAVE_LoadCharacterInfoBlock(first.data(), static_cast<int32_t>(first.size()), 5, &record, &size), 1);
    const Bytes kept(record, record + size);
    ASSERT_GT(size, 0);
    CHARSYSTEM_Free(parked);
    ASSERT_EQ(SAVE_Save(), 1);
    Bytes second = Image();
    ASSERT_EQ(SAVE_LoadCharacterInfoBlock(second.data(), static_cast<int32_t>(second.size()), 5, &record, &size), 1);
    EXPECT_EQ(Bytes(record, record + size), kept);
    // Loaded back, it is the level-7 mercenary; without a previous file the slot is empty.
    CHARACTER* back = SAVE_LoadCharacterEx(0, 5);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->nLevel, 7);
    EXPECT_EQ(back->nMercenarySlot, 5);
    CHARSYSTEM_Free(back);
    ASSERT_TRUE(FILE_Remove(SlotFile(0).c_str()));
    ASSERT_EQ(SAVE_Save(), 1);
    Bytes third = Image();
    ASSERT_EQ(SAVE_LoadCharacterInfoBlock(third.data(), static_cast<int32_t>(third.size()), 5, &record, &size), 1);
    EXPECT_EQ(size, 0);
}

TEST_F(Save, PartyMembersAllDeadAreRevivedOnLoad) {
    testsupport::BuildSaveWorld();
    for (int p = 0; p < PARTY_SIZE; ++p) {
        PARTY_GetMember(p)->nSituation = CHAR_SITUATION_DEAD_MEMBER;
        PARTY_GetMember(p)->nLife = 0;
    }
    ASSERT_EQ(SAVE_Save(), 1);
    FreshWorld();
    ASSERT_TRUE(Resume());
    ASSERT_NE(PLAYER_pActivePlayer, nullptr);
    EXPECT_EQ(PLAYER_pActivePlayer->nMercenarySlot, 1);
    EXPECT_GT(PLAYER_pActivePlayer->nLife, 0);
    EXPECT_EQ(SAVE_nLiveMercenarySlot, 1);
}

TEST_F(Save, SavingIsRefusedWhereTheMapForbidsIt) {
    testsupport::BuildSaveWorld();
    ASSERT_EQ(SAVE_Save(), 1);
    MAP_nID = 2;  // the dungeon
    EXPECT_EQ(SAVE_IsOK(), 0);
    PARTY_GetMember(0)->x = 400;
    ASSERT_EQ(SAVE_Save(), 1);
    // The player block keeps the map of the last save location, the slot table its place.
    const Bytes image = Image();
    const size_t player = BlockAt(image, SAVE_BLOCK_PLAYER);
    EXPECT_EQ(U16(image, player), 1u);
    EXPECT_EQ(U16(image, player + 9 + 6), 120u);
}

TEST_F(Save, PreviewsTellAMissingFileFromADamagedOne) {
    testsupport::BuildSaveWorld();
    ASSERT_EQ(SAVE_Save(), 1);
    WriteDocument(SlotFile(1), ReadDocument(SlotFile(0)));  // says slot 0
    SAVE_CreateSaveSlot();
    SAVESLOT* zero = SAVE_GetSaveSlot(0);
    EXPECT_EQ(zero->nState, 2);
    EXPECT_EQ(zero->nMapID, 1);
    ASSERT_NE(SAVESLOT_GetHero(zero), nullptr);
    EXPECT_EQ(SAVESLOT_GetHero(zero)->nKind, CHAR_KIND_HERO);
    ASSERT_NE(SAVESLOT_GetMercenary(zero, 0), nullptr);
    EXPECT_EQ(SAVESLOT_GetMercenary(zero, 0)->nLevel, 4);
    EXPECT_EQ(SAVESLOT_GetMercenary(zero, 2), nullptr);
    EXPECT_EQ(SAVE_GetSaveSlot(1)->nState, 1);
    EXPECT_EQ(SAVE_GetSaveSlot(1)->nError, 3 | 0 << 3);
    EXPECT_EQ(SAVE_GetSaveSlot(2)->nState, 0);
    EXPECT_EQ(SAVE_GetSaveSlot(3), nullptr);
    const int used = UsedCharacters();
    SAVE_DestroySaveSlot();
    EXPECT_EQ(UsedCharacters(), used - 3);

    // Another key: unreadable, error 0.
    Bytes image = Image();
    image.resize(image.size() + 3);
    ASSERT_EQ(SAVE_SaveDataAsKey(2, image.data(), static_cast<int32_t>(image.size() - 3), "another key"), 1);
    SAVESLOT preview{};
    EXPECT_EQ(SAVE_LoadSaveSlot(2, &preview), 0);
    EXPECT_EQ(preview.nState, 1);
    EXPECT_EQ(preview.nError & 7, 0);

    // A file that is a link to itself exists but cannot be read: damaged, not missing. Each
    // damaged slot leaves one log line naming it and what failed.
    const std::string path = host::app_paths().documents + "/" + SlotFile(2);
    ASSERT_TRUE(std::filesystem::remove(path));
    ASSERT_EQ(symlink(path.c_str(), path.c_str()), 0);
    std::string log;
    host::log_capture(&log);
    EXPECT_EQ(SAVE_LoadSaveSlot(2, &preview), 0);
    EXPECT_EQ(SAVE_LoadSaveSlot(1, &preview), 0);
    host::log_capture(nullptr);
    EXPECT_EQ(SAVE_CheckFile(), 1);
    EXPECT_NE(log.find("save slot 2 is damaged (error 0): the file cannot be read or does not unscramble\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("save slot 1 is damaged (error 3): the save was made by another version of the game or for "
                       "another slot\n"),
              std::string::npos)
        << log;
    size_t lines = 0;
    for (size_t at = log.find("save slot "); at != std::string::npos; at = log.find("save slot ", at + 1)) ++lines;
    EXPECT_EQ(lines, 2u) << log;
    SAVE_LoadSaveSlot(2, &preview);
    EXPECT_EQ(preview.nState, 1);
}

// ---- Merged blob ----

TEST_F(Save, AMergeOfSlotTwoAloneAndItsUnmerge) {
    testsupport::BuildSaveWorld();
    GAMEINFO_nActiveSlot = 2;
    ASSERT_EQ(SAVE_Save(), 1);
    const Bytes file = ReadDocument(SlotFile(2));
    ASSERT_EQ(SAVE_Merge(), 1);
    const SAVEMERGEINFO* info = SAVE_GetMergeData();
    ASSERT_NE(info->pData, nullptr);
    EXPECT_EQ(info->nTotal, 24 + file.size());
    const Bytes blob(info->pData, info->pData + info->nTotal);
    Bytes header(24, 0);
    header[16] = 24;
    header[20] = static_cast<uint8_t>(file.size());
    header[21] = static_cast<uint8_t>(file.size() >> 8);
    EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 24), header);
    EXPECT_EQ(Bytes(blob.begin() + 24, blob.end()), file);

    // The download puts the blob back: slot 1's pair (0, 0) leaves its file as it is.
    const Bytes slot1 = {1, 2, 3, 4};
    WriteDocument(SlotFile(1), slot1);
    ASSERT_TRUE(FILE_Remove(SlotFile(2).c_str()));
    EXPECT_EQ(SAVE_UnMerge(), 1);
    EXPECT_EQ(SAVE_GetMergeData()->pData, nullptr);
    EXPECT_EQ(ReadDocument(SlotFile(2)), file);
    EXPECT_EQ(ReadDocument(SlotFile(1)), slot1);
}

TEST_F(Save, ThreeFullSavesFitTheBlobAndAFileLargerThanASaveFailsTheMerge) {
    for (int slot = 0; slot < 3; ++slot) WriteDocument(SlotFile(slot), Bytes(SAVE_MAX_FILE, static_cast<uint8_t>(slot)));
    ASSERT_EQ(SAVE_Merge(), 1);
    EXPECT_EQ(SAVE_GetMergeData()->nTotal, 24u + 3u * SAVE_MAX_FILE);
    EXPECT_EQ(SAVE_GetMergeData()->pData[24 + 2 * SAVE_MAX_FILE + 7], 2);
    WriteDocument(SlotFile(1), Bytes(SAVE_MAX_FILE + 1, 1));
    EXPECT_EQ(SAVE_Merge(), 0);
    EXPECT_EQ(SAVE_GetMergeData()->pData, nullptr);
    SAVE_FileDelete();
    EXPECT_EQ(SAVE_CheckFile(), 0);
    EXPECT_EQ(SAVE_Merge(), 0);  // no file at all
}

TEST_F(Save, ABadBlobChangesNoSlot) {
    testsupport::BuildSaveWorld();
    for (int slot = 0; slot < 3; ++slot) {
        GAMEINFO_nActiveSlot = static_cast<uint8_t>(slot);
        ASSERT_EQ(SAVE_Save(), 1);
    }
    Bytes before[3];
    for (int slot = 0; slot < 3; ++slot) before[slot] = ReadDocument(SlotFile(slot));
    ASSERT_EQ(SAVE_Merge(), 1);
    const Bytes good(SAVE_GetMergeData()->pData, SAVE_GetMergeData()->pData + SAVE_GetMergeData()->nTotal);
    const SAVEMERGEINFO pairs = *SAVE_GetMergeData();
    SAVE_MergeDataDelete();
    // Slot 0's file changes on disk, so that a bad blob that wrote anything would show.
    for (int slot = 0; slot < 3; ++slot) WriteDocument(SlotFile(slot), Bytes{9, 9, 9, 9, 9});
    struct Case {
        const char* what;
        std::function<void(SAVEMERGEINFO&, Bytes&)> apply;
    } cases[] = {
        {"slot 2's pair past the blob", [](SAVEMERGEINFO& m, Bytes&) { m.nSize[2] += 1; }},
        {"an offset into the pairs", [](SAVEMERGEINFO& m, Bytes&) { m.nOffset[1] = 8; }},
        {"an offset wrapping round", [](SAVEMERGEINFO& m, Bytes&) { m.nOffset[1] = 0xFFFFFFF0u; }},
        {"a size under a trailer", [](SAVEMERGEINFO& m, Bytes&) { m.nSize[1] = 2; }},
        {"a size over a save", [](SAVEMERGEINFO& m, Bytes&) { m.nSize[0] = SAVE_MAX_FILE + 1; }},
        {"a damaged file in slot 2", [&](SAVEMERGEINFO& m, Bytes& b) { b[m.nOffset[2] + 40] ^= 0x5A; }},
        {"a total shorter than the pairs", [](SAVEMERGEINFO& m, Bytes&) { m.nTotal = 10; }},
        // No slot at all: a merge never packs one, so it is damage, not a restore of nothing.
        {"every slot empty", [](SAVEMERGEINFO& m, Bytes&) { m = SAVEMERGEINFO{{}, {}, SAVE_MERGE_HEADER, nullptr}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SAVEMERGEINFO* m = SAVE_GetMergeData();
        *m = pairs;
        Bytes blob = good;
        c.apply(*m, blob);
        m->pData = static_cast<uint8_t*>(std::malloc(blob.size()));
        std::memcpy(m->pData, blob.data(), blob.size());
        EXPECT_EQ(SAVE_UnMerge(), 0);
        EXPECT_EQ(SAVE_GetMergeData()->pData, nullptr);
        for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(ReadDocument(SlotFile(slot)), (Bytes{9, 9, 9, 9, 9})) << slot;
    }
    // The good blob puts every slot back.
    SAVEMERGEINFO* m = SAVE_GetMergeData();
    *m = pairs;
    m->pData = static_cast<uint8_t*>(std::malloc(good.size()));
    std::memcpy(m->pData, good.data(), good.size());
    EXPECT_EQ(SAVE_UnMerge(), 1);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(ReadDocument(SlotFile(slot)), before[slot]) << slot;
}

// ---- Crash safety ----

TEST_F(Save, ASaveKilledAtAnyPointLeavesTheOldOrTheNewSlot) {
    testsupport::BuildSaveWorld();
    ASSERT_EQ(SAVE_Save(), 1);
    const Bytes old = ReadDocument(SlotFile(0));
    INVEN_nMoney = 99999;
    const int points = testsupport::KillAtEveryPoint(
        [&] { WriteDocument(SlotFile(0), old); }, [] { SAVE_Save(); },
        [&](const std::string& label) {
            SCOPED_TRACE(label);
            FreshWorld();
            ASSERT_EQ(SAVE_LoadFile(), 1);
            EXPECT_TRUE(INVEN_nMoney == 4321u || INVEN_nMoney == 99999u) << INVEN_nMoney;
        });
    EXPECT_GT(points, 0);
}

TEST_F(Save, AnUnmergeKilledAtAnyPointLeavesEachSlotOldOrNew) {
    testsupport::BuildSaveWorld();
    for (int slot = 0; slot < 3; ++slot) {
        GAMEINFO_nActiveSlot = static_cast<uint8_t>(slot);
        INVEN_nMoney = 100 + slot;
        ASSERT_EQ(SAVE_Save(), 1);
    }
    ASSERT_EQ(SAVE_Merge(), 1);
    const Bytes blob(SAVE_GetMergeData()->pData, SAVE_GetMergeData()->pData + SAVE_GetMergeData()->nTotal);
    const SAVEMERGEINFO pairs = *SAVE_GetMergeData();
    SAVE_MergeDataDelete();
    Bytes olds[3];
    for (int slot = 0; slot < 3; ++slot) {
        GAMEINFO_nActiveSlot = static_cast<uint8_t>(slot);
        INVEN_nMoney = 200 + slot;
        ASSERT_EQ(SAVE_Save(), 1);
        olds[slot] = ReadDocument(SlotFile(slot));
    }
    const int points = testsupport::KillAtEveryPoint(
        [&] {
            for (int slot = 0; slot < 3; ++slot) WriteDocument(SlotFile(slot), olds[slot]);
        },
        [&] {
            SAVEMERGEINFO* m = SAVE_GetMergeData();
            *m = pairs;
            m->pData = static_cast<uint8_t*>(std::malloc(blob.size()));
            std::memcpy(m->pData, blob.data(), blob.size());
            SAVE_UnMerge();
        },
        [&](const std::string& label) {
            SCOPED_TRACE(label);
            for (int slot = 0; slot < 3; ++slot) {
                FreshWorld();
                GAMEINFO_nActiveSlot = static_cast<uint8_t>(slot);
                ASSERT_EQ(SAVE_LoadFile(), 1) << slot;
                EXPECT_TRUE(INVEN_nMoney == 100u + slot || INVEN_nMoney == 200u + slot) << INVEN_nMoney;
            }
        });
    EXPECT_GT(points, 0);
}

}  // namespace
