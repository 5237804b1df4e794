/*
 * Turns the running game into a save image and back, and keeps the slot previews and a merged copy
 * of all slot files. SAVE_MakeImage zeroes a header area, then writes the information, player,
 * character, inventory, quest, event and etc blocks one after another through the bounded writer
 * Out, recording each block's offset and size in the table at SAVE_TABLE_OFFSET. SAVE_Save then
 * scrambles the image with the HubSave key and writes the slot file. Reading takes two passes:
 * SAVE_CheckImage walks every block through In without applying anything, and only then does
 * SAVE_LoadFile apply the blocks and SAVE_Load load the map and the party. Each block's reader and
 * writer must agree byte for byte, and globals such as SAVE_nMapID and the party slots carry the
 * player block on to SAVE_LoadCharacterAll.
 */
#include "frontend/s_save.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_stat.h"
#include "character/s_character_system.h"
#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_encrypt.h"
#include "engine/i_file.h"
#include "engine/i_game.h"
#include "engine/i_key.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "frontend/w_HubSave.h"
#include "gamestate/state_game.h"
#include "graphics/i_snasys.h"
#include "graphics/w_Graphic.h"
#include "platform/RZ_fs.h"
#include "platform/RZ_kernel.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_event.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_maptrash.h"
#include "world/s_mapview.h"
#include "world/s_mercenary_system.h"
#include "world/s_mixture.h"
#include "world/s_npc.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "world/s_quest.h"
#include "character/s_character_location.h"

// Set by ReadPlayer when it applies; SAVE_LoadCharacterAll and SAVE_LoadSaveSlot read them
// afterwards. WritePlayer refreshes SAVE_nMapID only at a save location, so elsewhere the last
// save-allowed map is written again.
int16_t SAVE_nMapID;
int8_t SAVE_nHeroMercenarySlot;
int8_t SAVE_nPartyMercenarySlot[3];
int8_t SAVE_nMainMercenarySlot;
int8_t SAVE_nActiveMercenarySlot;
// 255 when SAVE_LoadCharacterAll found no living party member and none could be revived.
uint8_t SAVE_nLiveMercenarySlot = 255;
// Set by every ReadInformation, a checking one too; SAVE_CheckImage puts back the values it found.
uint8_t SAVE_nSlotNumber;
uint32_t SAVE_nBuildNumber;
uint32_t SAVE_nVersion;
// pData is allocated with calloc by SAVE_Merge and freed only through SAVE_MergeDataDelete.
SAVEMERGEINFO gSaveDataMergeInfo;

namespace {

// The slot file's name inside the key's folder; SlotFileName formats it with the slot number.
constexpr const char* kSlotFileFormat = "UIDsave%d.dat";
constexpr int32_t kNameSize = 64 + 1 + 16;
// Written into each information block and stepped over when it is read back.
constexpr uint32_t kIgnoredInfo = 144;
// 8 bytes of unique id, 2 of code and 4 of value make 14; each option adds 3.
constexpr int32_t kItemFixedLength = 14;  // unique id, bits and value
// 1 + 1 + 2 + 2 + 2 + 2 + 1 + 1 = 12 bytes, in the order WriteSlot writes them. The direction
// therefore sits at byte 10, which ReadPlayer checks.
constexpr int32_t kSlotRecordSize = 12;  // kind, class, data id, map, x, y, direction, flags
// The map SAVE_Load opens instead of the saved one when called with flag 1.
constexpr int32_t kFreshStartMap = 6;
// Event 365 is bit 5 of event-state byte 45 (365 >> 3 and 365 & 7). 0x04 records in
// APPINFO_nEtcInfo that it was seen; bits 5 to 7 of the same byte hold the last slot.
constexpr int32_t kEndingEvent = 365;
constexpr uint8_t kEndingBit = 0x04;
constexpr int32_t kTextSaved = 12, kTextNotSaved = 13, kTextCannotSave = 30;
constexpr int32_t kSavingFont = 1;
// Bit 0 of a roster slot's flags; WriteCharacterAll copies the previous record only for such a
// slot.
constexpr uint8_t kSlotUsed = 0x01;
constexpr int32_t kHeroKind = 0, kHeroId = 0;

// Previews shown by the save-slot screens, filled by SAVE_CreateSaveSlot. A preview in state 2
// owns its member characters until it is unloaded.
SAVESLOT g_slots[SAVE_SLOT_COUNT];

// Items and option nodes an image's inventory needs, counted while it is checked.
struct Needs {
    int32_t items = 0, options = 0;
};
// Reset by SAVE_LoadFile before its dry inventory walk, then compared with the free pool entries.
Needs g_needs;

#define SAVE_LOG(text) RZ_knlPrintk("[%s %s:%d] %s", "s_save", __func__, __LINE__, text)

// The player's line on standard error for a save that failed: the slot's file and why.
void SayNotSaved(const char* why) {
    // The file name is formatted from the active slot only; the folder is left out of the message.
    char file[32];
    std::snprintf(file, sizeof file, kSlotFileFormat, static_cast<int>(GAMEINFO_nActiveSlot));
    std::fprintf(stderr, "velmar: %s: the game could not be saved (%s)\n", file, why);
}

// ---- Bounded writing and reading over the byte writers and readers ----

struct Out {
    // p moves forward with each write; end is one past the last writable byte.
    uint8_t* p;
    const uint8_t* end;
    // Latches false on the first write that does not fit and never turns true again. Later writes
    // are dropped, so p stays where the failure happened.
    bool ok = true;
    bool Room(int32_t n) {
        if (!ok || n < 0 || end - p < n) ok = false;
        return ok;
    }
    void U8(uint32_t v) {
        if (Room(1)) MEM_WriteUint8_S(&p, v);
    }
    void I8(int32_t v) {
        if (Room(1)) MEM_WriteInt8_S(&p, v);
    }
    void U16(uint32_t v) {
        if (Room(2)) MEM_WriteUint16_S(&p, v);
    }
    void I16(int32_t v) {
        if (Room(2)) MEM_WriteInt16_S(&p, v);
    }
    void U32(uint32_t v) {
        if (Room(4)) MEM_WriteUint32_S(&p, v);
    }
    void U64(uint64_t v) {
        if (Room(8)) MEM_WriteUint64_S(&p, v);
    }
    void Bytes(const void* src, int32_t n) {
        if (n <= 0) return;
        if (src == nullptr) {
            ok = false;
            return;
        }
        if (Room(n)) MEM_Write_S(&p, src, n);
    }
};

struct In {
    const uint8_t* p;
    const uint8_t* end;
    // Latches false like Out::ok. Every read after the first overrun returns 0 and moves nothing,
    // so a caller may read a whole record and test ok once.
    bool ok = true;
    bool Has(int32_t n) {
        if (!ok || n < 0 || end - p < n) ok = false;
        return ok;
    }
    uint32_t U8() { return Has(1) ? MEM_ReadUint8_S(&p) : 0; }
    int32_t I8() { return Has(1) ? MEM_ReadInt8_S(&p) : 0; }
    uint32_t U16() { return Has(2) ? MEM_ReadUint16_S(&p) : 0; }
    int32_t I16() { return Has(2) ? MEM_ReadInt16_S(&p) : 0; }
    uint32_t U32() { return Has(4) ? MEM_ReadUint32_S(&p) : 0; }
    uint64_t U64() { return Has(8) ? MEM_ReadUint64_S(&p) : 0; }
    // Copies min(n, room) bytes into dest (when given) and steps over all n.
    void Keep(void* dest, int32_t n, int32_t room) {
        if (!Has(n)) return;
        // With n 10 and room 4, four bytes are copied and the cursor still moves 10; a negative
        // room copies nothing.
        const int32_t kept = std::max(0, std::min(n, room));
        if (dest != nullptr && kept > 0) std::memcpy(dest, p, static_cast<size_t>(kept));
        p += n;
    }
    void Skip(int32_t n) {
        if (Has(n)) p += n;
    }
};

// A negative roster count is taken as no slots.
int32_t SlotCount() { return MERCENARYSYSTEM_nSlotCount > 0 ? MERCENARYSYSTEM_nSlotCount : 0; }

int32_t QuestCount() { return QUESTSYSTEM_pState != nullptr ? QUESTINFOBASE_nRecordCount : 0; }

int32_t EventStateSize() { return EVTSYSTEM_pEventState != nullptr ? std::max(0, EVTSYSTEM_nEventStateSize) : 0; }

int32_t SaveNoticeSize() { return MAPSYSTEM_pSaveNotice != nullptr ? std::max(0, MAPSYSTEM_GetSaveNoticeSize()) : 0; }

// The crafting module's known-recipe bits.
int32_t RecipeBookSize() { return MIXSYSTEM_pRecipeBook != nullptr ? std::max(0, MIXSYSTEM_GetRecipeBookSize()) : 0; }
uint8_t* RecipeBook() { return MIXSYSTEM_pRecipeBook; }

// Each map's row is at least 3 bytes; bit 0 of byte 2 set forbids saving there, and a missing row
// also counts as forbidding.
const uint8_t* MapInfoRow(int32_t map) { return EXCELDATA_GetRowSized(EXCELDATA_MAPINFOBASE, map, 3); }

bool MapAllowsSaving(int32_t map) {
    const uint8_t* row = MapInfoRow(map);
    return row != nullptr && (row[2] & 1) == 0;
}

// ---- Items ----

int32_t FreeItems() {
    int32_t n = 0;
    // Bit 0 of nPoolFlag marks an entry in use; the others count as free.
    for (int32_t i = 0; ITEMPOOL_pPool != nullptr && i < ITEMPOOL_SIZE; ++i) n += (ITEMPOOL_pPool[i].nPoolFlag & 1) == 0 ? 1 : 0;
    return n;
}

int32_t FreeOptions() {
    int32_t n = 0;
    // Walks the free list. The count stops one past ITEMOPTPOOL_SIZE, so a list that loops back on
    // itself still ends.
    for (const ITEMOPT* node = ITEMOPTPOOL_pListPool; node != nullptr && n <= ITEMOPTPOOL_SIZE; node = node->pNext) ++n;
    return n;
}

// Walks (and with item, builds) one item form; false for a bad form or, when building, a full pool.
// value receives the form's value word (0 for an empty form).
bool ReadItem(In& in, ITEM** item, uint32_t* valueOut = nullptr, bool* present = nullptr) {
    // All outputs are cleared first, so a failing or empty form leaves null, 0 and false behind.
    if (item != nullptr) *item = nullptr;
    if (valueOut != nullptr) *valueOut = 0;
    if (present != nullptr) *present = false;
    // The form's length byte; 0 stands for no item and is one byte long in all.
    const int32_t n = static_cast<int32_t>(in.U8());
    if (!in.ok) return false;
    if (n == 0) return true;
    // The length must be 14 plus whole 3-byte options. 20 gives two options, while 15 is refused
    // because 1 byte is not an option. The whole form must also lie inside the reader.
    if (n < kItemFixedLength || (n - kItemFixedLength) % 3 != 0 || (n - kItemFixedLength) / 3 > SAVE_ITEM_MAX_OPTIONS ||
        !in.Has(n)) {
        in.ok = false;
        return false;
    }
    const uint64_t uid = in.U64();
    const uint32_t code = in.U16();
    const uint32_t value = in.U32();
    const int32_t options = (n - kItemFixedLength) / 3;
    if (valueOut != nullptr) *valueOut = value;
    if (present != nullptr) *present = true;
    // Without an item to fill, the form is only counted into g_needs and stepped over.
    if (item == nullptr) {
        ++g_needs.items;
        g_needs.options += options;
        in.Skip(options * 3);
        return in.ok;
    }
    ITEM* made = ITEMPOOL_Allocate();
    // A full pool fails the form; the reader has already moved past the fixed fields.
    if (made == nullptr) return false;
    made->nUID = uid;
    made->nCode = static_cast<uint16_t>(code);
    made->nValue = value;
    // Each stored option is added as the game adds one (one node per ordinary id, one ether
    // node). A list the game wrote comes back node for node: its ordinary options have ids of
    // their own and its ether, added last, trails them. A list no game writes (an id twice, two
    // ethers) is folded as the adding would have folded it.
    for (int32_t i = 0; i < options; ++i) {
        const uint32_t idKind = in.U8();
        const int32_t optionValue = static_cast<int16_t>(in.U16());
        // The option byte's top two bits are the kind and the low six the id: 0x85 gives kind 2,
        // id 5. The value is a signed 16-bit number, so 0xFFFF reads as -1.
        const int32_t kind = static_cast<int32_t>(idKind >> 6), id = static_cast<int32_t>(idKind & 0x3F);
        if (ITEM_AddOptionEx(made, kind, id, optionValue) == 0) {
            // The half-built item goes back to the pool, so a failed option leaves no item behind.
            ITEMPOOL_Free(made);
            return false;
        }
    }
    *item = made;
    return true;
}

bool WriteItem(Out& out, const ITEM* item) {
    if (item == nullptr) {
        out.U8(0);
        return out.ok;
    }
    const int32_t options = ITEM_GetOptionCount(item);
    if (options > SAVE_ITEM_MAX_OPTIONS) {
        out.ok = false;
        return false;
    }
    // The whole form is reserved before its first byte, so a form that does not fit writes nothing
    // at all.
    if (!out.Room(1 + kItemFixedLength + options * 3)) return false;
    out.U8(static_cast<uint32_t>(kItemFixedLength + options * 3));
    out.U64(item->nUID);
    out.U16(item->nCode);
    out.U32(item->nValue);
    // The length byte above counts ITEM_GetOptionCount options, and this loop writes each node of
    // the list in order.
    for (const ITEMOPT* node = item->pOption; node != nullptr; node = node->pNext) {
        out.U8(node->nIDKind);
        out.U16(static_cast<uint16_t>(node->nValue));
    }
    return out.ok;
}

// ---- Character records ----

// Walks (and with ch, applies) one character record; false when it does not fit or does not load.
bool ReadCharacter(In& in, CHARACTER* ch) {
    // All fixed fields are read into locals first; nothing touches ch until they are all in and
    // the kind and situation pass.
    const uint32_t level = in.U8();
    const int32_t charClass = in.I8();
    const int32_t kind = in.I8();
    const uint32_t dataId = in.U16();
    const int32_t nameLength = static_cast<int32_t>(in.U8());
    char name[256];
    // A name byte up to 255 fits name's 256 bytes with a place left for the terminator; longer
    // text is skipped, not copied.
    in.Keep(name, nameLength, static_cast<int32_t>(sizeof name) - 1);
    const uint32_t situation = in.U8();
    const uint32_t statusPoints = in.U8();
    // Each stat stores three signed bytes in a row: base, main and bonus.
    int32_t stats[CHAR_STAT_COUNT][3];
    for (auto& s : stats) {
        for (int32_t& v : s) v = in.I8();
    }
    const uint32_t experience = in.U32();
    const uint32_t life = in.U32();
    const uint32_t mana = in.U32();
    if (!in.ok) return false;
    // A kind or a situation the game does not know would index its tables out of range.
    if (kind < CHAR_KIND_HERO || kind > CHAR_KIND_NPC || situation == CHAR_SITUATION_FREE ||
        situation > CHAR_SITUATION_REVIVING) {
        return false;
    }
    if (ch != nullptr) {
        ch->nLevel = static_cast<uint8_t>(level);
        ch->nClass = static_cast<int8_t>(charClass);
        ch->nKind = static_cast<int8_t>(kind);
        ch->nDataID = static_cast<uint16_t>(dataId);
        if (nameLength > 0) {
            name[std::min(nameLength, static_cast<int32_t>(sizeof name) - 1)] = '\0';
            CHAR_SetName(ch, name);
        }
        CHAR_SetSituation(ch, static_cast<int32_t>(situation));
        CHAR_SetStatusPoint(ch, static_cast<int32_t>(statusPoints));
        for (int32_t i = 0; i < CHAR_STAT_COUNT; ++i) {
            CHAR_SetStatBase(ch, i, stats[i][0]);
            CHAR_SetStatMain(ch, i, stats[i][1]);
            CHAR_SetStatBonus(ch, i, stats[i][2]);
        }
        CHAR_SetExperience(ch, experience);
        ch->nLife = static_cast<int32_t>(life);
        ch->nMana = static_cast<int32_t>(mana);
    }
    // Equipment forms are walked in the dry pass too, so a bad one fails the check before anything
    // is applied.
    for (int32_t slot = 0; slot < CHAR_EQUIP_COUNT; ++slot) {
        ITEM* item = nullptr;
        if (!ReadItem(in, ch != nullptr ? &item : nullptr)) return false;
        if (ch != nullptr) ch->pEquip[slot] = item;
    }
    const uint32_t skillPoints = in.U8();
    const int32_t skills = static_cast<int32_t>(in.U8());
    // All skill entries, 3 bytes each, must be present before the skill points or any act is
    // applied.
    if (!in.Has(skills * 3)) return false;
    if (ch != nullptr) CHAR_SetSkillPoint(ch, static_cast<int32_t>(skillPoints));
    for (int32_t i = 0; i < skills; ++i) {
        const int32_t act = static_cast<int32_t>(in.U8());
        const int32_t actLevel = static_cast<int32_t>(in.U8());
        const uint32_t ai = in.U8();
        // The act is looked up in the dry pass too, so SAVE_CheckImage refuses a record with an
        // unknown act.
        if (ACTDATA_GetRow(act, 1) == nullptr) return false;  // no such act: it cannot be learned
        if (ch == nullptr) continue;
        if (!CHAR_LearnAction(ch, act, actLevel)) return false;
        ACT* node = CHAR_FindAction(ch, act);
        if (node != nullptr) node->nAIUse = static_cast<uint8_t>(ai);
    }
    in.U8();  // the AI byte is stored twice; the second copy counts
    const uint32_t aiSetting = in.U8();
    const uint32_t skillOpen = in.U16();
    uint32_t shortcutType[CHAR_SHORTCUT_COUNT], shortcutId[CHAR_SHORTCUT_COUNT];
    for (int32_t i = 0; i < CHAR_SHORTCUT_COUNT; ++i) {
        shortcutType[i] = in.U8();
        shortcutId[i] = in.U16();
    }
    const uint32_t showHelmet = in.U8();
    if (!in.ok) return false;
    if (ch != nullptr) {
        ch->nAISetting = static_cast<uint8_t>(aiSetting);
        ch->nSkillOpen = static_cast<uint16_t>(skillOpen);
        for (int32_t i = 0; i < CHAR_SHORTCUT_COUNT; ++i) {
            CHAR_SetShortcutType(ch, i, static_cast<int32_t>(shortcutType[i]));
            CHAR_SetShortcutID(ch, i, static_cast<int32_t>(shortcutId[i]));
        }
        ch->bShowHelmet = static_cast<uint8_t>(showHelmet);
        // A loaded character is always on the player's side, and CHAR_SetDefaultInfo runs last,
        // after every stored field is in place.
        ch->nSide = CHAR_SIDE_PLAYER;
        CHAR_SetDefaultInfo(ch);
    }
    return true;
}

bool WriteCharacter(Out& out, CHARACTER* ch) {
    out.U8(ch->nLevel);
    out.U8(static_cast<uint8_t>(ch->nClass));
    out.U8(static_cast<uint8_t>(ch->nKind));
    out.U16(ch->nDataID);
    out.U8(0);  // names come from the tables
    out.U8(ch->nSituation);
    out.U8(CHAR_GetStatusPoint(ch));
    for (int32_t i = 0; i < CHAR_STAT_COUNT; ++i) {
        out.U8(static_cast<uint8_t>(CHAR_GetStatBase(ch, i)));
        out.U8(static_cast<uint8_t>(CHAR_GetStatMain(ch, i)));
        out.U8(static_cast<uint8_t>(CHAR_GetStatBonus(ch, i)));
    }
    out.U32(CHAR_GetExperience(ch));
    out.U32(static_cast<uint32_t>(ch->nLife));
    out.U32(static_cast<uint32_t>(ch->nMana));
    for (int32_t slot = 0; slot < CHAR_EQUIP_COUNT; ++slot) {
        if (!WriteItem(out, CHAR_GetEquipItem(ch, slot))) return false;
    }
    out.U8(CHAR_GetSkillPoint(ch));
    // The count's place is kept and filled in once the act list has been walked.
    uint8_t* countAt = out.p;
    out.U8(0);
    uint32_t skills = 0;
    for (const ACT* act = ch->pActList; act != nullptr && out.ok; act = act->pNext) {
        // A byte counts at most 255 acts; a longer list fails the whole record.
        if (skills == 255) {
            out.ok = false;
            break;
        }
        out.U8(act->nID & 0xFF);
        out.U8(act->nLevel);
        out.U8(act->nAIUse);
        ++skills;
    }
    if (!out.ok) return false;
    // Written straight at the kept place, since the cursor has already moved past it.
    MEM_WriteUint8(countAt, skills);
    // Both bytes take nAISetting, filling the two places ReadCharacter reads here.
    out.U8(ch->nAISetting);
    out.U8(ch->nAISetting);
    out.U16(ch->nSkillOpen);
    for (int32_t i = 0; i < CHAR_SHORTCUT_COUNT; ++i) {
        out.U8(CHAR_GetShortcutType(ch, i));
        out.U16(CHAR_GetShortcutID(ch, i));
    }
    out.U8(ch->bShowHelmet);
    return out.ok;
}

// ---- Blocks ----

bool Block(const uint8_t* image, int32_t length, int32_t i, In* in) {
    const uint8_t* block = nullptr;
    int32_t size = 0;
    // The new reader covers only this block's bytes, so a read past the block fails instead of
    // running into the next one.
    if (SAVE_LoadBlock(image, length, i, &block, &size) == 0) return false;
    *in = In{block, block + size};
    return true;
}

bool ReadInformation(In& in, bool apply) {
    // Layout: slot 1 byte, connect count 4, creation time 8, save time 8, a constant 4, build 4
    // and version 4, 33 bytes in all.
    const uint32_t slot = in.U8();
    const uint32_t connect = in.U32();
    const uint64_t created = in.U64();
    in.U64();  // the save time
    in.U32();  // always 144
    const uint32_t build = in.U32();
    const uint32_t version = in.U32();
    if (!in.ok) return false;
    // These three are set even on a dry read, because SAVE_IsValidInformation tests them
    // afterwards.
    SAVE_nSlotNumber = static_cast<uint8_t>(slot);
    SAVE_nBuildNumber = build;
    SAVE_nVersion = version;
    if (apply) {
        GAMEINFO_nConnectCount = connect;
        GAMEINFO_nCreateTime = created;
    }
    return true;
}

// -1 stands for no slot and is always accepted.
bool ValidSlot(int32_t s, int32_t count) { return s == -1 || (s >= 0 && s < count); }

// The player block: with apply the loader globals and the slot table; the wait-room entry follows
// the slot table when the block holds it.
bool ReadPlayer(In& in, bool apply) {
    const int32_t map = in.I16();
    const int32_t hero = in.I8();
    int32_t party[3];
    for (int32_t& p : party) p = in.I8();
    const int32_t mainSlot = in.I8();
    const int32_t activeSlot = in.I8();
    const int32_t count = in.I8();
    // The slot count is a signed byte: a negative one fails, and its 12-byte records must all be
    // present.
    if (!in.ok || count < 0 || !in.Has(count * kSlotRecordSize)) return false;
    const int32_t current = SlotCount();
    // Indices must fall inside both the stored table and the present roster. With 8 stored and 6
    // current, a hero index of 7 fails.
    const int32_t usable = std::min(count, current);
    if (!ValidSlot(hero, usable) || !ValidSlot(mainSlot, usable) || !ValidSlot(activeSlot, usable)) return false;
    for (int32_t p : party) {
        if (!ValidSlot(p, usable)) return false;
    }
    const uint8_t* table = in.p;
    for (int32_t i = 0; i < count; ++i) {
        // Only four directions, 0 to 3, are accepted, in every stored record, not just the usable
        // ones.
        if (MEM_ReadUint8(table + i * kSlotRecordSize + 10) > 3) return false;  // a direction
    }
    in.Skip(count * kSlotRecordSize);
    // The wait-room entry is optional: it is taken when at least 12 bytes remain after the table.
    const bool waitRoom = in.end - in.p >= kSlotRecordSize;
    const uint8_t* waitEntry = in.p;
    if (waitRoom && MEM_ReadUint8(waitEntry + 10) > 3) return false;
    if (waitRoom) in.Skip(kSlotRecordSize);
    if (!in.ok) return false;
    if (!apply) return true;
    SAVE_nMapID = static_cast<int16_t>(map);
    SAVE_nHeroMercenarySlot = static_cast<int8_t>(hero);
    for (int32_t i = 0; i < 3; ++i) SAVE_nPartyMercenarySlot[i] = static_cast<int8_t>(party[i]);
    SAVE_nMainMercenarySlot = static_cast<int8_t>(mainSlot);
    SAVE_nActiveMercenarySlot = static_cast<int8_t>(activeSlot);
    // Without a roster, only the loader globals are applied.
    if (MERCENARYSYSTEM_pSlotList == nullptr) return true;
    auto readSlot = [](const uint8_t* at, MERCENARYSLOT& s) {
        In r{at, at + kSlotRecordSize};
        s.nKind = static_cast<uint8_t>(r.U8());
        s.nClass = static_cast<uint8_t>(r.U8());
        s.nDataID = static_cast<uint16_t>(r.U16());
        s.nMapID = static_cast<int16_t>(r.I16());
        s.x = static_cast<int16_t>(r.I16());
        s.y = static_cast<int16_t>(r.I16());
        s.nDir = static_cast<uint8_t>(r.U8());
        s.nFlags = static_cast<uint8_t>(r.U8());
    };
    for (int32_t i = 0; i < usable; ++i) readSlot(table + i * kSlotRecordSize, MERCENARYSYSTEM_pSlotList[i]);
    // The wait-room entry goes to the list's entry after the last slot, the same entry WritePlayer
    // writes it from.
    if (waitRoom) readSlot(waitEntry, MERCENARYSYSTEM_pSlotList[current]);
    return true;
}

// The character block's directory: every record inside the block, and (with records) each record
// read through.
bool ReadCharacterDirectory(In& in, bool records) {
    // Directory offsets count from the block's first byte, the count byte included.
    const uint8_t* start = in.p;
    const int32_t blockSize = static_cast<int32_t>(in.end - in.p);
    // One count byte, then per slot a 2-byte offset and a 2-byte size.
    const int32_t count = static_cast<int32_t>(in.U8());
    if (!in.Has(count * 4)) return false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t offset = static_cast<int32_t>(in.U16());
        const int32_t size = static_cast<int32_t>(in.U16());
        if (size == 0) continue;
        // Records must start past the directory: with 7 entries, 1 + 7 * 4 = 29 is the first valid
        // offset. A size of 0 is an empty slot and is skipped.
        if (offset < 1 + count * 4 || offset + size > blockSize) return false;
        if (records) {
            In record{start + offset, start + offset + size};
            if (!ReadCharacter(record, nullptr)) return false;
        }
    }
    return in.ok;
}

bool ReadInventory(In& in, bool apply) {
    const uint32_t money = in.U32();
    if (!in.ok) return false;
    // In the applying pass the money is set before the bags, which SAVE_CheckImage has already
    // walked.
    if (apply) INVEN_nMoney = money;
    for (int32_t bag = 0; bag < INVEN_BAG_COUNT; ++bag) {
        ITEM* bagItem = nullptr;
        uint32_t value = 0;
        bool present = false;
        if (!ReadItem(in, apply ? &bagItem : nullptr, &value, &present)) return false;
        if (apply) INVEN_pBagSlot[bag] = bagItem;
        if (!present) continue;
        // A bag holds at most 16 places; a larger count is damage.
        const uint32_t places = value & 0x1FFFFFFu;
        // The bag item's value holds its place count in the low 25 bits: 0x02000010 gives 16.
        if (places > INVEN_BAG_SLOT_COUNT) return false;
        for (uint32_t i = 0; i < places; ++i) {
            ITEM* item = nullptr;
            if (!ReadItem(in, apply ? &item : nullptr)) return false;
            if (apply) INVEN_pItem[bag][i] = item;
        }
    }
    return in.ok;
}

bool WriteInventory(Out& out) {
    out.U32(INVEN_GetMoney());
    for (int32_t bag = 0; bag < INVEN_BAG_COUNT; ++bag) {
        const ITEM* bagItem = INVEN_pBagSlot[bag];
        if (!WriteItem(out, bagItem)) return false;
        if (bagItem == nullptr) continue;
        // The writer clamps to the same limit, so every bag it writes passes the reader's check.
        const uint32_t places = std::min<uint32_t>(bagItem->nValue & 0x1FFFFFFu, INVEN_BAG_SLOT_COUNT);
        for (uint32_t i = 0; i < places; ++i) {
            if (!WriteItem(out, INVEN_pItem[bag][i])) return false;
        }
    }
    return out.ok;
}

// The quest block: min(stored, current) states are kept, the active quests appended.
bool ReadQuest(In& in, bool apply) {
    const int32_t stored = static_cast<int32_t>(in.U16());
    // Two bits per quest, four quests a byte, rounded up: 10 quests need 3 bytes.
    const int32_t bytes = (stored + 3) / 4;
    if (!in.Has(bytes)) return false;
    const uint8_t* states = in.p;
    in.Skip(bytes);
    const int32_t active = static_cast<int32_t>(in.U8());
    // Each active entry is 14 bytes: a 2-byte id, an 8-byte start frame and four counter bytes.
    if (!in.Has(active * 14) || active > QUESTSYSTEM_POOL_SIZE) return false;
    if (!apply) {
        // Every active quest is one of the table's, and none twice.
        for (int32_t i = 0; i < active; ++i) {
            const uint8_t* entry = in.p + i * 14;
            const int32_t id = static_cast<int32_t>(MEM_ReadUint16(entry));
            // An id must fall inside the current quest table, which is empty when no state array
            // exists.
            if (id >= QuestCount()) return false;
            for (int32_t j = 0; j < i; ++j) {
                if (static_cast<int32_t>(MEM_ReadUint16(in.p + j * 14)) == id) return false;
            }
        }
        in.Skip(active * 14);
        return in.ok;
    }
    // States past the current table are dropped; quests past the stored count keep whatever they
    // held.
    const int32_t kept = std::min(stored, QuestCount());
    for (int32_t q = 0; q < kept; ++q) {
        // Quest 5's state is in byte 1 at shift 4, the top bits of a byte going to its first
        // quest.
        QUESTSYSTEM_pState[q] = static_cast<uint8_t>((states[q / 4] >> (6 - 2 * (q % 4))) & 3);
    }
    for (int32_t i = 0; i < active; ++i) {
        const int32_t id = static_cast<int32_t>(in.U16());
        const uint64_t start = in.U64();
        // Each counter through the reader, which gives 0 past the end; a quest whose entry was
        // not read whole is not applied.
        uint8_t counters[4];
        for (uint8_t& counter : counters) counter = static_cast<uint8_t>(in.U8());
        if (!in.ok) return false;
        // The quest is added first and then looked up for its pool index, where the start frame
        // and counters go.
        if (QUESTSYSTEM_Add(id) == 0) return false;
        const int32_t index = QUESTSYSTEM_Find(id);
        if (index < 0) return false;
        QUESTSYSTEM_pPool[index].nStartFrame = start;
        std::memcpy(QUESTSYSTEM_pPool[index].pCounter, counters, 4);
    }
    return in.ok;
}

bool WriteQuest(Out& out) {
    const int32_t count = QuestCount();
    out.U16(static_cast<uint32_t>(count));
    for (int32_t q = 0; q < count; q += 4) {
        uint32_t byte = 0;
        for (int32_t k = 0; k < 4; ++k) {
            // Places past the last quest in the final byte are written as 0.
            const uint32_t state = q + k < count ? (QUESTSYSTEM_pState[q + k] & 3u) : 0;
            byte |= state << (6 - 2 * k);
        }
        out.U8(byte);
    }
    const int32_t active = QUESTSYSTEM_pPool != nullptr ? QUESTSYSTEM_nCount : 0;
    out.U8(static_cast<uint32_t>(active));
    for (int32_t i = 0; i < active; ++i) {
        const QUEST& quest = QUESTSYSTEM_pPool[i];
        out.U16(quest.nID);
        out.U64(quest.nStartFrame);
        out.Bytes(quest.pCounter, 4);
    }
    return out.ok;
}

bool ReadEvent(In& in, bool apply) {
    const int32_t size = static_cast<int32_t>(in.U8());
    // Stored bytes beyond the current state size are skipped; a shorter store leaves the remaining
    // current bytes as they were.
    in.Keep(apply ? EVTSYSTEM_pEventState : nullptr, size, EventStateSize());
    const int32_t placements = static_cast<int32_t>(in.U8());
    // Each placement is 8 bytes: kind 1, id 2, map 2, tile x 1, tile y 1 and act 1.
    if (!in.Has(placements * 8)) return false;
    for (int32_t i = 0; i < placements; ++i) {
        const int32_t kind = static_cast<int32_t>(in.U8());
        const int32_t id = static_cast<int32_t>(in.U16());
        const int32_t map = static_cast<int32_t>(in.U16());
        const int32_t tx = static_cast<int32_t>(in.U8());
        const int32_t ty = static_cast<int32_t>(in.U8());
        const int32_t act = static_cast<int32_t>(in.U8());
        if (kind > CHAR_KIND_NPC) return false;
        if (apply && !CHARLOCSYSTEM_Add(kind, id, map, tx, ty, act)) return false;
    }
    const int32_t hidden = static_cast<int32_t>(in.U8());
    if (!in.Has(hidden * 3)) return false;
    // At most as many different hidden names as the table holds.
    int32_t distinct = 0;
    // A pair counts once however often it repeats. Pairs are compared as kind byte and 16-bit id
    // at a 3-byte stride, in the dry pass as well.
    for (int32_t i = 0; i < hidden; ++i) {
        bool seen = false;
        for (int32_t j = 0; j < i && !seen; ++j) {
            seen = MEM_ReadUint8(in.p + 3 * j) == MEM_ReadUint8(in.p + 3 * i) &&
                   MEM_ReadUint16(in.p + 3 * j + 1) == MEM_ReadUint16(in.p + 3 * i + 1);
        }
        if (!seen) ++distinct;
    }
    if (distinct > NAMEHIDE_COUNT) return false;
    for (int32_t i = 0; i < hidden; ++i) {
        const int32_t kind = static_cast<int32_t>(in.U8());
        const int32_t id = static_cast<int32_t>(in.U16());
        if (apply && NAMEHIDESYSTEM_Add(kind, id) == 0) return false;
    }
    return in.ok;
}

bool WriteEvent(Out& out) {
    const int32_t size = EventStateSize();
    if (size > 255) return false;  // more done bits than the size byte can say
    out.U8(static_cast<uint32_t>(size));
    out.Bytes(EVTSYSTEM_pEventState, size);
    const int32_t placements = CHARLOCSYSTEM_pPool != nullptr ? CHARLOCSYSTEM_nCount : 0;
    out.U8(static_cast<uint32_t>(placements));
    for (int32_t i = 0; i < placements; ++i) {
        const CHARLOC& loc = CHARLOCSYSTEM_pPool[i];
        out.U8(loc.nKind);
        out.U16(loc.nID);
        out.U16(loc.nMapID);
        out.U8(loc.nTileX);
        out.U8(loc.nTileY);
        out.U8(loc.nActID);
    }
    const int32_t hidden = NAMEHIDESYSTEM_pPool != nullptr ? NAMEHIDESYSTEM_nCount : 0;
    out.U8(static_cast<uint32_t>(hidden));
    for (int32_t i = 0; i < hidden; ++i) {
        out.U8(NAMEHIDESYSTEM_pPool[i].nKind & 0xFF);
        out.U16(NAMEHIDESYSTEM_pPool[i].nID);
    }
    return out.ok;
}

bool ReadEtc(In& in, bool apply) {
    const int32_t recipes = static_cast<int32_t>(in.U16());
    // Recipe bits past the current book are skipped; a shorter store leaves the rest of the book
    // untouched.
    in.Keep(apply ? RecipeBook() : nullptr, recipes, RecipeBookSize());
    const int32_t marks = static_cast<int32_t>(in.U16());
    if (!in.Has(marks * 4)) return false;
    for (int32_t i = 0; i < marks; ++i) {
        const uint32_t mark = in.U32();
        // Marks beyond MAPTRASH_COUNT, or read with no table present, are consumed and dropped.
        if (apply && MAPTRASHSYSTEM_pTrash != nullptr && i < MAPTRASH_COUNT) MAPTRASHSYSTEM_pTrash[i] = mark;
    }
    const int32_t notice = static_cast<int32_t>(in.U16());
    in.Keep(apply ? MAPSYSTEM_pSaveNotice : nullptr, notice, SaveNoticeSize());
    return in.ok;
}

bool WriteEtc(Out& out) {
    out.U16(static_cast<uint32_t>(RecipeBookSize()));
    out.Bytes(RecipeBook(), RecipeBookSize());
    out.U16(MAPTRASH_COUNT);
    // Exactly MAPTRASH_COUNT marks are written, zeros when there is no table, so the reader always
    // finds the count it expects.
    for (int32_t i = 0; i < MAPTRASH_COUNT; ++i) out.U32(MAPTRASHSYSTEM_pTrash != nullptr ? MAPTRASHSYSTEM_pTrash[i] : 0);
    out.U16(static_cast<uint32_t>(SaveNoticeSize()));
    out.Bytes(MAPSYSTEM_pSaveNotice, SaveNoticeSize());
    return out.ok;
}

// -1 stands for an empty party place or a missing main or active player.
int8_t SlotOf(const CHARACTER* ch) { return ch != nullptr ? ch->nMercenarySlot : static_cast<int8_t>(-1); }

bool AtSaveLocation() { return SAVE_IsSaveLocation() != 0; }

void WriteSlot(Out& out, const MERCENARYSLOT& s) {
    out.U8(s.nKind);
    out.U8(s.nClass);
    out.U16(s.nDataID);
    out.I16(s.nMapID);
    out.I16(s.x);
    out.I16(s.y);
    out.U8(s.nDir);
    out.U8(s.nFlags);
}

bool WritePlayer(Out& out) {
    // Away from a save location, the map id from the last load or save is written again.
    if (AtSaveLocation()) SAVE_nMapID = static_cast<int16_t>(MAP_nID);
    out.I16(SAVE_nMapID);
    out.I8(CHARSYSTEM_nHeroMercenarySlot);
    for (int32_t i = 0; i < PARTY_SIZE; ++i) out.I8(SlotOf(PARTY_GetMember(i)));
    out.I8(SlotOf(PLAYER_pMainPlayer));
    out.I8(SlotOf(PLAYER_pActivePlayer));
    // Without a roster the count is 0 and no slot or wait-room entry is written.
    const int32_t count = MERCENARYSYSTEM_pSlotList != nullptr ? SlotCount() : 0;
    out.I8(count);
    for (int32_t i = 0; i < count; ++i) {
        MERCENARYSLOT& s = MERCENARYSYSTEM_pSlotList[i];
        // A living party member takes its place into its slot, used-flag or not: the hero of a
        // new game holds slot 0 before the roster marks it, and would otherwise resume nowhere.
        if (AtSaveLocation()) {
            CHARACTER* ch = CHARSYSTEM_FindAsMercenarySlot(i);
            if (ch != nullptr && PARTY_IsMember(ch) && ch->nSituation != CHAR_SITUATION_DEAD_MEMBER) {
                s.nMapID = static_cast<int16_t>(MAP_nID);
                s.x = ch->x;
                s.y = ch->y;
                s.nDir = static_cast<uint8_t>(ch->nDir);
            }
        }
        WriteSlot(out, s);
    }
    // The wait-room entry follows the slots.
    if (MERCENARYSYSTEM_pSlotList != nullptr) WriteSlot(out, MERCENARYSYSTEM_pSlotList[count]);
    return out.ok;
}

// The character block: a directory of the slots and the wait room, then their records. A used
// slot whose character is not in memory keeps its record from the previous file.
bool WriteCharacterAll(Out& out, const uint8_t* previous, int32_t previousLength) {
    // Offsets in the directory count from here, matching ReadCharacterDirectory and
    // SAVE_LoadCharacterInfoBlock.
    uint8_t* start = out.p;
    const bool roster = MERCENARYSYSTEM_pSlotList != nullptr;
    // One record place per roster slot plus one for the wait room.
    const int32_t count = roster ? SlotCount() + 1 : 0;
    out.U8(static_cast<uint32_t>(count));
    uint8_t* directory = out.p;
    // The directory is reserved and zeroed first; each entry is filled once its record has been
    // written.
    if (!out.Room(count * 4)) return false;
    std::memset(directory, 0, static_cast<size_t>(count) * 4);
    out.p += count * 4;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* record = out.p;
        CHARACTER* ch = CHARSYSTEM_FindAsMercenarySlot(i);
        if (ch != nullptr) {
            if (!WriteCharacter(out, ch)) return false;
        } else if ((MERCENARYSYSTEM_pSlotList[i].nFlags & kSlotUsed) != 0 && previous != nullptr) {
            // The previous record's bytes are copied unchanged; a used slot with no previous file,
            // or with an empty record there, stays empty.
            const uint8_t* old = nullptr;
            int32_t size = 0;
            if (SAVE_LoadCharacterInfoBlock(previous, previousLength, i, &old, &size) != 0 && size > 0) {
                out.Bytes(old, size);
            }
        }
        if (!out.ok) return false;
        const int32_t size = static_cast<int32_t>(out.p - record);
        // Offsets and sizes are 16-bit in the directory, so a block past 65535 bytes fails the
        // save.
        if (size > 0xFFFF || record - start > 0xFFFF) return false;
        // An empty record gets offset 0 and size 0, which every reader takes as no character.
        MEM_WriteUint16(directory + i * 4, size > 0 ? static_cast<uint32_t>(record - start) : 0);
        MEM_WriteUint16(directory + i * 4 + 2, static_cast<uint32_t>(size));
    }
    return out.ok;
}

bool WriteInformation(Out& out) {
    out.U8(GAMEINFO_nActiveSlot);
    out.U32(GAMEINFO_nConnectCount);
    out.U64(GAMEINFO_nCreateTime);
    out.U64(static_cast<uint64_t>(RZ_knlCurrentTime()));
    out.U32(kIgnoredInfo);
    out.U32(SAVE_BUILD_NUMBER);
    out.U32(SAVE_VERSION);
    return out.ok;
}

void SlotFileName(int32_t slot, char* out, int32_t size) {
    char folder[HUBSAVE_FOLDER_SIZE];
    HubSave_GetFolderName(HubSave_GetKey(), folder, sizeof folder);
    char file[32];
    std::snprintf(file, sizeof file, kSlotFileFormat, slot);
    // With an empty key, the file is named without a folder.
    HubSave_MakeFullName(out, size, HubSave_GetKey()[0] != '\0' ? folder : "", file);
}

bool CheckedImage(int32_t slot, uint8_t** image, int32_t* length) {
    // On success, the caller owns the image and frees it; a failed check frees it here.
    if (SAVE_LoadData(slot, image, length) == 0) return false;
    if (SAVE_CheckImage(*image, *length, slot) == 0) {
        MEM_Free(*image);
        *image = nullptr;
        return false;
    }
    return true;
}

CHARACTER* LoadFromImage(const uint8_t* image, int32_t length, int32_t mercenarySlot) {
    const uint8_t* record = nullptr;
    int32_t size = 0;
    // An empty record yields no character, just as a missing block does.
    if (SAVE_LoadCharacterInfoBlock(image, length, mercenarySlot, &record, &size) == 0 || size == 0) return nullptr;
    CHARACTER* ch = CHARSYSTEM_Allocate();
    if (ch == nullptr) return nullptr;
    // A record that does not load gives its character back to the pool.
    if (SAVE_LoadCharacter(record, size, ch) == 0) {
        CHARSYSTEM_Free(ch);
        return nullptr;
    }
    return ch;
}

int32_t CountHeroes() {
    int32_t count = 0;
    // Counts every pool character of the hero's kind and id, whatever its side or place.
    SAVE_FindCharacter(kHeroKind, kHeroId, &count);
    return count;
}

void MakeMain(CHARACTER* ch) {
    PLAYER_SetMainPlayer(ch);
    ch->nSide = CHAR_SIDE_PLAYER;
    CHAR_SetSituation(ch, CHAR_SITUATION_ACTIVE);
}

// What a preview's error code says failed.
const char* SlotErrorText(int32_t error) {
    // The codes SAVE_LoadSaveSlot packs into a preview's nError; 0 and any unknown code mean the
    // file itself did not read.
    switch (error) {
    case 1:
    case 2: return "the information block cannot be read";
    case 3: return "the save was made by another version of the game or for another slot";
    case 4:
    case 5: return "the player block cannot be read";
    case 6: return "no hero is stored";
    case 7: return "the party member of place 0 does not load";
    case 8: return "the party member of place 1 does not load";
    case 9: return "the party member of place 2 does not load";
    default: return "the file cannot be read or does not unscramble";
    }
}

// One log line for a slot that does not load: the slot and what failed.
void LogDamagedSlot(int32_t slot, int32_t error, const char* what) {
    RZ_knlPrintk("[%s %s:%d] save slot %d is damaged (error %d): %s\n", "s_save", "SAVE_LoadSaveSlot", __LINE__,
                 static_cast<int>(slot), static_cast<int>(error), what);
}

}  // namespace

// ---- Files ----

uint8_t* SAVE_AllocateMemory() {
    // On failure SNASYS_UnloadAll is called and the allocation is tried once more; the result is
    // null if that also fails.
    void* block = MEM_Malloc(SAVE_BUFFER_SIZE);
    if (block == nullptr) {
        SNASYS_UnloadAll();
        block = MEM_Malloc(SAVE_BUFFER_SIZE);
    }
    return static_cast<uint8_t*>(block);
}

void SAVE_GetSaveFileName(int32_t slot, char* out) { SlotFileName(slot, out, kNameSize); }

int32_t SAVE_SaveDataAsNameAndKey(const char* path, uint8_t* image, int32_t length, const char* key) {
    // The image must be between 1 and SAVE_MAX_IMAGE bytes long.
    if (path == nullptr || image == nullptr || length <= 0 || length > SAVE_MAX_IMAGE) return 0;
    char masked[HUBSAVE_KEY_SIZE];
    // Only a masked form of the key reaches the log.
    UTIL_Mask(key != nullptr ? key : "", masked, sizeof masked);
    RZ_knlPrintk("SAVE_SaveDataAsNameAndKey --> KEY :: %s\n", masked);
    // The image is scrambled in its own buffer, and length + 3 bytes of it are then written. The
    // buffer must reach that far and no longer holds the plain image afterwards.
    if (ENCRYPT_Process2(image, static_cast<uint32_t>(length), 0, key) == 0) return 0;
    if (!FILE_Replace(path, image, length + 3)) {
        SAVE_LOG("the save file could not be written\n");
        return 0;
    }
    return 1;
}

int32_t SAVE_LoadDataAsNameAndKey(const char* path, uint8_t** image, int32_t* length, const char* key) {
    if (path == nullptr || image == nullptr || length == nullptr) return 0;
    *image = nullptr;
    *length = 0;
    if (!FILE_IsExist(path)) return 0;
    const intptr_t h = FILE_Open(path, RZ_FS_READ, 1);
    if (FILE_IsError(h)) return 0;
    const uint32_t size = FILE_GetSizeFromHandle(h);
    // A file shorter than its trailer, or longer than a save can be, is refused before allocation.
    if (size <= 3 || size > SAVE_MAX_FILE) {
        FILE_Close(h);
        return 0;
    }
    uint8_t* buffer = static_cast<uint8_t*>(MEM_Malloc(size));
    if (buffer == nullptr) {
        FILE_Close(h);
        return 0;
    }
    const bool read = FILE_ReadFully(h, buffer, size);
    FILE_Close(h);
    // Only size - 3 bytes are unscrambled and handed back; the last three stay in the buffer, past
    // the returned length.
    if (!read || ENCRYPT_Process2(buffer, size - 3, 1, key) == 0) {
        MEM_Free(buffer);
        return 0;
    }
    *image = buffer;
    *length = static_cast<int32_t>(size - 3);
    return 1;
}

int32_t SAVE_SaveDataAsKey(int32_t slot, uint8_t* image, int32_t length, const char* key) {
    char name[kNameSize];
    SlotFileName(slot, name, sizeof name);
    return SAVE_SaveDataAsNameAndKey(name, image, length, key);
}

int32_t SAVE_LoadDataAsKey(int32_t slot, uint8_t** image, int32_t* length, const char* key) {
    char name[kNameSize];
    SlotFileName(slot, name, sizeof name);
    return SAVE_LoadDataAsNameAndKey(name, image, length, key);
}

int32_t SAVE_SaveData(int32_t slot, uint8_t* image, int32_t length) {
    return SAVE_SaveDataAsKey(slot, image, length, HubSave_GetKey());
}

int32_t SAVE_LoadData(int32_t slot, uint8_t** image, int32_t* length) {
    return SAVE_LoadDataAsKey(slot, image, length, HubSave_GetKey());
}

int32_t SAVE_CheckFile() {
    // 1 as soon as any slot's file exists, whether or not it reads.
    for (int32_t slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
        char name[kNameSize];
        SlotFileName(slot, name, sizeof name);
        if (FILE_IsExist(name)) return 1;
    }
    return 0;
}

void SAVE_FileDelete() {
    for (int32_t slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
        char name[kNameSize];
        SlotFileName(slot, name, sizeof name);
        // The saved-games screen may stand over the slots (a cloud upload removes them when its
        // reply comes): a slot whose file went shows as empty there, not as the game it held.
        if (FILE_IsExist(name) && FILE_Remove(name)) {
            SAVESLOT_Unload(&g_slots[slot]);
            g_slots[slot].nState = 0;
        }
    }
}

// ---- Saving ----

int32_t SAVE_SaveItem(uint8_t* cursor, const uint8_t* end, const ITEM* item) {
    Out out{cursor, end};
    // Bytes written, or -1 when the form does not fit or has too many options.
    return WriteItem(out, item) ? static_cast<int32_t>(out.p - cursor) : -1;
}

int32_t SAVE_GetItemSize(const ITEM* item) {
    // An item with two options takes 1 + 14 + 6 = 21 bytes, and no item takes 1.
    return item == nullptr ? 1 : 1 + kItemFixedLength + 3 * ITEM_GetOptionCount(item);
}

int32_t SAVE_SaveCharacter(uint8_t* cursor, const uint8_t* end, CHARACTER* ch) {
    if (ch == nullptr) return -1;
    Out out{cursor, end};
    return WriteCharacter(out, ch) ? static_cast<int32_t>(out.p - cursor) : -1;
}

int32_t SAVE_MakeImage(uint8_t* buf, int32_t room) {
    // The header is zeroed, so table entries not reached read as offset 0 and size 0.
    if (buf == nullptr || room < SAVE_FIRST_BLOCK) return 0;
    std::memset(buf, 0, SAVE_FIRST_BLOCK);
    Out out{buf + SAVE_FIRST_BLOCK, buf + room};
    // The previous file, for the records of mercenaries that are not in memory.
    uint8_t* previous = nullptr;
    int32_t previousLength = 0;
    // A previous file that does not pass the check is dropped, so no record is copied from a
    // damaged save.
    if (SAVE_LoadData(GAMEINFO_nActiveSlot, &previous, &previousLength) != 0 &&
        SAVE_CheckImage(previous, previousLength, GAMEINFO_nActiveSlot) == 0) {
        MEM_Free(previous);
        previous = nullptr;
    }
    bool ok = true;
    for (int32_t i = 0; i < SAVE_BLOCK_COUNT && ok; ++i) {
        uint8_t* begin = out.p;
        switch (i) {
        case SAVE_BLOCK_INFORMATION: ok = WriteInformation(out); break;
        case SAVE_BLOCK_PLAYER: ok = WritePlayer(out); break;
        case SAVE_BLOCK_CHARACTER: ok = WriteCharacterAll(out, previous, previousLength); break;
        case SAVE_BLOCK_INVENTORY: ok = WriteInventory(out); break;
        case SAVE_BLOCK_QUEST: ok = WriteQuest(out); break;
        case SAVE_BLOCK_EVENT: ok = WriteEvent(out); break;
        default: ok = WriteEtc(out); break;
        }
        // Offsets are relative to the table's place, matching SAVE_LoadBlock, which adds
        // SAVE_TABLE_OFFSET back.
        const int64_t offset = begin - (buf + SAVE_TABLE_OFFSET);
        const int64_t size = out.p - begin;
        if (offset > 0xFFFF || size > 0xFFFF) ok = false;
        if (!ok) break;
        MEM_WriteUint16(buf + SAVE_TABLE_OFFSET + 4 * i, static_cast<uint32_t>(offset));
        MEM_WriteUint16(buf + SAVE_TABLE_OFFSET + 4 * i + 2, static_cast<uint32_t>(size));
    }
    if (previous != nullptr) MEM_Free(previous);
    // The image length counts from buf, header included; 0 means nothing usable was made.
    return ok && out.ok ? static_cast<int32_t>(out.p - buf) : 0;
}

int32_t SAVE_Save() {
    // Keys are off during the save, and each of the three returns below turns them back on.
    KEY_ResetActive();
    // The slot goes into bits 5 to 7 and the low five bits stay: slot 2 sets 0x40.
    APPINFO_nEtcInfo = static_cast<uint8_t>((APPINFO_nEtcInfo & 0x1F) | ((GAMEINFO_nActiveSlot & 7) << 5));
    // The application information is written before the slot file; if it fails, the slot file is
    // not touched.
    if (!APPINFO_Save()) {
        SayNotSaved("the application information file could not be written");
        KEY_SetActive();
        return 0;
    }
    uint8_t* buf = SAVE_AllocateMemory();
    if (buf == nullptr) {
        SayNotSaved("no memory is left for the save");
        KEY_SetActive();
        return 0;
    }
    // The image leaves room for the trailer; a game that does not fit is not saved. A save that
    // fails leaves the slot's file as it was: the line says it stays only when there is one.
    char slotFile[kNameSize];
    SlotFileName(GAMEINFO_nActiveSlot, slotFile, sizeof slotFile);
    // Tested before the write, so the message can say whether an older save is still there.
    const bool previous = FILE_IsExist(slotFile);
    const int32_t length = SAVE_MakeImage(buf, SAVE_MAX_IMAGE);
    int32_t saved = 0;
    if (length > 0) {
        saved = SAVE_SaveData(GAMEINFO_nActiveSlot, buf, length);
        if (saved == 0)
            SayNotSaved(previous ? "the save file could not be written; the previous save stays"
                                 : "the save file could not be written");
    } else {
        SAVE_LOG("the game does not fit a save\n");
        SayNotSaved(previous ? "the game does not fit a save; the previous save stays" : "the game does not fit a save");
    }
    MEM_Free(buf);
    // Only a save that was written lets CHARSYSTEM_RemoveAsSave run.
    if (saved != 0) CHARSYSTEM_RemoveAsSave();
    KEY_SetActive();
    return saved;
}

int32_t SAVE_AutoSave() {
    const int32_t saved = SAVE_Save();
    if (saved == 0) {
        // Only a failure shows a popup; a success is silent.
        POPUPMSG_CreateOKFromTextData(kTextNotSaved, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
        POPUPMSG_nKeyWaitFrame = 3;
    }
    return saved;
}

int32_t SAVE_IsSaveLocation() {
    // Bit 0 of the network mode forbids saving on any map.
    if ((GAMESTATE_bNetworkMode & 1) != 0) return 0;
    return MapAllowsSaving(MAP_nID) ? 1 : 0;
}

// Saving is allowed on a map that allows it, unless an event holds the party's mercenaries.
int32_t SAVE_IsOK() { return MapAllowsSaving(MAP_nID) && MERCENARYSYSTEM_bEventBlock == 0 ? 1 : 0; }

int32_t SAVE_ProcessSave(SAVE_OkCallback ok) {
    // The refusal popup carries the same callback as the result popup.
    if (SAVE_IsOK() == 0) {
        POPUPMSG_CreateOKFromTextData(kTextCannotSave, POPUPMSG_DISPLAY_PLAIN, ok, 0);
        return POPUPMSG_bOn;
    }
    KEY_ResetActive();
    // The message is drawn before the save, which runs to its end within this call.
    GRPX_DrawStringWithFont("Save...", (GRPX_GetScreenWidth() - 100) / 2 + 50, (GRPX_GetScreenHeight() - 60) / 2 + 24,
                            0, kSavingFont);
    const int32_t saved = SAVE_Save();
    POPUPMSG_CreateOKFromTextData(saved != 0 ? kTextSaved : kTextNotSaved, POPUPMSG_DISPLAY_PLAIN, ok, 0);
    POPUPMSG_nKeyWaitFrame = 3;
    KEY_SetActive();
    return POPUPMSG_bOn;
}

// ---- Loading ----

int32_t SAVE_LoadBlock(const uint8_t* image, int32_t length, int32_t i, const uint8_t** block, int32_t* size) {
    if (image == nullptr || i < 0 || i >= SAVE_BLOCK_COUNT || length < SAVE_FIRST_BLOCK) return 0;
    // Entry i holds a 2-byte offset and a 2-byte size at 4 * i in the table.
    const int32_t offset = static_cast<int32_t>(MEM_ReadUint16(image + SAVE_TABLE_OFFSET + 4 * i));
    const int32_t bytes = static_cast<int32_t>(MEM_ReadUint16(image + SAVE_TABLE_OFFSET + 4 * i + 2));
    const int32_t start = SAVE_TABLE_OFFSET + offset;
    // A block must start at or past SAVE_FIRST_BLOCK and end inside the image, or the call fails
    // and leaves the outputs unset.
    if (start < SAVE_FIRST_BLOCK || start + bytes > length) return 0;
    if (block != nullptr) *block = image + start;
    if (size != nullptr) *size = bytes;
    return 1;
}

int32_t SAVE_LoadCharacterInfoBlock(const uint8_t* image, int32_t length, int32_t slot, const uint8_t** record,
                                    int32_t* size) {
    In in{nullptr, nullptr};
    // Only the directory is read here; the record itself is not checked.
    if (image == nullptr || slot < 0 || !Block(image, length, SAVE_BLOCK_CHARACTER, &in)) return 0;
    const uint8_t* start = in.p;
    const int32_t blockSize = static_cast<int32_t>(in.end - in.p);
    const int32_t count = static_cast<int32_t>(in.U8());
    if (!in.ok || slot >= count || !in.Has(count * 4)) return 0;
    const int32_t offset = static_cast<int32_t>(MEM_ReadUint16(in.p + slot * 4));
    const int32_t bytes = static_cast<int32_t>(MEM_ReadUint16(in.p + slot * 4 + 2));
    // An empty entry is accepted without checking its offset, and gives a null record with size 0.
    if (bytes > 0 && (offset < 1 + count * 4 || offset + bytes > blockSize)) return 0;
    if (record != nullptr) *record = bytes > 0 ? start + offset : nullptr;
    if (size != nullptr) *size = bytes;
    return 1;
}

int32_t SAVE_LoadInformation(const uint8_t* block, int32_t size, int32_t apply) {
    if (block == nullptr || size < 0) return 0;
    In in{block, block + size};
    return ReadInformation(in, apply != 0) ? 1 : 0;
}

int32_t SAVE_IsValidInformation(int32_t slot) {
    // A save from this build and version or an older one passes; a newer build or version, or
    // another slot's number, fails.
    return SAVE_nBuildNumber < SAVE_BUILD_NUMBER + 1 && SAVE_nVersion < SAVE_VERSION + 1 &&
                   SAVE_nSlotNumber == static_cast<uint32_t>(slot)
               ? 1
               : 0;
}

int32_t SAVE_LoadPlayer(const uint8_t* block, int32_t size) {
    if (block == nullptr || size < 0) return 0;
    In in{block, block + size};
    return ReadPlayer(in, true) ? 1 : 0;
}

int32_t SAVE_LoadCharacter(const uint8_t* record, int32_t size, CHARACTER* ch) {
    if (record == nullptr || size <= 0 || ch == nullptr) return 0;
    In check{record, record + size};
    // The dry pass refuses a malformed record before ch is touched.
    if (!ReadCharacter(check, nullptr)) return 0;
    In in{record, record + size};
    return ReadCharacter(in, ch) ? 1 : 0;
}

int32_t SAVE_LoadItem(const uint8_t* cursor, const uint8_t* end, ITEM** item, int32_t* bytes) {
    if (cursor == nullptr || end == nullptr || item == nullptr) return 0;
    In in{cursor, end};
    if (!ReadItem(in, item)) return 0;
    if (bytes != nullptr) *bytes = static_cast<int32_t>(in.p - cursor);
    return 1;
}

int32_t SAVE_CheckImage(const uint8_t* image, int32_t length, int32_t slot) {
    if (image == nullptr || length < SAVE_FIRST_BLOCK || length > SAVE_MAX_IMAGE) return 0;
    In in{nullptr, nullptr};
    // The globals the information block sets are kept as they were.
    const uint8_t savedSlot = SAVE_nSlotNumber;
    const uint32_t savedBuild = SAVE_nBuildNumber, savedVersion = SAVE_nVersion;
    bool ok = Block(image, length, SAVE_BLOCK_INFORMATION, &in) && ReadInformation(in, false) &&
              SAVE_IsValidInformation(slot) != 0;
    SAVE_nSlotNumber = savedSlot;
    SAVE_nBuildNumber = savedBuild;
    SAVE_nVersion = savedVersion;
    // Each block is checked in turn; the first failure skips all the later ones.
    ok = ok && Block(image, length, SAVE_BLOCK_PLAYER, &in) && ReadPlayer(in, false);
    ok = ok && Block(image, length, SAVE_BLOCK_CHARACTER, &in) && ReadCharacterDirectory(in, true);
    ok = ok && Block(image, length, SAVE_BLOCK_INVENTORY, &in) && ReadInventory(in, false);
    ok = ok && Block(image, length, SAVE_BLOCK_QUEST, &in) && ReadQuest(in, false);
    ok = ok && Block(image, length, SAVE_BLOCK_EVENT, &in) && ReadEvent(in, false);
    ok = ok && Block(image, length, SAVE_BLOCK_ETC, &in) && ReadEtc(in, false);
    return ok ? 1 : 0;
}

int32_t SAVE_LoadFile() {
    uint8_t* image = nullptr;
    int32_t length = 0;
    const int32_t slot = GAMEINFO_nActiveSlot;
    // Nothing is applied unless the whole image reads cleanly and its inventory fits the pools.
    if (!CheckedImage(slot, &image, &length)) return 0;
    In in{nullptr, nullptr};
    // g_needs starts from zero, so only this image's items are counted.
    g_needs = Needs{};
    // The dry inventory pass counts the items and options the load will take, and the load is
    // refused when the pools cannot hold them.
    if (!Block(image, length, SAVE_BLOCK_INVENTORY, &in) || !ReadInventory(in, false) ||
        g_needs.items > FreeItems() || g_needs.options > FreeOptions()) {
        MEM_Free(image);
        return 0;
    }
    // The character block is not applied here; the party's records are read later by
    // SAVE_LoadCharacterAll.
    bool ok = Block(image, length, SAVE_BLOCK_INFORMATION, &in) && ReadInformation(in, true) &&
              SAVE_IsValidInformation(slot) != 0;
    ok = ok && Block(image, length, SAVE_BLOCK_PLAYER, &in) && ReadPlayer(in, true);
    ok = ok && Block(image, length, SAVE_BLOCK_INVENTORY, &in) && ReadInventory(in, true);
    ok = ok && Block(image, length, SAVE_BLOCK_QUEST, &in) && ReadQuest(in, true);
    ok = ok && Block(image, length, SAVE_BLOCK_EVENT, &in) && ReadEvent(in, true);
    ok = ok && Block(image, length, SAVE_BLOCK_ETC, &in) && ReadEtc(in, true);
    MEM_Free(image);
    return ok ? 1 : 0;
}

CHARACTER* SAVE_LoadCharacterDirectEx(const uint8_t* image, int32_t length, int32_t mercenarySlot) {
    return LoadFromImage(image, length, mercenarySlot);
}

CHARACTER* SAVE_LoadCharacterDirect(uint8_t slot, int8_t mercenarySlot) {
    uint8_t* image = nullptr;
    int32_t length = 0;
    if (!CheckedImage(slot, &image, &length)) return nullptr;
    CHARACTER* ch = LoadFromImage(image, length, mercenarySlot);
    MEM_Free(image);
    return ch;
}

CHARACTER* SAVE_LoadCharacterEx(uint8_t slot, int8_t mercenarySlot) {
    // A character already in memory for the slot is used as it stands, not read again.
    CHARACTER* ch = CHARSYSTEM_FindAsMercenarySlot(mercenarySlot);
    if (ch != nullptr) return ch;
    ch = SAVE_LoadCharacterDirect(slot, mercenarySlot);
    // Only a character read from the file gets its slot number set here.
    if (ch != nullptr) ch->nMercenarySlot = mercenarySlot;
    return ch;
}

void SAVE_FindCharacter(int32_t kind, int32_t dataId, int32_t* count) {
    int32_t n = 0;
    for (int32_t i = 0; CHARSYSTEM_pPool != nullptr && i < CHARSYSTEM_POOL_SIZE; ++i) {
        const CHARACTER& ch = CHARSYSTEM_pPool[i];
        // Free pool entries are not counted.
        if (ch.nSituation != CHAR_SITUATION_FREE && ch.nKind == kind && ch.nDataID == dataId) ++n;
    }
    if (count != nullptr) *count = n;
}

int32_t SAVE_LoadCharacterAll(int32_t flag) {
    uint8_t* image = nullptr;
    int32_t length = 0;
    // The file is read and checked again, independently of the image SAVE_LoadFile used.
    if (!CheckedImage(GAMEINFO_nActiveSlot, &image, &length)) return 0;
    bool resave = false;
    for (int32_t p = 0; p < PARTY_SIZE; ++p) {
        const int32_t s = SAVE_nPartyMercenarySlot[p];
        // Empty places, and slots past the present roster, are passed over.
        if (s < 0 || s >= SlotCount()) continue;
        CHARACTER* ch = CHARSYSTEM_FindAsMercenarySlot(s);
        if (ch == nullptr) ch = LoadFromImage(image, length, s);
        if (ch == nullptr) {
            MEM_Free(image);
            return 0;
        }
        // When the pool holds two or more characters with the hero's kind and id and this place's
        // character is one of them, it is removed. The one CHARSYSTEM_Find then returns takes over
        // this slot's main and active roles, and the game is saved again afterwards.
        if (CountHeroes() >= 2 && ch->nKind == kHeroKind && ch->nDataID == kHeroId) {
            CHARSYSTEM_Remove(ch);
            CHARACTER* hero = CHARSYSTEM_Find(kHeroKind, kHeroId);
            if (hero != nullptr && s == SAVE_nMainMercenarySlot) MakeMain(hero);
            if (hero != nullptr && s == SAVE_nActiveMercenarySlot) PLAYER_SetActivePlayer(hero);
            resave = true;
            continue;
        }
        // Taken before MakeMain, which sets the situation to active; a dead member is set back to
        // dead below.
        const bool dead = ch->nSituation == CHAR_SITUATION_DEAD_MEMBER;
        ch->nMercenarySlot = static_cast<int8_t>(s);
        if (s == SAVE_nHeroMercenarySlot) CHARSYSTEM_nHeroMercenarySlot = static_cast<int8_t>(s);
        if (s == SAVE_nMainMercenarySlot) MakeMain(ch);
        PARTY_AddMember(p, ch);
        if (s == SAVE_nActiveMercenarySlot) PLAYER_SetActivePlayer(ch);
        // Flag 1 keeps the positions the map load gave; otherwise the slot's saved place and
        // direction are used.
        if (flag != 1 && MERCENARYSYSTEM_pSlotList != nullptr) {
            const MERCENARYSLOT& slot = MERCENARYSYSTEM_pSlotList[s];
            ch->x = slot.x;
            ch->y = slot.y;
            CHAR_SetDirection(ch, slot.nDir);
        }
        if (dead) CHAR_SetSituation(ch, CHAR_SITUATION_DEAD_MEMBER);
    }
    MEM_Free(image);
    // The resave happens after the image is freed; its result is not tested.
    if (resave) SAVE_Save();
    CHARACTER* live = nullptr;
    // The first party member that is active with life left counts as live.
    for (int32_t p = 0; p < PARTY_SIZE && live == nullptr; ++p) {
        CHARACTER* ch = PARTY_GetMember(p);
        if (ch != nullptr && ch->nSituation == CHAR_SITUATION_ACTIVE && ch->nLife > 0) live = ch;
    }
    // With no one alive, the active player, or else the main player, is revived where it stands
    // with 10.
    if (live == nullptr) {
        CHARACTER* revived = PLAYER_pActivePlayer != nullptr ? PLAYER_pActivePlayer : PLAYER_pMainPlayer;
        if (revived != nullptr && CHARSYSTEM_Revive(revived, revived->x, revived->y, 10)) live = revived;
    }
    // 255 when no live character was found or the live one has no slot.
    SAVE_nLiveMercenarySlot = live != nullptr && live->nMercenarySlot >= 0 ? static_cast<uint8_t>(live->nMercenarySlot) : 255;
    return 1;
}

void SAVE_ReviseCharacterLocation(CHARACTER* ch) {
    if (ch == nullptr || ch->nSituation != CHAR_SITUATION_ACTIVE) return;
    // Tiles are 16 pixels: a 20-tile-wide map is 320 wide.
    const int32_t w = static_cast<int32_t>(MAP_nW) * 16, h = static_cast<int32_t>(MAP_nH) * 16;
    // Coordinates 1 to size - 1 on both axes are kept; a character at x 0 is moved.
    if (ch->x >= 1 && ch->y >= 1 && ch->x < w && ch->y < h) return;
    // An outside character is placed in the middle of a randomly chosen link tile, or at the map's
    // centre when there are no links.
    if (MAPSYSTEM_pLink != nullptr && MAPSYSTEM_nLinkCount > 0) {
        const MAPLINK& link = MAPSYSTEM_pLink[MATH_GetRandom(0, MAPSYSTEM_nLinkCount - 1)];
        ch->x = static_cast<int16_t>(link.x * 16 + 8);
        ch->y = static_cast<int16_t>(link.y * 16 + 8);
    } else {
        ch->x = static_cast<int16_t>(w / 2);
        ch->y = static_cast<int16_t>(h / 2);
    }
}

int32_t SAVE_Load(int32_t flag) {
    if (SAVE_LoadFile() == 0) {
        RZ_knlPrintk("[%s %s:%d] save slot %d does not load: its file is missing, unreadable or damaged\n", "s_save",
                     __func__, __LINE__, static_cast<int>(GAMEINFO_nActiveSlot));
        return 0;
    }
    // flag 1 opens the fresh-start map instead of the saved one.
    MAP_Load(static_cast<uint32_t>(flag == 1 ? kFreshStartMap : SAVE_nMapID));
    if (SAVE_LoadCharacterAll(flag) == 0) {
        RZ_knlPrintk("[%s %s:%d] save slot %d does not load: a party member's record is damaged\n", "s_save", __func__,
                     __LINE__, static_cast<int>(GAMEINFO_nActiveSlot));
        return 0;
    }
    MAP_LoadDeadMercenary();
    SAVE_ReviseCharacterLocation(PLAYER_pActivePlayer);
    MAP_bFocusMove = 0;
    if (PLAYER_pActivePlayer != nullptr) {
        MAP_SetFocus(PLAYER_pActivePlayer->x, PLAYER_pActivePlayer->y);
        PLAYER_MakeShortcut(PLAYER_pActivePlayer);
    }
    CHARSYSTEM_ResetInfoState();
    CHARSYSTEM_LoadResourceAll();
    // Members saved while walking in file (or revived on one spot) part round the player.
    PARTY_PlaceAround(PLAYER_pActivePlayer);
    // The ending bit is set once, when event 365 is done and the state array reaches byte 45.
    if ((APPINFO_nEtcInfo & kEndingBit) == 0 && EVTSYSTEM_pEventState != nullptr &&
        kEndingEvent / 8 < EventStateSize() && (EVTSYSTEM_pEventState[kEndingEvent >> 3] >> (kEndingEvent & 7) & 1) != 0) {
        APPINFO_nEtcInfo = static_cast<uint8_t>(APPINFO_nEtcInfo | kEndingBit);
    }
    // The loaded slot becomes the last slot, so the menus focus it next time.
    APPINFO_nEtcInfo = static_cast<uint8_t>((APPINFO_nEtcInfo & 0x1F) | ((GAMEINFO_nActiveSlot & 7) << 5));
    APPINFO_Save();
    QUESTSYSTEM_ProcessAfterSaveLoad();
    return 1;
}

// ---- Slot previews ----

SAVESLOT* SAVE_GetSaveSlot(int32_t slot) { return slot >= 0 && slot < SAVE_SLOT_COUNT ? &g_slots[slot] : nullptr; }

void SAVESLOT_Initialize(SAVESLOT* preview) {
    if (preview == nullptr) return;
    *preview = SAVESLOT{};
    // State 1 also means nothing loaded; SAVE_LoadSaveSlot sets 0 or 2 on the paths where it knows
    // more.
    preview->nState = 1;
}

void SAVESLOT_Unload(SAVESLOT* preview) {
    if (preview == nullptr) return;
    // Only a loaded preview owns its members, so only state 2 frees them.
    if (preview->nState == 2) {
        for (CHARACTER* ch : preview->pMember) {
            if (ch != nullptr) CHARSYSTEM_Free(ch);
        }
    }
    SAVESLOT_Initialize(preview);
}

int32_t SAVE_LoadSaveSlot(int32_t slot, SAVESLOT* preview) {
    if (preview == nullptr) return 0;
    SAVESLOT_Initialize(preview);
    uint8_t* image = nullptr;
    int32_t length = 0;
    if (SAVE_LoadData(slot, &image, &length) == 0) {
        char name[kNameSize];
        SlotFileName(slot, name, sizeof name);
        // No file gives state 0, an empty slot. A file that does not read or unscramble gives
        // state 1.
        preview->nState = FILE_IsExist(name) ? 1 : 0;
        if (preview->nState == 1) {
            // nError packs the error in bits 0 to 2 and a slot number in bits 3 to 5.
            preview->nError = static_cast<uint8_t>((slot & 7) << 3);
            LogDamagedSlot(slot, 0, "the file cannot be read or does not unscramble");
        }
        return 0;
    }
    int32_t error = 0;
    int32_t slotNumber = slot;
    const uint8_t* block = nullptr;
    int32_t size = 0;
    if (SAVE_LoadBlock(image, length, SAVE_BLOCK_INFORMATION, &block, &size) == 0) {
        error = 1;
    } else if (SAVE_LoadInformation(block, size, 0) == 0) {
        error = 2;
    } else if (SAVE_IsValidInformation(slot) == 0) {
        error = 3;
        // For a version or slot mismatch, the slot number stored in the file is packed instead:
        // slot 2 holding slot 1's file gives 3 | 1 << 3 = 11.
        slotNumber = SAVE_nSlotNumber;
    } else if (SAVE_CheckImage(image, length, slot) == 0) {
        error = 0;  // damage behind the information block: unreadable
        slotNumber = slot;
    } else if (SAVE_LoadBlock(image, length, SAVE_BLOCK_PLAYER, &block, &size) == 0) {
        error = 4;
    } else if (SAVE_LoadPlayer(block, size) == 0) {
        error = 5;
    } else if (SAVE_nHeroMercenarySlot < 0) {
        error = 6;
    } else {
        // Party places are read in order, and the first member that fails to load stops the loop
        // with 7 plus its place.
        for (int32_t p = 0; p < 3 && error == 0; ++p) {
            const int32_t s = SAVE_nPartyMercenarySlot[p];
            if (s < 0) continue;
            preview->pMember[p] = LoadFromImage(image, length, s);
            if (preview->pMember[p] == nullptr) {
                error = 7 + p;
                break;
            }
            // nHeroIndex is set only when a party place holds the hero's slot.
            if (s == SAVE_nHeroMercenarySlot) preview->nHeroIndex = static_cast<uint8_t>(p);
        }
        if (error == 0) {
            preview->nMapID = SAVE_nMapID;
            preview->nState = 2;
            MEM_Free(image);
            return 1;
        }
    }
    const bool damaged = error == 0;
    preview->nError = static_cast<uint8_t>((error & 7) | ((slotNumber & 7) << 3));
    // Damage behind the information block packs only the slot number, with error 0, as for a file
    // that does not read.
    if (damaged) preview->nError = static_cast<uint8_t>((slot & 7) << 3);
    LogDamagedSlot(slot, error, damaged ? "a block behind the information block is damaged" : SlotErrorText(error));
    // Members loaded before a failure are freed, so a state-1 preview owns nothing.
    for (CHARACTER*& ch : preview->pMember) {
        if (ch != nullptr) CHARSYSTEM_Free(ch);
        ch = nullptr;
    }
    preview->nState = 1;
    MEM_Free(image);
    return 0;
}

void SAVE_CreateSaveSlot() {
    for (int32_t slot = 0; slot < SAVE_SLOT_COUNT; ++slot) SAVE_LoadSaveSlot(slot, &g_slots[slot]);
}

void SAVE_DestroySaveSlot() {
    for (SAVESLOT& preview : g_slots) SAVESLOT_Unload(&preview);
}

CHARACTER* SAVESLOT_GetHero(SAVESLOT* preview) {
    // Any index past the three places means there is no hero to show.
    if (preview == nullptr || preview->nHeroIndex > 2) return nullptr;
    return preview->pMember[preview->nHeroIndex];
}

CHARACTER* SAVESLOT_GetMercenary(SAVESLOT* preview, int32_t i) {
    // i picks among the places that are not the hero's, in order: with the hero at place 1, i 0
    // gives place 0 and i 1 gives place 2.
    if (preview == nullptr || i < 0 || i > 1) return nullptr;
    int32_t seen = 0;
    for (int32_t p = 0; p < 3; ++p) {
        if (p == preview->nHeroIndex) continue;
        if (seen++ == i) return preview->pMember[p];
    }
    return nullptr;
}

// ---- Merged blob ----

void SAVE_MergeDataDelete() {
    // std::free accepts a null pointer, so this is fine to call with no blob.
    std::free(gSaveDataMergeInfo.pData);
    gSaveDataMergeInfo.pData = nullptr;
}

void SAVE_MergeDatInit() {
    SAVE_MergeDataDelete();
    gSaveDataMergeInfo = SAVEMERGEINFO{};
}

SAVEMERGEINFO* SAVE_GetMergeData() { return &gSaveDataMergeInfo; }

int32_t SAVE_Merge() {
    SAVE_MergeDatInit();
    // The blob is sized from the files; a file larger than a save fails the merge.
    uint32_t sizes[SAVE_SLOT_COUNT] = {};
    // The blob is a header followed by the slot files back to back, in slot order.
    uint32_t total = SAVE_MERGE_HEADER;
    bool any = false;
    for (int32_t slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
        char name[kNameSize];
        SlotFileName(slot, name, sizeof name);
        if (!FILE_IsExist(name)) continue;
        const intptr_t h = FILE_Open(name, RZ_FS_READ, 1);
        if (FILE_IsError(h)) return 0;
        sizes[slot] = FILE_GetSizeFromHandle(h);
        FILE_Close(h);
        // Any one file over SAVE_MAX_FILE fails the whole merge before anything is allocated.
        if (sizes[slot] > SAVE_MAX_FILE) return 0;
        total += sizes[slot];
        any = any || sizes[slot] > 0;
    }
    if (!any) return 0;
    // calloc zeroes the header, so a missing slot reads as offset 0 and size 0.
    uint8_t* blob = static_cast<uint8_t*>(std::calloc(1, total));
    if (blob == nullptr) return 0;
    // The blob is owned by gSaveDataMergeInfo from here on; SAVE_MergeDatInit frees it on a failed
    // read.
    gSaveDataMergeInfo.pData = blob;
    uint32_t at = SAVE_MERGE_HEADER;
    for (int32_t slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
        if (sizes[slot] == 0) continue;
        char name[kNameSize];
        SlotFileName(slot, name, sizeof name);
        const intptr_t h = FILE_Open(name, RZ_FS_READ, 1);
        // The file must still be the size it was measured at.
        const bool read = !FILE_IsError(h) && FILE_GetSizeFromHandle(h) == sizes[slot] && FILE_ReadFully(h, blob + at, sizes[slot]);
        if (!FILE_IsError(h)) FILE_Close(h);
        if (!read) {
            SAVE_MergeDatInit();
            return 0;
        }
        gSaveDataMergeInfo.nOffset[slot] = at;
        gSaveDataMergeInfo.nSize[slot] = sizes[slot];
        at += sizes[slot];
    }
    for (int32_t slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
        // Each slot has 8 header bytes, offset then size, so slot 1 uses bytes 8 to 15.
        MEM_WriteUint32(blob + slot * 8, gSaveDataMergeInfo.nOffset[slot]);
        MEM_WriteUint32(blob + slot * 8 + 4, gSaveDataMergeInfo.nSize[slot]);
    }
    // nTotal is the number of bytes used, header included.
    gSaveDataMergeInfo.nTotal = at;
    return 1;
}

int32_t SAVE_UnMerge() {
    SAVEMERGEINFO& info = gSaveDataMergeInfo;
    if (info.pData == nullptr) return 0;
    // Every pair is checked before any slot changes: inside the blob, at least a trailer long, at
    // most a save's size, and readable with the current key. A blob without any slot is none the
    // game packs (a merge needs a save): it is damaged, not a restore of nothing.
    bool ok = info.nTotal >= SAVE_MERGE_HEADER;
    int32_t present = 0;
    for (int32_t slot = 0; slot < SAVE_SLOT_COUNT && ok; ++slot) {
        const uint64_t offset = info.nOffset[slot], size = info.nSize[slot];
        if (size == 0) continue;
        ++present;
        // Offset and size are 64-bit here, so their sum cannot wrap before it is compared with
        // nTotal.
        if (size <= 3 || size > SAVE_MAX_FILE || offset < SAVE_MERGE_HEADER || offset + size > info.nTotal) {
            ok = false;
            break;
        }
        // A copy is unscrambled so that the blob itself stays as it was written.
        uint8_t* copy = static_cast<uint8_t*>(MEM_Malloc(static_cast<uint32_t>(size)));
        if (copy == nullptr) {
            ok = false;
            break;
        }
        std::memcpy(copy, info.pData + offset, size);
        // Only whether the copy unscrambles with the current key is kept; its contents are not
        // read.
        ok = ENCRYPT_Process2(copy, static_cast<uint32_t>(size - 3), 1, HubSave_GetKey()) != 0;
        MEM_Free(copy);
    }
    // The same ok also stops the writing below, so no file is replaced unless every pair passed.
    if (present == 0) ok = false;
    for (int32_t slot = 0; slot < SAVE_SLOT_COUNT && ok; ++slot) {
        if (info.nSize[slot] == 0) continue;
        char name[kNameSize];
        SlotFileName(slot, name, sizeof name);
        // Files are replaced in slot order, and the first failure stops the rest; slots already
        // written stay replaced.
        ok = FILE_Replace(name, info.pData + info.nOffset[slot], static_cast<int32_t>(info.nSize[slot]));
    }
    // The blob is freed whether or not the restore succeeded.
    SAVE_MergeDataDelete();
    return ok ? 1 : 0;
}

void SAVE_Reset() {
    SAVE_nMapID = 0;
    SAVE_nHeroMercenarySlot = 0;
    // Every party place is emptied to -1, which SAVE_LoadCharacterAll passes over.
    for (int8_t& s : SAVE_nPartyMercenarySlot) s = -1;
    SAVE_nMainMercenarySlot = SAVE_nActiveMercenarySlot = 0;
    SAVE_nLiveMercenarySlot = 255;
    SAVE_nSlotNumber = 0;
    SAVE_nBuildNumber = SAVE_nVersion = 0;
    // Previews are cleared without freeing their members.
    for (SAVESLOT& preview : g_slots) preview = SAVESLOT{};
    SAVE_MergeDatInit();
}
