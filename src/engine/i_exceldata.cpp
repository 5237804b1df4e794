/*
 * Loads the game's data image, from a loose file or a packed resource, each a flag byte followed
 * by data that is LZMA-decoded when the flag is 1, and lays tables of fixed-size records over it.
 * EXCELDATA_Create first loads the image into EXCELDATA_pData, then walks kTables in order and
 * points each table's data, count and size globals into the image through
 * EXCELDATA_CreateGameData. The tables hold no copies, so the image block must stay alive while
 * any table pointer or returned row is used. EXCELDATA_GetRow and its wrappers read rows by table
 * index with range checks, and EXCELDATA_Reset clears every global so those reads return null
 * until the next Create.
 */
#include "engine/i_exceldata.h"

#include <cstring>

#include "engine/i_file.h"
#include "engine/i_lzma.h"
#include "engine/i_mem.h"
#include "platform/RZ_kernel.h"

// The whole decoded image that every table's data pointer points into; written only by
// EXCELDATA_LoadGameData and cleared by EXCELDATA_Reset.
uint8_t* EXCELDATA_pData = nullptr;
// Byte length of the image, at most 0x7FFFFFFF since both loaders reject larger results.
uint32_t EXCELDATA_nDataSize = 0;

// Each table has this triple: its first row inside the image, its row count and its record size in
// bytes, written together by EXCELDATA_Create through kTables and null or 0 before that and after
// EXCELDATA_Reset.
uint8_t* CHARCLASSBASE_pData = nullptr;
// A uint16, so a count stored as 70000 in the image registers as 4464 rows, 70000 minus 65536.
uint16_t CHARCLASSBASE_nRecordCount = 0;
// A uint8, so record sizes run 0 to 255; a stored 300 registers as 44.
uint8_t CHARCLASSBASE_nRecordSize = 0;
uint8_t* STATUSINFOBASE_pData = nullptr;
uint16_t STATUSINFOBASE_nRecordCount = 0;
uint8_t STATUSINFOBASE_nRecordSize = 0;
uint8_t* STATUSASSIGNBASE_pData = nullptr;
uint16_t STATUSASSIGNBASE_nRecordCount = 0;
uint8_t STATUSASSIGNBASE_nRecordSize = 0;
uint8_t* STATUSDICEBASE_pData = nullptr;
uint16_t STATUSDICEBASE_nRecordCount = 0;
uint8_t STATUSDICEBASE_nRecordSize = 0;
uint8_t* ATTRINITBASE_pData = nullptr;
uint16_t ATTRINITBASE_nRecordCount = 0;
uint8_t ATTRINITBASE_nRecordSize = 0;
uint8_t* PORTRAITBASE_pData = nullptr;
uint16_t PORTRAITBASE_nRecordCount = 0;
uint8_t PORTRAITBASE_nRecordSize = 0;
uint8_t* CHARACTERSTATEBASE_pData = nullptr;
uint16_t CHARACTERSTATEBASE_nRecordCount = 0;
uint8_t CHARACTERSTATEBASE_nRecordSize = 0;
uint8_t* CHARACTERSTATECHANGEBASE_pData = nullptr;
uint16_t CHARACTERSTATECHANGEBASE_nRecordCount = 0;
uint8_t CHARACTERSTATECHANGEBASE_nRecordSize = 0;
uint8_t* CONDITIONBASE_pData = nullptr;
uint16_t CONDITIONBASE_nRecordCount = 0;
uint8_t CONDITIONBASE_nRecordSize = 0;
uint8_t* EXPRESSBASE_pData = nullptr;
uint16_t EXPRESSBASE_nRecordCount = 0;
uint8_t EXPRESSBASE_nRecordSize = 0;
uint8_t* CONSTBASE_pData = nullptr;
uint16_t CONSTBASE_nRecordCount = 0;
uint8_t CONSTBASE_nRecordSize = 0;
uint8_t* STATUSBASE_pData = nullptr;
uint16_t STATUSBASE_nRecordCount = 0;
uint8_t STATUSBASE_nRecordSize = 0;
uint8_t* ITEMDATABASE_pData = nullptr;
uint16_t ITEMDATABASE_nRecordCount = 0;
uint8_t ITEMDATABASE_nRecordSize = 0;
uint8_t* ITEMCLASSBASE_pData = nullptr;
uint16_t ITEMCLASSBASE_nRecordCount = 0;
uint8_t ITEMCLASSBASE_nRecordSize = 0;
uint8_t* ITEMWEAPONBASE_pData = nullptr;
uint16_t ITEMWEAPONBASE_nRecordCount = 0;
uint8_t ITEMWEAPONBASE_nRecordSize = 0;
uint8_t* ITEMDEFENSEBASE_pData = nullptr;
uint16_t ITEMDEFENSEBASE_nRecordCount = 0;
uint8_t ITEMDEFENSEBASE_nRecordSize = 0;
uint8_t* ITEMGRADEBASE_pData = nullptr;
uint16_t ITEMGRADEBASE_nRecordCount = 0;
uint8_t ITEMGRADEBASE_nRecordSize = 0;
uint8_t* ITEMSTATICBASE_pData = nullptr;
uint16_t ITEMSTATICBASE_nRecordCount = 0;
uint8_t ITEMSTATICBASE_nRecordSize = 0;
uint8_t* ITEMRECOVERBASE_pData = nullptr;
uint16_t ITEMRECOVERBASE_nRecordCount = 0;
uint8_t ITEMRECOVERBASE_nRecordSize = 0;
uint8_t* ITEMBUFFBASE_pData = nullptr;
uint16_t ITEMBUFFBASE_nRecordCount = 0;
uint8_t ITEMBUFFBASE_nRecordSize = 0;
uint8_t* ITEMOPTINFOBASE_pData = nullptr;
uint16_t ITEMOPTINFOBASE_nRecordCount = 0;
uint8_t ITEMOPTINFOBASE_nRecordSize = 0;
uint8_t* ITEMSTATICOPTBASE_pData = nullptr;
uint16_t ITEMSTATICOPTBASE_nRecordCount = 0;
uint8_t ITEMSTATICOPTBASE_nRecordSize = 0;
uint8_t* ITEMOPTIONDECISIONBASE_pData = nullptr;
uint16_t ITEMOPTIONDECISIONBASE_nRecordCount = 0;
uint8_t ITEMOPTIONDECISIONBASE_nRecordSize = 0;
uint8_t* DEALINFOBASE_pData = nullptr;
uint16_t DEALINFOBASE_nRecordCount = 0;
uint8_t DEALINFOBASE_nRecordSize = 0;
uint8_t* MIXTUREBASE_pData = nullptr;
uint16_t MIXTUREBASE_nRecordCount = 0;
uint8_t MIXTUREBASE_nRecordSize = 0;
uint8_t* ACTDATABASE_pData = nullptr;
uint16_t ACTDATABASE_nRecordCount = 0;
uint8_t ACTDATABASE_nRecordSize = 0;
uint8_t* ACTUNITBASE_pData = nullptr;
uint16_t ACTUNITBASE_nRecordCount = 0;
uint8_t ACTUNITBASE_nRecordSize = 0;
uint8_t* ACTTRANSMITBASE_pData = nullptr;
uint16_t ACTTRANSMITBASE_nRecordCount = 0;
uint8_t ACTTRANSMITBASE_nRecordSize = 0;
uint8_t* BUFFDATABASE_pData = nullptr;
uint16_t BUFFDATABASE_nRecordCount = 0;
uint8_t BUFFDATABASE_nRecordSize = 0;
uint8_t* BUFFUNITBASE_pData = nullptr;
uint16_t BUFFUNITBASE_nRecordCount = 0;
uint8_t BUFFUNITBASE_nRecordSize = 0;
uint8_t* ACTTRANSMIT_ADDBASE_pData = nullptr;
uint16_t ACTTRANSMIT_ADDBASE_nRecordCount = 0;
uint8_t ACTTRANSMIT_ADDBASE_nRecordSize = 0;
uint8_t* SKILLDESCBASE_pData = nullptr;
uint16_t SKILLDESCBASE_nRecordCount = 0;
uint8_t SKILLDESCBASE_nRecordSize = 0;
uint8_t* SKILLTRAINBASE_pData = nullptr;
uint16_t SKILLTRAINBASE_nRecordCount = 0;
uint8_t SKILLTRAINBASE_nRecordSize = 0;
uint8_t* CHARACTERCOSTUMEGROUPBASE_pData = nullptr;
uint16_t CHARACTERCOSTUMEGROUPBASE_nRecordCount = 0;
uint8_t CHARACTERCOSTUMEGROUPBASE_nRecordSize = 0;
uint8_t* CHARACTERCOSTUMEBASE_pData = nullptr;
uint16_t CHARACTERCOSTUMEBASE_nRecordCount = 0;
uint8_t CHARACTERCOSTUMEBASE_nRecordSize = 0;
uint8_t* CHARACTERCOSTUMEPALETTEBASE_pData = nullptr;
uint16_t CHARACTERCOSTUMEPALETTEBASE_nRecordCount = 0;
uint8_t CHARACTERCOSTUMEPALETTEBASE_nRecordSize = 0;
uint8_t* IMAGEFILEBASE_pData = nullptr;
uint16_t IMAGEFILEBASE_nRecordCount = 0;
uint8_t IMAGEFILEBASE_nRecordSize = 0;
uint8_t* ACTIVEANIMATIONBASE_pData = nullptr;
uint16_t ACTIVEANIMATIONBASE_nRecordCount = 0;
uint8_t ACTIVEANIMATIONBASE_nRecordSize = 0;
uint8_t* ANIMATIONAREABASE_pData = nullptr;
uint16_t ANIMATIONAREABASE_nRecordCount = 0;
uint8_t ANIMATIONAREABASE_nRecordSize = 0;
uint8_t* ANIMATIONTYPEBASE_pData = nullptr;
uint16_t ANIMATIONTYPEBASE_nRecordCount = 0;
uint8_t ANIMATIONTYPEBASE_nRecordSize = 0;
uint8_t* ANIMATIONDEFINEBASE_pData = nullptr;
uint16_t ANIMATIONDEFINEBASE_nRecordCount = 0;
uint8_t ANIMATIONDEFINEBASE_nRecordSize = 0;
uint8_t* MONSTERCOSTUMEBASE_pData = nullptr;
uint16_t MONSTERCOSTUMEBASE_nRecordCount = 0;
uint8_t MONSTERCOSTUMEBASE_nRecordSize = 0;
uint8_t* MONSKILLTYPEBASE_pData = nullptr;
uint16_t MONSKILLTYPEBASE_nRecordCount = 0;
uint8_t MONSKILLTYPEBASE_nRecordSize = 0;
uint8_t* MONSKILLBASE_pData = nullptr;
uint16_t MONSKILLBASE_nRecordCount = 0;
uint8_t MONSKILLBASE_nRecordSize = 0;
uint8_t* MONDATABASE_pData = nullptr;
uint16_t MONDATABASE_nRecordCount = 0;
uint8_t MONDATABASE_nRecordSize = 0;
uint8_t* QUESTDROPBASE_pData = nullptr;
uint16_t QUESTDROPBASE_nRecordCount = 0;
uint8_t QUESTDROPBASE_nRecordSize = 0;
uint8_t* NPCFUNCBASE_pData = nullptr;
uint16_t NPCFUNCBASE_nRecordCount = 0;
uint8_t NPCFUNCBASE_nRecordSize = 0;
uint8_t* NPCINFOBASE_pData = nullptr;
uint16_t NPCINFOBASE_nRecordCount = 0;
uint8_t NPCINFOBASE_nRecordSize = 0;
uint8_t* NPCFUNCLINKBASE_pData = nullptr;
uint16_t NPCFUNCLINKBASE_nRecordCount = 0;
uint8_t NPCFUNCLINKBASE_nRecordSize = 0;
uint8_t* NPCDESCBASE_pData = nullptr;
uint16_t NPCDESCBASE_nRecordCount = 0;
uint8_t NPCDESCBASE_nRecordSize = 0;
uint8_t* NPCABILITYBASE_pData = nullptr;
uint16_t NPCABILITYBASE_nRecordCount = 0;
uint8_t NPCABILITYBASE_nRecordSize = 0;
uint8_t* MAPFEATUREINFOBASE_pData = nullptr;
uint16_t MAPFEATUREINFOBASE_nRecordCount = 0;
uint8_t MAPFEATUREINFOBASE_nRecordSize = 0;
uint8_t* MAPCOLORBASE_pData = nullptr;
uint16_t MAPCOLORBASE_nRecordCount = 0;
uint8_t MAPCOLORBASE_nRecordSize = 0;
// Also read through MAPINFOBASE_GetRow.
uint8_t* MAPINFOBASE_pData = nullptr;
uint16_t MAPINFOBASE_nRecordCount = 0;
uint8_t MAPINFOBASE_nRecordSize = 0;
uint8_t* WORLDMAPBASE_pData = nullptr;
uint16_t WORLDMAPBASE_nRecordCount = 0;
uint8_t WORLDMAPBASE_nRecordSize = 0;
uint8_t* EVTINFOBASE_pData = nullptr;
uint16_t EVTINFOBASE_nRecordCount = 0;
uint8_t EVTINFOBASE_nRecordSize = 0;
uint8_t* EVTCONDBASE_pData = nullptr;
uint16_t EVTCONDBASE_nRecordCount = 0;
uint8_t EVTCONDBASE_nRecordSize = 0;
uint8_t* EVTCMDBASE_pData = nullptr;
uint16_t EVTCMDBASE_nRecordCount = 0;
uint8_t EVTCMDBASE_nRecordSize = 0;
uint8_t* EVENTDATABASE_pData = nullptr;
uint16_t EVENTDATABASE_nRecordCount = 0;
uint8_t EVENTDATABASE_nRecordSize = 0;
uint8_t* EFFECTINFOBASE_pData = nullptr;
uint16_t EFFECTINFOBASE_nRecordCount = 0;
uint8_t EFFECTINFOBASE_nRecordSize = 0;
uint8_t* CHOICEBASE_pData = nullptr;
uint16_t CHOICEBASE_nRecordCount = 0;
uint8_t CHOICEBASE_nRecordSize = 0;
uint8_t* QUESTGROUPBASE_pData = nullptr;
uint16_t QUESTGROUPBASE_nRecordCount = 0;
uint8_t QUESTGROUPBASE_nRecordSize = 0;
uint8_t* QUESTINFOBASE_pData = nullptr;
uint16_t QUESTINFOBASE_nRecordCount = 0;
uint8_t QUESTINFOBASE_nRecordSize = 0;
uint8_t* QUESTLINKBASE_pData = nullptr;
uint16_t QUESTLINKBASE_nRecordCount = 0;
uint8_t QUESTLINKBASE_nRecordSize = 0;
uint8_t* QUESTCOMPLETEBASE_pData = nullptr;
uint16_t QUESTCOMPLETEBASE_nRecordCount = 0;
uint8_t QUESTCOMPLETEBASE_nRecordSize = 0;
uint8_t* QUESTOBJECTCHANGEBASE_pData = nullptr;
uint16_t QUESTOBJECTCHANGEBASE_nRecordCount = 0;
uint8_t QUESTOBJECTCHANGEBASE_nRecordSize = 0;
uint8_t* QUESTPREPAREBASE_pData = nullptr;
uint16_t QUESTPREPAREBASE_nRecordCount = 0;
uint8_t QUESTPREPAREBASE_nRecordSize = 0;
uint8_t* QUESTREWARDBASE_pData = nullptr;
uint16_t QUESTREWARDBASE_nRecordCount = 0;
uint8_t QUESTREWARDBASE_nRecordSize = 0;
uint8_t* QUESTGENBASE_pData = nullptr;
uint16_t QUESTGENBASE_nRecordCount = 0;
uint8_t QUESTGENBASE_nRecordSize = 0;
uint8_t* SYMBOLBASE_pData = nullptr;
uint16_t SYMBOLBASE_nRecordCount = 0;
uint8_t SYMBOLBASE_nRecordSize = 0;
uint8_t* TEXTDATABASE_pData = nullptr;
uint16_t TEXTDATABASE_nRecordCount = 0;
uint8_t TEXTDATABASE_nRecordSize = 0;
uint8_t* DROPINFOBASE_pData = nullptr;
uint16_t DROPINFOBASE_nRecordCount = 0;
uint8_t DROPINFOBASE_nRecordSize = 0;
uint8_t* TIPBASE_pData = nullptr;
uint16_t TIPBASE_nRecordCount = 0;
uint8_t TIPBASE_nRecordSize = 0;
uint8_t* MONSTERDROPBASE_pData = nullptr;
uint16_t MONSTERDROPBASE_nRecordCount = 0;
uint8_t MONSTERDROPBASE_nRecordSize = 0;
uint8_t* DROPMISCBASE_pData = nullptr;
uint16_t DROPMISCBASE_nRecordCount = 0;
uint8_t DROPMISCBASE_nRecordSize = 0;
uint8_t* DROPEVTBASE_pData = nullptr;
uint16_t DROPEVTBASE_nRecordCount = 0;
uint8_t DROPEVTBASE_nRecordSize = 0;
uint8_t* SOUNDEFFECTBASE_pData = nullptr;
uint16_t SOUNDEFFECTBASE_nRecordCount = 0;
uint8_t SOUNDEFFECTBASE_nRecordSize = 0;
uint8_t* SOUNDBGMBASE_pData = nullptr;
uint16_t SOUNDBGMBASE_nRecordCount = 0;
uint8_t SOUNDBGMBASE_nRecordSize = 0;
uint8_t* SOUNDINFOBASE_pData = nullptr;
uint16_t SOUNDINFOBASE_nRecordCount = 0;
uint8_t SOUNDINFOBASE_nRecordSize = 0;
uint8_t* PMENUINFOBASE_pData = nullptr;
uint16_t PMENUINFOBASE_nRecordCount = 0;
uint8_t PMENUINFOBASE_nRecordSize = 0;
uint8_t* HELPTEXTBASE_pData = nullptr;
uint16_t HELPTEXTBASE_nRecordCount = 0;
uint8_t HELPTEXTBASE_nRecordSize = 0;
uint8_t* MAXLEVELBASE_pData = nullptr;
uint16_t MAXLEVELBASE_nRecordCount = 0;
uint8_t MAXLEVELBASE_nRecordSize = 0;
uint8_t* INSTALLBASE_pData = nullptr;
uint16_t INSTALLBASE_nRecordCount = 0;
uint8_t INSTALLBASE_nRecordSize = 0;
uint8_t* DARKDEVILBASE_pData = nullptr;
uint16_t DARKDEVILBASE_nRecordCount = 0;
uint8_t DARKDEVILBASE_nRecordSize = 0;
uint8_t* CASHITEMGROUPBASE_pData = nullptr;
uint16_t CASHITEMGROUPBASE_nRecordCount = 0;
uint8_t CASHITEMGROUPBASE_nRecordSize = 0;
uint8_t* ITEMPACKBASE_pData = nullptr;
uint16_t ITEMPACKBASE_nRecordCount = 0;
uint8_t ITEMPACKBASE_nRecordSize = 0;
uint8_t* PORTALINFOBASE_pData = nullptr;
uint16_t PORTALINFOBASE_nRecordCount = 0;
uint8_t PORTALINFOBASE_nRecordSize = 0;
// The last listed entry of kTables, so any earlier table that fails in EXCELDATA_Create leaves it
// unset.
uint8_t* ITEMDESCBASE_pData = nullptr;
uint16_t ITEMDESCBASE_nRecordCount = 0;
uint8_t ITEMDESCBASE_nRecordSize = 0;

namespace {

// The three globals of one table.
struct TableRef {
    // Pointers to the globals rather than copies, so the writes in EXCELDATA_Create and
    // EXCELDATA_Reset reach the named variables that other code reads.
    uint8_t** data;
    uint16_t* count;
    uint8_t* size;
};

// Position i here is table i of the image's offset list and the table index EXCELDATA_GetRow
// takes, so entries can only be reordered together with the image and every index constant.
const TableRef kTables[EXCELDATA_TABLE_COUNT] = {
    {&CHARCLASSBASE_pData, &CHARCLASSBASE_nRecordCount, &CHARCLASSBASE_nRecordSize},
    {&STATUSINFOBASE_pData, &STATUSINFOBASE_nRecordCount, &STATUSINFOBASE_nRecordSize},
    {&STATUSASSIGNBASE_pData, &STATUSASSIGNBASE_nRecordCount, &STATUSASSIGNBASE_nRecordSize},
    {&STATUSDICEBASE_pData, &STATUSDICEBASE_nRecordCount, &STATUSDICEBASE_nRecordSize},
    {&ATTRINITBASE_pData, &ATTRINITBASE_nRecordCount, &ATTRINITBASE_nRecordSize},
    {&PORTRAITBASE_pData, &PORTRAITBASE_nRecordCount, &PORTRAITBASE_nRecordSize},
    {&CHARACTERSTATEBASE_pData, &CHARACTERSTATEBASE_nRecordCount, &CHARACTERSTATEBASE_nRecordSize},
    {&CHARACTERSTATECHANGEBASE_pData, &CHARACTERSTATECHANGEBASE_nRecordCount, &CHARACTERSTATECHANGEBASE_nRecordSize},
    {&CONDITIONBASE_pData, &CONDITIONBASE_nRecordCount, &CONDITIONBASE_nRecordSize},
    {&EXPRESSBASE_pData, &EXPRESSBASE_nRecordCount, &EXPRESSBASE_nRecordSize},
    {&CONSTBASE_pData, &CONSTBASE_nRecordCount, &CONSTBASE_nRecordSize},
    {&STATUSBASE_pData, &STATUSBASE_nRecordCount, &STATUSBASE_nRecordSize},
    {&ITEMDATABASE_pData, &ITEMDATABASE_nRecordCount, &ITEMDATABASE_nRecordSize},
    {&ITEMCLASSBASE_pData, &ITEMCLASSBASE_nRecordCount, &ITEMCLASSBASE_nRecordSize},
    {&ITEMWEAPONBASE_pData, &ITEMWEAPONBASE_nRecordCount, &ITEMWEAPONBASE_nRecordSize},
    {&ITEMDEFENSEBASE_pData, &ITEMDEFENSEBASE_nRecordCount, &ITEMDEFENSEBASE_nRecordSize},
    {&ITEMGRADEBASE_pData, &ITEMGRADEBASE_nRecordCount, &ITEMGRADEBASE_nRecordSize},
    {&ITEMSTATICBASE_pData, &ITEMSTATICBASE_nRecordCount, &ITEMSTATICBASE_nRecordSize},
    {&ITEMRECOVERBASE_pData, &ITEMRECOVERBASE_nRecordCount, &ITEMRECOVERBASE_nRecordSize},
    {&ITEMBUFFBASE_pData, &ITEMBUFFBASE_nRecordCount, &ITEMBUFFBASE_nRecordSize},
    {&ITEMOPTINFOBASE_pData, &ITEMOPTINFOBASE_nRecordCount, &ITEMOPTINFOBASE_nRecordSize},
    {&ITEMSTATICOPTBASE_pData, &ITEMSTATICOPTBASE_nRecordCount, &ITEMSTATICOPTBASE_nRecordSize},
    {&ITEMOPTIONDECISIONBASE_pData, &ITEMOPTIONDECISIONBASE_nRecordCount, &ITEMOPTIONDECISIONBASE_nRecordSize},
    {&DEALINFOBASE_pData, &DEALINFOBASE_nRecordCount, &DEALINFOBASE_nRecordSize},
    {&MIXTUREBASE_pData, &MIXTUREBASE_nRecordCount, &MIXTUREBASE_nRecordSize},
    {&ACTDATABASE_pData, &ACTDATABASE_nRecordCount, &ACTDATABASE_nRecordSize},
    {&ACTUNITBASE_pData, &ACTUNITBASE_nRecordCount, &ACTUNITBASE_nRecordSize},
    {&ACTTRANSMITBASE_pData, &ACTTRANSMITBASE_nRecordCount, &ACTTRANSMITBASE_nRecordSize},
    {&BUFFDATABASE_pData, &BUFFDATABASE_nRecordCount, &BUFFDATABASE_nRecordSize},
    {&BUFFUNITBASE_pData, &BUFFUNITBASE_nRecordCount, &BUFFUNITBASE_nRecordSize},
    {&ACTTRANSMIT_ADDBASE_pData, &ACTTRANSMIT_ADDBASE_nRecordCount, &ACTTRANSMIT_ADDBASE_nRecordSize},
    {&SKILLDESCBASE_pData, &SKILLDESCBASE_nRecordCount, &SKILLDESCBASE_nRecordSize},
    {&SKILLTRAINBASE_pData, &SKILLTRAINBASE_nRecordCount, &SKILLTRAINBASE_nRecordSize},
    {&CHARACTERCOSTUMEGROUPBASE_pData, &CHARACTERCOSTUMEGROUPBASE_nRecordCount, &CHARACTERCOSTUMEGROUPBASE_nRecordSize},
    {&CHARACTERCOSTUMEBASE_pData, &CHARACTERCOSTUMEBASE_nRecordCount, &CHARACTERCOSTUMEBASE_nRecordSize},
    {&CHARACTERCOSTUMEPALETTEBASE_pData, &CHARACTERCOSTUMEPALETTEBASE_nRecordCount, &CHARACTERCOSTUMEPALETTEBASE_nRecordSize},
    {&IMAGEFILEBASE_pData, &IMAGEFILEBASE_nRecordCount, &IMAGEFILEBASE_nRecordSize},
    {&ACTIVEANIMATIONBASE_pData, &ACTIVEANIMATIONBASE_nRecordCount, &ACTIVEANIMATIONBASE_nRecordSize},
    {&ANIMATIONAREABASE_pData, &ANIMATIONAREABASE_nRecordCount, &ANIMATIONAREABASE_nRecordSize},
    {&ANIMATIONTYPEBASE_pData, &ANIMATIONTYPEBASE_nRecordCount, &ANIMATIONTYPEBASE_nRecordSize},
    {&ANIMATIONDEFINEBASE_pData, &ANIMATIONDEFINEBASE_nRecordCount, &ANIMATIONDEFINEBASE_nRecordSize},
    {&MONSTERCOSTUMEBASE_pData, &MONSTERCOSTUMEBASE_nRecordCount, &MONSTERCOSTUMEBASE_nRecordSize},
    {&MONSKILLTYPEBASE_pData, &MONSKILLTYPEBASE_nRecordCount, &MONSKILLTYPEBASE_nRecordSize},
    {&MONSKILLBASE_pData, &MONSKILLBASE_nRecordCount, &MONSKILLBASE_nRecordSize},
    {&MONDATABASE_pData, &MONDATABASE_nRecordCount, &MONDATABASE_nRecordSize},
    {&QUESTDROPBASE_pData, &QUESTDROPBASE_nRecordCount, &QUESTDROPBASE_nRecordSize},
    {&NPCFUNCBASE_pData, &NPCFUNCBASE_nRecordCount, &NPCFUNCBASE_nRecordSize},
    {&NPCINFOBASE_pData, &NPCINFOBASE_nRecordCount, &NPCINFOBASE_nRecordSize},
    {&NPCFUNCLINKBASE_pData, &NPCFUNCLINKBASE_nRecordCount, &NPCFUNCLINKBASE_nRecordSize},
    {&NPCDESCBASE_pData, &NPCDESCBASE_nRecordCount, &NPCDESCBASE_nRecordSize},
    {&NPCABILITYBASE_pData, &NPCABILITYBASE_nRecordCount, &NPCABILITYBASE_nRecordSize},
    {&MAPFEATUREINFOBASE_pData, &MAPFEATUREINFOBASE_nRecordCount, &MAPFEATUREINFOBASE_nRecordSize},
    {&MAPCOLORBASE_pData, &MAPCOLORBASE_nRecordCount, &MAPCOLORBASE_nRecordSize},
    {&MAPINFOBASE_pData, &MAPINFOBASE_nRecordCount, &MAPINFOBASE_nRecordSize},
    {&WORLDMAPBASE_pData, &WORLDMAPBASE_nRecordCount, &WORLDMAPBASE_nRecordSize},
    {&EVTINFOBASE_pData, &EVTINFOBASE_nRecordCount, &EVTINFOBASE_nRecordSize},
    {&EVTCONDBASE_pData, &EVTCONDBASE_nRecordCount, &EVTCONDBASE_nRecordSize},
    {&EVTCMDBASE_pData, &EVTCMDBASE_nRecordCount, &EVTCMDBASE_nRecordSize},
    {&EVENTDATABASE_pData, &EVENTDATABASE_nRecordCount, &EVENTDATABASE_nRecordSize},
    {&EFFECTINFOBASE_pData, &EFFECTINFOBASE_nRecordCount, &EFFECTINFOBASE_nRecordSize},
    {&CHOICEBASE_pData, &CHOICEBASE_nRecordCount, &CHOICEBASE_nRecordSize},
    {&QUESTGROUPBASE_pData, &QUESTGROUPBASE_nRecordCount, &QUESTGROUPBASE_nRecordSize},
    {&QUESTINFOBASE_pData, &QUESTINFOBASE_nRecordCount, &QUESTINFOBASE_nRecordSize},
    {&QUESTLINKBASE_pData, &QUESTLINKBASE_nRecordCount, &QUESTLINKBASE_nRecordSize},
    {&QUESTCOMPLETEBASE_pData, &QUESTCOMPLETEBASE_nRecordCount, &QUESTCOMPLETEBASE_nRecordSize},
    {&QUESTOBJECTCHANGEBASE_pData, &QUESTOBJECTCHANGEBASE_nRecordCount, &QUESTOBJECTCHANGEBASE_nRecordSize},
    {&QUESTPREPAREBASE_pData, &QUESTPREPAREBASE_nRecordCount, &QUESTPREPAREBASE_nRecordSize},
    {&QUESTREWARDBASE_pData, &QUESTREWARDBASE_nRecordCount, &QUESTREWARDBASE_nRecordSize},
    {&QUESTGENBASE_pData, &QUESTGENBASE_nRecordCount, &QUESTGENBASE_nRecordSize},
    {&SYMBOLBASE_pData, &SYMBOLBASE_nRecordCount, &SYMBOLBASE_nRecordSize},
    {&TEXTDATABASE_pData, &TEXTDATABASE_nRecordCount, &TEXTDATABASE_nRecordSize},
    {&DROPINFOBASE_pData, &DROPINFOBASE_nRecordCount, &DROPINFOBASE_nRecordSize},
    {&TIPBASE_pData, &TIPBASE_nRecordCount, &TIPBASE_nRecordSize},
    {&MONSTERDROPBASE_pData, &MONSTERDROPBASE_nRecordCount, &MONSTERDROPBASE_nRecordSize},
    {&DROPMISCBASE_pData, &DROPMISCBASE_nRecordCount, &DROPMISCBASE_nRecordSize},
    {&DROPEVTBASE_pData, &DROPEVTBASE_nRecordCount, &DROPEVTBASE_nRecordSize},
    {&SOUNDEFFECTBASE_pData, &SOUNDEFFECTBASE_nRecordCount, &SOUNDEFFECTBASE_nRecordSize},
    {&SOUNDBGMBASE_pData, &SOUNDBGMBASE_nRecordCount, &SOUNDBGMBASE_nRecordSize},
    {&SOUNDINFOBASE_pData, &SOUNDINFOBASE_nRecordCount, &SOUNDINFOBASE_nRecordSize},
    {&PMENUINFOBASE_pData, &PMENUINFOBASE_nRecordCount, &PMENUINFOBASE_nRecordSize},
    {&HELPTEXTBASE_pData, &HELPTEXTBASE_nRecordCount, &HELPTEXTBASE_nRecordSize},
    {&MAXLEVELBASE_pData, &MAXLEVELBASE_nRecordCount, &MAXLEVELBASE_nRecordSize},
    {&INSTALLBASE_pData, &INSTALLBASE_nRecordCount, &INSTALLBASE_nRecordSize},
    {&DARKDEVILBASE_pData, &DARKDEVILBASE_nRecordCount, &DARKDEVILBASE_nRecordSize},
    {&CASHITEMGROUPBASE_pData, &CASHITEMGROUPBASE_nRecordCount, &CASHITEMGROUPBASE_nRecordSize},
    {&ITEMPACKBASE_pData, &ITEMPACKBASE_nRecordCount, &ITEMPACKBASE_nRecordSize},
    {&PORTALINFOBASE_pData, &PORTALINFOBASE_nRecordCount, &PORTALINFOBASE_nRecordSize},
    {&ITEMDESCBASE_pData, &ITEMDESCBASE_nRecordCount, &ITEMDESCBASE_nRecordSize},
};



// The data behind a flag byte: decoded into a new pool block when the flag is 1, else copied
// into one. Returns the length, or -1.
int32_t unwrap_to_pool(const uint8_t* stored, uint32_t length, void** out) {
    // Without the flag byte there is nothing to decide on.
    if (length < 1) return -1;
    const uint32_t rest = length - 1;
    // Any flag value other than 1, not only 0, takes the copy path below.
    if (stored[0] == 1) {
        void* block = nullptr;
        uint32_t size = 0;
        // Only a return of 1 from LZMA_Decode counts as success; block and size are used only
        // then.
        if (LZMA_Decode(stored + 1, rest, &block, &size) != 1) return -1;
        // A decoded size above 0x7FFFFFFF would turn negative in the int32 result, so the block is
        // freed and -1 returned instead.
        if (size > 0x7FFFFFFFu) {
            MEM_Free(block);
            return -1;
        }
        *out = block;
        return static_cast<int32_t>(size);
    }
    // The copy lets the caller free the source right away, as EXCELDATA_LoadFullResource does with
    // its heap block.
    void* block = MEM_Malloc(rest);
    // On a failed allocation nothing is written to out.
    if (block == nullptr) return -1;
    std::memcpy(block, stored + 1, rest);
    *out = block;
    return static_cast<int32_t>(rest);
}

}  // namespace

// Same contract as unwrap_to_pool, but reads the file in two steps: the flag byte, then the rest
// into a pool block that is either returned as is or decoded and then freed.
int32_t EXCELDATA_LoadFullFile(const char* name, void** out) {
    if (name == nullptr || out == nullptr) return -1;
    intptr_t h = FILE_Open(name, 1, 1);
    if (FILE_IsError(h)) return -1;
    // The size counts the flag byte, hence the data length below is one less.
    const uint32_t file_size = FILE_GetSizeFromHandle(h);
    // A file that holds no more than its flag byte has no data to give.
    if (file_size < 2 || file_size - 1 > 0x7FFFFFFFu) {
        FILE_Close(h);
        return -1;
    }
    // Example: a 1001-byte file with flag 0 returns a 1000-byte block and the length 1000.
    const uint32_t length = file_size - 1;
    uint8_t flag = 0;
    // The flag is read alone so the data lands at the start of the block with no later copy.
    if (!FILE_ReadFully(h, &flag, 1)) {
        FILE_Close(h);
        return -1;
    }
    uint8_t* block = static_cast<uint8_t*>(MEM_Malloc(length));
    if (block == nullptr) {
        FILE_Close(h);
        return -1;
    }
    // The handle is closed before the read result is checked, so both paths release it.
    const bool read = FILE_ReadFully(h, block, length);
    FILE_Close(h);
    if (!read) {
        MEM_Free(block);
        return -1;
    }
    // Any flag other than 1 returns the read bytes themselves, and the caller owns that block.
    if (flag != 1) {
        *out = block;
        return static_cast<int32_t>(length);
    }
    void* decoded = nullptr;
    uint32_t size = 0;
    const int32_t ok = LZMA_Decode(block, length, &decoded, &size);
    // The compressed block is freed whether or not decoding worked, as only decoded can hold the
    // result.
    MEM_Free(block);
    if (ok != 1) return -1;
    if (size > 0x7FFFFFFFu) {
        MEM_Free(decoded);
        return -1;
    }
    *out = decoded;
    return static_cast<int32_t>(size);
}

int32_t EXCELDATA_LoadFullResource(const char* name, void** out) {
    if (name == nullptr || out == nullptr) return -1;
    uint32_t length = 0;
    void* heap = RES_LoadToHeap(name, &length);
    const intptr_t code = reinterpret_cast<intptr_t>(heap);
    // Values -3 to -1 are taken as failure codes, not addresses.
    if (code >= -3 && code <= -1) return -1;
    const int32_t result = unwrap_to_pool(static_cast<const uint8_t*>(heap), length, out);
    // The heap block goes back through the kernel allocator rather than MEM_Free, after
    // unwrap_to_pool has copied or decoded it, on success and failure alike.
    RZ_knlFree(heap);
    return result;
}

bool EXCELDATA_LoadGameData() {
    void* block = nullptr;
    // A loose game.dat takes precedence over the packed resource of the same name; when the file
    // exists but fails to load, the resource is not tried.
    const int32_t length = FILE_IsExist("game.dat") ? EXCELDATA_LoadFullFile("game.dat", &block)
                                                    : EXCELDATA_LoadFullResource("game.dat", &block);
    // On failure both image globals keep their earlier values.
    if (length < 0) return false;
    EXCELDATA_pData = static_cast<uint8_t*>(block);
    // The length is non-negative here, so the cast keeps its value.
    EXCELDATA_nDataSize = static_cast<uint32_t>(length);
    return true;
}

bool EXCELDATA_CreateGameData(int32_t index, uint8_t** data, uint16_t* count, uint8_t* size) {
    // Needs EXCELDATA_LoadGameData to have succeeded first; on any false return the three outputs
    // are left untouched.
    if (index < 0 || EXCELDATA_pData == nullptr || data == nullptr || count == nullptr || size == nullptr) return false;
    const uint8_t* image = EXCELDATA_pData;
    // Held as 64 bits so the base, header and row sums below cannot wrap before they are compared.
    const uint64_t image_size = EXCELDATA_nDataSize;
    if (image_size < 2) return false;
    // The image opens with the 2-byte table count N; an index at or past N fails, so
    // EXCELDATA_Create needs at least EXCELDATA_TABLE_COUNT tables in the image.
    const uint32_t n = MEM_ReadUint16(image);
    if (static_cast<uint32_t>(index) >= n) return false;
    // The offset list (N + 1 entries) must lie inside the image.
    const uint64_t base = 2 + 3 * (static_cast<uint64_t>(n) + 1);
    // Fails when the whole list runs past the image, even though only the entry for index is read.
    if (base > image_size) return false;
    // Offsets are 3-byte values counted from base, the end of the list: for N = 2, base is 2 + 3 *
    // 3 = 11, and if entry 1, at byte 5, holds 40, the table header starts at byte 51.
    const uint64_t header = base + MEM_ReadUint24(image + 2 + 3 * static_cast<uint32_t>(index));
    // The header is a 4-byte row count followed by a 2-byte record size, with rows from header +
    // 6; in the example above rows begin at byte 57.
    if (header + 6 > image_size) return false;
    const uint16_t records = static_cast<uint16_t>(MEM_ReadUint32(image + header));
    // A record size read as 0 still registers, but EXCELDATA_GetRow then refuses every row of that
    // table.
    const uint8_t record_size = static_cast<uint8_t>(MEM_ReadUint16(image + header + 4));
    // The rows reachable through the registered count and size must lie inside the image.
    if (header + 6 + static_cast<uint64_t>(records) * record_size > image_size) return false;
    *data = EXCELDATA_pData + header + 6;
    *count = records;
    *size = record_size;
    return true;
}

// Must run before any row lookup; returns false on a load failure or at the first table the image
// cannot supply.
bool EXCELDATA_Create() {
    // Reloading replaces the image pointer before any table is refreshed.
    if (!EXCELDATA_LoadGameData()) return false;
    // Tables are filled in kTables order and the loop stops at the first failure, leaving earlier
    // tables set and later ones as they were.
    for (int32_t i = 0; i < EXCELDATA_TABLE_COUNT; ++i) {
        if (!EXCELDATA_CreateGameData(i, kTables[i].data, kTables[i].count, kTables[i].size)) return false;
    }
    return true;
}

// Returns a pointer into the image, usable only while that image is held; null covers a bad table
// index, a bad row and a table not yet filled.
const uint8_t* EXCELDATA_GetRow(int32_t table, int32_t row) {
    // The index is checked before kTables is read, so any int32 is accepted.
    if (table < 0 || table >= EXCELDATA_TABLE_COUNT) return nullptr;
    const TableRef& t = kTables[table];
    // A record size of 0 leaves no bytes to read in any row.
    if (*t.data == nullptr || *t.size == 0 || row < 0 || row >= *t.count) return nullptr;
    // Rows are packed without gaps: with record size 12, row 3 starts 36 bytes after the data
    // pointer; a row below 65536 times a size below 256 cannot overflow uint32.
    return *t.data + static_cast<uint32_t>(row) * *t.size;
}

const uint8_t* EXCELDATA_GetRowSized(int32_t table, int32_t row, int32_t bytes) {
    const uint8_t* r = EXCELDATA_GetRow(table, row);
    // kTables[table] is read only after EXCELDATA_GetRow returned a row, which proves the index is
    // in range; asking 24 bytes of 20-byte records yields null, while zero or negative byte counts
    // always pass.
    if (r == nullptr || bytes > *kTables[table].size) return nullptr;
    return r;
}

// Shorthand for EXCELDATA_GetRow on the table at index EXCELDATA_MAPINFOBASE, with the same null
// results.
const uint8_t* MAPINFOBASE_GetRow(int32_t row) { return EXCELDATA_GetRow(EXCELDATA_MAPINFOBASE, row); }

// Only clears pointers, counts and sizes; afterwards every row lookup returns null until
// EXCELDATA_Create runs again.
void EXCELDATA_Reset() {
    EXCELDATA_pData = nullptr;
    EXCELDATA_nDataSize = 0;
    // Walks the same kTables as EXCELDATA_Create, so every listed table is cleared.
    for (const TableRef& t : kTables) {
        *t.data = nullptr;
        *t.count = 0;
        *t.size = 0;
    }
}
