// The game data tables: game.dat decoded once into the pool and published as 88 tables of
// fixed-size records, three globals each (first record, record count, record size). Rows are
// read through EXCELDATA_GetRow, which checks the row against the table's count; columns are
// read with the byte readers at fixed offsets.
#pragma once
#include <cstdint>

// Indexes of the tables in game.dat, in file order.
enum {
    EXCELDATA_CHARCLASSBASE = 0,
    EXCELDATA_STATUSINFOBASE = 1,
    EXCELDATA_STATUSASSIGNBASE = 2,
    EXCELDATA_STATUSDICEBASE = 3,
    EXCELDATA_ATTRINITBASE = 4,
    EXCELDATA_PORTRAITBASE = 5,
    EXCELDATA_CHARACTERSTATEBASE = 6,
    EXCELDATA_CHARACTERSTATECHANGEBASE = 7,
    EXCELDATA_CONDITIONBASE = 8,
    EXCELDATA_EXPRESSBASE = 9,
    EXCELDATA_CONSTBASE = 10,
    EXCELDATA_STATUSBASE = 11,
    EXCELDATA_ITEMDATABASE = 12,
    EXCELDATA_ITEMCLASSBASE = 13,
    EXCELDATA_ITEMWEAPONBASE = 14,
    EXCELDATA_ITEMDEFENSEBASE = 15,
    EXCELDATA_ITEMGRADEBASE = 16,
    EXCELDATA_ITEMSTATICBASE = 17,
    EXCELDATA_ITEMRECOVERBASE = 18,
    EXCELDATA_ITEMBUFFBASE = 19,
    EXCELDATA_ITEMOPTINFOBASE = 20,
    EXCELDATA_ITEMSTATICOPTBASE = 21,
    EXCELDATA_ITEMOPTIONDECISIONBASE = 22,
    EXCELDATA_DEALINFOBASE = 23,
    EXCELDATA_MIXTUREBASE = 24,
    EXCELDATA_ACTDATABASE = 25,
    EXCELDATA_ACTUNITBASE = 26,
    EXCELDATA_ACTTRANSMITBASE = 27,
    EXCELDATA_BUFFDATABASE = 28,
    EXCELDATA_BUFFUNITBASE = 29,
    EXCELDATA_ACTTRANSMIT_ADDBASE = 30,
    EXCELDATA_SKILLDESCBASE = 31,
    EXCELDATA_SKILLTRAINBASE = 32,
    EXCELDATA_CHARACTERCOSTUMEGROUPBASE = 33,
    EXCELDATA_CHARACTERCOSTUMEBASE = 34,
    EXCELDATA_CHARACTERCOSTUMEPALETTEBASE = 35,
    EXCELDATA_IMAGEFILEBASE = 36,
    EXCELDATA_ACTIVEANIMATIONBASE = 37,
    EXCELDATA_ANIMATIONAREABASE = 38,
    EXCELDATA_ANIMATIONTYPEBASE = 39,
    EXCELDATA_ANIMATIONDEFINEBASE = 40,
    EXCELDATA_MONSTERCOSTUMEBASE = 41,
    EXCELDATA_MONSKILLTYPEBASE = 42,
    EXCELDATA_MONSKILLBASE = 43,
    EXCELDATA_MONDATABASE = 44,
    EXCELDATA_QUESTDROPBASE = 45,
    EXCELDATA_NPCFUNCBASE = 46,
    EXCELDATA_NPCINFOBASE = 47,
    EXCELDATA_NPCFUNCLINKBASE = 48,
    EXCELDATA_NPCDESCBASE = 49,
    EXCELDATA_NPCABILITYBASE = 50,
    EXCELDATA_MAPFEATUREINFOBASE = 51,
    EXCELDATA_MAPCOLORBASE = 52,
    EXCELDATA_MAPINFOBASE = 53,
    EXCELDATA_WORLDMAPBASE = 54,
    EXCELDATA_EVTINFOBASE = 55,
    EXCELDATA_EVTCONDBASE = 56,
    EXCELDATA_EVTCMDBASE = 57,
    EXCELDATA_EVENTDATABASE = 58,
    EXCELDATA_EFFECTINFOBASE = 59,
    EXCELDATA_CHOICEBASE = 60,
    EXCELDATA_QUESTGROUPBASE = 61,
    EXCELDATA_QUESTINFOBASE = 62,
    EXCELDATA_QUESTLINKBASE = 63,
    EXCELDATA_QUESTCOMPLETEBASE = 64,
    EXCELDATA_QUESTOBJECTCHANGEBASE = 65,
    EXCELDATA_QUESTPREPAREBASE = 66,
    EXCELDATA_QUESTREWARDBASE = 67,
    EXCELDATA_QUESTGENBASE = 68,
    EXCELDATA_SYMBOLBASE = 69,
    EXCELDATA_TEXTDATABASE = 70,
    EXCELDATA_DROPINFOBASE = 71,
    EXCELDATA_TIPBASE = 72,
    EXCELDATA_MONSTERDROPBASE = 73,
    EXCELDATA_DROPMISCBASE = 74,
    EXCELDATA_DROPEVTBASE = 75,
    EXCELDATA_SOUNDEFFECTBASE = 76,
    EXCELDATA_SOUNDBGMBASE = 77,
    EXCELDATA_SOUNDINFOBASE = 78,
    EXCELDATA_PMENUINFOBASE = 79,
    EXCELDATA_HELPTEXTBASE = 80,
    EXCELDATA_MAXLEVELBASE = 81,
    EXCELDATA_INSTALLBASE = 82,
    EXCELDATA_DARKDEVILBASE = 83,
    EXCELDATA_CASHITEMGROUPBASE = 84,
    EXCELDATA_ITEMPACKBASE = 85,
    EXCELDATA_PORTALINFOBASE = 86,
    EXCELDATA_ITEMDESCBASE = 87,
    EXCELDATA_TABLE_COUNT = 88,
};

// The whole decoded image of game.dat (a pool block, never freed); null before loading.
extern uint8_t* EXCELDATA_pData;
// Bytes in EXCELDATA_pData; the tables are checked against it when they are registered.
extern uint32_t EXCELDATA_nDataSize;

// Table 0, character classes: first record, record count, record size.
extern uint8_t* CHARCLASSBASE_pData;
extern uint16_t CHARCLASSBASE_nRecordCount;
extern uint8_t CHARCLASSBASE_nRecordSize;
// Table 1, status kinds: first record, record count, record size.
extern uint8_t* STATUSINFOBASE_pData;
extern uint16_t STATUSINFOBASE_nRecordCount;
extern uint8_t STATUSINFOBASE_nRecordSize;
// Table 2, status points assigned per level: first record, record count, record size.
extern uint8_t* STATUSASSIGNBASE_pData;
extern uint16_t STATUSASSIGNBASE_nRecordCount;
extern uint8_t STATUSASSIGNBASE_nRecordSize;
// Table 3, status dice: first record, record count, record size.
extern uint8_t* STATUSDICEBASE_pData;
extern uint16_t STATUSDICEBASE_nRecordCount;
extern uint8_t STATUSDICEBASE_nRecordSize;
// Table 4, starting attributes: first record, record count, record size.
extern uint8_t* ATTRINITBASE_pData;
extern uint16_t ATTRINITBASE_nRecordCount;
extern uint8_t ATTRINITBASE_nRecordSize;
// Table 5, portraits: first record, record count, record size.
extern uint8_t* PORTRAITBASE_pData;
extern uint16_t PORTRAITBASE_nRecordCount;
extern uint8_t PORTRAITBASE_nRecordSize;
// Table 6, character states: first record, record count, record size.
extern uint8_t* CHARACTERSTATEBASE_pData;
extern uint16_t CHARACTERSTATEBASE_nRecordCount;
extern uint8_t CHARACTERSTATEBASE_nRecordSize;
// Table 7, character state changes: first record, record count, record size.
extern uint8_t* CHARACTERSTATECHANGEBASE_pData;
extern uint16_t CHARACTERSTATECHANGEBASE_nRecordCount;
extern uint8_t CHARACTERSTATECHANGEBASE_nRecordSize;
// Table 8, conditions: first record, record count, record size.
extern uint8_t* CONDITIONBASE_pData;
extern uint16_t CONDITIONBASE_nRecordCount;
extern uint8_t CONDITIONBASE_nRecordSize;
// Table 9, expressions: first record, record count, record size.
extern uint8_t* EXPRESSBASE_pData;
extern uint16_t EXPRESSBASE_nRecordCount;
extern uint8_t EXPRESSBASE_nRecordSize;
// Table 10, constants and formulas: first record, record count, record size.
extern uint8_t* CONSTBASE_pData;
extern uint16_t CONSTBASE_nRecordCount;
extern uint8_t CONSTBASE_nRecordSize;
// Table 11, statuses: first record, record count, record size.
extern uint8_t* STATUSBASE_pData;
extern uint16_t STATUSBASE_nRecordCount;
extern uint8_t STATUSBASE_nRecordSize;
// Table 12, items: first record, record count, record size.
extern uint8_t* ITEMDATABASE_pData;
extern uint16_t ITEMDATABASE_nRecordCount;
extern uint8_t ITEMDATABASE_nRecordSize;
// Table 13, item classes: first record, record count, record size.
extern uint8_t* ITEMCLASSBASE_pData;
extern uint16_t ITEMCLASSBASE_nRecordCount;
extern uint8_t ITEMCLASSBASE_nRecordSize;
// Table 14, weapons: first record, record count, record size.
extern uint8_t* ITEMWEAPONBASE_pData;
extern uint16_t ITEMWEAPONBASE_nRecordCount;
extern uint8_t ITEMWEAPONBASE_nRecordSize;
// Table 15, armour: first record, record count, record size.
extern uint8_t* ITEMDEFENSEBASE_pData;
extern uint16_t ITEMDEFENSEBASE_nRecordCount;
extern uint8_t ITEMDEFENSEBASE_nRecordSize;
// Table 16, item grades: first record, record count, record size.
extern uint8_t* ITEMGRADEBASE_pData;
extern uint16_t ITEMGRADEBASE_nRecordCount;
extern uint8_t ITEMGRADEBASE_nRecordSize;
// Table 17, fixed item values: first record, record count, record size.
extern uint8_t* ITEMSTATICBASE_pData;
extern uint16_t ITEMSTATICBASE_nRecordCount;
extern uint8_t ITEMSTATICBASE_nRecordSize;
// Table 18, recovery items: first record, record count, record size.
extern uint8_t* ITEMRECOVERBASE_pData;
extern uint16_t ITEMRECOVERBASE_nRecordCount;
extern uint8_t ITEMRECOVERBASE_nRecordSize;
// Table 19, buff items: first record, record count, record size.
extern uint8_t* ITEMBUFFBASE_pData;
extern uint16_t ITEMBUFFBASE_nRecordCount;
extern uint8_t ITEMBUFFBASE_nRecordSize;
// Table 20, item options: first record, record count, record size.
extern uint8_t* ITEMOPTINFOBASE_pData;
extern uint16_t ITEMOPTINFOBASE_nRecordCount;
extern uint8_t ITEMOPTINFOBASE_nRecordSize;
// Table 21, fixed item options: first record, record count, record size.
extern uint8_t* ITEMSTATICOPTBASE_pData;
extern uint16_t ITEMSTATICOPTBASE_nRecordCount;
extern uint8_t ITEMSTATICOPTBASE_nRecordSize;
// Table 22, item option rolls: first record, record count, record size.
extern uint8_t* ITEMOPTIONDECISIONBASE_pData;
extern uint16_t ITEMOPTIONDECISIONBASE_nRecordCount;
extern uint8_t ITEMOPTIONDECISIONBASE_nRecordSize;
// Table 23, shops: first record, record count, record size.
extern uint8_t* DEALINFOBASE_pData;
extern uint16_t DEALINFOBASE_nRecordCount;
extern uint8_t DEALINFOBASE_nRecordSize;
// Table 24, crafting recipes: first record, record count, record size.
extern uint8_t* MIXTUREBASE_pData;
extern uint16_t MIXTUREBASE_nRecordCount;
extern uint8_t MIXTUREBASE_nRecordSize;
// Table 25, actions: first record, record count, record size.
extern uint8_t* ACTDATABASE_pData;
extern uint16_t ACTDATABASE_nRecordCount;
extern uint8_t ACTDATABASE_nRecordSize;
// Table 26, action units: first record, record count, record size.
extern uint8_t* ACTUNITBASE_pData;
extern uint16_t ACTUNITBASE_nRecordCount;
extern uint8_t ACTUNITBASE_nRecordSize;
// Table 27, action transmissions: first record, record count, record size.
extern uint8_t* ACTTRANSMITBASE_pData;
extern uint16_t ACTTRANSMITBASE_nRecordCount;
extern uint8_t ACTTRANSMITBASE_nRecordSize;
// Table 28, buffs: first record, record count, record size.
extern uint8_t* BUFFDATABASE_pData;
extern uint16_t BUFFDATABASE_nRecordCount;
extern uint8_t BUFFDATABASE_nRecordSize;
// Table 29, buff units: first record, record count, record size.
extern uint8_t* BUFFUNITBASE_pData;
extern uint16_t BUFFUNITBASE_nRecordCount;
extern uint8_t BUFFUNITBASE_nRecordSize;
// Table 30, added action transmissions: first record, record count, record size.
extern uint8_t* ACTTRANSMIT_ADDBASE_pData;
extern uint16_t ACTTRANSMIT_ADDBASE_nRecordCount;
extern uint8_t ACTTRANSMIT_ADDBASE_nRecordSize;
// Table 31, skill descriptions: first record, record count, record size.
extern uint8_t* SKILLDESCBASE_pData;
extern uint16_t SKILLDESCBASE_nRecordCount;
extern uint8_t SKILLDESCBASE_nRecordSize;
// Table 32, skill training: first record, record count, record size.
extern uint8_t* SKILLTRAINBASE_pData;
extern uint16_t SKILLTRAINBASE_nRecordCount;
extern uint8_t SKILLTRAINBASE_nRecordSize;
// Table 33, character costume groups: first record, record count, record size.
extern uint8_t* CHARACTERCOSTUMEGROUPBASE_pData;
extern uint16_t CHARACTERCOSTUMEGROUPBASE_nRecordCount;
extern uint8_t CHARACTERCOSTUMEGROUPBASE_nRecordSize;
// Table 34, character costumes: first record, record count, record size.
extern uint8_t* CHARACTERCOSTUMEBASE_pData;
extern uint16_t CHARACTERCOSTUMEBASE_nRecordCount;
extern uint8_t CHARACTERCOSTUMEBASE_nRecordSize;
// Table 35, character costume palettes: first record, record count, record size.
extern uint8_t* CHARACTERCOSTUMEPALETTEBASE_pData;
extern uint16_t CHARACTERCOSTUMEPALETTEBASE_nRecordCount;
extern uint8_t CHARACTERCOSTUMEPALETTEBASE_nRecordSize;
// Table 36, pack entries of the installed file pack: first record, record count, record size.
extern uint8_t* IMAGEFILEBASE_pData;
extern uint16_t IMAGEFILEBASE_nRecordCount;
extern uint8_t IMAGEFILEBASE_nRecordSize;
// Table 37, active animations: first record, record count, record size.
extern uint8_t* ACTIVEANIMATIONBASE_pData;
extern uint16_t ACTIVEANIMATIONBASE_nRecordCount;
extern uint8_t ACTIVEANIMATIONBASE_nRecordSize;
// Table 38, animation areas: first record, record count, record size.
extern uint8_t* ANIMATIONAREABASE_pData;
extern uint16_t ANIMATIONAREABASE_nRecordCount;
extern uint8_t ANIMATIONAREABASE_nRecordSize;
// Table 39, animation types: first record, record count, record size.
extern uint8_t* ANIMATIONTYPEBASE_pData;
extern uint16_t ANIMATIONTYPEBASE_nRecordCount;
extern uint8_t ANIMATIONTYPEBASE_nRecordSize;
// Table 40, animation definitions: first record, record count, record size.
extern uint8_t* ANIMATIONDEFINEBASE_pData;
extern uint16_t ANIMATIONDEFINEBASE_nRecordCount;
extern uint8_t ANIMATIONDEFINEBASE_nRecordSize;
// Table 41, monster costumes: first record, record count, record size.
extern uint8_t* MONSTERCOSTUMEBASE_pData;
extern uint16_t MONSTERCOSTUMEBASE_nRecordCount;
extern uint8_t MONSTERCOSTUMEBASE_nRecordSize;
// Table 42, monster skill types: first record, record count, record size.
extern uint8_t* MONSKILLTYPEBASE_pData;
extern uint16_t MONSKILLTYPEBASE_nRecordCount;
extern uint8_t MONSKILLTYPEBASE_nRecordSize;
// Table 43, monster skills: first record, record count, record size.
extern uint8_t* MONSKILLBASE_pData;
extern uint16_t MONSKILLBASE_nRecordCount;
extern uint8_t MONSKILLBASE_nRecordSize;
// Table 44, monsters: first record, record count, record size.
extern uint8_t* MONDATABASE_pData;
extern uint16_t MONDATABASE_nRecordCount;
extern uint8_t MONDATABASE_nRecordSize;
// Table 45, quest drops: first record, record count, record size.
extern uint8_t* QUESTDROPBASE_pData;
extern uint16_t QUESTDROPBASE_nRecordCount;
extern uint8_t QUESTDROPBASE_nRecordSize;
// Table 46, NPC functions: first record, record count, record size.
extern uint8_t* NPCFUNCBASE_pData;
extern uint16_t NPCFUNCBASE_nRecordCount;
extern uint8_t NPCFUNCBASE_nRecordSize;
// Table 47, NPCs: first record, record count, record size.
extern uint8_t* NPCINFOBASE_pData;
extern uint16_t NPCINFOBASE_nRecordCount;
extern uint8_t NPCINFOBASE_nRecordSize;
// Table 48, NPC function links: first record, record count, record size.
extern uint8_t* NPCFUNCLINKBASE_pData;
extern uint16_t NPCFUNCLINKBASE_nRecordCount;
extern uint8_t NPCFUNCLINKBASE_nRecordSize;
// Table 49, NPC descriptions: first record, record count, record size.
extern uint8_t* NPCDESCBASE_pData;
extern uint16_t NPCDESCBASE_nRecordCount;
extern uint8_t NPCDESCBASE_nRecordSize;
// Table 50, NPC abilities: first record, record count, record size.
extern uint8_t* NPCABILITYBASE_pData;
extern uint16_t NPCABILITYBASE_nRecordCount;
extern uint8_t NPCABILITYBASE_nRecordSize;
// Table 51, map features: first record, record count, record size.
extern uint8_t* MAPFEATUREINFOBASE_pData;
extern uint16_t MAPFEATUREINFOBASE_nRecordCount;
extern uint8_t MAPFEATUREINFOBASE_nRecordSize;
// Table 52, map colours: first record, record count, record size.
extern uint8_t* MAPCOLORBASE_pData;
extern uint16_t MAPCOLORBASE_nRecordCount;
extern uint8_t MAPCOLORBASE_nRecordSize;
// Table 53, maps: first record, record count, record size.
extern uint8_t* MAPINFOBASE_pData;
extern uint16_t MAPINFOBASE_nRecordCount;
extern uint8_t MAPINFOBASE_nRecordSize;
// Table 54, world map: first record, record count, record size.
extern uint8_t* WORLDMAPBASE_pData;
extern uint16_t WORLDMAPBASE_nRecordCount;
extern uint8_t WORLDMAPBASE_nRecordSize;
// Table 55, events: first record, record count, record size.
extern uint8_t* EVTINFOBASE_pData;
extern uint16_t EVTINFOBASE_nRecordCount;
extern uint8_t EVTINFOBASE_nRecordSize;
// Table 56, event conditions: first record, record count, record size.
extern uint8_t* EVTCONDBASE_pData;
extern uint16_t EVTCONDBASE_nRecordCount;
extern uint8_t EVTCONDBASE_nRecordSize;
// Table 57, event commands: first record, record count, record size.
extern uint8_t* EVTCMDBASE_pData;
extern uint16_t EVTCMDBASE_nRecordCount;
extern uint8_t EVTCMDBASE_nRecordSize;
// Table 58, event data: first record, record count, record size.
extern uint8_t* EVENTDATABASE_pData;
extern uint16_t EVENTDATABASE_nRecordCount;
extern uint8_t EVENTDATABASE_nRecordSize;
// Table 59, effects: first record, record count, record size.
extern uint8_t* EFFECTINFOBASE_pData;
extern uint16_t EFFECTINFOBASE_nRecordCount;
extern uint8_t EFFECTINFOBASE_nRecordSize;
// Table 60, choices: first record, record count, record size.
extern uint8_t* CHOICEBASE_pData;
extern uint16_t CHOICEBASE_nRecordCount;
extern uint8_t CHOICEBASE_nRecordSize;
// Table 61, quest groups: first record, record count, record size.
extern uint8_t* QUESTGROUPBASE_pData;
extern uint16_t QUESTGROUPBASE_nRecordCount;
extern uint8_t QUESTGROUPBASE_nRecordSize;
// Table 62, quests: first record, record count, record size.
extern uint8_t* QUESTINFOBASE_pData;
extern uint16_t QUESTINFOBASE_nRecordCount;
extern uint8_t QUESTINFOBASE_nRecordSize;
// Table 63, quest links: first record, record count, record size.
extern uint8_t* QUESTLINKBASE_pData;
extern uint16_t QUESTLINKBASE_nRecordCount;
extern uint8_t QUESTLINKBASE_nRecordSize;
// Table 64, quest completion: first record, record count, record size.
extern uint8_t* QUESTCOMPLETEBASE_pData;
extern uint16_t QUESTCOMPLETEBASE_nRecordCount;
extern uint8_t QUESTCOMPLETEBASE_nRecordSize;
// Table 65, quest object changes: first record, record count, record size.
extern uint8_t* QUESTOBJECTCHANGEBASE_pData;
extern uint16_t QUESTOBJECTCHANGEBASE_nRecordCount;
extern uint8_t QUESTOBJECTCHANGEBASE_nRecordSize;
// Table 66, quest preparation: first record, record count, record size.
extern uint8_t* QUESTPREPAREBASE_pData;
extern uint16_t QUESTPREPAREBASE_nRecordCount;
extern uint8_t QUESTPREPAREBASE_nRecordSize;
// Table 67, quest rewards: first record, record count, record size.
extern uint8_t* QUESTREWARDBASE_pData;
extern uint16_t QUESTREWARDBASE_nRecordCount;
extern uint8_t QUESTREWARDBASE_nRecordSize;
// Table 68, quest spawns: first record, record count, record size.
extern uint8_t* QUESTGENBASE_pData;
extern uint16_t QUESTGENBASE_nRecordCount;
extern uint8_t QUESTGENBASE_nRecordSize;
// Table 69, symbols and short labels (text ids): first record, record count, record size.
extern uint8_t* SYMBOLBASE_pData;
extern uint16_t SYMBOLBASE_nRecordCount;
extern uint8_t SYMBOLBASE_nRecordSize;
// Table 70, messages and labels (text ids): first record, record count, record size.
extern uint8_t* TEXTDATABASE_pData;
extern uint16_t TEXTDATABASE_nRecordCount;
extern uint8_t TEXTDATABASE_nRecordSize;
// Table 71, drops: first record, record count, record size.
extern uint8_t* DROPINFOBASE_pData;
extern uint16_t DROPINFOBASE_nRecordCount;
extern uint8_t DROPINFOBASE_nRecordSize;
// Table 72, tips: first record, record count, record size.
extern uint8_t* TIPBASE_pData;
extern uint16_t TIPBASE_nRecordCount;
extern uint8_t TIPBASE_nRecordSize;
// Table 73, monster drops: first record, record count, record size.
extern uint8_t* MONSTERDROPBASE_pData;
extern uint16_t MONSTERDROPBASE_nRecordCount;
extern uint8_t MONSTERDROPBASE_nRecordSize;
// Table 74, other drops: first record, record count, record size.
extern uint8_t* DROPMISCBASE_pData;
extern uint16_t DROPMISCBASE_nRecordCount;
extern uint8_t DROPMISCBASE_nRecordSize;
// Table 75, event drops: first record, record count, record size.
extern uint8_t* DROPEVTBASE_pData;
extern uint16_t DROPEVTBASE_nRecordCount;
extern uint8_t DROPEVTBASE_nRecordSize;
// Table 76, sound effects: first record, record count, record size.
extern uint8_t* SOUNDEFFECTBASE_pData;
extern uint16_t SOUNDEFFECTBASE_nRecordCount;
extern uint8_t SOUNDEFFECTBASE_nRecordSize;
// Table 77, music: first record, record count, record size.
extern uint8_t* SOUNDBGMBASE_pData;
extern uint16_t SOUNDBGMBASE_nRecordCount;
extern uint8_t SOUNDBGMBASE_nRecordSize;
// Table 78, sound settings: first record, record count, record size.
extern uint8_t* SOUNDINFOBASE_pData;
extern uint16_t SOUNDINFOBASE_nRecordCount;
extern uint8_t SOUNDINFOBASE_nRecordSize;
// Table 79, in-game menu entries: first record, record count, record size.
extern uint8_t* PMENUINFOBASE_pData;
extern uint16_t PMENUINFOBASE_nRecordCount;
extern uint8_t PMENUINFOBASE_nRecordSize;
// Table 80, help texts (text ids): first record, record count, record size.
extern uint8_t* HELPTEXTBASE_pData;
extern uint16_t HELPTEXTBASE_nRecordCount;
extern uint8_t HELPTEXTBASE_nRecordSize;
// Table 81, level limits: first record, record count, record size.
extern uint8_t* MAXLEVELBASE_pData;
extern uint16_t MAXLEVELBASE_nRecordCount;
extern uint8_t MAXLEVELBASE_nRecordSize;
// Table 82, installed files: first record, record count, record size.
extern uint8_t* INSTALLBASE_pData;
extern uint16_t INSTALLBASE_nRecordCount;
extern uint8_t INSTALLBASE_nRecordSize;
// Table 83, dark devil: first record, record count, record size.
extern uint8_t* DARKDEVILBASE_pData;
extern uint16_t DARKDEVILBASE_nRecordCount;
extern uint8_t DARKDEVILBASE_nRecordSize;
// Table 84, cash item groups: first record, record count, record size.
extern uint8_t* CASHITEMGROUPBASE_pData;
extern uint16_t CASHITEMGROUPBASE_nRecordCount;
extern uint8_t CASHITEMGROUPBASE_nRecordSize;
// Table 85, item packs: first record, record count, record size.
extern uint8_t* ITEMPACKBASE_pData;
extern uint16_t ITEMPACKBASE_nRecordCount;
extern uint8_t ITEMPACKBASE_nRecordSize;
// Table 86, portals: first record, record count, record size.
extern uint8_t* PORTALINFOBASE_pData;
extern uint16_t PORTALINFOBASE_nRecordCount;
extern uint8_t PORTALINFOBASE_nRecordSize;
// Table 87, item descriptions: first record, record count, record size.
extern uint8_t* ITEMDESCBASE_pData;
extern uint16_t ITEMDESCBASE_nRecordCount;
extern uint8_t ITEMDESCBASE_nRecordSize;

// Loads game.dat and registers tables 0 to 87 in order, stopping at the first failure; true when all succeeded.
bool EXCELDATA_Create();
// Loads game.dat (the Documents copy when there is one, else the bundle's) into EXCELDATA_pData; true on success.
bool EXCELDATA_LoadGameData();
// Locates table index in the image and fills the three outs (count cut to 16 bits, size to 8);
// false, with the outs untouched, when the table's header or records lie outside the image.
bool EXCELDATA_CreateGameData(int32_t index, uint8_t** data, uint16_t* count, uint8_t* size);
// Loads a Documents-area data file with its flag byte (1: LZMA container) into a new pool block; the data length, or -1.
int32_t EXCELDATA_LoadFullFile(const char* name, void** out);
// The same for a bundle resource; the data length, or -1.
int32_t EXCELDATA_LoadFullResource(const char* name, void** out);

// Row of a table, or null when the table is unknown or not registered, its record size is 0, or
// the row is not below its count.
const uint8_t* EXCELDATA_GetRow(int32_t table, int32_t row);
// Row of a table as EXCELDATA_GetRow, and null also when a record is shorter than bytes.
const uint8_t* EXCELDATA_GetRowSized(int32_t table, int32_t row, int32_t bytes);
// Row of the map table, or null when the row is outside the table.
const uint8_t* MAPINFOBASE_GetRow(int32_t row);

// Forgets the image and every table (tests); frees nothing.
void EXCELDATA_Reset();
