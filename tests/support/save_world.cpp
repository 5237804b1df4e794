/*
 * Builds, describes and inspects a whole game world for the save tests. OpenSaveWorld makes a
 * fresh memory pool, the paths, the tables and every game system, and it must come before
 * BuildSaveWorld or SaveWorldMember. BuildSaveWorld fills a party, inventory, quests, events,
 * placements and notices with fixed values. CloseSaveWorld resets all of these. DescribeWorld
 * prints the world as text, so the states before a save and after a load compare as strings.
 * SlotBlock and WorldBlock give one block of the slot file or of a newly made save image.
 * SlotWatch tells whether the active slot's file changed between two looks.
 */
#include "support/save_world.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_location.h"
#include "character/s_character_stat.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "character/s_hate.h"
#include "character/s_path.h"
#include "engine/i_exceldata.h"
#include "engine/i_game.h"
#include "engine/i_mem.h"
#include "frontend/s_save.h"
#include "frontend/w_HubSave.h"
#include "host/host_paths.h"
#include "world/s_event.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_maptrash.h"
#include "world/s_mercenary_system.h"
#include "world/s_npc.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "world/s_quest.h"

namespace testsupport {

namespace {
// The act every member is taught if it does not know it already.
constexpr int kStandAct = 0;
}  // namespace

bool OpenSaveWorld(const std::string& home, const std::string& bundle) {
    // The pool is reset and made again, so every system below allocates from an empty pool.
    MEM_Reset();
    MEM_Create();
    if (!host::paths_init(home, bundle)) return false;
    if (!EXCELDATA_Create()) return false;
    CHARSYSTEM_Reset();
    CHARSYSTEM_Create();
    MAPSYSTEM_Create();
    ACTSYSTEM_Create();
    ITEMSYSTEM_Create();
    BUFFSYSTEM_Create();
    HATESYSTEM_Create();
    PATHPOOL_Create();
    CHARSTATEPOOL_Create();
    EFFECTSYSTEM_Create();
    EVTSYSTEM_Create();
    QUESTSYSTEM_Create();
    NPCSYSTEM_Create();
    CHARLOCSYSTEM_Create();
    MAPTRASHSYSTEM_Create();
    NAMEHIDESYSTEM_Create();
    // These are the tables the save code reads and writes. On failure nothing created so far is
    // undone here.
    if (CHARSYSTEM_pPool == nullptr || MERCENARYSYSTEM_pSlotList == nullptr || QUESTSYSTEM_pState == nullptr ||
        EVTSYSTEM_pEventState == nullptr || CHARLOCSYSTEM_pPool == nullptr || MAPTRASHSYSTEM_pTrash == nullptr) {
        return false;
    }
    GAME_Initialize();
    // Only a result of exactly 1 counts as success.
    return HubSave_ProcessInitialize() == 1;
}

void CloseSaveWorld() {
    SAVE_Reset();
    HubSave_Reset();
    PARTY_Initialize();
    PLAYER_Initialize();
    INVEN_Initialize();
    CHARSYSTEM_Reset();
    ITEMSYSTEM_Reset();
    CHARLOCSYSTEM_Reset();
    MAPTRASHSYSTEM_Reset();
    EVTSYSTEM_Reset();
    MAPSYSTEM_Reset();
    ACTPOOL_Reset();
    BUFFPOOL_Reset();
    EFFECTPOOL_Reset();
    EFFECTSYSTEM_Reset();
    HATESYSTEM_Reset();
    CHARSTATEPOOL_Reset();
    // The quest and name-hide tables are dropped by clearing their pointers and counts rather than
    // through a reset call.
    QUESTSYSTEM_pState = nullptr;
    QUESTSYSTEM_pPool = nullptr;
    QUESTSYSTEM_nCount = 0;
    NAMEHIDESYSTEM_pPool = nullptr;
    NAMEHIDESYSTEM_nCount = 0;
    host::paths_reset();
    MEM_Reset();
}

CHARACTER* SaveWorldMember(int slot, int place, int kind, int id, int charClass, int level) {
    // A hero is produced by its class, any other kind by its data id.
    CHARACTER* ch = CHARSYSTEM_Produce(kind, kind == CHAR_KIND_HERO ? charClass : id);
    if (ch == nullptr) return nullptr;
    ch->nClass = static_cast<int8_t>(charClass);
    ch->nLevel = static_cast<uint8_t>(level);
    ch->nMercenarySlot = static_cast<int8_t>(slot);
    ch->nSide = CHAR_SIDE_PLAYER;
    // Life and mana come from the level: level 5 gives 90 and 10.
    ch->nLife = 40 + 10 * level;
    ch->nMana = 5 + level;
    // The roster slot records the character's kind, class, data id and flag 0x01.
    MERCENARYSLOT& s = MERCENARYSYSTEM_pSlotList[slot];
    s.nKind = static_cast<uint8_t>(kind);
    s.nClass = static_cast<uint8_t>(charClass);
    s.nDataID = ch->nDataID;
    s.nFlags = 0x01;
    // A negative place leaves the member out of the party, parked.
    if (place >= 0) {
        PARTY_SetMember(place, ch);
    } else {
        ch->nSituation = CHAR_SITUATION_PARKED;
    }
    if (CHAR_FindAction(ch, kStandAct) == nullptr) CHAR_LearnAction(ch, kStandAct, 1);
    return ch;
}

ITEM* SaveWorldItem(uint32_t id, int options) {
    ITEM* item = ITEMSYSTEM_CreateItem(id);
    if (item == nullptr) return nullptr;
    // Default options are freed, so only the options added below remain.
    ITEMOPTPOOL_FreeList(item->pOption);
    item->pOption = nullptr;
    // Added as the game adds options, so that a load gives the same list back: ordinary options
    // (kind 0) of ids of their own, past the 63 ids nodes of kinds 2 and 3, and with two or more
    // options the last one an ether (kind 1).
    for (int i = 0; i < options; ++i) {
        // With options = 3, the kinds are 0, 0, 1. With options = 65, i = 0..62 gives kind 0, i =
        // 63 gives kind 3 and the last one gives kind 1. Ids wrap through & 0x3F, so i = 63 gets
        // id 0.
        const int kind = options >= 2 && i == options - 1 ? 1 : i < 63 ? 0 : 2 + i % 2;
        if (ITEM_AddOptionEx(item, kind, (i + 1) & 0x3F, 10 * (i + 1)) == 0) {
            // On any failed add, the whole item is freed and null is returned.
            ITEMPOOL_Free(item);
            return nullptr;
        }
    }
    return item;
}

void BuildSaveWorld() {
    // The fixed values below make DescribeWorld's output the same on every run.
    GAME_Initialize();
    GAMEINFO_nActiveSlot = 0;
    GAMEINFO_nConnectCount = 7;
    GAMEINFO_nCreateTime = 1700000000123ULL;
    MAP_nID = 1;  // the field, where saving is allowed

    // Slot 0, place 0: hero of class 0 at level 5. Slot 1, place 1: NPC 1 of class 1 at level 4.
    // Slot 2, place 2: NPC 2 of class 3 at level 3. The hero is the main player and the archer the
    // active one.
    CHARACTER* hero = SaveWorldMember(0, 0, CHAR_KIND_HERO, 0, 0, 5);
    CHARACTER* archer = SaveWorldMember(1, 1, CHAR_KIND_NPC, 1, 1, 4);
    CHARACTER* mage = SaveWorldMember(2, 2, CHAR_KIND_NPC, 2, 3, 3);
    PLAYER_pMainPlayer = hero;
    PLAYER_SetActivePlayer(archer);
    CHARSYSTEM_nHeroMercenarySlot = 0;
    const struct {
        CHARACTER* ch;
        int x, y, dir;
    } places[] = {{hero, 120, 88, 3}, {archer, 104, 88, 1}, {mage, 136, 104, 2}};
    for (const auto& p : places) {
        p.ch->x = static_cast<int16_t>(p.x);
        p.ch->y = static_cast<int16_t>(p.y);
        p.ch->nDir = static_cast<int8_t>(p.dir);
    }
    CHAR_SetStatBase(hero, 0, 12);
    CHAR_SetStatMain(hero, 1, 3);
    CHAR_SetStatBonus(hero, 5, 2);
    CHAR_SetExperience(hero, 1234);
    CHAR_SetSkillPoint(hero, 2);
    CHAR_SetStatusPoint(hero, 4);
    CHAR_LearnAction(hero, 14, 2);
    if (ACT* act = CHAR_FindAction(hero, 14)) act->nAIUse = 2;
    hero->nAISetting = 0x21;
    hero->nSkillOpen = 0x0005;
    hero->bShowHelmet = 1;
    CHAR_SetShortcutType(hero, 2, 1);
    CHAR_SetShortcutID(hero, 2, 14);
    hero->pEquip[6] = SaveWorldItem(7, 2);   // short sword with two options
    hero->pEquip[0] = SaveWorldItem(1, 0);   // iron helmet
    archer->pEquip[6] = SaveWorldItem(8, 1);
    mage->pEquip[6] = SaveWorldItem(10, 0);
    // The mage is dead with life 0, and its roster slot keeps map 1 with its position and facing.
    mage->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    mage->nLife = 0;
    // A fallen member does not take its place into the roster: it was left there before.
    MERCENARYSLOT& fallen = MERCENARYSYSTEM_pSlotList[2];
    fallen.nMapID = 1;
    fallen.x = mage->x;
    fallen.y = mage->y;
    fallen.nDir = static_cast<uint8_t>(mage->nDir);

    INVEN_nMoney = 4321;
    // Bag slots 0 and 4 hold items. Bag 0 holds items in places 0 and 3, and bag 4 holds one in
    // place 15, which covers both ends of the item rows.
    INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(4);
    INVEN_pBagSlot[4] = ITEMSYSTEM_CreateItem(4);
    INVEN_pItem[0][0] = ITEMSYSTEM_CreateItem(5);
    INVEN_pItem[0][3] = SaveWorldItem(15, 3);
    INVEN_pItem[4][15] = ITEMSYSTEM_CreateItem(42);

    // Quest states cycle through 0, 1, 2, 3. Quest 1 is then added with counters 3, 0, 0, 1 and
    // its state is set to 1.
    for (int q = 0; q < QUESTINFOBASE_nRecordCount; ++q) QUESTSYSTEM_pState[q] = static_cast<uint8_t>(q % 4);
    QUESTSYSTEM_Add(1);
    if (QUEST* quest = QUESTSYSTEM_FindQuest(1)) {
        quest->nStartFrame = 98765;
        quest->pCounter[0] = 3;
        quest->pCounter[3] = 1;
    }
    QUESTSYSTEM_pState[1] = 1;
    EVTSYSTEM_pEventState[0] = 0x05;
    // The first and last event bytes are both set, so a save that loses either end shows up.
    EVTSYSTEM_pEventState[EVTSYSTEM_nEventStateSize - 1] = 0x80;
    CHARLOCSYSTEM_Add(CHAR_KIND_NPC, 3, 0, 10, 12, 0);
    CHARLOCSYSTEM_Add(CHAR_KIND_MONSTER, 2, 1, 4, 5, 1);
    NAMEHIDESYSTEM_Add(CHAR_KIND_NPC, 4);
    MAPTRASHSYSTEM_Add(1, MAPTRASH_KIND_NPC, 9);
    MAPSYSTEM_SetSaveNoticeOn(2);
}

namespace {

// Prints an item as "[uid code value kind=value ...]" with options in list order, or "-" when the
// slot is empty.
void Describe(std::ostringstream& out, const ITEM* item) {
    if (item == nullptr) {
        out << "-";
        return;
    }
    out << "[" << item->nUID << " " << item->nCode << " " << item->nValue;
    for (const ITEMOPT* o = item->pOption; o != nullptr; o = o->pNext) out << " " << int(o->nIDKind) << "=" << o->nValue;
    out << "]";
}

// Prints one character over several lines: header fields, then base/main/bonus stats, equipment,
// acts as id:level:ai, and finally ai, skills, helmet and shortcuts.
void Describe(std::ostringstream& out, CHARACTER* ch) {
    if (ch == nullptr) {
        out << "none\n";
        return;
    }
    out << "slot " << int(ch->nMercenarySlot) << " kind " << int(ch->nKind) << " id " << ch->nDataID << " class "
        << int(ch->nClass) << " level " << int(ch->nLevel) << " situation " << int(ch->nSituation) << " at " << ch->x
        << "," << ch->y << " dir " << int(ch->nDir) << " life " << ch->nLife << " mana " << ch->nMana << " exp "
        << ch->nExp << " points " << int(ch->nSkillPoint) << "/" << int(ch->nStatusPoint) << " side " << int(ch->nSide)
        << "\n stats";
    for (int i = 0; i < CHAR_STAT_COUNT; ++i)
        out << " " << CHAR_GetStatBase(ch, i) << "/" << CHAR_GetStatMain(ch, i) << "/" << CHAR_GetStatBonus(ch, i);
    out << "\n equip";
    for (ITEM* item : ch->pEquip) {
        out << " ";
        Describe(out, item);
    }
    out << "\n acts";
    for (const ACT* a = ch->pActList; a != nullptr; a = a->pNext)
        out << " " << a->nID << ":" << int(a->nLevel) << ":" << int(a->nAIUse);
    out << "\n ai " << int(ch->nAISetting) << " open " << ch->nSkillOpen << " helmet " << int(ch->bShowHelmet)
        << " shortcuts";
    for (int i = 0; i < CHAR_SHORTCUT_COUNT; ++i) out << " " << int(ch->pShortcutType[i]) << ":" << ch->pShortcutID[i];
    out << "\n";
}

}  // namespace

std::string DescribeWorld() {
    std::ostringstream out;
    out << "game " << int(GAMEINFO_nActiveSlot) << " " << GAMEINFO_nConnectCount << " " << GAMEINFO_nCreateTime << "\n";
    for (int p = 0; p < PARTY_SIZE; ++p) {
        out << "place " << p << ": ";
        Describe(out, PARTY_GetMember(p));
    }
    // -9 stands for a missing main or active player.
    out << "main " << (PLAYER_pMainPlayer != nullptr ? PLAYER_pMainPlayer->nMercenarySlot : -9) << " active "
        << (PLAYER_pActivePlayer != nullptr ? PLAYER_pActivePlayer->nMercenarySlot : -9) << " hero slot "
        << int(CHARSYSTEM_nHeroMercenarySlot) << "\n";
    out << "money " << INVEN_nMoney << "\n";
    for (int b = 0; b < INVEN_BAG_COUNT; ++b) {
        out << "bag " << b << " ";
        Describe(out, INVEN_pBagSlot[b]);
        for (ITEM* item : INVEN_pItem[b]) {
            out << " ";
            Describe(out, item);
        }
        out << "\n";
    }
    out << "quests";
    for (int q = 0; q < QUESTINFOBASE_nRecordCount; ++q) out << " " << int(QUESTSYSTEM_pState[q]);
    out << "\nactive";
    for (int i = 0; i < QUESTSYSTEM_nCount; ++i) {
        const QUEST& q = QUESTSYSTEM_pPool[i];
        out << " " << q.nID << "@" << q.nStartFrame << ":" << int(q.pCounter[0]) << int(q.pCounter[1])
            << int(q.pCounter[2]) << int(q.pCounter[3]);
    }
    out << "\nevents";
    for (int i = 0; i < EVTSYSTEM_nEventStateSize; ++i) out << " " << int(EVTSYSTEM_pEventState[i]);
    out << "\nplacements";
    for (int i = 0; i < CHARLOCSYSTEM_nCount; ++i) {
        const CHARLOC& l = CHARLOCSYSTEM_pPool[i];
        out << " " << int(l.nKind) << ":" << l.nID << ":" << l.nMapID << ":" << int(l.nTileX) << ":" << int(l.nTileY)
            << ":" << int(l.nActID);
    }
    out << "\nhidden";
    for (int i = 0; i < NAMEHIDESYSTEM_nCount; ++i)
        out << " " << NAMEHIDESYSTEM_pPool[i].nKind << ":" << NAMEHIDESYSTEM_pPool[i].nID;
    out << "\ntrash";
    for (int i = 0; i < MAPTRASH_COUNT; ++i) out << " " << MAPTRASHSYSTEM_pTrash[i];
    out << "\nnotice";
    for (int i = 0; i < MAPSYSTEM_GetSaveNoticeSize(); ++i) out << " " << int(MAPSYSTEM_pSaveNotice[i]);
    out << "\nroster";
    // The bound uses <=, so nSlotCount + 1 slots are printed, slot nSlotCount included.
    for (int i = 0; i <= MERCENARYSYSTEM_nSlotCount; ++i) {
        const MERCENARYSLOT& s = MERCENARYSYSTEM_pSlotList[i];
        out << " " << int(s.nKind) << ":" << int(s.nClass) << ":" << s.nDataID << ":" << s.nMapID << ":" << s.x << ":"
            << s.y << ":" << int(s.nDir) << ":" << int(s.nFlags);
    }
    out << "\n";
    return out.str();
}

std::string SlotFile(int slot) {
    char name[96];
    // The slot's file name, which is relative to Documents.
    SAVE_GetSaveFileName(slot, name);
    return name;
}

std::vector<uint8_t> ReadDocument(const std::string& name) {
    std::ifstream in(host::app_paths().documents + "/" + name, std::ios::binary);
    // A missing file and an empty file both give an empty vector.
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteDocument(const std::string& name, const std::vector<uint8_t>& bytes) {
    // Any existing file is truncated before the bytes are written.
    std::ofstream out(host::app_paths().documents + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {
std::vector<uint8_t> BlockOf(const uint8_t* image, int32_t length, int i) {
    const uint8_t* block = nullptr;
    int32_t size = 0;
    // The result is empty for a null image, a failed load or a null block. The block points into
    // the image, so it is copied before the caller frees the image.
    if (image == nullptr || SAVE_LoadBlock(image, length, i, &block, &size) == 0 || block == nullptr) return {};
    return std::vector<uint8_t>(block, block + size);
}
}  // namespace

std::vector<uint8_t> SlotBlock(int i) {
    uint8_t* image = nullptr;
    int32_t length = 0;
    // Reads the active slot's file. The image is freed only after the block has been copied out.
    if (SAVE_LoadData(GAMEINFO_nActiveSlot, &image, &length) == 0) return {};
    std::vector<uint8_t> out = BlockOf(image, length, i);
    MEM_Free(image);
    return out;
}

std::vector<uint8_t> WorldBlock(int i) {
    uint8_t* buf = SAVE_AllocateMemory();
    if (buf == nullptr) return {};
    // A fresh image of at most SAVE_MAX_IMAGE bytes is made from the current world. A length of 0
    // or less gives an empty result.
    const int32_t length = SAVE_MakeImage(buf, SAVE_MAX_IMAGE);
    std::vector<uint8_t> out = length > 0 ? BlockOf(buf, length, i) : std::vector<uint8_t>{};
    MEM_Free(buf);
    return out;
}

SlotWatch::Identity SlotWatch::Look() {
    struct stat st {};
    // A missing file gives a value-initialised Identity. The change time is folded into
    // nanoseconds, so 5 s and 7 ns give 5000000007.
    if (::stat((host::app_paths().documents + "/" + SlotFile(GAMEINFO_nActiveSlot)).c_str(), &st) != 0) return {};
    return {true, static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec};
}

// Must be called before the first Written, so that a file already on disk does not count as a
// write.
void SlotWatch::Start() { seen_ = Look(); }

bool SlotWatch::Written() {
    const Identity now = Look();
    // Reports true only when the file exists now and differs from the last look. A deleted file
    // reports false. seen_ is updated every time, so each write is reported once.
    const bool written = now.exists && !(now == seen_);
    seen_ = now;
    return written;
}

}  // namespace testsupport
